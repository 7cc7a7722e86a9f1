// The pixel display in a window of the host's desktop, through SDL2.
#pragma once

#include <memory>
#include <string>

#include "platform/display/pixel_display.h"

namespace platform {

// A window showing a width x height desktop, each desktop pixel scale x scale host pixels
// (0: the largest scale that fits the host's screen). Null with a one-line reason when there
// is no host display, SDL cannot start, or the console font cannot be read; no window is made
// then.
std::unique_ptr<PixelDisplay> make_sdl_display(int width, int height, int scale, std::string* why);

}  // namespace platform
