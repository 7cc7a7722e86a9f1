/*
 * Turns the program's arguments into an Options struct and refuses what does not fit. The command
 * line is split into names and values, and each pair goes to a single-option function that looks
 * the name up in a table and runs the setter found there. Options for the persistent desktop
 * bypass that table and are handled in the argument loop. Setters judge one value alone; rules
 * that tie options together are checked in a last step, which must wait until every source has
 * been merged. A refusal travels back as an Error result with a one-line reason in *why.
 */
#include "app/options.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace app {

namespace {

// Takes a whole decimal number from 0 to max and writes *out only on success. An empty text fails,
// and so does trailing matter: "8x" leaves end at the x. The test for '-' is needed because
// strtoull accepts "-1" and wraps it round to the largest value in place of reporting an error.
bool parse_number(const char* s, unsigned long long max, unsigned long long* out) {
  if (!*s) return false;
  char* end = nullptr;
  // strtoull reports overflow through errno alone and does not clear it on success, so a value
  // left by an earlier call would look like a failure.
  errno = 0;
  unsigned long long v = strtoull(s, &end, 10);
  if (errno || *end || v > max || s[0] == '-') return false;
  *out = v;
  return true;
}

}  // namespace

// The ranges and defaults in this text are written by hand and not taken from the setters. A
// changed limit, such as the 8 in set_scale or the 2147483647 in set_heap, has to be changed here
// too.
std::string usage_text() {
  return "Usage: tarnbeck [OPTION]... [--] [TEXT]...\n"
         "A command shell in scrolling text windows.\n"
         "\n"
         "  --display=tty|headless|sdl\n"
         "                             where the desktop is shown (default: tty on a\n"
         "                             terminal); sdl is a window of the graphical desktop\n"
         "  --drive X:=DIR[,label=NAME][,ro]\n"
         "                             map DOS drive X to host directory DIR (repeatable;\n"
         "                             default C: = /)\n"
         "  --screen=COLSxROWS         desktop size (default: the terminal's size; 80x25\n"
         "                             headless); sdl: 640x480, 800x600 or 1024x768 pixels\n"
         "                             (default 640x480)\n"
         "  --scale=N                  sdl: each pixel as N x N in the window (1 to 8;\n"
         "                             default: the largest that fits the screen)\n"
         "  --show=normal|maximized|minimized\n"
         "                             how the main window starts\n"
         "  --script=FILE              input script, headless or sdl (- standard input);\n"
         "                             its actions (shot FILE, mouse press|release|move\n"
         "                             X Y and more) are listed in the manual page\n"
         "  --dump                     print every window at the end of a headless or sdl\n"
         "                             run\n"
         "  --heap=BYTES               size of the global heap (default: available memory,\n"
         "                             at most 2147483647)\n"
         "  --progress-after=MS        show the progress of long work in the caption once\n"
         "                             it has run MS milliseconds (default 1000)\n"
         "  --config=FILE              read FILE in place of the configuration file\n"
         "                             $XDG_CONFIG_HOME/tarnbeck/tarnbeck.conf (else\n"
         "                             ~/.config/tarnbeck/tarnbeck.conf): NAME = VALUE\n"
         "                             lines for these options, and a [startup] section of\n"
         "                             lines typed at the first prompts\n"
         "  --no-config                read no configuration file\n"
         "  --history=FILE|off         keep the lines entered in FILE (default on the tty\n"
         "                             and sdl displays: $XDG_STATE_HOME/tarnbeck/history,\n"
         "                             else ~/.local/state/tarnbeck/history; headless:\n"
         "                             none); off keeps them for this run only\n"
         "  --desktop=NAME             attach this terminal to the persistent desktop NAME\n"
         "                             (letters, digits, - _ .), starting it first when\n"
         "                             none runs; the other options shape a new desktop\n"
         "                             only. It outlives the terminal: a hang-up or\n"
         "                             Detach on a system menu detaches it, its programs\n"
         "                             go on; a second attach takes it over\n"
         "  --detached                 with --desktop: start the desktop, do not attach\n"
         "  --list                     list the running desktops: NAME PID WINDOWS\n"
         "                             attached|detached START-TIME\n"
         "  --help                     show this help and exit\n"
         "  --version                  show the version and exit\n"
         "\n"
         "TEXT after the options only extends the main window's default title.\n"
         "The command line wins over the configuration file.\n"
         "Desktop keys: Alt+F4 closes the active window, Alt+Tab or F6 goes to the next\n"
         "window, Alt+Space opens the system menu, F10 or Alt opens the menu bar.\n"
         "Mark (system menu) or a mouse drag selects text; Enter or Ctrl+Ins copies it,\n"
         "also to the terminal's clipboard; Shift+Ins pastes.\n"
         "Prompt keys: F1 copies the next character of the previous line, F3 the rest of\n"
         "it; F8 puts in, further back at each press, an earlier line beginning with what\n"
         "is typed; F7 lists the earlier lines in the window Tarnbeck History (the arrows\n"
         "move its mark, Enter or a double-click runs a line, Esc closes it); Ctrl+Space\n"
         "types a NUL, which ends the line; Ctrl+C or Ctrl+Break stops a running command\n"
         "or drops the line.\n"
         "A started program runs in a program window of its own: every other key goes to\n"
         "the program (Save Buffer is on its system menu); Shift+PgUp/PgDn, the wheel and\n"
         "the scroll bar move through its scrollback; once it has ended, Esc or Enter\n"
         "closes the window and F10 or Alt opens its menu bar.\n"
         "\n"
         "Headless scripts: each line is one action (type, key, dblclick, click, menu,\n"
         "activate, close, minimize, restore, resize, drag, answer, saveas, dump, screen;\n"
         "see the manual page), delivered when the program waits, and\n"
         "  wait \"TITLE\" [\"TEXT\"] [SECONDS]\n"
         "                             waits until a window titled TITLE (or TITLE and\n"
         "                             \" (\", an ended program's) shows TEXT; status 3 with\n"
         "                             the line number after SECONDS (default 10)\n"
         "\"busy [N] key NAME\" and \"busy [N] type TEXT\" come instead at the\n"
         "program's next (N-th) look for input while a command works: \"busy key Ctrl+C\"\n"
         "stops it; \"busy [N] screen\" prints the screen there. Key names include\n"
         "Ctrl+Break.\n";
}

