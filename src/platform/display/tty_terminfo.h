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

// A sequence of ncurses' table of the current description's keys (built by the first
// keypad(TRUE)), the key code it is bound to and, for an extended key (a code from KEY_MAX up),
// the key's name as keyname() gives it (empty when it has none).
struct BoundKey {
  int code = 0;
  std::string seq;
  std::string name;
};

// Every sequence of that table, by ascending code: the description's key strings ("k..."
// capabilities, standard and extended). Where one of them begins a longer one or holds a NUL,
// the table is asked code by code instead.
std::vector<BoundKey> bound_keys();

}  // namespace platform::tty
