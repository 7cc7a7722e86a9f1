// The headless script: loading checks every line first (a malformed one is reported with its
// line number), then each step performs the next user action.
#pragma once

#include <istream>
#include <string>

namespace platform {

bool load_script(std::istream& in, std::string* why);
bool load_script_file(const std::string& path, std::string* why);  // "-" is standard input
// Performs the next action; false when the script is used up.
bool script_step();

}  // namespace platform
