// The pace of the screen while programs write: after quiet the first change is shown at once
// (a key's echo costs no frame of waiting); while output keeps coming the screen follows at
// most once a frame, so a program that writes fast is never slowed by painting. Private to the
// platform.
#pragma once

#include "platform/event_loop.h"

namespace platform {

// The frame's pace of one desktop (its Desktop::frame), and the frame's deadline as a source of
// its loop.
class FramePacer final : public EventSource {
 public:
  int timeout_ms() const override;
  // The frame is shown before the next wait.
  void ready(short) override {}
  // See frame_output_arrived and frame_before_wait.
  void output_arrived() { arrived_ = true; }
  void before_wait();

 private:
  // Output came during the current wake (arrived), during the last (paced).
  bool arrived_ = false;
  bool paced_ = false;
};

// A source took output during this wake: more may be waiting.
void frame_output_arrived();
// Before the desktop waits: hands the display what changed, at once after quiet, else when
// the frame is due; the wait then ends at the frame's deadline while output keeps coming.
void frame_before_wait();

}  // namespace platform
