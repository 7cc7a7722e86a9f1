// Listings on the disk: changes made through this layer are taken in place (no re-read of the
// directory), equal a fresh read, keep unrelated aliases, do not reach a search already under
// way, and changes made by others on the host are still seen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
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
  make_file("report-1814.html");
  make_file("report-2648.html");
  make_file("a long file name.txt");
  make_file("keep.txt");
  make_dir("sub");
  EXPECT_EQ(names("*.*"), "ALONGF~1.TXT KEEP.TXT REPORT~1.HTM REPORT~2.HTM SUB");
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
  ASSERT_EQ(dos::unlink("REPORT~1.HTM"), 0);  // the other one keeps its number
  ASSERT_FALSE(exists("report-1814.html"));

  // Hundreds of changes, yet the root and SUB were read at most a few times.
  EXPECT_LE(dos::detail::dir_reads() - reads, 10u);
  std::string root_now = entries("*.*"), sub_now = entries("SUB\\*.*");
  EXPECT_EQ(root_now.find("REPORT~1.HTM/"), std::string::npos) << root_now;
  EXPECT_NE(root_now.find("REPORT~2.HTM/"), std::string::npos) << root_now;
  EXPECT_NE(root_now.find("ALONGF~1.TXT/"), std::string::npos) << root_now;
  EXPECT_NE(root_now.find("R001.TXT/"), std::string::npos);
  EXPECT_EQ(root_now.find("N001.TXT/"), std::string::npos);
  EXPECT_EQ(root_now.find("N000.TXT/"), std::string::npos);
  EXPECT_NE(sub_now.find("M003.TXT/"), std::string::npos);
  EXPECT_NE(sub_now.find("D3/16"), std::string::npos) << sub_now;
  dos::detail::forget_all_dirs();  // read again from the disk: nothing renumbers
  EXPECT_EQ(entries("*.*"), root_now);
  EXPECT_EQ(entries("SUB\\*.*"), sub_now);
}

// The fault that made this rule: deleting by the names a listing showed erased other files.
TEST_F(DosDir, DeletingByTheListedAliasesErasesExactlyThoseFiles) {
  for (const char* how : {"alias", "host name"}) {
    SCOPED_TRACE(how);
    for (const char* h : {"report-1814.html", "report-2648.html", "report-3526.html"}) make_file(h, h);
    ASSERT_EQ(names("*.*"), "REPORT~1.HTM REPORT~2.HTM REPORT~3.HTM");
    if (std::string(how) == "alias") {
      ASSERT_EQ(dos::unlink("reb6fc~1.htm"), -1);  // no name of the old hash form reaches a file
      ASSERT_EQ(dos::unlink("report~1.htm"), 0);
      ASSERT_EQ(dos::unlink("report~2.htm"), 0);
    } else {
      ASSERT_EQ(::unlink(host("report-1814.html").c_str()), 0);  // another program
      ASSERT_EQ(::unlink(host("report-2648.html").c_str()), 0);
    }
    EXPECT_FALSE(exists("report-1814.html"));
    EXPECT_FALSE(exists("report-2648.html"));
    EXPECT_EQ(content("report-3526.html"), "report-3526.html");
    EXPECT_EQ(dos::unlink("REPORT~1.HTM"), -1);  // retired: names nothing
    EXPECT_EQ(dos::unlink("REPORT~2.HTM"), -1);
    EXPECT_EQ(names("*.*"), "REPORT~3.HTM");
    ASSERT_EQ(::unlink(host("report-3526.html").c_str()), 0);
    dos::fresh_state();  // the next round is a new run
    std::string why;
    ASSERT_TRUE(dos::map_drive('C', root_, "", false, &why)) << why;
    dos::set_start_directory(root_);
  }
}

