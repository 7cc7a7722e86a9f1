// Raw input to messages: hit testing, the non-client actions (move, size, boxes, scroll bars,
// menus), double-click detection, desktop keys, and key messages for the focus window.
#include <algorithm>
#include <cstdlib>

#include "platform/desktop_end.h"
#include "platform/desktop_state.h"
#include "platform/event_loop.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

constexpr int kDoubleClickMs = 500;

bool input_allowed(HWND h) { return wm().input_allowed(h); }

void scroll(HWND h, int bar, WPARAM code, int pos = 0) {
  PostMessage(h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, MAKELONG(static_cast<WORD>(pos), 0));
}

// Length along the bar of an arrow box, and of the thumb: the bar's width (one unit on cells).
int arrow_length(int bar) {
  const Metrics& m = metrics();
  return std::max(1, bar == SB_VERT ? m.cxVScroll : m.cyHScroll);
}

// Length of a scroll bar's track (between its arrows) and the thumb's place on it.
int track_length(const RECT& r, int bar) {
  int len = bar == SB_VERT ? r.bottom - r.top : r.right - r.left;
  return std::max(0, len - 2 * arrow_length(bar));
}

int thumb_offset(const ScrollBar& s, int len, int bar) {
  int room = len - arrow_length(bar);
  if (room <= 0 || s.max <= s.min) return 0;
  return static_cast<int>(static_cast<long long>(s.pos - s.min) * room / (s.max - s.min));
}

int pos_at(const ScrollBar& s, int len, int offset, int bar) {
  int room = len - arrow_length(bar);
  if (room <= 0 || s.max <= s.min) return s.min;
  offset = std::clamp(offset, 0, room);
  return s.min + static_cast<int>((static_cast<long long>(offset) * (s.max - s.min) + room / 2) / room);
}

void scrollbar_press(Window& w, int bar, int x, int y) {
  Layout l = layout_of(w);
  RECT r = bar == SB_VERT ? l.vscroll : l.hscroll;
  const ScrollBar& s = bar == SB_VERT ? w.vscroll : w.hscroll;
  int along = bar == SB_VERT ? y - r.top : x - r.left;
  int len = track_length(r, bar), a = arrow_length(bar);
  if (along < a) {
    scroll(w.hwnd, bar, SB_LINEUP);
  } else if (along >= len + a) {
    scroll(w.hwnd, bar, SB_LINEDOWN);
  } else {
    int t = thumb_offset(s, len, bar) + a;
    if (along < t) scroll(w.hwnd, bar, SB_PAGEUP);
    else if (along >= t + a) scroll(w.hwnd, bar, SB_PAGEDOWN);
    else {
      // The thumb keeps the spot where it was taken under the mouse.
      wm().drag() = Drag{Drag::Thumb, w.hwnd, x, y, w.rect, along - t, bar, s.pos};
      return;
    }
  }
  scroll(w.hwnd, bar, SB_ENDSCROLL);
}

void thumb_move(const InputEvent& ev, bool release) {
  Drag& d = wm().drag();
  Window* w = wnd(d.hwnd);
  if (!w) {
    d = Drag{};
    return;
  }
  Layout l = layout_of(*w);
  RECT r = d.bar == SB_VERT ? l.vscroll : l.hscroll;
  const ScrollBar& s = d.bar == SB_VERT ? w->vscroll : w->hscroll;
  int len = track_length(r, d.bar);
  int along = (d.bar == SB_VERT ? ev.y - r.top : ev.x - r.left) - arrow_length(d.bar) - d.edges;
  int pos = pos_at(s, len, along, d.bar);
  if (pos != d.thumb_pos) {
    d.thumb_pos = pos;
    scroll(w->hwnd, d.bar, SB_THUMBTRACK, pos);
  }
  if (release) {
    scroll(w->hwnd, d.bar, SB_THUMBPOSITION, d.thumb_pos);
    scroll(w->hwnd, d.bar, SB_ENDSCROLL);
    d = Drag{};
  }
}

