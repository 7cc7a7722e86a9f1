// The command loop as the user meets it: prompts, empty and blank lines, end of input, output
// without a line end, and lines refused for breaking a limit.
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

constexpr const char* kMain = "Tarnbeck";

class ShellLoop : public scripttest::ScriptTest {};

// The last n lines of a window (all of them when it has fewer).
Lines tail(const Lines& lines, size_t n) {
  return Lines(lines.end() - static_cast<long>(std::min(n, lines.size())), lines.end());
}

TEST_F(ShellLoop, AnEmptyLineGivesANewPrompt) {
  const Result r = run("type \\n\\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>", "C:\\>", "C:\\>"}));
}

TEST_F(ShellLoop, ALineOfBlanksIsRunAndNamesNoCommand) {
  const Result r = run("type    \\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>   ", "Unknown command or file not found.", "C:\\>"}));
}

TEST_F(ShellLoop, EndOfInputAtThePromptIsAnEmptyLine) {
  make_file("abc.com", "#!/bin/sh\ntouch ran\n", 0755);
  // What was typed before Ctrl+Z is dropped with it: abc is not run.
  const Result r = run("type abc\\x1a\ntype \\x1a\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>abc", "C:\\>", "C:\\>"}));
  EXPECT_FALSE(wait_for_briefly("ran"));
}

TEST_F(ShellLoop, EndOfInputAfterAnOverLongLineIsAnEmptyLineToo) {
  const Result r = run("type " + std::string(2100, 'x') + "\\x1a\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.window(kMain);
  ASSERT_GE(main.size(), 2u);
  EXPECT_EQ(main.back(), "C:\\>");
  const std::string& before = main[main.size() - 2];
  EXPECT_EQ(before, std::string(before.size(), 'x'));
}

TEST_F(ShellLoop, OutputWithoutALineEndIsFollowedByThePrompt) {
  const Result r = run(type_lines({"switch 10"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>switch 10", "Invalid parameter - 10C:\\>"}));
}

TEST_F(ShellLoop, TheFirstPromptShowsTheStartDirectory) {
  make_dir("sub");
  scripttest::RunOptions o;
  o.drives = {"C:=" + drive_};
  o.cwd = host("sub");
  scripttest::Result r = scripttest::run_script("", o);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\SUB>"}));
}

// Each line breaks one limit; it is refused with one line and nothing of it runs (each would
// otherwise start the program that leaves the marker file).
TEST_F(ShellLoop, ALineBreakingALimitIsRefusedWithOneLine) {
  make_file("mark.com", "#!/bin/sh\ntouch marked\n", 0755);
  const std::string long_word(50, 'w');
  std::string many = "mark";
  for (int i = 0; i < 21; ++i) many += " w";
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"mark " + std::string(2100, 'x'), "Line too long."},
      {"mark" + std::string(600, ' ') + "x", "Line too long."},
      {"mark " + long_word, "Parameter too long - " + long_word},
      {many, "Too many parameters."},
      {std::string(50, 'm'), "Command name too long."},
  };
  for (const Case& c : cases) {
    const Result r = run("type " + scripttest::typed(c.line) + "\\n\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tail(r.window(kMain), 2), (Lines{c.message, "C:\\>"})) << c.message;
    EXPECT_FALSE(wait_for_briefly("marked")) << c.message;
  }
  // The same program runs from a line within the limits, so the marker would have shown.
  const Result r = run("type mark " + std::string(49, 'w') + "\\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(wait_for("marked"));
}

TEST_F(ShellLoop, ARefusedLineLeavesTheNextOneWhole) {
  const Result r = run("type " + std::string(2100, 'x') + "\\nzz\\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tail(r.window(kMain), 4),
            (Lines{"Line too long.", "C:\\>zz", "Unknown command or file not found.", "C:\\>"}));
}

}  // namespace
