// The environment of a program in a program window, seen by `env` itself: the desktop runs
// under the variables of an outer multiplexer and terminal, which the program must not find.
#include <algorithm>
#include <string>
#include <vector>

#include "script_runner.h"

namespace {

using scripttest::Result;

class ProgramEnvironment : public scripttest::ScriptTest {};

TEST_F(ProgramEnvironment, AProgramSeesItsOwnTerminalAndNoneOfTheOuterOnes) {
  // Three of these entries must come back with new values, ten must be gone, and TB_OWN must pass
  // through untouched.
  const std::vector<std::string> outer = {
      "TERM=screen-256color", "COLORTERM=24bit", "TERM_PROGRAM=tmux", "TERM_PROGRAM_VERSION=3.3a",
      "TMUX=/tmp/tmux-1000/default,4242,0", "TMUX_PANE=%7", "STY=123.pts-0.host", "WINDOWID=41943047",
      "KONSOLE_VERSION=230401", "VTE_VERSION=7006", "ITERM_SESSION_ID=w0t0p0", "WT_SESSION=abc",
      "TERMINAL_EMULATOR=JetTerm", "TB_OWN=kept",
  };
  support::TempDir io("/tmp/tb_script_");
  // The wait holds back the closing dump until env has ended, so its window lists every variable.
  io.write("script.txt", scripttest::type_line("env") + "wait \"env (finished)\" 10\n");
  // The host's env takes the NAME=value words before the command and sets them for that command
  // alone, so they must precede TB_BINARY; the test process keeps its own environment.
  std::vector<std::string> args = {"/usr/bin/env"};
  args.insert(args.end(), outer.begin(), outer.end());
  args.insert(args.end(), {TB_BINARY, "--display=headless",
                           "--script=" + (io / "script.txt").string(), "--dump", "--drive",
                           "C:=" + drive_});
  const Result r = scripttest::run_program(args, drive_);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(r.has_window("env (finished)")) << r.out;
  const auto lines = r.window("env (finished)");
  auto has = [&](const std::string& entry) {
    return std::find(lines.begin(), lines.end(), entry) != lines.end();
  };
  // The "=" keeps TMUX from matching a TMUX_PANE line, and position 0 keeps a name inside another
  // variable's value from counting.
  auto has_name = [&](const std::string& name) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(name + "=", 0) == 0; });
  };
  EXPECT_TRUE(has("TERM=xterm-256color")) << r.out;
  EXPECT_TRUE(has("COLORTERM=truecolor")) << r.out;
  EXPECT_TRUE(has("TERM_PROGRAM=Tarnbeck")) << r.out;
  // Shows that outer variables do reach the program, so the absences checked next mean removal and
  // not an empty environment.
  EXPECT_TRUE(has("TB_OWN=kept")) << r.out;
  for (const char* name : {"TERM_PROGRAM_VERSION", "TMUX", "TMUX_PANE", "STY", "WINDOWID",
                           "KONSOLE_VERSION", "VTE_VERSION", "ITERM_SESSION_ID", "WT_SESSION",
                           "TERMINAL_EMULATOR"})
    EXPECT_FALSE(has_name(name)) << name << " reached the program:\n" << r.out;
  // has() is content with one matching line; a leftover TERM=screen-256color beside the new TERM
  // would show only in this count.
  for (const char* name : {"TERM", "COLORTERM", "TERM_PROGRAM"})
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(std::string(name) + "=", 0) == 0; }),
              1)
        << name;
}

}  // namespace
