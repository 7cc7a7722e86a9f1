// Conversion between the two code pages of cell bytes and Unicode: Windows ANSI (1252) and the
// OEM code page 437 (with its glyphs for the control bytes, as the OEM font shows them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/display.h"

namespace platform {

// The code point a byte stands for. 1252 control bytes give their own code points (U+0000 ..
// U+001F, U+007F); the five bytes 1252 leaves undefined give 0xFFFFFFFF.
char32_t cp_to_unicode(CodePage cp, uint8_t byte);

// What a terminal shows for a cell byte: always a printable, single-width code point. Bytes
// without a glyph (1252 controls and undefined bytes) show as U+FFFD; byte 0 shows as a space.
char32_t cp_display_char(CodePage cp, uint8_t byte);

// The byte of a typed character, '?' when the code page has no such character. U+0000 ..
// U+001F and U+007F map to themselves in both code pages.
uint8_t unicode_to_cp(CodePage cp, char32_t u);

// Text in a code page as UTF-8 (bytes without a character, U+FFFD), and UTF-8 text in a code
// page ('?' for a character it lacks).
std::string cp_text_to_utf8(CodePage cp, std::string_view text);
std::string utf8_to_cp_text(CodePage cp, std::string_view utf8);

// Appends the text of a Unicode cell as UTF-8: its character, then its combining marks.
void append_cell_utf8(std::string* out, const Cell& c);

}  // namespace platform
