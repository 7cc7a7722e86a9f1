// A walk keeps its directory open while it holds its slot in the pool, and finds and erases
// entries by name in it: the descriptor goes back with the slot, and a walk begun before a cd,
// a drive change or a move of its directory still stats and erases in its own directory.
#include <stdio.h>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

TEST_F(DosDir, AWalkHoldsItsDirectoryOnlyWhileItHoldsItsSlot) {
  make_dir("sub");
  make_file("sub/a.txt");
  make_file("sub/b.txt");
  make_file("top.txt");
  const std::string dir = host("sub");
  dos::ffblk f;
  ASSERT_EQ(dos::findfirst("sub\\*.txt", &f, 0), 0);
  EXPECT_EQ(fds_open_on(dir), 1);
  while (dos::findnext(&f) == 0) {
  }
  EXPECT_EQ(fds_open_on(dir), 0) << "a walk to its end gives the directory back";
  ASSERT_NE(dos::findfirst("sub\\*.dat", &f, 0), 0);
  EXPECT_EQ(fds_open_on(dir), 0) << "a search that finds nothing holds nothing";

  // Walks never finished hold no more than the pool has slots, and a slot taken for another
  // directory gives its descriptor back.
  dos::ffblk left[12];
  for (dos::ffblk& l : left) ASSERT_EQ(dos::findfirst("sub\\*.txt", &l, 0), 0);
  EXPECT_EQ(fds_open_on(dir), dos::detail::searches_in_use());
  EXPECT_LE(fds_open_on(dir), 8);
  dos::ffblk other[8];
  for (dos::ffblk& o : other) ASSERT_EQ(dos::findfirst("*.txt", &o, 0), 0);
  EXPECT_EQ(fds_open_on(dir), 0);
  EXPECT_EQ(fds_open_on(root_), 8);

  dos::fresh_state();
  EXPECT_EQ(fds_open_on(root_), 0) << "a fresh state holds no directory";
}

TEST_F(DosDir, AWalkErasesInItsOwnDirectoryAfterACdAndADriveChange) {
  for (const char* d : {"one", "two", "d"}) {
    make_dir(d);
    make_file(std::string(d) + "/same.txt", d);
  }
  std::string why;
  ASSERT_TRUE(dos::map_drive('D', host("d"), "", false, &why)) << why;
  dos::ffblk one, two, d;
  ASSERT_EQ(dos::chdir("one"), 0);
  ASSERT_EQ(dos::findfirst("*.txt", &one, 0), 0);
  ASSERT_EQ(dos::chdir("\\two"), 0);
  ASSERT_EQ(dos::findfirst("*.txt", &two, 0), 0);
  dos::setdisk(3);
  ASSERT_EQ(dos::findfirst("*.txt", &d, 0), 0);

  EXPECT_EQ(dos::unlink_found(&two), 0);
  EXPECT_FALSE(exists("two/same.txt"));
  EXPECT_TRUE(exists("one/same.txt"));
  EXPECT_TRUE(exists("d/same.txt"));
  EXPECT_EQ(dos::unlink_found(&one), 0);
  EXPECT_FALSE(exists("one/same.txt"));
  EXPECT_TRUE(exists("d/same.txt"));
  EXPECT_EQ(dos::unlink_found(&d), 0);
  EXPECT_FALSE(exists("d/same.txt"));
  make_file("d/new.txt");
  EXPECT_EQ(names("*.*"), "NEW.TXT");
  EXPECT_EQ(names("C:\\two\\*.*", 0), "");
}

// The walk found the file in the directory it listed: a directory put in its place since
// then is not touched, and its own entries show as they are.
TEST_F(DosDir, AWalkWhoseDirectoryMovedErasesTheFileItFound) {
  make_dir("sub");
  make_file("sub/a.txt", "listed");
  dos::ffblk f;
  ASSERT_EQ(dos::findfirst("sub\\*.txt", &f, 0), 0);
  ASSERT_EQ(::rename(host("sub").c_str(), host("moved").c_str()), 0);
  make_dir("sub");
  make_file("sub/a.txt", "newer");
  EXPECT_EQ(dos::unlink_found(&f), 0);
  EXPECT_FALSE(exists("moved/a.txt"));
  EXPECT_EQ(content("sub/a.txt"), "newer");
  EXPECT_EQ(names("sub\\*.txt"), "A.TXT");
}

}  // namespace
