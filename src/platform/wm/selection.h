// Mark, Copy and Paste: a rectangle of a window's client cells selected with the mouse or in
// Mark mode, the desktop's clipboard, and pastes typed into the focus window as it can take
// them. Private to the platform.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/event_loop.h"
#include "platform/win.h"

namespace platform {

using win::HWND;

struct Selection {
  enum Mode : uint8_t {
    None,
    Pressed,   // the left button is down in a client area, not yet moved to another cell
    Dragging,  // the button is down and has moved: the rectangle follows it
    Marking,   // Mark mode: the keyboard moves the cursor cell and Shift stretches from it
    Shown,     // a rectangle is selected and waits for Enter or Ctrl+Ins to be copied
  } mode = None;
  HWND hwnd = 0;
  int ax = 0, ay = 0;  // the anchor cell
  int cx = 0, cy = 0;  // the other corner: the cursor cell while marking
  bool stretched = false;
};

// The desktop's clipboard holds text in the desktop's code page with lines ending in CR LF, and
// the same text in UTF-8 with LF: the UTF-8 goes to the host and is what a paste types (each
// character as its code-page byte with the code point beside it).
struct Clipboard {
  std::string text;
  std::string utf8;
};

// A paste typed into a window one character each time the program waits with nothing else to
// do, so a long paste never overruns a keyboard queue. Keys and pastes that come while it types
// wait behind it, so they land after its text, in the order they came.
struct PasteFeed {
  HWND target = 0;
  std::string text;  // UTF-8; CR LF, CR and LF each type one Enter
  size_t pos = 0;
  std::deque<InputEvent> held;
};

// Is cell (x, y) of the window's client area selected (or the cursor cell of Mark mode)?
bool selection_covers(HWND hwnd, int x, int y);
bool selection_visible(HWND hwnd);
void selection_clear();
void selection_forget(HWND hwnd);  // the window goes
void selection_mark(HWND hwnd);
// The mouse: a press in a client area (screen units), moves while the button is down, release.
void selection_press(HWND hwnd, int x, int y);
void selection_move(int x, int y);
void selection_release();
// Keys of the selection and of the clipboard (Ctrl+Ins, Shift+Ins, and every key in Mark mode);
// false when the key is not the selection's.
bool selection_key(const InputEvent& ev);
// Copies the selected text to the clipboards; false when nothing is selected.
bool selection_copy();
// The text of a rectangle of client cells, in both forms, each row without trailing blanks.
Clipboard cells_text(HWND hwnd, int left, int top, int right, int bottom);

bool clipboard_has_text();
// Pastes into target, or where the keyboard goes when target is 0.
void paste_clipboard(HWND target);
void paste_host(HWND target, const std::string& utf8);
// Types the next character of a paste under way, or once its text is typed, hands on what
// waited behind it; false when no paste is under way.
bool paste_feed_one();
// Keeps a key or a paste behind the paste under way; false when none is under way (the event is
// then the caller's to handle).
bool paste_hold(const InputEvent& ev);
// The window goes: the rest of a paste into it is dropped, what waited behind it is kept.
void paste_forget(HWND hwnd);
// The paste feed as a source of the desktop's loop: one character each time the program waits
// (paste_feed.cpp).
std::unique_ptr<EventSource> make_paste_turn();

}  // namespace platform
