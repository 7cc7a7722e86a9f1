// The message queue: posting order, paint synthesis with update-rectangle unions, timers with
// and without a window, key translation.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/desktop.h"
#include "platform/win.h"
#include "platform/wm/window_manager.h"

using namespace win;

namespace {

// Leaves every message to DefWindowProc, so the tests see the platform's default handling; the
// WM_CLOSE test relies on that to have its window destroyed.
LRESULT plain_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

// SetUp starts the headless desktop, shows one 40 by 12 window and empties the queue, so that each
// test meets only the messages it causes itself.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::desktop_start_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "plain";
    RegisterClass(&wc);
    // The title "w" is the heading that the dump tests look for as "=== w".
    hwnd = CreateWindow("plain", "w", WS_OVERLAPPEDWINDOW, 0, 0, 40, 12, 0, 0, 0, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Nothing should be pending when a test starts.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // The idle hooks capture locals of the test body by reference, so a hook left in place would
  // refer to variables that are gone.
  void TearDown() override { platform::set_idle_hook(nullptr); }
  HWND hwnd = 0;
};

TEST_F(MessagesTest, PostedMessagesComeInOrderBeforePaint) {
  // Invalidated before anything is posted, yet its WM_PAINT is expected last: a paint waits until
  // the posted messages have been taken.
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessage(hwnd, WM_USER + 1, 1, 0);
  PostMessage(hwnd, WM_USER + 2, 2, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 2);
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, hwnd);
}

TEST_F(MessagesTest, UpdateRectanglesUniteAndBeginPaintClearsThem) {
  // The union takes the smaller left and top and the larger right and bottom: (1,1,3,2) with
  // (5,4,8,6) gives (1,1,8,6), which also covers cells that neither rectangle held.
  RECT a{1, 1, 3, 2}, b{5, 4, 8, 6};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, TRUE);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(hwnd, &u, FALSE));
  EXPECT_EQ(u.left, 1);
  EXPECT_EQ(u.top, 1);
  EXPECT_EQ(u.right, 8);
  EXPECT_EQ(u.bottom, 6);
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EXPECT_EQ(ps.rcPaint.right, 8);
  EndPaint(hwnd, &ps);
  EXPECT_FALSE(GetUpdateRect(hwnd, &u, FALSE));
  MSG m;
  // WM_PAINT is made from the update rectangle, so once BeginPaint has emptied that there is no
  // message to find, even with the filter set to paints alone.
  EXPECT_FALSE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(MessagesTest, InvalidationIsClippedToTheClientArea) {
  RECT outside{500, 500, 600, 600};
  InvalidateRect(hwnd, &outside, TRUE);
  RECT u;
  EXPECT_FALSE(GetUpdateRect(hwnd, &u, FALSE));
}

