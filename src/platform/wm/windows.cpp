// Window classes, windows, the Z-order of top-level windows, show states and focus.
#include <algorithm>
#include <cstring>

#include "platform/desktop_metrics.h"
#include "platform/message_queue.h"
#include "platform/wm/painting.h"
#include "platform/wm/window_manager.h"

namespace platform {

// Creates, shows, moves and destroys top-level windows, and works out their geometry. A window's
// outer rectangle is the source: the frame, caption, menu and scroll bars are carved from it, what
// remains is the client area, and the cell surface is sized to that. A change of rectangle or
// state is therefore followed by a new layout and, where needed, WM_SIZE. Message handlers may
// destroy the window they are called for, so the code checks the handle again before it goes on
// using the window after a send.
void Surface::resize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == width && h == height) return;
  std::vector<Cell> fresh(static_cast<size_t>(w) * h, Cell{' ', CodePage::Ansi, Role::Client});
  // Only the overlap is copied, each side indexed by its own width: going from 80x25 to 100x20
  // keeps 80 columns of 20 rows, and the new columns stay blank.
  for (int y = 0; y < std::min(h, height); ++y)
    for (int x = 0; x < std::min(w, width); ++x)
      fresh[static_cast<size_t>(y) * w + x] = cells[static_cast<size_t>(y) * width + x];
  cells.swap(fresh);
  width = w;
  height = h;
}

bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The right and bottom edges are exclusive: a rectangle from 0 to 8 holds 7 but not 8, so
// adjoining rectangles share no point.
bool in_rect(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
RECT rect_union(const RECT& a, const RECT& b) {
  // An empty rectangle adds nothing, not even its corner, so a union can be built up starting from
  // an empty one.
  if (rect_empty(a)) return b;
  if (rect_empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
RECT rect_intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (rect_empty(r)) return RECT{0, 0, 0, 0};
  return r;
}

// Each part is cut from what the parts before it left, so the order matters. With a frame of 4, a
// caption of 20 and no menu or bars, an outer rectangle of 0,0,200,100 gives the caption
// 4,4,196,24 and the client area 4,24,196,96.
Layout layout_of(const Window& w) {
  const Metrics& m = metrics();
  Layout l;
  l.outer = w.rect;
  if (w.state == ShowState::Minimized) {
    // An icon has an empty client area at its corner, so its surface becomes 0 by 0 cells.
    l.client = RECT{w.rect.left, w.rect.top, w.rect.left, w.rect.top};
    return l;
  }
  RECT in = w.rect;
  if (w.style & WS_THICKFRAME) {
    l.frame_x = m.cxFrame;
    l.frame_y = m.cyFrame;
  } else if (w.style & WS_BORDER) {
    l.frame_x = m.cxBorder;
    l.frame_y = m.cyBorder;
  }
  in.left += l.frame_x;
  in.right -= l.frame_x;
  in.top += l.frame_y;
  in.bottom -= l.frame_y;
  // WS_CAPTION contains the WS_BORDER bit, so all its bits are compared; a plain test would give a
  // caption to a window that has just a border.
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    l.caption = RECT{in.left, in.top, in.right, in.top + m.cyCaption};
    in.top += m.cyCaption;
  }
  if (w.menu) {
    l.menubar = RECT{in.left, in.top, in.right, in.top + m.cyMenu};
    in.top += m.cyMenu;
  }
  if (w.style & WS_VSCROLL) {
    l.vscroll = RECT{in.right - m.cxVScroll, in.top, in.right, in.bottom};
    in.right -= m.cxVScroll;
  }
  if (w.style & WS_HSCROLL) {
    l.hscroll = RECT{in.left, in.bottom - m.cyHScroll, in.right, in.bottom};
    in.bottom -= m.cyHScroll;
    // The vertical bar was laid out at full height before the horizontal one was known; shortening
    // it leaves the corner square to neither bar.
    if (w.style & WS_VSCROLL) l.vscroll.bottom -= m.cyHScroll;
  }
  // In a window too small for its parts the client area collapses to empty instead of turning
  // inside out.
  if (in.right < in.left) in.right = in.left;
  if (in.bottom < in.top) in.bottom = in.top;
  l.client = in;
  return l;
}

void client_rect_screen(const Window& w, RECT* r) { *r = layout_of(w).client; }

void layout_changed(Window& w) {
  RECT c;
  client_rect_screen(w, &c);
  // One cell per font cell; a remainder narrower than a cell shows the background.
  const Metrics& m = metrics();
  int cw = (c.right - c.left) / std::max(1, m.cxFont), ch = (c.bottom - c.top) / std::max(1, m.cyFont);
  // A plain move keeps the cell count, and with it the drawn cells; only a new count reallocates
  // the surface and asks for a repaint. The damage below is reported either way.
  if (cw != w.surface.width || ch != w.surface.height) {
    w.surface.resize(cw, ch);
    invalidate_client(w, nullptr, true);
  }
  wm().damaged(w.hwnd, Damage::Geometry);
}

void send_size(Window& w) {
  RECT c;
  client_rect_screen(w, &c);
  WPARAM kind = w.state == ShowState::Minimized ? 1 : w.state == ShowState::Maximized ? 2 : 0;
  // Set before the send, so a ShowWindow called from the handler does not take the size for
  // unsent. The message carries the client size in screen units, not cells, with the width in the
  // low word.
  w.size_sent = true;
  SendMessage(w.hwnd, WM_SIZE, kind,
              MAKELONG(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
}

// Climbs the owner chain from w. A window does not count as owned by itself, and an owner of 0
// gives false, so callers may pass 0 for "none". The limit of 64 steps ends the walk even if the
// chain were a loop.
bool is_owned_by(HWND w, HWND owner) {
  for (int guard = 0; guard < 64; ++guard) {
    Window* p = wnd(w);
    if (!p || p->owner == 0) return false;
    if (p->owner == owner) return true;
    w = p->owner;
  }
  return false;
}

// The window to activate when the active one goes: the topmost open window, an icon only when
// no window is open.
HWND top_visible_window(HWND except) {
  HWND icon = 0;
  for (HWND h : wm().zorder()) {
    Window* w = wnd(h);
    // Windows owned by except are passed over too, as they hide or go along with it.
    if (h == except || !w || !w->visible || w->destroying || !w->enabled || is_owned_by(h, except)) continue;
    if (w->state != ShowState::Minimized) return h;
    if (!icon) icon = h;
  }
  return icon;
}

void arrange_icons() {
  const Metrics& m = metrics();
  int slot = 0;
  // Icons fill the bottom row from the left in the order the windows were minimized.
  std::vector<Window*> icons;
  wm().for_each_window([&](Window& w) {
    if (w.state == ShowState::Minimized && w.visible) icons.push_back(&w);
  });
  // Old slots give the order and are then renumbered from 0, which closes the gap left by an icon
  // that was restored or destroyed.
  std::sort(icons.begin(), icons.end(),
            [](Window* a, Window* b) { return a->icon_slot < b->icon_slot; });
  int per_row = std::max(1, m.cxScreen / std::max(1, m.cxIcon));
  for (Window* w : icons) {
    // Rows grow upward from the bottom edge. On a 640x400 screen with 80x50 icons a row holds 8,
    // so slot 8 is column 0 of row 1, at 0,300,80,350.
    int col = slot % per_row, row = slot / per_row;
    w->icon_slot = slot++;
    w->rect = RECT{col * m.cxIcon, m.cyScreen - (row + 1) * m.cyIcon, (col + 1) * m.cxIcon,
                   m.cyScreen - row * m.cyIcon};
  }
  wm().damaged(0, Damage::Geometry);
}

// r cut to a screen of cx by cy units where it is larger, then moved to lie wholly on it.
static RECT fitted(const RECT& r, int cx, int cy) {
  // The size is clamped first, so cx - w and cy - h cannot be negative and the position has a
  // valid range. On an 80x25 screen 60,10,100,20 keeps its size and moves to 40,10,80,20.
  const int w = std::clamp(static_cast<int>(r.right - r.left), 0, cx);
  const int h = std::clamp(static_cast<int>(r.bottom - r.top), 0, cy);
  const int left = std::clamp(static_cast<int>(r.left), 0, cx - w);
  const int top = std::clamp(static_cast<int>(r.top), 0, cy - h);
  return RECT{left, top, left + w, top + h};
}

static bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The rectangle the window's normal rectangle r is to be, fitted to the screen; keeps what the
// cut needs to give it back.
static RECT refit(Window& w, const RECT& r) {
  const Metrics& m = metrics();
  // A rectangle still equal to the last cut goes back to the one before it. For example 0,0,100,30
  // on an 80x25 screen becomes 0,0,80,25; when the screen grows to 132x43, fitting starts from
  // 0,0,100,30 again, which now fits, and cut is cleared. Any other rectangle was set since and is
  // fitted as it is.
  const RECT want = w.cut && same(r, w.fit) ? w.unfit : r;
  const RECT f = fitted(want, m.cxScreen, m.cyScreen);
  w.cut = !same(f, want);
  if (w.cut) {
    w.unfit = want;
    w.fit = f;
  }
  return f;
}

void fit_to_screen(Window& w) {
  // Only the rectangle to restore to changes here, so there is nothing to lay out and no message
  // to send.
  if (w.state != ShowState::Normal) {
    w.normal_rect = refit(w, w.normal_rect);
    return;
  }
  const RECT before = w.rect;
  const RECT r = refit(w, before);
  if (same(r, before)) return;
  w.rect = r;
  w.normal_rect = r;
  layout_changed(w);
  // A window that was only moved gets no WM_SIZE. The send comes last because its handler may
  // destroy w.
  if (r.right - r.left != before.right - before.left || r.bottom - r.top != before.bottom - before.top)
    send_size(w);
}

}  // namespace platform

namespace win {
using namespace platform;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // Class names compare without regard to case, so a name differing only in case is refused as a
  // duplicate.
  if (wm().find_class(wc->lpszClassName)) return 0;
  auto c = std::make_shared<WndClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbWndExtra = std::max(0, wc->cbWndExtra);
  c->inst = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->brush = wc->hbrBackground;
  return wm().add_class(std::move(c));
}

BOOL UnregisterClass(const char* name, HINSTANCE) {
  // Existing windows share ownership of their class, so they keep its procedure and cursor after
  // it leaves the table.
  return wm().remove_class(name) ? TRUE : FALSE;
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND owner, HMENU menu, HINSTANCE inst, void* param) {
  auto cls = className ? wm().find_class(className) : nullptr;
  if (!cls) return 0;
  if (owner && !wnd(owner)) return 0;
  HWND h = wm().new_handle();
  if (!h) return 0;
  auto w = std::make_unique<Window>();
  w->hwnd = h;
  w->cls = cls;
  w->title = title ? title : "";
  w->style = style;
  // An owned window's owner is always a top-level window.
  while (owner && wnd(owner)->owner) owner = wnd(owner)->owner;
  // If B is owned by A, a window created with owner B is owned by A too, which keeps ownership one
  // level deep.
  w->owner = owner;
  w->menu = menu;
  const Metrics& m = metrics();
  // Each default stands on its own. With all four on a 640x400 screen the window is 480x300 at
  // 80,50, which is centred.
  if (x == CW_USEDEFAULT) x = m.cxScreen / 8;
  if (y == CW_USEDEFAULT) y = m.cyScreen / 8;
  if (width == CW_USEDEFAULT) width = m.cxScreen * 3 / 4;
  if (height == CW_USEDEFAULT) height = m.cyScreen * 3 / 4;
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->normal_rect = w->rect;
  // Bytes are rounded up to whole 4-byte slots: 5 extra bytes give 2 slots, both zero.
  w->extra.assign(static_cast<size_t>((cls->cbWndExtra + 3) / 4), 0);
  if (style & WS_DISABLED) w->enabled = false;
  // Ownership moves to the table but the object stays where it is, so pw is good until the window
  // is destroyed; hence the handle checks between the messages below.
  Window* pw = wm().add(std::move(w));
  layout_changed(*pw);  // the client surface exists before the first show

  CREATESTRUCT cs{param, inst, menu, owner, height, width, y, x, style, title, className};
  SendMessage(h, WM_GETMINMAXINFO, 0, 0);
  if (!wnd(h)) return 0;
  // The default answer to WM_NCCREATE is TRUE; a window that refuses is not created.
  if (SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
    DestroyWindow(h);
    return 0;
  }
  if (!wnd(h)) return 0;
  // WM_CREATE refuses with -1, unlike WM_NCCREATE, which refuses with 0. Either way the half-made
  // window goes through DestroyWindow, so it still gets WM_DESTROY and WM_NCDESTROY.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return 0;
  }
  if (!wnd(h)) return 0;
  send_size(*pw);
  if (!wnd(h)) return 0;
  if (style & WS_VISIBLE) {
    // ShowWindow goes by the visible flag, which is still false here, so it treats this as a first
    // appearance.
    pw->style &= ~WS_VISIBLE;
    ShowWindow(h, SW_SHOWNORMAL);
  }
  return h;
}

BOOL DestroyWindow(HWND h) {
  Window* w = wnd(h);
  // The flag turns away a second DestroyWindow from inside a handler, which keeps w valid until
  // wm().remove below. It also keeps top_visible_window from choosing a dying window.
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  // Owned windows go first, topmost first.
  std::vector<HWND> owned;
  for (HWND x : wm().zorder())
    if (x != h && is_owned_by(x, h)) owned.push_back(x);
  // The handles were copied first because each call changes the Z-order. One that has already gone
  // by its turn just returns FALSE.
  for (HWND x : owned) DestroyWindow(x);
  bool was_visible = w->visible;
  w->visible = false;
  if (wm().track().active && wm().track().hwnd == h) menu_close();
  wm().release(h);
  selection_forget(h);
  // The window is still in the table during both messages, so handlers can use its handle and its
  // extra storage.
  SendMessage(h, WM_DESTROY, 0, 0);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  if (wm().caret().owner == h) wm().caret() = Caret{};
  // Timers and posted messages are purged after the handlers, so those they added are dropped as
  // well and cannot reach a later window given the same handle.
  mq().timers.erase(std::remove_if(mq().timers.begin(), mq().timers.end(),
                                [h](const Timer& t) { return t.hwnd == h; }),
                 mq().timers.end());
  mq().posted.erase(std::remove_if(mq().posted.begin(), mq().posted.end(),
                               [h](const MSG& m) { return m.hwnd == h; }),
                mq().posted.end());
  bool was_minimized = w->state == ShowState::Minimized;
  // Copied out, like the flags above, because wm().remove frees w.
  HWND owner = w->owner;
  if (w->menu) DestroyMenu(w->menu);
  if (wm().remove(h)) {
    // An owned window gives the activation back to its owner, where it stands; any other
    // window to the topmost open one.
    Window* ow = wnd(owner);
    if (ow && ow->visible && ow->state != ShowState::Minimized && wm().modal_window() == 0) {
      SetFocus(owner);
    } else {
      // While a modal window is up, nothing is activated from here.
      HWND next = top_visible_window();
      if (next && wm().modal_window() == 0) wm().activate(next);
    }
  }
  if (was_minimized) arrange_icons();
  if (was_visible) wm().damaged(h, Damage::Shown);
  return TRUE;
}

BOOL IsWindow(HWND h) {
  Window* w = wnd(h);
  return w != nullptr;
}
BOOL IsIconic(HWND h) {
  Window* w = wnd(h);
  return w && w->state == ShowState::Minimized;
}
BOOL IsZoomed(HWND h) {
  Window* w = wnd(h);
  return w && w->state == ShowState::Maximized;
}
BOOL IsWindowVisible(HWND h) {
  Window* w = wnd(h);
  return w && w->visible;
}

// Sets the state, rectangle and visibility first, then lays out, sends messages, and last settles
// the stacking and activation. The result is whether the window was visible before, not whether
// the call succeeded.
BOOL ShowWindow(HWND h, int cmd) {
  Window* w = wnd(h);
  if (!w) return FALSE;
  BOOL was_visible = w->visible;
  ShowState before = w->state;
  bool activate_it = true;
  switch (cmd) {
    case SW_HIDE:
      w->visible = false;
      activate_it = false;
      // Windows it owns are hidden with it.
      for (HWND x : wm().zorder())
        if (is_owned_by(x, h) && wnd(x)) wnd(x)->visible = false;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (w->state != ShowState::Minimized) {
        // Saved only from the normal state: a maximized window being minimized must not overwrite
        // it with the full-screen rectangle.
        if (w->state == ShowState::Normal) w->normal_rect = w->rect;
        w->state = ShowState::Minimized;
        // Higher than any slot in use, as there are at most 65535 handles, so arrange_icons sorts
        // this window last and then gives it its real slot.
        w->icon_slot = 1 << 20;
      }
      w->visible = true;
      // The other two commands do not activate the icon; if the window was active, the last branch
      // below hands the activation on.
      activate_it = cmd == SW_SHOWMINIMIZED;
      break;
    case SW_SHOWMAXIMIZED:
      if (w->state == ShowState::Normal) w->normal_rect = w->rect;
      w->state = ShowState::Maximized;
      w->rect = RECT{0, 0, metrics().cxScreen, metrics().cyScreen};
      w->visible = true;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (w->state != ShowState::Normal) {
        // Only the normal rectangle is kept, so a window minimized while maximized comes back at
        // its normal size.
        w->state = ShowState::Normal;
        w->rect = w->normal_rect;
      }
      w->visible = true;
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      w->visible = true;
      activate_it = false;
      break;
    case SW_SHOW:
    default:
      w->visible = true;
      break;
  }
  // Owned windows show with their owner and hide while it is an icon.
  if (w->visible && cmd != SW_HIDE)
    for (HWND x : wm().zorder())
      if (is_owned_by(x, h) && wnd(x)) wnd(x)->visible = w->state != ShowState::Minimized;
  // Must run before the layout: it gives a new icon its rectangle, and it closes the gap when one
  // is restored.
  if (before == ShowState::Minimized || w->state == ShowState::Minimized) arrange_icons();
  layout_changed(*w);
  // The first show sends the size again, as the window may have measured what it shows (its
  // font) after its creation, and keeps steps derived from the size (a page) only from WM_SIZE.
  bool first_show = w->visible && !w->shown_once;
  if (w->visible) w->shown_once = true;
  // Sent on a change of state, if no size was ever sent, or on the first show; showing a hidden
  // window again unchanged sends none.
  if (w->state != before || !w->size_sent || first_show) send_size(*w);
  if (!wnd(h)) return was_visible;
  if (w->visible && !was_visible) {
    invalidate_client(*w, nullptr, true);
    SendMessage(h, WM_SHOWWINDOW, 1, 0);
    // A window that appears leaves a message behind, so a program that waits for the next
    // message right after showing a window (and painting it) does not wait for the user.
    if (wnd(h)) PostMessage(h, WM_NULL, 0, 0);
  }
  if (!wnd(h)) return was_visible;
  wm().damaged(h, Damage::Shown);
  if (activate_it && w->visible && wm().modal_window() == 0) {
    // With no modal window up any shown window may come forward; otherwise the next branch lets
    // through only the modal window and those it owns.
    wm().raise(h);
    wm().activate(h);
  } else if (activate_it && w->visible && (h == wm().modal_window() || is_owned_by(h, wm().modal_window()))) {
    wm().raise(h);
    wm().activate(h);
  } else if (!w->visible && (wm().active() == h || is_owned_by(wm().active(), h))) {
    // The active window was h or one hidden along with it. If no other qualifies, next is 0 and
    // both activation and focus are cleared.
    HWND next = top_visible_window(h);
    wm().activate(next);
  } else if (w->state == ShowState::Minimized && (wm().active() == h || is_owned_by(wm().active(), h))) {
    // Minimizing hands the keyboard on (its owned windows are hidden now); with no other
    // window the icon stays active without the focus.
    HWND next = top_visible_window(h);
    wm().activate(next ? next : h);
  }
  return was_visible;
}

BOOL BringWindowToTop(HWND h) {
  Window* w = wnd(h);
  if (!w) return FALSE;
  wm().raise(h);
  // A hidden window is restacked but not activated.
  if (w->visible) wm().activate(h);
  return TRUE;
}

HWND SetActiveWindow(HWND h) {
  HWND old = wm().active();
  if (wnd(h)) BringWindowToTop(h);
  return old;
}
HWND GetActiveWindow() { return wm().active(); }

HWND GetWindow(HWND h, int rel) {
  const auto& z = wm().zorder();
  // First and last ignore h, so they work even with a handle that is no window.
  if (rel == GW_HWNDFIRST) return z.empty() ? 0 : z.front();
  if (rel == GW_HWNDLAST) return z.empty() ? 0 : z.back();
  Window* w = wnd(h);
  if (!w) return 0;
  if (rel == GW_OWNER) return w->owner;
  auto it = std::find(z.begin(), z.end(), h);
  if (it == z.end()) return 0;
  // Next means further down the stack and previous further up; 0 marks either end.
  if (rel == GW_HWNDNEXT) return (it + 1 == z.end()) ? 0 : *(it + 1);
  if (rel == GW_HWNDPREV) return (it == z.begin()) ? 0 : *(it - 1);
  return 0;
}

HWND GetTopWindow(HWND parent) {
  // The Z-order holds top-level windows only, so asking for the children of a parent finds none.
  if (parent) return 0;
  return wm().top();
}

HWND FindWindow(const char* className, const char* title) {
  for (HWND h : wm().zorder()) {
    Window* w = wnd(h);
    if (!w) continue;
    // A null class or title matches everything. The class ignores case while the title must match
    // exactly, and the topmost match wins.
    if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
    if (title && w->title != title) continue;
    return h;
  }
  return 0;
}

int GetWindowText(HWND h, char* buf, int max) {
  Window* w = wnd(h);
  if (!buf || max <= 0) return 0;
  if (!w) {
    buf[0] = 0;
    return 0;
  }
  // One byte is kept for the terminating zero: with max 5, "Notepad" is cut to "Note" and 4 is
  // returned.
  int n = std::min<int>(static_cast<int>(w->title.size()), max - 1);
  memcpy(buf, w->title.data(), static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

int GetWindowTextLength(HWND h) {
  Window* w = wnd(h);
  return w ? static_cast<int>(w->title.size()) : 0;
}

BOOL SetWindowText(HWND h, const char* text) {
  Window* w = wnd(h);
  if (!w) return FALSE;
  w->title = text ? text : "";
  wm().damaged(h, Damage::Caption);
  return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* r) {
  Window* w = wnd(h);
  if (!w || !r) return FALSE;
  *r = w->rect;
  return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
  Window* w = wnd(h);
  if (!w || !r) return FALSE;
  // The result is moved to the origin, so right and bottom are the client width and height in
  // screen units.
  RECT c;
  client_rect_screen(*w, &c);
  *r = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
  Window* w = wnd(h);
  if (!w) return FALSE;
  RECT before = w->rect;
  RECT r{x, y, x + std::max(0, width), y + std::max(0, height)};
  // An icon stays where it is; the new rectangle takes effect when the window is restored.
  if (w->state == ShowState::Minimized) {
    w->normal_rect = r;
    return TRUE;
  }
  // Moving a maximized window makes it a normal one at the given rectangle.
  if (w->state == ShowState::Maximized) w->state = ShowState::Normal;
  w->rect = r;
  w->normal_rect = r;
  layout_changed(*w);
  if (before.right - before.left != width || before.bottom - before.top != height) send_size(*w);
  // The WM_SIZE handler may have destroyed the window, so the handle is checked before w is used.
  if (repaint && wnd(h)) invalidate_client(*w, nullptr, true);
  wm().damaged(h, Damage::Geometry);
  return TRUE;
}

LONG GetWindowLong(HWND h, int offset) {
  Window* w = wnd(h);
  // Offsets count bytes but must fall on a slot: 8 reads slot 2, while 6 gives 0.
  if (!w || offset < 0 || offset % 4 != 0) return 0;
  size_t i = static_cast<size_t>(offset / 4);
  return i < w->extra.size() ? w->extra[i] : 0;
}

LONG SetWindowLong(HWND h, int offset, LONG value) {
  Window* w = wnd(h);
  if (!w || offset < 0 || offset % 4 != 0) return 0;
  size_t i = static_cast<size_t>(offset / 4);
  // An offset past the storage writes nothing and returns 0, the same as an old value of 0.
  if (i >= w->extra.size()) return 0;
  LONG old = w->extra[i];
  w->extra[i] = value;
  return old;
}

WORD SetClassWord(HWND h, int index, WORD value) {
  Window* w = wnd(h);
  if (!w) return 0;
  if (index == GCW_HCURSOR) {
    WORD old = w->cls->cursor;
    // The class is shared, so this changes the cursor for all its windows.
    w->cls->cursor = value;
    return old;
  }
  return 0;
}

WORD GetClassWord(HWND h, int index) {
  Window* w = wnd(h);
  if (!w) return 0;
  return index == GCW_HCURSOR ? w->cls->cursor : 0;
}

int GetClassName(HWND h, char* buf, int max) {
  Window* w = wnd(h);
  if (!buf || max <= 0) return 0;
  if (!w) {
    buf[0] = 0;
    return 0;
  }
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), max - 1);
  memcpy(buf, w->cls->name.data(), static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

HWND GetFocus() { return wm().focus(); }

// Moves the keyboard to h and makes it the active window without changing the stacking, so a
// window in front keeps showing while typing goes to the one behind it.
HWND SetFocus(HWND h) {
  HWND old = wm().focus();
  wm().set_focus(h);
  // The earlier focus is returned even when set_focus refused h, so the result does not tell
  // whether the move happened.
  return old;
}

BOOL EnableWindow(HWND h, BOOL enable) {
  Window* w = wnd(h);
  if (!w) return FALSE;
  BOOL was_disabled = !w->enabled;
  // Only the flag changes: no message is sent, and a window disabled while it has the focus keeps
  // it.
  w->enabled = enable != 0;
  return was_disabled;
}

}  // namespace win
