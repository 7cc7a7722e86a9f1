// The desktop on a pixel display: metrics in pixels from the font, the placement of the first
// window, client surfaces of font cells under pixel coordinates, the non-client parts hit where
// they are drawn, and the compositor handing the display only what changed (nothing when idle,
// the caret's bar alone when it blinks).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/display/pixel_display.h"
#include "platform/pixel/pixel_compositor.h"
#include "platform/win.h"
#include "platform/wm/window_manager.h"
#include "support/user_input.h"

using namespace win;

namespace {

class FakePixelDisplay : public platform::PixelDisplay {
 public:
  explicit FakePixelDisplay(std::vector<std::vector<platform::PixRect>>* log) : log_(log) {
    std::string why;
    loaded = platform::load_console_font(&font_, &why);
  }
  int cols() const override { return 640; }
  int rows() const override { return 480; }
  const platform::BitmapFont& font() const override { return font_; }
  void present_pixels(const platform::Framebuffer&, const std::vector<platform::PixRect>& damage) override {
    log_->push_back(damage);
  }
  void flush() override {}
  int input_fd() const override { return -1; }
  bool read_input(platform::InputEvent*) override { return false; }
  void bell() override {}
  void restore() override {}
  bool loaded = false;

 private:
  platform::BitmapFont font_;
  std::vector<std::vector<platform::PixRect>>* log_;
};

std::vector<std::string> g_scrolls;

LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_VSCROLL && wp != SB_ENDSCROLL) g_scrolls.push_back(std::to_string(wp));
  return DefWindowProc(h, msg, wp, lp);
}

long area(const std::vector<platform::PixRect>& rects) {
  long a = 0;
  for (const auto& r : rects) a += static_cast<long>(r.w) * r.h;
  return a;
}

class PixelDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<FakePixelDisplay>(&presents_);
    ASSERT_TRUE(d->loaded);
    platform::desktop_start(std::move(d), 64u << 20);
    g_scrolls.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "pix";
    wc.style = CS_DBLCLKS;
    ASSERT_NE(RegisterClass(&wc), 0);
    h_ = CreateWindow("pix", "Pix", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    ASSERT_NE(h_, 0);
    ShowWindow(h_, SW_SHOWNORMAL);
    support::pump();
  }
  // The dump's text lines of the window (its surface, one line a cell row).
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string t = platform::dump_text(), line;
    for (char c : t) {
      if (c != '\n') {
        line += c;
        continue;
      }
      out.push_back(line);
      line.clear();
    }
    return out;
  }
  const platform::Framebuffer& shown() { return static_cast<platform::PixelCompositor&>(platform::compositor()).shown(); }

  std::vector<std::vector<platform::PixRect>> presents_;
  HWND h_ = 0;
};

TEST_F(PixelDesktop, MetricsAreInPixelsAndTheFirstWindowLandsWhereItShould) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  HDC dc = GetDC(h_);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  ReleaseDC(h_, dc);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmHeight, 16);
  RECT r{};
  GetWindowRect(h_, &r);
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 560);
  EXPECT_EQ(r.bottom, 420);
  GetClientRect(h_, &r);
  EXPECT_EQ(r.right, 480 - 8 - 17);
  EXPECT_EQ(r.bottom, 360 - 8 - 20 - 17);
}

TEST_F(PixelDesktop, TextAtPixelPositionsLandsInFontCellsAndScrollsByThem) {
  HDC dc = GetDC(h_);
  TextOut(dc, 16, 32, "hi", 2);
  ReleaseDC(h_, dc);
  // (The dump leaves out the blank rows at the end.)
  EXPECT_EQ(lines(), (std::vector<std::string>{"=== Pix", "", "", "  hi"}));
  ScrollWindow(h_, 0, -16, nullptr, nullptr);
  EXPECT_EQ(lines(), (std::vector<std::string>{"=== Pix", "", "  hi"}));
}

TEST_F(PixelDesktop, TheBoxesAndScrollBarsAreHitWhereTheyAreDrawn) {
  // The vertical bar runs from y 84 to 399 at x 539..555: arrows and thumb are 17 pixels long.
  support::click(547, 390);
  support::click(547, 300);
  support::click(547, 90);
  support::pump();
  EXPECT_EQ(g_scrolls, (std::vector<std::string>{"1", "3", "0"}));
  // Two presses a few pixels apart on the caption are a double-click: maximized.
  support::click(300, 70);
  support::click(303, 72);
  support::pump();
  EXPECT_TRUE(IsZoomed(h_));
  // The minimize box is the second from the right, 20 pixels wide.
  support::click(640 - 20 - 10, 10);
  support::pump();
  EXPECT_TRUE(IsIconic(h_));
}

