// A bitmap font read from a console font file (PSF version 1 or 2, plain or gzip-compressed):
// fixed-size glyphs, one bit a pixel, and the font's table from code points to glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class BitmapFont {
 public:
  // False with a one-line reason when the file cannot be read or is no console font.
  bool load(const std::string& path, std::string* why);
  // Reads a font from the bytes of a file (already uncompressed).
  bool parse(const std::vector<uint8_t>& data, std::string* why);
  int width() const { return width_; }
  int height() const { return height_; }
  // The glyph of code point u: height() rows of row_bytes() bytes, the leftmost pixel in the
  // top bit; null when the font has no glyph for it.
  const uint8_t* glyph(char32_t u) const;
  int row_bytes() const { return (width_ + 7) / 8; }
  // Takes the glyphs of another font of the same cell size for the code points this one lacks;
  // false (nothing taken) when the sizes differ.
  bool merge(const BitmapFont& more);
  // Code point u shows as the glyph of code point like where the font has no glyph of its own.
  void alias(char32_t u, char32_t like);
  // Code point u shows as bits (height() rows of row_bytes() bytes) from now on, whatever glyph
  // it had.
  void set_glyph(char32_t u, const std::vector<uint8_t>& bits);

 private:
  int width_ = 0;
  int height_ = 0;
  size_t glyph_bytes_ = 0;
  std::vector<uint8_t> glyphs_;
  std::unordered_map<char32_t, uint32_t> index_;  // code point -> glyph number
};

// The console fonts the pixel display uses for every stock font: the first has the letters of
// Windows ANSI and most of code page 437, the second the blocks and the Greek letters of 437
// the first lacks (no font of the package has all of 437).
inline const char* kConsoleFontPath = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
inline const char* kConsoleFontMorePath = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz";
// The two fonts as one, with double-line box drawing of their own where the fonts draw those
// characters as single lines; false with a one-line reason when one cannot be read.
bool load_console_font(BitmapFont* font, std::string* why);

}  // namespace platform
