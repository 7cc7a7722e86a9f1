// The window manager's state and the calls its files share: windows, classes, stacking, focus,
// input routing, the message queue, menus, non-client layout and message boxes. Private to the
// platform.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop_metrics.h"
#include "platform/display/display.h"
#include "platform/win.h"
#include "platform/wm/selection.h"

namespace platform {

using namespace win;

class EventSource;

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

// Where the mouse was last seen and which pointer the display was told.
struct PointerState {
  HCURSOR cursor = 0;
  int mouse_x = -1, mouse_y = -1;    // -1 before the mouse was seen
  bool pointer_shown = false;        // the display was told a pointer
  Pointer pointer = Pointer::Arrow;  // the one it was told
};

// What changed on the screen, as the window manager's operations and the writers of surfaces
// tell it (see WindowManager::damaged).
enum class Damage : uint8_t {
  Surface,     // a window's client surface was written
  Geometry,    // a window moved, was sized, minimized, maximized or restored; icons rearranged
  Stacking,    // the Z-order changed
  Shown,       // a window was shown, hidden or destroyed
  Activation,  // the active window changed (its caption's colour)
  Caption,     // a caption's text or progress
  Menu,        // a menu bar's items, or the open menu
  ScrollBar,   // a scroll bar's range or thumb
  Caret,       // the caret was made, moved, shown or hidden
  Selection,   // the mouse selection over a window
  Screen,      // the screen took a new size, or a new display shows it: all of it is shown anew
};

// The window manager: every window, class and menu of one desktop, their stacking, the
// keyboard focus, the mouse capture and drag, the caret, the open menu and the modal windows.
// A new desktop constructs a new one, so nothing of an earlier desktop survives.
//
// Its state changes through its operations only, which keep these invariants whenever no
// operation is running (window procedures called from inside one may see a step between):
// - the Z-order holds every window once, topmost first; a window's owned windows stand above
//   it (raise moves a window with them);
// - the active window is 0 or a window; the focus is 0 or the active window (the focus leaves
//   a window that is minimized, and goes with the activation);
// - while a modal window is up, input reaches only it and the windows it owns: every other
//   window, the one that opened it among them, is disabled for input (input_allowed), while
//   its enabled flag stays as the program set it;
// - a window that goes is out of the Z-order and takes with it the activation, the focus, the
//   mouse capture and a drag on it.
// Whatever changes the screen is told through the one damage hook (set_damage_hook).
class WindowManager {
 public:
  // The table's room is taken once, untouched: a slot's memory is first written when a handle
  // that far up is given out, and the table never moves.
  WindowManager() { windows_.reserve(65536); }

  // Windows by handle. window() is null when h is no window.
  Window* window(HWND h) { return h == 0 || h >= windows_.size() ? nullptr : windows_[h].get(); }
  const Window* window(HWND h) const { return h == 0 || h >= windows_.size() ? nullptr : windows_[h].get(); }
  // A handle no window holds; values go round the whole 16-bit range before one is given out
  // again, so a stale handle keeps failing IsWindow for a long time. 0 when all are held.
  HWND new_handle();
  // Takes a new window, topmost.
  Window* add(std::unique_ptr<Window> w);
  // Ends the capture and a drag on h, as h begins to go.
  void release(HWND h);
  // h goes: out of the Z-order and of its slot; the capture, a drag, the focus and the
  // activation on it end.
  // Returns whether it was the active window.
  bool remove(HWND h);
  // Every window, by handle.
  template <class F>
  void for_each_window(F&& f) {
    for (auto& p : windows_)
      if (p) f(*p);
  }

  // Classes.
  std::shared_ptr<WndClass> find_class(const char* name) const;
  ATOM add_class(std::shared_ptr<WndClass> c);  // its atom
  bool remove_class(const char* name);

  // Stacking: the top-level windows, topmost first.
  const std::vector<HWND>& zorder() const { return zorder_; }
  HWND top() const { return zorder_.empty() ? 0 : zorder_.front(); }
  // Moves h and every window it owns to the top, the owned ones above it in their order.
  void raise(HWND h);
  // The windows bottom to top, for drawing.
  template <class F>
  void for_each_bottom_to_top(F&& f) const {
    for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
      if (const Window* w = window(*it)) f(*w);
  }

  // Activation and focus.
  HWND active() const { return active_; }
  HWND focus() const { return focus_; }
  // Makes h (0: none) the active window, with the focus unless it is an icon.
  void activate(HWND h);
  // Moves the keyboard to h (0: nowhere), making it the active window without restacking;
  // false when h cannot take it (no window, hidden, an icon).
  bool set_focus(HWND h);

