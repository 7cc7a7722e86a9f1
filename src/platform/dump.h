// The desktop as text: every top-level window's lines (desktop.h dump_text, the --dump format)
// and the composed screen (screen_dump), and one window's part of the dump. Private to the
// platform.
#pragma once

#include <string>

#include "platform/win.h"

namespace platform {

// A window's text lines, each ended by '\n' (the --dump format without the title line).
std::string window_text(win::HWND h);

}  // namespace platform
