// The bytes of the tty display's row writer, on a small terminal of ANSI-like strings. Its
// reset (sgr0) leaves the line-drawing set on, so a reset while the set may be on also leaves
// it (\017).
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/display/tty_colors.h"
#include "platform/display/tty_writer.h"

namespace platform::tty {
namespace {

// In the templates %p1 and %p2 are the arguments and %i adds 1 to them, so cup with row 1 and
// column 0 gives "\033[2;1H". am means the cursor wraps after the last column, xenl that the wrap
// is put off until the next character.
TermCaps caps(bool am = true, bool xenl = true) {
  TermCaps c;
  c.sgr0 = "\033[m";
  c.bold = "\033[1m";
  c.rev = "\033[7m";
  c.smul = "\033[4m";
  c.smacs = "\016";
  c.rmacs = "\017";
  c.civis = "\033[?25l";
  c.cnorm = "\033[?25h";
  c.setaf = "\033[3%p1%dm";
  c.setab = "\033[4%p1%dm";
  c.cup = "\033[%i%p1%d;%p2%dH";
  c.hpa = "\033[%i%p1%dG";
  c.cuf = "\033[%p1%dC";
  c.cub = "\033[%p1%dD";
  c.cuf1 = "\033[C";
  c.cub1 = "\b";
  c.am = am;
  c.xenl = xenl;
  return c;
}

// The fields are foreground, background, attributes and whether the character is from the
// line-drawing set.
const Look kText{0, 7, 0, false};  // black on white
const Look kBold{0, 7, LOOK_BOLD, false};

// Cells beyond the text stay default ones, which equal what a cleared screen shows and so cost no
// bytes. Text longer than the row is cut.
std::vector<TermCell> row_of(const std::string& text, Look look, int cols) {
  std::vector<TermCell> r(static_cast<size_t>(cols));
  for (size_t i = 0; i < text.size() && i < r.size(); ++i) r[i] = TermCell{static_cast<wchar_t>(text[i]), look};
  return r;
}

class RowWriterTest : public ::testing::Test {
 protected:
  // A program starts in the "C" locale, which has no UTF-8 form or width for a character such as
  // U+4E2D. The setting is process-wide and stays in force after the test.
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  RowWriter w{caps()};
};

TEST_F(RowWriterTest, ARowAsShownCostsNothing) {
  w.cleared(8, 3);
  std::vector<TermCell> blank(8);
  w.row(1, blank.data(), 8);
  EXPECT_EQ(w.take(), "");
}

// Clearing leaves the position and look unknown, so the first write sends the absolute move, the
// reset and both colours before the text.
TEST_F(RowWriterTest, FirstWriteMovesAbsolutelyAndSetsTheLook) {
  w.cleared(8, 3);
  auto r = row_of("C:\\>", kText, 4);
  w.row(1, r.data(), 4);
  EXPECT_EQ(w.take(), "\033[2;1H\033[m\017\033[30m\033[47mC:\\>");
  w.row(1, r.data(), 4);
  EXPECT_EQ(w.take(), "") << "nothing changed";
}

TEST_F(RowWriterTest, ATypedCharacterCostsTheCharacterAlone) {
  w.cleared(8, 3);
  auto r = row_of("C:\\>    ", kText, 8);
  w.row(1, r.data(), 8);
  w.cursor(true, 4, 1);
  // Drops the bytes of the setup, so that the check below sees only what the typed character
  // costs.
  w.take();
  r[4].ch = L'x';
  w.row(1, r.data(), 8);
  w.cursor(true, 5, 1);
  EXPECT_EQ(w.take(), "x");
}

// The cursor stands in column 2 after the b, so a carriage return reaches the bold cell. Bold is
// only added to the look in force; the colours are the same and are not sent again.
TEST_F(RowWriterTest, TheCursorLeavesTheLookOfTheCellUnderIt) {
  w.cleared(8, 3);
  auto r = row_of("ab", kText, 8);
  r[0].look = kBold;
  w.row(0, r.data(), 8);
  w.take();
  w.cursor(true, 0, 0);
  // Back to the bold cell: the bold look is set for what is typed there.
  EXPECT_EQ(w.take(), "\r\033[1m\033[?25h");
}

// The terminal has no string that ends bold alone. The reset drops the colours as well, so they
// follow once more, but the line-drawing set is known to be off by then and needs no second \017.
TEST_F(RowWriterTest, TakingAnAttributeAwayResetsAndSetsTheColoursAgain) {
  w.cleared(4, 1);
  std::vector<TermCell> r{{L'a', kBold}, {L'b', kText}};
  w.row(0, r.data(), 2);
  EXPECT_EQ(w.take(), "\033[1;1H\033[m\017\033[1m\033[30m\033[47ma\033[m\033[30m\033[47mb");
}

TEST_F(RowWriterTest, TheLineDrawingSetIsEnteredOnceForARun) {
  w.cleared(4, 1);
  const Look frame{0, 7, 0, true};
  std::vector<TermCell> r{{L'q', frame}, {L'q', frame}, {L'x', kText}};
  w.row(0, r.data(), 3);
  EXPECT_EQ(w.take(), "\033[1;1H\033[m\017\033[30m\033[47m\016qq\017x");
}

// The wide character fills columns 0 and 1, which puts the cursor at column 2, where the b follows
// without a move.
TEST_F(RowWriterTest, AWideCharacterCoversTheNextCell) {
  w.cleared(8, 1);
  std::vector<TermCell> r{{L'\u4E2D', kText}, {L' ', kText}, {L'b', kText}};
  w.row(0, r.data(), 3);
  EXPECT_EQ(w.take(), "\033[1;1H\033[m\017\033[30m\033[47m\u4E2Db");
  w.row(0, r.data(), 3);
  EXPECT_EQ(w.take(), "") << "its right half is not written over";
}

struct Move {
  const char* name;
  // The starting cell is the one written last, so the cursor stands one column to its right:
  // from_x 3 means a move from column 4, and going to column 3 is a single backspace.
  int from_x, to_x, to_y;
  std::string bytes;  // the move alone
};

class RowWriterMoves : public ::testing::TestWithParam<Move> {};

TEST_P(RowWriterMoves, TakeTheShortestWay) {
  const Move& m = GetParam();
  RowWriter w(caps());
  w.cleared(40, 5);
  std::vector<TermCell> r(40);
  r[static_cast<size_t>(m.from_x)] = TermCell{L'a', kText};
  w.row(2, r.data(), 40);  // the cursor ends after the a
  w.take();
  std::vector<TermCell> t(40);
  // On the same row the a has to stay in the cells, or the writer would also blank it out. Sharing
  // one look keeps colour strings out of the expected bytes.
  if (m.to_y == 2) t = r;
  t[static_cast<size_t>(m.to_x)] = TermCell{L'b', kText};
  w.row(m.to_y, t.data(), 40);
  EXPECT_EQ(w.take(), m.bytes + "b");
}

// The row's name becomes part of the test's name, for which googletest accepts no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, RowWriterMoves,
    ::testing::Values(Move{"Adjacent", 3, 4, 2, ""}, Move{"OneRight", 3, 5, 2, "\033[C"},
                      Move{"OneLeft", 3, 3, 2, "\b"}, Move{"StartOfRow", 9, 0, 2, "\r"},
                      Move{"FarRight", 3, 30, 2, "\033[31G"},
                      Move{"OtherRow", 3, 4, 4, "\033[5;5H"}),
    [](const auto& p) { return std::string(p.param.name); });

// Filling the bottom right cell would scroll such a terminal, so the d is held back and only abc
// is written.
TEST(RowWriterEdges, TheLastCellOfTheScreenWaitsForATerminalThatWrapsAtOnce) {
  RowWriter w(caps(/*am=*/true, /*xenl=*/false));
  w.cleared(4, 2);
  std::vector<TermCell> r{{L'a', kText}, {L'b', kText}, {L'c', kText}, {L'd', kText}};
  w.row(1, r.data(), 4);
  EXPECT_EQ(w.take(), "\033[2;1H\033[m\017\033[30m\033[47mabc");
}

// With the wrap put off, the cursor's place after the d is uncertain, so the next row begins with
// an absolute move. The look is still known and is not repeated.
TEST(RowWriterEdges, AfterTheLastColumnThePositionIsSetAgain) {
  RowWriter w(caps());
  w.cleared(4, 2);
  std::vector<TermCell> r{{L'a', kText}, {L'b', kText}, {L'c', kText}, {L'd', kText}};
  w.row(0, r.data(), 4);
  w.take();
  std::vector<TermCell> s(4);
  s[0] = TermCell{L'e', kText};
  w.row(1, s.data(), 4);
  EXPECT_EQ(w.take(), "\033[2;1He");
}

// After forget() the full move, reset and colours are sent again, though the cell keeps its look.
// The character changes as well, so that there is something to write.
TEST(RowWriterEdges, SomeoneElsesWritingForgetsPositionAndLook) {
  RowWriter w(caps());
  w.cleared(4, 2);
  std::vector<TermCell> r{{L'a', kText}};
  w.row(0, r.data(), 1);
  w.take();
  w.forget();
  r[0].ch = L'b';
  w.row(0, r.data(), 1);
  EXPECT_EQ(w.take(), "\033[1;1H\033[m\017\033[30m\033[47mb");
}

// In terminfo $<5> asks for a delay of 5 milliseconds; sent as it stands, it would show up on the
// screen as text.
TEST(RowWriterEdges, PaddingMarksOfATemplateAreNotWritten) {
  TermCaps c = caps();
  c.cup = "\033[%i%p1%d;%p2%dH$<5>";
  RowWriter w(c);
  w.cleared(4, 2);
  std::vector<TermCell> r{{L'a', kText}};
  w.row(1, r.data(), 1);
  EXPECT_EQ(w.take(), "\033[2;1H\033[m\017\033[30m\033[47ma");
}

// A template that keeps a static variable from one filling-in to the next is filled in for each
// change of colour: here the first foreground is plain and every later one bold.
TEST(RowWriterEdges, AColourTemplateWithAStaticVariableIsFilledInEachTime) {
  TermCaps c = caps();
  c.setaf = "%?%gA%t\033[1m%;%{1}%PA\033[3%p1%dm";
  RowWriter w(c);
  w.cleared(4, 1);
  const Look red{1, -1, 0, false}, green{2, -1, 0, false};
  std::vector<TermCell> r{{L'a', red}, {L'b', green}, {L'c', red}};
  w.row(0, r.data(), 3);
  EXPECT_EQ(w.take(), "\033[1;1H\033[m\017\033[31ma\033[1m\033[32mb\033[1m\033[31mc");
}

// Characters of every UTF-8 length, a wide one and a combining mark, as the locale writes them;
// in the C locale what it has no character for shows as ?.
TEST(RowWriterEdges, CharactersGoInTheLocalesEncoding) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  RowWriter w(caps());
  w.cleared(10, 2);
  TermCell accented{L'e', kText};
  accented.marks[0] = L'\u0301';
  std::vector<TermCell> r{{L'a', kText}, {L'\u00E9', kText}, {L'\u2500', kText}, {L'\U0001F600', kText},
                          {L' ', kText},  accented};
  w.row(0, r.data(), 6);
  EXPECT_EQ(w.take(), "\033[1;1H\033[m\017\033[30m\033[47ma\u00E9\u2500\U0001F600e\u0301");
  std::setlocale(LC_CTYPE, "C");
  std::vector<TermCell> s{{L'a', kText}, {L'\u00E9', kText}};
  w.row(1, s.data(), 2);
  EXPECT_EQ(w.take(), "\033[2;1Ha?");
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace
}  // namespace platform::tty
