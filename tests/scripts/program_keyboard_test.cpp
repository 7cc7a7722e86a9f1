// A program window's Save Buffer from the keyboard alone: through the system menu while the
// program runs (F10 and Alt are the program's then), through the menu bar once it has ended.
#include <string>

#include "script_runner.h"
#include "support/case_names.h"

namespace {

using scripttest::Result;
using scripttest::type_line;

class ProgramKeyboard : public scripttest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    make_file("run.sh", "#!/bin/sh\necho one\necho two\nexec sleep 30\n", 0755);
    make_file("two.sh", "#!/bin/sh\necho one\necho two\n", 0755);
  }
};

TEST_F(ProgramKeyboard, AltSpaceSavesTheBufferOfARunningProgram) {
  const Result r = run(type_line("run.sh") + "wait \"run.sh\" \"two\" 10\nkey Alt+Space\nscreen\ntype b\n" +
                       "saveas C:\\OUT.TXT\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.screen(0).find("Save Buffer..."), std::string::npos) << r.screen(0);
  EXPECT_EQ(content("out.txt"), "run.sh\r\n\r\none\r\ntwo\r\n");
}

struct MenuKeys {
  const char* name;
  const char* lines;  // from the ended program's window to the Save As dialog
};

class EndedProgramMenu : public ProgramKeyboard, public testing::WithParamInterface<MenuKeys> {};

TEST_P(EndedProgramMenu, OpensItsMenuBarFromTheKeyboard) {
  const Result r = run(type_line("two.sh") + "wait \"two.sh (finished)\" 10\n" + GetParam().lines +
                       "saveas C:\\OUT.TXT\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(content("out.txt"), "two.sh (finished)\r\n\r\none\r\ntwo\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EndedProgramMenu,
    testing::Values(MenuKeys{"F10", "key F10\nkey Enter\nkey Enter\n"},
                    MenuKeys{"AltThenDown", "key Alt\nkey Down\nkey Enter\n"},
                    MenuKeys{"AltF", "key Alt+F\ntype s\n"}),
    support::case_names([](const MenuKeys& k) { return k.name; }));

}  // namespace
