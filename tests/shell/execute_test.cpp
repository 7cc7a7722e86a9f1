// Redirection on a headless desktop where a clip window cannot be made: the line is refused
// with one message in the current window and its command does not run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/sh.h"
#include "sysinfo_console.h"

namespace {

using Lines = std::vector<std::string>;

class Execute : public systest::ConsoleTest {
 protected:
  void TearDown() override {
    release_heap();
    // Clip windows are not owned by the console window: closing it leaves them, and the
    // library's exit handler would wait for them.
    for (int n = 0; n < 10; ++n)
      if (sh::clip_open(n)) winio::winio_close(sh::clip[n].clip_hwnd);
    ConsoleTest::TearDown();
  }
  void exhaust_heap() {
    for (win::DWORD size = 1u << 20; size >= 16; size /= 2)
      while (win::HGLOBAL h = win::GlobalAlloc(win::GMEM_FIXED, size)) hogs_.push_back(h);
  }
  void release_heap() {
    for (win::HGLOBAL h : hogs_) win::GlobalFree(h);
    hogs_.clear();
  }
  std::vector<win::HGLOBAL> hogs_;
};

TEST_F(Execute, AClipWindowThatCannotBeMadeStopsTheLine) {
  exhaust_heap();
  // switch 10 would complain if it ran.
  run("switch 10 />1");
  release_heap();
  EXPECT_EQ(lines(), (Lines{"", " Cannot create clip window"}));
  EXPECT_EQ(sh::clip[1].clip_hwnd, 0);
  EXPECT_STREQ(sh::clip[1].title, "Tarnbeck Clipboard 1 (switch)");
  EXPECT_EQ(winio::winio_current(), hwnd_);
  EXPECT_EQ(sh::hwnd_sh, hwnd_);

  // With memory back the same slot is made on the next redirection.
  run("switch 10 />1");
  ASSERT_TRUE(sh::clip_open(1));
  EXPECT_EQ(winio::winio_current(), hwnd_);
  EXPECT_EQ(sh::hwnd_sh, hwnd_);
}

TEST_F(Execute, ATitleOverTheLimitIsRefusedBeforeAnythingRuns) {
  // "Tarnbeck Clipboard 1 (" and ")" leave 231 characters for the line up to its command word.
  run(std::string(226, ' ') + "switch 10 />1");
  EXPECT_EQ(lines(), (Lines{"Clip window title too long."}));
  EXPECT_FALSE(sh::clip_open(1));

  run(std::string(225, ' ') + "switch 10 />2");
  ASSERT_TRUE(sh::clip_open(2));
  EXPECT_EQ(std::strlen(sh::clip[2].title), 254u);
}

TEST_F(Execute, TheOutputWindowIsTheClipWindowOnlyWhileTheCommandRuns) {
  run("switch 10 />4");
  ASSERT_TRUE(sh::clip_open(4));
  EXPECT_EQ(sh::hwnd_sh, hwnd_);
  EXPECT_EQ(winio::winio_current(), hwnd_);
  EXPECT_EQ(lines(), (Lines{}));
  // Redirected, cls clears the clip window and leaves this one.
  winio::printf("kept\n");
  run("cls />4");
  EXPECT_EQ(lines(), (Lines{"kept"}));
}

}  // namespace
