// Listings on the disk: changes made through this layer are taken in place (no re-read of the
// directory), equal a fresh read, keep unrelated aliases, do not reach a search already under
// way, and changes made by others on the host are still seen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

// Every entry a search of `path` finds, as NAME/attributes, in order.
std::string entries(const char* path) {
  dos::ffblk f;
  std::string out;
  for (int r = dos::findfirst(path, &f, 0x37); r == 0; r = dos::findnext(&f))
    out += std::string(f.ff_name) + "/" + std::to_string(f.ff_attrib) + " ";
  return out;
}

bool make(const std::string& dos_name) {
  int h = dos::creat(dos_name.c_str(), kIRead | kIWrite);
  return h >= 0 && dos::close(h) == 0;
}

std::string numbered(const char* prefix, int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%03d.TXT", prefix, i);
  return buf;
}

TEST_F(DosDir, ChangesThroughTheLayerEqualAFreshReadWithoutRereading) {
  std::string basis;
  std::vector<std::string> twins = same_alias_basis(2, &basis);
  ASSERT_EQ(twins.size(), 2u);
  make_file(twins[0]);
  make_file(twins[1]);
  make_file("a long file name.txt");
  make_file("keep.txt");
  make_dir("sub");
  std::string start = names("*.*");
  std::string twin_alias = basis + "~2";  // the larger host name
  ASSERT_NE(start.find(twin_alias), std::string::npos) << start;
  std::string long_alias = start.substr(0, start.find(' '));
  ASSERT_NE(long_alias.find('~'), std::string::npos) << start;
  unsigned long long reads = dos::detail::dir_reads();

  for (int i = 0; i < 200; ++i) ASSERT_TRUE(make(numbered("N", i)));
  for (int i = 0; i < 200; i += 2) ASSERT_EQ(dos::unlink(numbered("n", i).c_str()), 0);
  for (int i = 1; i < 200; i += 4) ASSERT_EQ(dos::rename(numbered("N", i).c_str(), numbered("R", i).c_str()), 0);
  for (int i = 3; i < 200; i += 4)
    ASSERT_EQ(dos::rename(numbered("N", i).c_str(), ("SUB\\" + numbered("M", i)).c_str()), 0);
  ASSERT_EQ(dos::mkdir("D1"), 0);
  ASSERT_EQ(dos::mkdir("D2"), 0);
  ASSERT_EQ(dos::rmdir("D1"), 0);
  ASSERT_EQ(dos::rename("D2", "SUB\\D3"), 0);
  ASSERT_EQ(dos::unlink((basis + "~1").c_str()), 0);  // the other twin is renumbered
  ASSERT_FALSE(exists(twins[0]));

  // Hundreds of changes, yet the root and SUB were read at most a few times.
  EXPECT_LE(dos::detail::dir_reads() - reads, 10u);
  std::string root_now = entries("*.*"), sub_now = entries("SUB\\*.*");
  EXPECT_NE(root_now.find(basis + "~1/"), std::string::npos) << root_now;
  EXPECT_EQ(root_now.find(twin_alias + "/"), std::string::npos) << root_now;
  EXPECT_NE(root_now.find(long_alias + "/"), std::string::npos) << root_now;
  EXPECT_NE(root_now.find("R001.TXT/"), std::string::npos);
  EXPECT_EQ(root_now.find("N001.TXT/"), std::string::npos);
  EXPECT_EQ(root_now.find("N000.TXT/"), std::string::npos);
  EXPECT_NE(sub_now.find("M003.TXT/"), std::string::npos);
  EXPECT_NE(sub_now.find("D3/16"), std::string::npos) << sub_now;
  dos::detail::forget_all_dirs();
  EXPECT_EQ(entries("*.*"), root_now);
  EXPECT_EQ(entries("SUB\\*.*"), sub_now);
}

