// What the process entry hands to WinMain: the show command, the program file and the command
// line.
#pragma once

#include <string>

namespace platform {

struct StartInfo {
  int nCmdShow = 1;
  std::string module_path;  // host path of the program file
  std::string cmdline;
};
StartInfo& start_info();

}  // namespace platform
