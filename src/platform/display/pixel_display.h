// A display that shows pixels rather than cells: the desktop is drawn into a framebuffer of
// 0xRRGGBB pixels (the pixel compositor does that), and the display is handed the rectangles
// that changed. Units of the desktop are its pixels; every stock font is its bitmap font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/bitmap_font.h"
#include "platform/display/display.h"

namespace platform {

struct PixRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;  // row-major, 0xRRGGBB
  void resize(int w, int h) {
    width = w;
    height = h;
    px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

class PixelDisplay : public Display {
 public:
  // Cells are not shown here: the pixel compositor draws the caret and hands over pixels.
  void present(const Screen&, const std::vector<bool>&) override {}
  void set_cursor(bool, int, int) override {}
  virtual const BitmapFont& font() const = 0;
  // Shows the rectangles of fb that changed (fb is the whole screen); nothing else of it is
  // read. flush() makes them visible.
  virtual void present_pixels(const Framebuffer& fb, const std::vector<PixRect>& damage) = 0;
};

// Saves the framebuffer as a PNG file; false with a one-line reason.
bool write_png(const Framebuffer& fb, const std::string& path, std::string* why);

}  // namespace platform
