// Text taken from cells of program output: a character with combining marks is written with its
// marks after it, in the window dump, the screen dump and the selection's copy; the code-page
// form of a copy has no marks and keeps the base.
#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/win.h"
#include "platform/wm/selection.h"
#include "platform/wm/window_manager.h"

using namespace win;

namespace {

LRESULT plain_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class CellText : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::desktop_start_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "marks";
    RegisterClass(&wc);
    hwnd_ = CreateWindow("marks", "m", WS_OVERLAPPEDWINDOW, 0, 0, 40, 12, 0, 0, 0, nullptr);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    platform::Window* w = platform::wnd(hwnd_);
    ASSERT_NE(w, nullptr);
    // "ẹ́x" then a wide character and its right half: e with two marks, x with none.
    put(w, 0, u'e', 0x0301, 0x0323);
    put(w, 1, u'x', 0, 0);
    put(w, 2, 0x4E2D, 0x0301, 0, platform::CELL_WIDE);
    put(w, 3, u' ', 0, 0, platform::CELL_WIDE_TAIL);
    put(w, 4, u'o', 0x0308, 0);
  }
  static void put(platform::Window* w, int x, char32_t ch, char32_t m0, char32_t m1, uint16_t attrs = 0) {
    platform::Cell c{ch, platform::CodePage::Unicode, platform::Role::Client, attrs};
    c.marks[0] = m0;
    c.marks[1] = m1;
    *w->surface.at(x, 0) = c;
  }
  HWND hwnd_ = 0;
};

const char kRow[] = "e\u0301\u0323x\u4E2D\u0301o\u0308";

TEST_F(CellText, TheWindowDumpWritesMarksAfterTheirBase) {
  const std::string dump = platform::dump_text();
  EXPECT_NE(dump.find(std::string("=== m\n") + kRow + "\n"), std::string::npos) << dump;
}

TEST_F(CellText, TheScreenDumpWritesMarksAfterTheirBase) {
  const std::string screen = platform::screen_dump();
  EXPECT_NE(screen.find(kRow), std::string::npos) << screen;
}

TEST_F(CellText, ACopyHasTheMarksInItsUnicodeFormAndTheBaseInItsCodePageForm) {
  const platform::Clipboard all = platform::cells_text(hwnd_, 0, 0, 10, 0);
  EXPECT_EQ(all.utf8, kRow);
  EXPECT_EQ(all.text, "ex?o");
  // A copy that begins after a marked letter has none of its marks.
  const platform::Clipboard part = platform::cells_text(hwnd_, 1, 0, 1, 0);
  EXPECT_EQ(part.utf8, "x");
}

}  // namespace