namespace {

// One option's setter: false with the reason when the value is refused.
using Setter = bool (*)(const char* v, uint32_t least_heap, Options* o, std::string* why);

// Returns false in every case, so that a setter can store its reason and fail in one return
// statement.
bool refuse(std::string* why, std::string reason) {
  *why = std::move(reason);
  return false;
}

// A text value that must not be empty.
template <std::string Options::*Field>
bool set_text(const char* v, const char* need, Options* o, std::string* why) {
  // set_option has already turned away a missing value for the options that use this, so v is not
  // null and only the empty text, as in "--config=", is left to refuse.
  if (!*v) return refuse(why, need);
  o->*Field = v;
  return true;
}

// One of a few words, each with its value.
struct Word {
  const char* word;
  int value;
};
// Compares exactly, case included, and leaves *out alone when no word matches. set_show depends on
// that, as it passes the option's own field as out.
template <size_t N>
bool pick_word(const char* v, const Word (&words)[N], int* out) {
  for (const Word& w : words)
    if (strcmp(v, w.word) == 0) {
      *out = w.value;
      return true;
    }
  return false;
}

// A bare --dump arrives with v null and keeps the initial 1. With a value the word decides, so
// "--dump=off" can undo a dump switched on earlier, while "--dump=" matches no word and is
// refused.
bool set_dump(const char* v, uint32_t, Options* o, std::string* why) {
  static constexpr Word kWords[] = {{"yes", 1}, {"on", 1}, {"true", 1}, {"no", 0}, {"off", 0}, {"false", 0}};
  int on = 1;
  if (v != nullptr && !pick_word(v, kWords, &on)) return refuse(why, std::string("bad --dump '") + v + "' (yes or no)");
  o->dump = on != 0;
  return true;
}

// The value is ignored here because set_option refuses one for this flag before calling.
bool set_no_config(const char*, uint32_t, Options* o, std::string*) {
  o->no_config = true;
  return true;
}

bool set_config(const char* v, uint32_t, Options* o, std::string* why) {
  return set_text<&Options::config>(v, "--config needs a file name", o, why);
}

// "off" is stored as plain text like a file name; no special case is made for it here.
bool set_history(const char* v, uint32_t, Options* o, std::string* why) {
  return set_text<&Options::history>(v, "--history needs a file name or off", o, why);
}

bool set_script(const char* v, uint32_t, Options* o, std::string* why) {
  return set_text<&Options::script>(v, "--script needs a file name", o, why);
}

// The enum values pass through int because Word holds an int, and the cast back is exact since the
// table has enum values only. Auto has no word, so it remains only when no display was named.
bool set_display(const char* v, uint32_t, Options* o, std::string* why) {
  static constexpr Word kWords[] = {{"tty", static_cast<int>(Options::DisplayKind::Tty)},
                                    {"headless", static_cast<int>(Options::DisplayKind::Headless)},
                                    {"sdl", static_cast<int>(Options::DisplayKind::Sdl)}};
  int kind = 0;
  if (!pick_word(v, kWords, &kind))
    return refuse(why, std::string("unknown display '") + v + "' (tty, headless or sdl)");
  o->display = static_cast<Options::DisplayKind>(kind);
  return true;
}

bool set_drive(const char* v, uint32_t, Options* o, std::string* why) {
  if (!*v) return refuse(why, "--drive needs X:=DIR");
  // Drives add up in the order given, where the other setters replace the earlier value. The text
  // is stored unparsed; only an empty one is refused here.
  o->drives.push_back(v);
  return true;
}

// Accepts a size from 20x8 to 1024x1024 with x or X between the numbers. The same two fields later
// hold pixels for the sdl display, which is why 640x480 must pass here as well as 80x25.
bool set_screen(const char* v, uint32_t, Options* o, std::string* why) {
  int c = 0, r = 0;
  char x = 0, extra = 0;
  // The fourth conversion is there to catch trailing characters: "80x25" converts exactly 3 items,
  // "80x25a" converts 4 and "80x" only 2, so both of the latter are refused.
  if (sscanf(v, "%d%c%d%c", &c, &x, &r, &extra) != 3 || (x != 'x' && x != 'X') || c < 20 || r < 8 || c > 1024 ||
      r > 1024)
    return refuse(why, std::string("bad screen size '") + v + "' (COLSxROWS, at least 20x8)");
  o->screen_cols = c;
  o->screen_rows = r;
  return true;
}

bool set_scale(const char* v, uint32_t, Options* o, std::string* why) {
  unsigned long long n = 0;
  // Zero is refused because a scale of 0 in Options means that none was given, and check_options
  // relies on that.
  if (!parse_number(v, 8, &n) || n < 1) return refuse(why, std::string("bad scale '") + v + "' (1 to 8)");
  o->scale = static_cast<int>(n);
  return true;
}

bool set_show(const char* v, uint32_t, Options* o, std::string* why) {
  // The numbers are the values of SW_SHOWNORMAL, SW_SHOWMAXIMIZED and SW_SHOWMINIMIZED, in this
  // order, so maximized is 3 and minimized is 2.
  static constexpr Word kWords[] = {{"normal", 1}, {"maximized", 3}, {"minimized", 2}};
  if (!pick_word(v, kWords, &o->show))
    return refuse(why, std::string("unknown show state '") + v + "' (normal, maximized or minimized)");
  return true;
}

bool set_progress_after(const char* v, uint32_t, Options* o, std::string* why) {
  unsigned long long n = 0;
  // The upper limit is one hour, which also keeps the value well within an int; 0 is allowed.
  if (!parse_number(v, 3600000ull, &n))
    return refuse(why, std::string("bad --progress-after '") + v + "' (milliseconds, 0 to 3600000)");
  o->progress_after_ms = static_cast<int>(n);
  return true;
}

// Refuses in two steps so that the reason fits. Text that is no number or exceeds 2147483647 gets
// the whole range; a proper number below least_heap gets the smallest size that starts. With
// least_heap 65536, "1000" passes the first test and fails the second.
bool set_heap(const char* v, uint32_t least_heap, Options* o, std::string* why) {
  unsigned long long n = 0;
  if (!parse_number(v, 0x7FFFFFFFull, &n))
    return refuse(why, std::string("bad heap size '") + v + "' (bytes, " + std::to_string(least_heap) +
                           " to 2147483647)");
  if (n < least_heap)
    return refuse(why, std::string("heap size '") + v + "' is too small: the smallest heap that starts is " +
                           std::to_string(least_heap) + " bytes");
  o->heap = static_cast<uint32_t>(n);
  return true;
}

// The options that take a value, and those that are flags (a flag takes none, but --dump may
// take yes or no); --help and --version end the parse.
struct OptionRow {
  // The name without its leading dashes, as set_option receives it.
  const char* name;
  bool flag;
  // Null for help and version; set_option returns for those two before it would call through this
  // pointer.
  Setter set;
};
// The order of the rows does not matter, but the names must differ, since the lookup runs through
// the whole table and the last match would win.
constexpr OptionRow kOptions[] = {
    {"dump", true, set_dump},         {"no-config", true, set_no_config},
    {"help", true, nullptr},          {"version", true, nullptr},
    {"config", false, set_config},    {"history", false, set_history},
    {"display", false, set_display},  {"drive", false, set_drive},
    {"screen", false, set_screen},    {"scale", false, set_scale},
    {"show", false, set_show},        {"script", false, set_script},
    {"progress-after", false, set_progress_after}, {"heap", false, set_heap},
};

}  // namespace

