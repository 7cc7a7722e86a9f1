// Select Graphic Rendition: every attribute, its reset, and colours of each kind, as the cell
// written after the sequence keeps them.
#include <string>
#include <vector>

#include "terminal_screen.h"

namespace {

using namespace platform;
using tbtest::shown;
using tbtest::TermScreen;

// Feeds SGR sequences to a fresh emulated terminal and checks the attributes and colours stored in
// the cell written next. Most tests are tables handed to one helper, which appends an X to each
// sequence and compares the cell at the top left with the expected values. The last test feeds its
// own screen instead, because it needs several lines and a scroll.
struct SgrCase {
  std::string sgr;  // written before an X
  uint16_t attrs;
  // kColorRole in fg or bg means that the sequence leaves no colour of its own there.
  uint32_t fg;
  uint32_t bg;
};

// The kind of colour is or'ed into the value, so palette entry 0 stays distinct from direct black
// and from no colour.
constexpr uint32_t idx(uint32_t n) { return kColorIndexed | n; }
constexpr uint32_t rgb(uint32_t v) { return kColorRgb | v; }

void expect_pens(const std::vector<SgrCase>& cases) {
  for (const SgrCase& c : cases) {
    SCOPED_TRACE(shown(c.sgr));
    // A new screen for each case, so no pen carries over from the one before.
    TermScreen s;
    s.feed(c.sgr + "X");
    const Cell cell = s.t.cell(0, 0);
    // Had part of the sequence been printed as text, the first cell would not hold the X.
    EXPECT_EQ(cell.ch, U'X');
    EXPECT_EQ(cell.attrs, c.attrs);
    EXPECT_EQ(cell.fg, c.fg);
    EXPECT_EQ(cell.bg, c.bg);
  }
}

TEST(TerminalSgr, EachAttributeIsKept) {
  expect_pens({
      {"\x1b[1m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[2m", CELL_DIM, kColorRole, kColorRole},
      {"\x1b[3m", CELL_ITALIC, kColorRole, kColorRole},
      {"\x1b[4m", CELL_UNDERLINE, kColorRole, kColorRole},
      {"\x1b[4:3m", CELL_UNDERLINE, kColorRole, kColorRole},
      {"\x1b[21m", CELL_UNDERLINE, kColorRole, kColorRole},
      {"\x1b[5m", CELL_BLINK, kColorRole, kColorRole},
      {"\x1b[6m", CELL_BLINK, kColorRole, kColorRole},
      {"\x1b[7m", CELL_REVERSE, kColorRole, kColorRole},
      {"\x1b[8m", CELL_CONCEAL, kColorRole, kColorRole},
      {"\x1b[9m", CELL_STRIKE, kColorRole, kColorRole},
      {"\x1b[1;2;3m", CELL_BOLD | CELL_DIM | CELL_ITALIC, kColorRole, kColorRole},
      {"\x1b[1m\x1b[3m", CELL_BOLD | CELL_ITALIC, kColorRole, kColorRole},
  });
}

// Most cases set a second attribute or colour that must survive, so a reset that clears too much
// fails. 22 ends bold and dim together, leaving italic.
TEST(TerminalSgr, EachResetTakesOnlyItsOwnAttribute) {
  expect_pens({
      {"\x1b[1;2;3m\x1b[22m", CELL_ITALIC, kColorRole, kColorRole},
      {"\x1b[1;3m\x1b[23m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[1;4m\x1b[24m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[4m\x1b[4:0m", 0, kColorRole, kColorRole},
      {"\x1b[1;5m\x1b[25m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[1;7m\x1b[27m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[1;8m\x1b[28m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[1;9m\x1b[29m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[1;3;4;5;7;8;9;31;42m\x1b[0m", 0, kColorRole, kColorRole},
      {"\x1b[1;31m\x1b[m", 0, kColorRole, kColorRole},
      {"\x1b[31;42m\x1b[39m", 0, kColorRole, idx(2)},
      {"\x1b[31;42m\x1b[49m", 0, idx(1), kColorRole},
  });
}

// 30 to 37 give entries 0 to 7 and 90 to 97 give 8 to 15, so 97 is idx(15). A refused colour still
// uses up its arguments: in 38;5;300;1 only the 1 acts, as bold. Likewise 58;5;3 is skipped whole,
// or its 5 and 3 would turn on blink and italic.
TEST(TerminalSgr, ColoursOfEachKind) {
  expect_pens({
      {"\x1b[31m", 0, idx(1), kColorRole},
      {"\x1b[37;40m", 0, idx(7), idx(0)},
      {"\x1b[47m", 0, kColorRole, idx(7)},
      {"\x1b[90m", 0, idx(8), kColorRole},
      {"\x1b[97;107m", 0, idx(15), idx(15)},
      {"\x1b[100m", 0, kColorRole, idx(8)},
      {"\x1b[38;5;200m", 0, idx(200), kColorRole},
      {"\x1b[48;5;17m", 0, kColorRole, idx(17)},
      {"\x1b[38;5;0m", 0, idx(0), kColorRole},
      {"\x1b[38;2;1;2;3m", 0, rgb(0x010203), kColorRole},
      {"\x1b[48;2;255;128;0m", 0, kColorRole, rgb(0xFF8000)},
      // The colon forms, with and without the colour-space id.
      {"\x1b[38:2::10:20:30m", 0, rgb(0x0A141E), kColorRole},
      {"\x1b[38:2:10:20:30m", 0, rgb(0x0A141E), kColorRole},
      {"\x1b[48:5:99m", 0, kColorRole, idx(99)},
      {"\x1b[38:2::1:2:3;1m", CELL_BOLD, rgb(0x010203), kColorRole},
      // What follows an extended colour is read as parameters of its own.
      {"\x1b[38;2;1;2;3;4m", CELL_UNDERLINE, rgb(0x010203), kColorRole},
      {"\x1b[38;5;9;48;5;10m", 0, idx(9), idx(10)},
      // Out of range or cut short: no colour.
      {"\x1b[38;5;300;1m", CELL_BOLD, kColorRole, kColorRole},
      {"\x1b[38;2;1;2m", 0, kColorRole, kColorRole},
      {"\x1b[38;5m", 0, kColorRole, kColorRole},
      {"\x1b[58;5;3;1m", CELL_BOLD, kColorRole, kColorRole},
  });
}

// Seven plain parameters and two colours of five make 17; a limit of 16 would lose the final 255,
// the background's blue.
TEST(TerminalSgr, SeventeenParametersWithDirectColoursAllTakeEffect) {
  expect_pens({{"\x1b[0;1;3;4;5;7;9;38;2;255;128;0;48;2;0;0;255m",
                CELL_BOLD | CELL_ITALIC | CELL_UNDERLINE | CELL_BLINK | CELL_REVERSE | CELL_STRIKE, rgb(0xFF8000),
                rgb(0x0000FF)}});
}

TEST(TerminalSgr, ASequenceWithTooManyParametersIsIgnoredWhole) {
  std::string many = "\x1b[1";
  // With the leading 1 this makes 41 parameters. Cutting the list short instead of ignoring it
  // would leave bold and red on the X.
  for (int i = 0; i < 40; ++i) many += ";31";
  expect_pens({{many + "m", 0, kColorRole, kColorRole}});
}

TEST(TerminalSgr, ThePenLastsAcrossLinesAndScrolls) {
  TermScreen s;
  // On four rows the fourth line feed scrolls, so "ef" lands on row 3 and its f in column 1.
  s.feed("\x1b[1;32mab\r\ncd\r\n\r\n\r\nef");
  EXPECT_EQ(s.t.cell(3, 1).attrs, CELL_BOLD);
  EXPECT_EQ(s.t.cell(3, 1).fg, idx(2));
  // The plain cells after the text are not painted by the pen.
  EXPECT_EQ(s.t.cell(3, 2).attrs, 0);
}

}  // namespace
