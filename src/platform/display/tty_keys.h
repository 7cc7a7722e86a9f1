// Pure decoding of what the terminal library reads into input events, so that it can be tested
// without a terminal. The tty display feeds these from ncurses' get_wch().
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display/display.h"

namespace platform::tty {

// A character read (get_wch() == OK): control characters, ASCII and any other Unicode
// character (converted to Windows ANSI, '?' when it has no byte there).
bool decode_char(uint32_t wc, InputEvent* ev);

// A function-key code of ncurses (get_wch() == KEY_CODE_YES) with a standard KEY_* value.
bool decode_keycode(int code, InputEvent* ev);

// A key the terminal description names in its extended capabilities, such as "kUP5"
// (Ctrl+Up) or "kDC3" (Alt+Delete); the digit is the terminal's modifier number.
bool decode_key_name(std::string_view name, InputEvent* ev);

// The rest of an SGR mouse report after its "ESC [ <" prefix: "Cb;Cx;CyM" or "...m". Returns
// false for a malformed report or one that gives no event (horizontal wheel).
bool decode_sgr_mouse(std::string_view tail, InputEvent* ev);

// The terminal's modifier number (1 + shift 1 + alt 2 + ctrl 4) as MOD_* bits.
int modifier_bits(int terminal_modifier);

}  // namespace platform::tty
