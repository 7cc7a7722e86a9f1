// Scrolling a console window by its scroll bars and the navigation keys.
#include <algorithm>

#include "winio/handlers.h"
#include "winio/lineedit.h"
#include "winio/state.h"

namespace winio {

// Indexed by key code - VK_PRIOR: Page Up, Page Down, End, Home, Left, Up, Right, Down.
const recVKtoSB VKtoSB[8] = {
    {SCROLL_NONE, win::SB_PAGEUP},   {SCROLL_NONE, win::SB_PAGEDOWN},
    {win::SB_TOP, win::SB_BOTTOM},   {win::SB_TOP, win::SB_TOP},
    {win::SB_LINEUP, SCROLL_NONE},   {SCROLL_NONE, win::SB_LINEUP},
    {win::SB_LINEDOWN, SCROLL_NONE}, {SCROLL_NONE, win::SB_LINEDOWN},
};

namespace {

// The new view position for a scroll code, or -1 when the message does nothing.
int scroll_target(const std::array<int, SCROLL_CODES>& steps, WPARAM code, LPARAM lParam, int now,
                  int max) {
  // Codes at or past SCROLL_CODES would index outside the step table, so they count as no scroll.
  if (code >= SCROLL_CODES) return -1;
  int step = steps[code];
  if (step == SCROLL_NONE) return -1;
  // The bars are set to view + 1, so thumb positions count from 1: thumb 5 means target 4. Other
  // steps are relative to the present position.
  int target = step == SCROLL_THUMB ? static_cast<int>(win::LOWORD(lParam)) - 1 : now + step;
  // Clamping lets a large step act as a jump: from column 40 the initial SB_TOP step of -127 gives
  // -87, which becomes 0.
  target = std::clamp(target, 0, max);
  return target == now ? -1 : target;
}

}  // namespace

LRESULT winio_wmhscroll(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr || !wd->tPaint) return 0;
  int old = wd->xLeftOfWin;
  int target = scroll_target(wd->cScrollLR, wParam, lParam, old, LINE_COLUMNS - 1);
  if (target < 0) return 0;
  wd->xLeftOfWin = target;
  // The shift runs against the view's movement: going from column 10 to 12 moves the pixels two
  // character widths left.
  win::ScrollWindow(hwnd, (old - target) * wd->cxChar, 0, nullptr, nullptr);
  win::SetScrollPos(hwnd, win::SB_HORZ, wd->xLeftOfWin + 1, win::TRUE);
  win::UpdateWindow(hwnd);
  return 0;
}

LRESULT winio_wmvscroll(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr || !wd->tPaint) return 0;
  int old = wd->yTopOfWin;
  // The step table is the window's own, and addchars rewrites its SB_BOTTOM entry as the text
  // grows. The lowest allowed top is the current line.
  int target = scroll_target(wd->cScrollUD, wParam, lParam, old, wd->yCurrLine);
  if (target < 0) return 0;
  set_view_top(wd, target);
  win::ScrollWindow(hwnd, 0, (old - target) * wd->cyChar, nullptr, nullptr);
  win::SetScrollPos(hwnd, win::SB_VERT, wd->yTopOfWin + 1, win::TRUE);
  win::UpdateWindow(hwnd);
  return 0;
}

LRESULT winio_wmkeydown(HWND hwnd, UINT, WPARAM wParam, LPARAM) {
  // Line editing and the line mark get the key first; it scrolls only when neither takes it.
  if (line_key(hwnd, wParam) || mark_key(hwnd, wParam)) return 0;
  if (wParam < win::VK_PRIOR || wParam > win::VK_DOWN) return 0;
  // The range check above keeps the index within 0 to 7. End finds {SB_TOP, SB_BOTTOM}, so it
  // sends two messages: column to the left edge, then view to the bottom.
  const recVKtoSB& r = VKtoSB[wParam - win::VK_PRIOR];
  if (r.hSB != SCROLL_NONE) win::SendMessage(hwnd, win::WM_HSCROLL, static_cast<WPARAM>(r.hSB), 0);
  if (r.vSB != SCROLL_NONE) win::SendMessage(hwnd, win::WM_VSCROLL, static_cast<WPARAM>(r.vSB), 0);
  return 0;
}

}  // namespace winio
