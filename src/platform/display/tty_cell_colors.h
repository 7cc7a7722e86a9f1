// The look of a cell of program output on a terminal: its own colours (16, 256 or direct)
// brought to the nearest colour the terminal has, its bold, underline and reverse.
#pragma once

#include <cstdint>

#include "platform/display/display.h"
#include "platform/display/tty_colors.h"

namespace platform::tty {

// The terminal colour nearest to a cell colour (kColorIndexed or kColorRgb) on a terminal of
// `colors` colours (8, 16, 256 or more); -1 for kColorRole or a terminal without colours.
int nearest_color(uint32_t color, int colors);

// A cell's look: the role's colours where the cell has none of its own, LOOK_* attributes.
RoleLook cell_look(const Cell& cell, const RoleLook& role, int colors);

}  // namespace platform::tty
