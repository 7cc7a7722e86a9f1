// Reads back the PNG pictures the program saves, to look at their pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sdltest {

// Decodes a PNG into one 24-bit value per pixel, row after row, so that a test can ask for the
// colour at a point. at() checks no bounds: x and y must lie inside width and height.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

// On failure *out keeps its old contents, as it is written only after the whole picture is
// decoded.
inline bool read_png(const std::string& path, Picture* out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // The format must be set first: PNG_IMAGE_SIZE derives the bytes per pixel from it.
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
  out->width = static_cast<int>(img.width);
  out->height = static_cast<int>(img.height);
  out->px.resize(static_cast<size_t>(out->width) * out->height);
  for (size_t i = 0; i < out->px.size(); ++i)
    out->px[i] = static_cast<uint32_t>(buf[i * 3]) << 16 | static_cast<uint32_t>(buf[i * 3 + 1]) << 8 | buf[i * 3 + 2];
  return true;
}

}  // namespace sdltest
