// Typed text as key events (desktop.h inject_text).
#include "platform/desktop.h"
#include "platform/display/key_decoder.h"
#include "platform/wm/window_manager.h"

namespace platform {

// The text comes as a terminal sends what is typed in one go, through the terminal's own
// decoder: ESC and a character is Alt+that character, a sequence is its key, and the end of the
// text is a pause (a lone ESC at the end is Esc).
void inject_text(const std::string& text) {
  tty::KeyDecoder keys;
  InputEvent ev;
  for (unsigned char c : text) {
    keys.push(c);
    while (keys.next(&ev)) handle_input(ev);
  }
  keys.cut();
  while (keys.next(&ev)) handle_input(ev);
}

}  // namespace platform
