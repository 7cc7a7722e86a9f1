// Where the next console window goes and how big it is.
#include <algorithm>

#include "winio/state.h"

namespace winio {

void new_rect() {
  if (hMaster != 0 && win::IsWindow(hMaster)) {
    // Relative to the main window's corner, in a widening pattern: right/left by bit 1 of the
    // count of open windows, down/up by bit 2, two more caption heights every four windows.
    win::RECT r{};
    win::GetWindowRect(hMaster, &r);
    int n = cWindows;
    int k = n / 4 + 1;
    grectCurr.left = std::clamp(r.left + k * ((n & 1) ? 2 : -2) * gcyCap, 0, std::max(0, gcxMax));
    grectCurr.top = std::clamp(r.top + k * ((n & 2) ? 2 : -2) * gcyCap, 0, std::max(0, gcyMax));
  }
  int left = grectCurr.left, top = grectCurr.top;
  grectCurr.right = cxDefSize != 0 ? cxDefSize * gcxDefFont + gcxScroll
                                   : std::min(left + gcxWidth, gcxMax) - left;
  grectCurr.bottom = cyDefSize != 0 ? (cyDefSize + 1) * gcyDefFont + gcyScroll + gcyCap + gcyMenu
                                    : std::min(top + gcyHeight, gcyMax) - top;
  gcxWidth = gcxMax / 2;
  gcyHeight = gcyMax / 2;
}

win::DWORD winio_defwindowsize(win::DWORD dwSize) {
  win::DWORD old = static_cast<win::DWORD>(cxDefSize) | (static_cast<win::DWORD>(cyDefSize) << 16);
  cxDefSize = static_cast<win::WORD>(dwSize & 0xFFFF);
  cyDefSize = static_cast<win::WORD>(dwSize >> 16);
  return old;
}

}  // namespace winio
