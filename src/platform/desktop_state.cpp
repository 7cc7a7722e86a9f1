// The parts of the desktop that the rooms below the window manager reach: its loop, its queue,
// its metrics and display, and the headless run's busy hook.
#include "platform/desktop_state.h"

#include <algorithm>

namespace platform {

EventLoop& event_loop() { return desk().loop; }

void add_standing_source(EventSource* s) {
  auto& list = platform_state().standing_sources;
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
  if (g_desk) g_desk->loop.add(s);
}

MessageQueue& mq() { return desk().mq; }
const Metrics& metrics() { return desk().m; }
Display* display() { return g_desk ? g_desk->display.get() : nullptr; }

void busy_step() {
  if (desk().busy_hook) desk().busy_hook();
}

}  // namespace platform
