// A desktop that outlives its terminal: Detach on the system menu only there, and both it and
// the display's hang-up detach instead of ending; a new display takes the old one's place at
// its own size.
#include <gtest/gtest.h>

#include <memory>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/win.h"

using namespace win;

namespace {

// Each test drives a headless desktop in this process through injected input, then judges it by
// the text on the composed screen, the count kept by the detach hook and the state of one plain
// window. The hook is the shared state: with none set the menu offers no Detach, so a test sets it
// before the input that should reach it, and TearDown clears it.
LRESULT plain_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class DetachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::desktop_start_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "plain";
    RegisterClass(&wc);
    hwnd_ = CreateWindow("plain", "w", WS_OVERLAPPEDWINDOW, 0, 0, 40, 20, 0, 0, 0, nullptr);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
  }
  // The hooks capture a counter local to the test body, so none may stay set once that body has
  // ended.
  void TearDown() override { platform::set_detach_hook(nullptr); }
  static void key(uint16_t vk, uint8_t ch, int mods) {
    platform::InputEvent ev;
    ev.kind = platform::InputEvent::Key;
    ev.vk = vk;
    ev.ch = ch;
    ev.mods = mods;
    platform::inject_input(ev);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  static bool shows(const char* text) { return platform::screen_dump().find(text) != std::string::npos; }
  HWND hwnd_ = 0;
};

TEST_F(DetachTest, TheSystemMenuHasDetachOnlyOnADesktopThatCanDetach) {
  key(VK_SPACE, ' ', platform::MOD_ALT);
  EXPECT_TRUE(shows("Paste"));
  EXPECT_FALSE(shows("Detach"));
  key(VK_ESCAPE, 0x1b, 0);
  int detached = 0;
  platform::set_detach_hook([&] { ++detached; });
  key(VK_SPACE, ' ', platform::MOD_ALT);
  EXPECT_TRUE(shows("Detach"));
  key('D', 'd', 0);
  EXPECT_EQ(detached, 1);
  EXPECT_FALSE(shows("Detach"));
}

TEST_F(DetachTest, AHangUpDetachesInsteadOfEnding) {
  int detached = 0;
  platform::set_detach_hook([&] { ++detached; });
  platform::InputEvent ev;
  ev.kind = platform::InputEvent::HangUp;
  platform::inject_input(ev);  // would end this process without the hook
  EXPECT_EQ(detached, 1);
  EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(DetachTest, ANewDisplayLaysTheDesktopOutAtItsSize) {
  // Maximized, the window has to fill the screen, so its rectangle shows the new size; at its
  // normal 40 by 20 it would tell nothing.
  ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
  std::unique_ptr<platform::Display> old =
      platform::replace_display(std::make_unique<platform::HeadlessDisplay>(100, 30));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(platform::metrics().cxScreen, 100);
  EXPECT_EQ(platform::metrics().cyScreen, 30);
  RECT r{};
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 30);
  // The window was carried over, not made a second time.
  EXPECT_EQ(platform::window_count(), 1);
}

}  // namespace
