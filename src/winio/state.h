// Library-wide state of the console library and the start-up globals that WinMain writes.
// Private to the library.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win.h"
#include "winio/wnddata.h"

namespace winio {

// ---- start-up globals (written by WinMain, read by the library) -----------------------------
extern win::HINSTANCE __hInst;
extern win::HINSTANCE __hPrevInst;
extern const char* __lpCmdLine;
extern int __nCmdShow;
extern std::array<char, 9> __szModule;
extern HWND __hMainWnd;
extern unsigned __hAppTimer;

// Writes the module base name of instance hInst (at most 8 characters, the name before its
// first dot, without directory) into strName, which holds 9 bytes.
void getexefilename(win::HINSTANCE hInst, char* strName);
// The same rule applied to a file name already read.
void module_base_name(const char* path, char* strName, int size);

// ---- windows ------------------------------------------------------------------------------
constexpr int TITLE_SIZE = 128;
constexpr int ABOUT_SIZE = 513;
constexpr int WORK_AREA = 4096;
constexpr int PUTS_AREA = 1024;

extern std::array<char, TITLE_SIZE> winio_deftitle;
extern const char winio_error[];
extern const char winio_wclass[];
extern const char winio_icon[];
extern win::DWORD winio_wstyle;
extern int gcxDefFont, gcyDefFont;
extern int cWindows;
extern HWND hCurrWnd;
extern WINIO_HWND whwndCurr;
extern HWND hMaster;
extern int nBusyCount;
extern win::HCURSOR hCrsSave;
extern win::WORD cxDefSize, cyDefSize;
extern std::array<char, ABOUT_SIZE> strAbout;
extern win::RECT grectCurr;  // left = x, top = y, right = width, bottom = height
extern int gcxMax, gcyMax, gcxWidth, gcyHeight, gcyCap, gcyMenu, gcxScroll, gcyScroll;

// Library-wide scroll step tables copied into each new window.
extern const std::array<int, SCROLL_CODES> gcScrollLR;
extern const std::array<int, SCROLL_CODES> gcScrollUD;

// Set once the program is ending (exit called, or the final wait begun): a stream call that
// finds no current window then returns instead of calling exit again.
extern bool g_ending;

// The record of a console window of this program, or null for anything else (no window, a
// destroyed one, a window of another class, one whose record is already freed).
WINIO_HWND wnddata(HWND hwnd);
// Fills *pwi from a record.
void get_info(const WINIO_WNDDATA* wd, PWINIOINFO pwi);
// Measures the window's font and recomputes the columns and lines that fit.
void set_font(HWND hwnd, WINIO_HWND wd);
// Columns and lines that fit the client area (never below 0).
void fit_view(WINIO_HWND wd);
// Placement of the next window into grectCurr.
void new_rect();
// The global heap that winio_window(title, wBufSize, wFlags) draws on, in bytes: measured by
// drawing the same blocks and giving them back, so it follows every change of what a window
// holds. 0 when the heap cannot give them now.
win::DWORD window_heap(win::WORD wBufSize, win::WORD wFlags);
// The output step of every output call, on the current window.
void addchars(const char* pch, uint32_t cch);
// Whether a stream call must give up at once. Without a current window the program ends here,
// unless it is ending already: exit must not run twice, so the call then does nothing.
bool no_current_window();
// Clears the library state between test desktops.
void winio_reset_state();

}  // namespace winio
