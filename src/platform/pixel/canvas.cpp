/*
 * Draws shapes and bitmap text into the framebuffer's pixel array. Lines, outlines, bevels and
 * arrows all come down to fill, which cuts its rectangle to the clip once and then writes whole
 * rows, while glyph strokes test the clip pixel by pixel in put. Neither checks the framebuffer's
 * size, so both rely on set_clip keeping the clip within it. Right and bottom edges are exclusive
 * throughout.
 */
#include "platform/pixel/canvas.h"

#include <algorithm>

#include "platform/display/codepages.h"

namespace platform::px {

using win::RECT;

// Replaces the earlier clip instead of narrowing it. A rectangle wholly outside the framebuffer
// leaves an empty clip, and later strokes draw nothing.
void Canvas::set_clip(const RECT& r) {
  clip_ = RECT{std::max<int>(0, r.left), std::max<int>(0, r.top), std::min<int>(fb_.width, r.right),
               std::min<int>(fb_.height, r.bottom)};
}

void Canvas::fill(const RECT& r, uint32_t c) {
  const int x0 = std::max<int>(r.left, clip_.left), x1 = std::min<int>(r.right, clip_.right);
  const int y0 = std::max<int>(r.top, clip_.top), y1 = std::min<int>(r.bottom, clip_.bottom);
  // std::fill needs an ordered range, so an empty width must stop here; an empty height just skips
  // the loop.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = fb_.px.data() + static_cast<size_t>(y) * static_cast<size_t>(fb_.width);
    std::fill(row + x0, row + x1, c);
  }
}

void Canvas::hline(int x0, int x1, int y, uint32_t c) { fill(RECT{x0, y, x1, y + 1}, c); }
void Canvas::vline(int x, int y0, int y1, uint32_t c) { fill(RECT{x, y0, x + 1, y1}, c); }

void Canvas::outline(const RECT& r, uint32_t c) {
  hline(r.left, r.right, r.top, c);
  hline(r.left, r.right, r.bottom - 1, c);
  vline(r.left, r.top, r.bottom, c);
  vline(r.right - 1, r.top, r.bottom, c);
}

void Canvas::bevel(const RECT& r, bool sunk) {
  fill(r, kGrey);
  const uint32_t light = sunk ? kDarkGrey : kWhite, dark = sunk ? kWhite : kDarkGrey;
  // Two pixels of edge where the box is large enough, as the boxes of the caption have.
  const int depth = (r.right - r.left >= 12 && r.bottom - r.top >= 12) ? 2 : 1;
  for (int i = 0; i < depth; ++i) {
    // Dark edges go on after light ones, so the top-right and bottom-left corners end up dark.
    hline(r.left + i, r.right - i, r.top + i, light);
    vline(r.left + i, r.top + i, r.bottom - i, light);
    hline(r.left + i, r.right - i, r.bottom - 1 - i, dark);
    vline(r.right - 1 - i, r.top + i, r.bottom - i, dark);
  }
}

// Size 8 gives half 4: an Up head has rows 1, 3, 5 and 7 pixels wide, from cy - 2 to cy + 1.
void Canvas::arrow(const RECT& r, Dir d, int size, uint32_t c) {
  const int half = std::max(1, size / 2);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Rows (or columns) of the head grow by one pixel either side per step from its point.
  for (int i = 0; i < half; ++i) {
    switch (d) {
      case Dir::Up: hline(cx - i, cx + i + 1, cy - half / 2 + i, c); break;
      case Dir::Down: hline(cx - i, cx + i + 1, cy + half / 2 - i, c); break;
      case Dir::Left: vline(cx - half / 2 + i, cy - i, cy + i + 1, c); break;
      case Dir::Right: vline(cx + half / 2 - i, cy - i, cy + i + 1, c); break;
    }
  }
}

// A second call with the same rectangle and clip restores the pixels.
void Canvas::xor_rect(const RECT& r) {
  const int x0 = std::max<int>(r.left, clip_.left), x1 = std::min<int>(r.right, clip_.right);
  const int y0 = std::max<int>(r.top, clip_.top), y1 = std::min<int>(r.bottom, clip_.bottom);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) fb_.px[static_cast<size_t>(y) * static_cast<size_t>(fb_.width) + static_cast<size_t>(x)] ^= 0xFFFFFF;
}

void Canvas::glyph(int x, int y, char32_t u, uint32_t fg, const uint32_t* bg) {
  if (bg) fill(RECT{x, y, x + font_.width(), y + font_.height()}, *bg);
  glyph_rows(x, y, u, fg, 0, font_.height());
}

void Canvas::glyph_rows(int x, int y, char32_t u, uint32_t fg, int top, int bottom) {
  const uint8_t* g = font_.glyph(u);
  if (!g) g = font_.glyph('?');
  const int w = font_.width(), rb = font_.row_bytes();
  // Without even a '?' in the font, nothing is drawn.
  if (!g) return;
  for (int row = std::max(0, top); row < std::min(bottom, font_.height()); ++row) {
    const uint8_t* bits = g + row * rb;
    // The leftmost pixel is a byte's high bit: column 10 tests 0x20 in the second byte.
    for (int col = 0; col < w; ++col)
      if (bits[col / 8] & (0x80 >> (col % 8))) put(x + col, y + row, fg);
  }
}

void Canvas::text(int x, int y, const std::string& s, CodePage cp, uint32_t fg, const uint32_t* bg, int max_right) {
  const int w = font_.width();
  for (unsigned char b : s) {
    // A glyph that would not fit whole is dropped: with width 8, x 0 and max_right 20, two are
    // drawn.
    if (x + w > max_right) break;
    glyph(x, y, cp_display_char(cp, b), fg, bg);
    x += w;
  }
}

}  // namespace platform::px
