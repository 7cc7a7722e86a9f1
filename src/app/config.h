// The configuration file, and the order of the sources of the options: the file first, the
// command line over it.
#pragma once

#include <string>

#include "app/options.h"

namespace app {

// What the start reads of the process's environment.
struct Environment {
  std::string config_home;  // XDG_CONFIG_HOME, "" when unset or not absolute
  std::string state_home;   // XDG_STATE_HOME, the same
  std::string home;         // HOME, else the user's home directory from the password database
};
Environment process_environment();

// The file read when neither --config nor --no-config is given, and the lasting history's
// file when no --history names one. "" when there is no home directory to put them in.
std::string default_config_path(const Environment& env);
std::string default_history_path(const Environment& env);

// Sets the options of a configuration file's text over o (see read_config for the lines).
// On Error, *why is "PATH:LINE: what is wrong".
ParseResult parse_config_text(const std::string& text, const std::string& path, const std::string& home,
                              uint32_t least_heap, Options* o, std::string* why);

// Reads the configuration file at path over o. Its lines: NAME = VALUE for a long option
// without "--" (drive may repeat; a leading "~" or "~/" of a value, or of drive's directory,
// is the home directory), blank lines, "#" comments, and "[startup]", after which every line
// is a command line for o->startup. A missing file is no error when missing_ok.
ParseResult read_config(const std::string& path, bool missing_ok, const std::string& home,
                        uint32_t least_heap, Options* o, std::string* why);

// Every source of options: the configuration file (--config's, none with --no-config, else
// the default one), then the command line, which wins: a --drive for a letter replaces the
// file's drive for that letter, any other option the file's value. Help and Version come
// before any file is read.
ParseResult start_options(int argc, const char* const* argv, uint32_t least_heap, const Environment& env,
                          Options* o, std::string* why);

}  // namespace app
