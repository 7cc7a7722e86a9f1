// The window manager's core rules: handles, Z-order with owned windows, destruction, show
// states, window storage and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/win.h"

using namespace win;

namespace {

// Runs the window functions on a headless desktop and checks what each call does to the window
// list, focus, visibility and stored data. SetUp restarts the desktop, empties g_log and registers
// the class "test", so it must run before make() can create a window. A test then calls the API
// and reads the result back through order(), which lists titles from the top window down, through
// g_log, which logging_proc fills as messages arrive, or through queries such as GetFocus.
std::vector<std::string> g_log;

// The title is read while the message is being handled, so it has to be set by WM_CREATE and still
// be readable in WM_DESTROY. Each message still goes on to DefWindowProc.
LRESULT logging_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE || msg == WM_DESTROY || msg == WM_SIZE) {
    char t[64];
    GetWindowText(h, t, sizeof t);
    g_log.push_back(std::string(msg == WM_CREATE ? "create " : msg == WM_DESTROY ? "destroy " : "size ") + t);
  }
  return DefWindowProc(h, msg, wp, lp);
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::desktop_start_headless();
    g_log.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = "test";
    wc.cbWndExtra = 8;
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  // Tests rely on the fixed place and size: left 2, width 30. The window is also shown here, so
  // the newest one made holds the focus. EXPECT is used because ASSERT cannot stand in a function
  // that returns a value.
  HWND make(const char* title, HWND owner = 0, DWORD style = WS_OVERLAPPEDWINDOW) {
    HWND h = CreateWindow("test", title, style, 2, 2, 30, 10, owner, 0, 0, nullptr);
    EXPECT_NE(h, 0);
    ShowWindow(h, SW_SHOWNORMAL);
    return h;
  }
  std::vector<std::string> order() {
    std::vector<std::string> out;
    for (HWND h = GetWindow(0, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char t[64];
      GetWindowText(h, t, sizeof t);
      out.push_back(t);
    }
    return out;
  }
};

TEST_F(WindowsTest, NewWindowsGoOnTopAndBringWindowToTopRaisesOwnedWindowsWithTheOwner) {
  HWND main = make("main");
  make("help", main);
  make("clip");
  EXPECT_EQ(order(), (std::vector<std::string>{"clip", "help", "main"}));
  // Before this the order is clip, help, main. Raising main carries help along above it, and clip
  // drops to the bottom, yet main and not help becomes active.
  BringWindowToTop(main);
  EXPECT_EQ(order(), (std::vector<std::string>{"help", "main", "clip"}));
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(WindowsTest, RaisingAnOwnedWindowKeepsItAboveItsOwner) {
  HWND main = make("main");
  HWND help = make("help", main);
  make("clip");
  BringWindowToTop(help);
  auto z = order();
  EXPECT_EQ(z.front(), "help");
  // A smaller iterator means nearer the top. Where clip ends up relative to main is left open.
  auto help_at = std::find(z.begin(), z.end(), "help"), main_at = std::find(z.begin(), z.end(), "main");
  EXPECT_LT(help_at, main_at);
}

TEST_F(WindowsTest, DestroyingAnOwnerDestroysOwnedWindowsFirstAndEachGetsWmDestroy) {
  HWND main = make("main");
  HWND help = make("help", main);
  HWND clip = make("clip");
  // Drops the create and size entries that make() caused, so the comparison below sees destruction
  // alone.
  g_log.clear();
  EXPECT_TRUE(DestroyWindow(main));
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(help));
  EXPECT_TRUE(IsWindow(clip));
  EXPECT_EQ(g_log, (std::vector<std::string>{"destroy help", "destroy main"}));
  EXPECT_EQ(order(), (std::vector<std::string>{"clip"}));
}

TEST_F(WindowsTest, ADestroyedHandleKeepsFailingIsWindowAfterManyNewWindows) {
  HWND first = make("first");
  DestroyWindow(first);
  for (int i = 0; i < 3000; ++i) {
    HWND h = CreateWindow("test", "x", 0, 0, 0, 5, 5, 0, 0, 0, nullptr);
    ASSERT_NE(h, first);
    DestroyWindow(h);
  }
  EXPECT_FALSE(IsWindow(first));
}

TEST_F(WindowsTest, HandlesHeldByLivingWindowsAreNeverGivenOutTwice) {
  HWND keep = make("keep");
  // 70000 rounds are more than 16 bits can count, so a handle counter of that width would wrap and
  // have to step over both 0 and the handle still in use.
  for (int i = 0; i < 70000; ++i) {
    HWND h = CreateWindow("test", "x", 0, 0, 0, 5, 5, 0, 0, 0, nullptr);
    ASSERT_NE(h, keep);
    ASSERT_NE(h, 0);
    DestroyWindow(h);
  }
  EXPECT_TRUE(IsWindow(keep));
}

