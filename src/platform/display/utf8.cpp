/*
 * Converts between code points and UTF-8 bytes with no state of its own: decode checks and reads
 * one sequence at an offset the caller holds, and valid repeats it until the first failure.
 */
#include "platform/display/utf8.h"

#include <cstdint>

namespace platform::utf8 {

void append(std::string* out, char32_t u) {
  if ((u >= 0xD800 && u < 0xE000) || u > 0x10FFFF) u = kReplacement;
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    // U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (u >> 18)));
    out->push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

char32_t decode(std::string_view text, size_t* at, bool* ok) {
  const auto b = static_cast<uint8_t>(text[*at]);
  // The lead byte fixes the length; the second byte's range rules out overlong forms,
  // surrogates and values past U+10FFFF.
  int extra = -1;
  uint8_t lo = 0x80, hi = 0xBF;
  if (b < 0x80) extra = 0;
  else if (b >= 0xC2 && b <= 0xDF) extra = 1;
  else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    if (b == 0xE0) lo = 0xA0;
    // ED A0 80 would be U+D800, so 9F is the last second byte accepted here.
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  }
  // Strictly greater, since the lead byte counts too: E2 82 at the end leaves 2 bytes against
  // extra = 2 and fails before the loop could read past the text.
  bool good = extra >= 0 && text.size() - *at > static_cast<size_t>(extra);
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for extra 1, 2 or 3. Testing extra
  // first avoids a shift by -1.
  char32_t u = extra <= 0 ? b : b & (0x3F >> extra);
  for (int i = 1; good && i <= extra; ++i) {
    const auto c = static_cast<uint8_t>(text[*at + static_cast<size_t>(i)]);
    good = i == 1 ? c >= lo && c <= hi : (c & 0xC0) == 0x80;
    u = (u << 6) | (c & 0x3F);
  }
  if (ok) *ok = good;
  if (!good) {
    ++*at;
    return kReplacement;
  }
  *at += static_cast<size_t>(extra) + 1;
  return u;
}

bool valid(std::string_view text) {
  bool ok = true;
  // Empty text skips the loop and is valid.
  for (size_t at = 0; at < text.size() && ok;) decode(text, &at, &ok);
  return ok;
}

}  // namespace platform::utf8