  // Modal windows.
  HWND modal_window() const { return modal_window_; }  // the innermost; 0 when none
  int modal_depth() const { return modal_depth_; }
  // h becomes the innermost modal window; returns the one it was.
  HWND enter_modal(HWND h);
  void leave_modal(HWND previous);
  bool input_allowed(HWND h) const;

  // The mouse capture: every mouse event goes to it.
  HWND capture() const { return capture_; }
  HWND set_capture(HWND h);  // returns the capture before; a handle that is no window is ignored
  void release_capture() { capture_ = 0; }

  // Damage: what changed on the screen reaches the compositor through this one hook.
  void set_damage_hook(std::function<void(HWND, Damage)> hook) { damage_hook_ = std::move(hook); }
  void damaged(HWND h, Damage what) const {
    if (damage_hook_) damage_hook_(h, what);
  }

  // The state of one room of the window manager each, kept here so that a new desktop starts
  // without any: the caret (caret.cpp), the pointer (pointer.cpp), the open menu and the menus
  // (menus.cpp), the drag and the last press (input.cpp), the selection, clipboard and paste
  // (selection.cpp, paste_feed.cpp), the device contexts (painting.cpp), the modal answers
  // (modal.cpp).
  Caret& caret() { return caret_; }
  const Caret& caret() const { return caret_; }
  PointerState& pointer_state() { return pointer_; }
  MenuTrack& track() { return track_; }
  const MenuTrack& track() const { return track_; }
  std::vector<std::unique_ptr<Menu>>& menus() { return menus_; }
  Drag& drag() { return drag_; }
  Click& last_press() { return last_press_; }
  Selection& selection() { return selection_; }
  const Selection& selection() const { return selection_; }
  Clipboard& clipboard() { return clipboard_; }
  PasteFeed& paste() { return paste_; }
  std::vector<DeviceContext>& dcs() { return dcs_; }
  std::vector<ModalAnswer>& modal_answers() { return modal_answers_; }

 private:
  void set_active(HWND h);  // with the WM_ACTIVATE messages
  void set_focus_only(HWND h);  // with the WM_KILLFOCUS and WM_SETFOCUS messages

  uint16_t next_hwnd_ = 1;
  std::vector<std::unique_ptr<Window>> windows_;  // indexed by handle, up to the highest given
  std::vector<HWND> zorder_;                      // top-level windows, topmost first
  std::vector<std::shared_ptr<WndClass>> classes_;
  std::vector<std::unique_ptr<Menu>> menus_ = std::vector<std::unique_ptr<Menu>>(1);  // handle 0 is none
  HWND active_ = 0;
  HWND focus_ = 0;
  HWND capture_ = 0;
  int modal_depth_ = 0;    // nested modal loops (message boxes, dialogs)
  HWND modal_window_ = 0;  // the innermost modal window: input reaches only it
  std::vector<ModalAnswer> modal_answers_;  // innermost last
  Caret caret_;
  PointerState pointer_;
  MenuTrack track_;
  Drag drag_;
  Click last_press_;
  Selection selection_;
  Clipboard clipboard_;
  PasteFeed paste_;
  std::vector<DeviceContext> dcs_ = std::vector<DeviceContext>(64);  // HDC n is dcs[n - 1]
  std::function<void(HWND, Damage)> damage_hook_;
};

WindowManager& wm();
// The window manager as drawing sees it: read only.
inline const WindowManager& wm_view() { return wm(); }
inline Window* wnd(HWND h) { return wm().window(h); }  // null when h is not a window
// Every writer of a window's client surface says so, and the compositor recomposes.
inline void surface_written(const Window& w) { wm().damaged(w.hwnd, Damage::Surface); }

// windows.cpp
void client_rect_screen(const Window& w, RECT* r);  // client area in screen units
void layout_changed(Window& w);                       // recompute surface after a move/size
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

// messages.cpp
// Takes the next message that is ready without waiting: posted messages first, then a paint,
// then a due timer. Returns false when none is ready.
bool take_ready(MSG* out, HWND hwnd, UINT first, UINT last, bool remove);
// The queue's timers as a source of the desktop's loop: the wait ends when the next one is due.
std::unique_ptr<EventSource> make_timer_deadline();

// msgbox.cpp
int message_box(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace platform
