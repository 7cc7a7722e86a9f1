// The desktop as the headless script driver sees it. The driver acts through the input a user
// gives (desktop.h: inject_input, inject_text), the answers to modal windows (answer_modal) and
// this header: read-only queries of what a script looks at, and the few named operations for
// actions that no input of a user gives the same way every run (each says why). Implemented
// over the window manager, the desktop's text and the program windows (desktop_view.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

namespace platform::view {

// A top-level window's place on the screen, in screen units; a part the window lacks is an
// empty rectangle.
struct WindowView {
  win::HWND hwnd = 0;
  std::string title;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool min_box = false;  // the caption has the box (the window's style asks for it)
  bool max_box = false;
  bool vscroll_bar = false;
  bool hscroll_bar = false;
  win::RECT outer{};
  win::RECT caption{};
  win::RECT client{};
  win::RECT vscroll{};
  win::RECT hscroll{};
  int client_rows = 0;  // rows of the client surface
};

// The window titled exactly title, 0 when there is none.
win::HWND find_window(const std::string& title);
// False when h is no window.
bool look(win::HWND h, WindowView* out);
win::HWND active_window();
win::HWND top_window();
// The innermost open modal window (0 none), and whether input reaches h while it is up: it is
// the modal window or one that it owns.
win::HWND modal_window();
bool reachable(win::HWND h);
// The top-level windows, topmost first.
std::vector<win::HWND> windows();
// The visible window that a mouse press at (x, y) lands on, 0 none.
win::HWND window_at(int x, int y);
// A menu is open (a press then goes to the menu first).
bool menu_open();
// Width of a caption box and size of a character cell, in screen units.
int box_width();
int cell_width();
int cell_height();
// A window's text lines (the --dump format without its title line), every window's (--dump),
// and the composed screen, one text line per row.
std::string window_text(win::HWND h);
std::string dump_text();
std::string screen_text();
// The pixel display shows pictures only: it has no text screen to print.
bool text_screen();

}  // namespace platform::view

// The twin of the view: operations on the desktop that a script performs by name, because the
// input a user gives for them does not come to the same result on every run (a covered
// caption, a double-click made of two clicks in a row, a menu item found only by walking the
// open menu, a frame drag bounded by the least window size).
namespace platform::desktop_actions {

// Raises h with its owned windows and makes it active (what a click on its caption does).
void activate(win::HWND h);
// A system command (Restore, Move, Size, Minimize, Maximize, Close, the Edit items) posted to
// h, as its system menu gives it; label is the item's text without '&'. False when the system
// menu has no such item.
bool system_command(win::HWND h, const std::string& label);
// The command of the item of h's menu bar (or its popups) labelled label (without '&'): posted
// unless the item is grayed or disabled. False when the menu has no such item.
bool menu_command(win::HWND h, const std::string& label);
// Two clicks on the first cell of client row `row` (from 1), as the window receives them: the
// second one a double-click for a class that takes double-clicks.
void double_click_row(win::HWND h, int row);
// Moves h's outer size to width x height, its top-left corner staying.
void resize(win::HWND h, int width, int height);
// One step of a scroll bar's arrow: up (or left) or down (or right), and its end.
void scroll_step(win::HWND h, bool vertical, bool down);

}  // namespace platform::desktop_actions
