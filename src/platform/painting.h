// Painting state the window manager reaches: update rectangles. Which window is to be painted
// next is the message queue's (message_queue.h). Private to the platform.
#pragma once

#include "platform/wm/window_manager.h"

namespace platform {

void invalidate_client(Window& w, const RECT* r, bool erase);

}  // namespace platform
