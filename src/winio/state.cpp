// The library-wide state and the lookup of a window's record.
#include <cstring>

#include "winio/lineedit.h"
#include "winio/state.h"

namespace winio {

std::array<char, TITLE_SIZE> winio_deftitle{"WINIO"};
const char winio_error[] = "WINIO ERROR";
const char winio_wclass[] = "winio_wcmain";
const char winio_icon[] = "winio_icon";
win::DWORD winio_wstyle = win::WS_OVERLAPPEDWINDOW | win::WS_VSCROLL | win::WS_HSCROLL;
int gcxDefFont = 0, gcyDefFont = 0;
int cWindows = 0;
HWND hCurrWnd = 0;
// The stream calls test this pointer, not hCurrWnd, to learn whether there is a current window.
WINIO_HWND whwndCurr = nullptr;
HWND hMaster = 0;
int nBusyCount = 0;
win::HCURSOR hCrsSave = 0;
win::WORD cxDefSize = 0, cyDefSize = 0;
std::array<char, ABOUT_SIZE> strAbout{};
win::RECT grectCurr{};
int gcxMax = 0, gcyMax = 0, gcxWidth = 0, gcyHeight = 0, gcyCap = 0, gcyMenu = 0, gcxScroll = 0,
    gcyScroll = 0;
bool g_ending = false;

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

// The current window is only forgotten here, not destroyed, and the start-up globals such as
// __hInst keep their values.
void winio_reset_state() {
  winio_deftitle = {"WINIO"};
  winio_wstyle = win::WS_OVERLAPPEDWINDOW | win::WS_VSCROLL | win::WS_HSCROLL;
  gcxDefFont = gcyDefFont = 0;
  cWindows = 0;
  hCurrWnd = 0;
  whwndCurr = nullptr;
  hMaster = 0;
  nBusyCount = 0;
  hCrsSave = 0;
  cxDefSize = cyDefSize = 0;
  strAbout = {};
  grectCurr = {};
  gcxMax = gcyMax = gcxWidth = gcyHeight = gcyCap = gcyMenu = gcxScroll = gcyScroll = 0;
  g_ending = false;
  break_reset();
  history_reset();
  winio_sethistfn(nullptr);
}

}  // namespace winio
