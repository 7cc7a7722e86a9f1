// The mouse pointers of the pixel display, drawn here as small text pictures: 'X' black, '.'
// white, blank clear. Kept apart from SDL so their shapes can be tested.
#pragma once

#include <string>
#include <vector>

#include "platform/display/display.h"

namespace platform::sdl {

struct PointerPicture {
  std::vector<std::string> rows;  // all of one width
  int hot_x = 0, hot_y = 0;       // the pixel that points
};

PointerPicture pointer_picture(Pointer p);

}  // namespace platform::sdl
