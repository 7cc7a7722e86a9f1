// What the platform keeps beyond one desktop, all of it in one PlatformState: the desktop
// itself, the event sources that every desktop's loop takes, the start-up information, the
// global heap and the shell's program-line hook. A member's default initialiser is its value
// as the process starts, so a newly built PlatformState is the platform as it starts and
// fresh_state() (desktop.h) gives exactly that. What a signal handler reaches is not here
// (signals.cpp, children.cpp), nor the started programs, which are their room's
// (progwin/program.cpp). Private to the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/event_loop.h"
#include "platform/heap_state.h"
#include "platform/start_info.h"
#include "platform/win.h"

namespace platform {

struct Desktop;

struct PlatformState {
  Desktop* desk = nullptr;  // made by desktop_start, and replaced whole by the next one
  // Added to every desktop's loop as it is made (and to the current one when added).
  std::vector<EventSource*> standing_sources;
  // Standing sources of the platform, each made when it is first needed: the headless run's
  // idle turn, the children's ends and the programs' deadlines. The signal pipe's source goes
  // with its pipe (signals.cpp).
  std::unique_ptr<EventSource> idle_turn, child_exits, program_deadlines;
  StartInfo start_info;
  Heap heap;
  win::LINEPROC line_proc = nullptr;
};

// The home of the one PlatformState. The console library's exit handler pumps messages, which
// reach the desktop and the heap, so the state must outlive every exit handler: the union
// never runs its member's destructor.
union PlatformStateHome {
  PlatformState s;
  PlatformStateHome();
  ~PlatformStateHome();
};
extern PlatformStateHome g_platform;

inline PlatformState& platform_state() { return g_platform.s; }

}  // namespace platform