TEST_F(PixelDesktop, TheSystemMenuBoxOpensAndClosesItsMenuAndADoubleClickClosesTheWindow) {
  support::click(90, 70);
  support::pump();
  EXPECT_TRUE(platform::wm().track().active);
  support::click(100, 70);  // still the box (84..103), too far from the first press for a double-click
  support::pump();
  EXPECT_FALSE(platform::wm().track().active);
  platform::wm().last_press().ms = -100000;
  support::click(90, 70);
  support::click(92, 72);
  support::pump();
  EXPECT_FALSE(IsWindow(h_));
}

TEST_F(PixelDesktop, OnlyWhatChangedReachesTheDisplayAndAnIdleDesktopSendsNothing) {
  platform::present(true);
  ASSERT_FALSE(presents_.empty());
  long total = 0;
  for (auto& p : presents_) total += area(p);
  EXPECT_EQ(total, 640L * 480);
  EXPECT_EQ(shown().at(0, 0), 0x008080u);
  EXPECT_EQ(shown().at(80, 200), 0x000000u);
  EXPECT_EQ(shown().at(150, 70), 0x000080u);
  presents_.clear();
  platform::present(true);
  platform::present(true);
  EXPECT_TRUE(presents_.empty());
  // One character: one tile of 32x16.
  HDC dc = GetDC(h_);
  TextOut(dc, 0, 0, "x", 1);
  ReleaseDC(h_, dc);
  platform::present(true);
  ASSERT_EQ(presents_.size(), 1u);
  EXPECT_LE(area(presents_[0]), 2 * 32 * 16);
  // The caret shows as a bar, alone.
  presents_.clear();
  SetFocus(h_);
  CreateCaret(h_, 0, 2, 16);
  SetCaretPos(8, 16);
  ShowCaret(h_);
  platform::present(true);
  ASSERT_EQ(presents_.size(), 1u);
  ASSERT_EQ(presents_[0].size(), 1u);
  EXPECT_EQ(presents_[0][0].x, 84 + 8);
  EXPECT_EQ(presents_[0][0].y, 84 + 16);
  EXPECT_EQ(presents_[0][0].w, 2);
  EXPECT_EQ(presents_[0][0].h, 16);
  EXPECT_EQ(shown().at(84 + 8, 84 + 20), 0x000000u);  // black over the white client
}

