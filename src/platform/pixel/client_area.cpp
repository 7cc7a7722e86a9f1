// The client area on the pixel desktop: cells in the bitmap font with their role's colours or
// their own (program output), and the buttons and edit fields of dialogs.
#include <algorithm>

#include "platform/display/codepages.h"
#include "platform/pixel/look.h"
#include "platform/pixel/parts.h"

namespace platform::px {

namespace {

struct Colors {
  uint32_t fg, bg;
};

Colors role_colors(Role r) {
  switch (r) {
    case Role::Desktop: return {kWhite, kTeal};
    case Role::ClientInverse:
    case Role::CaptionActive:
    case Role::MenuSelected:
    case Role::MenuSelectedMnemonic: return {kWhite, kNavy};
    case Role::MenuGrayed: return {kDarkGrey, kWhite};
    case Role::ScrollBar:
    case Role::ScrollThumb:
    case Role::ScrollArrow:
    case Role::Button:
    case Role::ButtonFocused:
    case Role::Frame:
    case Role::FrameActive: return {kBlack, kGrey};
    case Role::Icon:
    case Role::IconActive: return {kWhite, kTeal};
    default: return {kBlack, kWhite};
  }
}

uint32_t own_color(uint32_t c, uint32_t role_color) {
  switch (color_kind(c)) {
    case kColorIndexed: return palette_color(static_cast<int>(c & 0xFF));
    case kColorRgb: return c & 0xFFFFFF;
    default: return role_color;
  }
}

// Each channel halfway from a to b.
uint32_t halfway(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca + cb) / 2) << shift;
  }
  return out;
}

// The strokes of glyph u in a cell at (x, y). Italic slants the glyph the one way a bitmap font
// can: its upper half a pixel to the right. Heavy draws the strokes again a pixel to the right.
void strokes(Canvas& c, int x, int y, char32_t u, uint32_t fg, bool italic, bool heavy) {
  const int h = c.font_h();
  for (int dx = 0; dx <= (heavy ? 1 : 0); ++dx) {
    if (italic) {
      c.glyph_rows(x + dx + 1, y, u, fg, 0, h / 2);
      c.glyph_rows(x + dx, y, u, fg, h / 2, h);
    } else {
      c.glyph_rows(x + dx, y, u, fg, 0, h);
    }
  }
}

// One cell of a client surface at (x, y), with the attributes of program output:
// - dim: the foreground halfway to the background (half of each channel would leave the usual
//   black text black);
// - conceal: the background alone;
// - blink: drawn bold. A blinking cell would need the scene drawn anew at every phase of the
//   caret's blink, which the pixel compositor draws only when something changed; bold keeps
//   the cell standing out as blinking does;
// - underline at the glyph's bottom and strike-through across its middle, one-pixel lines (the
//   right half of a wide character has them too);
// - combining marks: their glyphs over the base where the font has one, else left out.
void draw_cell(Canvas& c, int x, int y, const Cell& cell) {
  Colors rc = role_colors(cell.role);
  uint32_t fg = own_color(cell.fg, rc.fg), bg = own_color(cell.bg, rc.bg);
  if (cell.attrs & CELL_REVERSE) std::swap(fg, bg);
  if (cell.attrs & CELL_DIM) fg = halfway(fg, bg);
  const int w = c.font_w(), h = c.font_h();
  c.fill(RECT{x, y, x + w, y + h}, bg);
  if (cell.attrs & CELL_CONCEAL) return;
  if (!(cell.attrs & CELL_WIDE_TAIL)) {
    const char32_t u =
        cell.cp == CodePage::Unicode ? cell.ch : cp_display_char(cell.cp, static_cast<uint8_t>(cell.ch));
    const bool italic = (cell.attrs & CELL_ITALIC) != 0;
    const bool heavy = (cell.attrs & (CELL_BOLD | CELL_BLINK)) != 0;
    strokes(c, x, y, u, fg, italic, heavy);
    if (cell.cp == CodePage::Unicode)
      for (char32_t m : cell.marks) {
        if (m == 0) break;
        if (c.has_glyph(m)) strokes(c, x, y, m, fg, italic, heavy);
      }
  }
  if ((cell.attrs & CELL_UNDERLINE) || cell.role == Role::MenuMnemonic || cell.role == Role::MenuSelectedMnemonic)
    underline(c, x, y, fg);
  if (cell.attrs & CELL_STRIKE) c.hline(x, x + w, y + h / 2, fg);
}

