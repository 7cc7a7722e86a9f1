// The pixel desktop as its users remember it, looked at in its framebuffer: double-line frame
// characters drawn double, message boxes with their icons, the focused button's dotted
// rectangle and the default button's border.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/display/pixel_display.h"
#include "platform/display/sdl/sdl_pointers.h"
#include "platform/pixel/pixel_compositor.h"
#include "platform/win.h"
#include "platform/wm/window_manager.h"
#include "support/user_input.h"

using namespace win;

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kNavy = 0x000080, kGrey = 0xC0C0C0;
constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00;

class FakePixelDisplay : public platform::PixelDisplay {
 public:
  FakePixelDisplay() {
    std::string why;
    loaded = platform::load_console_font(&font_, &why);
  }
  int cols() const override { return 640; }
  int rows() const override { return 480; }
  const platform::BitmapFont& font() const override { return font_; }
  void present_pixels(const platform::Framebuffer&, const std::vector<platform::PixRect>&) override {}
  void flush() override {}
  int input_fd() const override { return -1; }
  bool read_input(platform::InputEvent*) override { return false; }
  void bell() override {}
  void restore() override {}
  void set_pointer(platform::Pointer p) override { pointers.push_back(p); }
  bool loaded = false;
  std::vector<platform::Pointer> pointers;  // as the display was told them

 private:
  platform::BitmapFont font_;
};

LRESULT plain_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class PixelLook : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<FakePixelDisplay>();
    ASSERT_TRUE(d->loaded);
    display_ = d.get();
    platform::desktop_start(std::move(d), 64u << 20);
  }
  void TearDown() override { platform::set_idle_hook(nullptr); }
  FakePixelDisplay* display_ = nullptr;
  const platform::Framebuffer& shown() {
    platform::wm().damaged(0, platform::Damage::Surface);
    platform::present(true);
    return static_cast<platform::PixelCompositor&>(platform::compositor()).shown();
  }
  // The client area of a window on the screen.
  static RECT client_of(HWND h) {
    platform::Window* w = platform::wnd(h);
    return w ? platform::layout_of(*w).client : RECT{};
  }
  int count(const RECT& r, uint32_t c) {
    const platform::Framebuffer& fb = shown();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += fb.at(x, y) == c;
    return n;
  }
  // Opens a message box and, once it waits for the user, runs look on it (its window) and
  // answers ok.
  void with_box(UINT type, const char* text, const std::function<void(HWND)>& look) {
    bool looked = false;
    platform::set_idle_hook([&]() {
      if (looked) return false;
      looked = true;
      look(platform::wm().modal_window());
      return platform::answer_modal("answer", "ok");
    });
    MessageBox(0, text, "Box", type | MB_OKCANCEL);
    EXPECT_TRUE(looked);
  }
};

// A cell of ═ in program output (Unicode) and one of byte 0xCD in code page 437: two lines of
// the font's single stroke (rows 6 and 8 of the 8x16 cell) with the gap between them open.
TEST_F(PixelLook, DoubleLineCharactersShowTwoLines) {
  WNDCLASS wc{};
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = "look";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindow("look", "Look", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, 0, 0, 0, nullptr);
  ASSERT_NE(h, 0);
  ShowWindow(h, SW_SHOWNORMAL);
  support::pump();
  platform::Window* w = platform::wnd(h);
  using platform::Cell;
  using platform::CodePage;
  using platform::Role;
  *w->surface.at(0, 0) = Cell{U'\u2550', CodePage::Unicode, Role::Client};
  *w->surface.at(1, 0) = Cell{0xCD, CodePage::Oem, Role::Client};
  *w->surface.at(2, 0) = Cell{0xBA, CodePage::Oem, Role::Client};  // ║
  *w->surface.at(3, 0) = Cell{0xC4, CodePage::Oem, Role::Client};  // ─, single
  const RECT c = client_of(h);
  const platform::Framebuffer& fb = shown();
  for (int cell = 0; cell < 2; ++cell)
    for (int x = 0; x < 8; ++x) {
      const int px = c.left + 8 * cell + x;
      EXPECT_EQ(fb.at(px, c.top + 6), kBlack) << cell << "," << x;
      EXPECT_EQ(fb.at(px, c.top + 7), kWhite) << cell << "," << x;
      EXPECT_EQ(fb.at(px, c.top + 8), kBlack) << cell << "," << x;
      EXPECT_EQ(fb.at(c.left + 24 + x, c.top + 7), kBlack) << x;  // the single line
      EXPECT_EQ(fb.at(c.left + 24 + x, c.top + 6), kWhite) << x;
    }
  // ║: columns 1-2 and 5-6, the two between open.
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(fb.at(c.left + 16 + 1, c.top + y), kBlack) << y;
    EXPECT_EQ(fb.at(c.left + 16 + 3, c.top + y), kWhite) << y;
    EXPECT_EQ(fb.at(c.left + 16 + 6, c.top + y), kBlack) << y;
  }
}

