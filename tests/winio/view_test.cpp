// The view of a console window: following the output, repaint bands, scrolling by bars and
// keys, double-clicked lines, menu commands, painting hooks, a minimised window.
#include <cstring>

#include "winio_test.h"
#include "support/case_names.h"

namespace winio_test {
namespace {

// Cells of 8x16 units; the client area is sized so that 20 lines and 40 columns fit.
class View : public Desk {
 protected:
  HWND w_ = 0;
  winio::WINIO_HWND wd_ = nullptr;
  void SetUp() override {
    metrics_.cxScreen = 1000;
    metrics_.cyScreen = 800;
    use_8x16_cells();
    Desk::SetUp();
    w_ = window();
    wd_ = data(w_);
    resize(40 * 8 + 16, 20 * 16 + 16);
  }
  void resize(int cx, int cy) {
    win::SendMessage(w_, win::WM_SIZE, 0, win::MAKELONG(static_cast<win::WORD>(cx), static_cast<win::WORD>(cy)));
  }
  void lines(int n) {
    for (int i = 0; i < n; ++i) winio::printf("line %d\n", i);
  }
  void vscroll(int code, int pos = 0) { win::SendMessage(w_, win::WM_VSCROLL, static_cast<win::WPARAM>(code), pos); }
  void hscroll(int code, int pos = 0) { win::SendMessage(w_, win::WM_HSCROLL, static_cast<win::WPARAM>(code), pos); }
  void set_top(int y) { vscroll(win::SB_THUMBPOSITION, y + 1); }
  void key(win::WPARAM vk) { win::SendMessage(w_, win::WM_KEYDOWN, vk, 0); }
  win::RECT update() {
    win::RECT r{};
    win::GetUpdateRect(w_, &r, win::FALSE);
    return r;
  }
};

TEST_F(View, GeometryFromTheSizeNotification) {
  EXPECT_EQ(wd_->xWinWidth, 40);
  EXPECT_EQ(wd_->yWinHeight, 20);
  EXPECT_EQ(wd_->cScrollUD[win::SB_PAGEDOWN], 19);
  EXPECT_EQ(wd_->cScrollUD[win::SB_PAGEUP], -19);
  EXPECT_EQ(wd_->cScrollLR[win::SB_PAGEDOWN], 20);
  EXPECT_EQ(wd_->cScrollLR[win::SB_PAGEUP], -20);
}

TEST_F(View, TheViewFollowsTheTwentySecondLine) {
  lines(20);
  EXPECT_EQ(wd_->yTopOfWin, 0);  // the current line 20 is still at row 20
  win::ValidateRect(w_, nullptr);
  winio::append2buffer(wd_, "line 20\n", 8);
  winio::compute_repaint(w_, wd_);
  // Line 21 is current: it lands 10 rows from the top and the whole window is repainted.
  EXPECT_EQ(wd_->yCurrLine, 21);
  EXPECT_EQ(wd_->yTopOfWin, 11);
  win::RECT client{};
  win::GetClientRect(w_, &client);
  win::RECT u = update();
  EXPECT_EQ(u.top, 0);
  EXPECT_EQ(u.left, 0);
  EXPECT_EQ(u.bottom, client.bottom);
  EXPECT_STREQ(winio::check_invariants(wd_), "");
}

struct BandCase {
  const char* name;
  const char* before;  // written and painted first
  const char* output;  // then written, band computed
  win::RECT band;      // in units: cells of 8x16
};
class Band : public View, public ::testing::WithParamInterface<BandCase> {};

TEST_P(Band, InvalidatesOnlyWhatChanged) {
  const BandCase& c = GetParam();
  winio::printf("%s", c.before);
  win::ValidateRect(w_, nullptr);
  winio::append2buffer(wd_, c.output, static_cast<uint32_t>(std::strlen(c.output)));
  winio::compute_repaint(w_, wd_);
  win::RECT u = update();
  win::RECT client{};
  win::GetClientRect(w_, &client);
  win::RECT want = c.band;
  want.right = std::min(want.right, static_cast<int>(client.right));
  EXPECT_EQ(u.left, want.left);
  EXPECT_EQ(u.top, want.top);
  EXPECT_EQ(u.right, want.right);
  EXPECT_EQ(u.bottom, want.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Band,
    ::testing::Values(
        // Same line: from the leftmost changed column to 3 columns past the view, one line.
        BandCase{"same_line", "abc", "def", {3 * 8, 0, 43 * 8, 16}},
        // Across lines: from the previous line down over the full width.
        BandCase{"across_lines", "a\nb\nab", "c\nd\n", {0, 2 * 16, 43 * 8, 5 * 16}},
        // After a carriage return: column 0 and one line further down.
        BandCase{"after_carriage_return", "abc\r", "x", {0, 0, 43 * 8, 2 * 16}}),
    support::case_names([](const BandCase& c) { return c.name; }));

TEST_F(View, PageDownAndUpStopAtTheEnds) {
  lines(30);  // current line 30
  winio::winio_setpaint(w_, 1);
  set_top(0);
  key(win::VK_NEXT);
  EXPECT_EQ(wd_->yTopOfWin, 19);
  key(win::VK_NEXT);
  EXPECT_EQ(wd_->yTopOfWin, 30);  // never beyond the current line
  key(win::VK_PRIOR);
  EXPECT_EQ(wd_->yTopOfWin, 11);
  key(win::VK_PRIOR);
  EXPECT_EQ(wd_->yTopOfWin, 0);
  EXPECT_STREQ(winio::check_invariants(wd_), "");
}

// A window showing one line and one column still pages by one line and one column.
TEST_F(View, PagesInAOneLineWindowMoveByOne) {
  lines(30);
  winio::winio_setpaint(w_, 1);
  resize(1 * 8 + 16, 1 * 16 + 16);
  ASSERT_EQ(wd_->yWinHeight, 1);
  ASSERT_EQ(wd_->xWinWidth, 1);
  set_top(10);
  key(win::VK_NEXT);
  EXPECT_EQ(wd_->yTopOfWin, 11);
  key(win::VK_PRIOR);
  EXPECT_EQ(wd_->yTopOfWin, 10);
  hscroll(win::SB_PAGEDOWN);
  EXPECT_EQ(wd_->xLeftOfWin, 1);
}

TEST_F(View, EndShowsTheCurrentLineAtTheTopAndColumnZero) {
  lines(30);
  winio::printf("%60s", "wide");
  winio::winio_setpaint(w_, 1);
  ASSERT_GT(wd_->xLeftOfWin, 0);
  vscroll(win::SB_THUMBPOSITION, 3);
  key(win::VK_END);
  EXPECT_EQ(wd_->yTopOfWin, 30);
  EXPECT_EQ(wd_->xLeftOfWin, 0);
  EXPECT_EQ(lines_of(wd_)[30], std::string(56, ' ') + "wide");
}

TEST_F(View, HomeAfterPaintingWasSwitchedOnGoesToLineZero) {
  lines(30);
  winio::winio_setpaint(w_, 1);
  key(win::VK_HOME);
  EXPECT_EQ(wd_->yTopOfWin, 0);
}

TEST_F(View, HomeInAWindowNeverSwitchedOnMovesOneLine) {
  lines(30);
  int top = wd_->yTopOfWin;
  ASSERT_GT(top, 0);
  key(win::VK_HOME);
  EXPECT_EQ(wd_->yTopOfWin, top - 1);
}

// The step tables use 10000 and 10001 as markers; a line count of that size is still a step.
TEST_F(View, EndReachesALastLineNumberedLikeAStepMarker) {
  w_ = window("Big", 32760);
  wd_ = data(w_);
  resize(40 * 8 + 16, 20 * 16 + 16);
  for (int last : {9999, 10000, 10001, 10002}) {
    winio::winio_clear(w_);
    winio::winio_setpaint(w_, 0);
    for (int i = 0; i < last; ++i) winio::printf("\n");
    winio::winio_setpaint(w_, 1);
    ASSERT_EQ(wd_->yCurrLine, last);
    set_top(0);
    key(win::VK_END);
    EXPECT_EQ(wd_->yTopOfWin, last) << "after painting was switched on";
    set_top(0);
    winio::printf("x");  // output while current rewrites the bottom step
    key(win::VK_END);
    EXPECT_EQ(wd_->yTopOfWin, last) << "after output";
    key(win::VK_HOME);
    EXPECT_EQ(wd_->yTopOfWin, 0);
  }
}

TEST_F(View, ThumbToPositionFiveShowsLineFour) {
  lines(30);
  vscroll(win::SB_THUMBTRACK, 5);
  EXPECT_EQ(wd_->yTopOfWin, 4);
  EXPECT_EQ(std::string(wd_->block + wd_->fpTopOfWin), "line 4");
  EXPECT_EQ(win::GetScrollPos(w_, win::SB_VERT), 5);
  vscroll(win::SB_THUMBPOSITION, 999);
  EXPECT_EQ(wd_->yTopOfWin, 30);
}

TEST_F(View, HorizontalViewNeverStartsBeyondColumn126) {
  hscroll(win::SB_THUMBPOSITION, 127);
  EXPECT_EQ(wd_->xLeftOfWin, 126);
  key(win::VK_RIGHT);
  EXPECT_EQ(wd_->xLeftOfWin, 126);
  hscroll(win::SB_THUMBPOSITION, 500);
  EXPECT_EQ(wd_->xLeftOfWin, 126);
  key(win::VK_LEFT);
  EXPECT_EQ(wd_->xLeftOfWin, 125);
  key(win::VK_HOME);
  EXPECT_EQ(wd_->xLeftOfWin, 0);
}

TEST_F(View, PaintingOffMakesScrollInputInert) {
  lines(30);
  winio::winio_setpaint(w_, 0);
  int top = wd_->yTopOfWin;
  for (win::WPARAM k : {win::VK_PRIOR, win::VK_NEXT, win::VK_HOME, win::VK_END, win::VK_UP, win::VK_DOWN,
                        win::VK_LEFT, win::VK_RIGHT})
    key(k);
  vscroll(win::SB_THUMBPOSITION, 2);
  hscroll(win::SB_LINEDOWN);
  EXPECT_EQ(wd_->yTopOfWin, top);
  EXPECT_EQ(wd_->xLeftOfWin, 0);
}

TEST_F(View, OtherKeysAndEndScrollDoNothing) {
  lines(30);
  int top = wd_->yTopOfWin;
  key(win::VK_F1);
  key('A');
  vscroll(win::SB_ENDSCROLL);
  vscroll(42);
  EXPECT_EQ(wd_->yTopOfWin, top);
}

struct Click {
  static inline HWND hwnd = 0;
  static inline std::string line;
  static inline int number = 0;
  static inline int calls = 0;
  static void fn(HWND h, const char* l, int n) {
    hwnd = h;
    line = l;
    number = n;
    ++calls;
  }
};

TEST_F(View, DoubleClickPassesTheLineAndItsNumber) {
  lines(60);
  Click::calls = 0;
  winio::winio_setlinefn(w_, Click::fn);
  vscroll(win::SB_THUMBPOSITION, 41);  // line 40 at the top
  win::SendMessage(w_, win::WM_LBUTTONDBLCLK, 0, win::MAKELONG(5, 2 * 16 + 7));
  EXPECT_EQ(Click::calls, 1);
  EXPECT_EQ(Click::hwnd, w_);
  EXPECT_EQ(Click::number, 43);
  EXPECT_EQ(Click::line, "line 42");
  // Below the last line: line 60 (empty, current) is row 20 from 40; row 21 is below it.
  win::SendMessage(w_, win::WM_LBUTTONDBLCLK, 0, win::MAKELONG(5, 21 * 16));
  EXPECT_EQ(Click::calls, 1);
}

TEST_F(View, DoubleClickCopiesALongTabLineWhole) {
  winio::printf("%s", std::string(30, '\t').c_str());
  winio::printf("end");
  Click::calls = 0;
  winio::winio_setlinefn(w_, Click::fn);
  key(win::VK_HOME);
  win::SendMessage(w_, win::WM_LBUTTONDBLCLK, 0, win::MAKELONG(0, 0));
  ASSERT_EQ(Click::calls, 1);
  EXPECT_EQ(Click::line.size(), 240u);  // 30 tabs as spaces; "end" went to the next line
}

TEST_F(View, NoLineHandlerNoCall) {
  lines(3);
  EXPECT_EQ(win::SendMessage(w_, win::WM_LBUTTONDBLCLK, 0, 0), 0);
}

TEST_F(View, MenuCommands) {
  static int called = 0;
  called = 0;
  winio::winio_setmenufunc(w_, 5, [](HWND, int id) { called = id; });
  EXPECT_EQ(win::SendMessage(w_, win::WM_COMMAND, 5, 0), 1);
  EXPECT_EQ(called, 5);
  called = 0;
  EXPECT_EQ(win::SendMessage(w_, win::WM_COMMAND, 5, win::MAKELONG(3, 0)), 0);  // a control's notification
  EXPECT_EQ(win::SendMessage(w_, win::WM_COMMAND, 36, 0), 0);
  EXPECT_EQ(win::SendMessage(w_, win::WM_COMMAND, 0, 0), 0);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(win::SendMessage(w_, win::WM_COMMAND, 6, 0), 1);  // no handler: still a menu id
}

TEST_F(View, MinimisedWindowIsHarmless) {
  lines(5);
  resize(0, 0);
  EXPECT_EQ(wd_->xWinWidth, 0);
  EXPECT_EQ(wd_->yWinHeight, 0);
  EXPECT_EQ(wd_->cScrollUD[win::SB_PAGEDOWN], 1);
  lines(50);
  winio::printf("%200s", "x");
  key(win::VK_NEXT);
  key(win::VK_PRIOR);
  win::SendMessage(w_, win::WM_PAINT, 0, 0);
  EXPECT_STREQ(winio::check_invariants(wd_), "");
  EXPECT_LE(wd_->yTopOfWin, wd_->yCurrLine);
  resize(40 * 8 + 16, 20 * 16 + 16);
  EXPECT_EQ(wd_->yWinHeight, 20);
}

// Hooks around the drawing, on a screen of one unit per character so the text can be read.
class Hooks : public Desk {};

TEST_F(Hooks, EntryHookCanSkipTheDrawingAndExitHookStillRuns) {
  HWND w = window("Hooked");
  static int exits = 0;
  static winio::WINIOINFO seen{};
  exits = 0;
  winio::winio_onpaintentry(w, [](HWND, win::HDC, win::PAINTSTRUCT*, winio::PWINIOINFO) { return 0; });
  winio::winio_onpaintexit(w, [](HWND, win::HDC, win::PAINTSTRUCT*, winio::PWINIOINFO wi) {
    ++exits;
    seen = *wi;
    return 0;
  });
  winio::printf("hidden words");
  EXPECT_EQ(platform::screen_dump().find("hidden words"), std::string::npos);
  EXPECT_GT(exits, 0);
  EXPECT_EQ(seen.posCurr.x, 12);
  winio::winio_onpaintentry(w, nullptr);
  winio::winio_setpaint(w, 1);
  winio::printf("!");
  EXPECT_NE(platform::screen_dump().find("hidden words!"), std::string::npos);
}

TEST_F(Hooks, DumpRequestGivesTheStoredLines) {
  HWND w = window("Dumped");
  winio::printf("one\ntwo\n");
  std::string text;
  EXPECT_EQ(win::SendMessage(w, win::WM_TB_DUMPTEXT, 0, reinterpret_cast<win::LPARAM>(&text)), 1);
  EXPECT_EQ(text, "one\ntwo\n\n");
  EXPECT_NE(platform::dump_text().find("=== Dumped\none\ntwo\n"), std::string::npos);
}

}  // namespace
}  // namespace winio_test
