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
  std::string config;               // --config: the file read in place of the usual one
  bool no_config = false;           // --no-config: no file is read
  std::string history;              // "" the display's choice, "off" memory only, else the file
  // Lines typed at the first prompts, in order (the configuration's [startup] section).
  std::vector<std::string> startup;
  // Where each of drives was set: "FILE:LINE" for the configuration's, "" for the command line's.
  std::vector<std::string> drive_origins;
  // The persistent desktop to attach to (started first when none runs); "" none.
  std::string desktop;
  bool detached = false;  // --detached: start the desktop without attaching
  bool list = false;      // --list: print the running desktops and exit
  // The command line named an option (or TEXT) that shapes a new desktop: refused by a
  // desktop that runs already.
  bool shapes_desktop = false;
};

enum class ParseResult { Run, Help, Version, Error };

// Reads argv alone (argv[0] is the program), from the defaults. least_heap is the smallest heap
// the program starts with; a --heap below it is an Error that names it. On Error, *why holds
// the one-line reason.
ParseResult parse_options(int argc, const char* const* argv, uint32_t least_heap, Options* out,
                          std::string* why);
std::string usage_text();

// Sets one long option: name without "--", value null when none was given (a flag; --dump
// also takes yes or no). Help and Version come back for those two; no checks across options.
ParseResult set_option(const std::string& name, const char* value, uint32_t least_heap, Options* o,
                       std::string* why);
// Sets the options of argv over what o holds (only what the command line names changes) and
// takes what follows them as o->cmdline.
ParseResult parse_command_line(int argc, const char* const* argv, uint32_t least_heap, Options* o,
                               std::string* why);
// The checks across options, once every source is read; fills in the sdl display's default size.
ParseResult check_options(Options* o, std::string* why);

}  // namespace app
