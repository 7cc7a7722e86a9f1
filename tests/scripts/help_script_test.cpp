// The help windows, driven through the real program by headless scripts: one list however often
// help is asked, a new window after closing one, one page per showing, the double-click lookup
// on every kind of topics line, pages shown exactly as their table holds them, and the current
// window given back after every help action.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shell/helpid.h"
#include "scripts/script_runner.h"
#include "support/help_text.h"

namespace {

using namespace sh;
using scripttest::Result;
using scripttest::ScriptTest;
using scripttest::Window;

// A screen big enough for the whole topic list and a Dir page.
class HelpScript : public ScriptTest {
 protected:
  Result go(const std::string& script) { return run(script, {"--screen=120x80"}); }
};

const std::string TOPICS = "Tarnbeck 2.0 - Help Topics";
const std::string DETAIL = "Tarnbeck 2.0 - Help Detail";
const std::string MAIN = "Tarnbeck";

using support::joined;
using support::rstrip;

// The lines without the empty ones at the end (the line the output position stands on).
constexpr auto& body = support::drop_trailing_empty;

// What the detail window holds for page `row` (0-based), built from the table.
constexpr auto& detail_of = support::help_detail_lines;

// The windows printed by the run's dumps, in order, trailing blanks of each line dropped.
std::vector<Window> windows(const Result& r) {
  std::vector<Window> out = r.windows;
  for (Window& w : out) w.lines = support::rstrip_each(std::move(w.lines));
  return out;
}

// The last printed window with that title.
const Window* find(const std::vector<Window>& ws, const std::string& title) {
  for (auto w = ws.rbegin(); w != ws.rend(); ++w)
    if (w->title == title) return &*w;
  return nullptr;
}

int count_titled(const std::vector<Window>& ws, const std::string& title) {
  int n = 0;
  for (const Window& w : ws) n += w.title == title;
  return n;
}

// The text a script's "screen" line printed: what stands before the final dump.
std::vector<std::string> screen_rows(const Result& r) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string row = r.out.substr(start, nl - start);
    if (row.rfind("=== ", 0) == 0) break;
    rows.push_back(row);
  }
  return rows;
}

std::string expand_tabs(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '\t') {
      out += c;
      continue;
    }
    do out += ' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

// What the topics window holds after help, without the empty lines at its end.
std::vector<std::string> topic_list() {
  std::vector<std::string> v = {"Double-Click on the desired topic :", ""};
  for (int r = 0; r < HELP_ROWS; ++r) {
    std::string line = help_topic[r];
    line.resize(std::max<std::size_t>(line.size(), 20), ' ');
    line = line + "\t" + help_small_detail[r];
    v.push_back(rstrip(expand_tabs(line)));
  }
  return body(v);
}

// Script lines: type a command line into the main window, which is activated first because a
// help window that comes up takes the focus.
std::string command(const std::string& line) { return ScriptTest::type_in_main({line}); }

// Topics window row of the topic in table row `row` (0-based): below the heading and a blank.
int topics_row(int row) { return row + 3; }

std::string show_topics() {
  return command("help") + "resize \"" + TOPICS + "\" 80 40\n";
}

std::string dblclick(int visible_row) {
  return "dblclick \"" + TOPICS + "\" " + std::to_string(visible_row) + "\n";
}

// The first page row (0-based) with a line that satisfies `pred`, or -1.
template <class Pred>
int page_with_line(Pred pred) {
  for (int r = 0; r < HELP_ROWS; ++r)
    for (int l = 0; l < help_page_length(r); ++l)
      if (pred(help_detail[r][l])) return r;
  return -1;
}

