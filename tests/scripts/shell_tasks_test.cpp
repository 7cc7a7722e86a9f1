// The task list and ACTIVATE, on windows the test makes (clip windows) and stacks itself.
#include <algorithm>
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::clip_title;

constexpr const char* kMain = "Tarnbeck";
constexpr const char* kDetail = "Tarnbeck 2.0 - Help Detail";
// The dump shows tabs as blanks; each window ends with its current line, empty after a line end.
const std::string kListHead = std::string(24, ' ') + "Task List";

class ShellTasks : public scripttest::ScriptTest {};

TEST_F(ShellTasks, ListsWindowsAboveNearestFirstThenBelowThenTheCurrentOne) {
  const std::string a = clip_title(1, "aaa"), b = clip_title(2, "bbb"), c = clip_title(3, "ccc"),
                    d = clip_title(4, "ddd");
  // Raising D, C, the main window, B, A in turn stacks them A, B, main, C, D from the top.
  const Result r = run(type_lines({"aaa />1", "bbb />2", "ccc />3", "ddd />4", "ACTIVATE " + d,
                                     "ACTIVATE " + c, "ACTIVATE Tarnbeck", "ACTIVATE " + b,
                                     "ACTIVATE " + a, "tasks"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.window(kMain);
  ASSERT_GE(main.size(), 8u);
  EXPECT_EQ(Lines(main.end() - 8, main.end()),
            (Lines{kListHead, "", b, a, c, d, kMain, "C:\\>"}));
}

TEST_F(ShellTasks, RedirectedTheListWalksFromTheClipWindowAndEndsWithIt) {
  const Result r = run(type_lines({"aaa />1", "tasks />3"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines list = r.window(clip_title(3, "tasks"));
  ASSERT_GE(list.size(), 5u);
  EXPECT_EQ(list[0], kListHead);
  EXPECT_EQ(list[list.size() - 2], clip_title(3, "tasks"));
  EXPECT_EQ(list.back(), "");
  EXPECT_NE(std::find(list.begin(), list.end(), clip_title(1, "aaa")), list.end());
  EXPECT_NE(std::find(list.begin(), list.end(), std::string(kMain)), list.end());
}

TEST_F(ShellTasks, ALongTitleIsListedWithItsFirst199Characters) {
  // Leading blanks of the line go into the clip window's title: 252 characters here.
  const std::string blanks(228, ' ');
  const std::string title = clip_title(1, blanks + "x");
  ASSERT_EQ(title.size(), 252u);
  const Result r = run(type_lines({blanks + "x />1", "tasks"}));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(r.has_window(title));
  // The window holds lines of at most 127 characters, so the listed title takes two.
  const Lines main = r.window(kMain);
  const auto first = std::find_if(main.begin(), main.end(), [](const std::string& l) {
    return l.rfind("Tarnbeck Clipboard 1 (", 0) == 0;
  });
  ASSERT_NE(first, main.end());
  ASSERT_NE(first + 1, main.end());
  EXPECT_EQ(*first + *(first + 1), title.substr(0, 199));
  EXPECT_EQ(*(first + 2), kMain);
}

TEST_F(ShellTasks, ActivateTakesTheTitleFromTheLineAsTyped) {
  // Two blanks make a leading blank part of the title; a trailing redirection is part of it
  // too; and nothing after the word is the empty title. None of these windows exists.
  for (const char* line : {"ACTIVATE  Tarnbeck", "ACTIVATE"}) {
    const Result r = run(type_lines({line}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.window(kMain), (Lines{std::string("C:\\>") + line, "Invalid Window.", "C:\\>"}))
        << line;
  }
  const Result r = run(type_lines({"ACTIVATE Tarnbeck />2"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.window(clip_title(2, "ACTIVATE")), (Lines{"Invalid Window.", ""}));
  EXPECT_EQ(r.window(kMain), (Lines{"C:\\>ACTIVATE Tarnbeck />2", "C:\\>"}));
}

TEST_F(ShellTasks, ActivateRaisesAWindowAndRestoresItsIcon) {
  const std::string title = clip_title(1, "aaa");
  const Result r = run(type_lines({"aaa />1"}) + "minimize \"" + title + "\"\nscreen\n" +
                       type_in_main({"ACTIVATE " + title}) + "screen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.screen(0).find("Unknown command"), std::string::npos) << r.screen(0);
  EXPECT_NE(r.screen(1).find("Unknown command"), std::string::npos) << r.screen(1);
  EXPECT_EQ(r.window(kMain).back(), "C:\\>");
}

TEST_F(ShellTasks, HelpRequestsShowThePageAndDoNothingElse) {
  struct Case {
    const char* line;
    const char* heading;
  };
  const Case cases[] = {
      {"tasks /?", "(Tasks)"},
      {"ACTIVATE /?", "(Activate)"},
      {"ACTIVATE Tarnbeck /?", "(Activate)"},
  };
  for (const Case& c : cases) {
    const Result r = run(type_lines({c.line}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.window(kMain), (Lines{std::string("C:\\>") + c.line, "C:\\>"})) << c.line;
    const Lines page = r.window(kDetail);
    ASSERT_FALSE(page.empty()) << c.line;
    EXPECT_EQ(page.front(), c.heading) << c.line;
  }
}

}  // namespace