// The order of the checks decides which message appears. An unlisted name without a value is told
// that it needs one; only with a value does it get as far as "unknown option". The setters write
// to *o only after accepting the value, so a refused option leaves *o as it was.
ParseResult set_option(const std::string& name, const char* v, uint32_t least_heap, Options* o,
                       std::string* why) {
  const std::string dashed = "--" + name;
  const OptionRow* row = nullptr;
  for (const OptionRow& r : kOptions)
    if (name == r.name) row = &r;
  // A name that is no option is taken for one that wants a value.
  const bool flag = row != nullptr && row->flag;
  if (!flag && v == nullptr) {
    *why = dashed + " needs a value (see --help)";
    return ParseResult::Error;
  }
  // dump is the one flag let through with a value; its setter judges the word.
  if (flag && v != nullptr && name != "dump") {
    *why = dashed + " takes no value";
    return ParseResult::Error;
  }
  // Stands after the value checks, so "--help=x" is an Error, and before the setter call, because
  // these two rows have none.
  if (name == "help") return ParseResult::Help;
  if (name == "version") return ParseResult::Version;
  if (row == nullptr) {
    *why = "unknown option '" + dashed + "' (see --help)";
    return ParseResult::Error;
  }
  return row->set(v, least_heap, o, why) ? ParseResult::Run : ParseResult::Error;
}

