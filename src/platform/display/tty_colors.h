// The look of each cell role on a terminal: colours of the classic 16-bit desktop, with
// attributes (reverse, bold, dim, underline) standing in where the terminal has fewer colours.
#pragma once

#include "platform/display/display.h"

namespace platform::tty {

// Bits of RoleLook::attrs.
constexpr int LOOK_BOLD = 1;
constexpr int LOOK_REVERSE = 2;
constexpr int LOOK_DIM = 4;
constexpr int LOOK_UNDERLINE = 8;
constexpr int LOOK_ITALIC = 16;
constexpr int LOOK_BLINK = 32;
constexpr int LOOK_CONCEAL = 64;
constexpr int LOOK_STRIKE = 128;

// A colour of a look that is no palette index: LOOK_RGB | 0xRRGGBB, for a terminal that takes
// direct colour.
constexpr int LOOK_RGB = 1 << 24;

struct RoleLook {
  int fg = -1;  // terminal colour index or LOOK_RGB | 0xRRGGBB; -1 when colours are not used
  int bg = -1;
  int attrs = 0;
  bool operator==(const RoleLook&) const = default;
};

constexpr int kRoleCount = static_cast<int>(Role::CaptionProgress) + 1;

// The look of a role on a terminal with `colors` colours (0 when it has none; 8, 16, 256 ...).
RoleLook role_look(Role role, int colors);

}  // namespace platform::tty
