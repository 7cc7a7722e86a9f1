// The wait for the next message: the desktop's loop of registered sources runs until a message
// is ready, the screen is shown before each wait and when a paint or a timer is taken, and the
// busy paths look at the display's input without waiting.
#include <unistd.h>

#include "platform/compositor.h"
#include "platform/desktop_state.h"
#include "platform/display_input.h"
#include "platform/event_loop.h"
#include "platform/frame_pacer.h"
#include "platform/message_queue.h"
#include "platform/wm/window_manager.h"

namespace platform {

// Blocks until a source of the desktop's loop is ready; never spins.
static void wait_for_something() {
  frame_before_wait();
  if (event_loop().run_once(-1) < 0) {
    // Nothing could ever wake this wait: a fault of the caller, said at once instead of a hang.
    static const char msg[] = "tarnbeck: the program waits for a message that nothing will send\n";
    ssize_t w = write(2, msg, sizeof msg - 1);
    (void)w;
    _exit(3);
  }
  // The wait looked at the display's descriptor too.
  mq().last_input_check_ms = now_ms();
}

static bool take(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!take_ready(msg, hwnd, first, last, true)) return false;
  if (msg->message == WM_PAINT || msg->message == WM_TIMER) present(false);
  return true;
}

static BOOL get_message(MSG* msg, HWND hwnd, UINT first, UINT last) {
  EventLoop& loop = event_loop();
  for (;;) {
    loop.run_urgent();
    if (display_has_input_fd() && now_ms() - mq().last_input_check_ms >= 10) {
      present(false);
      look_at_display_input();
      mq().last_input_check_ms = now_ms();
    }
    if (take(msg, hwnd, first, last)) return msg->message != WM_QUIT;
    if (loop.idle_waiting()) {
      // The headless user (a script, or a test) acts only when nothing else is pending: what
      // the sources hold (a paste, what programs wrote) is taken first, so the user acts on
      // what is there.
      if (loop.run_once(0) > 0 && take(msg, hwnd, first, last)) return msg->message != WM_QUIT;
      loop.run_idle();
      continue;
    }
    wait_for_something();
  }
}

}  // namespace platform

namespace win {
using namespace platform;

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  return get_message(msg, hwnd, first, last);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  event_loop().run_urgent();
  look_at_display_input();
  return take_ready(msg, hwnd, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetInputState() {
  event_loop().run_urgent();
  busy_step();
  if (display_has_input_fd() && now_ms() - mq().last_input_check_ms >= 10) {
    // What the user did meanwhile (a window dragged by its caption or frame, a menu opened) is
    // shown at once: the program at work may not wait for input for a long time.
    if (look_at_display_input() > 0) present(true);
    mq().last_input_check_ms = now_ms();
  }
  return user_input_queued(mq()) ? TRUE : FALSE;
}

BOOL FrameDue() {
  Desktop& d = desk();
  if (d.display == nullptr || (d.busy_waiting && d.busy_waiting())) return TRUE;
  return d.compositor->frame_due(now_ms()) ? TRUE : FALSE;
}

}  // namespace win
