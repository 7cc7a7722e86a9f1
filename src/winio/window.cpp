// Start of the library, creation of console windows, closing them and the final wait.
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>

#include "winio/handlers.h"
#include "winio/state.h"

namespace winio {

namespace {

// Returns 0 when registration fails. winio_init calls this only when there is no previous
// instance.
win::ATOM initialize_class() {
  win::WNDCLASS wc{};
  wc.style = win::CS_HREDRAW | win::CS_VREDRAW | win::CS_DBLCLKS;
  wc.lpfnWndProc = WMHANDLER_WNDPROC;
  wc.cbClsExtra = 0;
  // wnddata reads the record pointer from offset 4 of these bytes, so shrinking them would break
  // the lookup of every console window.
  wc.cbWndExtra = 8;
  wc.hInstance = __hInst;
  wc.hIcon = win::LoadIcon(__hInst, winio_icon);
  wc.hCursor = win::LoadCursor(0, win::IDC_ARROW);
  wc.hbrBackground = win::GetStockObject(win::WHITE_BRUSH);
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = winio_wclass;
  return win::RegisterClass(&wc);
}

// Each window gets a table of its own, built here before the window exists; null means that the
// table could not be created.
WMTAB new_wmtab() {
  WMTAB tab = wmhandler_create();
  if (tab == nullptr) return nullptr;
  wmhandler_settab(tab, win::WM_PAINT, winio_wmpaint);
  wmhandler_settab(tab, win::WM_SIZE, winio_wmsize);
  wmhandler_settab(tab, win::WM_COMMAND, winio_wmcommand);
  wmhandler_settab(tab, win::WM_DESTROY, winio_wmdestroy);
  wmhandler_settab(tab, win::WM_CLOSE, winio_wmclose);
  wmhandler_settab(tab, win::WM_CHAR, winio_wmchar);
  wmhandler_settab(tab, win::WM_HSCROLL, winio_wmhscroll);
  wmhandler_settab(tab, win::WM_VSCROLL, winio_wmvscroll);
  wmhandler_settab(tab, win::WM_SETFOCUS, winio_wmsetfocus);
  wmhandler_settab(tab, win::WM_KILLFOCUS, winio_wmkillfocus);
  wmhandler_settab(tab, win::WM_KEYDOWN, winio_wmkeydown);
  wmhandler_settab(tab, win::WM_LBUTTONDBLCLK, winio_wmldblclk);
  wmhandler_settab(tab, win::WM_TB_DUMPTEXT, winio_wmdumptext);
  return tab;
}

// Zero handles are skipped, so a caller may pass menus that were not made.
void destroy_menus(win::HMENU a, win::HMENU b, win::HMENU c) {
  for (win::HMENU m : {a, b, c})
    if (m != 0) win::DestroyMenu(m);
}

// Builds the menus, creates the window, then fills in the record and shows it. A return of 0 means
// the menus made here are destroyed, while the record and message table remain the caller's to
// free.
HWND new_window(LPCREATEPARAMS cp, const char* strTitle, win::WORD wFlags) {
  auto* wd = static_cast<WINIO_HWND>(cp->lpData);
  // hMaster stays 0 until a first window has been fully set up, so a failed first attempt leaves
  // the next one to be the first. Only the first window gets a Help menu.
  bool first = hMaster == 0;
  win::HMENU hMain = 0, hFile = 0, hHelp = 0;
  if (wFlags & WINIO_FLAG_MENU) {
    hFile = win::CreatePopupMenu();
    hMain = win::CreateMenu();
    if (first) hHelp = win::CreatePopupMenu();
    // The chain stops at the first call that fails, and the block below then discards whatever was
    // built.
    bool ok = hFile != 0 && hMain != 0 && (!first || hHelp != 0) &&
              win::AppendMenu(hFile, win::MF_STRING, WINIO_ID_SAVE, "&Save Buffer...") &&
              win::AppendMenu(hFile, win::MF_SEPARATOR, 0, nullptr) &&
              win::AppendMenu(hFile, win::MF_STRING, WINIO_ID_EXIT, "E&xit") &&
              (!first || win::AppendMenu(hHelp, win::MF_STRING, WINIO_ID_ABOUT, "&About...")) &&
              win::AppendMenu(hMain, win::MF_POPUP, hFile, "&File") &&
              (!first || win::AppendMenu(hMain, win::MF_POPUP, hHelp, "&Help"));
    if (!ok) {
      destroy_menus(hMain, hFile, hHelp);
      return 0;
    }
  }
  // Stored before CreateWindow, because that call already delivers messages to the window
  // procedure before it returns.
  wd->hMainMenu = hMain;
  wd->hFileMenu = hFile;
  wd->hHelpMenu = hHelp;
  HWND owner = (wFlags & WINIO_FLAG_OWNED) ? hMaster : 0;
  // The right and bottom members of grectCurr hold a width and a height here, which is what
  // CreateWindow expects.
  HWND hwnd = win::CreateWindow(winio_wclass, strTitle, winio_wstyle, grectCurr.left, grectCurr.top,
                                grectCurr.right, grectCurr.bottom, owner, hMain, __hInst, cp);
  if (hwnd == 0) {
    destroy_menus(hMain, hFile, hHelp);
    return 0;
  }
  // Handlers sit at id - 1, so WINIO_ID_SAVE, 33, uses slot 32.
  if (first) wd->menu_func[WINIO_ID_ABOUT - 1] = winio_doabout;
  wd->menu_func[WINIO_ID_SAVE - 1] = winio_dosave;
  wd->menu_func[WINIO_ID_EXIT - 1] = winio_doexit;
  set_font(hwnd, wd);
  // The first cell size measured becomes the library default; later windows leave it alone.
  if (gcxDefFont == 0) {
    gcxDefFont = wd->cxChar;
    gcyDefFont = wd->cyChar;
  }
  winio_clear(hwnd);
  win::ShowWindow(hwnd, first ? __nCmdShow : win::SW_SHOWNORMAL);
  win::UpdateWindow(hwnd);
  if (first) {
    // Added only after the first window exists, so it affects the style of the windows created
    // after it.
    winio_wstyle |= win::WS_POPUP;
    hMaster = hwnd;
  } else if (!(wFlags & WINIO_FLAG_EXIT) && hFile != 0) {
    // The first window keeps its Exit item enabled whatever its flags; a later one needs
    // WINIO_FLAG_EXIT for that.
    win::EnableMenuItem(hFile, WINIO_ID_EXIT, win::MF_GRAYED | win::MF_DISABLED);
  }
  return hwnd;
}

// The handle is copied out first because wd lies inside the very block that is unlocked and freed
// here.
void free_record(WINIO_HWND wd) {
  win::HGLOBAL h = wd->hSelf;
  win::GlobalUnlock(h);
  win::GlobalFree(h);
}

// Draws the global-heap blocks of one console window: its record, its message table, its text
// buffer and, unless WINIO_FLAG_NOKEYBOARD, its keyboard queue. All or nothing.
bool alloc_blocks(win::WORD wBufSize, win::WORD wFlags, WINIO_HWND* out_wd, WMTAB* out_tab) {
  // The record's block stays locked from here until free_record, since the rest of the library
  // reaches it through a plain pointer.
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, sizeof(WINIO_WNDDATA));
  void* mem = h != 0 ? win::GlobalLock(h) : nullptr;
  if (mem == nullptr) {
    if (h != 0) win::GlobalFree(h);
    return false;
  }
  auto* wd = new (mem) WINIO_WNDDATA;
  // Must be set before any failure path below, as free_record finds the block through it.
  wd->hSelf = h;
  WMTAB tab = new_wmtab();
  if (tab == nullptr) {
    free_record(wd);
    return false;
  }
  // On failure the table and the record are given back in reverse order, and the out parameters
  // are left untouched.
  if (!initialize_buffers(wd, wBufSize, wFlags)) {
    win::GlobalFree(win::GlobalHandle(tab));
    free_record(wd);
    return false;
  }
  *out_wd = wd;
  *out_tab = tab;
  return true;
}

// The record goes last, because free_buffers still needs it.
void free_blocks(WINIO_HWND wd, WMTAB tab) {
  win::GlobalFree(win::GlobalHandle(tab));
  free_buffers(wd);
  free_record(wd);
}

}  // namespace

