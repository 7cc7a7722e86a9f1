// The busy state: an hourglass and the mouse held by the current window while it lasts.
#include "winio/state.h"

namespace winio {

namespace {
HWND busy_window() { return hCurrWnd != 0 && win::IsWindow(hCurrWnd) ? hCurrWnd : hMaster; }
}  // namespace

void winio_setbusy() {
  if (nBusyCount++ != 0) return;  // nested calls only count
  HWND hwnd = busy_window();
  hCrsSave = win::SetClassWord(hwnd, win::GCW_HCURSOR, 0);
  win::SetCursor(win::LoadCursor(0, win::IDC_WAIT));
  win::SetCapture(hwnd);
}

void winio_resetbusy() {
  if (nBusyCount == 0 || --nBusyCount != 0) return;
  win::ReleaseCapture();
  win::SetCursor(hCrsSave);
  win::SetClassWord(busy_window(), win::GCW_HCURSOR, hCrsSave);
}

}  // namespace winio
