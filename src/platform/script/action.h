// One line of a headless script as the player runs it, and the parser that makes it. Private
// to the script driver (and its tests).
#pragma once

#include <string>

#include "platform/display/display.h"

namespace platform::script {

struct Action {
  int line = 0;
  std::string verb;
  std::string title;  // for window actions
  std::string text;   // type text (escapes resolved), key name, part, item, answer, path
  int a = 0, b = 0;   // row, or width and height, or the first cell of a drag; for wait the seconds
  int c = 0, d = 0;   // the last cell of a drag
  bool busy = false;  // delivered while the program works, not when it waits
  int looks = 1;      // busy: at this look for input after the action before it
};

// One script line (without its busy prefix) into an action; false with the reason when it is
// malformed.
bool parse_line(const std::string& raw, int lineno, Action* a, std::string* why);
// A key name (Enter, Alt+F4, Ctrl+c, ...) as the key event a display delivers.
bool parse_key(const std::string& name, InputEvent* ev);

}  // namespace platform::script