// Runs of button cells in a dialog become raised buttons, the focused one with a black edge;
// an edit field (its cells, or its text selected) gets a frame.
void draw_dialog_parts(Canvas& c, const Window& w, const RECT& client) {
  const int fw = c.font_w(), fh = c.font_h();
  const bool dialog = !w.surface.cells.empty() && w.surface.cells.front().role == Role::Dialog;
  for (int y = 0; y < w.surface.height; ++y)
    for (int x = 0; x < w.surface.width;) {
      const Cell& first = w.surface.cells[static_cast<size_t>(y) * w.surface.width + x];
      if (first.role == Role::Field || (dialog && first.role == Role::MenuSelected)) {
        int end = x;
        while (end < w.surface.width && w.surface.cells[static_cast<size_t>(y) * w.surface.width + end].role == first.role)
          ++end;
        c.outline(RECT{client.left + x * fw - 2, client.top + y * fh - 2, client.left + end * fw + 2,
                       client.top + (y + 1) * fh + 2},
                  kBlack);
        x = end;
        continue;
      }
      if (first.role != Role::Button && first.role != Role::ButtonFocused) {
        ++x;
        continue;
      }
      int end = x;
      std::string label;
      while (end < w.surface.width) {
        const Cell& cell = w.surface.cells[static_cast<size_t>(y) * w.surface.width + end];
        if (cell.role != first.role) break;
        label += static_cast<char>(cell.ch);
        ++end;
      }
      // The cell face "<  OK  >" loses its angle brackets to the button's edges.
      if (!label.empty() && label.front() == '<') label.front() = ' ';
      if (!label.empty() && label.back() == '>') label.back() = ' ';
      RECT b{client.left + x * fw, client.top + y * fh - 4, client.left + end * fw, client.top + (y + 1) * fh + 4};
      c.bevel(RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1});
      c.outline(b, kBlack);
      if (first.role == Role::ButtonFocused) c.outline(RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, kBlack);
      c.text(b.left, client.top + y * fh, label, CodePage::Ansi, kBlack, nullptr, b.right);
      x = end;
    }
}

}  // namespace

void draw_client(Canvas& c, const Window& w, const RECT& client) {
  c.set_clip(client);
  const int fw = c.font_w(), fh = c.font_h();
  // The cells cover the client area but for a remainder narrower than a cell at the right and
  // the bottom, which shows the window's white.
  c.fill(RECT{client.left + w.surface.width * fw, client.top, client.right, client.bottom}, kWhite);
  c.fill(RECT{client.left, client.top + w.surface.height * fh, client.right, client.bottom}, kWhite);
  const bool selected = selection_visible(w.hwnd);
  for (int y = 0; y < w.surface.height; ++y)
    for (int x = 0; x < w.surface.width; ++x) {
      const Cell& cell = w.surface.cells[static_cast<size_t>(y) * w.surface.width + x];
      if (selected && selection_covers(w.hwnd, x, y)) {
        // Selected text shows inverted, whatever its own colours.
        Cell inv = cell;
        inv.role = Role::ClientInverse;
        inv.fg = inv.bg = kColorRole;
        inv.attrs &= static_cast<uint16_t>(~CELL_REVERSE);
        draw_cell(c, client.left + x * fw, client.top + y * fh, inv);
        continue;
      }
      draw_cell(c, client.left + x * fw, client.top + y * fh, cell);
    }
  draw_dialog_parts(c, w, client);
  c.reset_clip();
}

uint32_t palette_color(int i) {
  static constexpr uint32_t kAnsi[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (i < 16) return kAnsi[std::max(0, i)];
  if (i < 232) {
    static constexpr uint32_t kLevel[6] = {0, 95, 135, 175, 215, 255};
    int v = i - 16;
    return kLevel[v / 36] << 16 | kLevel[(v / 6) % 6] << 8 | kLevel[v % 6];
  }
  uint32_t g = static_cast<uint32_t>(8 + 10 * (std::min(i, 255) - 232));
  return g << 16 | g << 8 | g;
}

}  // namespace platform::px
