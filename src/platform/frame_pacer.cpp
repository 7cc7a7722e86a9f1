// The compositor's frame deadline as a source of the desktop's loop.
#include "platform/frame_pacer.h"

#include "platform/compositor.h"
#include "platform/desktop_state.h"
#include "platform/event_loop.h"

namespace platform {

namespace {

constexpr int kFrameMs = 16;

class FrameDeadline final : public EventSource {
 public:
  int timeout_ms() const override {
    if (!desk().frame_paced) return -1;
    const Display* d = display();
    const int flush = d ? d->flush_deadline_ms() : -1;
    return flush >= 0 ? flush : kFrameMs;
  }
  // The frame is shown before the next wait.
  void ready(short) override {}
};

}  // namespace

std::unique_ptr<EventSource> make_frame_deadline() { return std::make_unique<FrameDeadline>(); }

void frame_output_arrived() { desk().frame_arrived = true; }

void frame_before_wait() {
  Desktop& d = desk();
  d.frame_paced = d.frame_arrived;
  d.frame_arrived = false;
  present(!d.frame_paced);
}

}  // namespace platform
