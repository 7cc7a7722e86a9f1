/*
 * Keeps the single text selection, a rectangle of client cells between an anchor (ax, ay) and a
 * moving end (cx, cy), and moves text to and from the clipboard. With the mouse the mode goes from
 * Pressed through Dragging to Shown; selection_mark enters Marking, where keys move the end.
 * Copying reads the window's surface cells back into code-page and UTF-8 text. Pasting offers the
 * text whole to the target window first and otherwise queues it in the paste feed, which types it
 * in later.
 */
#include "platform/wm/selection.h"

#include <algorithm>

#include "platform/display/codepages.h"
#include "platform/display/utf8.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

Selection& sel() { return wm().selection(); }

// Pressed is left out: until the mouse reaches another cell there is nothing to draw, cover or
// copy.
bool visible_mode(Selection::Mode m) {
  return m == Selection::Dragging || m == Selection::Marking || m == Selection::Shown;
}

// A client surface holds one cell per font cell, on every display.
void client_cells(const Window& w, int* cols, int* rows) {
  *cols = std::max(1, w.surface.width);
  *rows = std::max(1, w.surface.height);
}

// The client cell under a screen position (in units), held to the client area.
void cell_at(const Window& w, int x, int y, int* cx, int* cy) {
  // With a client left of 100 and cxFont 8, x = 130 gives column 3. Positions outside the client
  // clamp to the edge cell, so a drag can leave the window and still select up to its border.
  const Metrics& m = metrics();
  const Layout l = layout_of(w);
  int cols, rows;
  client_cells(w, &cols, &rows);
  *cx = std::clamp((x - l.client.left) / std::max(1, m.cxFont), 0, cols - 1);
  *cy = std::clamp((y - l.client.top) / std::max(1, m.cyFont), 0, rows - 1);
}

void mark_move(const InputEvent& ev) {
  Selection& s = sel();
  Window* w = wnd(s.hwnd);
  if (!w) return;
  int cols, rows;
  client_cells(*w, &cols, &rows);
  int dx = 0, dy = 0;
  switch (ev.vk) {
    case win::VK_LEFT: dx = -1; break;
    case win::VK_RIGHT: dx = 1; break;
    case win::VK_UP: dy = -1; break;
    case win::VK_DOWN: dy = 1; break;
    // A step of a full width always overshoots, and the clamp below stops it at the first or last
    // column; the page keys do the same with rows.
    case win::VK_HOME: dx = -cols; break;
    case win::VK_END: dx = cols; break;
    case win::VK_PRIOR: dy = -rows; break;
    case win::VK_NEXT: dy = rows; break;
    default: return;
  }
  s.cx = std::clamp(s.cx + dx, 0, cols - 1);
  s.cy = std::clamp(s.cy + dy, 0, rows - 1);
  if (ev.mods & MOD_SHIFT) {
    s.stretched = true;
  } else {
    // Without Shift the anchor follows the moving end, so the selection shrinks to one cell.
    s.ax = s.cx;
    s.ay = s.cy;
    s.stretched = false;
  }
  wm().damaged(sel().hwnd, Damage::Selection);
}

bool is_key(const InputEvent& ev, uint16_t vk, int mods) {
  // The modifiers must match exactly, so Ctrl+Shift+Insert is neither copy nor paste.
  return ev.vk == vk && (ev.mods & (MOD_SHIFT | MOD_CTRL | MOD_ALT)) == mods;
}

// Focus comes before the active window, but while a modal window is open, a target that is neither
// that window nor owned by it is replaced by it.
HWND key_target() {
  HWND t = wm().focus() ? wm().focus() : wm().active();
  if (wm().modal_window() && t != wm().modal_window() && !is_owned_by(t, wm().modal_window()))
    t = wm().modal_window();
  return t;
}

