// Double-line box drawing: the console font draws U+2550..U+256C as single lines, so the
// pixel display draws them itself; a font with double lines of its own keeps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/bitmap_font.h"
#include "platform/display/box_glyphs.h"
#include "platform/display/codepages.h"

namespace {

using platform::BitmapFont;

// The glyph as text, one string a row: '#' set, '.' clear (8 pixels wide fonts).
std::vector<std::string> rows(const BitmapFont& f, char32_t u) {
  std::vector<std::string> out;
  const uint8_t* g = f.glyph(u);
  if (!g) return out;
  for (int y = 0; y < f.height(); ++y) {
    std::string r;
    for (int x = 0; x < f.width(); ++x) r += (g[y * f.row_bytes() + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
    out.push_back(r);
  }
  return out;
}

class ConsoleFontBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(platform::load_console_font(&font_, &why)) << why;
    ASSERT_EQ(font_.width(), 8);
    ASSERT_EQ(font_.height(), 16);
  }
  BitmapFont font_;
};

// The single lines of the font: the horizontal one in row 7, the vertical one in columns 3-4.
// The double ones: rows 6 and 8, columns 1-2 and 5-6.
TEST_F(ConsoleFontBoxes, DoubleLinesAreTwoStrokesWithAGap) {
  const std::vector<std::string> single_h = rows(font_, 0x2500), double_h = rows(font_, 0x2550);
  EXPECT_EQ(single_h[7], "########");
  EXPECT_EQ(double_h[6], "########");
  EXPECT_EQ(double_h[7], "........");
  EXPECT_EQ(double_h[8], "########");
  EXPECT_EQ(double_h[5], "........");
  EXPECT_EQ(double_h[9], "........");
  for (const std::string& r : rows(font_, 0x2551)) EXPECT_EQ(r, ".##..##.");
  // The corner: outer and inner strokes turn, the gap between them stays open.
  const std::vector<std::string> corner = rows(font_, 0x2554);  // double down and right
  EXPECT_EQ(corner[5], "........");
  EXPECT_EQ(corner[6], ".#######");
  EXPECT_EQ(corner[7], ".##.....");
  EXPECT_EQ(corner[8], ".##..###");
  EXPECT_EQ(corner[12], ".##..##.");
  // The cross of two double lines is four corners.
  const std::vector<std::string> cross = rows(font_, 0x256C);
  EXPECT_EQ(cross[6], "###..###");
  EXPECT_EQ(cross[7], "........");
  EXPECT_EQ(cross[8], "###..###");
  EXPECT_EQ(cross[0], ".##..##.");
}

// Mixed forms: the single line in the font's own place, the double one as above.
TEST_F(ConsoleFontBoxes, MixedFormsJoinASingleAndADoubleLine) {
  const std::vector<std::string> a = rows(font_, 0x2552);  // single down, double right
  EXPECT_EQ(a[6], "...#####");
  EXPECT_EQ(a[8], "...#####");
  EXPECT_EQ(a[15], "...##...");
  EXPECT_EQ(a[3], "........");
  const std::vector<std::string> b = rows(font_, 0x2565);  // double down, single left and right
  EXPECT_EQ(b[6], "........");
  EXPECT_EQ(b[7], "########");
  EXPECT_EQ(b[10], ".##..##.");
  const std::vector<std::string> c = rows(font_, 0x256A);  // single up and down through a double
  EXPECT_EQ(c[6], "########");
  EXPECT_EQ(c[7], "...##...");
  EXPECT_EQ(c[8], "########");
  EXPECT_EQ(c[0], "...##...");
}

// Every double or mixed character, in program output and in code page 437 (0xB5..0xDA among
// them), shows a glyph of its own: none looks like a single-line character any more.
TEST_F(ConsoleFontBoxes, NoDoubleCharacterLooksLikeASingleOne) {
  std::vector<std::vector<std::string>> singles;
  for (char32_t u : {0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C})
    singles.push_back(rows(font_, u));
  for (char32_t u = 0x2550; u <= 0x256C; ++u) {
    const std::vector<std::string> g = rows(font_, u);
    ASSERT_EQ(g.size(), 16u) << std::hex << static_cast<uint32_t>(u);
    for (const auto& s : singles) EXPECT_NE(g, s) << std::hex << static_cast<uint32_t>(u);
  }
  int doubles = 0;
  for (int b = 0xB5; b <= 0xDA; ++b) {
    char32_t u = platform::cp_display_char(platform::CodePage::Oem, static_cast<uint8_t>(b));
    if (u >= 0x2550 && u <= 0x256C) ++doubles;
  }
  EXPECT_EQ(doubles, 29);
}

// A font of 8x16 whose glyph 1 is a horizontal line (U+2500 and, as a single line, U+2557),
// glyph 2 a vertical one (U+2502) and glyph 3 its own double horizontal line (U+2550).
std::vector<uint8_t> font_with_own_double() {
  std::vector<uint8_t> d = {0x36, 0x04, 0x02, 16};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < 16; ++r) {
      uint8_t row = 0;
      if (g == 1 && r == 7) row = 0xFF;
      if (g == 2) row = 0x18;
      if (g == 3 && (r == 5 || r == 9)) row = 0xFF;
      d.push_back(row);
    }
  auto u16 = [&](uint16_t v) {
    d.push_back(static_cast<uint8_t>(v & 0xFF));
    d.push_back(static_cast<uint8_t>(v >> 8));
  };
  u16(0xFFFF);
  u16(0x2500), u16(0x2510), u16(0x2557), u16(0xFFFF);
  u16(0x2502), u16(0xFFFF);
  u16(0x2550), u16(0xFFFF);
  for (int g = 4; g < 256; ++g) u16(0xFFFF);
  return d;
}

TEST(BoxGlyphs, AFontsOwnDoubleLinesAreKept) {
  BitmapFont f;
  std::string why;
  ASSERT_TRUE(f.parse(font_with_own_double(), &why)) << why;
  const std::vector<std::string> own = rows(f, 0x2550);
  platform::add_double_line_glyphs(&f);
  EXPECT_EQ(rows(f, 0x2550), own);
  EXPECT_EQ(rows(f, 0x2550)[5], "########");
  // Drawn as its single counterpart, and missing: both drawn double now.
  EXPECT_EQ(rows(f, 0x2557)[6], "#######.");
  EXPECT_EQ(rows(f, 0x2551)[0], ".##..##.");
  EXPECT_EQ(rows(f, 0x2500)[7], "########");  // the single lines stay
}

TEST(BoxGlyphs, WithoutSingleLinesToMeasureNothingIsDrawn) {
  BitmapFont f;
  std::string why;
  std::vector<uint8_t> d = font_with_own_double();
  ASSERT_TRUE(f.parse(d, &why));
  EXPECT_TRUE(platform::double_line_glyph(f, 0x2500).empty());  // not a double-line character
  EXPECT_FALSE(platform::double_line_glyph(f, 0x2551).empty());
  BitmapFont bare;
  std::vector<uint8_t> none = {0x36, 0x04, 0x00, 16};
  none.resize(4 + 256 * 16, 0);
  ASSERT_TRUE(bare.parse(none, &why));
  EXPECT_TRUE(platform::double_line_glyph(bare, 0x2551).empty());
}

}  // namespace
