// The terminal display: the desktop drawn with ncurses (wide-character build) in the terminal
// of standard input and output, keys and mouse read from it.
//
// Input contract for the loop: poll input_fd(), then call read_input() until it returns false
// (ncurses may hold bytes it has already read), and also after poll() fails with EINTR
// (a terminal resize arrives as SIGWINCH and is reported by the next read_input()).
// A Resize event carries the new size in x (columns) and y (rows); the display then wants every
// row presented again. HangUp comes once when the terminal has gone away.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace platform {

// Null, with the reason in *why, when standard input or output is not a terminal or ncurses
// cannot start on it.
std::unique_ptr<Display> make_tty_display(std::string* why);
// The same on the terminal of the given descriptors (a desktop server's client passes its
// own); the display takes copies of them. It reads TERM, COLORTERM and the locale's variables
// from the environment as it starts.
std::unique_ptr<Display> make_tty_display_on(int in_fd, int out_fd, std::string* why);

}  // namespace platform
