// The 94-character sets a terminal can designate into G0..G3: what each shows for the bytes
// 0x20..0x7E.
#pragma once

namespace platform {

enum class TermCharset : unsigned char { Ascii, DecGraphics, Uk };

// The character a byte 0x20..0x7E shows in the set; other values come back unchanged.
char32_t charset_char(TermCharset set, char32_t c);

}  // namespace platform
