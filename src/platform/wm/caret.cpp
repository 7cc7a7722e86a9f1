// The one caret (owned by the focus window), cursors and mouse capture.
#include "platform/wm/window_manager.h"

namespace win {
using namespace platform;

void CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!wnd(hwnd)) return;
  wm().caret() = Caret{hwnd, width, height, 0, 0, 1};
  wm().damaged(hwnd, Damage::Caret);
}

void DestroyCaret() {
  wm().caret() = Caret{};
  wm().damaged(0, Damage::Caret);
}

void ShowCaret(HWND hwnd) {
  Caret& c = wm().caret();
  if (c.owner == 0 || (hwnd && hwnd != c.owner)) return;
  if (c.hide_count > 0) --c.hide_count;
  wm().damaged(c.owner, Damage::Caret);
}

void HideCaret(HWND hwnd) {
  Caret& c = wm().caret();
  if (c.owner == 0 || (hwnd && hwnd != c.owner)) return;
  ++c.hide_count;
  wm().damaged(c.owner, Damage::Caret);
}

void SetCaretPos(int x, int y) {
  Caret& c = wm().caret();
  c.x = x;
  c.y = y;
  wm().damaged(c.owner, Damage::Caret);
}

// Cursor handles are the cursor ids. The pointer a display shows follows from the hourglass
// and from what lies under the mouse (pointer.cpp).
HCURSOR LoadCursor(HINSTANCE, int id) { return static_cast<HCURSOR>(id & 0xFFFF); }
HICON LoadIcon(HINSTANCE, const char* name) { return name ? 1 : 0; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = wm().pointer_state().cursor;
  wm().pointer_state().cursor = cursor;
  update_pointer();
  return old;
}
HCURSOR GetCursor() { return wm().pointer_state().cursor; }

HWND SetCapture(HWND hwnd) {
  return wm().set_capture(hwnd);
}
void ReleaseCapture() { wm().release_capture(); }
HWND GetCapture() { return wm().capture(); }

}  // namespace win