TEST_F(WindowsTest, CreationSendsCreateThenSizeAndStorageStartsAtZero) {
  HWND h = make("w");
  EXPECT_EQ(g_log.at(0), "create w");
  EXPECT_EQ(g_log.at(1), "size w");
  EXPECT_EQ(GetWindowLong(h, 0), 0);
  // SetWindowLong returns the value it replaces, here the initial 0. Offsets 0 and 4 are the two
  // 4-byte slots of the class's 8 extra bytes.
  EXPECT_EQ(SetWindowLong(h, 4, 1234), 0);
  EXPECT_EQ(GetWindowLong(h, 4), 1234);
  EXPECT_EQ(GetWindowLong(h, 8), 0);  // beyond the class's 8 bytes
  EXPECT_EQ(SetWindowLong(h, 8, 5), 0);
}

TEST_F(WindowsTest, ShowStatesAndIconic) {
  HWND h = make("w");
  EXPECT_FALSE(IsIconic(h));
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right - r.left, 30);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(h, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(order(), (std::vector<std::string>{"w"}));  // hidden windows stay in the list
}

TEST_F(WindowsTest, FindWindowComparesWholeTitlesExactly) {
  HWND a = make("Tarnbeck");
  make("Tarnbeck Clipboard 1 (dir)");
  EXPECT_EQ(FindWindow(nullptr, "Tarnbeck"), a);
  EXPECT_EQ(FindWindow(nullptr, "tarnbeck"), 0);
  EXPECT_EQ(FindWindow(nullptr, "Tarnbeck "), 0);
}

TEST_F(WindowsTest, WindowTextIsCutToTheCallersBuffer) {
  HWND h = make("abcdefgh");
  char buf[4];
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
  SetWindowText(h, "new");
  EXPECT_EQ(GetWindowTextLength(h), 3);
  // buf still holds "abc" from the first call, so the empty string checked next shows that a
  // failing call writes the terminator too.
  EXPECT_EQ(GetWindowText(0, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(WindowsTest, FocusFollowsActivationAndLeavesADestroyedWindow) {
  HWND a = make("a");
  HWND b = make("b");
  EXPECT_EQ(GetFocus(), b);
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WindowsTest, SetClassWordReturnsThePreviousCursor) {
  HWND h = make("w");
  EXPECT_EQ(SetClassWord(h, GCW_HCURSOR, 7), 0);
  // Returns the 7 set just before and puts the class back to no cursor.
  EXPECT_EQ(SetClassWord(h, GCW_HCURSOR, 0), 7);
}

}  // namespace

namespace {

TEST_F(WindowsTest, OwnedWindowsHideWhileTheirOwnerIsAnIconAndComeBackWithIt) {
  HWND main = make("main");
  HWND help = make("help", main);
  ShowWindow(main, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(help));
  EXPECT_TRUE(IsWindow(help));
  ShowWindow(main, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(help));
  ShowWindow(main, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(help));
}

}  // namespace

namespace {

TEST_F(WindowsTest, MinimizingAnOwnerGivesTheKeyboardToTheNextWindowNotToItsHiddenOwnedOne) {
  HWND other = make("other");
  HWND main = make("main");
  HWND help = make("help", main);
  // The Z-order is now help, main, other. The test means something only if the window about to be
  // hidden holds the focus.
  ASSERT_EQ(GetFocus(), help);
  ShowWindow(main, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(help));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetFocus(), other);
}

TEST_F(WindowsTest, MinimizingTheOnlyGroupLeavesNoFocusOnAHiddenWindow) {
  HWND main = make("main");
  HWND help = make("help", main);
  ASSERT_EQ(GetFocus(), help);
  ShowWindow(main, SW_MINIMIZE);
  EXPECT_EQ(GetFocus(), 0);
  // Whether main stays active as an icon or nothing is active is left open; only the hidden window
  // is ruled out.
  EXPECT_NE(GetActiveWindow(), help);
}

// Returning FALSE from WM_NCCREATE makes CreateWindow give up and return 0.
LRESULT refusing_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) return FALSE;
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(WindowsTest, AWindowThatRefusesNcCreateIsNotCreated) {
  WNDCLASS wc{};
  wc.lpfnWndProc = refusing_proc;
  wc.lpszClassName = "refusing";
  ASSERT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(CreateWindow("refusing", "nope", WS_OVERLAPPEDWINDOW, 0, 0, 10, 5, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(FindWindow(nullptr, "nope"), 0);
  // No test window was made here, so an empty list shows that the refused one left nothing behind.
  EXPECT_EQ(GetWindow(0, GW_HWNDFIRST), 0);
}

}  // namespace
