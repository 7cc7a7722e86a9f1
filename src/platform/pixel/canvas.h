// Drawing on the pixel desktop's framebuffer: rectangles, bevels, arrows and text in the
// bitmap font, every stroke cut to a clip rectangle. Private to the platform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/pixel_display.h"
#include "platform/win.h"

namespace platform::px {

// The colours of the desktop.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kTeal = 0x008080, kNavy = 0x000080;
constexpr uint32_t kGrey = 0xC0C0C0, kDarkGrey = 0x808080;

class Canvas {
 public:
  Canvas(Framebuffer& fb, const BitmapFont& font) : fb_(fb), font_(font), clip_{0, 0, fb.width, fb.height} {}
  // Later strokes stay inside r (and the framebuffer).
  void set_clip(const win::RECT& r);
  void reset_clip() { clip_ = win::RECT{0, 0, fb_.width, fb_.height}; }

  void fill(const win::RECT& r, uint32_t c);
  void hline(int x0, int x1, int y, uint32_t c);  // x0 .. x1 - 1
  void vline(int x, int y0, int y1, uint32_t c);
  void outline(const win::RECT& r, uint32_t c);   // one pixel inside r
  // A grey box with light top-left and dark bottom-right edges (sunk: the other way round).
  void bevel(const win::RECT& r, bool sunk = false);
  enum class Dir { Up, Down, Left, Right };
  // A solid arrow head of the given size (its longest side) centred in r.
  void arrow(const win::RECT& r, Dir d, int size, uint32_t c);
  void xor_rect(const win::RECT& r);

  // One glyph at (x, y): its foreground pixels in fg and, unless bg is null, the rest in *bg.
  // A code point the font lacks shows as '?'.
  void glyph(int x, int y, char32_t u, uint32_t fg, const uint32_t* bg);
  // Rows top .. bottom - 1 of a glyph's foreground pixels, the glyph's top at (x, y): a glyph
  // drawn in parts (an upper half slanted). A code point the font lacks shows as '?'.
  void glyph_rows(int x, int y, char32_t u, uint32_t fg, int top, int bottom);
  bool has_glyph(char32_t u) const { return font_.glyph(u) != nullptr; }
  // Bytes of text in a code page, left to right from (x, y); nothing past max_right.
  void text(int x, int y, const std::string& s, CodePage cp, uint32_t fg, const uint32_t* bg, int max_right);
  int font_w() const { return font_.width(); }
  int font_h() const { return font_.height(); }

 private:
  void put(int x, int y, uint32_t c) {
    if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom)
      fb_.px[static_cast<size_t>(y) * static_cast<size_t>(fb_.width) + static_cast<size_t>(x)] = c;
  }
  Framebuffer& fb_;
  const BitmapFont& font_;
  win::RECT clip_;
};

}  // namespace platform::px