struct IconCase {
  const char* name;
  UINT type;
  uint32_t colour;  // found in the icon and nowhere else of the box
  int least;        // pixels of it at least
};

class MessageBoxIcon : public PixelLook, public ::testing::WithParamInterface<IconCase> {};

// The icon stands 32x32 two cells from the left and a line from the top of the client area;
// the text begins right of it, seven cells in.
TEST_P(MessageBoxIcon, ShowsLeftOfTheText) {
  const IconCase& k = GetParam();
  with_box(k.type, "Something happened.", [&](HWND box) {
    const RECT c = client_of(box);
    const RECT icon{c.left + 16, c.top + 16, c.left + 48, c.top + 48};
    EXPECT_GE(count(icon, k.colour), k.least);
    EXPECT_EQ(count(RECT{c.left, c.top, c.right, c.bottom}, k.colour), count(icon, k.colour));
    EXPECT_GT(count(icon, kBlack), 20);  // its edge
    // No text where it stood before the icon came, text from seven cells in.
    EXPECT_EQ(count(RECT{c.left + 48, c.top + 16, c.left + 56, c.top + 32}, kBlack), 0);
    EXPECT_GT(count(RECT{c.left + 56, c.top + 16, c.left + 64, c.top + 32}, kBlack), 10);  // "S"
  });
}

INSTANTIATE_TEST_SUITE_P(Icons, MessageBoxIcon,
                         ::testing::Values(IconCase{"Stop", MB_ICONHAND, kRed, 400},
                                           IconCase{"Exclamation", MB_ICONEXCLAMATION, kYellow, 200},
                                           IconCase{"Information", MB_ICONASTERISK, kNavy, 400},
                                           IconCase{"Question", MB_ICONQUESTION, kNavy, 40}),
                         [](const ::testing::TestParamInfo<IconCase>& i) { return std::string(i.param.name); });

// The focused button (the first, OK) shows a dotted rectangle around its label, a pixel
// outside the label's cells, every other pixel black; it is the default button too, so its
// edge is two pixels dark. The other button has neither.
TEST_F(PixelLook, TheFocusedButtonHasItsDottedRectangleAndTheDefaultBorder) {
  with_box(MB_OK, "Go on?", [&](HWND box) {
    platform::Window* w = platform::wnd(box);
    ASSERT_NE(w, nullptr);
    const RECT c = client_of(box);
    const platform::Framebuffer& fb = shown();
    // Find the buttons' row: the first cell of a button of each.
    int ok_x = -1, cancel_x = -1, row = -1;
    for (int y = 0; y < w->surface.height && row < 0; ++y)
      for (int x = 0; x < w->surface.width; ++x) {
        platform::Role r = w->surface.at(x, y)->role;
        if (r == platform::Role::ButtonFocused && ok_x < 0) ok_x = x, row = y;
        if (r == platform::Role::Button && cancel_x < 0 && row == y) cancel_x = x;
      }
    ASSERT_GE(ok_x, 0);
    ASSERT_GE(cancel_x, 0);
    // "<   OK   >": the label's cells are 4 and 5 of the ten.
    const int lx = c.left + (ok_x + 4) * 8 - 2, rx = c.left + (ok_x + 6) * 8 + 2 - 1;
    const int top = c.top + row * 16 - 1;
    int black = 0, grey = 0;
    for (int x = lx; x <= rx; ++x) {
      black += fb.at(x, top) == kBlack;
      grey += fb.at(x, top) == kGrey;
      if (x < rx) {
        EXPECT_NE(fb.at(x, top) == kBlack, fb.at(x + 1, top) == kBlack) << x;
      }
    }
    EXPECT_GE(black, (rx - lx) / 2);
    EXPECT_GE(grey, (rx - lx) / 2 - 1);
    // The same place on Cancel is plain grey.
    const int clx = c.left + (cancel_x + 2) * 8 - 2;
    for (int x = clx; x < clx + 16; ++x) EXPECT_EQ(fb.at(x, top), kGrey) << x;
    // Two pixels of dark edge on OK's left side, one on Cancel's.
    const int mid = c.top + row * 16 + 8;
    EXPECT_EQ(fb.at(c.left + ok_x * 8, mid), kBlack);
    EXPECT_EQ(fb.at(c.left + ok_x * 8 + 1, mid), kBlack);
    EXPECT_EQ(fb.at(c.left + cancel_x * 8, mid), kBlack);
    EXPECT_NE(fb.at(c.left + cancel_x * 8 + 1, mid), kBlack);
  });
}

