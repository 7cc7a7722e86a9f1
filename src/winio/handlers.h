// The message handlers of a console window, installed in its table at creation. Private to the
// library.
#pragma once

#include "platform/win.h"
#include "winio/wnddata.h"

namespace winio {

LRESULT winio_wmpaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmsize(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmcommand(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmdestroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Destroys the window; the main window asks first while programs run in program windows (and
// ends them on yes), as the Exit command does.
LRESULT winio_wmclose(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmchar(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmhscroll(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmvscroll(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmsetfocus(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmkillfocus(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmkeydown(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT winio_wmldblclk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Answers the platform's dump request: every stored line, each ended by '\n', appended to
// *(std::string*)lParam; returns 1.
LRESULT winio_wmdumptext(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The marked line (mark.cpp): a key that moves it, Enter or Esc on it. True when taken.
bool mark_key(HWND hwnd, WPARAM vk);
bool mark_char(HWND hwnd, uint8_t c);
// Shows the marked line where it lies in the painted rectangle.
void paint_mark(const WINIO_WNDDATA* wd, win::HDC hdc, const win::RECT& rc);

// Brings the current window's view to its write position and requests the repaint of what
// changed (only the view moves while painting is off).
void compute_repaint();
void compute_repaint(HWND hwnd, WINIO_HWND wd);
// Shows, moves or hides the caret of the focus window after painting.
void adjust_caret(WINIO_HWND wd);
// Whether the caret position lies inside the view.
bool caret_visible(const WINIO_WNDDATA* wd);

// The scroll codes that the navigation keys VK_PRIOR..VK_DOWN send.
struct recVKtoSB {
  int hSB;
  int vSB;
};
extern const recVKtoSB VKtoSB[8];

}  // namespace winio
