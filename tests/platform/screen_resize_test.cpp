// A screen that changes size (the terminal resized): every window stays on it, cut to it where
// it is larger, so its caption, boxes and frame can still be seen and reached.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/win.h"
#include "support/user_input.h"

using namespace win;

namespace {

std::map<HWND, std::string> g_sizes;  // "W H" of each window's last WM_SIZE

LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE) g_sizes[h] = std::to_string(LOWORD(lp)) + " " + std::to_string(HIWORD(lp));
  return DefWindowProc(h, msg, wp, lp);
}

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
  friend void PrintTo(const Box& b, std::ostream* os) {
    *os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
  }
};

Box box_of(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return Box{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
             static_cast<int>(r.bottom)};
}

class ScreenResize : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::desktop_start_headless();  // 80x25
    g_sizes.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "fit";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  HWND make(const char* title, int x, int y, int w, int h, int show = SW_SHOWNORMAL) {
    HWND hwnd = CreateWindow("fit", title, WS_OVERLAPPEDWINDOW, x, y, w, h, 0, 0, 0, nullptr);
    EXPECT_NE(hwnd, 0);
    ShowWindow(hwnd, show);
    return hwnd;
  }
  static void resize_screen(int cols, int rows) {
    platform::InputEvent ev;
    ev.kind = platform::InputEvent::Resize;
    ev.x = cols;
    ev.y = rows;
    platform::inject_input(ev);
  }
  static void click(int x, int y) {
    support::click(x, y);
    support::pump();
  }
  static std::vector<std::string> screen_rows() {
    std::vector<std::string> rows;
    const std::string s = platform::screen_dump();
    size_t pos = 0;
    while (pos < s.size()) {
      size_t end = s.find('\n', pos);
      if (end == std::string::npos) end = s.size();
      rows.push_back(s.substr(pos, end - pos));
      pos = end + 1;
    }
    return rows;
  }
};

TEST_F(ScreenResize, WindowsMoveBackOntoASmallerScreenAndOnlyLargerOnesAreCut) {
  struct Case {
    Box before;
    Box after;
    bool sized;  // WM_SIZE sent
  };
  const Case cases[] = {
      {{2, 2, 32, 12}, {2, 2, 32, 12}, false},      // on the new screen already: left alone
      {{50, 15, 80, 25}, {30, 10, 60, 20}, false},  // off the right and the bottom: moved only
      {{35, 3, 65, 13}, {30, 3, 60, 13}, false},    // off the right only
      {{-5, 4, 25, 14}, {0, 4, 30, 14}, false},     // dragged off the left: its system box too
      {{5, 2, 75, 24}, {0, 0, 60, 20}, true},       // larger than the screen both ways: cut
      {{10, 1, 75, 8}, {0, 1, 60, 8}, true},        // wider only: cut in width, keeps its row
  };
  std::vector<HWND> made;
  for (const Case& c : cases) {
    made.push_back(make("w", c.before.left, c.before.top, c.before.right - c.before.left,
                        c.before.bottom - c.before.top));
    ASSERT_EQ(box_of(made.back()), c.before);
  }
  g_sizes.clear();
  resize_screen(60, 20);
  for (size_t i = 0; i < made.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(box_of(made[i]), c.after);
    EXPECT_EQ(g_sizes.count(made[i]) == 1, c.sized);
    if (c.sized) {
      RECT client{};
      GetClientRect(made[i], &client);
      EXPECT_EQ(g_sizes[made[i]], std::to_string(client.right) + " " + std::to_string(client.bottom));
    }
  }
}

TEST_F(ScreenResize, AFittedWindowShowsItsTitleAndItsBoxesCanBeClicked) {
  HWND h = make("Far Away", 50, 15, 30, 10);
  resize_screen(40, 12);
  const Box b = box_of(h);
  EXPECT_EQ(b, (Box{10, 2, 40, 12}));
  const std::vector<std::string> rows = screen_rows();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_NE(rows[3].find("Far Away"), std::string::npos) << rows[3];  // the caption row
  // The maximize box, at the right end of the caption, is on the screen and answers a click.
  click(b.right - 2, b.top + 1);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(box_of(h), (Box{0, 0, 40, 12}));
}

