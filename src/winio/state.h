// Library-wide state of the console library and the start-up globals that WinMain writes, all
// of it in one WinioState; the library's globals are references bound once to its members.
// Private to the library.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/win.h"
#include "winio/wnddata.h"

namespace winio {

constexpr int TITLE_SIZE = 128;
constexpr int ABOUT_SIZE = 513;
constexpr int WORK_AREA = 4096;
constexpr int PUTS_AREA = 1024;
constexpr int INVARIANT_WHY_SIZE = 160;

struct LineInput;

// A line entered at gets, with one code point or 0 for each of its bytes.
struct HistoryEntry {
  std::string line;
  std::u32string typed;
};

// The code points typed beside the bytes of one keyboard queue, with the queue's indices.
using TypedRing = std::array<char32_t, KB_QUEUE_SIZE>;

struct FreeArea {
  void operator()(char* p) const { std::free(p); }
};
// The slide area of a record's text: home is the locked global block, area the larger block the
// text slides through while bytes are discarded.
struct Slide {
  char* home;
  std::unique_ptr<char[], FreeArea> area;
  uint32_t size;
};

struct WinioState {
  // Start-up globals, written by WinMain.
  win::HINSTANCE __hInst = 0;
  win::HINSTANCE __hPrevInst = 0;
  const char* __lpCmdLine = "";
  int __nCmdShow = win::SW_SHOWNORMAL;
  std::array<char, 9> __szModule{};
  HWND __hMainWnd = 0;
  unsigned __hAppTimer = 0;
  ProgramMain program_main = nullptr;

  // Windows.
  std::array<char, TITLE_SIZE> winio_deftitle{"WINIO"};
  win::DWORD winio_wstyle = win::WS_OVERLAPPEDWINDOW | win::WS_VSCROLL | win::WS_HSCROLL;
  int gcxDefFont = 0, gcyDefFont = 0;
  int cWindows = 0;
  HWND hCurrWnd = 0;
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

  // Per-record storage outside the global heap, keyed by the record.
  std::map<const WINIO_WNDDATA*, std::unique_ptr<TypedRing>> typed;
  std::unordered_map<const WINIO_WNDDATA*, Slide> slides;

  // The stream calls' work areas, reused by every call.
  std::array<char, WORK_AREA> printf_area{};
  std::array<char, PUTS_AREA> puts_area{};

  // The line editor, the line history and the break key.
  LineInput* line = nullptr;  // the innermost gets that is reading
  bool line_overflowed = false;
  HISTORY_FUNC histfn = nullptr;
  std::string last_line;  // the last line gets returned, and the code points typed for it
  std::u32string last_typed;
  std::deque<HistoryEntry> history;  // oldest first
  HistoryStore history_store;        // empty functions: no store, or dropped after a failure
  bool history_loaded = false;
  std::deque<std::string> typeahead;
  bool break_pending = false;

  char invariant_why[INVARIANT_WHY_SIZE]{};  // the message of the last broken invariant
  bool count_popcnt = true;  // bulk storing may count bits with the popcnt instruction
};

// The home of the one WinioState. The library's exit handler pumps messages until the last
// console window closes, so the state must outlive every exit handler: the union never runs its
// member's destructor.
union WinioStateHome {
  WinioState s;
  WinioStateHome();
  ~WinioStateHome();
};
extern WinioStateHome g_winio;

inline WinioState& winio_state() { return g_winio.s; }

// The library as it starts: every member takes its initial value. Test desktops begin here.
void fresh_state();

// ---- start-up globals (written by WinMain, read by the library) -----------------------------
inline constexpr win::HINSTANCE& __hInst = g_winio.s.__hInst;
inline constexpr win::HINSTANCE& __hPrevInst = g_winio.s.__hPrevInst;
inline constexpr const char*& __lpCmdLine = g_winio.s.__lpCmdLine;
inline constexpr int& __nCmdShow = g_winio.s.__nCmdShow;
inline constexpr std::array<char, 9>& __szModule = g_winio.s.__szModule;
inline constexpr HWND& __hMainWnd = g_winio.s.__hMainWnd;
inline constexpr unsigned& __hAppTimer = g_winio.s.__hAppTimer;

// Writes the module base name of instance hInst (at most 8 characters, the name before its
// first dot, without directory) into strName, which holds 9 bytes.
void getexefilename(win::HINSTANCE hInst, char* strName);
// The same rule applied to a file name already read.
void module_base_name(const char* path, char* strName, int size);

// ---- windows ------------------------------------------------------------------------------
inline constexpr std::array<char, TITLE_SIZE>& winio_deftitle = g_winio.s.winio_deftitle;
extern const char winio_error[];
extern const char winio_wclass[];
extern const char winio_icon[];
inline constexpr win::DWORD& winio_wstyle = g_winio.s.winio_wstyle;
inline constexpr int& gcxDefFont = g_winio.s.gcxDefFont;
inline constexpr int& gcyDefFont = g_winio.s.gcyDefFont;
inline constexpr int& cWindows = g_winio.s.cWindows;
inline constexpr HWND& hCurrWnd = g_winio.s.hCurrWnd;
inline constexpr WINIO_HWND& whwndCurr = g_winio.s.whwndCurr;
inline constexpr HWND& hMaster = g_winio.s.hMaster;
inline constexpr int& nBusyCount = g_winio.s.nBusyCount;
inline constexpr win::HCURSOR& hCrsSave = g_winio.s.hCrsSave;
inline constexpr win::WORD& cxDefSize = g_winio.s.cxDefSize;
inline constexpr win::WORD& cyDefSize = g_winio.s.cyDefSize;
inline constexpr std::array<char, ABOUT_SIZE>& strAbout = g_winio.s.strAbout;
// left = x, top = y, right = width, bottom = height
inline constexpr win::RECT& grectCurr = g_winio.s.grectCurr;
inline constexpr int& gcxMax = g_winio.s.gcxMax;
inline constexpr int& gcyMax = g_winio.s.gcyMax;
inline constexpr int& gcxWidth = g_winio.s.gcxWidth;
inline constexpr int& gcyHeight = g_winio.s.gcyHeight;
inline constexpr int& gcyCap = g_winio.s.gcyCap;
inline constexpr int& gcyMenu = g_winio.s.gcyMenu;
inline constexpr int& gcxScroll = g_winio.s.gcxScroll;
inline constexpr int& gcyScroll = g_winio.s.gcyScroll;

// Library-wide scroll step tables copied into each new window.
extern const std::array<int, SCROLL_CODES> gcScrollLR;
extern const std::array<int, SCROLL_CODES> gcScrollUD;

// Set once the program is ending (exit called, or the final wait begun): a stream call that
// finds no current window then returns instead of calling exit again.
inline constexpr bool& g_ending = g_winio.s.g_ending;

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

}  // namespace winio
