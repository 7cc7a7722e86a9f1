// WINIO: console windows for a windowed program. Each window has a bounded scrolling text
// buffer, a keyboard queue, scroll bars and a File menu; the console calls printf, puts,
// fputchar, fgetchar, gets and ungets act on the current window. The calls live in namespace
// winio, so a program takes them with using-declarations and never reaches the C library's.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win.h"
#include "winio/wmhandlr.h"

namespace winio {

struct WINIO_WNDDATA;
using WINIO_HWND = WINIO_WNDDATA*;

using LINEHANDLER = void (*)(HWND hwnd, const char* line, int lineno);
using MENU_FUNC = void (*)(HWND hwnd, int id);

struct WINIOINFO {
  win::POINT dimChar;   // cxChar, cyChar
  win::POINT posCurr;   // xCurrPos, yCurrLine
  win::RECT rectView;   // xLeftOfWin, yTopOfWin, xLeftOfWin + xWinWidth, yTopOfWin + yWinHeight
  int32_t cDiscarded;   // cLinesDiscarded
};
using PWINIOINFO = WINIOINFO*;

using PAINT_FUNC = int (*)(HWND hwnd, win::HDC hdc, win::PAINTSTRUCT* ps, PWINIOINFO info);
using DESTROY_FUNC = void (*)(HWND hwnd);

constexpr win::WORD WINIO_FLAG_MENU = 1;
constexpr win::WORD WINIO_FLAG_EXIT = 2;
constexpr win::WORD WINIO_FLAG_OWNED = 4;
constexpr win::WORD WINIO_FLAG_NOKEYBOARD = 8;

// Menu command ids of the library's own items.
constexpr int WINIO_ID_SAVE = 33;
constexpr int WINIO_ID_EXIT = 34;
constexpr int WINIO_ID_ABOUT = 35;

// ---- console stream calls (on the current window) ------------------------------------------
int printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int vprintf(const char* fmt, va_list marker) __attribute__((format(printf, 1, 0)));
int puts(const char* str);
// Writes n bytes as they are, as printf("%.*s", n, text) does without its work area's limit.
int putchars(const char* text, uint32_t n);
// The same as putchars called once for each piece of text[0..n), in one call: a piece runs
// through its line feed, or up to the next of the offsets cuts[0..ncuts) (ascending: where the
// caller's own output calls would have ended), or to the end. While painting is off the view is
// followed in numbers and moved only where a discard looks at it and at the end, and lines that
// a later discard of the same call drops again are not stored at all. For output of many short
// lines.
int putlines(const char* text, uint32_t n, const uint32_t* cuts = nullptr, uint32_t ncuts = 0);
int fputchar(int c);
// 3 when the wait ended at a break (Ctrl+C, Ctrl+Break), which is then left for winio_break.
int fgetchar();
// Reads one edited line into buf. The shell's buffer is 2048 bytes; at most 2047 characters
// are stored, the rest of an over-long line is read and dropped (gets_overflowed() tells).
// F1 copies the next character of the previous line, F3 the rest of it; F8 puts in, each time
// further back, an earlier line that begins with what was typed before the first F8 (past the
// oldest it starts again from the newest); F7 calls the history function. A break drops the
// line: ^C is shown and an empty line returned.
char* gets(char* buf);
char* gets(char* buf, int size);
bool gets_overflowed();
char* ungets(const char* str);
int chInput();
int kbhit();
int winio_setecho(HWND hwnd, int flag);
[[noreturn]] void abort_exit();

// ---- the break key and the line history ----------------------------------------------------
// Ctrl+C and Ctrl+Break (both type the character 3) in any console window of the program set
// one break; keys typed ahead stay queued. winio_break takes a break key waiting in the system
// queue and nothing else, so it may be called between any two steps of a long work, painting
// on or off; it returns 1 when a break came since the last call, taking it.
int winio_break();
// The lines entered at gets, oldest first: the last 100, a line equal to the one before it
// kept once, empty lines not at all; with a store, the lines of earlier runs before them.
int winio_histcount();
const char* winio_histline(int i);  // null outside 0 .. winio_histcount() - 1
// Where the history lasts beyond the run, given before the first gets. load gives the stored
// lines, oldest first, at the first gets; save is given each line the history takes. Either
// returns false with a one-line reason when the storage fails: report is then called with it,
// once, and the history stays in memory for the rest of the run.
struct HistoryStore {
  std::function<bool(std::vector<std::string>* lines, std::string* why)> load;
  std::function<bool(const std::string& line, std::string* why)> save;
  std::function<void(const std::string& why)> report;
};
void winio_sethiststore(HistoryStore store);
// Lines that the next reads of the main window (the first one made) take before any key, one
// each, echoed as if typed; they do not join the history.
void winio_typeahead(std::vector<std::string> lines);
// F7 pressed where a line is read calls fn with the reading window; returns the previous one.
using HISTORY_FUNC = void (*)(HWND hwnd);
HISTORY_FUNC winio_sethistfn(HISTORY_FUNC fn);
// The UTF-8 form of line[from..], a line in the ANSI code page, into out (size bytes): where
// line is, byte for byte, the last line gets returned, each character typed there beyond the
// code page (shown and stored as '?') comes back as typed; every other byte is read in the
// code page. The length written, or -1 when out cannot hold it.
int winio_lineutf8(const char* line, int from, char* out, int size);
// Enters line and Enter into hwnd as if typed, in place of what is typed there: directly when
// hwnd's gets is reading, else through its keyboard queue (as much as the queue holds).
void winio_enterline(HWND hwnd, const char* line);

// ---- windows -------------------------------------------------------------------------------
int winio_init();
HWND winio_window(const char* title, win::WORD wBufSize, win::WORD wFlags);
HWND winio_current();
HWND winio_setcurrent(HWND hwnd);
void winio_settitle(HWND hwnd, const char* title);
win::WORD winio_setfont(HWND hwnd, win::WORD wFont);
win::WORD winio_setbufsize(HWND hwnd, win::WORD wSize, int bClear);
win::WORD winio_bufsize(HWND hwnd);
void winio_clear(HWND hwnd);
void winio_home(HWND hwnd);
int winio_setpaint(HWND hwnd, int on);
// Whether a repaint now would reach the screen before the next one: 1 when the display takes a
// frame (at most one every 16 ms), else 0. Output that repaints every so many lines asks first.
int winio_frame_due();
LINEHANDLER winio_setlinefn(HWND hwnd, LINEHANDLER fn);
// Marks line lineno (counted from 1 at the first stored line, as the line handler's; kept
// within the stored lines), shown in inverse video and brought into view; 0 takes the mark
// away. While a window has a mark, Up, Down, PgUp, PgDn, Home and End move it, Enter calls the
// line handler with it as a double-click does, and Esc closes the window. Returns the previous
// mark, 0 when there was none or hwnd is not a window.
int winio_setmark(HWND hwnd, int lineno);
PAINT_FUNC winio_onpaintentry(HWND hwnd, PAINT_FUNC fn);
PAINT_FUNC winio_onpaintexit(HWND hwnd, PAINT_FUNC fn);
void winio_onclose(HWND hwnd, DESTROY_FUNC fn);
MENU_FUNC winio_setmenufunc(HWND hwnd, int id, MENU_FUNC fn);  // (MENU_FUNC)-1 for a bad id
win::HMENU winio_hmenumain(HWND hwnd);
win::HMENU winio_hmenufile(HWND hwnd);
win::HMENU winio_hmenuhelp(HWND hwnd);
void winio_getinfo(HWND hwnd, PWINIOINFO pwi);
win::DWORD winio_defwindowsize(win::DWORD dwSize);
int winio_openwindows();
void winio_setbusy();
void winio_resetbusy();
void winio_close(HWND hwnd);
void winio_closeall();
void winio_end();
void winio_about(const char* str);
void winio_doabout(HWND hwnd, int nID);
void winio_doexit(HWND hwnd, int nID);
void winio_dosave(HWND hwnd, int nID);
int winio_warn(int confirm, const char* caption, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The module base name (program file name without directory and extension), set by WinMain.
const char* winio_module();

// The program's main, which WinMain runs once the main window is up; set before WinMain.
using ProgramMain = int (*)(int argc, char** argv, char** envp);
void set_program_main(ProgramMain program_main);
// The program's entry, called by the process entry: starts the library, creates the main
// window and runs the program's main. 1: the library could not start; -1: no main window.
int WinMain(win::HINSTANCE hInstance, win::HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow);
// The global heap, in bytes, that the start needs before the program's first prompt: the main
// window's blocks, the only ones the start draws. The process entry asks before it starts the
// desktop, and refuses a smaller --heap.
win::DWORD winio_start_heap();

}  // namespace winio
