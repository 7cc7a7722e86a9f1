// The composed screen saved in a file.
#pragma once

#include <string>

namespace platform {

// Saves the composed screen in a file: a PNG picture on the pixel display, the text of
// screen_dump() on the others. False with a one-line reason; a file that cannot be written
// completely is not left behind.
bool save_shot(const std::string& path, std::string* why);

}  // namespace platform
