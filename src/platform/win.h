// The windowing subset of the platform: windows and classes, messages, painting, menus, scroll
// bars, caret, message boxes, global memory, program start and the Save As dialog.
//
// Handles are 16-bit and 0 means none. LPARAM, LRESULT and LONG are wide enough to carry a
// pointer on this host (the creation record of WM_CREATE, pointers kept in window storage);
// otherwise they are used as 32-bit values, with LOWORD/HIWORD splitting them.
#pragma once

#include <cstdint>

namespace win {

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using ATOM = uint16_t;
using HANDLE = uint16_t;
using HWND = uint16_t;
using HINSTANCE = uint16_t;
using HMENU = uint16_t;
using HDC = uint16_t;
using HGLOBAL = uint16_t;
using HGDIOBJ = uint16_t;
using HFONT = uint16_t;
using HBRUSH = uint16_t;
using HCURSOR = uint16_t;
using HICON = uint16_t;
using HBITMAP = uint16_t;
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG = intptr_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr WORD LOWORD(LPARAM l) { return static_cast<WORD>(static_cast<uintptr_t>(l) & 0xFFFF); }
constexpr WORD HIWORD(LPARAM l) { return static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xFFFF); }
constexpr LPARAM MAKELONG(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<int32_t>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16)));
}

struct POINT { int x; int y; };
struct RECT { int left; int top; int right; int bottom; };

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

// lParam of WM_CREATE points to this record.
struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  DWORD style;
  const char* lpszName;
  const char* lpszClass;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

struct TEXTMETRIC {
  int tmHeight;
  int tmAscent;
  int tmDescent;
  int tmInternalLeading;
  int tmExternalLeading;
  int tmAveCharWidth;
  int tmMaxCharWidth;
};

// ---- messages -------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYFIRST = 0x0100;  // the range of the keyboard messages
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
// One notch of the wheel: HIWORD(wParam) the signed distance (+120 up, -120 down), lParam the
// pointer in client coordinates. Only a window that takes the mouse (a program's terminal that
// asked for it) is sent this, the moves and the other buttons; others get the scroll bar's lines.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;

// This platform's own request: "append your text lines to *(std::string*)lParam, one per line
// ended by '\n', and return 1". Sent by the headless dump; a window that does not answer (the
// default procedure returns 0) is shown by the text visible in its client area.
constexpr UINT WM_TB_DUMPTEXT = 0x03F0;
// A paste for the window: lParam points to its UTF-8 text (a const std::string). A window that
// takes a paste whole returns nonzero; otherwise the paste is typed into it as keys.
constexpr UINT WM_TB_PASTE = 0x03F1;
// This platform's own: a WM_KEYDOWN or WM_CHAR of a character typed beyond ASCII carries the
// code point typed in bits 32-52 of lParam (0 otherwise), beside its ANSI byte, which is '?'
// for a character the code page lacks: a window that stores code-page bytes can still keep
// what was typed.
static_assert(sizeof(LPARAM) >= 8, "typed code points travel above the key data's 32 bits");
constexpr int TB_TYPED_SHIFT = 32;
constexpr DWORD TypedCodePoint(LPARAM l) {
  return static_cast<DWORD>((static_cast<uint64_t>(l) >> TB_TYPED_SHIFT) & 0x1FFFFF);
}

// ---- styles, class styles, show commands -----------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int CW_USEDEFAULT = -32768;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

constexpr int GW_HWNDFIRST = 0;
constexpr int GW_HWNDLAST = 1;
constexpr int GW_HWNDNEXT = 2;
constexpr int GW_HWNDPREV = 3;
constexpr int GW_OWNER = 4;

constexpr int GCW_HCURSOR = -12;

// ---- scroll bars ---------------------------------------------------------------------------
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM SB_PAGEUP = 2;
constexpr WPARAM SB_PAGEDOWN = 3;
constexpr WPARAM SB_THUMBPOSITION = 4;
constexpr WPARAM SB_THUMBTRACK = 5;
constexpr WPARAM SB_TOP = 6;
constexpr WPARAM SB_BOTTOM = 7;
constexpr WPARAM SB_ENDSCROLL = 8;

// ---- keys ----------------------------------------------------------------------------------
constexpr WPARAM VK_CANCEL = 0x03;  // Ctrl+Break, which types the character 3 as Ctrl+C does
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_F1 = 0x70;  // F1 .. F12 are consecutive
constexpr WPARAM VK_F4 = 0x73;
constexpr WPARAM VK_F10 = 0x79;
constexpr WPARAM VK_F12 = 0x7B;

// ---- menus ---------------------------------------------------------------------------------
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

// ---- message boxes -------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// ---- GDI -----------------------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int SYSTEM_FIXED_FONT = 16;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;

// Cursor ids for LoadCursor(0, id).
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;

// ---- global memory -------------------------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DISCARDABLE = 0x0100;

// ---- Save As dialog ------------------------------------------------------------------------
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  const char* lpstrFilter;
  char* lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  char* lpstrFile;
  DWORD nMaxFile;
  char* lpstrFileTitle;
  DWORD nMaxFileTitle;
  const char* lpstrInitialDir;
  const char* lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  const char* lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  const char* lpTemplateName;
};

