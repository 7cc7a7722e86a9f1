/*
 * Wraps clipboard text in one terminal escape sequence; base64 keeps control bytes in the text
 * from ending that sequence early.
 */
#include "platform/display/osc52.h"

#include <cstdint>

namespace platform::tty {

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Without the casts a byte above 127 could be negative where char is signed, and its sign bits
    // would spill into the other bytes.
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // "A" (0x41) gives digits 16 and 16, so "QQ=="; "AB" gives "QUI=".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 |
                       (two ? static_cast<uint8_t>(bytes[i + 1]) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string osc52_sequence(const std::string& utf8) {
  return "\033]52;c;" + base64(utf8) + "\a";
}

}  // namespace platform::tty