void paste_into(HWND target, const std::string& utf8) {
  if (!target) target = key_target();
  if (!wnd(target) || utf8.empty()) return;
  // A window that takes a paste whole (a program's terminal) says so by answering.
  if (SendMessage(target, win::WM_TB_PASTE, 0, reinterpret_cast<win::LPARAM>(&utf8)) != 0) return;
  // Text for a target still being typed into is appended behind the rest. A new target or a
  // finished feed starts afresh, dropping untyped text but leaving the held input queued.
  PasteFeed& f = wm().paste();
  if (f.target != target || f.pos >= f.text.size()) {
    f.target = target;
    f.text.clear();
    f.pos = 0;
  }
  f.text.append(utf8);
}

}  // namespace

bool selection_covers(HWND hwnd, int x, int y) {
  const Selection& s = sel();
  if (s.hwnd != hwnd || !visible_mode(s.mode)) return false;
  // Either end may be the smaller one, and both are included: anchor (5, 2) with end (3, 4) covers
  // columns 3 to 5 of rows 2 to 4, nine cells.
  return x >= std::min(s.ax, s.cx) && x <= std::max(s.ax, s.cx) && y >= std::min(s.ay, s.cy) &&
         y <= std::max(s.ay, s.cy);
}

bool selection_visible(HWND hwnd) { return sel().hwnd == hwnd && visible_mode(sel().mode); }

void selection_clear() {
  // The damage is reported before the reset, which loses the window handle.
  if (visible_mode(sel().mode)) wm().damaged(sel().hwnd, Damage::Selection);
  sel() = Selection{};
}

void selection_forget(HWND hwnd) {
  if (sel().hwnd == hwnd) selection_clear();
  paste_forget(hwnd);
}

void selection_mark(HWND hwnd) {
  Window* w = wnd(hwnd);
  if (!w) return;
  selection_clear();
  Selection& s = sel();
  s.mode = Selection::Marking;
  s.hwnd = hwnd;
  const Caret& c = wm().caret();
  if (c.owner == hwnd) {
    const Layout l = layout_of(*w);
    const Metrics& m = metrics();
    // cell_at takes screen positions, so the caret's client offset is rounded down to a whole cell
    // and added to the client origin: c.x = 20 with cxFont 8 becomes 16, column 2.
    cell_at(*w, l.client.left + c.x / std::max(1, m.cxFont) * m.cxFont,
            l.client.top + c.y / std::max(1, m.cyFont) * m.cyFont, &s.cx, &s.cy);
  }
  s.ax = s.cx;
  s.ay = s.cy;
  wm().damaged(sel().hwnd, Damage::Selection);
}

void selection_press(HWND hwnd, int x, int y) {
  // The old selection goes even when the window takes the mouse itself and no new one starts.
  selection_clear();
  Window* w = wnd(hwnd);
  if (!w || w->takes_mouse) return;
  Selection& s = sel();
  s.mode = Selection::Pressed;
  s.hwnd = hwnd;
  cell_at(*w, x, y, &s.ax, &s.ay);
  s.cx = s.ax;
  s.cy = s.ay;
}

void selection_move(int x, int y) {
  Selection& s = sel();
  if (s.mode != Selection::Pressed && s.mode != Selection::Dragging) return;
  Window* w = wnd(s.hwnd);
  if (!w) {
    s = Selection{};
    return;
  }
  int cx, cy;
  cell_at(*w, x, y, &cx, &cy);
  // Movement within the pressed cell is still a click. Once dragging, returning to the anchor
  // keeps a one-cell selection.
  if (s.mode == Selection::Pressed && cx == s.ax && cy == s.ay) return;
  s.mode = Selection::Dragging;
  if (cx != s.cx || cy != s.cy) wm().damaged(sel().hwnd, Damage::Selection);
  s.cx = cx;
  s.cy = cy;
}

// A drag stays on view as Shown, while a plain click is dropped without damage, since it was never
// drawn. Marking is left alone.
void selection_release() {
  Selection& s = sel();
  if (s.mode == Selection::Dragging) s.mode = Selection::Shown;
  else if (s.mode == Selection::Pressed) s = Selection{};
}

