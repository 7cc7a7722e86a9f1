// What a terminal sends its program for keys, typed characters, the mouse, pastes and focus,
// as xterm encodes them, given the modes the program set. Each function appends the bytes to
// *out and returns false when the input means nothing to a terminal (nothing appended).
#pragma once

#include <cstdint>
#include <string>

#include "platform/progwin/term_modes.h"

namespace platform {

// A key: a virtual-key code (win.h VK_*) and the Windows ANSI character it types (0 none),
// MOD_* bits (display.h). Cursor, editing, function keys with xterm's modifier parameters;
// Ctrl with a letter or Ctrl+Space/Ctrl+@ (vk '2') as the control character; Alt as an ESC
// prefix. A control character in ch already carries its Ctrl. A byte Windows ANSI leaves
// undefined, and a key that types nothing and has no sequence, send nothing.
bool encode_key(const TermModes& m, uint16_t vk, uint8_t ch, int mods, std::string* out);
// A character typed as a code point (any scalar value, beyond U+FFFF too): its UTF-8, Alt as an
// ESC prefix.
bool encode_char(const TermModes& m, char32_t u, int mods, std::string* out);

enum class MouseAction { Press, Release, Move, WheelUp, WheelDown };
// A mouse event at a cell (row, col from 0); button 1 left, 2 middle, 3 right (0 for a move
// with no button held). Sent only as the program's mouse mode asks (a move only in Drag with a
// button held, or Any); encoded in its chosen encoding. X10 sends presses (the wheel's too)
// without modifiers. A position the encoding cannot carry (a column or row, counted from 1,
// past 223 in the default one, past 2015 in UTF-8) sends nothing.
bool encode_mouse(const TermModes& m, MouseAction action, int button, int row, int col, int mods, std::string* out);
// Pasted text (UTF-8): CR LF and LF become CR; inside ESC[200~ / ESC[201~ when bracketed
// paste is on (any such marks inside the text are taken out first). Nothing pasted, nothing sent.
void encode_paste(const TermModes& m, const std::string& utf8, std::string* out);
// Focus gained or lost: ESC[I / ESC[O when the program asked for focus events.
bool encode_focus(const TermModes& m, bool focused, std::string* out);

}  // namespace platform
