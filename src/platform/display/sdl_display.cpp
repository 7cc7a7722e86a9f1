// Starts the pixel display: the checks that need no window, the console font, then the SDL
// module, looked for beside the program (a build) and in ../lib/tarnbeck (an installed copy).
#include "platform/display/sdl_display.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/display/sdl/sdl_module.h"

namespace platform {

namespace {

constexpr char kModule[] = "tarnbeck-sdl.so";

// Resolves the /proc/self/exe link, so the result does not depend on the working directory.
// readlink() adds no terminating zero, hence the string is built from the returned length. An
// unreadable link gives ".".
std::string program_dir() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

// On success the handle stays open, because the returned function lives in the module; it is
// closed only when the entry is missing. *why is written only when both places fail.
TbSdlMakeDisplay load_module(std::string* why) {
  const std::string dir = program_dir();
  std::string first_error;
  for (const std::string& path : {dir + "/" + kModule, dir + "/../lib/tarnbeck/" + kModule}) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      // A failed load at the second path must not hide why the first one failed.
      if (first_error.empty()) first_error = dlerror();
      continue;
    }
    if (auto f = reinterpret_cast<TbSdlMakeDisplay>(dlsym(h, "tb_sdl_make_display"))) return f;
    first_error = path + " has no entry tb_sdl_make_display";
    dlclose(h);
  }
  *why = "--display=sdl cannot load its module: " + first_error;
  return nullptr;
}

}  // namespace

std::unique_ptr<PixelDisplay> make_sdl_display(int width, int height, int scale, std::string* why) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    *why = "--display=sdl needs a graphical desktop (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  BitmapFont font;
  if (!load_console_font(&font, why)) return nullptr;
  TbSdlMakeDisplay make = load_module(why);
  if (!make) return nullptr;
  // A null from the module's entry becomes a null result here.
  return std::unique_ptr<PixelDisplay>(make(width, height, scale, &font, why));
}

}  // namespace platform
