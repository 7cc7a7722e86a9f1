// UTF-8 in and out for the lines gets reads.
#include "winio/line_text.h"

#include "winio/winio.h"

namespace winio {

namespace {

// Surrogates and values above 0x10FFFF have no UTF-8 form; the encoder and the decoder both test
// with this.
bool is_scalar(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000); }

void append_utf8(std::string* out, char32_t c) {
  // Replaced rather than dropped, so the output stays well-formed and decode_one takes it back.
  if (!is_scalar(c)) c = 0xFFFD;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC, for example, gives E2 82 AC.
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code point of the well-formed sequence at text[*at], moving *at past it; false (and *at
// unmoved) for a byte that starts none: overlong forms, surrogates and cut sequences included.
bool decode_one(const std::string& text, size_t* at, char32_t* out) {
  const auto b0 = static_cast<unsigned char>(text[*at]);
  if (b0 < 0x80) {
    *out = b0;
    ++*at;
    return true;
  }
  int more;
  char32_t c;
  // C0 and C1 could only start overlong forms, and F5 and up would pass 0x10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    more = 1, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    more = 2, c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    more = 3, c = b0 & 0x07;
  } else {
    return false;
  }
  // The lead byte counts too: with 2 bytes left, a lead wanting 2 more is cut short.
  if (text.size() - *at <= static_cast<size_t>(more)) return false;
  for (int k = 1; k <= more; ++k) {
    const auto b = static_cast<unsigned char>(text[*at + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    c = (c << 6) | (b & 0x3F);
  }
  // Indexed by more: E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80
  // gives the surrogate 0xD800.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[more] || !is_scalar(c)) return false;
  *at += static_cast<size_t>(more) + 1;
  *out = c;
  return true;
}

}  // namespace

std::string line_to_utf8(const char* bytes, size_t len, const char32_t* typed) {
  std::string u;
  u.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    const char32_t c = typed != nullptr && typed[i] != 0 ? typed[i]
                                                         : win::AnsiCodePoint(static_cast<uint8_t>(bytes[i]));
    append_utf8(&u, c);
  }
  return u;
}

// text must not be *bytes itself, which is cleared before text is read.
void utf8_to_line(const std::string& text, std::string* bytes, std::u32string* typed) {
  bytes->clear();
  typed->clear();
  for (size_t at = 0; at < text.size();) {
    char32_t c;
    // One bad sequence discards what was decoded so far, so a line never mixes both readings.
    if (!decode_one(text, &at, &c)) {
      *bytes = text;
      typed->assign(text.size(), 0);
      return;
    }
    // One byte and one typed entry per code point keep the indexes equal: C3 A9 becomes a single
    // byte with 0xE9 beside it.
    bytes->push_back(static_cast<char>(c < 0x80 ? c : win::AnsiByte(c)));
    typed->push_back(c < 0x80 ? 0 : c);
  }
}

}  // namespace winio
