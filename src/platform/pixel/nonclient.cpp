// The non-client parts of a window on the pixel desktop: the thick frame with its corner marks,
// the caption with the system-menu, minimize and maximize boxes, the menu bar, the scroll bars.
#include <algorithm>

#include "platform/pixel/parts.h"

namespace platform::px {

// An odd spare pixel goes below the text: a 19 pixel band with a 16 pixel font starts it 1 down
// and leaves 2 under it.
int text_top(const RECT& band, int font_h) { return band.top + (band.bottom - band.top - font_h) / 2; }

// The line lies inside the cell, on its last row but one: row 14 of a 16 pixel font.
void underline(Canvas& c, int x, int y, uint32_t color) { c.hline(x, x + c.font_w(), y + c.font_h() - 2, color); }

void draw_thick_frame(Canvas& c, const RECT& r, const Metrics& m) {
  c.fill(r, kGrey);
  c.outline(r, kBlack);
  // With a frame of 4 this outline falls on the frame's innermost pixel, leaving two grey pixels
  // between the black lines.
  RECT in{r.left + m.cxFrame - 1, r.top + m.cyFrame - 1, r.right - m.cxFrame + 1, r.bottom - m.cyFrame + 1};
  c.outline(in, kBlack);
  // The marks across the frame where a corner drag begins.
  const int k = m.cyCaption + m.cyFrame;
  // With a caption of 20 and a frame of 4, k is 24, so both sides must exceed 48 pixels or the
  // marks of opposite corners would meet or cross. The far marks subtract one more because right
  // and bottom are exclusive.
  if (r.right - r.left > 2 * k && r.bottom - r.top > 2 * k) {
    c.vline(r.left + k, r.top, r.top + m.cyFrame, kBlack);
    c.vline(r.right - 1 - k, r.top, r.top + m.cyFrame, kBlack);
    c.vline(r.left + k, r.bottom - m.cyFrame, r.bottom, kBlack);
    c.vline(r.right - 1 - k, r.bottom - m.cyFrame, r.bottom, kBlack);
    c.hline(r.left, r.left + m.cxFrame, r.top + k, kBlack);
    c.hline(r.right - m.cxFrame, r.right, r.top + k, kBlack);
    c.hline(r.left, r.left + m.cxFrame, r.bottom - 1 - k, kBlack);
    c.hline(r.right - m.cxFrame, r.right, r.bottom - 1 - k, kBlack);
  }
}

// The boxes take their room first, the system menu from the left and the others from the right;
// left and right then bound what remains for the progress fill and the title.
void draw_caption(Canvas& c, const Window& w, const Layout& l, bool active, const Metrics& m) {
  RECT cap = l.caption;
  const uint32_t bg = active ? kNavy : kWhite, fg = active ? kWhite : kBlack;
  c.fill(cap, bg);
  c.hline(cap.left, cap.right, cap.bottom - 1, kBlack);
  // The caption's last row is its black line, so h leaves it out. A 20 pixel caption with 20 pixel
  // boxes gives faces of 19 by 19 beside a one pixel divider.
  const int box = m.cxSize, h = cap.bottom - cap.top - 1;
  int left = cap.left, right = cap.right;
  if (w.style & WS_SYSMENU) {
    RECT b{left, cap.top, left + box - 1, cap.top + h};
    c.fill(b, kGrey);
    // The system menu's bar: a long white dash with a shadow.
    int bw = std::max(4, box * 2 / 3), bx = b.left + (box - 1 - bw) / 2, by = b.top + h / 2 - 1;
    // The shadow goes first, one pixel down and right, so the dash covers all but its edge. For a
    // box of 20 the dash is 13 wide, starting 3 in and 8 down; the outline leaves one white row.
    c.fill(RECT{bx + 1, by + 1, bx + bw + 1, by + 4}, kDarkGrey);
    c.fill(RECT{bx, by, bx + bw, by + 3}, kWhite);
    c.outline(RECT{bx, by, bx + bw, by + 3}, kBlack);
    c.vline(left + box - 1, cap.top, cap.bottom, kBlack);
    left += box;
  }
  // x is the divider's column and the face begins right of it. With both set, two smaller arrows
  // share the box, their halves overlapping by a row when the height is odd: 19 rows split into 0
  // to 9 and 9 to 18.
  auto draw_box = [&](int x, bool up, bool both) {
    RECT b{x + 1, cap.top, x + box, cap.top + h};
    c.bevel(b);
    c.vline(x, cap.top, cap.bottom, kBlack);
    int size = box / 2 + 1;
    if (both) {
      c.arrow(RECT{b.left, b.top, b.right, (b.top + b.bottom) / 2 + 1}, Canvas::Dir::Up, size - 2, kBlack);
      c.arrow(RECT{b.left, (b.top + b.bottom) / 2, b.right, b.bottom}, Canvas::Dir::Down, size - 2, kBlack);
    } else {
      c.arrow(b, up ? Canvas::Dir::Up : Canvas::Dir::Down, size, kBlack);
    }
  };
  // Maximize is placed first and so stands at the right edge; without it minimize takes that
  // place.
  if (w.style & WS_MAXIMIZEBOX) {
    right -= box;
    draw_box(right, true, w.state == ShowState::Maximized);
  }
  if (w.style & WS_MINIMIZEBOX) {
    right -= box;
    draw_box(right, false, false);
  }
  const int room = right - left;
  if (room <= 0) return;
  // With progress, the done share of the caption is teal behind the title and its figure.
  std::string t = w.title;
  // A negative value means no progress. SetWindowProgress caps it at 1000, which keeps the fill
  // within the room: 250 over 200 pixels fills 50.
  if (w.progress_permille >= 0) {
    c.fill(RECT{left, cap.top, left + room * w.progress_permille / 1000, cap.top + h}, kTeal);
    if (!w.progress_figure.empty()) t += "  " + w.progress_figure;
  }
  const int fw = c.font_w();
  // Only whole characters that fit are kept, cut from the end. In a room of 200 with 8 pixel
  // cells, 25 fit, and a title of 10 starts 60 pixels in.
  int len = std::min<int>(static_cast<int>(t.size()), room / fw);
  int x = left + (room - len * fw) / 2;
  // The clip keeps a font taller than the caption off the black line below.
  c.set_clip(RECT{left, cap.top, right, cap.bottom - 1});
  c.text(x, text_top(RECT{cap.left, cap.top, cap.right, cap.bottom - 1}, c.font_h()),
         t.substr(0, static_cast<size_t>(len)), CodePage::Ansi, w.progress_permille >= 0 ? kWhite : fg, nullptr,
         right);
  c.reset_clip();
}

// Draws only what precedes the tab; draw_popup sets the rest itself. The mnemonic's column comes
// from the raw item text.
void menu_label(Canvas& c, int x, int y, const std::string& item_text, uint32_t fg, bool grayed, int max_right) {
  std::string lab = menu_item_label(item_text);
  size_t tab = lab.find('\t');
  if (tab != std::string::npos) lab.resize(tab);
  c.text(x, y, lab, CodePage::Ansi, fg, nullptr, max_right);
  int col = grayed ? -1 : menu_mnemonic_column(item_text);
  // The underline is left out unless its whole cell fits: at x 100, column 2 and 8 pixel cells,
  // max_right must be at least 124.
  if (col >= 0 && x + (col + 1) * c.font_w() <= max_right) underline(c, x + col * c.font_w(), y, fg);
}

void draw_menubar(Canvas& c, const Window& w, const Layout& l, const Metrics& m) {
  RECT bar = l.menubar;
  c.fill(bar, kWhite);
  c.hline(bar.left, bar.right, bar.bottom - 1, kBlack);
  Menu* menu = menu_of(w.menu);
  if (!menu) return;
  const MenuTrack& t = wm_view().track();
  const int fw = m.cxFont;
  int x = bar.left + fw;
  c.set_clip(RECT{bar.left, bar.top, bar.right, bar.bottom - 1});
  for (size_t i = 0; i < menu->items.size(); ++i) {
    int len = static_cast<int>(menu_item_label(menu->items[i].text).size());
    // While the system menu is tracked no bar item is highlighted.
    bool sel = t.active && !t.system && t.hwnd == w.hwnd && t.bar_index == static_cast<int>(i);
    bool grayed = (menu->items[i].flags & MF_GRAYED) != 0;
    // The highlight reaches one cell past the label on both sides, and the step of len + 2 cells
    // makes neighbours touch. With 8 pixel cells and a bar at 0, a first label of 4 letters covers
    // 0 to 48 and the next starts at 56.
    if (sel) c.fill(RECT{x - fw, bar.top, x + (len + 1) * fw, bar.bottom - 1}, kNavy);
    uint32_t fg = sel ? kWhite : grayed ? kDarkGrey : kBlack;
    menu_label(c, x, text_top(RECT{bar.left, bar.top, bar.right, bar.bottom - 1}, c.font_h()), menu->items[i].text, fg,
               grayed, bar.right);
    x += (len + 2) * fw;
  }
  c.reset_clip();
}

void draw_scrollbar(Canvas& c, const RECT& r, const ScrollBar& s, bool vertical) {
  if (rect_empty(r)) return;
  c.fill(r, kGrey);
  c.outline(r, kBlack);
  const int len = vertical ? r.bottom - r.top : r.right - r.left;
  const int a = vertical ? r.right - r.left : r.bottom - r.top;  // arrow boxes are square
  const int size = a / 2 + 1;
  auto box = [&](int along) {
    return vertical ? RECT{r.left, r.top + along, r.right, r.top + along + a}
                    : RECT{r.left + along, r.top, r.left + along + a, r.bottom};
  };
  auto raised = [&](const RECT& b) {
    c.bevel(RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1});
    c.outline(b, kBlack);
  };
  // A bar too short for both arrow boxes stays a plain grey trough.
  if (len < 2 * a) return;
  RECT first = box(0), last = box(len - a);
  raised(first);
  raised(last);
  c.arrow(first, vertical ? Canvas::Dir::Up : Canvas::Dir::Left, size, kBlack);
  c.arrow(last, vertical ? Canvas::Dir::Down : Canvas::Dir::Right, size, kBlack);
  const int track = len - 2 * a;
  // Arrows stand without a thumb when the track can't hold one or the range is empty; the latter
  // also prevents a division by zero below.
  if (track < a || s.max <= s.min) return;
  // The thumb's travel is the track less its own length, and the product is widened so a large
  // range can't overflow. For a bar 17 by 117 with range 0 to 100, position 50 gives 50 * 66 / 100
  // = 33; position 100 gives 66, touching the last arrow box. The position is expected to lie
  // within the range.
  int off = static_cast<int>(static_cast<long long>(s.pos - s.min) * (track - a) / (s.max - s.min));
  raised(box(a + off));
}

}  // namespace platform::px