// Works on top of what *o already holds, so a later option replaces an earlier one, except drives,
// which are appended. The index i is shared by both loops: the first stops at the start of TEXT
// and the second goes on from there.
ParseResult parse_command_line(int argc, const char* const* argv, uint32_t least_heap, Options* o,
                               std::string* why) {
  int i = 1;
  for (; i < argc; ++i) {
    const char* a = argv[i];
    if (strcmp(a, "--") == 0) {
      // The "--" itself is skipped, so in "-- --dump" the word --dump becomes TEXT and not an
      // option.
      ++i;
      break;
    }
    // Anything not beginning with two dashes ends the options, a lone "-" or "-x" included;
    // options after it are taken as TEXT.
    if (strncmp(a, "--", 2) != 0) break;
    const char* eq = strchr(a, '=');
    // Splits at the first '=' only, because values may contain more: "--drive=C:=/home" gives the
    // name drive and the value "C:=/home".
    const std::string name = eq ? std::string(a + 2, eq) : std::string(a + 2);
    // Null means that no '=' was written, which differs from the empty value after "--dump=".
    const char* v = eq ? eq + 1 : nullptr;
    if (name == "drive" && v == nullptr) {
      // Also as two words, --drive X:=DIR.
      if (i + 1 >= argc) {
        *why = "--drive needs X:=DIR";
        return ParseResult::Error;
      }
      // The next argument is taken whatever it looks like, and the increment keeps the loop from
      // reading it again as an option.
      v = argv[++i];
    }
    // Reached by arguments such as "--=x"; a plain "--" has already ended the loop.
    if (name.empty()) {
      *why = std::string("unknown option '") + a + "' (see --help)";
      return ParseResult::Error;
    }
    // The persistent desktop's options belong to the command line alone: a configuration
    // file naming one would attach every start.
    if (name == "desktop" || name == "detached" || name == "list") {
      // desktop must have a value that is not empty, while detached and list must have none, not
      // even an empty one.
      if (name == "desktop" ? (v == nullptr || !*v) : v != nullptr) {
        *why = name == "desktop" ? "--desktop needs a name" : "--" + name + " takes no value";
        return ParseResult::Error;
      }
      if (name == "desktop") o->desktop = v;
      else if (name == "detached") o->detached = true;
      else o->list = true;
      // Skips the line that sets shapes_desktop, so naming a desktop to attach to does not itself
      // count as shaping one.
      continue;
    }
    if (name != "help" && name != "version") o->shapes_desktop = true;
    const ParseResult r = set_option(name, v, least_heap, o, why);
    if (r != ParseResult::Run) {
      // set_option knows only the name, so its message is rebuilt around the argument as typed:
      // "--colour=red" rather than "--colour". The rfind at position 0 tests how the text begins,
      // so other reasons, such as "unknown display", stay as they are.
      if (r == ParseResult::Error && why->rfind("unknown option", 0) == 0)
        *why = std::string("unknown option '") + a + "' (see --help)";
      // Help, Version and Error end the parse at once and later arguments go unread: "--help
      // --bogus" gives Help, while "--bogus=1 --help" gives Error.
      return r;
    }
  }
  // Cleared because *o may come in with text from before; cmdline is always that of this argv.
  o->cmdline.clear();
  if (i < argc) o->shapes_desktop = true;
  for (; i < argc; ++i) {
    // Arguments are joined by one space and their boundaries are lost: "a" and "b c" become "a b
    // c".
    if (!o->cmdline.empty()) o->cmdline += ' ';
    o->cmdline += argv[i];
  }
  return ParseResult::Run;
}

