// A fresh platform state is the platform as the process starts: the start-up information and
// the heap of an earlier run are gone with its desktop.
#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "platform/platform_state.h"
#include "platform/win.h"

namespace {

TEST(PlatformState, AFreshStateForgetsTheStartAndTheHeapOfTheRunBefore) {
  platform::desktop_start_headless(platform::Metrics{}, 1u << 20);
  platform::start_info().cmdline = "earlier";
  ASSERT_NE(win::GlobalAlloc(0, 1000), 0);
  win::WNDCLASS wc{};
  wc.lpfnWndProc = win::DefWindowProc;
  wc.lpszClassName = "earlier";
  ASSERT_NE(win::RegisterClass(&wc), 0);
  ASSERT_NE(win::CreateWindow("earlier", "w", win::WS_OVERLAPPEDWINDOW, 0, 0, 10, 5, 0, 0, 0, nullptr), 0);
  ASSERT_EQ(platform::window_count(), 1);
  platform::fresh_state();
  EXPECT_EQ(platform::start_info().cmdline, "");
  EXPECT_EQ(win::GetFreeSpace(0), (64u << 20));  // the budget a heap starts with, nothing drawn
  EXPECT_EQ(platform::window_count(), 0);
  platform::desktop_start_headless();
}

}  // namespace
