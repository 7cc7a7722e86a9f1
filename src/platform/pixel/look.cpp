#include "platform/pixel/look.h"

#include <algorithm>

#include "platform/compositor.h"
#include "platform/display/codepages.h"
#include "platform/wm/window_manager.h"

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

int text_top(const RECT& band, int font_h) { return band.top + (band.bottom - band.top - font_h) / 2; }

void underline(Canvas& c, int x, int y, uint32_t color) { c.hline(x, x + c.font_w(), y + c.font_h() - 2, color); }

// One cell of a client surface at (x, y).
void draw_cell(Canvas& c, int x, int y, const Cell& cell) {
  Colors rc = role_colors(cell.role);
  uint32_t fg = own_color(cell.fg, rc.fg), bg = own_color(cell.bg, rc.bg);
  if (cell.attrs & CELL_REVERSE) std::swap(fg, bg);
  if (cell.attrs & CELL_WIDE_TAIL) {
    c.fill(RECT{x, y, x + c.font_w(), y + c.font_h()}, bg);
    return;
  }
  char32_t u = cell.cp == CodePage::Unicode ? cell.ch : cp_display_char(cell.cp, static_cast<uint8_t>(cell.ch));
  c.glyph(x, y, u, fg, &bg);
  if (cell.attrs & CELL_BOLD) c.glyph(x + 1, y, u, fg, nullptr);
  if ((cell.attrs & CELL_UNDERLINE) || cell.role == Role::MenuMnemonic || cell.role == Role::MenuSelectedMnemonic)
    underline(c, x, y, fg);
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

void draw_client(Canvas& c, const Window& w, const RECT& client) {
  c.set_clip(client);
  const int fw = c.font_w(), fh = c.font_h();
  // The cells cover the client area but for a remainder narrower than a cell at the right and
  // the bottom, which shows the window's white.
  c.fill(RECT{client.left + w.surface.width * fw, client.top, client.right, client.bottom}, kWhite);
  c.fill(RECT{client.left, client.top + w.surface.height * fh, client.right, client.bottom}, kWhite);
  for (int y = 0; y < w.surface.height; ++y)
    for (int x = 0; x < w.surface.width; ++x)
      draw_cell(c, client.left + x * fw, client.top + y * fh, w.surface.cells[static_cast<size_t>(y) * w.surface.width + x]);
  draw_dialog_parts(c, w, client);
  c.reset_clip();
}

void draw_thick_frame(Canvas& c, const RECT& r, const Metrics& m) {
  c.fill(r, kGrey);
  c.outline(r, kBlack);
  RECT in{r.left + m.cxFrame - 1, r.top + m.cyFrame - 1, r.right - m.cxFrame + 1, r.bottom - m.cyFrame + 1};
  c.outline(in, kBlack);
  // The marks across the frame where a corner drag begins.
  const int k = m.cyCaption + m.cyFrame;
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

void draw_caption(Canvas& c, const Window& w, const Layout& l, bool active, const Metrics& m) {
  RECT cap = l.caption;
  const uint32_t bg = active ? kNavy : kWhite, fg = active ? kWhite : kBlack;
  c.fill(cap, bg);
  c.hline(cap.left, cap.right, cap.bottom - 1, kBlack);
  const int box = m.cxSize, h = cap.bottom - cap.top - 1;
  int left = cap.left, right = cap.right;
  if (w.style & WS_SYSMENU) {
    RECT b{left, cap.top, left + box - 1, cap.top + h};
    c.fill(b, kGrey);
    // The system menu's bar: a long white dash with a shadow.
    int bw = std::max(4, box * 2 / 3), bx = b.left + (box - 1 - bw) / 2, by = b.top + h / 2 - 1;
    c.fill(RECT{bx + 1, by + 1, bx + bw + 1, by + 4}, kDarkGrey);
    c.fill(RECT{bx, by, bx + bw, by + 3}, kWhite);
    c.outline(RECT{bx, by, bx + bw, by + 3}, kBlack);
    c.vline(left + box - 1, cap.top, cap.bottom, kBlack);
    left += box;
  }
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
  const int fw = c.font_w();
  int len = std::min<int>(static_cast<int>(w.title.size()), room / fw);
  int x = left + (room - len * fw) / 2;
  c.set_clip(RECT{left, cap.top, right, cap.bottom - 1});
  c.text(x, text_top(RECT{cap.left, cap.top, cap.right, cap.bottom - 1}, c.font_h()),
         w.title.substr(0, static_cast<size_t>(len)), CodePage::Ansi, fg, nullptr, right);
  c.reset_clip();
}

// A label of a menu at (x, y): its mnemonic letter underlined unless grayed.
void menu_label(Canvas& c, int x, int y, const std::string& item_text, uint32_t fg, bool grayed, int max_right) {
  std::string lab = menu_item_label(item_text);
  size_t tab = lab.find('\t');
  if (tab != std::string::npos) lab.resize(tab);
  c.text(x, y, lab, CodePage::Ansi, fg, nullptr, max_right);
  int col = grayed ? -1 : menu_mnemonic_column(item_text);
  if (col >= 0 && x + (col + 1) * c.font_w() <= max_right) underline(c, x + col * c.font_w(), y, fg);
}

void draw_menubar(Canvas& c, const Window& w, const Layout& l, const Metrics& m) {
  RECT bar = l.menubar;
  c.fill(bar, kWhite);
  c.hline(bar.left, bar.right, bar.bottom - 1, kBlack);
  Menu* menu = menu_of(w.menu);
  if (!menu) return;
  const MenuTrack& t = wm().track;
  const int fw = m.cxFont;
  int x = bar.left + fw;
  c.set_clip(RECT{bar.left, bar.top, bar.right, bar.bottom - 1});
  for (size_t i = 0; i < menu->items.size(); ++i) {
    int len = static_cast<int>(menu_item_label(menu->items[i].text).size());
    bool sel = t.active && !t.system && t.hwnd == w.hwnd && t.bar_index == static_cast<int>(i);
    bool grayed = (menu->items[i].flags & MF_GRAYED) != 0;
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
  if (len < 2 * a) return;
  RECT first = box(0), last = box(len - a);
  raised(first);
  raised(last);
  c.arrow(first, vertical ? Canvas::Dir::Up : Canvas::Dir::Left, size, kBlack);
  c.arrow(last, vertical ? Canvas::Dir::Down : Canvas::Dir::Right, size, kBlack);
  const int track = len - 2 * a;
  if (track < a || s.max <= s.min) return;
  int off = static_cast<int>(static_cast<long long>(s.pos - s.min) * (track - a) / (s.max - s.min));
  raised(box(a + off));
}

void draw_icon(Canvas& c, const Window& w, bool active, const Metrics& m) {
  const RECT& r = w.rect;
  const int cx = (r.left + r.right) / 2;
  // The picture: a small window with a caption and a prompt.
  RECT pic{cx - 16, r.top + 2, cx + 16, r.top + 34};
  c.fill(pic, kWhite);
  c.outline(pic, kBlack);
  c.fill(RECT{pic.left + 1, pic.top + 1, pic.right - 1, pic.top + 7}, kNavy);
  c.hline(pic.left, pic.right, pic.top + 7, kBlack);
  for (int i = 0; i < 3; ++i) c.hline(pic.left + 4, pic.left + 10 + 5 * i, pic.top + 12 + 6 * i, kBlack);
  const int width = (r.right - r.left) / m.cxFont;
  std::string label = icon_label(w.title, std::max(0, width - 1));
  int lw = static_cast<int>(label.size()) * m.cxFont;
  RECT band{cx - lw / 2 - 2, pic.bottom + 2, cx + lw / 2 + 2, pic.bottom + 2 + m.cyFont};
  if (active) c.fill(band, kNavy);
  c.text(band.left + 2, band.top, label, CodePage::Ansi, kWhite, nullptr, band.right);
}

void draw_window(Canvas& c, const Window& w, const Metrics& m) {
  bool active = wm().active == w.hwnd;
  if (w.state == ShowState::Minimized) {
    draw_icon(c, w, active, m);
    return;
  }
  Layout l = layout_of(w);
  if (w.style & WS_THICKFRAME) draw_thick_frame(c, w.rect, m);
  else if (l.frame_x > 0 || l.frame_y > 0) c.outline(w.rect, kBlack);
  if (!rect_empty(l.caption)) draw_caption(c, w, l, active, m);
  if (!rect_empty(l.menubar)) draw_menubar(c, w, l, m);
  draw_client(c, w, l.client);
  draw_scrollbar(c, l.vscroll, w.vscroll, true);
  draw_scrollbar(c, l.hscroll, w.hscroll, false);
  if (!rect_empty(l.vscroll) && !rect_empty(l.hscroll))
    c.fill(RECT{l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom}, kGrey);
}

void draw_popup(Canvas& c, const Metrics& m) {
  int n = menu_popup_count();
  if (n == 0) return;
  RECT r = menu_popup_rect();
  // A shadow below and right of the menu.
  c.fill(RECT{r.left + 2, r.bottom, r.right + 2, r.bottom + 2}, kBlack);
  c.fill(RECT{r.right, r.top + 2, r.right + 2, r.bottom + 2}, kBlack);
  c.fill(r, kWhite);
  c.outline(r, kBlack);
  const MenuTrack& t = wm().track;
  const int fw = m.cxFont;
  for (int i = 0; i < n; ++i) {
    std::string s;
    bool grayed = false, sep = false;
    if (!menu_popup_item(i, &s, &grayed, &sep)) continue;
    RECT item{r.left + m.cxBorder, r.top + m.cyBorder + i * m.cyMenuItem, r.right - m.cxBorder,
              r.top + m.cyBorder + (i + 1) * m.cyMenuItem};
    if (sep) {
      c.hline(item.left, item.right, (item.top + item.bottom) / 2, kBlack);
      continue;
    }
    bool sel = i == t.item_index;
    if (sel) c.fill(item, kNavy);
    uint32_t fg = sel ? kWhite : grayed ? kDarkGrey : kBlack;
    int y = text_top(item, c.font_h());
    menu_label(c, item.left + fw, y, s, fg, grayed, item.right - fw);
    size_t tab = s.find('\t');
    if (tab != std::string::npos) {
      std::string acc = s.substr(tab + 1);
      c.text(item.right - fw - static_cast<int>(acc.size()) * fw, y, acc, CodePage::Ansi, fg, nullptr, item.right);
    }
  }
}

}  // namespace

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

void draw_scene(Canvas& c, const Metrics& m) {
  c.reset_clip();
  c.fill(RECT{0, 0, m.cxScreen, m.cyScreen}, kTeal);
  for (auto it = wm().zorder.rbegin(); it != wm().zorder.rend(); ++it) {
    Window* w = wnd(*it);
    if (w && w->visible && (w->style & WS_DISABLED) == 0) draw_window(c, *w, m);
  }
  draw_popup(c, m);
}

bool caret_rect(const Metrics& m, RECT* out) {
  (void)m;
  const Caret& c = wm().caret;
  Window* w = wnd(c.owner);
  if (!w || c.hide_count > 0 || wm().focus != c.owner || !w->visible || w->state == ShowState::Minimized ||
      wm().track.active)
    return false;
  Layout l = layout_of(*w);
  RECT r{l.client.left + c.x, l.client.top + c.y, l.client.left + c.x + std::max(1, c.width),
         l.client.top + c.y + std::max(1, c.height)};
  r = rect_intersect(r, l.client);
  if (rect_empty(r) || window_at(r.left, r.top) != c.owner) return false;
  *out = r;
  return true;
}

}  // namespace platform::px
