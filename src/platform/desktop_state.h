// One desktop: its loop, its display and metrics, its message queue, and the owners of the rest
// of its state (the window manager, the compositor, the display's input, the frame's pace), each
// reached through its own room (wm(), compositor(), ...); with the headless run's hooks and the
// end of the run. The desktop's root makes every part at desktop_start (desktop.cpp), so nothing
// of an earlier desktop survives: a test's second desktop starts exactly as the first did. The
// owners are only named here, so that every room, the window manager's among them, includes this
// going down. Private to the platform.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop_metrics.h"
#include "platform/display/display.h"
#include "platform/event_loop.h"
#include "platform/message_queue.h"
#include "platform/platform_state.h"

namespace platform {

class Compositor;
class DisplayInput;
class FramePacer;
class WindowManager;

struct Desktop {
  // Made and given back by the desktop's root, which knows every part (desktop.cpp): its own
  // sources first in its loop, then the standing ones.
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  EventLoop loop;  // every source of the desktop; the standing ones are added as it is made
  std::unique_ptr<Display> display;
  Metrics m;
  MessageQueue mq;
  std::unique_ptr<WindowManager> wm;  // wm()
  // compositor(): picked by desktop_start for the display; the cell one until then.
  std::unique_ptr<Compositor> compositor;
  // The desktop's own sources, first in its loop in this order: the display's input
  // (display_input.h), the frame's deadline (frame_pacer.h), the timers (wm/messages.cpp), the
  // paste feed (wm/paste_feed.cpp).
  std::unique_ptr<DisplayInput> input;
  std::unique_ptr<FramePacer> frame;
  std::unique_ptr<EventSource> timers, paste;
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
  int program_window_step = 0;  // program windows cascade from the top left
};

// The one desktop, from the first desktop_start on: nothing reaches it before. Inline: every
// window, message and drawing call asks for it.
inline constexpr Desktop*& g_desk = g_platform.s.desk;
inline Desktop& desk() { return *g_desk; }

void busy_step();  // runs the busy hook, if one is set

}  // namespace platform
