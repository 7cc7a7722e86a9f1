// What a user does, as the headless script and tests give it to the desktop: raw key and
// mouse actions, typed text, and answers to the modal windows.
#pragma once

#include <string>

namespace platform {

// A user's raw key or mouse action, as a display would deliver it.
struct InputEvent;
void inject_input(const InputEvent& ev);
// Types the bytes of text into the focus window (\n is Enter, \b Backspace, \x1a Ctrl+Z).
void inject_text(const std::string& text);
// Answers the innermost open modal window: a message box takes ("answer", "ok" / "cancel" /
// "yes" / "no"), the Save As dialog ("saveas", a path or "cancel"). False when nothing open
// takes that answer.
bool answer_modal(const std::string& verb, const std::string& value);

}  // namespace platform
