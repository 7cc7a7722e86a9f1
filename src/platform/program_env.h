// The environment a started program gets: the desktop's own, less what describes the terminal
// the desktop itself runs in, plus the terminal the program window is.
#pragma once

#include <string>
#include <vector>

namespace platform {

// From the "NAME=value" entries of env (null-terminated, as environ): every entry but the
// terminal's size, the terminal type and the variables an outer terminal or multiplexer sets
// for its own sessions (a program under them would talk to a terminal it is not on), then
// TERM=xterm-256color, COLORTERM=truecolor and TERM_PROGRAM=Tarnbeck.
std::vector<std::string> program_environment(char* const* env);

}  // namespace platform
