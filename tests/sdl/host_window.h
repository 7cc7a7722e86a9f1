// What a user of the host's window system does with the program's window, through the X
// connection (kept apart from the tests: Xlib's macros clash with the test framework's names).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace sdltest {

struct HostWindowSeen {
  bool found = false;
  int width = 0, height = 0;
  uint32_t corner = 0;         // the pixel next to the bottom-right corner, 0xRRGGBB
  uint32_t scaled_corner = 0;  // the same after the window was made twice as large
};

// Waits (up to 10 s) for the window titled title, looks at it, makes it twice as large (when
// resize is set), looks again, then presses its close button (WM_DELETE_WINDOW).
HostWindowSeen scale_and_close(const char* title, bool resize = true);

// The pixels (0xRRGGBB) of the window titled title at the points given, in its own
// coordinates; empty when no such window shows within 10 s.
// The size of the mouse pointer's picture as the X server shows it now; false without one.
bool pointer_size(int* width, int* height);

std::vector<uint32_t> window_pixels(const char* title, const std::vector<std::pair<int, int>>& at);

}  // namespace sdltest
