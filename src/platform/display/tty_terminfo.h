// Questions to a terminal's description before ncurses takes the terminal (in a file of its
// own: <term.h> defines a macro for every capability name).
#pragma once

namespace platform::tty {

// The description of terminal type `term` is known and has no cursor addressing ("cup"), as
// "dumb" has none: such a terminal cannot show the desktop. False for an unknown type.
bool lacks_cursor_addressing(const char* term, int fd);

}  // namespace platform::tty
