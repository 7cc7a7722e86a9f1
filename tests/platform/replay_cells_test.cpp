// Attributes and colours of chosen cells of replayed streams, as tmux's capture-pane -e showed
// them (NAME.sgr beside each stream): bold, underline, reverse and the 16 and 256 colours.
#include <gtest/gtest.h>

#include <string>

#include "replay_fixture.h"

namespace {

using platform::Cell;
using platform::CELL_BOLD;
using platform::CELL_REVERSE;
using platform::CELL_UNDERLINE;
using platform::kColorIndexed;
using platform::kColorRole;

// Puts the palette number n into the tagged form a cell's fg and bg are compared with, so ix(0) is
// palette entry 0 and differs from kDefault.
constexpr uint32_t ix(uint32_t n) { return kColorIndexed | n; }
constexpr uint32_t kDefault = kColorRole;

// The size must be the one the stream was recorded at; row and col count from 0, so row 23 is the
// last of 24.
struct CellCase {
  const char* name;
  int cols, rows;
  int row, col;
  char32_t ch;
  uint16_t attrs;  // of bold, underline and reverse, those set
  uint32_t fg, bg;
  const char* what;
};

// SGR 30 to 37 and 40 to 47 give palette entries 0 to 7, so 35 is ix(5) and 46 as a background is
// ix(6). The bright codes 90 to 97 give 8 to 15, so 94 is ix(12), while 38;5;130 names entry 130
// directly. The less_search cells at columns 28 and 35 check that reverse does not spill out of
// the match.
const CellCase kCells[] = {
    {"vim_edit", 80, 24, 0, 0, '#', 0, ix(5), kDefault, "preprocessor line, SGR 35"},
    {"vim_edit", 80, 24, 3, 7, '"', 0, ix(1), kDefault, "string, SGR 31"},
    {"vim_edit", 80, 24, 4, 0, 'i', 0, ix(2), kDefault, "type, SGR 32"},
    {"vim_edit", 80, 24, 5, 2, 'f', 0, ix(130), kDefault, "keyword, SGR 38;5;130"},
    {"vim_edit", 80, 24, 9, 0, '~', 0, ix(12), kDefault, "line past the end, SGR 94"},
    {"less_search", 80, 24, 0, 29, 'n', CELL_REVERSE, kDefault, kDefault, "the match, standout"},
    {"less_search", 80, 24, 0, 28, ' ', 0, kDefault, kDefault, "before the match"},
    {"less_search", 80, 24, 0, 35, ' ', 0, kDefault, kDefault, "after the match"},
    {"man_page_100x30", 100, 30, 1, 7, '-', CELL_BOLD, kDefault, kDefault, "an option, bold"},
    {"man_page_100x30", 100, 30, 1, 9, ',', 0, kDefault, kDefault, "between two options"},
    {"man_page_100x30", 100, 30, 10, 16, 'W', CELL_UNDERLINE, kDefault, kDefault, "an argument, underlined"},
    {"man_page_100x30", 100, 30, 29, 1, 'M', CELL_REVERSE, kDefault, kDefault, "the pager's prompt"},
    {"git_oneline_100x30", 100, 30, 0, 2, '0', 0, ix(3), kDefault, "the hash, SGR 33"},
    {"git_oneline_100x30", 100, 30, 0, 11, 'H', CELL_BOLD, ix(6), kDefault, "HEAD, SGR 1;36"},
    {"git_oneline_100x30", 100, 30, 0, 19, 'm', CELL_BOLD, ix(2), kDefault, "the branch, SGR 32 still bold"},
    {"git_oneline_100x30", 100, 30, 0, 25, 't', CELL_BOLD, ix(3), kDefault, "the tag, after SGR 0;33"},
    {"htop_frames", 80, 24, 23, 0, 'F', 0, kDefault, kDefault, "a function key's number"},
    {"htop_frames", 80, 24, 23, 2, 'H', 0, ix(0), ix(6), "a function key's label, SGR 30;46"},
    {"htop_frames", 80, 24, 10, 2, 'P', 0, ix(0), ix(2), "the heading, SGR 30;42"},
    {"htop_frames", 80, 24, 10, 46, 'C', 0, ix(0), ix(6), "the sorted column's heading, SGR 46"},
};

TEST(ReplayedCells, AttributesAndColoursAreAsRecorded) {
  for (const CellCase& c : kCells) {
    // Every case replays its whole stream into a new terminal, so cases sharing a stream do not
    // depend on each other.
    const auto term = replay::replayed(c.name, c.cols, c.rows);
    const Cell got = term->cell(c.row, c.col);
    const std::string where = std::string(c.name) + " row " + std::to_string(c.row) + " col " +
                              std::to_string(c.col) + ": " + c.what;
    // The character shows that the position still falls on the intended text; if it differs, the
    // attribute and colour results below speak of another cell.
    EXPECT_EQ(got.ch, c.ch) << where;
    // Other attribute bits are masked off, so only these three can fail a case.
    EXPECT_EQ(got.attrs & (CELL_BOLD | CELL_UNDERLINE | CELL_REVERSE), c.attrs) << where;
    EXPECT_EQ(got.fg, c.fg) << where;
    EXPECT_EQ(got.bg, c.bg) << where;
  }
}

}  // namespace
