// The composed screen saved in a file: a picture of the pixel desktop, the text of a cell one.
#include "platform/shot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/compositor.h"
#include "platform/dump.h"
#include "platform/progwin/progwin.h"

namespace platform {

bool save_shot(const std::string& path, std::string* why) {
  program_paint_held();
  return compositor().save_shot(path, why);
}

bool Compositor::save_shot(const std::string& path, std::string* why) {
  std::string text = screen_dump();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(path.c_str());
    *why = "cannot write " + path;
  }
  return ok;
}

}  // namespace platform
