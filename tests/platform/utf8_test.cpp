/*
 * Checks the UTF-8 decoder on whole byte strings, well-formed and malformed, and then against the
 * encoder. The decoder is driven as a caller would drive it: it moves the offset it is given and
 * reports through a flag whether the bytes were well-formed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/utf8.h"

namespace platform {
namespace {

// Decoding whole text: each malformed byte is one U+FFFD and the bytes after it are read afresh.
TEST(Utf8, DecodesWellFormedAndReplacesEachMalformedByte) {
  constexpr char32_t R = utf8::kReplacement;
  const struct {
    const char* name;
    // A view built from a plain literal stops at the first NUL, so the NUL case passes its length
    // explicitly.
    std::string_view bytes;
    std::vector<char32_t> want;
    bool valid;
  } cases[] = {
      {"ascii", "Ab", {U'A', U'b'}, true},
      {"nul", std::string_view("\0", 1), {0}, true},
      {"two bytes", "\xC3\xA9", {0xE9}, true},
      {"three bytes", "\xE2\x94\x80", {0x2500}, true},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, true},
      {"last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}, true},
      {"edges of the ranges", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80", {0x7FF, 0x800, 0xFFFF, 0x10000}, true},
      {"overlong two", "\xC0\x80", {R, R}, false},
      {"overlong C1", "\xC1\xBF", {R, R}, false},
      {"overlong three", "\xE0\x9F\xBF", {R, R, R}, false},
      {"overlong four", "\xF0\x8F\xBF\xBF", {R, R, R, R}, false},
      {"first surrogate", "\xED\xA0\x80", {R, R, R}, false},
      {"last surrogate", "\xED\xBF\xBF", {R, R, R}, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, false},
      {"lead F5", "\xF5\x80\x80\x80", {R, R, R, R}, false},
      {"byte FF", "a\xFF" "b", {U'a', R, U'b'}, false},
      {"stray continuation", "\x80" "a", {R, U'a'}, false},
      {"cut at the end", "a\xE2\x94", {U'a', R, R}, false},
      {"cut by ascii", "\xE2\x94" "x", {R, R, U'x'}, false},
      {"cut by a lead byte", "\xF0\x9F\xC3\xA9", {R, R, 0xE9}, false},
  };
  for (const auto& c : cases) {
    std::vector<char32_t> got;
    bool all_ok = true;
    for (size_t at = 0; at < c.bytes.size();) {
      bool ok = false;
      const size_t before = at;
      got.push_back(utf8::decode(c.bytes, &at, &ok));
      all_ok = all_ok && ok;
      // Fatal on purpose: if decode did not advance, this loop would never end.
      ASSERT_GT(at, before) << c.name;
      if (!ok) {
        // Only one byte is skipped on failure, so F0 9F C3 A9 gives two replacements and then
        // reads C3 A9 whole as U+00E9.
        EXPECT_EQ(at, before + 1) << c.name;
      }
    }
    EXPECT_EQ(got, c.want) << c.name;
    // The flag is needed besides the output, because U+FFFD may also be properly encoded in the
    // text.
    EXPECT_EQ(all_ok, c.valid) << c.name;
    EXPECT_EQ(utf8::valid(c.bytes), c.valid) << c.name;
  }
}

// What append writes, decode reads back; what is no code point is written as U+FFFD.
TEST(Utf8, AppendRoundTripsThroughDecode) {
  const char32_t points[] = {0, 0x41, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF,
                             0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF};
  for (char32_t u : points) {
    std::string s;
    utf8::append(&s, u);
    // Surrogates D800 to DFFF and values above 10FFFF are not encodable.
    const bool is_point = u <= 0x10FFFF && !(u >= 0xD800 && u < 0xE000);
    size_t at = 0;
    bool ok = false;
    EXPECT_EQ(utf8::decode(s, &at, &ok), is_point ? u : utf8::kReplacement) << std::hex << static_cast<uint32_t>(u);
    // True even for the replaced values, because append wrote a well-formed U+FFFD for them.
    EXPECT_TRUE(ok);
    EXPECT_EQ(at, s.size());
  }
}

}  // namespace
}  // namespace platform
