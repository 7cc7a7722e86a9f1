// Where the keyboard is after switch and ACTIVATE: with the window the user asked for when one
// was brought forward, else back with the shell's window, so the next typed line is run even
// when the command showed nothing but its help page or a message.
#include <algorithm>
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

constexpr const char* kMain = "Tarnbeck";
constexpr const char* kDetail = "Tarnbeck 2.0 - Help Detail";
const Lines kDosver = {"C:\\>dosver", "", " MS-DOS Version 6.20", "", "C:\\>"};

class ShellKeyboard : public scripttest::ScriptTest {
 protected:
  // The command, then, once the shell waits again, dosver typed into whatever has the keyboard.
  Result command_then_dosver(const std::string& line, const std::string& before = "") {
    return run(before + type_lines({line}) + type_lines({"dosver"}));
  }
};

TEST_F(ShellKeyboard, HelpAndRefusalsGiveTheKeyboardBack) {
  struct Case {
    const char* line;
    Lines output;        // whole lines the command writes
    const char* opened;  // a message without a line end, which the next prompt follows
    bool help;           // a help page was shown
  };
  const Case cases[] = {
      {"switch /?", {}, "", true},
      {"switch 1 /?", {}, "", true},
      {"switch 10", {}, "Invalid parameter - 10", true},
      {"switch -3", {}, "Invalid parameter - -3", true},
      {"switch 65537", {}, "Invalid parameter - 65537", true},
      {"switch 4", {}, "", false},  // a free slot: nothing to bring forward
      {"ACTIVATE /?", {}, "", true},
      {"ACTIVATE Tarnbeck /?", {}, "", true},
      {"ACTIVATE no such window", {"Invalid Window."}, "", false},
  };
  for (const Case& c : cases) {
    const Result r = command_then_dosver(c.line);
    ASSERT_EQ(r.status, 0) << r.err;
    Lines want = {std::string("C:\\>") + c.line};
    want.insert(want.end(), c.output.begin(), c.output.end());
    want.push_back(c.opened + kDosver[0]);
    want.insert(want.end(), kDosver.begin() + 1, kDosver.end());
    EXPECT_EQ(r.window(kMain), want) << c.line;
    EXPECT_EQ(r.has_window(kDetail), c.help) << c.line;
  }
}

TEST_F(ShellKeyboard, AWindowBroughtForwardKeepsTheKeyboard) {
  const std::string clip = "Tarnbeck Clipboard 1 (aaa)";
  for (const std::string& line : {std::string("switch 1"), "ACTIVATE " + clip}) {
    const Result r = command_then_dosver(line, type_lines({"aaa />1"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // dosver went to the clip window, which the shell does not read: it is not run.
    const Lines main = r.window(kMain);
    EXPECT_EQ(std::find(main.begin(), main.end(), "C:\\>dosver"), main.end())
        << line << "\n" << testing::PrintToString(main);
    EXPECT_EQ(main.back(), "C:\\>") << line;
  }
}

}  // namespace
