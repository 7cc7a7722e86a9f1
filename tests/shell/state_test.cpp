// The shell's state: a fresh one is the shell as it starts, reached through the same names.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/sh.h"

namespace {

TEST(ShellState, AFreshStateIsTheShellAsItStartsUnderTheSameNames) {
  char* const line = sh::buf;
  std::strcpy(sh::buf, "dir /w");
  std::strcpy(sh::cmd, "DIR");
  std::strcpy(sh::arg[0], "/w");
  sh::arg_num = 1;
  sh::hwnd_sh = 7;
  sh::title[0] = 'X';
  sh::clip[3].clip_hwnd = 9;
  sh::help_window = 11;
  sh::help_detail_window = 12;

  sh::fresh_state();

  EXPECT_EQ(sh::buf, line);
  EXPECT_STREQ(sh::buf, "");
  EXPECT_STREQ(sh::cmd, "");
  EXPECT_STREQ(sh::arg[0], "");
  EXPECT_EQ(sh::arg_num, 0);
  EXPECT_EQ(sh::hwnd_sh, 0);
  EXPECT_STREQ(sh::title, "Tarnbeck");
  EXPECT_EQ(sh::clip[3].clip_hwnd, 0);
  EXPECT_EQ(sh::help_window, 0);
  EXPECT_EQ(sh::help_detail_window, 0);
  EXPECT_EQ(sh::split_error()[0], '\0');
}

}  // namespace