// Allocates and releases the blocks without creating a window. A result of 0 means that the
// allocation failed.
win::DWORD window_heap(win::WORD wBufSize, win::WORD wFlags) {
  const win::DWORD before = win::GetFreeSpace(0);
  WINIO_HWND wd = nullptr;
  WMTAB tab = nullptr;
  if (!alloc_blocks(wBufSize, wFlags, &wd, &tab)) return 0;
  const win::DWORD after = win::GetFreeSpace(0);
  free_blocks(wd, tab);
  return before - after;
}

int winio_init() {
  // With a previous instance running, the class is taken as already registered and the step is
  // skipped.
  if (__hPrevInst == 0 && initialize_class() == 0) {
    winio_warn(0, winio_error, "Could not create class");
    return 0;
  }
  gcxMax = win::GetSystemMetrics(win::SM_CXSCREEN);
  gcyMax = win::GetSystemMetrics(win::SM_CYSCREEN);
  // The division comes first and truncates: a 1023-pixel screen gives 255 * 3 = 765.
  gcxWidth = (gcxMax / 4) * 3;
  gcyHeight = (gcyMax / 4) * 3;
  gcyCap = win::GetSystemMetrics(win::SM_CYCAPTION);
  gcyMenu = win::GetSystemMetrics(win::SM_CYMENU);
  gcxScroll = win::GetSystemMetrics(win::SM_CXVSCROLL);
  gcyScroll = win::GetSystemMetrics(win::SM_CYHSCROLL);
  win::RECT prev{};
  // The previous instance's rectangle is used only if it was copied whole. It is then shifted by
  // one scroll bar's width and height so the windows cascade, wrapping to one step from the edge
  // once it would start off the screen.
  if (__hPrevInst != 0 && win::GetInstanceData(__hPrevInst, &prev, sizeof prev) == sizeof prev) {
    grectCurr = prev;
    grectCurr.left += gcxScroll;
    if (grectCurr.left >= gcxMax) grectCurr.left = gcxScroll;
    grectCurr.top += gcyScroll;
    if (grectCurr.top >= gcyMax) grectCurr.top = gcyScroll;
  } else {
    // Otherwise the position starts an eighth of the way in, at 128 on a 1024-pixel wide screen.
    grectCurr.left = gcxMax / 8;
    grectCurr.top = gcyMax / 8;
  }
  // The default title is bounded to its 127 characters.
  const char* cmdline = __lpCmdLine != nullptr ? __lpCmdLine : "";
  if (cmdline[0] != 0)
    std::snprintf(winio_deftitle.data(), winio_deftitle.size(), "%s %s", __szModule.data(), cmdline);
  else
    std::snprintf(winio_deftitle.data(), winio_deftitle.size(), "%s", __szModule.data());
  // Whether the process holds the exit handler: a fact of the process, not of the library's
  // state, so a fresh state keeps it (a second registration would run winio_end twice).
  static bool registered = false;
  if (!registered) {
    std::atexit(winio_end);
    registered = true;
  }
  return 1;
}

