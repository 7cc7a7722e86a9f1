// Window creation and management on a 640x480 screen with 8x16 fonts and 18-unit captions.
#include <cstring>

#include "winio_test.h"

namespace winio_test {
namespace {

// Checks how console windows are placed, titled, equipped with menus, resized and torn down, by
// creating them on a headless desktop and reading back both the desktop's view and the library's
// own record. Placement, the Help menu and ownership depend on which window is the main one, so
// the order of creation inside a test matters. Tests that need another command line or heap change
// the fixture's fields and then call TearDown() and start(), because the first start has already
// used the old values. Tests that open a modal box queue the user's answer before the call that
// opens it.
class Windows : public Desk {
 protected:
  void SetUp() override {
    metrics_.cxScreen = 640;
    metrics_.cyScreen = 480;
    metrics_.cyCaption = 18;
    metrics_.cyMenu = 18;
    // Has to come before Desk::SetUp(), which hands metrics_ to the new desktop.
    use_8x16_cells();
    Desk::SetUp();
  }
  static win::RECT rect(HWND h) {
    win::RECT r{};
    win::GetWindowRect(h, &r);
    return r;
  }
  static std::string title(HWND h) {
    // Larger than the 127 characters the library keeps, so a shortened title was cut by the
    // library and not by this buffer.
    char buf[300] = {};
    win::GetWindowText(h, buf, sizeof buf);
    return buf;
  }
};

// The 640x480 screen gives the corner 640/8 = 80, 480/8 = 60 and the size 640*3/4 = 480, 480*3/4 =
// 360.
TEST_F(Windows, FirstWindowTakesThreeQuartersAtAnEighth) {
  HWND m = window();
  win::RECT r = rect(m);
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 480);
  EXPECT_EQ(r.bottom - r.top, 360);
  EXPECT_EQ(data(m)->cxChar, 8);
  EXPECT_EQ(data(m)->cyChar, 16);
}

struct Offset {
  int x, y;  // corner of the window created while n windows are open
};

// Offsets are multiples of the caption height from the main window's corner. With one window open
// the step is (+2C, -2C): 80+36 = 116, 60-36 = 24. With four open it is (-4C, -4C): 80-72 = 8,
// while 60-72 = -12 is raised to 0. The size stays at half the screen, 320x240.
TEST_F(Windows, LaterWindowsFollowTheOffsetTable) {
  HWND m = window();
  // Main window at (80, 60), C = 18; limited at 0.
  const Offset expected[] = {{116, 24}, {44, 96}, {116, 96}, {8, 0}, {152, 0}, {8, 132}, {152, 132}, {0, 0}};
  for (int n = 1; n <= 8; ++n) {
    // At this point n windows are open, the main one included, so n picks entry n - 1.
    HWND w = window("W");
    win::RECT r = rect(w);
    EXPECT_EQ(r.left, expected[n - 1].x) << "window " << n;
    EXPECT_EQ(r.top, expected[n - 1].y) << "window " << n;
    EXPECT_EQ(r.right - r.left, 320) << "window " << n;
    EXPECT_EQ(r.bottom - r.top, 240) << "window " << n;
  }
  EXPECT_EQ(winio::winio_openwindows(), 9);
  (void)m;
}

TEST_F(Windows, LaterWindowsAreCutAtTheScreenEdge) {
  HWND m = window();
  // The offset is taken from where the main window is now, not from where it was created.
  win::MoveWindow(m, 500, 400, 100, 50, win::FALSE);
  HWND w = window("W");  // one open: (+36, -36) from (500, 400)
  win::RECT r = rect(w);
  EXPECT_EQ(r.left, 536);
  EXPECT_EQ(r.top, 364);
  // Half the screen would be 320x240, but just 104x116 units are left right of and below the
  // corner, and the size shrinks to that while the corner stays.
  EXPECT_EQ(r.right - r.left, 640 - 536);
  EXPECT_EQ(r.bottom - r.top, 480 - 364);
}

TEST_F(Windows, DefaultWindowSizeInCharacters) {
  window();
  // Columns go in the low word and lines in the high word. The call returns the previous setting,
  // here 0 because none was made yet.
  EXPECT_EQ(winio::winio_defwindowsize(40u | (10u << 16)), 0u);
  HWND w = window("W");
  win::RECT r = rect(w);
  EXPECT_EQ(r.right - r.left, 40 * 8 + 16);
  // One row more than the 10 asked for, then the horizontal scroll bar, caption and menu: 176 + 16
  // + 18 + 18 = 228.
  EXPECT_EQ(r.bottom - r.top, 11 * 16 + 16 + 18 + 18);
  EXPECT_EQ(winio::winio_defwindowsize(0), 40u | (10u << 16));
}

TEST_F(Windows, DefaultTitleIsTheModule) {
  HWND w = winio::winio_window(nullptr, 0, 0);
  EXPECT_EQ(title(w), "TB");
}

TEST_F(Windows, DefaultTitleIsTheModuleAndCommandLine) {
  // SetUp() has already started the library with an empty command line, and start() is what passes
  // cmdline_ on.
  TearDown();
  cmdline_ = "a b";
  start();
  HWND w = winio::winio_window(nullptr, 0, 0);
  EXPECT_EQ(title(w), "TB a b");
}

// The limit of 127 characters holds on both paths, for the title built from module and command
// line and for one set later.
TEST_F(Windows, TitlesAreBounded) {
  std::string longline(300, 'c');
  TearDown();
  cmdline_ = longline.c_str();
  start();
  HWND w = winio::winio_window(nullptr, 0, 0);
  EXPECT_EQ(title(w).size(), 127u);
  winio::winio_settitle(w, longline.c_str());
  EXPECT_EQ(title(w).size(), 127u);
}

TEST_F(Windows, ClassThatCannotBeRegisteredIsReported) {
  bool answered = false;
  // Queued first because winio_init() does not return until its message box is answered; the idle
  // hook runs this action during that wait.
  actions_.push_back([&] {
    EXPECT_NE(platform::screen_dump().find("Could not create class"), std::string::npos);
    answered = platform::answer_modal("answer", "ok");
  });
  EXPECT_EQ(winio::winio_init(), 0);  // the class exists already on this desktop
  EXPECT_TRUE(answered);
}

// Just the main window gets a Help menu. Exit is enabled where WINIO_FLAG_EXIT was given and
// grayed otherwise, and without WINIO_FLAG_MENU there is no menu at all.
TEST_F(Windows, MenusOfTheMainAndOfLaterWindows) {
  HWND m = window("Main", 0, winio::WINIO_FLAG_MENU | winio::WINIO_FLAG_EXIT);
  HWND c = window("Clip", 0, winio::WINIO_FLAG_MENU);
  HWND x = window("Exit", 0, winio::WINIO_FLAG_MENU | winio::WINIO_FLAG_EXIT);
  HWND h = window("Help", 0, winio::WINIO_FLAG_OWNED);
  EXPECT_NE(winio::winio_hmenuhelp(m), 0);
  EXPECT_EQ(win::GetMenuState(winio::winio_hmenuhelp(m), winio::WINIO_ID_ABOUT, win::MF_BYCOMMAND) & win::MF_GRAYED, 0);
  EXPECT_EQ(win::GetMenuState(winio::winio_hmenufile(m), winio::WINIO_ID_EXIT, win::MF_BYCOMMAND) & win::MF_GRAYED, 0);
  EXPECT_EQ(winio::winio_hmenuhelp(c), 0);
  // GetMenuState answers 0xFFFF for an item that does not exist, so this proves that Save is
  // present.
  EXPECT_NE(win::GetMenuState(winio::winio_hmenufile(c), winio::WINIO_ID_SAVE, win::MF_BYCOMMAND), 0xFFFF);
  EXPECT_NE(win::GetMenuState(winio::winio_hmenufile(c), winio::WINIO_ID_EXIT, win::MF_BYCOMMAND) & win::MF_GRAYED, 0);
  EXPECT_EQ(win::GetMenuState(winio::winio_hmenufile(x), winio::WINIO_ID_EXIT, win::MF_BYCOMMAND) & win::MF_GRAYED, 0);
  EXPECT_EQ(winio::winio_hmenumain(h), 0);
  EXPECT_EQ(win::GetWindow(h, win::GW_OWNER), m);
  // Exit in any window destroys the main window, and the owned one with it.
  win::SendMessage(x, win::WM_COMMAND, winio::WINIO_ID_EXIT, 0);
  EXPECT_FALSE(win::IsWindow(m));
  EXPECT_FALSE(win::IsWindow(h));
  EXPECT_TRUE(win::IsWindow(c));
  // Of the four windows, m and h are gone; c and x remain, even though the command was sent to x.
  EXPECT_EQ(winio::winio_openwindows(), 2);
}

TEST_F(Windows, NextWindowAfterTheMainOneBecomesMain) {
  HWND m = window("Main");
  winio::winio_close(m);
  HWND n = window("Next");
  // The Help menu serves as the sign that n took over the main role.
  EXPECT_NE(winio::winio_hmenuhelp(n), 0);
  window("Later");
  winio::winio_closeall();
  EXPECT_FALSE(win::IsWindow(n));
}

TEST_F(Windows, FontChoices) {
  HWND w = window();
  // A refused font returns 0 and leaves the current one in place; an accepted font returns the one
  // it replaces.
  EXPECT_EQ(winio::winio_setfont(w, 12), 0);
  EXPECT_EQ(data(w)->curr_font, win::SYSTEM_FIXED_FONT);
  EXPECT_EQ(winio::winio_setfont(w, win::ANSI_FIXED_FONT), win::SYSTEM_FIXED_FONT);
  EXPECT_EQ(winio::winio_setfont(w, win::OEM_FIXED_FONT), win::ANSI_FIXED_FONT);
}

TEST_F(Windows, MenuFunctionIds) {
  HWND w = window();
  // The plus turns the lambda into a plain function pointer, which the comparisons below need.
  auto f = +[](HWND, int) {};
  auto bad = reinterpret_cast<winio::MENU_FUNC>(static_cast<intptr_t>(-1));
  // Ids 0 and 36 lie outside the accepted range. The refusal is the pointer value -1, since
  // nullptr already means that no function was bound before.
  EXPECT_EQ(winio::winio_setmenufunc(w, 0, f), bad);
  EXPECT_EQ(winio::winio_setmenufunc(w, 36, f), bad);
  EXPECT_EQ(winio::winio_setmenufunc(w, 1, f), nullptr);
  EXPECT_EQ(winio::winio_setmenufunc(w, 1, nullptr), f);
  // Save comes bound to winio_dosave from the start, so removing it returns that function.
  EXPECT_EQ(winio::winio_setmenufunc(w, winio::WINIO_ID_SAVE, nullptr), &winio::winio_dosave);
}

TEST_F(Windows, StaleWindowsGetNeutralResults) {
  HWND a = window("A");
  HWND b = window("B");
  // window() made b current; switching back to a keeps the closing of b from clearing the current
  // window.
  winio::winio_setcurrent(a);
  winio::winio_close(b);
  EXPECT_EQ(winio::winio_setcurrent(b), 0);
  EXPECT_EQ(winio::winio_current(), a);
  EXPECT_EQ(winio::winio_setfont(b, 11), 0);
  EXPECT_EQ(winio::winio_setbufsize(b, 9000, 1), 0);
  EXPECT_EQ(winio::winio_bufsize(b), 0);
  EXPECT_EQ(winio::winio_setpaint(b, 1), 0);
  EXPECT_EQ(winio::winio_setlinefn(b, nullptr), nullptr);
  EXPECT_EQ(winio::winio_onpaintentry(b, nullptr), nullptr);
  // Id 0 would give the -1 pointer on a live window; here the dead handle decides and the result
  // is nullptr.
  EXPECT_EQ(winio::winio_setmenufunc(b, 0, nullptr), nullptr);
  EXPECT_EQ(winio::winio_hmenufile(b), 0);
  EXPECT_EQ(winio::winio_setecho(b, 0), 0);
  winio::WINIOINFO wi{{7, 7}, {7, 7}, {7, 7, 7, 7}, 7};
  winio::winio_getinfo(b, &wi);
  // The sevens show that the caller's structure is left untouched for a dead window.
  EXPECT_EQ(wi.cDiscarded, 7);
  winio::winio_clear(b);
  winio::winio_settitle(b, "x");
  // A window of another class is not a console window either.
  HWND box = winio::wmhandler_hwnd("object");
  ASSERT_NE(box, 0);
  EXPECT_EQ(winio::winio_setcurrent(box), 0);
}

TEST_F(Windows, DestroyingTheCurrentAndTheMainWindow) {
  HWND m = window("Main");
  HWND c = window("C");
  winio::winio_close(c);
  // No other window is promoted: m is still open, yet nothing is current until someone chooses it.
  EXPECT_EQ(winio::winio_current(), 0);
  EXPECT_EQ(winio::whwndCurr, nullptr);
  winio::winio_close(m);
  EXPECT_EQ(winio::hMaster, 0);
  EXPECT_EQ(winio::winio_openwindows(), 0);
}

TEST_F(Windows, DestroyHookRunsFirst) {
  HWND w = window();
  // Static because the hook is a plain function pointer and its lambda can capture nothing.
  static HWND seen = 0;
  seen = 0;
  // A closed window reports buffer size 0, so a nonzero size shows that the record is still alive
  // while the hook runs.
  winio::winio_onclose(w, [](HWND h) { seen = winio::winio_bufsize(h) != 0 ? h : 0; });
  winio::winio_close(w);
  EXPECT_EQ(seen, w);
}

TEST_F(Windows, BufferSizeChanges) {
  HWND w = window();
  winio::winio_setpaint(w, 0);
  for (int i = 0; i < 60; ++i) winio::printf("line %d of the window's text\n", i);
  int used = data(w)->bufused;
  EXPECT_EQ(winio::winio_setbufsize(w, 0, 0), 8192);
  // The result is the size in force afterwards. A request for 100 is raised to the larger of 4096
  // and what the stored text needs, so shrinking with a last argument of 0 loses no line.
  EXPECT_EQ(winio::winio_setbufsize(w, 100, 0), std::max(4096, used + 2));
  EXPECT_EQ(lines_of(data(w))[59], "line 59 of the window's text");
  EXPECT_EQ(winio::winio_setbufsize(w, 20000, 0), 20000);
  EXPECT_STREQ(winio::check_invariants(data(w)), "");
  // A last argument of 1 discards the text, leaving a single empty line.
  EXPECT_EQ(winio::winio_setbufsize(w, 5000, 1), 5000);
  EXPECT_EQ(lines_of(data(w)), std::vector<std::string>{""});
  EXPECT_EQ(winio::winio_setbufsize(w, 65535, 0), 65535);
}

TEST_F(Windows, BufferGrowthThatMemoryRefusesKeepsTheOldSize) {
  // The whole heap is smaller than the 65535 bytes requested below, so the growth must fail.
  heap_ = 60000;
  TearDown();
  start();
  HWND w = window();
  EXPECT_EQ(winio::winio_setbufsize(w, 65535, 0), 8192);
  EXPECT_STREQ(winio::check_invariants(data(w)), "");
}

TEST_F(Windows, CreationFailsWhenMemoryIsShort) {
  heap_ = 30000;  // a record, a table and 8192 bytes fit; 32760 bytes do not
  TearDown();
  start();
  // Calls the library directly because the fixture's window() treats a zero handle as a test
  // failure.
  EXPECT_EQ(winio::winio_window("big", 32760, 0), 0);
  EXPECT_EQ(winio::winio_openwindows(), 0);
  EXPECT_NE(winio::winio_window("small", 0, winio::WINIO_FLAG_NOKEYBOARD), 0);
}

TEST_F(Windows, ClearEmptiesTextAndQueue) {
  HWND w = window();
  winio::winio_setpaint(w, 0);
  winio::printf("abc\ndef");
  type(w, "zz");
  winio::winio_clear(w);
  EXPECT_EQ(lines_of(data(w)), std::vector<std::string>{""});
  EXPECT_TRUE(winio::kb_empty(data(w)));
}

// Busy calls are counted: cursor and mouse capture come back with the second reset, not the first.
TEST_F(Windows, BusyStateNests) {
  HWND w = window();
  win::HCURSOR arrow = win::GetClassWord(w, win::GCW_HCURSOR);
  win::HCURSOR wait = win::LoadCursor(0, win::IDC_WAIT);
  winio::winio_setbusy();
  winio::winio_setbusy();
  EXPECT_EQ(win::GetCursor(), wait);
  EXPECT_EQ(win::GetCapture(), w);
  winio::winio_resetbusy();
  EXPECT_EQ(win::GetCursor(), wait);
  EXPECT_EQ(win::GetCapture(), w);
  winio::winio_resetbusy();
  EXPECT_EQ(win::GetCursor(), arrow);
  EXPECT_EQ(win::GetClassWord(w, win::GCW_HCURSOR), arrow);
  EXPECT_EQ(win::GetCapture(), 0);
  winio::winio_resetbusy();  // unbalanced: nothing happens
  EXPECT_EQ(winio::nBusyCount, 0);
}

TEST_F(Windows, AboutTextKeeps512Characters) {
  std::string text(600, 'a');
  // Index 511 is the last character kept; the marker shows that the cut falls right behind it.
  text[511] = 'L';
  winio::winio_about(text.c_str());
  EXPECT_EQ(std::strlen(winio::strAbout.data()), 512u);
  EXPECT_EQ(winio::strAbout[511], 'L');
}

TEST_F(Windows, AboutBoxShowsTextAndCredit) {
  HWND m = window();
  winio::winio_about("Tarnbeck Version 2.0\n");
  bool answered = false;
  actions_.push_back([&] {
    std::string screen = platform::screen_dump();
    EXPECT_NE(screen.find("Tarnbeck Version 2.0"), std::string::npos) << screen;
    answered = platform::answer_modal("answer", "ok");
  });
  win::SendMessage(m, win::WM_COMMAND, winio::WINIO_ID_ABOUT, 0);
  EXPECT_TRUE(answered);
}

TEST_F(Windows, WarnReturnsTheButton) {
  window();
  // One action is queued per box, since each wait consumes one.
  actions_.push_back([] { platform::answer_modal("answer", "cancel"); });
  EXPECT_EQ(winio::winio_warn(1, "Q", "really %d?", 5), 0);
  actions_.push_back([] { platform::answer_modal("answer", "ok"); });
  EXPECT_EQ(winio::winio_warn(1, "Q", "really %d?", 5), 1);
}

// The base name ends at its first dot, so "A.B.C" gives "A", and it is cut to the buffer: 9 bytes
// hold "LONGERTH" and the terminator.
TEST(ModuleName, BaseNameWithoutDirectoryAndExtension) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {{"C:\\WINDOWS\\SHELLW.EXE", "SHELLW"}, {"SHELLW.EXE", "SHELLW"}, {"/usr/bin/tarnbeck", "tarnbeck"},
               {"C:\\A.B.C", "A"}, {"C:\\LONGERTHAN8.EXE", "LONGERTH"}, {"", ""}};
  for (const Case& c : cases) {
    // Filled beforehand so that the empty path has to overwrite it with an empty string to pass.
    char out[9] = "garbage";
    winio::module_base_name(c.path, out, sizeof out);
    EXPECT_STREQ(out, c.name) << c.path;
  }
}

}  // namespace
}  // namespace winio_test
