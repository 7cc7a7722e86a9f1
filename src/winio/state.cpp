// The library-wide state and the lookup of a window's record.
#include <cstring>

#include "winio/lineedit.h"
#include "winio/state.h"

namespace winio {

WinioStateHome::WinioStateHome() : s() {}
WinioStateHome::~WinioStateHome() {}

WinioStateHome g_winio;

void fresh_state() { g_winio.s = WinioState{}; }

const char winio_error[] = "WINIO ERROR";
const char winio_wclass[] = "winio_wcmain";
const char winio_icon[] = "winio_icon";

// Indexed by scroll code: line up/down, page up/down, thumb position/track, top, bottom, end.
const std::array<int, SCROLL_CODES> gcScrollLR{-1, 1, -1, 1, SCROLL_THUMB, SCROLL_THUMB, -127, 127, SCROLL_NONE};
// The top and bottom steps of -1 and 1 are starting values: winio_setpaint and addchars overwrite
// them in a window's own cScrollUD as the text grows.
const std::array<int, SCROLL_CODES> gcScrollUD{-1, 1, -1, 1, SCROLL_THUMB, SCROLL_THUMB, -1, 1, SCROLL_NONE};

WINIO_HWND wnddata(HWND hwnd) {
  if (hwnd == 0 || !win::IsWindow(hwnd)) return nullptr;
  char cls[32] = {};
  win::GetClassName(hwnd, cls, sizeof cls);
  // The class must match before the extra bytes are read, because another class may keep something
  // else at offset 4. A longer name cut to 31 characters still cannot equal this shorter one.
  if (std::strcmp(cls, winio_wclass) != 0) return nullptr;
  return reinterpret_cast<WINIO_HWND>(win::GetWindowLong(hwnd, 4));
}

void get_info(const WINIO_WNDDATA* wd, PWINIOINFO pwi) {
  pwi->dimChar = {wd->cxChar, wd->cyChar};
  pwi->posCurr = {wd->xCurrPos, wd->yCurrLine};
  // Right and bottom are exclusive: a left column of 10 and a width of 80 give 90, while the last
  // column in view is 89.
  pwi->rectView = {wd->xLeftOfWin, wd->yTopOfWin, wd->xLeftOfWin + wd->xWinWidth,
                   wd->yTopOfWin + wd->yWinHeight};
  pwi->cDiscarded = wd->cLinesDiscarded;
}

}  // namespace winio
