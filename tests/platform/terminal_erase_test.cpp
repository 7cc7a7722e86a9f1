// Erasing, inserting and deleting on a program's terminal, and scrolling inside the margins.
// "ESC # 8" fills the screen with E first, so what was erased shows.
#include "terminal_screen.h"

namespace {

using tbtest::expect_screens;
using tbtest::TermScreen;

// Short escape sequences are fed to a terminal of ten columns and four rows, and the rows and
// cursor are compared with what should remain. A table row holds the input, the four expected
// lines without their trailing blanks, and the cursor's row and column counted from 0, while the
// sequences themselves count from 1. Tests that need colours or the scrollback use a TermScreen
// directly. This string is one full row of the fill pattern.
const std::string kE = "EEEEEEEEEE";

// The cursor's own cell is erased in both directions: from column 4 on, EEEE remains, and up to
// column 4, five blanks appear. A count that is too large stops at the line's end, so 5X at column
// 8 clears two cells. The cursor stays where it was.
TEST(TerminalErase, DisplayAndLineFromTheCursor) {
  expect_screens({
      {"\x1b#8\x1b[2;5H\x1b[J", {kE, "EEEE", "", ""}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[0J", {kE, "EEEE", "", ""}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[1J", {"", "     EEEEE", kE, kE}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[2J", {"", "", "", ""}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[K", {kE, "EEEE", kE, kE}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[1K", {kE, "     EEEEE", kE, kE}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[2K", {kE, "", kE, kE}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[?K", {kE, "EEEE", kE, kE}, 1, 4},
      {"\x1b#8\x1b[2;5H\x1b[3X", {kE, "EEEE   EEE", kE, kE}, 1, 4},
      {"\x1b#8\x1b[2;9H\x1b[5X", {kE, "EEEEEEEE", kE, kE}, 1, 8},
  });
}

TEST(TerminalErase, ErasedCellsTakeThePensBackground) {
  TermScreen s;
  s.feed("\x1b[41m\x1b[2J\x1b[m");
  EXPECT_EQ(s.t.cell(3, 9).bg, platform::kColorIndexed | 1);
  EXPECT_EQ(s.t.cell(3, 9).ch, U' ');
  // The pen is left blue this time, and K erases from column 0 through the end, so column 5 takes
  // index 4 over the earlier red.
  s.feed("\x1b[44m\x1b[1;1H\x1b[K");
  EXPECT_EQ(s.t.cell(0, 5).bg, platform::kColorIndexed | 4);
}

TEST(TerminalErase, ThreeClearsTheScrollbackAndLeavesTheScreen) {
  TermScreen s;
  // Six lines on four rows push 1 and 2 off the top, hence the two scrollback lines.
  s.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6");
  ASSERT_EQ(s.t.scrollback().size(), 2u);
  s.feed("\x1b[3J");
  EXPECT_EQ(s.t.scrollback().size(), 0u);
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"3", "4", "5", "6"}));
}

TEST(TerminalErase, InsertAndDeleteCharacters) {
  expect_screens({
      {"abcdef\x1b[1G\x1b[2@", {"  abcdef", "", "", ""}, 0, 0},
      {"abcdefghij\x1b[1G\x1b[@", {" abcdefghi", "", "", ""}, 0, 0},
      {"abcdef\x1b[2G\x1b[2P", {"adef", "", "", ""}, 0, 1},
      {"abcdef\x1b[2G\x1b[20P", {"a", "", "", ""}, 0, 1},
      {"abcdef\x1b[2G\x1b[20@", {"a", "", "", ""}, 0, 1},
      // A wide character cut in two by the move loses both halves.
      {"a\xe4\xb8\x80" "b\x1b[3G\x1b[P", {"a b", "", "", ""}, 0, 2},
      {"\xe4\xb8\x80\x1b[2G\x1b[@", {"", "", "", ""}, 0, 1},
  });
}

// Setting a region homes the cursor, while a refused one leaves it at row 3, column 1. Inserting
// or deleting lines moves it to column 0, and a count of 9 in a region of two lines clears just
// those two.
TEST(TerminalErase, ScrollRegionsMoveOnlyTheirOwnLines) {
  const std::string four = "1\r\n2\r\n3\r\n4";
  expect_screens({
      {four + "\x1b[2;3r\x1b[3;1H\n", {"1", "3", "", "4"}, 2, 0},
      {four + "\x1b[2;3r\x1b[2;1H\x1bM", {"1", "", "2", "4"}, 1, 0},
      {four + "\x1b[S", {"2", "3", "4", ""}, 3, 1},
      {four + "\x1b[2T", {"", "", "1", "2"}, 3, 1},
      {four + "\x1b[2;3r\x1b[S", {"1", "3", "", "4"}, 0, 0},
      {four + "\x1b[2;1H\x1b[L", {"1", "", "2", "3"}, 1, 0},
      {four + "\x1b[2;3H\x1b[2M", {"1", "4", "", ""}, 1, 0},
      {four + "\x1b[2;3r\x1b[2;1H\x1b[9L", {"1", "", "", "4"}, 1, 0},
      // Outside the region lines are neither inserted nor deleted.
      {four + "\x1b[1;2r\x1b[4;1H\x1b[L", {"1", "2", "3", "4"}, 3, 0},
      // A region of less than two lines is refused.
      {four + "\x1b[3;3r", {"1", "2", "3", "4"}, 3, 1},
      {"ab\x1b" "Ec", {"ab", "c", "", ""}, 1, 1},
      {"ab\x1b" "Dc", {"ab", "  c", "", ""}, 1, 3},
      {"\x1bMx", {"x", "", "", ""}, 0, 1},
  });
}

TEST(TerminalErase, OnlyLinesLeavingTheTopOfTheScreenGoToTheScrollback) {
  TermScreen s;
  // Both line feeds scroll rows 2 to 4, so 2 and 3 are discarded and 4 moves up beneath the fixed
  // 1. Nothing left the top of the screen, so nothing is saved.
  s.feed("1\r\n2\r\n3\r\n4\x1b[2;4r\x1b[4;1H\n\n");
  EXPECT_EQ(s.t.scrollback().size(), 0u);
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"1", "4", "", ""}));
  // With the margins reset, the same line feed moves row 1 out of the screen, and it is saved.
  s.feed("\x1b[r\x1b[4;1H\n");
  ASSERT_EQ(s.t.scrollback().size(), 1u);
  EXPECT_EQ(s.t.scrollback().text(0), "1");
}

TEST(TerminalErase, AlignmentTestFillsTheScreenAndHomesTheCursor) {
  expect_screens({{"\x1b[2;3r\x1b[3;3H\x1b#8", {kE, kE, kE, kE}, 0, 0}});
}

}  // namespace
