// Which window a user's keys and clicks reach: clicks raise, F6 and Alt+Tab reach every
// window, typing uncovers its window, icons restore on a double-click, and a closed box gives
// the keyboard back to the window that opened it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/win.h"
#include "platform/wm/window_manager.h"
#include "support/user_input.h"

using namespace win;

namespace {

// Opens small overlapping windows on a headless desktop, sends clicks and keys, then checks the
// active window, the focus and the top of the stack. These can differ: SetFocus activates a window
// without raising it, while a newly made window ends up both active and on top. The fixture must
// start the desktop and register the class before a test calls make, and the order of those calls
// sets the starting stack.
LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::desktop_start_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "act";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override { platform::set_idle_hook(nullptr); }
  HWND make(const char* title, int x, int y, HWND owner = 0) {
    HWND h = CreateWindow("act", title, WS_OVERLAPPEDWINDOW, x, y, 30, 10, owner, 0, 0, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    return h;
  }
  static void click(int x, int y) { support::click(x, y); }
  static void key(uint16_t vk, int mods = 0) { support::key(vk, mods); }
};

TEST_F(ActivationTest, AClickRaisesAnActiveWindowThatAnotherCovers) {
  HWND a = make("a", 0, 0);
  HWND b = make("b", 5, 2);
  SetFocus(a);  // active, still under b
  ASSERT_EQ(GetActiveWindow(), a);
  ASSERT_EQ(GetWindow(0, GW_HWNDFIRST), b);
  click(2, 8);  // a's part that b does not cover
  EXPECT_EQ(GetWindow(0, GW_HWNDFIRST), a);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(ActivationTest, F6AndAltTabReachEveryWindowOwnedOnesIncluded) {
  HWND main = make("main", 0, 0);
  HWND help = make("help", 10, 5, main);
  HWND clip = make("clip", 20, 10);
  std::vector<HWND> seen;
  for (int i = 0; i < 3; ++i) {
    // The steps are F6, Alt+Tab, F6. The sorted lists match only if the three steps land on three
    // different windows, so skipping the owned one fails; the order of the visits is left open.
    key(i % 2 ? VK_TAB : static_cast<uint16_t>(VK_F1 + 5), i % 2 ? platform::MOD_ALT : 0);
    seen.push_back(GetActiveWindow());
  }
  std::sort(seen.begin(), seen.end());
  std::vector<HWND> all{main, help, clip};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(seen, all);
}

TEST_F(ActivationTest, TypingIntoACoveredWindowBringsItForward) {
  HWND a = make("a", 0, 0);
  HWND b = make("b", 0, 0);
  SetFocus(a);
  CreateCaret(a, 0, 1, 1);
  SetCaretPos(0, 0);
  ShowCaret(a);
  ASSERT_EQ(GetWindow(0, GW_HWNDFIRST), b);
  platform::inject_text("x");
  EXPECT_EQ(GetWindow(0, GW_HWNDFIRST), a);
}

TEST_F(ActivationTest, ADoubleClickOnAnIconRestoresIt) {
  HWND a = make("a", 0, 0);
  make("b", 40, 0);
  ShowWindow(a, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(a));
  RECT r;
  // The rectangle is read after minimizing, so that both clicks land on the icon and on the same
  // spot, as a double-click needs.
  GetWindowRect(a, &r);
  click(r.left + 1, r.top);
  EXPECT_TRUE(IsIconic(a));
  click(r.left + 1, r.top);
  EXPECT_FALSE(IsIconic(a));
}

TEST_F(ActivationTest, WhenAWindowGoesAnOpenWindowIsActivatedBeforeAnIcon) {
  HWND a = make("a", 0, 0);
  HWND icon = make("icon", 10, 0);
  ShowWindow(icon, SW_MINIMIZE);
  HWND c = make("c", 20, 0);
  // Minimizing the active window forces a new choice, here between the open a and an icon made
  // after it.
  ShowWindow(c, SW_MINIMIZE);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(ActivationTest, AClosedBoxGivesTheKeyboardBackToItsOpenerWithoutRaisingIt) {
  HWND main = make("main", 0, 0);
  HWND help = make("help", 5, 2, main);
  HWND clip = make("clip", 8, 4);
  SetFocus(main);
  ASSERT_EQ(GetFocus(), main);
  platform::set_idle_hook([] { return platform::answer_modal("answer", "ok"); });
  // The box is given no owner, so the call itself does not say where the keyboard should return;
  // main gets it back because it had the focus when the box opened.
  EXPECT_EQ(MessageBox(0, "About", "About", MB_OK), IDOK);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(GetWindow(0, GW_HWNDFIRST), clip);  // the stacking stays as it was
  EXPECT_TRUE(IsWindow(help));
}

}  // namespace

// A long title keeps its last seven characters, which tell similar windows apart: at width 14,
// "Tarnbe", "~" and "1 (dir)" make 6 + 1 + 7. Width 4 gets a plain cut without the mark.
TEST(IconLabel, LongTitlesKeepTheirStartAndTheirEnd) {
  EXPECT_EQ(platform::icon_label("Tarnbeck", 14), "Tarnbeck");
  EXPECT_EQ(platform::icon_label("Tarnbeck Clipboard 1 (dir)", 14), "Tarnbe~1 (dir)");
  EXPECT_NE(platform::icon_label("Tarnbeck Clipboard 1 (dir)", 14),
            platform::icon_label("Tarnbeck Clipboard 2 (dir)", 14));
  EXPECT_EQ(platform::icon_label("abcdefgh", 4), "abcd");
  EXPECT_EQ(platform::icon_label("abc", 0), "");
}

namespace {

TEST_F(ActivationTest, ClosingAnOwnedWindowGivesTheKeyboardToItsOwnerWhereItStands) {
  HWND main = make("main", 0, 0);
  HWND clip = make("clip", 4, 2);
  HWND help = make("help", 8, 4, main);
  ASSERT_EQ(GetActiveWindow(), help);
  // clip stands above main at this point, so going by stacking order alone would activate the
  // wrong window.
  DestroyWindow(help);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(GetWindow(0, GW_HWNDFIRST), clip);  // not raised: typing will uncover it
}

}  // namespace
