// The per-window settings and reports of the library's interface, and the current window.
// Every call first looks the window up; something that is not a console window gets the
// neutral result and changes nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "winio/state.h"

namespace winio {

HWND winio_current() { return hCurrWnd; }

int winio_openwindows() { return cWindows; }

// The handle and its record are replaced together, since addchars uses both without comparing
// them. A result of 0 means either that hwnd was refused or that no window was current before.
HWND winio_setcurrent(HWND hwnd) {
  HWND old = hCurrWnd;
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  hCurrWnd = hwnd;
  whwndCurr = wd;
  return old;
}

void winio_settitle(HWND hwnd, const char* title) {
  if (wnddata(hwnd) == nullptr || title == nullptr) return;
  // Titles are cut to 127 characters and the NUL.
  std::array<char, TITLE_SIZE> bounded{};
  std::snprintf(bounded.data(), bounded.size(), "%s", title);
  win::SetWindowText(hwnd, bounded.data());
}

win::WORD winio_setfont(HWND hwnd, win::WORD wFont) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  // Scrolling turns columns into pixels by multiplying with cxChar, which needs a font whose
  // characters share one width.
  if (wFont != win::SYSTEM_FIXED_FONT && wFont != win::ANSI_FIXED_FONT && wFont != win::OEM_FIXED_FONT)
    return 0;
  win::WORD old = wd->curr_font;
  wd->curr_font = wFont;
  set_font(hwnd, wd);
  if (wd->tPaint) win::InvalidateRect(hwnd, nullptr, win::TRUE);
  return old;
}

win::WORD winio_setbufsize(HWND hwnd, win::WORD wSize, int bClear) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  uint32_t size = buffer_size_for(wSize);
  // Kept contents need room for the text, its terminator and the sentinel.
  if (!bClear) size = std::max<uint32_t>(size, wd->bufused + 2u);
  uint32_t old_size = wd->bufsize;
  // The text may lie in the slide area that drop_front made. It must be copied back into the
  // global block while that block is still locked; otherwise the reallocation would keep outdated
  // bytes and the slide's home pointer would go stale.
  come_home(wd);
  win::GlobalUnlock(wd->hBuffer);
  win::HGLOBAL h = win::GlobalReAlloc(wd->hBuffer, size, win::GMEM_MOVEABLE);
  // A failed reallocation leaves the old block valid, so it is locked again and the unchanged size
  // returned, even when bClear asked for clearing.
  if (h == 0) {
    wd->block = static_cast<char*>(win::GlobalLock(wd->hBuffer));
    return wd->bufsize;
  }
  wd->hBuffer = h;
  wd->block = static_cast<char*>(win::GlobalLock(h));
  // Reallocation does not zero the added bytes: growing from 4096 to 8192 clears bytes 4096 to
  // 8191 here.
  if (size > old_size) std::memset(wd->block + old_size, 0, size - old_size);
  wd->bufsize = static_cast<win::WORD>(size);
  if (bClear) winio_clear(hwnd);
  return wd->bufsize;
}

win::WORD winio_bufsize(HWND hwnd) {
  WINIO_HWND wd = wnddata(hwnd);
  return wd != nullptr ? wd->bufsize : 0;
}

void winio_clear(HWND hwnd) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return;
  reset_buffer(wd);
  if (wd->tPaint) win::InvalidateRect(hwnd, nullptr, win::TRUE);
  win::SetScrollRange(hwnd, win::SB_VERT, 1, 1, win::FALSE);
  win::SetScrollPos(hwnd, win::SB_VERT, 1, win::TRUE);
}

void winio_home(HWND hwnd) {
  if (wnddata(hwnd) == nullptr) return;
  // The key travels through the window's key handling, so the scroll handlers ignore it while
  // tPaint is off.
  win::SendMessage(hwnd, win::WM_KEYDOWN, win::VK_HOME, 0);
  win::SendMessage(hwnd, win::WM_KEYDOWN, win::VK_HOME, 0);
}

int winio_setpaint(HWND hwnd, int on) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  int old = wd->tPaint;
  wd->tPaint = on;
  // While painting is off, addchars leaves the scroll bar alone, so its range and position are
  // caught up here. With yCurrLine at 99 the range becomes 1 to 100; only the position call
  // redraws the bar.
  if (on) {
    // Home and End now span the whole buffer.
    wd->cScrollUD[win::SB_TOP] = -wd->yCurrLine;
    wd->cScrollUD[win::SB_BOTTOM] = line_step(wd->yCurrLine);
    win::InvalidateRect(hwnd, nullptr, win::TRUE);
    win::SetScrollRange(hwnd, win::SB_VERT, 1, wd->yCurrLine + 1, win::FALSE);
    win::SetScrollPos(hwnd, win::SB_VERT, wd->yTopOfWin + 1, win::TRUE);
  }
  return old;
}

int winio_frame_due() { return win::FrameDue() ? 1 : 0; }

LINEHANDLER winio_setlinefn(HWND hwnd, LINEHANDLER fn) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return nullptr;
  return std::exchange(wd->pfnLine, fn);
}

PAINT_FUNC winio_onpaintentry(HWND hwnd, PAINT_FUNC fn) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return nullptr;
  return std::exchange(wd->paintentry_func, fn);
}

PAINT_FUNC winio_onpaintexit(HWND hwnd, PAINT_FUNC fn) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return nullptr;
  return std::exchange(wd->paintexit_func, fn);
}

void winio_onclose(HWND hwnd, DESTROY_FUNC fn) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd != nullptr) wd->destroy_func = fn;
}

MENU_FUNC winio_setmenufunc(HWND hwnd, int id, MENU_FUNC fn) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return nullptr;
  // Menu ids start at 1 and slots at 0. A bad id gives -1 as a pointer, apart from the null that
  // means no window or no earlier function; callers must not call through it.
  if (id < 1 || id > MENU_IDS) return reinterpret_cast<MENU_FUNC>(static_cast<intptr_t>(-1));
  return std::exchange(wd->menu_func[id - 1], fn);
}

win::HMENU winio_hmenumain(HWND hwnd) {
  WINIO_HWND wd = wnddata(hwnd);
  return wd != nullptr ? wd->hMainMenu : 0;
}

win::HMENU winio_hmenufile(HWND hwnd) {
  WINIO_HWND wd = wnddata(hwnd);
  return wd != nullptr ? wd->hFileMenu : 0;
}

win::HMENU winio_hmenuhelp(HWND hwnd) {
  WINIO_HWND wd = wnddata(hwnd);
  return wd != nullptr ? wd->hHelpMenu : 0;
}

// When either argument is refused, *pwi keeps its old contents, and the caller gets no sign of it.
void winio_getinfo(HWND hwnd, PWINIOINFO pwi) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd != nullptr && pwi != nullptr) get_info(wd, pwi);
}

}  // namespace winio
