// The console stream calls on the current window: output through one output step, input from
// the window's keyboard queue with echo and line editing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "winio/handlers.h"
#include "winio/lineedit.h"
#include "winio/state.h"

namespace winio {

namespace {

constexpr std::array<char, WORK_AREA>& s = g_winio.s.printf_area;         // printf's work area
constexpr std::array<char, PUTS_AREA>& puts_area = g_winio.s.puts_area;  // puts builds its line here
const char nl[] = "\n";

void echo(int c) {
  if (whwndCurr != nullptr && whwndCurr->tEcho) fputchar(c);
}

}  // namespace

bool no_current_window() {
  if (whwndCurr != nullptr) return false;
  if (g_ending) return true;
  abort_exit();
}

// The output step: every output call ends here, on the current window.
void addchars(const char* pch, uint32_t cch) {
  WINIO_HWND wd = whwndCurr;
  HWND hwnd = hCurrWnd;
  int y0 = wd->yCurrLine, top0 = wd->yTopOfWin, left0 = wd->xLeftOfWin;
  make_avail(wd, cch);
  append2buffer(wd, pch, cch);
  if (wd->tPaint && wd->yCurrLine != y0)
    win::SetScrollRange(hwnd, win::SB_VERT, 1, wd->yCurrLine + 1, win::FALSE);
  compute_repaint(hwnd, wd);
  wd->cScrollUD[win::SB_BOTTOM] = line_step(wd->yCurrLine);
  if (!wd->tPaint) return;
  if (wd->yTopOfWin != top0) win::SetScrollPos(hwnd, win::SB_VERT, wd->yTopOfWin + 1, win::TRUE);
  if (wd->xLeftOfWin != left0) win::SetScrollPos(hwnd, win::SB_HORZ, wd->xLeftOfWin + 1, win::TRUE);
  wmhandler_yield();
}

int vprintf(const char* fmt, va_list marker) {
  if (no_current_window()) return 0;
  int n = std::vsnprintf(s.data(), s.size(), fmt, marker);
  if (n < 0) return 0;
  // Longer results are cut at the work area's size.
  if (n >= static_cast<int>(s.size())) n = static_cast<int>(s.size()) - 1;
  addchars(s.data(), static_cast<uint32_t>(n));
  return n;
}

int printf(const char* fmt, ...) {
  va_list marker;
  va_start(marker, fmt);
  int n = vprintf(fmt, marker);
  va_end(marker);
  return n;
}

int putchars(const char* text, uint32_t n) {
  if (no_current_window()) return 0;
  addchars(text, n);
  return static_cast<int>(n);
}

int putlines(const char* text, uint32_t n, const uint32_t* cuts, uint32_t ncuts) {
  if (no_current_window()) return 0;
  WINIO_HWND wd = whwndCurr;
  const HWND hwnd = hCurrWnd;
  PieceCuts pieces{cuts, ncuts};
  if (wd->tPaint) {
    for (uint32_t at = 0, end; at < n; at = end) {
      end = pieces.piece_end(text, at, n);
      addchars(text + at, end - at);
    }
    return static_cast<int>(n);
  }
  // Painting is off, so what addchars does after storing a piece is only compute_repaint's
  // following of the view: put_pieces keeps its top as a number, brought to the record here.
  ViewFollow view{wd->yTopOfWin, wd->yWinHeight};
  put_pieces(wd, text, 0, n, &pieces, &view, true);
  bring_view(wd, view);
  compute_repaint(hwnd, wd);
  wd->cScrollUD[win::SB_BOTTOM] = line_step(wd->yCurrLine);
  return static_cast<int>(n);
}

int puts(const char* str) {
  if (no_current_window()) return 0;
  // At most 1022 characters of str, then the line feed.
  size_t n = strnlen(str, puts_area.size() - 2);
  std::memcpy(puts_area.data(), str, n);
  std::memcpy(puts_area.data() + n, nl, 2);
  addchars(puts_area.data(), static_cast<uint32_t>(n + 1));
  return 0;
}

int fputchar(int c) {
  if (no_current_window()) return c;
  char ch = static_cast<char>(c & 0xFF);
  addchars(&ch, 1);
  return c;
}

int ch_input(char32_t* typed) {
  *typed = 0;
  // The current window is looked up on every turn: a handler run by the pump may change it.
  while (whwndCurr != nullptr && kb_empty(whwndCurr) && !break_pending()) wmhandler_yield();
  if (no_current_window()) return -1;
  if (break_pending()) return 3;
  uint8_t c = kb_get(whwndCurr, typed);
  if (c == 26 || c == 13) *typed = 0;
  if (c == 26) return -1;
  if (c == 13) return 10;
  return c;
}

int chInput() {
  char32_t typed;
  return ch_input(&typed);
}

int fgetchar() {
  int c = chInput();
  if (c == -1 || c == 3) return c;
  echo(c);
  return c;
}

char* ungets(const char* str) {
  char* result = const_cast<char*>(str);
  if (no_current_window()) return result;
  for (const char* p = str; *p != 0 && whwndCurr != nullptr; ++p) {
    HWND hwnd = hCurrWnd;
    WMHANDLER f = wmhandler_get(hwnd, win::WM_CHAR);
    if (f == nullptr) break;
    f(hwnd, win::WM_CHAR, static_cast<uint8_t>(*p), 0);
  }
  return result;
}

int kbhit() {
  if (whwndCurr == nullptr) return 0;
  if (kb_empty(whwndCurr)) {
    // Serve a message already waiting, so that a polling program sees typed keys.
    win::MSG msg;
    if (win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  return whwndCurr != nullptr && !kb_empty(whwndCurr) ? 1 : 0;
}

int winio_setecho(HWND hwnd, int flag) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  int old = wd->tEcho;
  wd->tEcho = flag;
  return old;
}

void abort_exit() {
  g_ending = true;
  std::exit(0);
}

}  // namespace winio