void drag_to(const InputEvent& ev) {
  Drag& d = wm().drag();
  Window* w = wnd(d.hwnd);
  if (!w) {
    d = Drag{};
    return;
  }
  int dx = ev.x - d.start_x, dy = ev.y - d.start_y;
  RECT r = d.start_rect;
  if (d.kind == Drag::Move) {
    MoveWindow(w->hwnd, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
    return;
  }
  const Metrics& m = metrics();
  const int least_w = 8 * m.cxFont, least_h = 4 * m.cyFont;
  if (d.edges & 1) r.left = std::min(r.left + dx, r.right - least_w);
  if (d.edges & 2) r.right = std::max(r.right + dx, r.left + least_w);
  if (d.edges & 4) r.top = std::min(r.top + dy, r.bottom - least_h);
  if (d.edges & 8) r.bottom = std::max(r.bottom + dy, r.top + least_h);
  MoveWindow(w->hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Keyboard move and size from the system menu: arrows move or grow by a character cell.
void keyboard_drag(const InputEvent& ev) {
  Drag& d = wm().drag();
  Window* w = wnd(d.hwnd);
  if (!w || ev.vk == VK_RETURN || ev.vk == VK_ESCAPE) {
    if (w && ev.vk == VK_ESCAPE)
      MoveWindow(w->hwnd, d.start_rect.left, d.start_rect.top, d.start_rect.right - d.start_rect.left,
                 d.start_rect.bottom - d.start_rect.top, TRUE);
    d = Drag{};
    return;
  }
  RECT r = w->rect;
  const Metrics& m = metrics();
  int dx = (ev.vk == VK_LEFT ? -1 : ev.vk == VK_RIGHT ? 1 : 0) * m.cxFont;
  int dy = (ev.vk == VK_UP ? -1 : ev.vk == VK_DOWN ? 1 : 0) * m.cyFont;
  if (d.kind == Drag::Move)
    MoveWindow(w->hwnd, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
  else
    MoveWindow(w->hwnd, r.left, r.top, std::max(8L * m.cxFont, static_cast<long>(r.right - r.left + dx)),
               std::max(4L * m.cyFont, static_cast<long>(r.bottom - r.top + dy)), TRUE);
}

// Alt+Tab and F6 go through every visible window in the order they were made, owned windows
// included, so each is reached in turn; an icon chosen this way is restored.
void next_window() {
  std::vector<HWND> order;
  for (HWND h : wm().zorder()) {
    Window* w = wnd(h);
    if (w && w->visible && w->enabled && !w->destroying) order.push_back(h);
  }
  if (order.empty()) return;
  std::sort(order.begin(), order.end());
  auto after = std::upper_bound(order.begin(), order.end(), wm().active());
  HWND next = after == order.end() ? order.front() : *after;
  if (next == wm().active()) return;
  BringWindowToTop(next);
  if (IsIconic(next)) ShowWindow(next, SW_RESTORE);
}

// Typing into a window whose caret another window covers brings it to the front, so the user
// sees what is typed.
void raise_if_caret_covered(HWND h) {
  Window* w = wnd(h);
  if (!w || wm().caret().owner != h || w->state == ShowState::Minimized || !w->visible) return;
  Layout l = layout_of(*w);
  // The caret's position is in units from the client area's corner.
  int x = l.client.left + wm().caret().x;
  int y = l.client.top + wm().caret().y;
  if (!in_rect(l.client, x, y)) return;
  if (window_at(x, y) != h) BringWindowToTop(h);
}

void key_event(const InputEvent& ev) {
  if (wm().drag().kind != Drag::None && wm().drag().start_x < 0) {
    keyboard_drag(ev);
    return;
  }
  bool alt = ev.mods & MOD_ALT;
  if (wm().track().active && alt && ev.vk != VK_MENU) menu_close();  // Alt+key leaves the menu and acts
  if (wm().track().active) {
    menu_track_key(ev);
    return;
  }
  HWND active = wm().active();
  if (alt && ev.vk == VK_F4) {
    if (active) PostMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  if ((alt && ev.vk == VK_TAB) || (ev.vk == VK_F1 + 5 && !alt)) {  // Alt+Tab and F6
    if (wm().modal_window() == 0) next_window();
    return;
  }
  if (alt && ev.vk == VK_SPACE) {
    if (active) menu_open_system(active);
    return;
  }
  if (selection_key(ev)) return;
  // A program window's program takes every other key (F10 and Alt+letters too).
  if (Window* aw = wnd(active); aw && aw->raw_keys && wm().modal_window() == 0 && wm().focus() == active) {
    // Text beyond the desktop's code page reaches a program whole: the key carries its code
    // point beside the ANSI byte, as it does for every window.
    post_key(active, ev.vk, ev.ch, ev.mods, ev.vk == 0 ? ev.uch : 0);
    return;
  }
  if (ev.vk == VK_F10 || (ev.vk == VK_MENU && !ev.ch)) {
    Window* w = wnd(active);
    if (w && w->menu) menu_open_bar(active, 0, false);
    else if (w) menu_open_system(active);
    return;
  }
  if (alt && ev.ch) {
    Window* w = wnd(active);
    if (w && w->menu) {
      Menu* bar = menu_of(w->menu);
      char c = static_cast<char>(std::toupper(ev.ch));
      for (size_t i = 0; bar && i < bar->items.size(); ++i)
        if (menu_mnemonic(bar->items[i].text) == c) {
          menu_open_bar(active, static_cast<int>(i), true);
          return;
        }
    }
    return;
  }
  // While a modal window is up the keyboard reaches only it, wherever the focus was left.
  HWND target = wm().focus();
  if (wm().modal_window() && !input_allowed(target)) target = wm().modal_window();
  if (target && (ev.ch || ev.vk == VK_RETURN)) raise_if_caret_covered(target);
  if (!target) return;
  post_key(target, ev.vk, ev.ch, ev.mods, ev.uch);
}

void mouse_down(const InputEvent& ev) {
  if (wm().track().active && menu_mouse(ev)) return;
  HWND h = window_at(ev.x, ev.y);
  Window* w = wnd(h);
  if (!w) return;
  if (!input_allowed(h)) {
    MessageBeep(0);
    return;
  }
  int64_t t = now_ms();
  // Nearly the same spot: a column either way and the same row on cells, 4 pixels on pixels.
  const Metrics& m = metrics();
  bool dbl = h == wm().last_press().hwnd && t - wm().last_press().ms <= kDoubleClickMs &&
             std::abs(ev.x - wm().last_press().x) <= std::max(1, m.cxFont / 2) &&
             std::abs(ev.y - wm().last_press().y) <= m.cyFont / 4;
  if (dbl) {
    wm().last_press().ms = -100000;
  } else {
    wm().last_press().ms = t;
    wm().last_press().x = ev.x;
    wm().last_press().y = ev.y;
    wm().last_press().hwnd = h;
  }
  // A click raises the window it lands on, also when that window is active already but
  // covered by another.
  if (w->state != ShowState::Minimized && (wm().active() != h || wm().zorder().empty() || wm().zorder().front() != h))
    BringWindowToTop(h);
  int detail = 0;
  Hit hit = hit_test(*w, ev.x, ev.y, &detail);
  Layout l = layout_of(*w);
  switch (hit) {
    case Hit::Icon:
      // A click makes the icon active (Alt+Space then opens its system menu); a double-click
      // restores it.
      if (dbl) ShowWindow(h, SW_RESTORE);
      else BringWindowToTop(h);
      break;
    case Hit::Caption:
      if (dbl && (w->style & WS_MAXIMIZEBOX))
        ShowWindow(h, w->state == ShowState::Maximized ? SW_RESTORE : SW_SHOWMAXIMIZED);
      else if (w->state == ShowState::Normal)
        wm().drag() = Drag{Drag::Move, h, ev.x, ev.y, w->rect, 0};
      break;
    case Hit::SysMenu:
      // The first press opens the system menu; a second one closes it, or the window when it
      // makes a double-click.
      if (dbl) {
        if (wm().track().active) menu_close();
        PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wm().track().active && wm().track().system && wm().track().hwnd == h) {
        menu_close();
      } else {
        menu_open_system(h);
      }
      break;
    case Hit::MinBox:
      PostMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case Hit::MaxBox:
      PostMessage(h, WM_SYSCOMMAND, w->state == ShowState::Maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case Hit::MenuBar:
      if (detail >= 0) menu_open_bar(h, detail, true);
      break;
    case Hit::Frame:
      if (w->state == ShowState::Normal && (w->style & WS_THICKFRAME))
        wm().drag() = Drag{Drag::Size, h, ev.x, ev.y, w->rect, detail};
      break;
    case Hit::VScroll:
      scrollbar_press(*w, SB_VERT, ev.x, ev.y);
      break;
    case Hit::HScroll:
      scrollbar_press(*w, SB_HORZ, ev.x, ev.y);
      break;
    case Hit::Client: {
      if (!dbl) selection_press(h, ev.x, ev.y);
      LPARAM pos = MAKELONG(static_cast<WORD>(ev.x - l.client.left), static_cast<WORD>(ev.y - l.client.top));
      if (dbl && (w->cls->style & CS_DBLCLKS)) PostMessage(h, WM_LBUTTONDBLCLK, 1, pos);
      else PostMessage(h, WM_LBUTTONDOWN, 1, pos);
      break;
    }
    default:
      break;
  }
}

void mouse_up(const InputEvent& ev) {
  if (wm().track().active && menu_mouse(ev)) return;
  if (wm().drag().kind == Drag::Thumb) {
    thumb_move(ev, true);
    return;
  }
  if (wm().drag().kind != Drag::None && wm().drag().start_x >= 0) {
    drag_to(ev);
    wm().drag() = Drag{};
    return;
  }
  selection_release();
  HWND h = wm().capture() ? wm().capture() : window_at(ev.x, ev.y);
  Window* w = wnd(h);
  if (!w || !input_allowed(h)) return;
  Layout l = layout_of(*w);
  if (in_rect(l.client, ev.x, ev.y) || wm().capture() == h)
    PostMessage(h, WM_LBUTTONUP, 0,
                MAKELONG(static_cast<WORD>(ev.x - l.client.left), static_cast<WORD>(ev.y - l.client.top)));
}

// The window that takes the mouse under the pointer (or holding the capture), with the pointer
// in its client coordinates; 0 when there is none.
HWND mouse_taker(const InputEvent& ev, LPARAM* pos) {
  const HWND h = wm().capture() ? wm().capture() : window_at(ev.x, ev.y);
  Window* w = wnd(h);
  if (!w || !w->takes_mouse || !input_allowed(h)) return 0;
  const Layout l = layout_of(*w);
  if (!in_rect(l.client, ev.x, ev.y) && wm().capture() != h) return 0;
  *pos = MAKELONG(static_cast<WORD>(std::max(0, ev.x - l.client.left)),
                  static_cast<WORD>(std::max(0, ev.y - l.client.top)));
  return h;
}

void other_button(const InputEvent& ev, bool down) {
  LPARAM pos = 0;
  const HWND h = mouse_taker(ev, &pos);
  if (!h) return;
  if (ev.button == 3) PostMessage(h, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, pos);
  else if (ev.button == 2) PostMessage(h, down ? WM_MBUTTONDOWN : WM_MBUTTONUP, 0, pos);
}

void mouse_move(const InputEvent& ev) {
  if (wm().drag().kind == Drag::Thumb) {
    thumb_move(ev, false);
  } else if (wm().drag().kind != Drag::None && wm().drag().start_x >= 0) {
    drag_to(ev);
  } else {
    selection_move(ev.x, ev.y);
    LPARAM pos = 0;
    if (const HWND h = mouse_taker(ev, &pos)) PostMessage(h, WM_MOUSEMOVE, 0, pos);
  }
}

void wheel(const InputEvent& ev) {
  LPARAM pos = 0;
  if (const HWND taker = mouse_taker(ev, &pos)) {
    PostMessage(taker, WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(ev.wheel < 0 ? 120 : -120)), pos);
    return;
  }
  HWND h = window_at(ev.x, ev.y);
  Window* w = wnd(h);
  if (!w || !input_allowed(h) || !(w->style & WS_VSCROLL)) return;
  for (int i = 0; i < 3; ++i) scroll(h, SB_VERT, ev.wheel < 0 ? SB_LINEUP : SB_LINEDOWN);
  scroll(h, SB_VERT, SB_ENDSCROLL);
}

void resize_screen(int cols, int rows) {
  Desktop& d = desk();
  d.m.cxScreen = std::max(1, cols);
  d.m.cyScreen = std::max(1, rows);
  // A copy: WM_SIZE handlers run while the windows are walked.
  const std::vector<HWND> windows = wm().zorder();
  for (HWND h : windows) {
    Window* w = wnd(h);
    if (!w) continue;
    if (w->state == ShowState::Maximized) {
      w->rect = RECT{0, 0, d.m.cxScreen, d.m.cyScreen};
      layout_changed(*w);
      send_size(*w);
    }
    if (wnd(h)) fit_to_screen(*w);
  }
  arrange_icons();
  wm().damaged(0, Damage::Screen);
}

}  // namespace

void post_key(HWND target, uint16_t vk, uint8_t ch, int mods, char32_t typed) {
  uintptr_t lp = 1u | (static_cast<uintptr_t>(ch) << 16);
  if (typed >= 0x80 && typed <= 0x10FFFF) lp |= static_cast<uintptr_t>(typed) << TB_TYPED_SHIFT;
  // Ctrl+Space and Ctrl+2 (Ctrl+@) type the NUL character, as a terminal sends them.
  bool types = ch != 0 || ((vk == '2' || vk == VK_SPACE) && (mods & MOD_CTRL));
  if (types) lp |= static_cast<uintptr_t>(0x40) << 24;
  if (mods & MOD_ALT) lp |= static_cast<uintptr_t>(1) << 29;
  if (mods & MOD_CTRL) lp |= kKeyCtrlBit;
  if (mods & MOD_SHIFT) lp |= kKeyShiftBit;
  PostMessage(target, WM_KEYDOWN, vk, static_cast<LPARAM>(lp));
}

HWND window_at(int x, int y) {
  for (HWND h : wm().zorder()) {
    Window* w = wnd(h);
    if (!w || !w->visible) continue;
    if (in_rect(w->rect, x, y)) return h;
  }
  return 0;
}

Hit hit_test(const Window& w, int x, int y, int* detail) {
  *detail = -1;
  if (!in_rect(w.rect, x, y)) return Hit::Nowhere;
  if (w.state == ShowState::Minimized) return Hit::Icon;
  Layout l = layout_of(w);
  if (in_rect(l.client, x, y)) return Hit::Client;
  if (in_rect(l.caption, x, y)) {
    const int box = metrics().cxSize;
    if (x < l.caption.left + box && (w.style & WS_SYSMENU)) return Hit::SysMenu;
    int right = l.caption.right;
    if ((w.style & WS_MAXIMIZEBOX) && x >= right - box) return Hit::MaxBox;
    if (w.style & WS_MAXIMIZEBOX) right -= box;
    if ((w.style & WS_MINIMIZEBOX) && x >= right - box) return Hit::MinBox;
    return Hit::Caption;
  }
  if (in_rect(l.menubar, x, y)) {
    Menu* bar = menu_of(w.menu);
    const int fw = metrics().cxFont;
    int cx = l.menubar.left + fw;
    for (size_t i = 0; bar && i < bar->items.size(); ++i) {
      int len = static_cast<int>(menu_item_label(bar->items[i].text).size()) * fw;
      if (x >= cx - fw && x < cx + len + fw) {
        *detail = static_cast<int>(i);
        break;
      }
      cx += len + 2 * fw;
    }
    return Hit::MenuBar;
  }
  if (in_rect(l.vscroll, x, y)) return Hit::VScroll;
  if (in_rect(l.hscroll, x, y)) return Hit::HScroll;
  int edges = 0;
  if (x < w.rect.left + l.frame_x) edges |= 1;
  if (x >= w.rect.right - l.frame_x) edges |= 2;
  if (y < w.rect.top + l.frame_y) edges |= 4;
  if (y >= w.rect.bottom - l.frame_y) edges |= 8;
  *detail = edges ? edges : 2 | 8;
  return Hit::Frame;
}

void handle_input(const InputEvent& ev) {
  const bool mouse = ev.kind == InputEvent::MouseDown || ev.kind == InputEvent::MouseUp || ev.kind == InputEvent::MouseMove;
  if (mouse) wm().pointer_state().mouse_x = ev.x, wm().pointer_state().mouse_y = ev.y;
  switch (ev.kind) {
    case InputEvent::Key: if (!paste_hold(ev)) key_event(ev); break;
    case InputEvent::MouseDown:
      if (ev.button == 1) mouse_down(ev);
      else other_button(ev, true);
      break;
    case InputEvent::MouseUp:
      if (ev.button == 1) mouse_up(ev);
      else other_button(ev, false);
      break;
    case InputEvent::MouseMove: mouse_move(ev); break;
    case InputEvent::Wheel: wheel(ev); break;
    case InputEvent::Resize: resize_screen(ev.x, ev.y); break;
    case InputEvent::Paste: if (!paste_hold(ev)) paste_host(0, ev.text); break;
    case InputEvent::HangUp:
      if (!detach_available()) desktop_end(0);
      request_detach();
      break;
    default: break;
  }
  if (mouse) update_pointer();
}

}  // namespace platform
