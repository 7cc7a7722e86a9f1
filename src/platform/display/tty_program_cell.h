// What a terminal is given for a cell of program output: its character as the terminal can show
// it, with its combining marks where the terminal takes UTF-8, its own colours (direct where the
// terminal takes them, else the nearest it has) and its attributes.
#pragma once

#include "platform/display/display.h"
#include "platform/display/tty_colors.h"
#include "platform/display/tty_writer.h"

namespace platform::tty {

// What of the outer terminal decides how program output is written to it.
struct OuterTerminal {
  bool utf8 = true;                   // takes UTF-8
  bool (*local)(char32_t) = nullptr;  // its own character set has u (asked when utf8 is false)
  int colors = 0;                     // 0 without colours
  bool direct = false;                // takes direct colour
  bool conceals = false;              // hides concealed text itself
};

OuterTerminal outer_terminal(const TermCaps& caps, int colors, bool utf8, bool (*local)(char32_t));

// The cell to write for c over its role's look. room_for_wide: the next cell is on the screen
// too; *wide is set when the character is written two columns wide.
TermCell program_cell(const Cell& c, const RoleLook& role, const OuterTerminal& term, bool room_for_wide,
                      bool* wide);

}  // namespace platform::tty
