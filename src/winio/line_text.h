// A line of the ANSI code page with the code points typed beside its bytes, and its UTF-8 form:
// the form lines take outside the program (the history file, the start-up lines, a started
// program's command line). Private to the library.
#pragma once

#include <cstddef>
#include <string>

namespace winio {

// The UTF-8 form of bytes[0..len): where typed is given and typed[i] is not 0, that code point,
// else what byte i stands for in the code page.
std::string line_to_utf8(const char* bytes, size_t len, const char32_t* typed);

// A line read from outside: well-formed UTF-8 becomes the code page's bytes ('?' where the page
// lacks a character) with each code point beyond ASCII beside its byte; anything else is taken
// as bytes of the code page already, as the program wrote such lines before, with no code points.
void utf8_to_line(const std::string& text, std::string* bytes, std::u32string* typed);

}  // namespace winio
