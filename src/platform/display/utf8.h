// UTF-8, encoded and decoded in one place for every part of the platform that holds whole text
// (the terminal's and the keyboard's streaming decoders assemble bytes as they come, and keep
// their own state machines).
#pragma once

#include <string>
#include <string_view>

namespace platform::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Appends u as UTF-8; a value that is no code point (a surrogate, past U+10FFFF) gives U+FFFD.
void append(std::string* out, char32_t u);

// The code point of the sequence at text[*at] (*at < text.size()), moving *at past it. A byte
// that starts no well-formed sequence (a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a sequence cut short) gives U+FFFD and moves one byte, so
// the bytes after it are read afresh; *ok, when given, tells which of the two it was.
char32_t decode(std::string_view text, size_t* at, bool* ok = nullptr);

// Whether the whole of text is well-formed UTF-8.
bool valid(std::string_view text);

}  // namespace platform::utf8