// In the Save As dialog the focus starts in the field and OK is the default button: two pixels
// of dark edge, no focus rectangle; Cancel has one pixel of edge.
TEST_F(PixelLook, TheSaveDialogsOkHasTheDefaultBorder) {
  bool looked = false;
  platform::set_idle_hook([&]() {
    if (looked) return false;
    looked = true;
    HWND box = platform::wm().modal_window();
    const RECT c = client_of(box);
    const platform::Framebuffer& fb = shown();
    // OK is at cells 8..17 of row 4, Cancel at 22..31.
    const int mid = c.top + 4 * 16 + 8;
    EXPECT_EQ(fb.at(c.left + 8 * 8, mid), kBlack);
    EXPECT_EQ(fb.at(c.left + 8 * 8 + 1, mid), kBlack);
    EXPECT_EQ(fb.at(c.left + 8 * 8 + 2, mid), kWhite);  // the bevel's light edge inside
    EXPECT_EQ(fb.at(c.left + 22 * 8, mid), kBlack);
    EXPECT_NE(fb.at(c.left + 22 * 8 + 1, mid), kBlack);
    // No dotted rectangle: the row above OK's label is grey.
    for (int x = c.left + 11 * 8; x < c.left + 15 * 8; ++x) EXPECT_EQ(fb.at(x, c.top + 4 * 16 - 1), kGrey) << x;
    return platform::answer_modal("saveas", "cancel");
  });
  char name[128] = "X.LOG";
  OPENFILENAME ofn{};
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_TRUE(looked);
}

using platform::Pointer;

void move_to(int x, int y, int button = 0) {
  platform::InputEvent ev;
  ev.kind = platform::InputEvent::MouseMove;
  ev.x = x;
  ev.y = y;
  ev.button = button;
  platform::inject_input(ev);
}

void press(platform::InputEvent::Kind kind, int x, int y) {
  platform::InputEvent ev;
  ev.kind = kind;
  ev.button = 1;
  ev.x = x;
  ev.y = y;
  platform::inject_input(ev);
}

struct PointerCase {
  const char* name;
  platform::Hit hit;
  int detail;
  bool sizable;
  Pointer want;
};

