// PNG files of the framebuffer, written by libpng.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csetjmp>

#include "platform/display/pixel_display.h"

namespace platform {

namespace {

// Everything libpng touches between setjmp and longjmp lives here, outside the frame that
// calls setjmp, so nothing of it is clobbered by the jump.
struct PngJob {
  FILE* f = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row;
};

bool run(PngJob* job, const Framebuffer& fb) {
  // libpng reports an error by jumping back here, where setjmp then returns non-zero, so this has
  // to come before the other libpng calls of run.
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_init_io(job->png, job->f);
  png_set_IHDR(job->png, job->info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(job->png, job->info);
  job->row.resize(static_cast<size_t>(fb.width) * 3);
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) {
      uint32_t p = fb.at(x, y);
      // The shifts make the byte order independent of the host: 0x123456 is written as 12, 34, 56.
      job->row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(p >> 16);
      job->row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(p >> 8);
      job->row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(p);
    }
    png_write_row(job->png, job->row.data());
  }
  png_write_end(job->png, nullptr);
  return true;
}

}  // namespace

bool write_png(const Framebuffer& fb, const std::string& path, std::string* why) {
  // Tested before the file is opened, since "wb" would already have emptied an existing picture.
  if (fb.width <= 0 || fb.height <= 0) {
    *why = "there is no screen to save";
    return false;
  }
  PngJob job;
  job.f = std::fopen(path.c_str(), "wb");
  if (!job.f) {
    *why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (job.png) job.info = png_create_info_struct(job.png);
  bool ok = job.png && job.info && run(&job, fb);
  // Reached on failure too, with png or info possibly still null; libpng accepts both.
  png_destroy_write_struct(&job.png, &job.info);
  // Closing writes out what stdio still buffers, so a full disk may show only here.
  if (std::fclose(job.f) != 0) ok = false;
  if (!ok) {
    // A partial picture is not left behind; whatever the path held before was already lost at
    // fopen.
    std::remove(path.c_str());
    *why = "cannot write the picture " + path;
  }
  return ok;
}

}  // namespace platform
