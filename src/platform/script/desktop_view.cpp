// The script driver's view of the desktop and its named operations (script/desktop_view.h),
// answered from the window manager's state, the desktop's text and the program windows.
#include "platform/script/desktop_view.h"

#include "platform/desktop_metrics.h"
#include "platform/display/pixel_display.h"
#include "platform/dump.h"
#include "platform/progwin/progwin.h"
#include "platform/wm/window_manager.h"

namespace platform::view {

// Answers the script's questions about the desktop and carries out its named operations, keeping
// no state between calls. The queries read the window manager, the metrics or the current display
// anew each time, so an answer may be stale once the desktop changes. The commands, clicks and
// scroll steps are posted, so the window acts on them only when its program takes them from the
// queue, while activate and resize call the window functions directly.
win::HWND find_window(const std::string& title) { return FindWindow(nullptr, title.c_str()); }

bool look(win::HWND h, WindowView* out) {
  const Window* w = wm_view().window(h);
  // On false *out stays as the caller left it; on success it is reset first, so nothing of an
  // earlier look remains.
  if (!w) return false;
  const Layout l = layout_of(*w);
  *out = WindowView{};
  out->hwnd = h;
  out->title = w->title;
  out->visible = w->visible;
  out->minimized = w->state == ShowState::Minimized;
  out->maximized = w->state == ShowState::Maximized;
  out->min_box = (w->style & WS_MINIMIZEBOX) != 0;
  out->max_box = (w->style & WS_MAXIMIZEBOX) != 0;
  out->vscroll_bar = (w->style & WS_VSCROLL) != 0;
  out->hscroll_bar = (w->style & WS_HSCROLL) != 0;
  out->outer = l.outer;
  out->caption = l.caption;
  out->client = l.client;
  out->vscroll = l.vscroll;
  out->hscroll = l.hscroll;
  out->client_rows = w->surface.height;
  return true;
}

win::HWND active_window() { return wm_view().active(); }
win::HWND top_window() { return wm_view().top(); }
win::HWND modal_window() { return wm_view().modal_window(); }

bool reachable(win::HWND h) {
  const HWND m = wm_view().modal_window();
  // With no modal window up this is true for whatever handle is passed, so it does not prove that
  // h is a window.
  return m == 0 || h == m || is_owned_by(h, m);
}

std::vector<win::HWND> windows() { return wm_view().zorder(); }
// The platform:: prefix is needed: unqualified, the name would find this function and call it
// again without end.
win::HWND window_at(int x, int y) { return platform::window_at(x, y); }
bool menu_open() { return wm_view().track().active; }
int box_width() { return metrics().cxSize; }
int cell_width() { return metrics().cxFont; }
int cell_height() { return metrics().cyFont; }
std::string window_text(win::HWND h) { return platform::window_text(h); }
std::string dump_text() { return platform::dump_text(); }
std::string screen_text() {
  program_paint_held();
  return screen_dump();
}
bool text_screen() { return dynamic_cast<PixelDisplay*>(display()) == nullptr; }

}  // namespace platform::view

namespace platform::desktop_actions {

void activate(win::HWND h) { BringWindowToTop(h); }

bool system_command(win::HWND h, const std::string& label) {
  static const struct {
    const char* label;
    UINT cmd;
  } items[] = {{"Restore", SC_RESTORE}, {"Move", SC_MOVE}, {"Size", SC_SIZE}, {"Minimize", SC_MINIMIZE},
               {"Maximize", SC_MAXIMIZE}, {"Close", SC_CLOSE}, {"Mark", SC_MARK},
               {"Copy", SC_COPY}, {"Paste", SC_PASTE}};
  // Compared exactly, case included, with this fixed list and not with h's own menu.
  for (const auto& item : items)
    if (label == item.label) {
      PostMessage(h, WM_SYSCOMMAND, item.cmd, 0);
      return true;
    }
  return false;
}

bool menu_command(win::HWND h, const std::string& label) {
  const Window* w = wm_view().window(h);
  const MenuItem* item = nullptr;
  if (!w || !w->menu || !menu_find_by_label(w->menu, label, &item)) return false;
  // A grayed item still gives true, so true means the item exists, not that its command was
  // posted.
  if (!(item->flags & (MF_GRAYED | MF_DISABLED))) PostMessage(h, WM_COMMAND, static_cast<WPARAM>(item->id), 0);
  return true;
}

void double_click_row(win::HWND h, int row) {
  const Window* w = wm_view().window(h);
  if (!w) return;
  // Rows count from 1 but y from 0: row 3 with cells 16 high gives y = 32.
  const LPARAM pos = MAKELONG(0, static_cast<WORD>((row - 1) * metrics().cyFont));
  PostMessage(h, WM_LBUTTONDOWN, 1, pos);
  PostMessage(h, WM_LBUTTONUP, 0, pos);
  PostMessage(h, (w->cls->style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 1, pos);
  PostMessage(h, WM_LBUTTONUP, 0, pos);
}

void resize(win::HWND h, int width, int height) {
  RECT r;
  GetWindowRect(h, &r);
  MoveWindow(h, r.left, r.top, width, height, TRUE);
}

void scroll_step(win::HWND h, bool vertical, bool down) {
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // One pair of codes serves both bars, since SB_LINELEFT and SB_LINERIGHT have the same values as
  // SB_LINEUP and SB_LINEDOWN.
  PostMessage(h, msg, down ? SB_LINEDOWN : SB_LINEUP, 0);
  PostMessage(h, msg, SB_ENDSCROLL, 0);
}

}  // namespace platform::desktop_actions