TEST_F(MessagesTest, TextOutDrawsOnlyInsideThePaintedArea) {
  // Four columns of one row: "abcdefgh" is cut after "abcd", and "second" on row 1 lies wholly
  // outside.
  RECT band{0, 0, 4, 1};
  InvalidateRect(hwnd, &band, TRUE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  TextOut(dc, 0, 0, "abcdefgh", 8);
  TextOut(dc, 0, 1, "second", 6);
  EndPaint(hwnd, &ps);
  std::string dump = platform::dump_text();
  // The newline right after "abcd" in the pattern is what shows that the fifth character was not
  // drawn.
  EXPECT_NE(dump.find("=== w\nabcd\n"), std::string::npos) << dump;
}

TEST_F(MessagesTest, HighlightRectInvertsOnlyInsideThePaintedAreaUntilErased) {
  RECT band{0, 0, 4, 1};
  InvalidateRect(hwnd, &band, TRUE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  TextOut(dc, 0, 0, "abcdefgh", 8);
  // Wider than the band on purpose: columns 0 to 3 turn inverse, while column 4, inside this
  // rectangle but outside the band, must stay as it was.
  const RECT row{0, 0, 40, 1};
  EXPECT_TRUE(HighlightRect(dc, &row));
  EndPaint(hwnd, &ps);
  platform::Surface& s = platform::wnd(hwnd)->surface;
  EXPECT_EQ(s.at(0, 0)->role, platform::Role::ClientInverse);
  EXPECT_EQ(s.at(3, 0)->role, platform::Role::ClientInverse);
  EXPECT_EQ(s.at(4, 0)->role, platform::Role::Client);
  EXPECT_EQ(s.at(0, 1)->role, platform::Role::Client);
  EXPECT_FALSE(HighlightRect(dc, &row));  // the context has gone with EndPaint
  // TRUE asks for the background to be erased, and BeginPaint does it; that alone puts the cells
  // back to the plain role, as nothing is drawn here.
  InvalidateRect(hwnd, &band, TRUE);
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  EXPECT_EQ(s.at(0, 0)->role, platform::Role::Client);
}

TEST_F(MessagesTest, ScrollWindowMovesCellsAndInvalidatesTheUncoveredStrip) {
  HDC dc = GetDC(hwnd);
  TextOut(dc, 0, 0, "top", 3);
  TextOut(dc, 0, 1, "next", 4);
  ReleaseDC(hwnd, dc);
  // One row up: "next" moves from row 1 to row 0, "top" is lost, and the last row is left
  // uncovered as the update rectangle.
  ScrollWindow(hwnd, 0, -1, nullptr, nullptr);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(hwnd, &u, FALSE));
  RECT c;
  GetClientRect(hwnd, &c);
  EXPECT_EQ(u.top, c.bottom - 1);
  EXPECT_EQ(u.bottom, c.bottom);
  // Eleven characters are the heading line (6 with its newline) and "next" with its newline (5).
  EXPECT_EQ(platform::dump_text().substr(0, 11), "=== w\nnext\n");
}

TEST_F(MessagesTest, TimersWithAndWithoutAWindow) {
  UINT own = SetTimer(hwnd, 7, 10, nullptr);
  EXPECT_EQ(own, 7);
  // Without a window the caller must go by the returned id, so the loop below compares wParam with
  // sys and not with 0xABCD.
  UINT sys = SetTimer(0, 0xABCD, 10, nullptr);
  EXPECT_NE(sys, 0);
  int idle = 0;
  // Sleeps a millisecond a call to let the timers come due, and returns false at the 5000th call
  // so that a timer that never fires cannot hang the test.
  platform::set_idle_hook([&] {
    ++idle;
    usleep(1000);
    return idle < 5000;
  });
  bool got_own = false, got_sys = false;
  for (int i = 0; i < 20 && !(got_own && got_sys); ++i) {
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == 7) got_own = true;
    if (m.message == WM_TIMER && m.hwnd == 0 && m.wParam == sys) got_sys = true;
  }
  EXPECT_TRUE(got_own);
  EXPECT_TRUE(got_sys);
  EXPECT_TRUE(KillTimer(hwnd, 7));
  EXPECT_TRUE(KillTimer(0, sys));
  EXPECT_FALSE(KillTimer(0, sys));
}

TEST_F(MessagesTest, TranslateMessageAddsTheCharacterAKeyTypes) {
  int idle = 0;
  platform::set_idle_hook([&] { return ++idle < 2; });
  platform::inject_text("a\n");
  std::vector<std::pair<UINT, WPARAM>> got;
  MSG m;
  // Each message is recorded before it is translated, and the WM_CHAR that TranslateMessage adds
  // is picked up by this same loop, ahead of the next key.
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    got.push_back({m.message, m.wParam});
    TranslateMessage(&m);
  }
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], std::make_pair(WM_KEYDOWN, static_cast<WPARAM>('A')));
  EXPECT_EQ(got[1], std::make_pair(WM_CHAR, static_cast<WPARAM>('a')));
  EXPECT_EQ(got[2], std::make_pair(WM_KEYDOWN, VK_RETURN));
  // The newline was injected as 10 but arrives as the Return key, whose character is 13.
  EXPECT_EQ(got[3], std::make_pair(WM_CHAR, static_cast<WPARAM>(13)));
}

// The NUL a terminal sends for Ctrl+Space and Ctrl+@ is a character typed: it has its
// WM_CHAR.
TEST_F(MessagesTest, ATypedNulIsACharacter) {
  int idle = 0;
  platform::set_idle_hook([&] { return ++idle < 2; });
  // The explicit length is needed: built from the bare literal, the string would end at the NUL
  // and be empty.
  platform::inject_text(std::string("\0", 1));
  std::vector<std::pair<UINT, WPARAM>> got;
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    got.push_back({m.message, m.wParam});
    TranslateMessage(&m);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(WM_KEYDOWN, VK_SPACE));
  EXPECT_EQ(got[1], std::make_pair(WM_CHAR, static_cast<WPARAM>(0)));
}

