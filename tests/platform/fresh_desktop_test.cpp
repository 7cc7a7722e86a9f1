// A desktop started anew keeps nothing of the one before it: windows, classes, timers, the
// double-click state. Every test of this program starts one; none may see the one before.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/win.h"
#include "support/user_input.h"

using namespace win;

namespace {

std::vector<UINT> g_seen;

LRESULT record(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) g_seen.push_back(msg);
  return DefWindowProc(h, msg, wp, lp);
}

void click(int x, int y) {
  support::click(x, y);
  support::pump();
}

// The same window at the same place in each desktop, so its handle and the spot are the same.
HWND start_desktop_with_window() {
  platform::desktop_start_headless();
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = record;
  wc.lpszClassName = "fresh";
  EXPECT_NE(RegisterClass(&wc), 0);  // the class of the earlier desktop is gone too
  HWND h = CreateWindow("fresh", "fresh", WS_OVERLAPPEDWINDOW, 0, 0, 40, 12, 0, 0, 0, nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

TEST(FreshDesktop, TheFirstClickIsASingleClick) {
  HWND first = start_desktop_with_window();
  g_seen.clear();
  click(10, 5);
  ASSERT_EQ(g_seen, (std::vector<UINT>{WM_LBUTTONDOWN}));
  HWND second = start_desktop_with_window();
  ASSERT_EQ(second, first);
  EXPECT_FALSE(IsWindow(first + 1));
  g_seen.clear();
  click(10, 5);  // within the double-click time of the click in the other desktop
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_LBUTTONDOWN}));
  click(10, 5);  // a second click in this desktop is a double-click
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

}  // namespace
