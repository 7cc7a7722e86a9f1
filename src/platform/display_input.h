// The display's input as a source of the desktop's loop: what the user does becomes messages.
// The busy paths (PeekMessage, GetInputState) look at it here without waiting. Private to the
// platform.
#pragma once

namespace platform {

// Reads every input event the display has ready (a bounded number) and turns it into
// messages; how many.
int pump_display_input();
// Looks at the display's descriptor without waiting and takes what is there; how many events
// (0 when the display has no descriptor).
int look_at_display_input();
// Whether the display has a descriptor to look at.
bool display_has_input_fd();

}  // namespace platform
