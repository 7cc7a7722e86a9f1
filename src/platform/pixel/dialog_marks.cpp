// What the pixel display adds to a dialog's cells: the message box icon left of the text, the
// dotted focus rectangle around the label of the focused button and the thick dark border of
// the default button. Drawn over the client area after its cells.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/pixel/parts.h"

namespace platform::px {

namespace {

constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00;

// The marks of the icons, '#' ink, centred on the icon.
constexpr const char* kQuestion[] = {
    "...######...", "..########..", ".###....###.", ".###....###.", "........###.", ".......###..",
    "......###...", ".....###....", ".....###....", ".....###....", "............", ".....###....",
    ".....###....",
};
constexpr const char* kInfo[] = {
    "...###...", "...###...", ".........", ".#####...", "...###...", "...###...", "...###...",
    "...###...", "...###...", "...###...", "...###...", ".#######.",
};
constexpr const char* kBang[] = {
    ".###.", ".###.", ".###.", ".###.", ".###.", ".###.", "..#..", "..#..", ".....", ".###.", ".###.",
};

template <size_t N>
void mark(Canvas& c, int cx, int cy, const char* const (&art)[N], uint32_t ink) {
  const int w = static_cast<int>(std::char_traits<char>::length(art[0])), h = static_cast<int>(N);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (art[y][x] == '#') c.fill(RECT{cx - w / 2 + x, cy - h / 2 + y, cx - w / 2 + x + 1, cy - h / 2 + y + 1}, ink);
}

// A disc filling the 32x32 square at (x, y), edged in one colour.
void disc(Canvas& c, int x, int y, uint32_t inside, uint32_t edge) {
  for (int row = 0; row < 32; ++row) {
    const double dy = row + 0.5 - 16.0;
    const double outer = std::sqrt(std::max(0.0, 15.5 * 15.5 - dy * dy));
    const double inner = std::sqrt(std::max(0.0, 14.5 * 14.5 - dy * dy));
    const int o = static_cast<int>(std::lround(outer)), i = static_cast<int>(std::lround(inner));
    if (o == 0) continue;
    c.hline(x + 16 - o, x + 16 + o, y + row, edge);
    if (i > 0 && std::abs(dy) < 14.5) c.hline(x + 16 - i, x + 16 + i, y + row, inside);
  }
}

// A warning triangle in the 32x32 square at (x, y): its point at the top, edged in black.
void triangle(Canvas& c, int x, int y) {
  constexpr int top = 1, bottom = 30;
  for (int row = top; row <= bottom; ++row) {
    const int half = (row - top) * 15 / (bottom - top);
    c.hline(x + 16 - half - 1, x + 16 + half + 1, y + row, kBlack);
    if (row > top + 1 && row < bottom) c.hline(x + 16 - half, x + 16 + half, y + row, kYellow);
  }
}

void icon(Canvas& c, UINT kind, int x, int y) {
  switch (kind) {
    case MB_ICONHAND: {
      disc(c, x, y, kRed, kBlack);
      // A white cross, three pixels thick.
      for (int i = 9; i <= 22; ++i) {
        c.fill(RECT{x + i - 1, y + i - 1, x + i + 2, y + i + 2}, kWhite);
        c.fill(RECT{x + 31 - i - 1, y + i - 1, x + 31 - i + 2, y + i + 2}, kWhite);
      }
      break;
    }
    case MB_ICONQUESTION:
      disc(c, x, y, kWhite, kBlack);
      mark(c, x + 16, y + 16, kQuestion, kNavy);
      break;
    case MB_ICONEXCLAMATION:
      triangle(c, x, y);
      mark(c, x + 16, y + 19, kBang, kBlack);
      break;
    case MB_ICONASTERISK:
      disc(c, x, y, kNavy, kBlack);
      mark(c, x + 16, y + 16, kInfo, kWhite);
      break;
    default:
      break;
  }
}

// Every other pixel of r's outline.
void dotted(Canvas& c, const RECT& r) {
  for (int x = r.left; x < r.right; ++x) {
    if ((x + r.top) % 2 == 0) c.fill(RECT{x, r.top, x + 1, r.top + 1}, kBlack);
    if ((x + r.bottom - 1) % 2 == 0) c.fill(RECT{x, r.bottom - 1, x + 1, r.bottom}, kBlack);
  }
  for (int y = r.top; y < r.bottom; ++y) {
    if ((r.left + y) % 2 == 0) c.fill(RECT{r.left, y, r.left + 1, y + 1}, kBlack);
    if ((r.right - 1 + y) % 2 == 0) c.fill(RECT{r.right - 1, y, r.right, y + 1}, kBlack);
  }
}

bool is_button(Role r) { return r == Role::Button || r == Role::ButtonFocused; }

// The face of the button of cells x .. end - 1 of row y, as the cells' painter draws it.
RECT button_rect(const RECT& client, int x, int end, int y, int fw, int fh) {
  return RECT{client.left + x * fw, client.top + y * fh - 4, client.left + end * fw, client.top + (y + 1) * fh + 4};
}

}  // namespace

void draw_dialog_marks(Canvas& c, const Window& w, const RECT& client) {
  const Surface& s = w.surface;
  if (s.cells.empty() || s.cells.front().role != Role::Dialog) return;
  c.set_clip(client);
  const int fw = c.font_w(), fh = c.font_h();
  if (w.dialog_icon) icon(c, w.dialog_icon, client.left + 2 * fw, client.top + fh);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width;) {
      const Cell& first = s.cells[static_cast<size_t>(y) * s.width + x];
      if (!is_button(first.role)) {
        ++x;
        continue;
      }
      // The run of the button's cells, and its label: what stands between the blanks.
      int end = x, lab0 = -1, lab1 = -1;
      for (; end < s.width && s.cells[static_cast<size_t>(y) * s.width + end].role == first.role; ++end) {
        const char32_t ch = s.cells[static_cast<size_t>(y) * s.width + end].ch;
        if (ch == ' ' || ch == '<' || ch == '>') continue;
        if (lab0 < 0) lab0 = end;
        lab1 = end;
      }
      const RECT b = button_rect(client, x, end, y, fw, fh);
      if (x == w.default_x && y == w.default_y) {
        // Two pixels of dark edge: the outer line the cells' painter drew and one inside it.
        c.outline(RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, kBlack);
      }
      if (first.role == Role::ButtonFocused && lab0 >= 0)
        dotted(c, RECT{client.left + lab0 * fw - 2, client.top + y * fh - 1, client.left + (lab1 + 1) * fw + 2,
                       client.top + (y + 1) * fh + 1});
      x = end;
    }
  c.reset_clip();
}

}  // namespace platform::px
