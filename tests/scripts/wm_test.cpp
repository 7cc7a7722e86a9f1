// The window manager as a user meets it, through headless scripts: menus, the About box,
// grayed items, minimize and restore, scroll-bar clicks, closing, and the script language's
// own errors.
#include "tests/scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

class WindowManagerScript : public scripttest::ScriptTest {};

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

TEST_F(WindowManagerScript, AnEmptyScriptEndsAtTheFirstWaitWithTheMainWindowDumped) {
  Result r = run("");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window("Tarnbeck"), (Lines{"C:\\>"}));
}

TEST_F(WindowManagerScript, TheAboutBoxOfTheHelpMenuShowsTheAboutTextAndIsAnsweredWithOk) {
  Result r = run("menu \"Tarnbeck\" About...\ndump\nanswer ok\n");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(r.has_window("tarnbeck")) << r.out;  // the box's caption is the module name
  Lines box = r.window("tarnbeck");
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.front(), "Tarnbeck Version 2.0");
  EXPECT_EQ(box.back(), "[OK]");
  // After the answer the box is gone and the shell goes on.
  EXPECT_EQ(r.titles().back(), "Tarnbeck");
}

TEST_F(WindowManagerScript, AnswerWithoutAnOpenBoxStopsTheRunWithItsLineNumber) {
  Result r = run("type dir\\n\nanswer ok\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.err, "line 2")) << r.err;
}

TEST_F(WindowManagerScript, AMalformedLineStopsBeforeAnythingRuns) {
  Result r = run("type md made\\n\nfrobnicate now\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.err, "line 2")) << r.err;
  EXPECT_FALSE(exists("made"));
  EXPECT_TRUE(r.out.empty());
}

TEST_F(WindowManagerScript, AGrayedMenuItemDoesNothing) {
  // A clip window's Exit item is grayed: choosing it must not end the shell.
  Result r = run("type dir />1\\n\nmenu \"Tarnbeck Clipboard 1 (dir)\" Exit\nactivate \"Tarnbeck\"\ntype ver\\n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  Lines main = r.window("Tarnbeck");
  ASSERT_GE(main.size(), 2u);
  EXPECT_EQ(main[1], "C:\\>ver");
  EXPECT_TRUE(r.has_window("Tarnbeck Clipboard 1 (dir)"));
}

TEST_F(WindowManagerScript, FileExitOfTheMainWindowEndsTheShell) {
  Result r = run("menu \"Tarnbeck\" Exit\ntype never typed\\n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.has_window("Tarnbeck"));
}

TEST_F(WindowManagerScript, AltF4ClosesTheActiveWindow) {
  Result r = run("key Alt+F4\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.has_window("Tarnbeck"));
}

TEST_F(WindowManagerScript, AMinimizedWindowIsAnIconAndComesBackOnRestore) {
  Result r = run("minimize \"Tarnbeck\"\nscreen\nrestore \"Tarnbeck\"\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string icon = r.screen(0), back = r.screen(1);
  // The icon sits on the bottom row; no caption is drawn while minimized.
  std::string last_row = icon.substr(icon.rfind('\n', icon.size() - 2) + 1);
  EXPECT_TRUE(contains(last_row, "Tarnbeck")) << icon;
  EXPECT_FALSE(contains(icon, "[-]")) << icon;
  EXPECT_TRUE(contains(back, "[-]")) << back;
  EXPECT_TRUE(contains(back, "C:\\>")) << back;
}

TEST_F(WindowManagerScript, CaptionBoxClicksMaximizeRestoreAndMinimize) {
  Result r = run("click \"Tarnbeck\" maximize\nscreen\nclick \"Tarnbeck\" maximize\nscreen\n"
                 "click \"Tarnbeck\" minimize\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string big = r.screen(0), back = r.screen(1), icon = r.screen(2);
  // Maximized, the caption is the screen's second row and shows the restore box.
  EXPECT_EQ(big.substr(0, big.find('\n')), "+" + std::string(78, '-') + "+") << big;
  EXPECT_TRUE(contains(big, "[v][=]|")) << big;
  EXPECT_FALSE(contains(back, "[=]")) << back;
  EXPECT_TRUE(contains(back, "[v][^]")) << back;
  EXPECT_FALSE(contains(icon, "[-]")) << icon;
  EXPECT_TRUE(contains(icon, "Tarnbeck")) << icon;
}

TEST_F(WindowManagerScript, ScrollBarClicksMoveTheViewOneLine) {
  std::string script;
  for (int i = 0; i < 30; ++i) script += "type ver" + std::to_string(i) + "x\\n\n";
  // The last command is at the bottom; one line up brings the line above the first shown.
  script += "screen\nclick \"Tarnbeck\" vscroll-up\nscreen\nclick \"Tarnbeck\" vscroll-down\nscreen\n";
  Result r = run(script);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string before = r.screen(0), up = r.screen(1), down = r.screen(2);
  EXPECT_NE(before, up);
  EXPECT_EQ(before, down);
}

TEST_F(WindowManagerScript, TheScreenShowsTheDesktopFrameCaptionAndMenuBar) {
  Result r = run("screen\n");
  std::string s = r.screen(0);
  EXPECT_TRUE(contains(s, "Tarnbeck")) << s;
  EXPECT_TRUE(contains(s, "File  Help")) << s;
  EXPECT_TRUE(contains(s, "+----")) << s;
  EXPECT_TRUE(contains(s, "C:\\>")) << s;
}

TEST_F(WindowManagerScript, ResizeChangesTheWindowAndItsTextFollows) {
  Result r = run("resize \"Tarnbeck\" 30 10\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string s = r.screen(0);
  size_t at = s.find("Tarnbeck");
  ASSERT_NE(at, std::string::npos) << s;
  size_t line_start = s.rfind('\n', at) + 1;
  size_t line_end = s.find('\n', at);
  std::string caption = s.substr(line_start, line_end - line_start);
  // Frame, caption and boxes of a 30-wide window: the caption row ends at the window's edge.
  EXPECT_LE(caption.size(), 40u) << s;
}

TEST_F(WindowManagerScript, AKeyNameWithTrailingTextIsMalformed) {
  int n = 0;
  for (const char* line : {"key F1x\n", "key F01\n", "key Ctrl+F13\n", "key Shift+\n"}) {
    const std::string dir = "made" + std::to_string(n++);
    Result r = run("type md " + dir + "\\n\n" + line);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_TRUE(contains(r.err, "line 2")) << line << r.err;
    EXPECT_FALSE(exists(dir)) << line;
  }
  Result ok = run("key F12\nkey Alt+Shift+F1\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
}

// While a message box is up a user reaches only the box: acting on another window is a fault
// of the script, reported with its line, and the window behind is left as it was.
TEST_F(WindowManagerScript, ActionsOnAWindowBehindAnOpenBoxStopTheRun) {
  for (const char* line : {"activate \"Tarnbeck\"\n", "close \"Tarnbeck\"\n", "minimize \"Tarnbeck\"\n",
                           "dblclick \"Tarnbeck\" 1\n", "menu \"Tarnbeck\" Exit\n",
                           "click \"Tarnbeck\" vscroll-up\n", "resize \"Tarnbeck\" 30 10\n"}) {
    Result r = run(std::string("menu \"Tarnbeck\" About...\n") + line + "answer ok\n");
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_TRUE(contains(r.err, "line 2")) << line << r.err;
    EXPECT_TRUE(r.has_window("Tarnbeck")) << line << r.out;
  }
}

TEST_F(WindowManagerScript, ABoxHasNoMinimizeOrMaximizeBoxToClick) {
  for (const char* line : {"click \"tarnbeck\" minimize\n", "click \"tarnbeck\" maximize\n",
                           "minimize \"tarnbeck\"\n"}) {
    Result r = run(std::string("menu \"Tarnbeck\" About...\n") + line + "answer ok\n");
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_TRUE(contains(r.err, "line 2")) << line << r.err;
  }
}

TEST(ProgramOptions, HelpListsTheOptionsAndBadOptionsExitTwo) {
  Result help = scripttest::run_program({TB_BINARY, "--help"}, "");
  EXPECT_EQ(help.status, 0);
  for (const char* opt : {"--display", "--drive", "--screen", "--scale", "--show", "--script", "--dump", "--heap"})
    EXPECT_TRUE(contains(help.out, opt)) << opt;
  Result bad = scripttest::run_program({TB_BINARY, "--display=nonsense"}, "");
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(contains(bad.err, "nonsense"));
  EXPECT_TRUE(bad.out.empty());
  Result no_tty = scripttest::run_program({TB_BINARY, "--display=tty"}, "");
  EXPECT_EQ(no_tty.status, 2);
  EXPECT_TRUE(contains(no_tty.err, "terminal")) << no_tty.err;
  Result bad_drive = scripttest::run_program({TB_BINARY, "--display=headless", "--drive", "C:=/no/such/dir"}, "");
  EXPECT_EQ(bad_drive.status, 2);
}

}  // namespace

namespace {

TEST_F(WindowManagerScript, IndentedLinesAreActionsLikeAnyOther) {
  Result r = run("  type ver\\n\n    # a comment\n\t\n");
  // A tab is not indentation: a line of a tab is an unknown action.
  EXPECT_EQ(r.status, 2);
  Result ok = run("  type ver\\n\n    # a comment\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  ASSERT_GE(ok.window("Tarnbeck").size(), 1u);
  EXPECT_EQ(ok.window("Tarnbeck").front(), "C:\\>ver");
}

}  // namespace

namespace {

TEST_F(WindowManagerScript, AHelpPageShowsWholeLinesOnAnEightyColumnScreen) {
  Result r = run("type dir /?\\n\nscreen\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string s = r.screen(0);
  // The page's syntax line is 55 characters; all of it is on the screen, not cut at the frame.
  EXPECT_NE(s.find("Syntax: dir [path] [/n] [/W] [/C] [/T] [/Arashd-]"), std::string::npos) << s;
}

TEST_F(WindowManagerScript, TypingTheNextCommandBringsTheShellWindowAboveAClipWindow) {
  Result r = run("type dir />1\\n\ntype ver\\n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The dump lists the bottom of the stacking order first: the shell's window is now on top.
  ASSERT_FALSE(r.windows.empty());
  EXPECT_EQ(r.windows.back().title, "Tarnbeck");
}

}  // namespace
