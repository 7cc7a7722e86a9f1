// The cursor of a program's terminal: movement, the deferred wrap, origin mode, tab stops.
#include "terminal_screen.h"

namespace {

using tbtest::expect_screens;

TEST(TerminalCursor, MovesAsTheSequencesSay) {
  expect_screens({
      {"abc", {"abc", "", "", ""}, 0, 3},
      {"\x1b[3;5Hx", {"", "", "    x", ""}, 2, 5},
      {"\x1b[2;3H\x1b[Ay", {"  y", "", "", ""}, 0, 3},
      {"\x1b[2;2H\x1b[Hx", {"x", "", "", ""}, 0, 1},
      {"\x1b[10;10Hz", {"", "", "", "         z"}, 3, 9},
      {"\x1b[5Gx\x1b[2Dy", {"   yx", "", "", ""}, 0, 4},
      {"ab\x1b[2Ec\x1b[Fd", {"ab", "d", "c", ""}, 1, 1},
      {"\x1b[3d\x1b[4`x", {"", "", "   x", ""}, 2, 4},
      {"\x1b[2a\x1b[2ex", {"", "", "  x", ""}, 2, 3},
      {"\x1b[20Cx", {"         x", "", "", ""}, 0, 9},
      {"\x1b[4;1H\x1b[9Ax", {"x", "", "", ""}, 0, 1},
      {"\x1b[9Bx", {"", "", "", "x"}, 3, 1},
      {"\bx", {"x", "", "", ""}, 0, 1},
      {"ab\x1b[0Dx", {"ax", "", "", ""}, 0, 2},
      {"ab\rc", {"cb", "", "", ""}, 0, 1},
      {"a\x0b" "b\x0c" "c", {"a", " b", "  c", ""}, 2, 3},
  });
}

TEST(TerminalCursor, TheLastColumnWrapsOnlyWhenTheNextCharacterComes) {
  expect_screens({
      // The cursor waits on the last column.
      {"abcdefghij", {"abcdefghij", "", "", ""}, 0, 9},
      {"abcdefghijk", {"abcdefghij", "k", "", ""}, 1, 1},
      // A line end after a full line makes no empty line.
      {"abcdefghij\r\nk", {"abcdefghij", "k", "", ""}, 1, 1},
      // Moving cancels the wrap; backspace goes to the column before the last.
      {"abcdefghij\x1b[1;10HX", {"abcdefghiX", "", "", ""}, 0, 9},
      {"abcdefghij\bX", {"abcdefghXj", "", "", ""}, 0, 9},
      // Without DECAWM the last column takes every further character.
      {"\x1b[?7labcdefghijkl", {"abcdefghil", "", "", ""}, 0, 9},
      {"\x1b[?7l\x1b[?7habcdefghijk", {"abcdefghij", "k", "", ""}, 1, 1},
      // A wrap at the bottom scrolls.
      {"\x1b[4;1Habcdefghijk", {"", "", "abcdefghij", "k"}, 3, 1},
  });
}

TEST(TerminalCursor, OriginModeCountsFromTheTopMarginAndStaysInside) {
  expect_screens({
      {"\x1b[2;3r\x1b[?6h\x1b[1;1Hx\x1b[5;1Hy", {"", "x", "y", ""}, 2, 1},
      // Setting the mode homes the cursor to the margin; resetting it to the screen.
      {"\x1b[2;3r\x1b[?6hx", {"", "x", "", ""}, 1, 1},
      {"\x1b[2;3r\x1b[?6h\x1b[?6lx", {"x", "", "", ""}, 0, 1},
      {"\x1b[2;3r\x1b[?6h\x1b[2dx", {"", "", "x", ""}, 2, 1},
  });
}

TEST(TerminalCursor, TabsStopEveryEightColumnsUnlessSetOtherwise) {
  expect_screens({
      {"\tx", {"        x", "", "", ""}, 0, 9},
      {"\t\tx", {"         x", "", "", ""}, 0, 9},
      {"\x1b[3G\x1bH\x1b[1G\tx", {"  x", "", "", ""}, 0, 3},
      {"\x1b[3g\tx", {"         x", "", "", ""}, 0, 9},
      {"\x1b[9G\x1b[0g\x1b[1G\tx", {"         x", "", "", ""}, 0, 9},
      {"\x1b[Ix", {"        x", "", "", ""}, 0, 9},
      {"\x1b[10G\x1b[Zx", {"        x", "", "", ""}, 0, 9},
      {"\x1b[10G\x1b[2Zx", {"x", "", "", ""}, 0, 1},
      {"\x1b[3G\x1bH\x1b[10G\x1b[2Zx", {"  x", "", "", ""}, 0, 3},
  });
}

}  // namespace
