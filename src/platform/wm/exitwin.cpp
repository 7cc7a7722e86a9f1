// ExitWindows: every top-level window is asked; if all agree the desktop ends.
#include "platform/desktop_end.h"
#include "platform/wm/window_manager.h"

namespace win {
using namespace platform;

BOOL ExitWindows(DWORD, UINT) {
  std::vector<HWND> z = wm().zorder();
  std::vector<HWND> asked;
  for (HWND h : z) {
    if (!IsWindow(h)) continue;
    if (SendMessage(h, WM_QUERYENDSESSION, 0, 0) == 0) {
      // The windows that agreed learn that the session goes on.
      for (HWND a : asked)
        if (IsWindow(a)) SendMessage(a, WM_ENDSESSION, FALSE, 0);
      return FALSE;
    }
    asked.push_back(h);
  }
  for (HWND h : asked)
    if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, TRUE, 0);
  desktop_end(0);
}

}  // namespace win