// Program output's cells: their own colours (indexed and direct), reverse video, underline,
// Unicode characters in the font, '?' for those it lacks.
TEST_F(PixelDesktop, CellsOfProgramOutputShowInTheirOwnColours) {
  using platform::Cell;
  using platform::CodePage;
  using platform::Role;
  platform::Window* w = platform::wnd(h_);
  ASSERT_NE(w, nullptr);
  const uint32_t red = platform::kColorIndexed | 1, blue = platform::kColorRgb | 0x1020F0;
  *w->surface.at(0, 0) = Cell{U'\u2588', CodePage::Unicode, Role::Client, 0, red, blue};  // a full block
  *w->surface.at(1, 0) = Cell{'A', CodePage::Unicode, Role::Client, platform::CELL_REVERSE, red, blue};
  *w->surface.at(2, 0) = Cell{' ', CodePage::Unicode, Role::Client, platform::CELL_UNDERLINE, red, blue};
  *w->surface.at(3, 0) = Cell{U'\u4E00', CodePage::Unicode, Role::Client, 0, platform::kColorRole, platform::kColorRole};
  *w->surface.at(4, 0) = Cell{'?', CodePage::Ansi, Role::Client, 0, platform::kColorRole, platform::kColorRole};
  platform::surface_written(*w);
  platform::present(true);
  const platform::Framebuffer& fb = shown();
  auto count = [&](int cell, uint32_t c) {
    int n = 0;
    for (int y = 84; y < 84 + 16; ++y)
      for (int x = 84 + 8 * cell; x < 84 + 8 * cell + 8; ++x) n += fb.at(x, y) == c;
    return n;
  };
  // (The client area begins at (84,84): frame 4, caption 20, no menu bar.)
  EXPECT_EQ(count(0, 0x800000), 8 * 16 - count(0, 0x1020F0));
  EXPECT_GT(count(0, 0x800000), 8 * 12);
  EXPECT_GT(count(1, 0x800000), 8 * 10);  // reversed: the red is the ground
  EXPECT_GT(count(1, 0x1020F0), 5);
  EXPECT_EQ(count(2, 0x800000), 8);       // a blank underlined: one line of red
  EXPECT_EQ(count(2, 0x1020F0), 8 * 15);
  // A character the font lacks looks like '?'.
  for (int y = 84; y < 100; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(fb.at(84 + 24 + x, y), fb.at(84 + 32 + x, y)) << x << "," << y;
}

// The other attributes of program output, each against cells drawn plainly: dim halfway to the
// ground, conceal as the ground alone, strike-through and underline as one-pixel lines, italic
// as the upper half a pixel to the right, blink as bold; combining marks over their base where
// the font has them.
TEST_F(PixelDesktop, AttributesAndMarksOfProgramOutput) {
  using platform::Cell;
  using platform::CodePage;
  using platform::Role;
  platform::Window* w = platform::wnd(h_);
  ASSERT_NE(w, nullptr);
  const uint32_t red = platform::kColorIndexed | 1, blue = platform::kColorRgb | 0x1020F0;
  auto put = [&](int x, char32_t ch, uint16_t attrs, char32_t mark = 0, bool own = true) {
    Cell c{ch, CodePage::Unicode, Role::Client, attrs, own ? red : platform::kColorRole,
           own ? blue : platform::kColorRole};
    c.marks[0] = mark;
    *w->surface.at(x, 0) = c;
  };
  put(0, 'A', 0);
  put(1, 'A', platform::CELL_DIM);
  put(2, 'A', platform::CELL_CONCEAL | platform::CELL_UNDERLINE);
  put(3, ' ', platform::CELL_STRIKE);
  put(4, ' ', platform::CELL_UNDERLINE);
  put(5, 'A', platform::CELL_ITALIC);
  put(6, 'A', platform::CELL_BLINK);
  put(7, 'A', platform::CELL_BOLD);
  put(8, 'e', 0, 0x0301);  // acute
  put(9, 'e', 0);
  put(10, 0x00B4, 0);      // the spacing acute
  put(11, 'e', 0, 0x0323);  // a dot below, which the font lacks
  put(12, 'x', platform::CELL_DIM, 0, false);
  platform::surface_written(*w);
  platform::present(true);
  const platform::Framebuffer& fb = shown();
  // (The client area begins at (84,84).)
  auto px = [&](int cell, int x, int y) { return fb.at(84 + 8 * cell + x, 84 + y); };
  auto count = [&](int cell, uint32_t c) {
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) n += px(cell, x, y) == c;
    return n;
  };
  auto same = [&](int a, int b) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        if (px(a, x, y) != px(b, x, y)) return false;
    return true;
  };
  const int strokes = count(0, 0x800000);
  ASSERT_GT(strokes, 10);
  EXPECT_EQ(count(1, 0x481078), strokes) << "dim: each channel halfway to the ground";
  EXPECT_EQ(count(1, 0x800000), 0);
  EXPECT_EQ(count(2, 0x1020F0), 8 * 16) << "concealed: the ground alone, not even its underline";
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(px(3, x, 8), 0x800000u) << "strike-through across the middle";
    EXPECT_EQ(px(4, x, 14), 0x800000u) << "underline at the bottom";
  }
  EXPECT_EQ(count(3, 0x800000), 8);
  EXPECT_EQ(count(4, 0x800000), 8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t want = y < 8 ? (x == 0 ? 0x1020F0u : px(0, x - 1, y)) : px(0, x, y);
      EXPECT_EQ(px(5, x, y), want) << "italic at " << x << "," << y;
    }
  EXPECT_TRUE(same(6, 7)) << "blink drawn as bold";
  EXPECT_FALSE(same(6, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool stroke = px(9, x, y) == 0x800000u || px(10, x, y) == 0x800000u;
      EXPECT_EQ(px(8, x, y), stroke ? 0x800000u : 0x1020F0u) << "the acute over the e at " << x << "," << y;
    }
  EXPECT_FALSE(same(8, 9));
  EXPECT_TRUE(same(11, 9)) << "a mark the font lacks is left out, not drawn as '?'";
  EXPECT_GT(count(12, 0x7F7F7F), 5) << "dim black on white: grey";
  EXPECT_EQ(count(12, 0x000000), 0);
}

}  // namespace