// The first rule broken gives the message. It must run after the last source has been merged,
// since it cannot tell a value not yet set from one that was never given.
ParseResult check_options(Options* o, std::string* why) {
  if (o->detached && o->desktop.empty()) {
    *why = "--detached needs --desktop=NAME";
    return ParseResult::Error;
  }
  // Auto passes this test; only a display named as headless or sdl, or a script, conflicts with a
  // persistent desktop.
  if (!o->desktop.empty() && (o->display == Options::DisplayKind::Headless ||
                              o->display == Options::DisplayKind::Sdl || !o->script.empty())) {
    *why = "--desktop works with the tty display only";
    return ParseResult::Error;
  }
  if (!o->config.empty() && o->no_config) {
    *why = "--config and --no-config exclude each other";
    return ParseResult::Error;
  }
  // Only an explicit tty is refused here; a script with the display left at Auto passes.
  if (!o->script.empty() && o->display == Options::DisplayKind::Tty) {
    *why = "--script works with the headless and sdl displays only";
    return ParseResult::Error;
  }
  if (o->display == Options::DisplayKind::Sdl) {
    // The pixel desktop comes in the sizes its programs were made for.
    if (o->screen_cols == 0) {
      o->screen_cols = 640;
      o->screen_rows = 480;
    }
    // set_screen has checked only the general range, so a size such as 80x25 gets this far and is
    // refused here for sdl.
    const bool known = (o->screen_cols == 640 && o->screen_rows == 480) ||
                       (o->screen_cols == 800 && o->screen_rows == 600) ||
                       (o->screen_cols == 1024 && o->screen_rows == 768);
    if (!known) {
      *why = "--display=sdl needs --screen=640x480, 800x600 or 1024x768";
      return ParseResult::Error;
    }
  } else if (o->scale != 0) {
    *why = "--scale works with the sdl display only";
    return ParseResult::Error;
  }
  return ParseResult::Run;
}

// Starts from fresh defaults, so nothing from an earlier use of *o survives. The checks across
// options run only after a Run result, so "--detached --help" shows the help and does not complain
// of a missing desktop.
ParseResult parse_options(int argc, const char* const* argv, uint32_t least_heap, Options* o,
                          std::string* why) {
  *o = Options{};
  const ParseResult r = parse_command_line(argc, argv, least_heap, o, why);
  return r != ParseResult::Run ? r : check_options(o, why);
}

}  // namespace app
