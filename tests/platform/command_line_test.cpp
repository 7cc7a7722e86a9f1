// Which program lines go to the host's shell, and the line it is given.
#include <gtest/gtest.h>

#include <string>

#include "platform/command_line.h"

namespace {

// Single quotes hide nothing here, so echo 'a|b' counts as having an operator. A word that begins
// with "/>" does hide its characters: "prog />4|x" is false because the '|' is still inside that
// word, while "ls a/>1" is true because "/>" does not start the word. A double quote left open
// hides the rest of the line.
TEST(ShellOperator, FoundOutsideDoubleQuotesAndNeverInTheClipWord) {
  struct Case {
    const char* line;
    bool op;
  };
  const Case cases[] = {
      {"ls -1 | wc -l", true},      {"sort < in.txt", true},       {"ls > out.txt", true},
      {"ls >> out.txt", true},      {"cc x.c 2> err", true},       {"make && run", true},
      {"test -f x || exit", true},  {"cd /tmp; ls", true},         {"sleep 9 &", true},
      {"ls|wc", true},              {"ls a/>1", true},             {"echo 'a|b'", true},
      {"ls -l", false},             {"prog \"a | b\"", false},     {"prog \"x\" a;b", true},
      {"prog a />4", false},        {"prog />4 b", false},         {"prog />4|x", false},
      {"prog \"/>4\" | x", true},   {"ls /> x", false},            {"", false},
      {"prog \"unclosed | x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::has_shell_operator(c.line), c.op) << c.line;
}

// Only a word that begins with "/>" outside the host's quotes is changed. A single quote inside it
// has to be closed, escaped and opened again, so />1'x becomes '/>1'\''x'. An escaped quote opens
// nothing, which is why the word after echo \' is still quoted.
TEST(HostShellLine, TheLineAsTypedWithTheClipWordQuoted) {
  struct Case {
    const char* line;
    const char* sh;
  };
  const Case cases[] = {
      {"ls -1 | wc -l", "ls -1 | wc -l"},
      {"printf 'caf\xC3\xA9 \xE6\x97\xA5' > x", "printf 'caf\xC3\xA9 \xE6\x97\xA5' > x"},
      {"ls | wc />4", "ls | wc '/>4'"},
      {"a />1 />2x | b", "a '/>1' '/>2x' | b"},
      {"a />1'x | b", "a '/>1'\\''x' | b"},
      // Inside the host shell's quotes the word is text already.
      {"echo 'x />1' | cat", "echo 'x />1' | cat"},
      {"echo \"x />1\" | cat", "echo \"x />1\" | cat"},
      {"echo \\' />1 | cat", "echo \\' '/>1' | cat"},
      {"echo \"a\\\" />1\" | cat", "echo \"a\\\" />1\" | cat"},
      {"ls a/>1", "ls a/>1"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::host_shell_line(c.line), c.sh) << c.line;
}

}  // namespace
