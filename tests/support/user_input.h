// A user's clicks and keys on a platform test's desktop, delivered as a display would deliver
// them.
#pragma once

#include <cstdint>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/win.h"

namespace support {

// A left-button press and release at a screen cell.
inline void click(int x, int y) {
  platform::InputEvent ev;
  ev.button = 1;
  ev.x = x;
  ev.y = y;
  ev.kind = platform::InputEvent::MouseDown;
  platform::inject_input(ev);
  ev.kind = platform::InputEvent::MouseUp;
  platform::inject_input(ev);
}

inline void key(uint16_t vk, int mods = 0) {
  platform::InputEvent ev;
  ev.kind = platform::InputEvent::Key;
  ev.vk = vk;
  ev.mods = mods;
  platform::inject_input(ev);
}

// Dispatches every message that is ready.
inline void pump() {
  win::MSG m;
  while (win::PeekMessage(&m, 0, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&m);
}

}  // namespace support
