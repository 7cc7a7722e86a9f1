// Console fonts: both PSF versions with their Unicode tables, fonts without a table, the broken
// files refused with a reason, and the installed font the pixel display uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/bitmap_font.h"
#include "platform/display/codepages.h"
#include "support/temp_dir.h"

namespace {

using platform::BitmapFont;

// A version 1 font of 256 glyphs 8x4; glyph n's rows are all n. The table maps glyph 1 to 'A'
// and U+0391 (Alpha), glyph 2 to U+2500, with a sequence after U+2500 that names nothing.
std::vector<uint8_t> psf1() {
  std::vector<uint8_t> d = {0x36, 0x04, 0x02, 4};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < 4; ++r) d.push_back(static_cast<uint8_t>(g));
  auto u16 = [&](uint16_t v) {
    d.push_back(static_cast<uint8_t>(v & 0xFF));
    d.push_back(static_cast<uint8_t>(v >> 8));
  };
  u16(0xFFFF);                                   // glyph 0: nothing
  u16('A'), u16(0x0391), u16(0xFFFF);            // glyph 1
  u16(0x2500), u16(0xFFFE), u16('B'), u16(0x0301), u16(0xFFFF);  // glyph 2
  for (int g = 3; g < 256; ++g) u16(0xFFFF);
  return d;
}

// A version 2 font of 3 glyphs 10x2 (two bytes a row) with a UTF-8 table.
std::vector<uint8_t> psf2(bool table = true) {
  std::vector<uint8_t> d;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  u32(0x864AB572u), u32(0), u32(32), u32(table ? 1 : 0), u32(3), u32(4), u32(2), u32(10);
  for (int g = 0; g < 3; ++g)
    for (int b = 0; b < 4; ++b) d.push_back(static_cast<uint8_t>(0x10 * g + b));
  if (table) {
    const std::vector<uint8_t> t = {'?', 0xFF, 0xE2, 0x82, 0xAC, 0xFF, 'x', 0xFE, 'y', 'z', 0xFF};
    d.insert(d.end(), t.begin(), t.end());
  }
  return d;
}

TEST(BitmapFont, Version1MapsCodePointsThroughItsTable) {
  BitmapFont f;
  std::string why;
  ASSERT_TRUE(f.parse(psf1(), &why)) << why;
  EXPECT_EQ(f.width(), 8);
  EXPECT_EQ(f.height(), 4);
  ASSERT_NE(f.glyph('A'), nullptr);
  EXPECT_EQ(f.glyph('A')[0], 1);
  EXPECT_EQ(f.glyph(0x0391), f.glyph('A'));
  ASSERT_NE(f.glyph(0x2500), nullptr);
  EXPECT_EQ(f.glyph(0x2500)[3], 2);
  EXPECT_EQ(f.glyph('B'), nullptr);  // only part of a sequence
  EXPECT_EQ(f.glyph('C'), nullptr);
}

TEST(BitmapFont, Version2ReadsWideRowsAndAUtf8Table) {
  BitmapFont f;
  std::string why;
  ASSERT_TRUE(f.parse(psf2(), &why)) << why;
  EXPECT_EQ(f.width(), 10);
  EXPECT_EQ(f.height(), 2);
  EXPECT_EQ(f.row_bytes(), 2);
  ASSERT_NE(f.glyph(0x20AC), nullptr);
  EXPECT_EQ(f.glyph(0x20AC)[0], 0x10);
  EXPECT_EQ(f.glyph(0x20AC)[3], 0x13);
  EXPECT_EQ(f.glyph('x')[0], 0x20);
  EXPECT_EQ(f.glyph('y'), nullptr);
}

TEST(BitmapFont, WithoutATableGlyphNShowsCodePointN) {
  BitmapFont f;
  std::string why;
  ASSERT_TRUE(f.parse(psf2(false), &why)) << why;
  EXPECT_EQ(f.glyph(2)[0], 0x20);
  EXPECT_EQ(f.glyph(3), nullptr);
}

TEST(BitmapFont, BrokenFilesAreRefusedWithAReason) {
  struct Case {
    std::vector<uint8_t> data;
    const char* why;
  };
  std::vector<uint8_t> cut = psf1();
  cut.resize(600);
  std::vector<uint8_t> bad_size = psf2();
  bad_size[20] = 5;  // glyph bytes that do not match 10x2
  std::vector<uint8_t> bad_utf8 = psf2();
  bad_utf8[bad_utf8.size() - 3] = 0xC3;  // a lead byte with no continuation: C3 'z' FF
  const Case cases[] = {
      {{}, "not a console font"},
      {{'h', 'e', 'l', 'l', 'o'}, "not a console font"},
      {cut, "ends inside its glyphs"},
      {bad_size, "glyph size does not match"},
      {bad_utf8, "malformed Unicode table"},
  };
  for (const Case& c : cases) {
    BitmapFont f;
    std::string why;
    EXPECT_FALSE(f.parse(c.data, &why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(BitmapFont, AMissingFileIsNamed) {
  BitmapFont f;
  std::string why;
  EXPECT_FALSE(f.load("/nonexistent/font.psf.gz", &why));
  EXPECT_EQ(why, "cannot open the console font /nonexistent/font.psf.gz");
}

// The installed fonts together show both code pages of the stock fonts: every glyph of 437
// (frames, blocks, the faces and arrows of its control bytes) and every character of 1252.
TEST(BitmapFont, TheConsoleFontHasEveryGlyphOfBothCodePages) {
  BitmapFont f;
  std::string why;
  ASSERT_TRUE(platform::load_console_font(&f, &why)) << why;
  EXPECT_EQ(f.width(), 8);
  EXPECT_EQ(f.height(), 16);
  for (int b = 1; b < 0x100; ++b) {
    char32_t oem = platform::cp_display_char(platform::CodePage::Oem, static_cast<uint8_t>(b));
    EXPECT_NE(f.glyph(oem), nullptr) << "437 byte " << b;
    char32_t ansi = platform::cp_to_unicode(platform::CodePage::Ansi, static_cast<uint8_t>(b));
    if (b >= 0x20 && b != 0x7F && ansi != 0xFFFFFFFF) {
      EXPECT_NE(f.glyph(ansi), nullptr) << "1252 byte " << b;
    }
  }
}

TEST(BitmapFont, MergingTakesOnlyWhatIsMissingAndOnlyOfTheSameSize) {
  BitmapFont a, b, c;
  std::string why;
  ASSERT_TRUE(a.parse(psf1(), &why));
  ASSERT_TRUE(b.parse(psf1(), &why));
  ASSERT_TRUE(c.parse(psf2(), &why));
  EXPECT_FALSE(a.merge(c));
  EXPECT_EQ(a.glyph(0x20AC), nullptr);
  a.alias('Z', 'A');
  a.alias('A', 0x2500);  // 'A' has its own glyph: kept
  EXPECT_EQ(a.glyph('Z'), a.glyph('A'));
  EXPECT_EQ(a.glyph('A')[0], 1);
  EXPECT_TRUE(b.merge(a));
  EXPECT_EQ(b.glyph('Z')[0], 1);
}

TEST(BitmapFont, AnUncompressedFileLoadsToo) {
  support::TempDir dir;
  std::vector<uint8_t> d = psf1();
  support::write_file(dir.path() / "plain.psf", std::string(d.begin(), d.end()));
  BitmapFont f;
  std::string why;
  ASSERT_TRUE(f.load((dir.path() / "plain.psf").string(), &why)) << why;
  EXPECT_EQ(f.glyph(0x2500)[0], 2);
}

}  // namespace
