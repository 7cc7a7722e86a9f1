// One desktop: the display that shows it, its metrics, and the owners of its state (window
// manager, message queue, compositor), with the headless run's idle hook and the end of the
// run. desktop_start constructs a new one, so nothing of an earlier desktop survives: a test's
// second desktop starts exactly as the first did. Private to the platform.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/compositor.h"
#include "platform/desktop_metrics.h"
#include "platform/display/display.h"
#include "platform/event_loop.h"
#include "platform/message_queue.h"
#include "platform/platform_state.h"
#include "platform/wm/window_manager.h"

namespace platform {

struct Desktop {
  Desktop();  // its own sources first in its loop, then the standing ones
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  EventLoop loop;  // every source of the desktop; the standing ones are added as it is made
  std::unique_ptr<Display> display;
  Metrics m;
  WindowManager wm;
  MessageQueue mq;
  // Picked by desktop_start for the display; the cell one until then.
  std::unique_ptr<Compositor> compositor = std::make_unique<Compositor>();
  std::function<bool()> idle_hook;
  std::function<void()> busy_hook;
  std::function<bool()> busy_waiting;
  std::function<void()> detach_hook;
  std::function<void(int)> end_hook;
  int end_status = 0;
  bool end_when_idle = false;
  bool finished = false;     // the end path has run (terminal restored, dump printed)
  bool dump_at_end = false;
  // What the desktop does as it ends, after the terminal is given back and before the end
  // hook, in order (the dump when asked, the programs' end: desktop.cpp).
  std::vector<std::function<void()>> end_steps;
  // The desktop's own sources, first in its loop: the display's input, the frame's deadline,
  // the timers, the paste feed.
  std::vector<std::unique_ptr<EventSource>> own_sources;
  bool input_left = false;  // events the display may still hold although its descriptor reads empty
  // The frame's pace: output came during the current wake (arrived), during the last (paced).
  bool frame_arrived = false;
  bool frame_paced = false;
  int program_window_step = 0;  // program windows cascade from the top left
};

// The sources each desktop makes for itself (display_input.cpp, frame_pacer.cpp, messages.cpp,
// wm/paste_feed.cpp).
std::unique_ptr<EventSource> make_display_input();
std::unique_ptr<EventSource> make_frame_deadline();
std::unique_ptr<EventSource> make_timer_deadline();
std::unique_ptr<EventSource> make_paste_turn();

// The one desktop, made at the first use. Inline: every window, message and drawing call asks
// for it, so the test for a first use is all it costs there.
inline constexpr Desktop*& g_desk = g_platform.s.desk;
Desktop& make_desk();
inline Desktop& desk() { return g_desk != nullptr ? *g_desk : make_desk(); }

void busy_step();         // runs the busy hook, if one is set

}  // namespace platform
