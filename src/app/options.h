// The process's own options, read before any window exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Options {
  enum class DisplayKind { Auto, Tty, Headless, Sdl } display = DisplayKind::Auto;
  std::vector<std::string> drives;  // each "X:=DIR[,label=NAME][,ro]"
  int screen_cols = 0;              // 0: the terminal's size, or 80x25 headless
  int screen_rows = 0;
  int scale = 0;                    // sdl: host pixels per desktop pixel, 0 the largest that fits
  int show = 1;                     // SW_SHOWNORMAL, SW_SHOWMAXIMIZED or SW_SHOWMINIMIZED
  std::string script;               // "" none, "-" standard input
  bool dump = false;
  uint32_t heap = 0;                // 0: the host's available memory, at most 2 GiB - 1
  int progress_after_ms = 1000;     // long work shows its progress after this long
  std::string cmdline;              // what follows the options
};

enum class ParseResult { Run, Help, Version, Error };

// Reads argv (argv[0] is the program). least_heap is the smallest heap the program starts
// with; a --heap below it is an Error that names it. On Error, *why holds the one-line reason.
ParseResult parse_options(int argc, const char* const* argv, uint32_t least_heap, Options* out,
                          std::string* why);
std::string usage_text();

}  // namespace app
