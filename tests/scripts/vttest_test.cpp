// vttest driven through its menus in a headless program window of 80x24 (an 83x29 screen):
// each screen it draws must be what tmux showed for the same keys at the same size
// (fixtures/vttest/NAME.screen), where tmux and xterm agree; README.md there tells where they
// do not and xterm's result was taken.
#include <unistd.h>

#include <string>
#include <vector>

#include "script_runner.h"
#include "support/temp_dir.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

constexpr const char* kHold = "Push <RETURN>";
constexpr const char* kMenu = "Enter choice number";

// One screen on the way: the keys that lead to it, a text that tells it from the screen
// before, and the fixture it must match (none: a screen only passed through).
struct Step {
  const char* keys;
  const char* until;
  const char* screen;
  // The prompt the screen ends with: a test's, or a menu's.
  const char* prompt = kHold;
};

struct Menu {
  const char* name;
  // "24x79.80": vttest's first pass is 79 columns wide and its second 80, so the two passes of
  // one test can be told apart; "24x80.80" where only the first pass is looked at.
  const char* geometry;
  std::vector<Step> steps;
};

// The inner border's bottom row of the 80-column box, drawn after its text: the 79-column box
// holds no such row.
const std::string kBoxRow80 = "*" + std::string(78, '+') + "*";
const std::string kWrapRow = "M" + std::string(78, ' ') + "m";

const Menu kMenus[] = {
    {"CursorMovements", "24x79.80",
     {{"1\\n", "one (1) free position", nullptr},
      {"\\n", kBoxRow80.c_str(), "cursor_box"},
      {"\\n", "Test of autowrap", nullptr},
      {"\\n", kWrapRow.c_str(), "autowrap"},
      {"\\n", "inside ESC sequences", "controls_inside_sequences"},
      {"\\n", "leading zeros", "leading_zeros"}}},
    {"ScreenFeatures", "24x79.80",
     {{"2\\n", "WRAP AROUND", "wrap_around"},
      {"\\n", "TAB setting", "tab_stops"},
      {"\\n", "80 column mode, light", "column_mode_light"},
      {"\\n", "79 column mode, light", nullptr},
      {"\\n", "80 column mode, dark", nullptr},
      {"\\n", "79 column mode, dark", nullptr},
      {"\\n", "Soft scroll down region [12..13]", "soft_scroll_region"},
      {"\\n", "Soft scroll down region [1..24]", "soft_scroll_full"},
      {"\\n", "Jump scroll down region [12..13]", "jump_scroll_region"},
      {"\\n", "Jump scroll down region [1..24]", "jump_scroll_full"},
      {"\\n", "one above the bottom", "origin_mode_bottom"},
      {"\\n", "at the top of the screen", "origin_mode_top"},
      {"\\n", "Dark background", "rendition_dark"},
      {"\\n", "Light background", nullptr},
      {"\\n", "SAVE/RESTORE CURSOR", "save_restore_cursor"}}},
    {"InsertDelete", "24x80.80",
     {{"8\\n", "Screen accordion", "insert_delete_line"},
      {"\\n", "this line, nothing more", "accordion_end"},
      {"\\n", "Insert Mode", "insert_mode"},
      {"\\n", "Delete Character", "delete_character"}}},
    {"CharacterSets", "24x80.80",
     {{"3\\n", "Character-Set Tests", nullptr, kMenu},
      {"8\\n", "installed character sets", "vt100_character_sets"}}},
    // vttest shows what the terminal answered and judges it: the screens hold the answers the
    // terminal gives (CSI ? 62 ; 22 c, CSI > 1 ; 10 ; 0 c, a cursor position within the margins).
    {"Reports", "24x80.80",
     {{"6\\n", "Terminal Reports/Responses", nullptr, kMenu},
      {"3\\n", "Device Status Report 5", "status_reports"},
      {"\\n", "Terminal Reports/Responses", nullptr, kMenu},
      {"4\\n", "what are you", "primary_attributes"},
      {"\\n", "Terminal Reports/Responses", nullptr, kMenu},
      {"5\\n", "Firmware version", "secondary_attributes"}}},
    {"NonVt100", "24x80.80",
     {{"11\\n", "Menu 11: Non-VT100 Tests", nullptr, kMenu},
      {"1\\n", "Menu 11.1: VT220 Tests", nullptr, kMenu},
      {"2\\n", "Menu 11.1.2", nullptr, kMenu},
      {"3\\n", "ECH test", "erase_character"},
      {"\\n", "Menu 11.1.2", nullptr, kMenu},
      {"0\\n", "Menu 11.1: VT220 Tests", nullptr, kMenu},
      {"0\\n", "Menu 11: Non-VT100 Tests", nullptr, kMenu},
      {"7\\n", "Menu 11.7", nullptr, kMenu},
      {"2\\n", "Test Repeat (REP)", "repeat"},
      {"\\n", "Menu 11.7", nullptr, kMenu},
      {"3\\n", "Test Scroll-Down (SD)", "scroll_down"},
      {"\\n", "Menu 11.7", nullptr, kMenu},
      {"6\\n", "Test Scroll-Up (SU)", "scroll_up"}}},
};

bool have_vttest() { return ::access("/usr/bin/vttest", X_OK) == 0; }

std::string wait(const std::string& title, const std::string& text) {
  return "wait \"" + title + "\" \"" + text + "\" 20\n";
}

// Rows that differ, each as wanted and got.
std::string row_diff(const Lines& want, const Lines& got) {
  std::string out;
  for (size_t y = 0; y < want.size(); ++y) {
    const std::string g = y < got.size() ? got[y] : "(none)";
    if (want[y] != g) out += "row " + std::to_string(y) + " want |" + want[y] + "|\n       got  |" + g + "|\n";
  }
  return out;
}

class Vttest : public scripttest::ScriptTest, public testing::WithParamInterface<Menu> {};

TEST_P(Vttest, EveryScreenIsAsItShouldBe) {
  if (!have_vttest()) GTEST_SKIP() << "vttest is not installed";
  const Menu& m = GetParam();
  const std::string title = std::string("vttest ") + m.geometry;
  std::string script = scripttest::type_line(title) + wait(title, kMenu);
  std::vector<std::string> shown;
  for (const Step& s : m.steps) {
    // Each screen starts on a cleared screen and ends with its prompt: the text of the new
    // screen and then the prompt mean it is drawn whole.
    script += std::string("type ") + s.keys + "\n" + wait(title, s.until) + wait(title, s.prompt);
    if (s.screen) {
      script += "dump\n";
      shown.push_back(s.screen);
    }
  }
  const Result r = run(script, {"--screen=83x29"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Lines> dumps;
  for (const scripttest::Window& w : r.windows)
    if (w.title == title) dumps.push_back(w.lines);
  ASSERT_GE(dumps.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const Lines want = support::trimmed(support::split_lines(
        support::read_file(std::string(TB_SOURCE_DIR) + "/tests/scripts/fixtures/vttest/" + shown[i] + ".screen")));
    // The dump holds the scrollback, then the screen without its empty rows at the bottom.
    const Lines& all = dumps[i];
    const Lines got(all.size() > want.size() ? all.end() - static_cast<long>(want.size()) : all.begin(), all.end());
    EXPECT_EQ(want, got) << shown[i] << ":\n" << row_diff(want, got);
  }
}

INSTANTIATE_TEST_SUITE_P(Menus, Vttest, testing::ValuesIn(kMenus),
                         [](const testing::TestParamInfo<Menu>& p) { return std::string(p.param.name); });

}  // namespace
