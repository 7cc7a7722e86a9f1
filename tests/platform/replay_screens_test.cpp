// Byte streams that real programs wrote, replayed into a fresh terminal of the size they were
// recorded at: every row's text and the cursor must be what tmux showed for the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "replay_fixture.h"
#include "support/case_names.h"

namespace {

using replay::Lines;

struct Replay {
  const char* name;
  int cols;
  int rows;
};
void PrintTo(const Replay& c, std::ostream* os) { *os << c.name; }

// How each was made: tests/platform/replays/README.md.
const Replay kReplays[] = {
    {"vim_edit", 80, 24},             // a C file with colours, a line inserted, the cursor moved
    {"vim_quit", 80, 24},             // the same, then :q!: the screen before vim comes back
    {"less_search", 80, 24},          // two pages down, a search and the next match
    {"htop_frames", 80, 24},          // three frames of meters and the process list
    {"top_screen", 80, 24},           // the first screen, up to the last column of the last row
    {"man_page_100x30", 100, 30},     // a page down in the pager, bold and underlined words
    {"git_graph", 80, 24},            // a merge graph in colour, longer than the screen
    {"git_oneline_100x30", 100, 30},  // the same graph one line a commit
};

class ReplayedScreen : public testing::TestWithParam<Replay> {
 protected:
  void check(size_t piece) {
    const Replay& c = GetParam();
    const auto term = replay::replayed(c.name, c.cols, c.rows, piece);
    const Lines want = replay::expected_lines(std::string(c.name) + ".screen", static_cast<size_t>(c.rows));
    const Lines got = replay::screen_rows(*term);
    EXPECT_EQ(want, got) << replay::row_diff(want, got);
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(replay::fixture(std::string(c.name) + ".cursor").c_str(), "%d,%d", &x, &y), 2);
    // tmux tells a cursor that waits to wrap as one past the last column; xterm keeps it in the
    // last column with the wrap pending, as cursor_col does.
    if (x == c.cols) x = c.cols - 1;
    EXPECT_EQ(term->cursor_row(), y) << "cursor row";
    EXPECT_EQ(term->cursor_col(), x) << "cursor column";
  }
};

TEST_P(ReplayedScreen, EveryRowAndTheCursorAreAsRecorded) { check(0); }

// The same bytes in pieces of 1 to 7 bytes: sequences and UTF-8 split at every kind of place.
TEST_P(ReplayedScreen, TheSameWhenTheBytesComeInPieces) { check(7); }

INSTANTIATE_TEST_SUITE_P(Programs, ReplayedScreen, testing::ValuesIn(kReplays),
                         support::case_names([](const Replay& c) { return c.name; }));

// Lines that went off the top of the primary screen are in the scrollback, oldest first.
TEST(ReplayedScrollback, HoldsTheLinesThatWentOffTheTop) {
  const auto term = replay::replayed("git_graph", 80, 24);
  const Lines want = replay::expected_lines("git_graph.history", 0);
  Lines got;
  for (size_t i = 0; i < term->scrollback().size(); ++i) got.push_back(support::rstrip(term->scrollback().text(i)));
  EXPECT_EQ(want, got) << replay::row_diff(want, got);
}

// A full-screen program on the alternate screen leaves the scrollback as it was.
TEST(ReplayedScrollback, AFullScreenProgramAddsNothing) {
  for (const char* name : {"vim_quit", "less_search", "htop_frames"}) {
    const auto term = replay::replayed(name, 80, 24);
    EXPECT_EQ(term->scrollback().size(), 0u) << name;
  }
}

}  // namespace