TEST_F(HelpScript, HelpTwiceShowsOneList) {
  Result r = go(command("help") + command("help"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  ASSERT_EQ(count_titled(ws, TOPICS), 1) << r.out;
  EXPECT_EQ(body(find(ws, TOPICS)->lines), topic_list()) << joined(find(ws, TOPICS)->lines);
}

TEST_F(HelpScript, HelpIgnoresItsArguments) {
  Result r = go(command("help /?") + command("help dir"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  ASSERT_EQ(count_titled(ws, TOPICS), 1) << r.out;
  EXPECT_EQ(body(find(ws, TOPICS)->lines), topic_list());
  EXPECT_EQ(count_titled(ws, DETAIL), 0) << r.out;
}

TEST_F(HelpScript, MinimizedTopicsWindowIsRestoredAndRefilled) {
  const std::string minimized = command("help") + "minimize \"" + TOPICS + "\"\n";
  // Minimized, the list is not on the screen; help again restores the window.
  auto on_screen = [](const Result& r) {
    std::string all;
    for (const std::string& row : screen_rows(r)) all += row + "\n";
    return all;
  };
  Result before = go(minimized + "screen\n");
  ASSERT_EQ(before.status, 0) << before.out;
  EXPECT_EQ(on_screen(before).find("Double-Click on the desired topic"), std::string::npos)
      << before.out;
  Result after = go(minimized + command("help") + "screen\n");
  ASSERT_EQ(after.status, 0) << after.out;
  EXPECT_NE(on_screen(after).find("Double-Click on the desired topic"), std::string::npos)
      << after.out;

  Result r = go(minimized + command("help"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  ASSERT_EQ(count_titled(ws, TOPICS), 1) << r.out;
  EXPECT_EQ(body(find(ws, TOPICS)->lines), topic_list());
}

TEST_F(HelpScript, ClosedTopicsWindowIsOpenedAnew) {
  Result r = go(command("help") + "close \"" + TOPICS + "\"\n" + command("help"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  ASSERT_EQ(count_titled(ws, TOPICS), 1) << r.out;
  EXPECT_EQ(body(find(ws, TOPICS)->lines), topic_list());
}

TEST_F(HelpScript, DateHelpTwiceLeavesOnePage) {
  Result r = go(command("date /?") + command("date /?"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  ASSERT_EQ(count_titled(ws, DETAIL), 1) << r.out;
  EXPECT_EQ(body(find(ws, DETAIL)->lines), body(detail_of(HELP_DATE - 1)))
      << joined(find(ws, DETAIL)->lines);
}

TEST_F(HelpScript, CommandHelpWritesNothingToTheMainWindowAndGivesItBack) {
  Result r = go(command("date /?") + command("ver"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  const Window* main = find(ws, MAIN);
  ASSERT_NE(main, nullptr) << r.out;
  std::string all;
  for (const std::string& l : main->lines) all += l + "\n";
  EXPECT_NE(all.find("||Tarnbeck Version 2.0"), std::string::npos) << all;
  EXPECT_EQ(all.find("Comments:"), std::string::npos) << all;
  EXPECT_EQ(body(find(ws, DETAIL)->lines), body(detail_of(HELP_DATE - 1)));
}

TEST_F(HelpScript, DoubleClickOnDirShowsHeadingFortyLinesAndAnEmptyLine) {
  Result r = go(show_topics() + dblclick(topics_row(HELP_DIR - 1)));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  const Window* d = find(ws, DETAIL);
  ASSERT_NE(d, nullptr) << r.out;
  std::vector<std::string> want = detail_of(HELP_DIR - 1);
  ASSERT_EQ(want.size(), 1u + 1u + 40u + 1u);
  EXPECT_EQ(want[0], "(Dir)");
  EXPECT_EQ(body(d->lines), body(want)) << joined(d->lines);
  // The line after the page is empty and is followed only by the output position's line.
  ASSERT_GE(d->lines.size(), 43u);
  EXPECT_EQ(d->lines[42], "");
}

// The detail window is shown from its first line: on the composed screen the row below its
// caption holds the heading.
TEST_F(HelpScript, DetailWindowIsScrolledToItsHeading) {
  Result r = go(show_topics() + dblclick(topics_row(HELP_DIR - 1)) + "screen\n");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> rows = screen_rows(r);
  std::size_t caption = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(DETAIL) != std::string::npos) caption = i;
  ASSERT_LT(caption + 1, rows.size()) << r.out;
  EXPECT_NE(rows[caption + 1].find("(Dir)"), std::string::npos) << r.out;
}

TEST_F(HelpScript, DoubleClickOnTheClipFunctionsLine) {
  Result r = go(show_topics() + dblclick(topics_row(HELP_CLIP - 1)));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto ws = windows(r);
  const Window* d = find(ws, DETAIL);
  ASSERT_NE(d, nullptr) << r.out;
  EXPECT_EQ(body(d->lines), body(detail_of(HELP_CLIP - 1))) << joined(d->lines);
}

TEST_F(HelpScript, DoubleClickOnTheHeadingMatchesTheEmptyRow) {
  Result r = go(show_topics() + dblclick(1));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto ws = windows(r);
  const Window* d = find(ws, DETAIL);
  ASSERT_NE(d, nullptr) << r.out;
  ASSERT_GE(d->lines.size(), 3u) << joined(d->lines);
  EXPECT_EQ(d->lines[0], "()");
  EXPECT_EQ(d->lines[1], "");
  EXPECT_EQ(d->lines[2], "");
  EXPECT_TRUE(body(d->lines) == std::vector<std::string>{"()"}) << joined(d->lines);
}

// A line without a word matches no topic: the detail window comes forward, is cleared and shows
// only an empty line. Shown after a page, so the clearing is visible.
TEST_F(HelpScript, DoubleClickOnLinesWithoutAWordShowsOnlyAnEmptyLine) {
  for (int row : {2, topics_row(HELP_EMPTY - 1)}) {
    Result r = go(show_topics() + dblclick(topics_row(HELP_DIR - 1)) + dblclick(row));
    ASSERT_EQ(r.status, 0) << r.out;
    auto ws = windows(r);
    const Window* d = find(ws, DETAIL);
    ASSERT_NE(d, nullptr) << r.out;
    EXPECT_TRUE(body(d->lines).empty()) << "row " << row << "\n" << joined(d->lines);
    EXPECT_FALSE(d->lines.empty());
    EXPECT_EQ(ws.back().title, DETAIL) << "row " << row << ": the detail window is on top";
  }
}

TEST_F(HelpScript, LineFillingItsSlotIsPrintedOnceAndTheNextFollowsOnce) {
  int row = page_with_line([](const char* s) { return memchr(s, '\0', HELP_LINE_SIZE) == nullptr; });
  ASSERT_GE(row, 0);
  Result r = go(show_topics() + dblclick(topics_row(row)));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto ws = windows(r);
  const Window* d = find(ws, DETAIL);
  ASSERT_NE(d, nullptr) << r.out;
  EXPECT_EQ(body(d->lines), body(detail_of(row))) << joined(d->lines);
}

TEST_F(HelpScript, PercentSignIsPrintedUnchanged) {
  int row = page_with_line([](const char* s) { return memchr(s, '%', HELP_LINE_SIZE) != nullptr; });
  ASSERT_GE(row, 0) << "no page holds a percent sign";
  Result r = go(show_topics() + dblclick(topics_row(row)));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto ws = windows(r);
  const Window* d = find(ws, DETAIL);
  ASSERT_NE(d, nullptr) << r.out;
  EXPECT_EQ(body(d->lines), body(detail_of(row))) << joined(d->lines);
}

// Every topics line leads to its own page.
TEST_F(HelpScript, EveryTopicLineShowsItsPage) {
  std::string script = show_topics();
  for (int r = 0; r < HELP_ROWS - 1; ++r) script += dblclick(topics_row(r)) + "dump\n";
  Result run = go(script);
  ASSERT_EQ(run.status, 0) << run.out;
  // Each dump lists the windows again, and the final dump once more: the r-th detail window
  // printed is the one after the r-th double-click.
  std::vector<std::vector<std::string>> details;
  std::vector<Window> ws = windows(run);
  for (const Window& w : ws)
    if (w.title == DETAIL) details.push_back(w.lines);
  ASSERT_EQ(details.size(), static_cast<std::size_t>(HELP_ROWS));
  for (int r = 0; r < HELP_ROWS - 1; ++r)
    EXPECT_EQ(body(details[r]), body(detail_of(r))) << help_topic[r] << "\n" << joined(details[r]);
}

// A double-click runs inside the shell's wait for a line: the prompt and the next command still
// go to the main window.
TEST_F(HelpScript, DoubleClickGivesTheCurrentWindowBack) {
  Result r = go(show_topics() + dblclick(topics_row(HELP_TASKS - 1)) + command("ver"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto ws = windows(r);
  const Window* main = find(ws, MAIN);
  const Window* d = find(ws, DETAIL);
  ASSERT_NE(main, nullptr) << r.out;
  ASSERT_NE(d, nullptr) << r.out;
  std::string all;
  for (const std::string& l : main->lines) all += l + "\n";
  EXPECT_NE(all.find("||Tarnbeck Version 2.0"), std::string::npos) << all;
  EXPECT_EQ(body(d->lines), body(detail_of(HELP_TASKS - 1))) << joined(d->lines);
}

// The help windows are owned by the main window and close with it; a clip window is not and
// stays.
TEST_F(HelpScript, HelpWindowsCloseWithTheMainWindow) {
  for (const std::string& ending : {command("exit"), "close \"" + MAIN + "\"\n"}) {
    Result r = go(command("help") + command("date /?") + command("ver />1") + ending);
    ASSERT_EQ(r.status, 0) << r.out;
    auto ws = windows(r);
    EXPECT_EQ(count_titled(ws, TOPICS), 0) << r.out;
    EXPECT_EQ(count_titled(ws, DETAIL), 0) << r.out;
    EXPECT_EQ(count_titled(ws, MAIN), 0) << r.out;
    EXPECT_EQ(count_titled(ws, "Tarnbeck Clipboard 1 (ver)"), 1) << r.out;
  }
}

}  // namespace