// ---- window classes and windows ------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* name, HINSTANCE inst);
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND owner, HMENU menu, HINSTANCE inst, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);  // result: whether it was visible before
BOOL BringWindowToTop(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetWindow(HWND hwnd, int rel);
HWND GetTopWindow(HWND parent);  // parent 0: the topmost top-level window
HWND FindWindow(const char* className, const char* title);
int GetWindowText(HWND hwnd, char* buf, int max);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
// Long work's progress, shown in the window's caption as a bar behind the title (permille of the
// caption filled) and a short figure after it; the title itself stays. permille < 0 takes the
// progress away. Shown at once: the caller may not be pumping messages.
BOOL SetWindowProgress(HWND hwnd, int permille, const char* figure);
BOOL GetWindowRect(HWND hwnd, RECT* r);
BOOL GetClientRect(HWND hwnd, RECT* r);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
LONG GetWindowLong(HWND hwnd, int offset);
LONG SetWindowLong(HWND hwnd, int offset, LONG value);
WORD SetClassWord(HWND hwnd, int index, WORD value);
WORD GetClassWord(HWND hwnd, int index);
int GetClassName(HWND hwnd, char* buf, int max);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);

// ---- messages ------------------------------------------------------------------------------
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Whether a key or mouse message waits in the queue: the cheap look of a program that works
// without waiting for messages. The display's input is read at most every 10 ms.
BOOL GetInputState();
// Looks for the oldest waiting WM_KEYDOWN (of hwnd, or of any window for 0) whose key types the
// character ch, behind whatever else waits; PM_REMOVE takes it out of the queue and leaves the
// rest in order. A call of this platform only: with it a program at work sees a break key
// typed behind keys that wait for its next line.
BOOL PeekKeyChar(MSG* msg, HWND hwnd, BYTE ch, UINT remove);
// Whether the display takes a new frame at the next present: false while the last frame is
// younger than 16 ms, true on a desktop without a display. A call of this platform only: with
// it a program that repaints as it goes paints no more often than anyone can see. While a
// script's busy action waits (set_busy_waiting) it is always true.
BOOL FrameDue();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int code);
UINT SetTimer(HWND hwnd, UINT id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- painting ------------------------------------------------------------------------------
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
void InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* r);
BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL erase);
void UpdateWindow(HWND hwnd);
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
HGDIOBJ GetStockObject(int id);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
// This platform's own: shows the client cells of r (clipped to the context's area) as selected
// text, in inverse video, until they are drawn over or erased.
BOOL HighlightRect(HDC hdc, const RECT* r);
int GetSystemMetrics(int index);

// ---- scroll bars ---------------------------------------------------------------------------
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
void GetScrollRange(HWND hwnd, int bar, int* min, int* max);

// ---- menus ---------------------------------------------------------------------------------
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, const char* text);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);  // result: the previous state flags
UINT GetMenuState(HMENU menu, UINT id, UINT flags);     // 0xFFFF when there is no such item
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);

// ---- caret, cursor, mouse ------------------------------------------------------------------
void CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
void DestroyCaret();
void ShowCaret(HWND hwnd);
void HideCaret(HWND hwnd);
void SetCaretPos(int x, int y);
HCURSOR LoadCursor(HINSTANCE inst, int id);
HICON LoadIcon(HINSTANCE inst, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();

// ---- message boxes, shutdown ---------------------------------------------------------------
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);
BOOL ExitWindows(DWORD reserved, UINT code);

// ---- kernel --------------------------------------------------------------------------------
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
HGLOBAL GlobalHandle(const void* p);
HGLOBAL GlobalFree(HGLOBAL h);  // 0 on success, h when it is not a block
DWORD GlobalSize(HGLOBAL h);
DWORD GetFreeSpace(UINT flags);
DWORD GlobalCompact(DWORD wanted);
int GetModuleFileName(HINSTANCE inst, char* buf, int max);
int GetInstanceData(HINSTANCE inst, void* data, int count);
DWORD GetVersion();
// cmdline in the ANSI code page; its words reach the program as they are, never a shell.
UINT WinExec(const char* cmdline, UINT show);
// This platform's own: WinExec of a command line as the user typed it, in UTF-8 (characters
// the code page lacks included); the program window's title is the line in the code page. A
// line with a shell operator (| < > >> 2> && || ; &) outside double quotes runs as
// /bin/sh -c LINE once its first word names a program; a word beginning with "/>" is no
// redirection and reaches the program as an argument. typed FALSE: a line the user did not
// type (a name from a program window's text), which never reaches a shell.
UINT WinExecUTF8(const char* cmdline, UINT show, BOOL typed = TRUE);
// This platform's own: the code point a byte of the ANSI code page stands for (U+FFFD for the
// bytes it leaves undefined).
DWORD AnsiCodePoint(BYTE c);
// This platform's own: the byte of the ANSI code page for a code point, '?' where the page has
// none.
BYTE AnsiByte(DWORD code_point);
// The number of tasks: the program itself and every open program window.
int GetNumTasks();
// This platform's own: the open program windows whose program still runs.
int GetRunningProgramCount();
// This platform's own: each of those programs is hung up as closing its window does (SIGHUP to
// its process group now, SIGKILL two seconds later if it lives on), and its window closed.
void EndRunningPrograms();
int lstrlen(const char* s);

// ---- program windows -----------------------------------------------------------------------
// This platform's own: a program window hands a double-clicked line (UTF-8) to this procedure,
// which acts on it as on a line of the caller's own windows. Returns the one set before.
using LINEPROC = void (*)(HWND hwnd, const char* line);
LINEPROC SetProgramLineProc(LINEPROC proc);

// ---- common dialogs ------------------------------------------------------------------------
BOOL GetSaveFileName(OPENFILENAME* ofn);

}  // namespace win
