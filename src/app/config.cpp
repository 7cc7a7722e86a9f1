/*
 * Gathers the program's options from a configuration file and the command line, the latter
 * winning. start_options drives it: it parses the command line once to learn which file to read,
 * has that file read and parsed into the result, then parses the command line again over it. The
 * drive list is merged by letter in between, with a parallel list recording the file and line each
 * drive came from. Errors travel up as a result code plus a message in *why, and the first one
 * ends the work. The environment is passed in as a plain struct, so only process_environment
 * touches the real one.
 */
#include "app/config.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/file_text.h"

namespace app {

namespace {

// The refusal in read_config spells this limit out as 1 MiB, so the two change together.
constexpr size_t MAX_CONFIG_BYTES = 1 << 20;
constexpr size_t MAX_STARTUP_LINE = 2047;  // what the shell's line buffer holds

// Options that say what one run does, not how every run starts.
constexpr const char* COMMAND_LINE_ONLY[] = {"help", "version", "config", "no-config", "script"};

// A relative path counts as unset, so what is built from it never depends on the current
// directory.
std::string absolute_env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '/' ? std::string(v) : std::string();
}

// Also drops the '\r' of a CRLF line end. Text of blanks only gives "", since the second loop
// stops where the first one ended.
std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A leading "~" or "~/" of text is the home directory.
bool expand_home(std::string* text, size_t at, const std::string& home, std::string* why) {
  // Needs at <= text->size(), or compare throws. "~bob" matches neither form and stays as it is.
  if (text->compare(at, std::string::npos, "~") != 0 && text->compare(at, 2, "~/") != 0) return true;
  if (home.empty()) {
    *why = "'~' but no home directory is known (HOME)";
    return false;
  }
  text->replace(at, 1, home);
  return true;
}

char drive_letter(const std::string& drive) {
  return drive.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
}

}  // namespace

Environment process_environment() {
  Environment env;
  env.config_home = absolute_env("XDG_CONFIG_HOME");
  env.state_home = absolute_env("XDG_STATE_HOME");
  env.home = absolute_env("HOME");
  if (env.home.empty()) {
    // The entry belongs to the C library, so the directory is copied into env at once.
    const passwd* pw = ::getpwuid(::getuid());
    if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') env.home = pw->pw_dir;
  }
  return env;
}

std::string default_config_path(const Environment& env) {
  if (!env.config_home.empty()) return env.config_home + "/tarnbeck/tarnbeck.conf";
  return env.home.empty() ? "" : env.home + "/.config/tarnbeck/tarnbeck.conf";
}

std::string default_history_path(const Environment& env) {
  if (!env.state_home.empty()) return env.state_home + "/tarnbeck/history";
  return env.home.empty() ? "" : env.home + "/.local/state/tarnbeck/history";
}

// On Error, o keeps whatever the earlier lines have set.
ParseResult parse_config_text(const std::string& text, const std::string& path, const std::string& home,
                              uint32_t least_heap, Options* o, std::string* why) {
  bool in_startup = false;
  size_t pos = 0;
  for (int lineno = 1; pos < text.size(); ++lineno) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim(text.substr(pos, end - pos));
    // Moved on before any continue below. A last line without '\n' puts pos past the end, which
    // ends the loop.
    pos = end + 1;
    const std::string where = path + ":" + std::to_string(lineno) + ": ";
    if (line.empty() || line[0] == '#') continue;
    // The value goes to set_option as a C string, which would end at the NUL and lose the rest.
    if (line.find('\0') != std::string::npos) {
      *why = where + "a NUL byte in the line";
      return ParseResult::Error;
    }
    // Tested before in_startup, so a start-up line such as "[x]" is refused as a section too.
    if (line.front() == '[' && line.back() == ']') {
      if (line != "[startup]") {
        *why = where + "unknown section " + line + " (only [startup])";
        return ParseResult::Error;
      }
      in_startup = true;
      continue;
    }
    if (in_startup) {
      if (line.size() > MAX_STARTUP_LINE) {
        *why = where + "a start-up line longer than 2047 characters";
        return ParseResult::Error;
      }
      o->startup.push_back(line);
      continue;
    }
    const size_t eq = line.find('=');
    const std::string name = eq == std::string::npos ? "" : trim(line.substr(0, eq));
    // Catches both a missing '=' and "= value". It must come before the value is cut, as eq + 1
    // would wrap to 0 when there is no '='.
    if (name.empty()) {
      *why = where + "expected NAME = VALUE, [startup] or a # comment";
      return ParseResult::Error;
    }
    std::string value = trim(line.substr(eq + 1));
    for (const char* refused : COMMAND_LINE_ONLY) {
      if (name == refused) {
        *why = where + "'" + name + "' belongs on the command line only";
        return ParseResult::Error;
      }
    }
    std::string bad;
    // A drive's directory follows "X:=".
    const size_t dir_at = name == "drive" && value.size() >= 3 && value.compare(1, 2, ":=") == 0 ? 3 : 0;
    // With home /home/u, "C:=~/dos" has dir_at 3 and becomes "C:=/home/u/dos".
    if (!expand_home(&value, dir_at, home, &bad)) {
      *why = where + bad;
      return ParseResult::Error;
    }
    const ParseResult r = set_option(name, value.c_str(), least_heap, o, &bad);
    if (r != ParseResult::Run) {
      *why = where + (bad.rfind("unknown option", 0) == 0 ? "unknown name '" + name + "' (see --help)" : bad);
      return ParseResult::Error;
    }
    if (name == "drive") {
      // Keeps drive_origins as long as drives: the new drive is the last one, and earlier drives
      // without an origin get "".
      o->drive_origins.resize(o->drives.size() - 1);
      o->drive_origins.push_back(path + ":" + std::to_string(lineno));
    }
  }
  return ParseResult::Run;
}