TEST_F(DosDir, AHostChangeAfterChangesOfOurOwnIsSeen) {
  ASSERT_TRUE(make("MINE.TXT"));
  ASSERT_TRUE(make("OURS.TXT"));
  EXPECT_EQ(names("*.*"), "MINE.TXT OURS.TXT");
  make_file("Their Long Name.txt");
  ASSERT_EQ(::unlink(host("mine.txt").c_str()), 0);
  // Time stamps may be as coarse as a clock tick: make sure this change shows in them.
  struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, root_.c_str(), past, 0), 0);
  std::string now = names("*.*");
  EXPECT_EQ(now.find("MINE.TXT"), std::string::npos) << now;
  EXPECT_NE(now.find("OURS.TXT"), std::string::npos) << now;
  EXPECT_NE(now.find('~'), std::string::npos) << now;
  EXPECT_NE(dos::unlink("MINE.TXT"), 0);
}

TEST_F(DosDir, AListingChangedInPlaceIsReadAgainOnceTheDirectoryIsStill) {
  ASSERT_TRUE(make("A.TXT"));
  EXPECT_EQ(names("*.*"), "A.TXT");
  ASSERT_TRUE(make("B.TXT"));
  // A change by another program in the same tick as ours could hide in the time stamps, so
  // once the directory has been still for a while, it is read once more; then no more.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  unsigned long long reads = dos::detail::dir_reads();
  EXPECT_EQ(names("*.*"), "A.TXT B.TXT");
  EXPECT_EQ(dos::detail::dir_reads(), reads + 1);
  EXPECT_EQ(names("*.*"), "A.TXT B.TXT");
  EXPECT_EQ(dos::detail::dir_reads(), reads + 1);
}

TEST_F(DosDir, EntriesMadeDuringAWalkAreNotInIt) {
  for (int i = 0; i < 20; ++i) make_file("w" + std::to_string(10 + i) + ".txt");
  dos::ffblk f;
  int seen = 0;
  for (int r = dos::findfirst("*.*", &f, 0); r == 0; r = dos::findnext(&f)) {
    EXPECT_EQ(f.ff_name[0], 'W') << f.ff_name;
    ++seen;
    ASSERT_TRUE(make(std::string("A") + (f.ff_name + 1)));
    ASSERT_TRUE(make(std::string("Z") + (f.ff_name + 1)));
  }
  EXPECT_EQ(seen, 20);
  dos::ffblk g;
  seen = 0;
  for (int r = dos::findfirst("*.*", &g, 0); r == 0; r = dos::findnext(&g)) ++seen;
  EXPECT_EQ(seen, 60);
}

TEST_F(DosDir, AnExactNameIsFoundInAnyCaseAndAMissTakesNoSearchSlot) {
  make_file("a long file name.txt", "x");
  make_file("plain.txt");
  std::string alias = names("*.*").substr(0, 8 + 4);
  ASSERT_EQ(alias.find('~'), 6u) << alias;
  dos::detail::clear_searches();
  dos::ffblk f;
  std::string lower = alias;
  dos::strlwr(lower.data());
  ASSERT_EQ(dos::findfirst(lower.c_str(), &f, 0), 0);
  EXPECT_EQ(std::string(f.ff_name), alias);
  EXPECT_EQ(f.ff_fsize, 1);
  EXPECT_NE(dos::findnext(&f), 0);
  ASSERT_EQ(dos::findfirst("Plain.Txt", &f, 0), 0);
  EXPECT_STREQ(f.ff_name, "PLAIN.TXT");
  // With the pool full, a miss must not push out the walk used least recently.
  dos::ffblk walks[8];
  for (auto& w : walks) ASSERT_EQ(dos::findfirst("*.*", &w, 0), 0);
  EXPECT_NE(dos::findfirst("nothere.txt", &f, 0), 0);
  EXPECT_NE(dos::findfirst("plain", &f, 0), 0);
  EXPECT_EQ(dos::findnext(&walks[0]), 0);
}

}  // namespace
