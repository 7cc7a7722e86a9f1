// The task list and ACTIVATE on a headless desktop with plain windows made here: hidden and
// untitled windows, minimized windows, and the order of the walk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/sh.h"
#include "sysinfo_console.h"

namespace {

using win::HWND;

class TaskWalk : public systest::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Slots of an earlier desktop name nothing on this one.
    std::memset(sh::clip, 0, sizeof sh::clip);
    win::WNDCLASS wc{};
    wc.lpfnWndProc = win::DefWindowProc;
    wc.lpszClassName = "TaskWalkTest";
    ASSERT_NE(win::RegisterClass(&wc), 0);
  }
  void TearDown() override {
    for (HWND h : made_)
      if (win::IsWindow(h)) win::DestroyWindow(h);
    ConsoleTest::TearDown();
  }
  HWND make(const char* title, bool visible = true) {
    const win::DWORD style = win::WS_OVERLAPPEDWINDOW | (visible ? win::WS_VISIBLE : 0);
    const HWND h = win::CreateWindow("TaskWalkTest", title, style, 0, 0, 20, 5, 0, 0, 0, nullptr);
    EXPECT_NE(h, 0);
    made_.push_back(h);
    return h;
  }
  // The listed titles: the lines after the heading and its empty line.
  std::vector<std::string> listed() const {
    std::vector<std::string> all = lines();
    if (all.size() < 2) return {};
    return std::vector<std::string>(all.begin() + 2, all.end());
  }
  std::vector<HWND> made_;
};

TEST_F(TaskWalk, ListsHiddenWindowsAndSkipsUntitledOnes) {
  make("Hidden one", false);
  make("");
  make("Shown one");
  ASSERT_EQ(win::BringWindowToTop(hwnd_), win::TRUE);
  run("tasks");
  // Everything now lies below the console window, nearest first.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Shown one", "Hidden one", "system commands"}));
}

TEST_F(TaskWalk, GoesUpNearestFirstThenDownThenEndsWithTheCurrentWindow) {
  const HWND a = make("A"), b = make("B"), c = make("C"), d = make("D");
  // Raised last to first: A, B, console, C, D from the top.
  for (HWND h : {d, c, hwnd_, b, a}) win::BringWindowToTop(h);
  run("tasks");
  EXPECT_EQ(listed(), (std::vector<std::string>{"B", "A", "C", "D", "system commands"}));
}

TEST_F(TaskWalk, TitlesAreCutAfter199Characters) {
  const std::string long_title(250, 'T');
  make(long_title.c_str());
  run("tasks");
  // The console stores lines of at most 127 characters: the title takes two.
  const std::vector<std::string> l = listed();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0] + l[1], std::string(199, 'T'));
}

TEST_F(TaskWalk, ActivateRaisesAndRestoresAMinimizedWindow) {
  const HWND clock = make("Clock");
  make("Other");
  win::ShowWindow(clock, win::SW_MINIMIZE);
  ASSERT_TRUE(win::IsIconic(clock));
  run("ACTIVATE Clock");
  EXPECT_FALSE(win::IsIconic(clock));
  EXPECT_EQ(win::GetTopWindow(0), clock);
  EXPECT_EQ(lines(), (std::vector<std::string>{}));
}

TEST_F(TaskWalk, ActivateOnlyRaisesAWindowThatIsNotMinimized) {
  const HWND clock = make("Clock");
  win::ShowWindow(clock, win::SW_MAXIMIZE);
  make("Other");
  run("ACTIVATE Clock");
  EXPECT_EQ(win::GetTopWindow(0), clock);
  EXPECT_TRUE(win::IsZoomed(clock));
}

TEST_F(TaskWalk, ActivateLooksUpTheTitleExactlyAsTyped) {
  make("Clock");
  make(" Clock");
  const HWND other = make("Other");
  win::BringWindowToTop(other);
  for (const char* line : {"ACTIVATE clock", "ACTIVATE Clock ", "ACTIVATE"}) {
    run(line);
    EXPECT_EQ(win::GetTopWindow(0), other) << line;
  }
  // With two blanks the title has one leading blank, and that window exists here.
  run("ACTIVATE  Clock");
  EXPECT_EQ(win::GetTopWindow(0), win::FindWindow(nullptr, " Clock"));
}

}  // namespace
