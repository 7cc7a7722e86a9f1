// The display's input as a source of the desktop's loop: what the user does becomes messages.
// The busy paths (PeekMessage, GetInputState) look at it here without waiting. Private to the
// platform.
#pragma once

#include "platform/event_loop.h"

namespace platform {

// The display's input of one desktop (its Desktop::input), which knows whether the display may
// hold more than its descriptor shows.
class DisplayInput final : public EventSource {
 public:
  int fd() const override;
  int timeout_ms() const override { return left_ ? 0 : -1; }
  void ready(short) override { pump(); }
  // A terminal resize arrives as a signal and is read as input.
  bool after_signal() const override { return true; }
  bool user_input() const override { return true; }
  // See pump_display_input.
  int pump();

 private:
  // Events the display may still hold although its descriptor reads empty: the last pump
  // stopped at its bound.
  bool left_ = false;
};

// Reads every input event the display has ready (a bounded number) and turns it into
// messages; how many.
int pump_display_input();
// Looks at the display's descriptor without waiting and takes what is there; how many events
// (0 when the display has no descriptor).
int look_at_display_input();
// Whether the display has a descriptor to look at.
bool display_has_input_fd();

}  // namespace platform
