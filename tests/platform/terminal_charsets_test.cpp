// The G0..G3 character sets of a program's terminal: designation, shifts, and DECSC/DECRC
// keeping them with the cursor and the pen.
#include "terminal_screen.h"

namespace {

using tbtest::expect_screens;
using tbtest::TermScreen;

TEST(TerminalCharsets, DesignationsAndShifts) {
  expect_screens({
      {"\x1b(0lqqk\x1b(Bq", {"┌──┐q", "", "", ""}, 0, 5},
      {"\x1b(0xjmtuvwn~", {"│┘└├┤┴┬┼·", "", "", ""}, 0, 9},
      {"\x1b)0a\x0eq\x0fq", {"a─q", "", "", ""}, 0, 3},
      {"\x1b(Aa#", {"a£", "", "", ""}, 0, 2},
      {"\x1b*0\x1bnq", {"─", "", "", ""}, 0, 1},
      {"\x1b+0\x1boqq", {"──", "", "", ""}, 0, 2},
      // A single shift takes one character from the set.
      {"\x1b+0\x1bOqq", {"─q", "", "", ""}, 0, 2},
      {"\x1b*0\x1bNqq", {"─q", "", "", ""}, 0, 2},
      // Only 0x5F..0x7E differ in the graphics set; characters beyond ASCII pass as they are.
      {"\x1b(0ABC\xc3\xa9", {"ABCé", "", "", ""}, 0, 4},
      {"\x1b(0\x1b[2Jq\x1b" "c" "q", {"q", "", "", ""}, 0, 1},
  });
}

TEST(TerminalCharsets, SaveAndRestoreKeepTheSetsWithTheCursor) {
  expect_screens({
      {"\x1b(0\x1b" "7\x1b(B\x1b" "8qqq", {"───", "", "", ""}, 0, 3},
      {"\x1b(0\x1b[s\x1b(B\x1b[uqqq", {"───", "", "", ""}, 0, 3},
      {"\x1b)0\x0e\x1b" "7\x0f\x1b" "8q", {"─", "", "", ""}, 0, 1},
      {"\x1b(0\x1b" "7\x1b(Bxyz\x1b" "8qqq", {"───", "", "", ""}, 0, 3},
      {"\x1b" "7\x1b(0\x1b" "8q", {"q", "", "", ""}, 0, 1},
      {"ab\x1b[2;3H\x1b" "7\x1b[H\x1b" "8x", {"ab", "  x", "", ""}, 1, 3},
      // With nothing saved, restoring gives the start: home, plain pen, ASCII.
      {"\x1b(0\x1b[3;3H\x1b" "8q", {"q", "", "", ""}, 0, 1},
  });
}

TEST(TerminalCharsets, SaveAndRestoreKeepThePenOriginModeAndPendingWrap) {
  TermScreen s;
  s.feed("\x1b[1;31m\x1b[2;3H\x1b" "7\x1b[0m\x1b[H\x1b" "8x");
  EXPECT_EQ(s.t.cell(1, 2).attrs, platform::CELL_BOLD);
  EXPECT_EQ(s.t.cell(1, 2).fg, platform::kColorIndexed | 1);

  TermScreen w;
  w.feed("abcdefghij\x1b" "7\x1b[H\x1b" "8k");
  EXPECT_EQ(w.rows(), (std::vector<std::string>{"abcdefghij", "k", "", ""}));

  TermScreen o;
  o.feed("\x1b[2;3r\x1b[?6h\x1b" "7\x1b[?6l\x1b" "8\x1b[5;1Hx");
  EXPECT_EQ(o.rows(), (std::vector<std::string>{"", "", "x", ""}));
}

}  // namespace
