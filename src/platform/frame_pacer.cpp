// The compositor's frame deadline as a source of the desktop's loop.
#include "platform/frame_pacer.h"

#include "platform/desktop_state.h"
#include "platform/event_loop.h"

namespace platform {

namespace {

constexpr int kFrameMs = 16;

bool g_arrived = false;  // output came during the current wake
bool g_paced = false;    // output came during the last one: this wait ends at the frame

class FrameDeadline final : public EventSource {
 public:
  int timeout_ms() const override {
    if (!g_paced) return -1;
    const Display* d = display();
    const int flush = d ? d->flush_deadline_ms() : -1;
    return flush >= 0 ? flush : kFrameMs;
  }
  // The frame is shown before the next wait.
  void ready(short) override {}
};

[[maybe_unused]] const bool g_registered = [] {
  add_standing_source(new FrameDeadline);
  return true;
}();

}  // namespace

void frame_output_arrived() { g_arrived = true; }

void frame_before_wait() {
  g_paced = g_arrived;
  g_arrived = false;
  present(!g_paced);
}

}  // namespace platform
