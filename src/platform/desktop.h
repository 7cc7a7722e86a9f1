// The desktop as a whole: which display shows it, its start, and, in headers of their own, its
// metrics, its end, what a user does to it (inject.h) and what is seen of it (dump.h, shot.h).
// Used by the process entry and by tests; the console library and the shell use win.h only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop_end.h"
#include "platform/desktop_metrics.h"
#include "platform/dump.h"
#include "platform/inject.h"
#include "platform/shot.h"
#include "platform/start_info.h"

namespace platform {

// Starts the desktop on a display (the desktop owns it). The heap budget is in bytes.
void desktop_start(std::unique_ptr<Display> display, uint32_t heap_bytes);
// A fresh headless desktop with the given metrics and heap, for tests: every window, class,
// timer, message and heap block of an earlier desktop is gone.
void desktop_start_headless(const Metrics& m = Metrics{}, uint32_t heap_bytes = 64u << 20);
// The platform as the process starts, for tests: the desktop, every heap block and every
// program are given back or ended, and the standing sources are forgotten (each is added again
// when next needed), but for the signal pipe's, which the handlers write and which stays
// installed.
void fresh_state();
// Puts a new display in the old one's place and lays the windows out for its size, as a
// resize does, every row shown anew. The old display is handed back (for its owner to give
// back its terminal and drop when nothing uses it any more).
std::unique_ptr<Display> replace_display(std::unique_ptr<Display> d);
// The top-level windows there are.
int window_count();

// Print every top-level window at the end of the run (--dump).
void set_dump_at_end(bool on);

// Headless waiting. When the program waits and nothing is pending, the idle sources of the loop
// take their turns (the headless script is one, see play_script); after them, once none of them
// wants a turn, the idle hook runs (a test's user); it returns false when it has nothing more to
// do. The run then ends with status 0 when set_end_when_idle is on (a headless run of the
// program). Otherwise an idle wait that no hook can serve is a fault of the caller: the process
// says so on standard error and ends with status 3, so a test can never pass by ending early.
void set_idle_hook(std::function<bool()> hook);
void set_end_when_idle(bool on);
// Headless working. Each time the program looks for input while it works (GetInputState), the
// busy hook runs: the headless script delivers its busy actions there.
void set_busy_hook(std::function<void()> hook);
// Whether a busy action waits to be delivered. While one does, every repaint a program makes
// as it works goes to the screen (FrameDue is always true), so what the action sees is the
// same on every run, however fast the run.
void set_busy_waiting(std::function<bool()> waiting);

}  // namespace platform
