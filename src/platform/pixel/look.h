// The look of the pixel desktop: the teal desktop, every visible window with its frame,
// caption and boxes, menu bar, scroll bars and client cells in the bitmap font, icons along the
// bottom and the open menu. Private to the platform.
#pragma once

#include "platform/desktop_metrics.h"
#include "platform/display/display.h"
#include "platform/pixel/canvas.h"

namespace platform::px {

// Draws the whole desktop (without the caret).
void draw_scene(Canvas& c, const Metrics& m);
// Where the caret bar is on the screen now; false when it is not to be seen (no focus, hidden,
// an open menu, covered by another window).
bool caret_rect(win::RECT* r);
// The colour of a palette entry of program output (0..15 the ANSI colours, 16..255 the cube
// and the greys).
uint32_t palette_color(int index);

}  // namespace platform::px
