// SDL keyboard events as the platform's key events: virtual-key codes, the Windows ANSI
// character a key types, and modifiers. Characters come with the text SDL reports for them;
// keys that type no character (and every key held with Ctrl or Alt) come with the key press.
#pragma once

#include <SDL2/SDL.h>

#include "platform/display/display.h"

namespace platform::sdl {

// The key event for a key press, false when the press is the first half of a typed character
// (its text event follows) or a key the desktop does not know (a lone Shift).
bool key_from_press(const SDL_KeyboardEvent& k, InputEvent* ev);
// The key events for typed UTF-8 text, at most max of them; returns how many.
int keys_from_text(const char* utf8, InputEvent* out, int max);

}  // namespace platform::sdl