TEST_F(DosDir, ANameMadeOnTheHostBetweenTwoCommandsTakesANewNumber) {
  make_file("report-1814.html", "a");
  make_file("report-2648.html", "b");
  ASSERT_EQ(names("*.*"), "REPORT~1.HTM REPORT~2.HTM");
  ASSERT_EQ(::unlink(host("report-1814.html").c_str()), 0);
  make_file("report-0001.html", "new");  // sorts first, arrives later
  struct timespec past[2] = {{978307200, 0}, {978307200, 0}};  // coarse time stamps: make it show
  ASSERT_EQ(::utimensat(AT_FDCWD, root_.c_str(), past, 0), 0);
  EXPECT_EQ(names("*.*"), "REPORT~2.HTM REPORT~3.HTM");
  EXPECT_EQ(dos::unlink("REPORT~1.HTM"), -1);
  EXPECT_TRUE(exists("report-0001.html"));
  // Nor may a file be made under the retired name: it would not show under it.
  EXPECT_EQ(dos::creat("REPORT~1.HTM", kIWrite), -1);
  int h = dos::open("REPORT~3.HTM", kRdOnly);
  ASSERT_GE(h, 0);
  char buf[8];
  EXPECT_EQ(dos::read(h, buf, sizeof buf), 3);
  dos::close(h);
}

TEST_F(DosDir, ADirectoryPushedOutOfTheCacheKeepsItsAliases) {
  make_file("report-1814.html");
  make_file("report-2648.html");
  ASSERT_EQ(names("*.*"), "REPORT~1.HTM REPORT~2.HTM");
  ASSERT_EQ(::unlink(host("report-1814.html").c_str()), 0);
  make_file("report-0001.html");
  // Fill the cache with other directories so the first one is read again from scratch.
  for (int i = 0; i < 20; ++i) {
    std::string d = "d" + std::to_string(i);
    make_dir(d);
    names((d + "\\*.*").c_str());
  }
  EXPECT_EQ(names("*.*").substr(0, 25), "D0 D1 D10 D11 D12 D13 D14");
  std::string all = names("REPORT*.*");
  EXPECT_EQ(all, "REPORT~2.HTM REPORT~3.HTM");
}

TEST_F(DosDir, TenThousandLongNamesAreUniqueAndStable) {
  for (int i = 0; i < 10000; ++i) make_file("quarterly report " + std::to_string(i) + ".html");
  std::string first = names("*.*");
  std::set<std::string> seen;
  size_t at = 0;
  while (at < first.size()) {
    size_t sp = first.find(' ', at);
    std::string n = first.substr(at, sp == std::string::npos ? std::string::npos : sp - at);
    EXPECT_TRUE(seen.insert(n).second) << n;
    at = sp == std::string::npos ? first.size() : sp + 1;
  }
  EXPECT_EQ(seen.size(), 10000u);
  EXPECT_TRUE(seen.count("QUARTE~1.HTM") && seen.count("QUART~10.HTM") && seen.count("QUA~1000.HTM"));
  dos::detail::forget_all_dirs();
  EXPECT_EQ(names("*.*"), first);
  dos::fresh_state();  // another run over the same directory lists the same names
  std::string why;
  ASSERT_TRUE(dos::map_drive('C', root_, "", false, &why)) << why;
  dos::set_start_directory(root_);
  EXPECT_EQ(names("*.*"), first);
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

// Where no watch can be had, the directory's time stamps vouch for the listing.
TEST_F(DosDir, AListingChangedInPlaceIsReadAgainOnceTheDirectoryIsStill) {
  dos::detail::use_dir_watches(false);
  struct On {
    ~On() { dos::detail::use_dir_watches(true); }
  } on;
  dos::detail::forget_all_dirs();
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

namespace {

// A name another program makes right after one of our own changes may not show in the
// directory's time stamps; creat of that name still takes the file that is there, never a
// second one beside it.
TEST_F(DosDir, CreatOfANameJustMadeOnTheHostReusesIt) {
  for (int i = 0; i < 20; ++i) {
    std::string ours = "OURS" + std::to_string(i) + ".TXT", theirs = "late" + std::to_string(i) + ".txt";
    ASSERT_TRUE(make(ours));
    make_file(theirs, "theirs");  // at once: most often in the same clock tick
    int h = dos::creat(dos::detail::upper(theirs).c_str(), kIWrite);
    ASSERT_GE(h, 0) << theirs;
    EXPECT_EQ(dos::write(h, "ours", 4), 4);
    EXPECT_EQ(dos::close(h), 0);
    EXPECT_EQ(content(theirs), "ours");
    EXPECT_FALSE(exists(dos::detail::upper(theirs)));
  }
  // Each shows once, as itself.
  std::string listed = names("LATE*.*");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ' '), 19) << listed;
  EXPECT_EQ(listed.find('~'), std::string::npos) << listed;
}

}  // namespace
