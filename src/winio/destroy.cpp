// The end of a console window: its hook, the library state that named it, its memory.
#include "winio/handlers.h"
#include "winio/state.h"

namespace winio {

LRESULT winio_wmdestroy(HWND hwnd, UINT, WPARAM, LPARAM) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  if (wd->destroy_func != nullptr) wd->destroy_func(hwnd);
  if (hwnd == hMaster) hMaster = 0;
  if (hwnd == hCurrWnd) {
    hCurrWnd = 0;
    whwndCurr = nullptr;
  }
  wmhandler_destroy(hwnd);
  win::SetWindowLong(hwnd, 4, 0);
  free_buffers(wd);
  win::HGLOBAL self = wd->hSelf;
  win::GlobalUnlock(self);
  win::GlobalFree(self);
  --cWindows;
  return 0;
}

}  // namespace winio
