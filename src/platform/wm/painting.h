// The windows' update rectangles, which painting grows and takes: the window manager
// invalidates a window it moves or shows, and the message queue asks which window WM_PAINT goes
// to next. Private to the platform.
#pragma once

#include "platform/wm/window_manager.h"

namespace platform {

void invalidate_client(Window& w, const RECT* r, bool erase);
// The window whose update rectangle is to be painted next (WM_PAINT), topmost first.
bool find_paint_window(HWND* out);

}  // namespace platform
