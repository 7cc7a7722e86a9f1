// The desktop as text: every top-level window's lines (the --dump format), one window's part
// of them, and the composed screen.
#pragma once

#include <string>

#include "platform/win.h"

namespace platform {

// Text lines of every top-level window, bottom of the Z-order first (the --dump format).
std::string dump_text();
// A window's text lines, each ended by '\n' (the --dump format without the title line).
std::string window_text(win::HWND h);
// The composed screen, one text line per row.
std::string screen_dump();

}  // namespace platform