TEST_F(ScreenResize, MaximizedWindowsFollowTheScreenAndIconsRestoreOntoIt) {
  HWND big = make("big", 40, 10, 35, 12, SW_SHOWMAXIMIZED);
  HWND icon = make("icon", 45, 12, 30, 10, SW_SHOWMINIMIZED);
  resize_screen(50, 15);
  EXPECT_EQ(box_of(big), (Box{0, 0, 50, 15}));
  const Box shown = box_of(icon);
  EXPECT_EQ(shown.bottom, 15);  // re-laid along the new bottom row
  ShowWindow(big, SW_RESTORE);
  ShowWindow(icon, SW_RESTORE);
  EXPECT_EQ(box_of(big), (Box{15, 3, 50, 15}));
  EXPECT_EQ(box_of(icon), (Box{20, 5, 50, 15}));
}

TEST_F(ScreenResize, AScreenThatGrowsAgainGivesWindowsBackTheirRectangles) {
  resize_screen(120, 40);
  HWND shell = make("shell", 5, 3, 100, 30);
  HWND small = make("small", 90, 30, 20, 8);
  HWND big = make("big", 10, 5, 60, 20, SW_SHOWMAXIMIZED);
  HWND icon = make("icon", 70, 2, 40, 30, SW_SHOWMINIMIZED);
  resize_screen(10, 3);
  EXPECT_EQ(box_of(shell), (Box{0, 0, 10, 3}));
  // A step between: each is restored as far as this screen holds it.
  resize_screen(60, 20);
  EXPECT_EQ(box_of(shell), (Box{0, 0, 60, 20}));
  EXPECT_EQ(box_of(small), (Box{40, 12, 60, 20}));
  g_sizes.clear();
  resize_screen(120, 40);
  EXPECT_EQ(box_of(shell), (Box{5, 3, 105, 33}));
  EXPECT_EQ(box_of(small), (Box{90, 30, 110, 38}));
  RECT client{};
  GetClientRect(shell, &client);
  EXPECT_EQ(g_sizes[shell], std::to_string(client.right) + " " + std::to_string(client.bottom));
  EXPECT_EQ(box_of(big), (Box{0, 0, 120, 40}));
  ShowWindow(big, SW_RESTORE);
  ShowWindow(icon, SW_RESTORE);
  EXPECT_EQ(box_of(big), (Box{10, 5, 70, 25}));
  EXPECT_EQ(box_of(icon), (Box{70, 2, 110, 32}));
}

TEST_F(ScreenResize, AWindowMovedOrSizedOnTheSmallScreenKeepsThatRectangle) {
  resize_screen(120, 40);
  HWND moved = make("moved", 5, 3, 100, 30);
  HWND dragged = make("dragged", 60, 20, 50, 15);
  HWND left = make("left", 70, 25, 40, 12);
  resize_screen(40, 12);
  EXPECT_EQ(box_of(moved), (Box{0, 0, 40, 12}));
  EXPECT_EQ(box_of(dragged), (Box{0, 0, 40, 12}));
  MoveWindow(moved, 2, 1, 30, 8, TRUE);
  // The user drags the caption of "dragged", on top after the move, two columns right and
  // a row down: a drag of its caption, from a cell right of the system box.
  BringWindowToTop(dragged);
  platform::InputEvent ev;
  ev.button = 1;
  ev.kind = platform::InputEvent::MouseDown;
  ev.x = 5;
  ev.y = 0;
  platform::inject_input(ev);
  ev.kind = platform::InputEvent::MouseMove;
  ev.x = 7;
  ev.y = 1;
  platform::inject_input(ev);
  ev.kind = platform::InputEvent::MouseUp;
  platform::inject_input(ev);
  support::pump();
  const Box dropped = box_of(dragged);
  ASSERT_NE(dropped, (Box{0, 0, 40, 12}));
  resize_screen(120, 40);
  EXPECT_EQ(box_of(moved), (Box{2, 1, 32, 9}));
  EXPECT_EQ(box_of(dragged), dropped);
  EXPECT_EQ(box_of(left), (Box{70, 25, 110, 37}));
}

}  // namespace
