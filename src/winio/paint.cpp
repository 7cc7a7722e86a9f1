// Drawing a console window: following the output with the view, requesting repaints, painting
// the stored lines, the caret, and the geometry taken from size notifications.
#include <algorithm>
#include <cstring>

#include "winio/handlers.h"
#include "winio/state.h"

namespace winio {

namespace {

// Gives 0 for a zero or negative divisor, so a window whose character size is not yet set counts
// as holding no cells.
int safe_div(int a, int b) { return b > 0 ? a / b : 0; }

// Turns the pixel rectangle into cells and draws only those. With cxChar 8, xLeftOfWin 3 and rc
// from 20 to 50, the columns are 5 to 9, and the text goes out from pixel 16.
void draw_lines(const WINIO_WNDDATA* wd, win::HDC hdc, const win::RECT& rc) {
  if (wd->cxChar <= 0 || wd->cyChar <= 0) return;
  int xLeft = rc.left / wd->cxChar + wd->xLeftOfWin;
  int xRight = rc.right / wd->cxChar + wd->xLeftOfWin;
  int yTop = rc.top / wd->cyChar;
  int yBottom = rc.bottom / wd->cyChar;
  if (xLeft < 0 || yTop < 0 || xRight < xLeft) return;
  win::SelectObject(hdc, win::GetStockObject(wd->curr_font));
  Pos p = wd->fpTopOfWin;
  // Rows count from the view's top while lines vary in length, so the first row's position is
  // found only by stepping line by line.
  for (int skipped = 0; skipped < yTop; ++skipped) {
    if (p >= wd->fpCurrLine) return;  // the rows asked for lie below the last line
    p = nextline(wd, p);
  }
  Pos end = fpBuffer + wd->bufused;
  for (int i = yTop; i <= yBottom; ++i) {
    uint32_t len = line_length(wd, p);
    // A line that ends left of xLeft gives j equal to its length and a count of 0, so nothing is
    // read past its NUL.
    int j = static_cast<int>(std::min<uint32_t>(len, static_cast<uint32_t>(xLeft)));
    int count = std::min(static_cast<int>(len) - j, xRight - xLeft + 1);
    if (count > 0)
      win::TextOut(hdc, wd->cxChar * (j - wd->xLeftOfWin), wd->cyChar * i, wd->block + p + j, count);
    if (p + len >= end) break;  // the last stored line
    p += len + 1;               // the next line starts after this one's NUL
  }
}

}  // namespace

// Counts the whole cells left beside the scroll bars. A client area narrower than a bar gives 0,
// not a negative size.
void fit_view(WINIO_HWND wd) {
  wd->xWinWidth = std::max(0, safe_div(wd->cxWidth - gcxScroll, wd->cxChar));
  wd->yWinHeight = std::max(0, safe_div(wd->cyHeight - gcyScroll, wd->cyChar));
}

void compute_repaint() {
  if (whwndCurr != nullptr) compute_repaint(hCurrWnd, whwndCurr);
}

// Moves the view after the write position first, then invalidates, because the band below is
// measured from the new top and left.
void compute_repaint(HWND hwnd, WINIO_HWND wd) {
  bool whole = false;
  const int top = top_following(wd->yTopOfWin, wd->yWinHeight, wd->yCurrLine);
  if (top != wd->yTopOfWin) {
    set_view_top(wd, top);
    whole = true;
  }
  const int left = left_following(wd->xLeftOfWin, wd->xWinWidth, wd->xCurrPos);
  if (left != wd->xLeftOfWin) {
    wd->xLeftOfWin = left;
    whole = true;
  }
  if (wd->tPaint) {
    // A moved view shifts every visible row, so no band would cover the change.
    if (whole) {
      win::InvalidateRect(hwnd, nullptr, win::TRUE);
    } else {
      // Only what changed: on the same line from the leftmost changed column, across lines
      // everything from the previous line down; after a carriage return from column 0 and one
      // line further.
      win::RECT band;
      // The smaller column also covers a write position that went back: from column 14 to 10, with
      // the view at 0 and cxChar 8, the band starts at pixel 80.
      band.left = (wd->yCurrLine == wd->yCL && !wd->tCR)
                      ? std::max(0, std::min(wd->xCurrPos, wd->xCP) - wd->xLeftOfWin) * wd->cxChar
                      : 0;
      band.top = std::max(0, wd->yCL - wd->yTopOfWin) * wd->cyChar;
      band.right = (wd->xWinWidth + 3) * wd->cxChar;
      band.bottom = (wd->yCurrLine - wd->yTopOfWin + wd->tCR + 1) * wd->cyChar;
      win::InvalidateRect(hwnd, &band, win::TRUE);
    }
  }
  // Recorded on every call, even with tPaint off, because the next band starts from here.
  wd->yCL = wd->yCurrLine;
  wd->xCP = wd->xCurrPos;
}

LRESULT winio_wmpaint(HWND hwnd, UINT, WPARAM, LPARAM) {
  WINIO_HWND wd = wnddata(hwnd);
  win::PAINTSTRUCT ps{};
  win::HDC hdc = win::BeginPaint(hwnd, &ps);
  if (wd == nullptr) {
    // Without this BeginPaint and EndPaint pair the update region would stay invalid and Windows
    // would keep sending WM_PAINT.
    win::EndPaint(hwnd, &ps);
    return 0;
  }
  WINIOINFO wi;
  get_info(wd, &wi);
  // An entry hook that returns 0 suppresses only the stored lines; the mark and the exit hook
  // still run.
  bool draw = wd->paintentry_func == nullptr || wd->paintentry_func(hwnd, hdc, &ps, &wi) != 0;
  if (draw) draw_lines(wd, hdc, ps.rcPaint);
  paint_mark(wd, hdc, ps.rcPaint);
  if (wd->paintexit_func != nullptr) wd->paintexit_func(hwnd, hdc, &ps, &wi);
  win::EndPaint(hwnd, &ps);
  if (win::GetFocus() == hwnd) adjust_caret(wd);
  return 0;
}

// The comparisons include the cell just past the last whole row or column, which may be partly
// visible.
bool caret_visible(const WINIO_WNDDATA* wd) {
  return wd->yTopOfWin + wd->yWinHeight >= wd->yCurrLine &&
         wd->xLeftOfWin + wd->xWinWidth >= wd->xCurrPos && wd->xCurrPos >= wd->xLeftOfWin;
}

namespace {
void place_caret(const WINIO_WNDDATA* wd) {
  win::SetCaretPos((wd->xCurrPos - wd->xLeftOfWin) * wd->cxChar,
                   (wd->yCurrLine - wd->yTopOfWin) * wd->cyChar);
}
}  // namespace

LRESULT winio_wmsetfocus(HWND hwnd, UINT, WPARAM, LPARAM) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  // A new caret starts hidden, so it appears only through ShowCaret below.
  win::CreateCaret(hwnd, 0, 2, wd->cyChar);
  wd->tCaret = caret_visible(wd);
  if (wd->tCaret) {
    place_caret(wd);
    win::ShowCaret(hwnd);
  }
  return 0;
}