ParseResult read_config(const std::string& path, bool missing_ok, const std::string& home,
                        uint32_t least_heap, Options* o, std::string* why) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Only absence is forgiven: a default file that exists but can't be opened is still an error.
    if (missing_ok && errno == ENOENT) return ParseResult::Run;
    *why = path + ": " + std::strerror(errno);
    return ParseResult::Error;
  }
  std::string text;
  int err = 0;
  switch (read_text(fd, MAX_CONFIG_BYTES, &text, &err)) {
    case ReadText::Ok: break;
    case ReadText::Error:
      *why = path + ": " + std::strerror(err);
      return ParseResult::Error;
    case ReadText::TooLarge:
      *why = path + ": larger than 1 MiB, not a configuration file";
      return ParseResult::Error;
  }
  return parse_config_text(text, path, home, least_heap, o, why);
}

ParseResult start_options(int argc, const char* const* argv, uint32_t least_heap, const Environment& env,
                          Options* o, std::string* why) {
  // The command line alone first: its errors, --help and --version come before any file, and
  // it says which file to read.
  Options given;
  ParseResult r = parse_command_line(argc, argv, least_heap, &given, why);
  if (r != ParseResult::Run) return r;
  if (!given.config.empty() && given.no_config) {
    *why = "--config and --no-config exclude each other";
    return ParseResult::Error;
  }
  *o = Options{};
  if (!given.no_config) {
    const bool named = !given.config.empty();
    const std::string path = named ? given.config : default_config_path(env);
    if (!path.empty()) {
      r = read_config(path, !named, env.home, least_heap, o, why);
      if (r != ParseResult::Run) return r;
    }
  }
  // The command line over the file; a drive letter it maps drops the file's mapping of it.
  std::vector<std::string> drives, origins;
  // Runs while o->drives holds the file's drives alone. With C and D in the file and "d:=/x"
  // given, C is kept with its origin, D is dropped, and the given drive is added below with origin
  // "".
  for (size_t i = 0; i < o->drives.size(); ++i) {
    bool replaced = false;
    for (const std::string& d : given.drives) replaced = replaced || drive_letter(d) == drive_letter(o->drives[i]);
    if (replaced) continue;
    drives.push_back(o->drives[i]);
    origins.push_back(i < o->drive_origins.size() ? o->drive_origins[i] : "");
  }
  // This second pass writes over the file's values. What it does to o->drives doesn't matter, as
  // the merged lists replace it.
  r = parse_command_line(argc, argv, least_heap, o, why);
  if (r != ParseResult::Run) return r;
  for (const std::string& d : given.drives) {
    drives.push_back(d);
    origins.push_back("");
  }
  o->drives = std::move(drives);
  o->drive_origins = std::move(origins);
  // Checked last, so that it judges the merged options and not one source alone.
  return check_options(o, why);
}

}  // namespace app
