// The break key: Ctrl+C and Ctrl+Break, which both type the character 3, typed into any console
// window of the program. A command at work asks for it between two of its steps.
#include "winio/lineedit.h"
#include "winio/state.h"

namespace winio {

namespace {
constexpr bool& g_break = g_winio.s.break_pending;
}  // namespace

void break_raise() { g_break = true; }

bool break_pending() { return g_break; }

void break_reset() { g_break = false; }

int winio_break() {
  win::MSG msg;
  // Only a break key typed into a console window is taken (one typed into a window of another
  // kind is that window's own key), and its character sent at once: every other message waits
  // in order for the next pump, so a command with painting off stays unpainted, nothing runs
  // nested in it, and keys typed ahead reach the next line as they would have.
  if (!g_break && win::GetInputState() && win::PeekKeyChar(&msg, 0, 3, win::PM_NOREMOVE) &&
      wnddata(msg.hwnd) != nullptr && win::PeekKeyChar(&msg, msg.hwnd, 3, win::PM_REMOVE)) {
    msg.message = win::WM_CHAR;
    msg.wParam = 3;
    win::DispatchMessage(&msg);
  }
  bool taken = g_break;
  g_break = false;
  return taken ? 1 : 0;
}

}  // namespace winio