void set_font(HWND hwnd, WINIO_HWND wd) {
  win::HDC hdc = win::GetDC(hwnd);
  win::SelectObject(hdc, win::GetStockObject(wd->curr_font));
  win::TEXTMETRIC tm{};
  bool measured = win::GetTextMetrics(hdc, &tm);
  win::ReleaseDC(hwnd, hdc);
  // A failed or non-positive measurement leaves the old cell size in place. Line height includes
  // the external leading, so a height of 13 with leading 3 gives 16. The fit is recomputed either
  // way.
  if (measured && tm.tmAveCharWidth > 0 && tm.tmHeight + tm.tmExternalLeading > 0) {
    wd->cxChar = tm.tmAveCharWidth;
    wd->cyChar = tm.tmHeight + tm.tmExternalLeading;
  }
  fit_view(wd);
}

// Returns 0 on failure with all blocks released. new_rect runs first because new_window takes its
// placement from grectCurr.
HWND winio_window(const char* strTitle, win::WORD wBufSize, win::WORD wFlags) {
  new_rect();
  WINIO_HWND wd = nullptr;
  WMTAB tab = nullptr;
  if (!alloc_blocks(wBufSize, wFlags, &wd, &tab)) return 0;
  // The tables are copied, not shared, because output changes the SB_BOTTOM step in the window's
  // own record.
  wd->cScrollLR = gcScrollLR;
  wd->cScrollUD = gcScrollUD;
  std::snprintf(wd->strSaveFile.data(), wd->strSaveFile.size(), "%s.LOG", __szModule.data());
  // This may live on the stack, since CreateWindow is finished with it before new_window returns.
  CREATEPARAMS cp{tab, wd};
  HWND hwnd = new_window(&cp, strTitle != nullptr ? strTitle : winio_deftitle.data(), wFlags);
  if (hwnd == 0) {
    free_blocks(wd, tab);
    return 0;
  }
  // Counted only once creation has succeeded, because winio_end keeps waiting until the count is
  // back at 0.
  ++cWindows;
  wmhandler_yield();
  return hwnd;
}

// The lookup makes this a no-op for handles that are not console windows.
void winio_close(HWND hwnd) {
  if (wnddata(hwnd) != nullptr) win::DestroyWindow(hwnd);
}

// Destroys the first window only; windows created with WINIO_FLAG_OWNED go with it, as Windows
// destroys owned windows along with their owner.
void winio_closeall() {
  if (hMaster != 0) win::DestroyWindow(hMaster);
}

void winio_end() {
  // Set before pumping: a handler may make a stream call with no current window, and
  // no_current_window would otherwise call exit from inside this exit handler.
  g_ending = true;
  // Program windows keep the desktop up too, as console windows do.
  while (cWindows != 0 || win::GetNumTasks() > 1) wmhandler_yield();
}

}  // namespace winio
