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

 private:
  int width_ = 0;
  int height_ = 0;
  size_t glyph_bytes_ = 0;
  std::vector<uint8_t> glyphs_;
  std::unordered_map<char32_t, uint32_t> index_;  // code point -> glyph number
};

// The console font the pixel display uses for every stock font.
inline const char* kConsoleFontPath = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";

}  // namespace platform
