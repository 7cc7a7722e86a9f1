// Resizing a program's terminal, and the scrollback keeping what leaves the top of its screen.
#include "terminal_screen.h"

namespace {

using namespace platform;
using tbtest::TermScreen;
using Rows = std::vector<std::string>;

// Changing the size of a terminal moves rows between the screen and the scrollback, and these
// tests follow the text, cursor and colours through it. Lines leave the top of the screen into the
// scrollback, growing the screen brings them back, and take_scrolled reports the net movement
// since it was last called. Scrollback lines are read either as text or as cells, with index 0 the
// oldest. The later tests check the bound on stored lines and wide characters cut by the screen's
// edge.
TEST(TerminalResize, FewerRowsDropBlankRowsBelowTheCursorFirst) {
  TermScreen s;
  s.feed("a\r\nb");
  // The cursor is on row 1, so the two blank rows below it suffice and neither line of text has to
  // move.
  s.t.resize(10, 2);
  EXPECT_EQ(s.rows(), (Rows{"a", "b"}));
  EXPECT_EQ(s.t.scrollback().size(), 0u);
  EXPECT_EQ(s.t.cursor_row(), 1);
  EXPECT_EQ(s.t.cursor_col(), 1);
}

TEST(TerminalResize, ThenTopRowsGoToTheScrollbackAndComeBack) {
  TermScreen s;
  s.feed("a\r\nb\r\nc\r\nd");
  s.t.resize(10, 2);
  EXPECT_EQ(s.rows(), (Rows{"c", "d"}));
  ASSERT_EQ(s.t.scrollback().size(), 2u);
  EXPECT_EQ(s.t.scrollback().text(0), "a");
  EXPECT_EQ(s.t.cursor_row(), 1);
  // Taking the count also clears it. Otherwise the two rows coming back below would make it 0
  // instead of -2.
  EXPECT_EQ(s.t.take_scrolled(), 2);
  s.t.resize(10, 4);
  EXPECT_EQ(s.rows(), (Rows{"a", "b", "c", "d"}));
  EXPECT_EQ(s.t.scrollback().size(), 0u);
  EXPECT_EQ(s.t.cursor_row(), 3);
  EXPECT_EQ(s.t.take_scrolled(), -2);
  // The cursor returned with its row and kept its column, so the letter lands right after d.
  s.feed("e");
  EXPECT_EQ(s.rows()[3], "de");
}

TEST(TerminalResize, NarrowerCutsWideCharactersAndKeepsTheCursorInside) {
  TermScreen s;
  s.feed("123\xe4\xb8\x80xyz");
  // The wide character covers columns 3 and 4. The cut removes its second half, so the first is
  // blanked too, and the cursor is pulled in from column 8 to 3.
  s.t.resize(4, 4);
  EXPECT_EQ(s.rows()[0], "123");
  EXPECT_EQ(s.t.cursor_col(), 3);
  s.feed("\x1b[4;4Hz");
  EXPECT_EQ(s.rows()[3], "   z");
}

TEST(TerminalResize, OneColumnIsAScreenLikeAnyOther) {
  TermScreen s;
  s.t.resize(1, 3);
  // A single column cannot hold a tail, yet the wide character is still stored, on a row of its
  // own.
  s.feed("ab\xe4\xb8\x80");
  EXPECT_EQ(s.rows(), (Rows{"a", "b", "\xe4\xb8\x80"}));
  s.feed("\x1b[5@\x1b[5P\x1b[3b\tq");
  EXPECT_EQ(s.t.cursor_col(), 0);
  EXPECT_EQ(s.rows()[2], "q");
}

TEST(TerminalResize, TheScrollRegionAndTheAlternateScreenFollow) {
  TermScreen s;
  s.feed("\x1b[2;3r\x1b[?1049hx");
  s.t.resize(8, 6);
  // The line feed on the last row scrolls the screen up, and y is written on the new bottom row.
  s.feed("\x1b[6;1H\ny");  // the region is the whole screen again
  EXPECT_EQ(s.rows()[4], "");
  EXPECT_EQ(s.rows()[5], "y");
  s.feed("\x1b[?1049l");
  EXPECT_FALSE(s.t.alt_screen());
  EXPECT_EQ(s.t.rows(), 6);
}

TEST(TerminalScrollback, KeepsMarksColoursAndWideCharacters) {
  TermScreen s;
  // The first three line feeds go down to the last row, and the fourth pushes the top line out.
  // That is why exactly one line is stored.
  s.feed("e\xcc\x81\x1b[31m\xe4\xb8\x80\xcc\x82z\x1b[m\r\n\n\n\n");
  ASSERT_EQ(s.t.scrollback().size(), 1u);
  EXPECT_EQ(s.t.scrollback().text(0), "e\xcc\x81\xe4\xb8\x80\xcc\x82z");
  std::vector<Cell> cells(10);
  s.t.scrollback().cells(0, cells.data(), 10);
  EXPECT_EQ(cells[0].ch, U'e');
  EXPECT_EQ(cells[0].marks[0], U'\u0301');
  EXPECT_EQ(cells[1].ch, U'\u4e00');
  EXPECT_EQ(cells[1].attrs, CELL_WIDE);
  EXPECT_EQ(cells[1].marks[0], U'\u0302');
  EXPECT_EQ(cells[1].fg, kColorIndexed | 1);
  EXPECT_EQ(cells[2].attrs, CELL_WIDE_TAIL);
  EXPECT_EQ(cells[3].ch, U'z');
  // Cells beyond the stored text are filled with blanks, so a caller may ask for the full width.
  EXPECT_EQ(cells[4].ch, U' ');
}

TEST(TerminalScrollback, EachRunOfColoursComesBackOnItsOwnColumns) {
  TermScreen s;
  s.feed("ab\x1b[31mcd\x1b[1;32mef\x1b[mgh\x1b[44m \x1b[m\r\n\n\n\n");
  ASSERT_EQ(s.t.scrollback().size(), 1u);
  // The last blank has a background colour, so it is kept as part of the line, unlike plain
  // trailing blanks.
  EXPECT_EQ(s.t.scrollback().text(0), "abcdefgh ");
  std::vector<Cell> cells(10);
  s.t.scrollback().cells(0, cells.data(), 10);
  const uint32_t fg[] = {0, 0, kColorIndexed | 1, kColorIndexed | 1, kColorIndexed | 2, kColorIndexed | 2, 0, 0, 0, 0};
  const uint16_t attrs[] = {0, 0, 0, 0, CELL_BOLD, CELL_BOLD, 0, 0, 0, 0};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(cells[x].fg, fg[x]) << "column " << x;
    EXPECT_EQ(cells[x].attrs, attrs[x]) << "column " << x;
    // Column 8 alone is blue. A run whose start or length were off by one would colour a neighbour
    // here.
    EXPECT_EQ(cells[x].bg, x == 8 ? (kColorIndexed | 4) : 0u) << "column " << x;
  }
}