// Returns true when the key is used up here, false when the caller should go on with it.
bool selection_key(const InputEvent& ev) {
  Selection& s = sel();
  if (is_key(ev, win::VK_INSERT, MOD_CTRL)) {
    // With nothing visible to copy the key is still consumed.
    if (selection_copy()) selection_clear();
    return true;
  }
  if (is_key(ev, win::VK_INSERT, MOD_SHIFT)) {
    selection_clear();
    paste_clipboard(key_target());
    return true;
  }
  if (s.mode == Selection::Marking) {
    if (ev.vk == win::VK_RETURN) {
      selection_copy();
      selection_clear();
    } else if (ev.vk == win::VK_ESCAPE) {
      selection_clear();
    } else {
      mark_move(ev);
    }
    return true;  // Mark mode takes every key
  }
  if (s.mode == Selection::Shown) {
    if (ev.vk == win::VK_RETURN) {
      selection_copy();
      selection_clear();
      return true;
    }
    const bool esc = ev.vk == win::VK_ESCAPE;
    selection_clear();
    return esc;  // any other key leaves the selection and does what it does
  }
  return false;
}

// Bounds are inclusive and cut to the surface; a missing window gives an empty result.
Clipboard cells_text(HWND hwnd, int left, int top, int right, int bottom) {
  Clipboard out;
  Window* w = wnd(hwnd);
  if (!w) return out;
  int cols, rows;
  client_cells(*w, &cols, &rows);
  for (int y = std::max(0, top); y <= std::min(bottom, rows - 1); ++y) {
    std::string line, line8;
    for (int x = std::max(0, left); x <= std::min(right, cols - 1); ++x) {
      const Cell* c = w->surface.at(x, y);
      // The tail of a wide character is skipped so that the character is copied once.
      if (!c || (c->attrs & CELL_WIDE_TAIL)) continue;
      char32_t u;
      if (c->cp == CodePage::Unicode) {
        u = c->ch;
      } else {
        const uint8_t b = static_cast<uint8_t>(c->ch);
        u = b == 0 ? U' ' : cp_to_unicode(c->cp, b);
        if (u == 0xFFFFFFFF || u < 0x20 || u == 0x7F) u = U' ';
      }
      // A non-blank Ansi cell keeps its own byte instead of going through Unicode and back.
      const bool own_byte = c->cp == CodePage::Ansi && u != U' ';
      // The code-page text has no combining marks: a marked letter copies as its base.
      line.push_back(static_cast<char>(own_byte ? c->ch : unicode_to_cp(CodePage::Ansi, u)));
      if (c->cp == CodePage::Unicode)
        append_cell_utf8(&line8, *c);
      else
        utf8::append(&line8, u);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    while (!line8.empty() && line8.back() == ' ') line8.pop_back();
    // Breaks go between rows only, so three rows get two. Trailing spaces are already trimmed,
    // which leaves a blank row as an empty line.
    if (y > std::max(0, top)) {
      out.text += "\r\n";
      out.utf8 += "\n";
    }
    out.text += line;
    out.utf8 += line8;
  }
  return out;
}

bool selection_copy() {
  const Selection& s = sel();
  if (!visible_mode(s.mode) || !wnd(s.hwnd)) return false;
  wm().clipboard() = cells_text(s.hwnd, std::min(s.ax, s.cx), std::min(s.ay, s.cy), std::max(s.ax, s.cx),
                              std::max(s.ay, s.cy));
  // The display gets only the UTF-8 form; the clipboard kept here holds both.
  if (Display* d = display()) d->set_clipboard(wm().clipboard().utf8);
  return true;
}

bool clipboard_has_text() { return !wm().clipboard().text.empty(); }

void paste_clipboard(HWND target) { paste_into(target, wm().clipboard().utf8); }

// Pastes the given text directly, without reading or changing the clipboard kept here.
void paste_host(HWND target, const std::string& utf8) {
  paste_into(target, utf8);
}

}  // namespace platform
