// The marked line of a console window: a line chosen from the keyboard, shown inverted, that
// Enter hands to the line handler as a double-click would.
#include <algorithm>
#include <string>

#include "winio/handlers.h"
#include "winio/state.h"

namespace winio {

namespace {

// The last line that can hold the mark: the empty line after the last line feed cannot.
int last_markable(const WINIO_WNDDATA* wd) {
  return wd->xCurrPos == 0 && wd->yCurrLine > 0 ? wd->yCurrLine - 1 : wd->yCurrLine;
}

// The marked line counted from the first stored line, -1 none.
int mark_line(const WINIO_WNDDATA* wd) {
  if (wd->yMark < 0) return -1;
  const int64_t line = static_cast<int64_t>(wd->yMark) - wd->cLinesDiscarded;
  return static_cast<int>(std::clamp<int64_t>(line, 0, last_markable(wd)));
}

win::RECT line_rect(const WINIO_WNDDATA* wd, int line) {
  const int row = line - wd->yTopOfWin;
  return win::RECT{0, row * wd->cyChar, (wd->xWinWidth + 3) * wd->cxChar, (row + 1) * wd->cyChar};
}

void invalidate_line(HWND hwnd, const WINIO_WNDDATA* wd, int line) {
  if (line < 0 || !wd->tPaint) return;
  const win::RECT r = line_rect(wd, line);
  // Erased, so that a line no longer marked loses its inverse video.
  win::InvalidateRect(hwnd, &r, win::TRUE);
}

void move_mark(HWND hwnd, WINIO_HWND wd, int line) {
  line = std::clamp(line, 0, last_markable(wd));
  invalidate_line(hwnd, wd, mark_line(wd));
  wd->yMark = line + wd->cLinesDiscarded;
  // The view follows the mark.
  const int rows = std::max(1, wd->yWinHeight);
  int top = wd->yTopOfWin;
  if (line < top) top = line;
  if (line >= top + rows) top = line - rows + 1;
  if (top != wd->yTopOfWin)
    win::SendMessage(hwnd, win::WM_VSCROLL, win::SB_THUMBPOSITION, win::MAKELONG(static_cast<win::WORD>(top + 1), 0));
  invalidate_line(hwnd, wd, line);
}

Pos line_start(const WINIO_WNDDATA* wd, int line) {
  Pos p = wd->fpTopOfWin;
  for (int i = wd->yTopOfWin; i < line; ++i) p = nextline(wd, p);
  for (int i = wd->yTopOfWin; i > line; --i) p = prevline(wd, p);
  return p;
}

}  // namespace

int winio_setmark(HWND hwnd, int lineno) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  const int old = mark_line(wd) + 1;
  if (lineno <= 0) {
    invalidate_line(hwnd, wd, mark_line(wd));
    wd->yMark = -1;
  } else {
    move_mark(hwnd, wd, lineno - 1);
  }
  return old;
}

bool mark_key(HWND hwnd, WPARAM vk) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr || wd->yMark < 0) return false;
  const int line = mark_line(wd);
  const int page = std::max(1, wd->yWinHeight - 1);
  switch (vk) {
    case win::VK_UP: move_mark(hwnd, wd, line - 1); return true;
    case win::VK_DOWN: move_mark(hwnd, wd, line + 1); return true;
    case win::VK_PRIOR: move_mark(hwnd, wd, line - page); return true;
    case win::VK_NEXT: move_mark(hwnd, wd, line + page); return true;
    case win::VK_HOME: move_mark(hwnd, wd, 0); return true;
    case win::VK_END: move_mark(hwnd, wd, last_markable(wd)); return true;
    default: return false;
  }
}

bool mark_char(HWND hwnd, uint8_t c) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr || wd->yMark < 0 || (c != '\r' && c != 27)) return false;
  if (c == 27) {
    win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
    return true;
  }
  if (wd->pfnLine == nullptr) return true;
  const int line = mark_line(wd);
  const Pos p = line_start(wd, line);
  // A copy for the call, as a double-click gives.
  const std::string text(wd->block + p, line_length(wd, p));
  wd->pfnLine(hwnd, text.c_str(), line + 1);
  return true;
}

void paint_mark(const WINIO_WNDDATA* wd, win::HDC hdc, const win::RECT& rc) {
  const int line = mark_line(wd);
  if (line < wd->yTopOfWin || line > wd->yTopOfWin + wd->yWinHeight) return;
  win::RECT r = line_rect(wd, line);
  r.left = std::max(r.left, rc.left);
  r.right = std::min(r.right, rc.right);
  win::HighlightRect(hdc, &r);
}

}  // namespace winio
