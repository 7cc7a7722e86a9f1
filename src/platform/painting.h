// Painting state the window manager and the message queue reach: update rectangles, and which
// window is to be painted next. Private to the platform.
#pragma once

#include "platform/wm/window_manager.h"

namespace platform {

void invalidate_client(Window& w, const RECT* r, bool erase);
// The window whose update rectangle is to be painted next (WM_PAINT), topmost first.
bool find_paint_window(HWND* out);

}  // namespace platform
