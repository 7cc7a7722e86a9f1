// The one caret (owned by the focus window), cursors and mouse capture.
#include "platform/wm.h"

namespace win {
using namespace platform;

void CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!wnd(hwnd)) return;
  desk().caret = Caret{hwnd, width, height, 0, 0, 1};
  desk().screen_dirty = true;
}

void DestroyCaret() {
  desk().caret = Caret{};
  desk().screen_dirty = true;
}

void ShowCaret(HWND hwnd) {
  Caret& c = desk().caret;
  if (c.owner == 0 || (hwnd && hwnd != c.owner)) return;
  if (c.hide_count > 0) --c.hide_count;
  desk().screen_dirty = true;
}

void HideCaret(HWND hwnd) {
  Caret& c = desk().caret;
  if (c.owner == 0 || (hwnd && hwnd != c.owner)) return;
  ++c.hide_count;
  desk().screen_dirty = true;
}

void SetCaretPos(int x, int y) {
  Caret& c = desk().caret;
  c.x = x;
  c.y = y;
  desk().screen_dirty = true;
}

// Cursor handles are the cursor ids; the terminal has no mouse pointer shape to change.
HCURSOR LoadCursor(HINSTANCE, int id) { return static_cast<HCURSOR>(id & 0xFFFF); }
HICON LoadIcon(HINSTANCE, const char* name) { return name ? 1 : 0; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = desk().cursor;
  desk().cursor = cursor;
  return old;
}
HCURSOR GetCursor() { return desk().cursor; }

HWND SetCapture(HWND hwnd) {
  HWND old = desk().capture;
  if (wnd(hwnd)) desk().capture = hwnd;
  return old;
}
void ReleaseCapture() { desk().capture = 0; }
HWND GetCapture() { return desk().capture; }

}  // namespace win
