/*
 * Checks the two single-byte code pages, Ansi (1252) and Oem (437), in both directions, then the
 * UTF-8 encoder. Three answers for awkward bytes and characters are kept apart: cp_to_unicode
 * gives 0xFFFFFFFF for a byte without a character, cp_display_char gives something that can be
 * drawn, and unicode_to_cp falls back to '?'. Fixed samples pin exact values, while loops over all
 * 256 bytes check rules that must hold for a whole page.
 */
#include <gtest/gtest.h>

#include "platform/display/codepages.h"
#include "platform/display/utf8.h"

namespace platform {
namespace {

struct Mapping {
  CodePage cp;
  uint8_t byte;
  char32_t u;
};

// Samples from every region of both tables, including the edges of each region.
const Mapping kMappings[] = {
    {CodePage::Ansi, 'A', U'A'},       {CodePage::Ansi, 0x7E, U'~'},
    {CodePage::Ansi, 0x80, 0x20AC},    {CodePage::Ansi, 0x82, 0x201A},
    {CodePage::Ansi, 0x8A, 0x0160},    {CodePage::Ansi, 0x8E, 0x017D},
    {CodePage::Ansi, 0x91, 0x2018},    {CodePage::Ansi, 0x96, 0x2013},
    {CodePage::Ansi, 0x99, 0x2122},    {CodePage::Ansi, 0x9F, 0x0178},
    {CodePage::Ansi, 0xA0, 0x00A0},    {CodePage::Ansi, 0xE9, 0x00E9},
    {CodePage::Ansi, 0xFF, 0x00FF},    {CodePage::Oem, 'z', U'z'},
    {CodePage::Oem, 0x01, 0x263A},     {CodePage::Oem, 0x1F, 0x25BC},
    {CodePage::Oem, 0x7F, 0x2302},     {CodePage::Oem, 0x80, 0x00C7},
    {CodePage::Oem, 0x82, 0x00E9},     {CodePage::Oem, 0x9E, 0x20A7},
    {CodePage::Oem, 0xB0, 0x2591},     {CodePage::Oem, 0xB3, 0x2502},
    {CodePage::Oem, 0xBA, 0x2551},     {CodePage::Oem, 0xBB, 0x2557},
    {CodePage::Oem, 0xC4, 0x2500},     {CodePage::Oem, 0xC9, 0x2554},
    {CodePage::Oem, 0xCD, 0x2550},     {CodePage::Oem, 0xD9, 0x2518},
    {CodePage::Oem, 0xDA, 0x250C},     {CodePage::Oem, 0xDB, 0x2588},
    {CodePage::Oem, 0xE1, 0x00DF},     {CodePage::Oem, 0xE3, 0x03C0},
    {CodePage::Oem, 0xFE, 0x25A0},     {CodePage::Oem, 0xFF, 0x00A0},
};

TEST(TtyCodePages, BytesToUnicodeAndBack) {
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(testing::Message() << "cp " << int(m.cp) << " byte " << int(m.byte));
    EXPECT_EQ(cp_to_unicode(m.cp, m.byte), m.u);
    EXPECT_EQ(unicode_to_cp(m.cp, m.u), m.byte);
  }
}

// Passing means no two defined bytes of a page share a code point, since one of them would come
// back as the other.
TEST(TtyCodePages, EveryDefinedByteRoundTrips) {
  for (CodePage cp : {CodePage::Ansi, CodePage::Oem}) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
      char32_t u = cp_to_unicode(cp, static_cast<uint8_t>(b));
      // An undefined byte has no code point to map back from.
      if (u == 0xFFFFFFFF) continue;
      EXPECT_EQ(unicode_to_cp(cp, u), b) << "cp " << int(cp) << " byte " << b;
    }
  }
}

TEST(TtyCodePages, UndefinedAnsiBytes) {
  for (uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(cp_to_unicode(CodePage::Ansi, b), 0xFFFFFFFFu) << int(b);
    EXPECT_EQ(cp_display_char(CodePage::Ansi, b), 0xFFFDu) << int(b);
  }
}

TEST(TtyCodePages, UnmappableCharactersBecomeQuestionMarks) {
  struct Case {
    CodePage cp;
    char32_t u;
  };
  const Case cases[] = {
      {CodePage::Ansi, 0x2500},   // box drawing exists only in 437
      {CodePage::Ansi, 0x03C0},   // pi likewise
      {CodePage::Ansi, 0x0081},   // a C1 control, not one of 1252's holes' code points
      {CodePage::Oem, 0x20AC},    // the euro sign exists only in 1252
      {CodePage::Oem, 0x00C0},    // A grave is not in 437
      {CodePage::Oem, 0x4E2D},    // a CJK ideograph
      {CodePage::Ansi, 0x1F600},  // outside the basic plane
      {CodePage::Ansi, 0xFFFD},
  };
  // '?' is also the ordinary byte 0x3F, so a caller can't tell this fallback from a real question
  // mark by the result alone.
  for (const Case& c : cases) EXPECT_EQ(unicode_to_cp(c.cp, c.u), '?') << std::hex << uint32_t(c.u);
}

// In Oem two code points can lead to one byte: 0x7F reads as U+2302, yet both U+2302 and U+007F
// are written as 0x7F.
TEST(TtyCodePages, ControlsTypeThemselves) {
  for (CodePage cp : {CodePage::Ansi, CodePage::Oem}) {
    EXPECT_EQ(unicode_to_cp(cp, 0x0D), 0x0D);
    EXPECT_EQ(unicode_to_cp(cp, 0x1B), 0x1B);
    EXPECT_EQ(unicode_to_cp(cp, 0x7F), 0x7F);
  }
  // The 437 glyph of a control byte is typed as that byte too.
  EXPECT_EQ(unicode_to_cp(CodePage::Oem, 0x263A), 0x01);
}

TEST(TtyCodePages, DisplayCharsArePrintable) {
  for (CodePage cp : {CodePage::Ansi, CodePage::Oem}) {
    for (int b = 0; b < 256; ++b) {
      char32_t u = cp_display_char(cp, static_cast<uint8_t>(b));
      // Rules out C0 controls, DEL and C1 controls, which a terminal could act on instead of
      // drawing; 0xA0 is the first value allowed again.
      EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << int(cp) << " " << b;
    }
  }
  EXPECT_EQ(cp_display_char(CodePage::Ansi, 0), U' ');
  // Byte 7 has no glyph in Ansi and shows as the replacement character, while Oem draws it as a
  // bullet.
  EXPECT_EQ(cp_display_char(CodePage::Ansi, 0x07), 0xFFFDu);
  EXPECT_EQ(cp_display_char(CodePage::Oem, 0x07), 0x2022u);
  EXPECT_EQ(cp_display_char(CodePage::Oem, 0xC4), 0x2500u);
}

TEST(TtyCodePages, Utf8EncodingAtEachLengthAndOfNonCharacters) {
  const struct {
    char32_t u;
    const char* utf8;
  } cases[] = {
      {U'A', "A"},          {0x7F, "\x7F"},          {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},  {0x2500, "\xE2\x94\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},  // a surrogate is no character
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    // Starting from a non-empty string shows that append adds to the text and doesn't overwrite
    // it.
    std::string out = "x";
    utf8::append(&out, c.u);
    EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << static_cast<uint32_t>(c.u);
  }
}

}  // namespace
}  // namespace platform
