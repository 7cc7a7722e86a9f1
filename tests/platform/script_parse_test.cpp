// The script's lines as actions, and the lines it refuses (with their line number, as the run
// reports them before it starts).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/script.h"
#include "platform/script/action.h"

namespace {

using platform::script::Action;
using platform::script::parse_line;

// Two tables drive parse_line: one pairs lines with the action they should become, the other pairs
// lines with the reason for refusing them. Each Parsed row is set against the Action that was
// filled in, by its verb, quoted title, remaining text and up to four numbers. Parts a line does
// not give are expected empty or zero, apart from the default time of wait. The last test goes
// through platform::load_script, which reads a whole stream and puts the line number in front of
// the reason.
struct Parsed {
  const char* line;
  const char* verb;
  const char* title;
  const char* text;
  int a, b, c, d;
};

// One quoted string after wait is the title, with empty text and a time of 10, while wait "T"
// "done" 7 gives title T, text done and 7. Escapes are decoded for type, but the path of saveas
// keeps its backslash. A carriage return at the end is dropped, so "screen\r" is still the verb
// screen.
TEST(ScriptParse, EachVerbTakesWhatFollowsIt) {
  const Parsed cases[] = {
      {"type dir\\n", "type", "", "dir\n", 0, 0, 0, 0},
      {"type a\\tb\\x41\\\\", "type", "", "a\tbA\\", 0, 0, 0, 0},
      {"key Alt+F4", "key", "", "Alt+F4", 0, 0, 0, 0},
      {"dump", "dump", "", "", 0, 0, 0, 0},
      {"screen", "screen", "", "", 0, 0, 0, 0},
      {"answer yes", "answer", "", "yes", 0, 0, 0, 0},
      {"shot out.txt", "shot", "", "out.txt", 0, 0, 0, 0},
      {"mouse press 3 4", "mouse", "", "press", 3, 4, 0, 0},
      {"saveas C:\\OUT.TXT", "saveas", "", "C:\\OUT.TXT", 0, 0, 0, 0},
      {"wait \"sleep 1\"", "wait", "sleep 1", "", 10, 0, 0, 0},
      {"wait \"T\" \"done\" 7", "wait", "T", "done", 7, 0, 0, 0},
      {"dblclick \"Tarnbeck\" 3", "dblclick", "Tarnbeck", "", 3, 0, 0, 0},
      {"click \"Tarnbeck\" vscroll-down", "click", "Tarnbeck", "vscroll-down", 0, 0, 0, 0},
      {"menu \"Tarnbeck\" Save Buffer...", "menu", "Tarnbeck", "Save Buffer...", 0, 0, 0, 0},
      {"activate \"A B\"", "activate", "A B", "", 0, 0, 0, 0},
      {"close \"A\"", "close", "A", "", 0, 0, 0, 0},
      {"minimize \"A\"", "minimize", "A", "", 0, 0, 0, 0},
      {"restore \"A\"", "restore", "A", "", 0, 0, 0, 0},
      {"resize \"A\" 40 12", "resize", "A", "", 40, 12, 0, 0},
      {"drag \"A\" 1 2 3 4", "drag", "A", "", 1, 2, 3, 4},
      {"screen\r", "screen", "", "", 0, 0, 0, 0},
  };
  for (const Parsed& c : cases) {
    Action a;
    std::string why;
    // A refused line ends the test here, so the fields below are compared only after a successful
    // parse.
    ASSERT_TRUE(parse_line(c.line, 9, &a, &why)) << c.line << ": " << why;
    EXPECT_EQ(a.line, 9) << c.line;
    EXPECT_EQ(a.verb, c.verb) << c.line;
    EXPECT_EQ(a.title, c.title) << c.line;
    EXPECT_EQ(a.text, c.text) << c.line;
    EXPECT_EQ(a.a, c.a) << c.line;
    EXPECT_EQ(a.b, c.b) << c.line;
    EXPECT_EQ(a.c, c.c) << c.line;
    EXPECT_EQ(a.d, c.d) << c.line;
  }
}

TEST(ScriptParse, MalformedLinesAreRefusedWithTheirReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"jump", "unknown action 'jump'"},
      {"key Hyper+Q", "unknown key 'Hyper+Q'"},
      {"key F13", "unknown key 'F13'"},
      {"dump now", "dump takes nothing after it"},
      {"answer maybe", "answer takes ok, cancel, yes or no"},
      {"shot", "shot needs a file name"},
      {"mouse click 1 2", "mouse needs press, release or move and a point X Y"},
      {"mouse press -1 2", "mouse needs press, release or move and a point X Y"},
      {"saveas", "saveas takes a path or cancel"},
      {"wait T", "wait needs a window title in double quotes"},
      {"wait \"T\" 0", "wait takes the seconds as a whole number from 1 to 3600"},
      {"activate T", "activate needs a window title in double quotes"},
      {"close \"A\" now", "close takes only a title"},
      {"dblclick \"A\" 0", "dblclick needs a row number from 1"},
      {"click \"A\" middle", "click needs a part: close, minimize, maximize, vscroll-up, vscroll-down, hscroll-left, "
                              "hscroll-right"},
      {"menu \"A\"", "menu needs an item"},
      {"resize \"A\" 40", "resize needs a width and a height"},
      {"drag \"A\" 1 2 3", "drag needs two cells: ROW COL ROW COL, from 1"},
  };
  for (const auto& [line, reason] : cases) {
    Action a;
    std::string why;
    EXPECT_FALSE(parse_line(line, 1, &a, &why)) << line;
    // The whole message is compared, so rewording a reason in the parser means changing its row
    // here as well.
    EXPECT_EQ(why, reason) << line;
  }
}

TEST(ScriptParse, AScriptIsRefusedWholeAtItsFirstBadLineWithItsNumber) {
  std::istringstream in("# a comment\ntype dir\\n\n\nkey Enter\nfly away\nkey Esc\n");
  std::string why;
  EXPECT_FALSE(platform::load_script(in, &why));
  EXPECT_EQ(why, "script line 5: unknown action 'fly'");
}

}  // namespace
