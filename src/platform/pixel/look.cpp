/*
 * Paints the desktop back to front, so whatever is drawn later covers what lies under it: the teal
 * ground, the windows from the bottom of the stacking order up, then the open menu. A minimized
 * window becomes a picture with a label. Any other window gets one layout, whose rectangles are
 * handed to the frame, caption, menu bar, client and scroll bar painters in turn. The caret is not
 * painted here; its place is only worked out, from the same layout and the window manager's focus
 * and menu state.
 */
#include "platform/pixel/look.h"

#include <algorithm>

#include "platform/compositor.h"
#include "platform/pixel/parts.h"
#include "platform/wm/window_manager.h"

namespace platform::px {

namespace {

void draw_icon(Canvas& c, const Window& w, bool active, const Metrics& m) {
  const RECT& r = w.rect;
  const int cx = (r.left + r.right) / 2;
  // The picture: a small window with a caption and a prompt.
  RECT pic{cx - 16, r.top + 2, cx + 16, r.top + 34};
  c.fill(pic, kWhite);
  c.outline(pic, kBlack);
  c.fill(RECT{pic.left + 1, pic.top + 1, pic.right - 1, pic.top + 7}, kNavy);
  c.hline(pic.left, pic.right, pic.top + 7, kBlack);
  // The three prompt lines start 4 pixels in and run to 10, 15 and 20, on rows 12, 18 and 24 of
  // the picture.
  for (int i = 0; i < 3; ++i) c.hline(pic.left + 4, pic.left + 10 + 5 * i, pic.top + 12 + 6 * i, kBlack);
  const int width = (r.right - r.left) / m.cxFont;
  // One cell less than the icon's width, so 10 cells pass 9; max stops a rectangle narrower than
  // one cell from passing -1.
  std::string label = icon_label(w.title, std::max(0, width - 1));
  int lw = static_cast<int>(label.size()) * m.cxFont;
  RECT band{cx - lw / 2 - 2, pic.bottom + 2, cx + lw / 2 + 2, pic.bottom + 2 + m.cyFont};
  if (active) c.fill(band, kNavy);
  c.text(band.left + 2, band.top, label, CodePage::Ansi, kWhite, nullptr, band.right);
}

void draw_window(Canvas& c, const Window& w, const Metrics& m) {
  bool active = wm_view().active() == w.hwnd;
  if (w.state == ShowState::Minimized) {
    draw_icon(c, w, active, m);
    return;
  }
  Layout l = layout_of(w);
  // The thick frame fills the whole window rectangle with grey, so it has to come before every
  // other part.
  if (w.style & WS_THICKFRAME) draw_thick_frame(c, w.rect, m);
  else if (l.frame_x > 0 || l.frame_y > 0) c.outline(w.rect, kBlack);
  if (!rect_empty(l.caption)) draw_caption(c, w, l, active, m);
  if (!rect_empty(l.menubar)) draw_menubar(c, w, l, m);
  draw_client(c, w, l.client);
  draw_dialog_marks(c, w, l.client);
  draw_scrollbar(c, l.vscroll, w.vscroll, true);
  draw_scrollbar(c, l.hscroll, w.hscroll, false);
  // The square where the two bars meet belongs to neither of them, so it is filled separately.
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
  const MenuTrack& t = wm_view().track();
  const int fw = m.cxFont;
  for (int i = 0; i < n; ++i) {
    std::string s;
    bool grayed = false, sep = false;
    // A skipped item still keeps its row, because rows are placed by i.
    if (!menu_popup_item(i, &s, &grayed, &sep)) continue;
    RECT item{r.left + m.cxBorder, r.top + m.cyBorder + i * m.cyMenuItem, r.right - m.cxBorder,
              r.top + m.cyBorder + (i + 1) * m.cyMenuItem};
    // Leaving here keeps a separator from ever getting the selection bar.
    if (sep) {
      c.hline(item.left, item.right, (item.top + item.bottom) / 2, kBlack);
      continue;
    }
    bool sel = i == t.item_index;
    if (sel) c.fill(item, kNavy);
    // Selection wins over grayed: a grayed item under the bar is white, not dark grey.
    uint32_t fg = sel ? kWhite : grayed ? kDarkGrey : kBlack;
    int y = text_top(item, c.font_h());
    menu_label(c, item.left + fw, y, s, fg, grayed, item.right - fw);
    size_t tab = s.find('\t');
    if (tab != std::string::npos) {
      std::string acc = s.substr(tab + 1);
      // The text after the tab is set flush right, one cell short of the edge: with item.right
      // 200, 8 pixel cells and 6 characters it starts at 144.
      c.text(item.right - fw - static_cast<int>(acc.size()) * fw, y, acc, CodePage::Ansi, fg, nullptr, item.right);
    }
  }
}

}  // namespace

void draw_scene(Canvas& c, const Metrics& m) {
  c.reset_clip();
  c.fill(RECT{0, 0, m.cxScreen, m.cyScreen}, kTeal);
  wm_view().for_each_bottom_to_top([&](const Window& w) {
    if (w.visible && (w.style & WS_DISABLED) == 0) draw_window(c, w, m);
  });
  draw_popup(c, m);
}

bool caret_rect(RECT* out) {
  const Caret& c = wm_view().caret();
  Window* w = wnd(c.owner);
  if (!w || c.hide_count > 0 || wm_view().focus() != c.owner || !w->visible || w->state == ShowState::Minimized ||
      wm_view().track().active)
    return false;
  Layout l = layout_of(*w);
  // A caret of zero width or height still gets one pixel.
  RECT r{l.client.left + c.x, l.client.top + c.y, l.client.left + c.x + std::max(1, c.width),
         l.client.top + c.y + std::max(1, c.height)};
  r = rect_intersect(r, l.client);
  // The bar may be clipped away entirely by the client area; otherwise the window at its top left
  // pixel decides whether it is covered. The output is written only on success.
  if (rect_empty(r) || window_at(r.left, r.top) != c.owner) return false;
  *out = r;
  return true;
}

}  // namespace platform::px
