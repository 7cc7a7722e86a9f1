// The display's input: its descriptor in the desktop's wait, and the events it still holds
// although the descriptor reads empty (the last pump stopped at its bound) as "more is
// waiting".
#include "platform/display_input.h"

#include <poll.h>

#include "platform/desktop_state.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

constexpr int kEventsPerPump = 256;

}  // namespace

int DisplayInput::fd() const {
  const Display* d = display();
  return d ? d->input_fd() : -1;
}

int DisplayInput::pump() {
  if (!display()) return 0;
  InputEvent ev;
  int taken = 0;
  left_ = true;
  while (taken < kEventsPerPump) {
    // Asked anew for every event: an event may put another display in its place (a detach).
    if (!display()->read_input(&ev)) {
      left_ = false;
      break;
    }
    ++taken;
    handle_input(ev);
  }
  mq().last_input_check_ms = now_ms();
  return taken;
}

int pump_display_input() { return desk().input->pump(); }

bool display_has_input_fd() {
  const Display* d = display();
  return d != nullptr && d->input_fd() >= 0;
}

int look_at_display_input() {
  if (!display_has_input_fd()) return 0;
  pollfd p{display()->input_fd(), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 ? pump_display_input() : 0;
}

}  // namespace platform
