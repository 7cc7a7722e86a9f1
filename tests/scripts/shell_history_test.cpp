// The prompt's recall, run headless: F3 and F8 bring back earlier lines, F7 lists them in the
// window "Tarnbeck History", and a double-click there, or Enter on its marked line, runs a line
// in the main window.
#include <string>

#include "support/case_names.h"

#include "script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::ScriptTest;
using scripttest::type_line;

const char* const kUnknown = "Unknown command or file not found.";
const char* const kHistory = "Tarnbeck History";

class ShellHistory : public ScriptTest {};

TEST_F(ShellHistory, F3AndF8RunEarlierLinesAgain) {
  const Result r = run(type_line("qqq") + type_line("xyz") + "key F8\nkey F8\nkey Enter\n" +
                       "key F3\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"),
            (Lines{"C:\\>qqq", kUnknown, "C:\\>xyz", kUnknown, "C:\\>qqq", kUnknown, "C:\\>qqq",
                   kUnknown, "C:\\>"}));
}

TEST_F(ShellHistory, F7ListsTheLinesAndADoubleClickRunsOne) {
  const std::string long_line = "xyz " + std::string(140, 'a');  // two rows in the window
  const Result r = run(type_line("qqq") + type_line("xyz") + type_line("qqq") + "key F7\n" +
                       "dump\n" + "dblclick \"Tarnbeck History\" 2\n" + type_line(long_line) +
                       "key F7\n" + "dblclick \"Tarnbeck History\" 6\n" +
                       // below the last line: nothing runs
                       "dblclick \"Tarnbeck History\" 7\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The first dump: three lines, oldest first, a line repeated later kept each time.
  ASSERT_FALSE(r.windows.empty());
  size_t first = 0;
  while (first < r.windows.size() && r.windows[first].title != kHistory) ++first;
  ASSERT_LT(first, r.windows.size());
  EXPECT_EQ(support::trimmed(r.windows[first].lines), (Lines{"qqq", "xyz", "qqq"}));
  // Refilled by the second F7, with the long line over two rows.
  EXPECT_EQ(r.trimmed_window(kHistory),
            (Lines{"qqq", "xyz", "qqq", "xyz", long_line.substr(0, 127), long_line.substr(127)}));
  const Lines main = r.trimmed_window("Tarnbeck");
  ASSERT_GE(main.size(), 9u);
  EXPECT_EQ(main[6], "C:\\>xyz");  // the double-clicked second line
  EXPECT_EQ(main[7], kUnknown);
  // The long line ran twice: typed, then by a double-click on its second row.
  int runs = 0;
  for (const std::string& l : main)
    if (l == "C:\\>" + long_line.substr(0, 123)) ++runs;
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(main.back(), "C:\\>");
}

TEST_F(ShellHistory, TheKeyboardStaysWithThePromptAfterF7) {
  const Result r = run(type_line("qqq") + "key F7\n" + type_line("xyz"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"), (Lines{"C:\\>qqq", kUnknown, "C:\\>xyz", kUnknown, "C:\\>"}));
  EXPECT_EQ(r.trimmed_window(kHistory), (Lines{"qqq"}));
}

// The keys that move the mark, and the line Enter then runs; the window opens with the newest
// line marked. A page of the window is more than the four lines there are.
struct MarkCase {
  const char* name;
  const char* keys;  // script lines after F6 has brought the keyboard to the history window
  const char* runs;
};

class HistoryMark : public ShellHistory, public testing::WithParamInterface<MarkCase> {};

TEST_P(HistoryMark, EnterRunsTheMarkedLine) {
  const MarkCase& c = GetParam();
  const Result r = run(type_lines({"aaa", "bbb", "ccc", "ddd"}) + "key F7\nkey F6\n" + c.keys + "key Enter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.trimmed_window("Tarnbeck");
  ASSERT_EQ(main.size(), 11u) << support::joined(main);
  EXPECT_EQ(main[8], std::string("C:\\>") + c.runs);
  EXPECT_EQ(main[9], kUnknown);
  EXPECT_EQ(main[10], "C:\\>");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HistoryMark,
    testing::Values(MarkCase{"TheNewestAtFirst", "", "ddd"}, MarkCase{"Up", "key Up\n", "ccc"},
                    MarkCase{"UpUpDown", "key Up\nkey Up\nkey Down\n", "ccc"},
                    MarkCase{"Home", "key Home\n", "aaa"}, MarkCase{"UpStopsAtTheOldest", "key Home\nkey Up\n", "aaa"},
                    MarkCase{"End", "key Home\nkey End\n", "ddd"},
                    MarkCase{"DownStopsAtTheNewest", "key Down\n", "ddd"}, MarkCase{"PgUp", "key PgUp\n", "aaa"},
                    MarkCase{"PgDn", "key Home\nkey PgDn\n", "ddd"}),
    support::case_names([](const MarkCase& c) { return c.name; }));

// A list longer than the window: the view follows the mark, and Enter runs the line shown.
TEST_F(ShellHistory, TheViewFollowsTheMarkThroughALongList) {
  Lines typed;
  for (int i = 1; i <= 40; ++i) typed.push_back("line" + std::to_string(i));
  std::string keys = "key F7\nkey F6\nkey Home\n";
  for (int i = 0; i < 12; ++i) keys += "key Down\n";
  const Result r = run(type_lines(typed) + keys + "screen\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines main = r.trimmed_window("Tarnbeck");
  ASSERT_GE(main.size(), 3u);
  EXPECT_EQ(main[main.size() - 3], "C:\\>line13");
  // The main window shows only the last lines typed: line13 is the history window's.
  EXPECT_NE(r.screen(0).find("line13 "), std::string::npos) << r.screen(0);
  EXPECT_EQ(r.screen(0).find("line1 "), std::string::npos) << r.screen(0);
}

TEST_F(ShellHistory, EscClosesTheWindowAndTheKeyboardGoesBack) {
  const Result r = run(type_line("qqq") + "key F7\nkey F6\nkey Esc\n" + type_line("xyz"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.has_window(kHistory));
  EXPECT_EQ(r.trimmed_window("Tarnbeck"), (Lines{"C:\\>qqq", kUnknown, "C:\\>xyz", kUnknown, "C:\\>"}));
}

}  // namespace
