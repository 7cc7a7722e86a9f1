// The compositor's frame deadline as a source of the desktop's loop.
#include "platform/frame_pacer.h"

#include "platform/compositor.h"
#include "platform/desktop_state.h"

namespace platform {

namespace {

constexpr int kFrameMs = 16;

}  // namespace

int FramePacer::timeout_ms() const {
  if (!paced_) return -1;
  const Display* d = display();
  const int flush = d ? d->flush_deadline_ms() : -1;
  return flush >= 0 ? flush : kFrameMs;
}

void FramePacer::before_wait() {
  paced_ = arrived_;
  arrived_ = false;
  present(!paced_);
}

void frame_output_arrived() { desk().frame->output_arrived(); }
void frame_before_wait() { desk().frame->before_wait(); }

}  // namespace platform
