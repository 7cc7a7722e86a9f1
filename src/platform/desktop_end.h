// The desktop's ways out, which the rooms below the desktop take as well as its users: the
// single end (the last window gone, ExitWindows, an ending signal, the end of a headless run)
// and the detach that a persistent desktop takes instead when its terminal hangs up. Apart
// from the desktop's start (desktop.h), so that the rooms below the desktop need not see it.
#pragma once

#include <functional>

namespace platform {

// Ends the desktop exactly once: restores the terminal, prints the headless dump when asked,
// flushes standard output and ends the process with `status` (via _exit: exit handlers may be
// running already).
[[noreturn]] void desktop_end(int status);
// Dumps (when asked) and restores the terminal, once; the process then goes on ending.
void desktop_finish();
// The end hook runs once as the desktop ends, after the terminal is given back, with the
// status the process ends with.
void set_end_hook(std::function<void(int status)> hook);

// A desktop that outlives its terminal (a persistent desktop's server). With a detach hook set,
// the display's hang-up calls it instead of ending the desktop, and every system menu has
// Detach, which calls it too.
void set_detach_hook(std::function<void()> hook);
bool detach_available();
void request_detach();

}  // namespace platform