class PointerChoice : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerChoice, FollowsThePartUnderTheMouse) {
  const PointerCase& k = GetParam();
  platform::Window w;
  w.style = k.sizable ? WS_OVERLAPPEDWINDOW : (WS_CAPTION | WS_BORDER);
  EXPECT_EQ(platform::pointer_for(w, k.hit, k.detail), k.want);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PointerChoice,
    ::testing::Values(PointerCase{"Left", platform::Hit::Frame, 1, true, Pointer::SizeWE},
                      PointerCase{"Right", platform::Hit::Frame, 2, true, Pointer::SizeWE},
                      PointerCase{"Top", platform::Hit::Frame, 4, true, Pointer::SizeNS},
                      PointerCase{"Bottom", platform::Hit::Frame, 8, true, Pointer::SizeNS},
                      PointerCase{"TopLeft", platform::Hit::Frame, 1 | 4, true, Pointer::SizeNWSE},
                      PointerCase{"BottomRight", platform::Hit::Frame, 2 | 8, true, Pointer::SizeNWSE},
                      PointerCase{"TopRight", platform::Hit::Frame, 2 | 4, true, Pointer::SizeNESW},
                      PointerCase{"BottomLeft", platform::Hit::Frame, 1 | 8, true, Pointer::SizeNESW},
                      PointerCase{"AFrameThatDoesNotSize", platform::Hit::Frame, 1, false, Pointer::Arrow},
                      PointerCase{"Caption", platform::Hit::Caption, -1, true, Pointer::Arrow},
                      PointerCase{"Client", platform::Hit::Client, -1, true, Pointer::Arrow}),
    [](const ::testing::TestParamInfo<PointerCase>& i) { return std::string(i.param.name); });

// Over the window at (80,60)-(560,420), frame 4: the display is told the pointer of each part
// once, the move pointer while the caption is dragged, the hourglass while busy.
TEST_F(PixelLook, TheDisplayShowsThePointerOfThePartUnderTheMouse) {
  WNDCLASS wc{};
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = "look";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindow("look", "Look", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, 0, 0, 0, nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  support::pump();
  display_->pointers.clear();
  move_to(300, 200);  // the client area
  move_to(301, 201);  // still: no news for the display
  move_to(81, 200);   // the left frame
  move_to(558, 418);  // the bottom-right corner
  move_to(558, 61);   // the top-right corner
  move_to(300, 419);  // the bottom frame
  move_to(20, 20);    // the desktop
  EXPECT_EQ(display_->pointers, (std::vector<Pointer>{Pointer::Arrow, Pointer::SizeWE, Pointer::SizeNWSE,
                                                      Pointer::SizeNESW, Pointer::SizeNS, Pointer::Arrow}));
  display_->pointers.clear();
  press(platform::InputEvent::MouseDown, 300, 70);
  move_to(310, 80, 1);
  press(platform::InputEvent::MouseUp, 320, 90);
  EXPECT_EQ(display_->pointers, (std::vector<Pointer>{Pointer::Move, Pointer::Arrow}));
  display_->pointers.clear();
  HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
  move_to(101, 220);  // the left frame, moved with the window: still the hourglass
  SetCursor(old);
  EXPECT_EQ(display_->pointers, (std::vector<Pointer>{Pointer::Wait, Pointer::SizeWE}));
}

// Every picture is a rectangle of black, white and clear with its hot spot on it; the arrow
// points with its tip.
TEST(PointerPictures, AreWellFormed) {
  for (Pointer p : {Pointer::Arrow, Pointer::SizeWE, Pointer::SizeNS, Pointer::SizeNWSE, Pointer::SizeNESW,
                    Pointer::Move, Pointer::Wait}) {
    const platform::sdl::PointerPicture pic = platform::sdl::pointer_picture(p);
    ASSERT_FALSE(pic.rows.empty());
    for (const std::string& r : pic.rows) {
      EXPECT_EQ(r.size(), pic.rows.front().size()) << static_cast<int>(p);
      EXPECT_EQ(r.find_first_not_of("X. "), std::string::npos) << r;
    }
    EXPECT_LT(pic.hot_y, static_cast<int>(pic.rows.size()));
    EXPECT_LT(pic.hot_x, static_cast<int>(pic.rows.front().size()));
    EXPECT_NE(pic.rows[pic.hot_y][pic.hot_x], ' ') << static_cast<int>(p);
  }
  EXPECT_EQ(platform::sdl::pointer_picture(Pointer::Arrow).rows[0][0], 'X');
  EXPECT_NE(platform::sdl::pointer_picture(Pointer::SizeWE).rows, platform::sdl::pointer_picture(Pointer::SizeNS).rows);
}

}  // namespace
