// The message queue of one desktop: posted messages, timers and the quit flag. GetMessage and
// PeekMessage take from it (wm/messages.cpp); WM_PAINT is not queued but synthesised from the
// windows' update rectangles (wm/painting.h). Private to the platform.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/win.h"

namespace platform {

using namespace win;

struct Timer {
  HWND hwnd = 0;
  UINT id = 0;
  UINT interval_ms = 0;
  int64_t due_ms = 0;
  TIMERPROC proc = nullptr;
};

// A new desktop constructs a new queue: no message or timer of an earlier desktop survives.
struct MessageQueue {
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  uint16_t next_timer_id = 1;
  bool quit = false;
  int64_t last_input_check_ms = 0;  // when the display's input was last looked at
};

MessageQueue& mq();

// Whether a key or mouse message of the user waits in the queue (for hwnd only, unless 0).
inline bool user_input_queued(const MessageQueue& q, HWND hwnd = 0) {
  for (const MSG& m : q.posted) {
    const bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
    const bool mouse = m.message >= WM_MOUSEMOVE && m.message <= WM_LBUTTONDBLCLK;
    if ((key || mouse) && (hwnd == 0 || m.hwnd == hwnd)) return true;
  }
  return false;
}

}  // namespace platform
