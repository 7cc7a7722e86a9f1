// Programs in program windows, driven by headless scripts: small shell scripts made in the
// test's drive are the programs. `wait` lines make each run deterministic.
#include <algorithm>
#include <string>

#include "script_runner.h"
#include "support/case_names.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::type_line;
using support::joined;

class ProgramWindows : public scripttest::ScriptTest {
 protected:
  void make_program(const std::string& name, const std::string& body) {
    make_file(name, "#!/bin/sh\n" + body, 0755);
  }
  static std::string wait(const std::string& title, const std::string& text = "", int seconds = 10) {
    std::string s = "wait \"" + title + "\"";
    if (!text.empty()) s += " \"" + text + "\"";
    return s + " " + std::to_string(seconds) + "\n";
  }
  static std::string to_main() { return "activate \"Tarnbeck\"\n"; }
  // The title of the topmost window of the last dump.
  static std::string topmost(const Result& r) { return r.windows.empty() ? "" : r.windows.back().title; }
};

struct EndCase {
  const char* body;
  const char* title;  // once the program has ended
  Lines text;
};

class ProgramEnds : public ProgramWindows, public testing::WithParamInterface<EndCase> {};

TEST_P(ProgramEnds, TheTitleSaysHowItEndedAndTheOutputStays) {
  const EndCase& c = GetParam();
  make_program("prog.sh", c.body);
  const Result r = run(type_line("prog.sh") + wait(c.title));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(c.title), c.text) << joined(r.titles());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramEnds,
    testing::Values(EndCase{"echo one\necho two\n", "prog.sh (finished)", {"one", "two"}},
                    EndCase{"echo failed\nexit 4\n", "prog.sh (exit 4)", {"failed"}},
                    EndCase{"echo going\nkill -TERM $$\n", "prog.sh (signal 15)", {"going"}},
                    // Output of a program that runs on: the window is there at once.
                    EndCase{"echo still\nsleep 30\n", "prog.sh", {"still"}},
                    // Bytes that are no UTF-8 and sequences no terminal knows show what they can.
                    EndCase{"printf 'a\\377\\376b \\033[999;999z\\033]x\\007c\\n'\n", "prog.sh (finished)",
                            {"a\xEF\xBF\xBD\xEF\xBF\xBD" "b c"}}),
    support::case_names([](const EndCase& c) { return c.title; }));

TEST_F(ProgramWindows, AProgramAnswersWhatIsTyped) {
  make_program("ask.sh", "read x\necho got $x\nexit 3\n");
  const Result r = run(type_line("ask.sh") + wait("ask.sh") + "type hello\\n\n" + wait("ask.sh (exit 3)", "got hello"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("ask.sh (exit 3)"), (Lines{"hello", "got hello"}));
  // The prompt came back at once: the shell read no line while the program ran.
  EXPECT_EQ(r.window("Tarnbeck"), (Lines{"C:\\>ask.sh", "C:\\>"}));
}

TEST_F(ProgramWindows, TextBeyondTheDesktopsCodePageReachesTheProgramWhole) {
  // Polish, an arrow and two CJK characters: none but "ó" is in Windows-1252.
  make_program("echo.sh", "IFS= read -r x\nprintf 'got:%s\\n' \"$x\"\n");
  const std::string text = "\xC5\xBC\xC3\xB3\xC5\x82w\xE2\x86\x92\xE6\xBC\xA2\xE5\xAD\x97";
  const Result r = run(type_line("echo.sh") + wait("echo.sh") + "type " + text + "\\n\n" +
                       wait("echo.sh (finished)", "got:" + text));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("echo.sh (finished)"), (Lines{text, "got:" + text}));
}

