// The look of a cell of program output on a terminal: its own colours (16, 256 or direct)
// passed on as direct colour where the terminal takes it, else brought to the nearest colour
// the terminal has; its attributes.
#pragma once

#include <cstdint>

#include "platform/display/display.h"
#include "platform/display/tty_colors.h"

namespace platform::tty {

// Terminal colour i (0..255) as 0xRRGGBB, the values terminals usually give their palette.
uint32_t palette_rgb(int i);

// The terminal colour nearest to a cell colour (kColorIndexed or kColorRgb) on a terminal of
// `colors` colours (8, 16, 256 or more); -1 for kColorRole or a terminal without colours. On a
// terminal that takes direct colour (`direct`) a kColorRgb colour stays itself, as LOOK_RGB|rgb.
int nearest_color(uint32_t color, int colors, bool direct = false);

// A cell's look: the role's colours where the cell has none of its own, LOOK_* attributes.
RoleLook cell_look(const Cell& cell, const RoleLook& role, int colors, bool direct = false);

}  // namespace platform::tty
