// Questions to a terminal's description (in a file of its own: <term.h> defines a macro for
// every capability name).
#pragma once

#include <string>
#include <vector>

#include "platform/display/tty_writer.h"

namespace platform::tty {

// The description of terminal type `term` is known and has no cursor addressing ("cup"), as
// "dumb" has none: such a terminal cannot show the desktop. False for an unknown type.
bool lacks_cursor_addressing(const char* term, int fd);

// The strings of the terminal ncurses has set up (its current description). `colorterm` is
// the environment's COLORTERM (null when unset): "truecolor" or "24bit" says the terminal takes
// direct colour in SGR form whatever its description says.
TermCaps current_caps(const char* colorterm);

// The same for the description of terminal type `term`, without disturbing the current one;
// false when the type is unknown.
bool caps_of_type(const char* term, const char* colorterm, TermCaps* caps);

// A string of the current description without its padding marks ("$<5>"); empty when the
// terminal lacks it.
std::string cap_string(const char* name);

// The key codes to which ncurses' table of the current description's keys (built by the first
// keypad(TRUE)) binds a sequence, ascending: the codes its key strings ("k..." capabilities,
// standard and extended) are bound to. Where one of those strings begins a longer bound one or
// holds a NUL, the table cannot be asked for its code, and every code ncurses may give comes
// back instead.
std::vector<int> bound_key_codes();

}  // namespace platform::tty
