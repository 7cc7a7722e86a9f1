// The window manager's state and the calls its files share: windows, classes, stacking, focus,
// input routing, menus, non-client layout and message boxes. Private to the platform.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/win.h"
#include "platform/wm/selection.h"

namespace platform {

using namespace win;

struct WndClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE inst = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH brush = 0;
};

struct ScrollBar {
  int min = 0;
  int max = 100;
  int pos = 0;
};

enum class ShowState : uint8_t { Normal, Minimized, Maximized };

// A window's client area: one cell per display unit.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;
  void resize(int w, int h);
  Cell* at(int x, int y) {
    return (x < 0 || y < 0 || x >= width || y >= height) ? nullptr
                                                          : &cells[static_cast<size_t>(y) * width + x];
  }
};

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU popup = 0;
  std::string text;  // with '&' before the mnemonic letter
};

struct Window {
  HWND hwnd = 0;
  std::shared_ptr<WndClass> cls;
  std::string title;
  DWORD style = 0;
  HWND owner = 0;
  HMENU menu = 0;
  RECT rect{};          // outer rectangle in screen units, for the normal or maximized state
  RECT normal_rect{};   // rectangle to restore to
  // While a smaller screen holds the normal rectangle cut or moved (cut): the rectangle it had
  // before (unfit) and what the cut made of it (fit). A rectangle other than fit is one the
  // user or the program gave it since, and takes the place of unfit.
  bool cut = false;
  RECT unfit{};
  RECT fit{};
  ShowState state = ShowState::Normal;
  bool visible = false;
  bool enabled = true;
  bool destroying = false;
  bool size_sent = false;
  bool shown_once = false;  // the first show sends WM_SIZE again (see ShowWindow)
  std::vector<LONG> extra;  // window storage, one slot per 4 bytes
  Surface surface;
  bool has_update = false;
  bool update_erase = false;
  RECT update{};
  ScrollBar hscroll;
  ScrollBar vscroll;
  int icon_slot = -1;   // position among the icons while minimized
  int progress_permille = -1;  // -1: no progress shown
  std::string progress_figure;
  bool takes_mouse = false;  // presses in the client area are the window's alone: no selection
  bool raw_keys = false;  // takes every key but the desktop's own (a program window)
  // A dialog's marks that cells cannot show, drawn by the pixel display only: the message box
  // icon (an MB_ICON* value, 0 none) and the first cell of the default button (-1 none).
  UINT dialog_icon = 0;
  int default_x = -1, default_y = -1;
  // Items of the window's own after the system menu's; choosing one sends WM_SYSCOMMAND with
  // its id (below 0xF000, a multiple of 16).
  std::vector<MenuItem> system_extra;
};

struct Caret {
  HWND owner = 0;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int hide_count = 1;  // shown when 0
};

struct Menu {
  HMENU handle = 0;
  bool popup = false;
  std::vector<MenuItem> items;
};

// An open menu: a menu bar item's popup, or a window's system menu.
struct MenuTrack {
  bool active = false;
  HWND hwnd = 0;
  bool system = false;   // the system menu (no menu bar entry)
  int bar_index = -1;    // selected menu bar entry
  int item_index = -1;   // selected item of the open popup, -1 when the popup is closed
  bool popup_open = false;
};

// A mouse drag in progress on a non-client part.
struct Drag {
  enum Kind : uint8_t { None, Move, Size, Thumb } kind = None;
  HWND hwnd = 0;
  int start_x = 0, start_y = 0;
  RECT start_rect{};
  int edges = 0;       // for Size: 1 left, 2 right, 4 top, 8 bottom
  int bar = SB_VERT;   // for Thumb
  int thumb_pos = 0;
};

// The last mouse press, for finding double-clicks: a second press within 500 ms on nearly the
// same spot of the same window.
struct Click {
  int64_t ms = -100000;
  int x = -100, y = -100;
  HWND hwnd = 0;
};

// A device context: a window's surface being drawn on (BeginPaint or GetDC).
struct DeviceContext {
  HWND hwnd = 0;
  bool in_use = false;
  bool paint = false;
  RECT clip{};
  HGDIOBJ font = SYSTEM_FIXED_FONT;
};

// An open modal window and how it takes a scripted answer ("answer", "saveas").
struct ModalAnswer {
  HWND hwnd = 0;
  std::function<bool(const std::string&, const std::string&)> take;
};

// The window manager: every window, class and menu of one desktop, their stacking, the
// keyboard focus, the mouse capture and drag, the caret, the open menu and the modal windows.
// A new desktop constructs a new one, so nothing of an earlier desktop survives.
class WindowManager {
 public:
  WindowManager() : windows(65536) {}

