// How many cells a code point takes on a terminal's screen, from the Unicode tables of
// utf8proc (never the locale): 0 for combining marks, joiners, variation selectors and other
// characters drawn over the one before, 2 for wide (East Asian wide and full-width) ones.
#pragma once

namespace platform {

int char_width(char32_t u);

}  // namespace platform