TEST_F(MessagesTest, DefaultProcedureClosesByDestroying) {
  // SendMessage returns only after the window procedure has run, so the window can be checked
  // without a message loop.
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace

namespace {

TEST_F(MessagesTest, ATimerOfZeroIntervalStillLetsTheIdleUserAct) {
  // Such a timer is due again at once; if it were always served first, GetMessage would never
  // reach the idle hook.
  SetTimer(hwnd, 1, 0, nullptr);
  int idle = 0;
  platform::set_idle_hook([&] {
    ++idle;
    // Gives the waiting GetMessage something to return besides the timer.
    PostMessage(hwnd, WM_USER, 0, 0);
    return true;
  });
  int timers = 0;
  for (int i = 0; i < 200 && idle == 0; ++i) {
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    if (m.message == WM_TIMER) ++timers;
  }
  EXPECT_GT(idle, 0) << timers << " timer messages and no turn for the user";
  KillTimer(hwnd, 1);
}

}  // namespace

namespace {

using MessagesDeathTest = MessagesTest;

// The block runs in a child process. SetUp has emptied the queue, so GetMessage must wait, and the
// hook refuses at once; _exit(0) is reached only if GetMessage returns, and its status then fails
// the test.
TEST_F(MessagesDeathTest, AWaitThatTheIdleHookCanNoLongerServeEndsWithStatusThree) {
  EXPECT_EXIT(
      {
        platform::set_idle_hook([] { return false; });
        MSG m;
        GetMessage(&m, 0, 0, 0);
        _exit(0);
      },
      ::testing::ExitedWithCode(3), "waits for input that nothing will give");
}

}  // namespace

namespace {

// Packs an lParam with a repeat count of 1 in the low word and the typed character in bits 16 to
// 23: typing('a') is 0x40610001.
LPARAM typing(uint8_t ch) {
  return static_cast<LPARAM>(1u | (static_cast<uintptr_t>(ch) << 16) | (static_cast<uintptr_t>(0x40) << 24));
}

TEST_F(MessagesTest, GetInputStateTellsOfKeysAndMouseOnly) {
  EXPECT_FALSE(GetInputState());
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  EXPECT_FALSE(GetInputState());  // a posted message of the program and a paint are no input
  PostMessage(hwnd, WM_LBUTTONDOWN, 1, 0);
  EXPECT_TRUE(GetInputState());
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  // The loop above has taken the mouse message, so this key alone must make the answer true.
  PostMessage(hwnd, WM_KEYDOWN, 'A', typing('a'));
  EXPECT_TRUE(GetInputState());
}

TEST_F(MessagesTest, PeekKeyCharFindsTheKeyBehindOthersAndLeavesThemInOrder) {
  PostMessage(hwnd, WM_KEYDOWN, 'A', typing('a'));
  PostMessage(hwnd, WM_LBUTTONDOWN, 1, 0);
  PostMessage(hwnd, WM_KEYDOWN, VK_F1, 1);  // types nothing
  PostMessage(hwnd, WM_KEYDOWN, 'C', typing(3));
  PostMessage(hwnd, WM_KEYDOWN, 'B', typing('b'));
  MSG m;
  // A search that finds nothing removes nothing, even with PM_REMOVE; the check of the rest below
  // depends on it.
  EXPECT_FALSE(PeekKeyChar(&m, hwnd, 'x', PM_REMOVE));
  EXPECT_FALSE(PeekKeyChar(&m, hwnd + 1, 3, PM_NOREMOVE));  // another window's keys only
  // Window 0 accepts the keys of any window, and PM_NOREMOVE leaves the key for the next call to
  // find again.
  ASSERT_TRUE(PeekKeyChar(&m, 0, 3, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('C'));
  ASSERT_TRUE(PeekKeyChar(&m, hwnd, 3, PM_REMOVE));
  EXPECT_EQ(m.hwnd, hwnd);
  EXPECT_FALSE(PeekKeyChar(&m, 0, 3, PM_NOREMOVE));
  // The wParams in posting order, with only 'C' gone; the 1 is the mouse press.
  const WPARAM rest[] = {'A', 1, VK_F1, 'B'};
  for (WPARAM w : rest) {
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, w);
  }
}

TEST_F(MessagesTest, GetInputStateRunsTheBusyHookEachTime) {
  int looks = 0;
  platform::set_busy_hook([&] { ++looks; });
  GetInputState();
  GetInputState();
  // TearDown clears only the idle hook, so this one, which captures a local, is cleared here; the
  // call after it must leave the count at 2.
  platform::set_busy_hook(nullptr);
  GetInputState();
  EXPECT_EQ(looks, 2);
}

// A frame is due once 16 ms have passed since the last one the display took, and always while
// a script's busy action waits.
TEST_F(MessagesTest, AFrameIsDueSixteenMillisecondsAfterTheLastOrWhileABusyActionWaits) {
  InvalidateRect(hwnd, nullptr, TRUE);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  ASSERT_EQ(m.message, static_cast<UINT>(WM_PAINT));  // and the display took a frame with it
  DispatchMessage(&m);
  EXPECT_FALSE(FrameDue());
  bool waiting = true;
  // The hook reads the flag at each call, so changing the variable is enough to change the answer.
  platform::set_busy_waiting([&] { return waiting; });
  EXPECT_TRUE(FrameDue());
  waiting = false;
  EXPECT_FALSE(FrameDue());
  platform::set_busy_waiting(nullptr);
  // 20 ms, past the 16 ms limit; with the busy hook cleared, only the time passed can make the
  // frame due.
  usleep(20000);
  EXPECT_TRUE(FrameDue());
}

}  // namespace
