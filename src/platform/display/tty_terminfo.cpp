/*
 * Loads a terminal type's description just long enough to look up one capability.
 */
#include "platform/display/tty_terminfo.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace platform::tty {

bool lacks_cursor_addressing(const char* term, int fd) {
  int err = 0;
  TERMINAL* before = cur_term;
  if (setupterm(term, fd, &err) != OK) return false;
  const char* cup = tigetstr("cup");
  // tigetstr marks a name that is no string capability with -1, not null.
  const bool lacks = cup == nullptr || cup == reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  set_curterm(before);
  return lacks;
}

}  // namespace platform::tty