TEST(TerminalScrollback, PastItsBoundTheOldestLinesGo) {
  TermScreen s(10, 2, 3);
  // Four of the six lines leave the two-row screen. With room for three, 1 is dropped and 2
  // becomes the oldest.
  s.feed("1\r\n2\r\n3\r\n4\r\n\x1b[31m5\x1b[m\r\n6");
  ASSERT_EQ(s.t.scrollback().size(), 3u);
  EXPECT_EQ(s.t.scrollback().text(0), "2");
  EXPECT_EQ(s.t.scrollback().text(1), "3");
  EXPECT_EQ(s.t.scrollback().text(2), "4");
  s.feed("\r\n");
  EXPECT_EQ(s.t.scrollback().text(2), "5");
  std::vector<Cell> cells(2);
  s.t.scrollback().cells(2, cells.data(), 2);
  EXPECT_EQ(cells[0].fg, kColorIndexed | 1);
  EXPECT_EQ(cells[1].fg, 0u);
}

TEST(TerminalScrollback, ABoundOfNoLinesKeepsNone) {
  // With no room for saved lines, the screen must still scroll normally.
  TermScreen s(10, 2, 0);
  s.feed("1\r\n2\r\n3");
  EXPECT_EQ(s.t.scrollback().size(), 0u);
  EXPECT_EQ(s.rows(), (Rows{"2", "3"}));
}

TEST(TerminalScrollback, APlainLineWithAMarkKeepsIt) {
  TermScreen s;
  s.feed("a \xcc\x81\r\n\n\n\n");  // the mark on a blank: not a trailing blank to drop
  ASSERT_EQ(s.t.scrollback().size(), 1u);
  EXPECT_EQ(s.t.scrollback().text(0), "a \xcc\x81");
  std::vector<Cell> cells(4);
  s.t.scrollback().cells(0, cells.data(), 4);
  EXPECT_EQ(cells[1].marks[0], U'\u0301');
  EXPECT_EQ(cells[2].ch, U' ');
  EXPECT_EQ(cells[2].marks[0], U'\0');
}

}  // namespace

namespace {

// A wide character pushed into the last column by an insert keeps no tail; a wider screen or a
// wider reading of the scrollback must not leave it a head without one.
TEST(TerminalResize, AHeadLeftInTheLastColumnIsMendedWhenTheScreenWidens) {
  TermScreen s(4, 2);
  s.feed("ab\xe4\xb8\x80\x1b[1G\x1b[@");
  // Confirms the starting point: the insert moved the head to column 3 and pushed its tail off the
  // edge. Without this the checks after the resize would prove nothing.
  ASSERT_EQ(s.t.cell(0, 3).attrs, CELL_WIDE);
  s.t.resize(6, 2);
  EXPECT_EQ(s.t.cell(0, 3).attrs, 0);
  EXPECT_EQ(s.rows()[0], " ab");
}

TEST(TerminalScrollback, AHeadFromTheLastColumnIsNotReadWithoutItsTail) {
  TermScreen s(4, 2);
  // The cursor is on the bottom row, so both line feeds scroll, and the line with the lone head
  // becomes entry 0.
  s.feed("ab\xe4\xb8\x80\x1b[1G\x1b[@\x1b[2;1H\n\n");
  ASSERT_EQ(s.t.scrollback().size(), 2u);
  std::vector<Cell> cells(6);
  // Six cells are read from a line stored four wide, so column 4 exists here but has no tail to
  // offer. Both columns must come back as ordinary cells.
  s.t.scrollback().cells(0, cells.data(), 6);
  EXPECT_EQ(cells[3].attrs, 0);
  EXPECT_EQ(cells[4].attrs, 0);
  EXPECT_EQ(cells[2].ch, U'b');
}

}  // namespace