LRESULT winio_wmkillfocus(HWND hwnd, UINT, WPARAM, LPARAM) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd != nullptr && wd->tCaret) {
    win::HideCaret(hwnd);
    wd->tCaret = 0;
  }
  win::DestroyCaret();
  return 0;
}

// HideCaret calls add up, so tCaret makes sure that show and hide are called only when visibility
// changes.
void adjust_caret(WINIO_HWND wd) {
  HWND focus = win::GetFocus();
  bool visible = caret_visible(wd);
  if (visible) place_caret(wd);
  if (visible && !wd->tCaret) win::ShowCaret(focus);
  if (!visible && wd->tCaret) win::HideCaret(focus);
  wd->tCaret = visible;
}

LRESULT winio_wmsize(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  wd->cxWidth = win::LOWORD(lParam);
  wd->cyHeight = win::HIWORD(lParam);
  fit_view(wd);
  // A page is at least one column or line, also in a window too small to show one.
  int xPage = std::max(1, wd->xWinWidth / 2);
  // Paging keeps one line in common: 24 rows move by 23.
  int yPage = std::max(1, wd->yWinHeight - 1);
  wd->cScrollLR[win::SB_PAGEUP] = -xPage;
  wd->cScrollLR[win::SB_PAGEDOWN] = xPage;
  wd->cScrollUD[win::SB_PAGEUP] = -yPage;
  wd->cScrollUD[win::SB_PAGEDOWN] = yPage;
  win::SetScrollRange(hwnd, win::SB_HORZ, 1, LINE_COLUMNS, win::FALSE);
  // Scroll positions start at 1 while columns and lines start at 0. The range is set without a
  // redraw, since this call redraws the bar.
  win::SetScrollPos(hwnd, win::SB_HORZ, wd->xLeftOfWin + 1, win::TRUE);
  win::SetScrollRange(hwnd, win::SB_VERT, 1, wd->yCurrLine + 1, win::FALSE);
  win::SetScrollPos(hwnd, win::SB_VERT, wd->yTopOfWin + 1, win::TRUE);
  return 0;
}

}  // namespace winio
