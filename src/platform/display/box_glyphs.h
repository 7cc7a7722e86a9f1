// Double-line box drawing for a console font that draws U+2550..U+256C (code page 437's
// 0xB5..0xDA among them) as single lines, as many console fonts do.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/bitmap_font.h"

namespace platform {

// The glyph of a double-line (or mixed single and double) box character u for a font whose
// single lines are those of its own U+2500 and U+2502: double lines are two strokes of the
// single one's thickness with a gap as wide as it between them. Empty when u is no such
// character or the font has no single lines to measure.
std::vector<uint8_t> double_line_glyph(const BitmapFont& font, char32_t u);

// Gives every double-line character whose glyph the font lacks, or draws as its single-line
// counterpart, the glyph above.
void add_double_line_glyphs(BitmapFont* font);

}  // namespace platform