TEST_F(ProgramWindows, EveryTypedCharacterAndNulReachTheProgramWhole) {
  // od shows the bytes that arrived: a smiling face and a double-struck X (code points beyond
  // sixteen bits), then NUL three ways: as the terminal sends Ctrl+Space and Ctrl+@, and the
  // keys Ctrl+Space and Ctrl+2.
  make_program("bytes.sh", "stty raw -echo\necho ready\nhead -c 11 | od -An -tx1\n");
  const Result r = run(type_line("bytes.sh") + wait("bytes.sh", "ready") +
                       "type \xF0\x9F\x99\x82\xF0\x9D\x95\x8F\n" + "type \\x00\n" +
                       "key Ctrl+Space\nkey Ctrl+2\n" + wait("bytes.sh (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines got = r.window("bytes.sh (finished)");
  ASSERT_EQ(got.size(), 2u) << joined(got);
  EXPECT_EQ(got[1], std::string(5, ' ') + " f0 9f 99 82 f0 9d 95 8f 00 00 00") << joined(got);
}

TEST_F(ProgramWindows, QuotesGroupAnArgumentOfAHostProgram) {
  const Result r = run(type_line("sh -c 'read x; echo got $x'") + wait("sh -c 'read x; echo got $x'") +
                       "type two words\\n\n" + wait("sh -c 'read x; echo got $x' (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("sh -c 'read x; echo got $x' (finished)"), (Lines{"two words", "got two words"}));
}

TEST_F(ProgramWindows, CtrlCInterruptsAndCtrlDEndsTheInput) {
  make_program("count.sh", "n=0\nwhile read x; do n=$((n+1)); done\necho lines $n\n");
  const Result r = run(type_line("sleep 30") + wait("sleep 30") + "key Ctrl+C\n" + wait("sleep 30 (signal 2)") +
                       to_main() + type_line("count.sh") + wait("count.sh") + "key Ctrl+D\n" +
                       wait("count.sh (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("sleep 30 (signal 2)"), (Lines{"^C"}));
  EXPECT_EQ(r.window("count.sh (finished)"), (Lines{"lines 0"}));
}

TEST_F(ProgramWindows, KeysReachTheProgramAsATerminalSendsThem) {
  // od shows the bytes that arrived: Up, F5, Alt+x, Ctrl+A.
  make_program("keys.sh", "stty raw -echo\necho ready\nhead -c 11 | od -An -c\n");
  const Result r = run(type_line("keys.sh") + wait("keys.sh", "ready") + "key Up\nkey F5\nkey Alt+X\nkey Ctrl+A\n" +
                       wait("keys.sh (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines got = r.window("keys.sh (finished)");
  ASSERT_FALSE(got.empty()) << joined(r.titles());
  ASSERT_EQ(got.size(), 2u) << joined(got);
  // Raw mode: od's line starts below the end of "ready", not at the left edge.
  EXPECT_EQ(got[1], std::string(6, ' ') + "033   [   A 033   [   1   5   ~ 033   x 001") << joined(got);
}

TEST_F(ProgramWindows, AProgramThatAsksForTheMouseGetsItsClicks) {
  // Mouse reports on: a click on row 2, column 1 comes as ESC [ M, the button and the place.
  make_program("mouse.sh", "stty raw -echo\nprintf 'on\\033[?1000h'\nhead -c 6 | od -An -c\n");
  const Result r = run(type_line("mouse.sh") + wait("mouse.sh", "on") + "dblclick \"mouse.sh\" 2\n" +
                       wait("mouse.sh (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines got = r.window("mouse.sh (finished)");
  ASSERT_FALSE(got.empty()) << joined(r.titles());
  // Raw mode: od's line follows "on" on the same row. The button byte is a blank (press of the
  // first button), then column 1 and row 2, each plus 32.
  EXPECT_EQ(got[0], "on 033   [   M       !   \"") << joined(got);
}

TEST_F(ProgramWindows, AProgramThatEndsAtOnceWithoutWritingGetsNoWindow) {
  const Result r = run(type_line("touch made") + type_line("tasks"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists("made"));
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"Tarnbeck"}));
}

TEST_F(ProgramWindows, TasksListsProgramWindowsAndActivateRaisesOne) {
  const Result r = run(type_line("sleep 30") + wait("sleep 30") + to_main() + type_line("echo hi") +
                       wait("echo hi (finished)") + to_main() + type_line("tasks") +
                       type_line("ACTIVATE sleep 30"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.window("Tarnbeck");
  ASSERT_GE(main.size(), 3u);
  const Lines tasks(main.begin() + 2, main.end());
  EXPECT_EQ(tasks, (Lines{"C:\\>tasks", std::string(24, ' ') + "Task List", "", "echo hi (finished)", "sleep 30", "Tarnbeck",
                          "C:\\>ACTIVATE sleep 30", "C:\\>"}))
      << joined(main);
  EXPECT_EQ(topmost(r), "sleep 30");
}

TEST_F(ProgramWindows, ADoubleClickOnItsTaskLineRaisesAProgramWindow) {
  // Rows of the main window: the two command lines, the heading, a blank line, then the tasks.
  const Result r = run(type_line("sleep 30") + wait("sleep 30") + to_main() + type_line("tasks") +
                       "dblclick \"Tarnbeck\" 5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("Tarnbeck").at(4), "sleep 30");
  EXPECT_EQ(topmost(r), "sleep 30");
}

TEST_F(ProgramWindows, ADoubleClickedLineActsAsAListingLine) {
  make_dir("sub");
  make_program("list.sh", "echo sub\n");
  const Result r = run(type_line("list.sh") + wait("list.sh (finished)") + "dblclick \"list.sh (finished)\" 1\n" +
                       wait("Tarnbeck", "C:\\SUB>"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.window("Tarnbeck");
  EXPECT_EQ(main.back(), "C:\\SUB>") << joined(main);
}

// The pid file lets a second program see whether the first is gone, zombie included.
const char kGoneCheck[] =
    "i=0\nwhile kill -0 $(cat pid) 2>/dev/null && [ $i -lt 80 ]; do sleep 0.05; i=$((i+1)); done\n"
    "kill -0 $(cat pid) 2>/dev/null && echo alive || echo gone\n";

struct CloseCase {
  const char* name;
  const char* body;
};

class CloseRunning : public ProgramWindows, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRunning, AsksAndYesEndsTheProgramWithNothingLeft) {
  make_program("run.sh", GetParam().body);
  make_program("check.sh", kGoneCheck);
  const Result r = run(type_line("run.sh") + wait("run.sh", "up") + "close \"run.sh\"\nanswer no\n" +
                       "dump\n" + "close \"run.sh\"\nanswer yes\n" + to_main() + type_line("check.sh") +
                       wait("check.sh (finished)", "", 10));
  ASSERT_EQ(r.status, 0) << r.err;
  // No kept the window and its program; yes ended both.
  EXPECT_EQ(r.window("run.sh"), (Lines{"up"}));
  EXPECT_EQ(r.window("check.sh (finished)"), (Lines{"gone"}));
  EXPECT_EQ(r.windows.back().title, "check.sh (finished)");
  // Only the dump between the two answers shows it.
  const std::vector<std::string> titles = r.titles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "run.sh"), 1) << joined(titles);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CloseRunning,
    testing::Values(CloseCase{"TakesTheHangUp", "echo $$ > pid\necho up\nexec sleep 30\n"},
                    // One that ignores the hang-up is killed two seconds later.
                    CloseCase{"IgnoresTheHangUp", "trap '' HUP\necho $$ > pid\necho up\nwhile :; do sleep 0.1; done\n"}),
    support::case_names([](const CloseCase& c) { return c.name; }));

TEST_F(ProgramWindows, ExitKeepsTheDesktopUpWhileAProgramWindowIsOpen) {
  const Result r = run(type_line("sleep 30") + wait("sleep 30") + to_main() + type_line("exit") + "dump\n" +
                       "close \"sleep 30\"\nanswer yes\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"sleep 30"}));
}

TEST_F(ProgramWindows, AResizedWindowResizesTheTerminal) {
  make_program("size.sh", "stty size\nread x\nstty size\n");
  const Result r = run(type_line("size.sh") + wait("size.sh", "20 77") + "resize \"size.sh\" 42 12\n" +
                       "type \\n\n" + wait("size.sh (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  // The 80x25 screen leaves 77x20 for a new terminal; 42x12 outside, 39x8 inside: the frame,
  // caption, menu bar and scroll bar take their units.
  EXPECT_EQ(r.window("size.sh (finished)"), (Lines{"20 77", "", "8 39"}));
}

TEST_F(ProgramWindows, TheDumpHoldsTheScrollbackAndTheScreen) {
  make_program("many.sh", "i=1\nwhile [ $i -le 300 ]; do echo line $i; i=$((i+1)); done\n");
  const Result r = run(type_line("many.sh") + wait("many.sh (finished)"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines got = r.window("many.sh (finished)");
  ASSERT_EQ(got.size(), 300u);
  EXPECT_EQ(got.front(), "line 1");
  EXPECT_EQ(got.back(), "line 300");
}

TEST_F(ProgramWindows, PageUpAndTheScrollBarLookBackThroughTheScrollback) {
  make_program("many.sh", "i=1\nwhile [ $i -le 100 ]; do echo line $i; i=$((i+1)); done\n");
  // The terminal is 77x20: lines 1 to 81 have scrolled off, the screen shows 82 to 100 and the
  // empty line after them. A page is 19 lines.
  const Result r = run(type_line("many.sh") + wait("many.sh (finished)") + "key PgUp\nscreen\n" +
                       "click \"many.sh (finished)\" vscroll-down\nscreen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string back = r.screen(0), down = r.screen(1);
  EXPECT_NE(back.find("line 63 "), std::string::npos) << back;
  EXPECT_EQ(back.find("line 62 "), std::string::npos) << back;
  EXPECT_NE(back.find("line 82 "), std::string::npos) << back;
  EXPECT_EQ(back.find("line 83 "), std::string::npos) << back;
  EXPECT_NE(down.find("line 64 "), std::string::npos) << down;
  EXPECT_EQ(down.find("line 63 "), std::string::npos) << down;
}

TEST_F(ProgramWindows, SaveBufferWritesTheTitleAndEveryLine) {
  make_program("two.sh", "echo one\necho two\n");
  const Result r = run(type_line("two.sh") + wait("two.sh (finished)") +
                       "menu \"two.sh (finished)\" Save Buffer...\nscreen\nsaveas C:\\OUT.TXT\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The name proposed is the program's own with .LOG, as console windows propose.
  EXPECT_NE(r.screen(0).find("tarnbeck.LOG"), std::string::npos) << r.screen(0);
  EXPECT_EQ(content("out.txt"), "two.sh (finished)\r\n\r\none\r\ntwo\r\n");
}

TEST_F(ProgramWindows, EscClosesAFinishedWindowAndTheKeyboardGoesBack) {
  const Result r = run(type_line("echo hi") + wait("echo hi (finished)") + "key Esc\n" + type_line("ver"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"Tarnbeck"}));
  EXPECT_EQ(r.window("Tarnbeck").at(1), "C:\\>ver");
}

TEST_F(ProgramWindows, AWaitThatRunsOutEndsTheRunWithItsLine) {
  const Result r = run("# nothing comes\n" + wait("no such window", "", 1));
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("script line 2:"), std::string::npos) << r.err;
}

TEST_F(ProgramWindows, AMalformedWaitIsRefused) {
  for (const char* line : {"wait\n", "wait \"x\" 0\n", "wait \"x\" \"open\n", "wait \"x\" soon\n"}) {
    const Result r = run(line);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_NE(r.err.find("script line 1: wait"), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// With no descriptor to spare for a terminal, the launch fails as for a program not found.
TEST_F(ProgramWindows, NoTerminalToBeHadFailsTheLaunch) {
#ifdef TB_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to check memory";
#endif
  support::TempDir io("/tmp/tb_script_");
  io.write("script.txt", type_line("echo hi"));
  // Descriptors the test's runner left open are closed first, so the limit is the program's own.
  const Result r = scripttest::run_program(
      {"/bin/sh", "-c", "for fd in 3 4 5 6 7 8 9; do eval \"exec $fd>&-\"; done; ulimit -n 6; exec \"$0\" \"$@\"",
       TB_BINARY, "--display=headless", "--script=" + (io / "script.txt").string(), "--dump", "--drive",
       "C:=" + host("")},
      host(""));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("Tarnbeck"), (Lines{"C:\\>echo hi", "Unknown command or file not found.", "C:\\>"}));
  EXPECT_EQ(r.titles(), (std::vector<std::string>{"Tarnbeck"}));
}

}  // namespace