  uint16_t next_hwnd = 1;
  std::vector<std::unique_ptr<Window>> windows;  // indexed by handle, 65536 slots
  std::vector<HWND> zorder;                      // top-level windows, topmost first
  std::vector<std::shared_ptr<WndClass>> classes;
  std::vector<std::unique_ptr<Menu>> menus = std::vector<std::unique_ptr<Menu>>(1);  // handle 0 is none
  HWND active = 0;
  HWND focus = 0;
  HWND capture = 0;
  int modal_depth = 0;        // nested modal loops (message boxes, dialogs)
  HWND modal_window = 0;      // the innermost modal window: input reaches only it
  std::vector<ModalAnswer> modal_answers;  // innermost last
  Caret caret;
  HCURSOR cursor = 0;
  int mouse_x = -1, mouse_y = -1;  // where the mouse was last seen, -1 before
  bool pointer_shown = false;      // the display was told a pointer
  Pointer pointer = Pointer::Arrow;  // the one it was told
  MenuTrack track;
  Drag drag;
  Click last_press;
  Selection selection;
  Clipboard clipboard;
  PasteFeed paste;
  std::vector<DeviceContext> dcs = std::vector<DeviceContext>(64);  // HDC n is dcs[n - 1]
};

WindowManager& wm();
Window* wnd(HWND h);  // null when h is not a window

// windows.cpp
void client_rect_screen(const Window& w, RECT* r);  // client area in screen units
void layout_changed(Window& w);                       // recompute surface after a move/size
void activate(HWND h);
void set_focus_internal(HWND h);
HWND top_visible_window(HWND except = 0);
bool is_owned_by(HWND w, HWND owner);
void send_size(Window& w);
void arrange_icons();
// Keeps a window reachable after the screen changed size: one larger than the screen is cut to
// it, then it is moved to lie wholly on the screen, so its caption, boxes and frame can be seen
// and reached (WM_SIZE when its size changed). Icons and maximized windows keep their place;
// the rectangle they restore to is fitted the same way. The rectangle from before a cut is
// kept, so a screen that grows again gives it back as far as the screen holds it.
void fit_to_screen(Window& w);

// menus.cpp
Menu* menu_of(HMENU h);
std::string menu_item_label(const std::string& text);  // without '&'
char menu_mnemonic(const std::string& text);
int menu_mnemonic_column(const std::string& text);  // in the label; -1 without one
bool menu_find_by_label(HMENU menu, const std::string& label, const MenuItem** out);
void menu_track_key(const InputEvent& ev);
void menu_open_bar(HWND hwnd, int index, bool open_popup);
void menu_open_system(HWND hwnd);
void menu_close();
bool menu_mouse(const InputEvent& ev);  // true when the menu took the event
bool menu_popup_item(int i, std::string* text, bool* grayed, bool* separator);
int menu_popup_count();
RECT menu_popup_rect();
void system_command(HWND hwnd, UINT cmd);
// Appends an item of the window's own to its system menu (see Window::system_extra).
void system_menu_append(HWND hwnd, UINT cmd, const char* text);
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_NEXTWINDOW = 0xF040;
constexpr UINT SC_MARK = 0xFF00;  // the system menu's Edit items
constexpr UINT SC_COPY = 0xFF10;
constexpr UINT SC_PASTE = 0xFF20;
constexpr UINT SC_DETACH = 0xFF30;  // a persistent desktop's: leave it running, terminal off

// input.cpp
void handle_input(const InputEvent& ev);
// typed: the code point of a character beyond ASCII, carried beside ch (win.h TypedCodePoint).
void post_key(HWND target, uint16_t vk, uint8_t ch, int mods, char32_t typed = 0);
// Bits of a key message's lParam that carry Ctrl and Shift (Alt is bit 29).
constexpr uintptr_t kKeyCtrlBit = uintptr_t{1} << 27;
constexpr uintptr_t kKeyShiftBit = uintptr_t{1} << 28;
// Hit-test results in window coordinates.
enum class Hit : uint8_t {
  Nowhere, Client, Caption, SysMenu, MinBox, MaxBox, MenuBar, Frame, VScroll, HScroll, Icon
};
Hit hit_test(const Window& w, int x, int y, int* detail);
HWND window_at(int x, int y);

// pointer.cpp
// The pointer over a part of a window: sizing arrows over a frame that sizes (by the edges of
// detail, as hit_test gives them), the arrow elsewhere.
Pointer pointer_for(const Window& w, Hit hit, int detail);
// Tells the display the pointer for now: the hourglass while busy, the drag's own while one
// goes on, else the one of the part under the mouse. Only a change reaches the display.
void update_pointer();

// Geometry of a window's non-client parts, in screen units.
struct Layout {
  RECT outer{};
  RECT caption{};   // empty when none
  RECT menubar{};
  RECT client{};
  RECT vscroll{};
  RECT hscroll{};
  int frame_x = 0, frame_y = 0;
};
Layout layout_of(const Window& w);
bool rect_empty(const RECT& r);
bool in_rect(const RECT& r, int x, int y);
RECT rect_union(const RECT& a, const RECT& b);
RECT rect_intersect(const RECT& a, const RECT& b);

// msgbox.cpp
int message_box(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace platform
