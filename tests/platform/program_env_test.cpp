// Which of the desktop's environment entries a started program keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/program_env.h"

namespace {

// The strings are taken by value because the array needs writable char pointers, and the copies
// stay alive until the call returns. The closing null pointer is the only end mark, so from({})
// passes an array holding nothing but that null.
std::vector<std::string> from(std::vector<std::string> entries) {
  std::vector<char*> env;
  for (std::string& e : entries) env.push_back(e.data());
  env.push_back(nullptr);
  return platform::program_environment(env.data());
}

// Compares whole entries, so an entry passed on with another value counts as not held.
bool holds(const std::vector<std::string>& env, const std::string& entry) {
  return std::find(env.begin(), env.end(), entry) != env.end();
}

TEST(ProgramEnvironment, EntriesOfTheOuterTerminalGoAndTheRestStay) {
  struct Case {
    const char* entry;
    bool kept;
  };
  const Case cases[] = {
      {"TMUX=/tmp/tmux-1/default,1,0", false}, {"TMUX_PANE=%1", false}, {"STY=1.pts", false},
      {"TERM_PROGRAM_VERSION=3.3", false},     {"WINDOWID=7", false},   {"KONSOLE_DBUS_WINDOW=/Windows/1", false},
      {"ITERM_PROFILE=Default", false},        {"VTE_VERSION=7006", false}, {"COLUMNS=80", false},
      {"LINES=24", false},
      // Names that only begin like a dropped one, and the user's own settings, stay.
      {"TERMINFO=/usr/share/terminfo", true},  {"TMUX_TMPDIR=/run/user/1", true},
      {"TERMINAL=my-term", true},              {"HOME=/home/u", true}, {"NO_EQUALS_SIGN", true},
      {"PATH=/bin:TERM=x", true},
  };
  // Each entry is passed in an environment of its own, so no other entry can affect its result.
  // The result also carries the terminal entries that are added, hence a search and not a
  // comparison of the whole list.
  for (const Case& c : cases) {
    const auto env = from({c.entry});
    EXPECT_EQ(holds(env, c.entry), c.kept) << c.entry;
  }
}

// Comparing whole vectors fixes the order too: A=1, which came last, is now first, and the three
// terminal entries follow it. A second TERM beside the old TERM=screen would fail here.
TEST(ProgramEnvironment, TheProgramWindowsTerminalIsNamedOnceEach) {
  const auto env = from({"TERM=screen", "COLORTERM=24bit", "TERM_PROGRAM=tmux", "A=1"});
  EXPECT_EQ(env, (std::vector<std::string>{"A=1", "TERM=xterm-256color", "COLORTERM=truecolor",
                                           "TERM_PROGRAM=Tarnbeck"}));
  // With nothing to inherit, the three entries are still added.
  EXPECT_EQ(from({}), (std::vector<std::string>{"TERM=xterm-256color", "COLORTERM=truecolor",
                                                "TERM_PROGRAM=Tarnbeck"}));
}

}  // namespace
