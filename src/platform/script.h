// The headless script: loading checks every line first (a malformed one is reported with its
// line number) and gives the idle hook that performs the next user action each time the
// program waits (false when the script is used up).
#pragma once

#include <functional>
#include <istream>
#include <string>

namespace platform {

// Null, with the reason, when a line is malformed or the file cannot be read.
std::function<bool()> load_script(std::istream& in, std::string* why);
std::function<bool()> load_script_file(const std::string& path, std::string* why);  // "-" is standard input

}  // namespace platform
