// The persistent desktops' names and the private directory of their sockets: the name rules,
// the directory made 0700, and a directory of the wrong mode or owner, a planted link or a
// file in its place refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/desktop_names.h"
#include "support/temp_dir.h"

namespace {

// A name and whether the rules accept it.
struct NameCase {
  // A std::string and not a C string, so that a row can hold a NUL: "nul\0x" needs its length of
  // 5, or it would end after "nul" and look like a good name.
  std::string name;
  bool valid;
};

class DesktopName : public ::testing::TestWithParam<NameCase> {};

// The message is looked at only for refused names.
TEST_P(DesktopName, FollowsTheRules) {
  std::string why;
  EXPECT_EQ(app::valid_desktop_name(GetParam().name, &why), GetParam().valid) << GetParam().name;
  if (!GetParam().valid) {
    EXPECT_NE(why.find("bad desktop name"), std::string::npos);
  }
}

// 64 characters are the most allowed and 65 are refused. Dots may stand anywhere, as in "..x", but
// "." and ".." alone are refused because they mean directories in a path, and so is a slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopName,
    ::testing::Values(NameCase{"work", true}, NameCase{"A-b_c.9", true}, NameCase{".hidden", true},
                      NameCase{"..x", true}, NameCase{std::string(64, 'n'), true},
                      NameCase{std::string(65, 'n'), false}, NameCase{"", false}, NameCase{".", false},
                      NameCase{"..", false}, NameCase{"a/b", false}, NameCase{"../up", false},
                      NameCase{"sp ace", false}, NameCase{"tab\t", false}, NameCase{"ümlaut", false},
                      NameCase{"semi;colon", false}, NameCase{std::string("nul\0x", 5), false}));

class SocketDir : public ::testing::Test {
 protected:
  std::string path(const char* rel) const { return (dir_.path() / rel).string(); }
  // Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
  // type but keeps the setuid, setgid and sticky bits, so a stray one would show as a difference
  // from 0700.
  static mode_t mode_of(const std::string& p) {
    // Zeroed first, so that a failed lstat gives mode 0 and the comparison with 0700 fails.
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
  support::TempDir dir_{"/tmp/tb_sockdir_test."};
};

TEST_F(SocketDir, MadeWithMode0700WhateverTheUmask) {
  // A umask of 0 removes no bits, so the 0700 found later cannot be owed to the caller's mask. It
  // belongs to the whole process and is put back before the first ASSERT, which could leave the
  // function.
  const mode_t old = ::umask(0);
  // Starts with the wrong answer, so the check below proves that the call sets it.
  bool missing = true;
  std::string why;
  const int fd = app::open_socket_dir(path("tarnbeck"), true, &missing, &why);
  ::umask(old);
  ASSERT_GE(fd, 0) << why;
  EXPECT_FALSE(missing);
  EXPECT_EQ(mode_of(path("tarnbeck")), 0700u);
  ::close(fd);
  // Opened again as it is.
  const int again = app::open_socket_dir(path("tarnbeck"), true, &missing, &why);
  EXPECT_GE(again, 0) << why;
  ::close(again);
}

// The result is -1 as for a refusal; missing is what tells the two apart.
TEST_F(SocketDir, MissingWithoutCreateIsNoError) {
  bool missing = false;
  std::string why;
  EXPECT_EQ(app::open_socket_dir(path("none"), false, &missing, &why), -1);
  EXPECT_TRUE(missing);
  EXPECT_FALSE(support::fs::exists(path("none")));
}

TEST_F(SocketDir, WrongModeRefused) {
  ASSERT_EQ(::mkdir(path("open").c_str(), 0700), 0);
  // Sets the bits exactly, since the mode given to mkdir is cut by the umask.
  ASSERT_EQ(::chmod(path("open").c_str(), 0755), 0);
  bool missing = false;
  std::string why;
  EXPECT_EQ(app::open_socket_dir(path("open"), true, &missing, &why), -1);
  EXPECT_NE(why.find("mode 0700"), std::string::npos) << why;
}

TEST_F(SocketDir, PlantedLinkNeverFollowed) {
  // A link to a directory that would pass every other check.
  ASSERT_EQ(::mkdir(path("real").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(path("real").c_str(), path("tarnbeck").c_str()), 0);
  bool missing = false;
  std::string why;
  EXPECT_EQ(app::open_socket_dir(path("tarnbeck"), true, &missing, &why), -1);
  // The link's target is a directory, so this message can only be about the link itself.
  EXPECT_NE(why.find("not a directory"), std::string::npos) << why;
}

TEST_F(SocketDir, FileInItsPlaceRefused) {
  support::write_file(path("tarnbeck"), "x");
  bool missing = false;
  std::string why;
  EXPECT_EQ(app::open_socket_dir(path("tarnbeck"), true, &missing, &why), -1);
  EXPECT_FALSE(why.empty());
}

TEST_F(SocketDir, AnotherUsersDirectoryRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to give the directory away";
  ASSERT_EQ(::mkdir(path("theirs").c_str(), 0700), 0);
  // The mode is right and only the owner is wrong, so the message must come from the owner check.
  ASSERT_EQ(::chown(path("theirs").c_str(), 65534, 65534), 0);
  bool missing = false;
  std::string why;
  EXPECT_EQ(app::open_socket_dir(path("theirs"), true, &missing, &why), -1);
  EXPECT_NE(why.find("of this user"), std::string::npos) << why;
}

TEST(SocketDirPath, RuntimeDirElseTmpOfTheUser) {
  const char* saved = ::getenv("XDG_RUNTIME_DIR");
  // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
  EXPECT_EQ(app::socket_dir_path(), "/run/user/7/tarnbeck");
  ::setenv("XDG_RUNTIME_DIR", "relative", 1);
  // A relative value is treated as if the variable were not set; it would name a different place
  // for each working directory.
  EXPECT_EQ(app::socket_dir_path(), "/tmp/tarnbeck-" + std::to_string(::getuid()));
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(app::socket_dir_path(), "/tmp/tarnbeck-" + std::to_string(::getuid()));
  // Reached even after a failure, since EXPECT goes on. If the variable was not set before, it
  // stays unset.
  if (saved) ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

}  // namespace
