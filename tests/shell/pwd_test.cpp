// The prompt's directory text: the current directory of the current drive, or a fixed text
// when it cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/dos_fixture.h"
#include "shell/sh.h"

namespace {

class Pwd : public dostest::DosDir {};

TEST_F(Pwd, NamesTheCurrentDirectoryWithItsDrive) {
  EXPECT_STREQ(sh::pwd(), "C:\\");
  make_dir("sub");
  ASSERT_EQ(dos::chdir("\\sub"), 0);
  EXPECT_STREQ(sh::pwd(), "C:\\SUB");
}

TEST_F(Pwd, ADirectoryThatCannotBeReadGivesTheFixedText) {
  make_dir("gone");
  ASSERT_EQ(dos::chdir("\\gone"), 0);
  ASSERT_EQ(::rmdir(host("gone").c_str()), 0);
  EXPECT_STREQ(sh::pwd(), "(Drive not avialable)");
}

}  // namespace
