// The display's input: its descriptor in the desktop's wait, and the events it still holds
// although the descriptor reads empty (the last pump stopped at its bound) as "more is
// waiting".
#include "platform/display_input.h"

#include <poll.h>

#include "platform/desktop_state.h"
#include "platform/event_loop.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

constexpr int kEventsPerPump = 256;

class DisplayInput final : public EventSource {
 public:
  int fd() const override {
    const Display* d = display();
    return d ? d->input_fd() : -1;
  }
  int timeout_ms() const override { return desk().input_left ? 0 : -1; }
  void ready(short) override { pump_display_input(); }
  // A terminal resize arrives as a signal and is read as input.
  bool after_signal() const override { return true; }
};

}  // namespace

std::unique_ptr<EventSource> make_display_input() { return std::make_unique<DisplayInput>(); }

int pump_display_input() {
  Desktop& d = desk();
  if (!d.display) return 0;
  InputEvent ev;
  int taken = 0;
  d.input_left = true;
  while (taken < kEventsPerPump) {
    if (!d.display->read_input(&ev)) {
      d.input_left = false;
      break;
    }
    ++taken;
    handle_input(ev);
  }
  mq().last_input_check_ms = now_ms();
  return taken;
}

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
