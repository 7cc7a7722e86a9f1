// A user's actions given to the desktop: raw events and answers reach the window manager as a
// display's input would, typed text through the terminal's own key decoder.
#include "platform/inject.h"

#include "platform/display/key_decoder.h"
#include "platform/wm/modal.h"
#include "platform/wm/window_manager.h"

namespace platform {

void inject_input(const InputEvent& ev) { handle_input(ev); }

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

bool answer_modal(const std::string& verb, const std::string& value) {
  return modal_answer(verb, value);
}

}  // namespace platform
