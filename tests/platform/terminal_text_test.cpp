// Text on a program's terminal: UTF-8 decoding (malformed bytes as U+FFFD, one per maximal bad
// subpart), wide characters in two cells, combining marks kept with their base.
#include "terminal_screen.h"

namespace {

using namespace platform;
using tbtest::expect_screens;
using tbtest::TermScreen;

TEST(TerminalText, MalformedUtf8ShowsOneReplacementPerBadPart) {
  expect_screens({
      {"a\xff" "b", {"a\xef\xbf\xbd" "b", "", "", ""}, 0, 3},
      {"\xe4\xb8" "a", {"\xef\xbf\xbd" "a", "", "", ""}, 0, 2},
      // A surrogate's bytes: the lead cannot take A0, so each byte is bad alone.
      {"\xed\xa0\x80", {"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "", "", ""}, 0, 3},
      {"\xf0\x9f\x98" "x", {"\xef\xbf\xbd" "x", "", "", ""}, 0, 2},
      // Overlong forms and bytes past U+10FFFF.
      {"\xc0\xaf", {"\xef\xbf\xbd\xef\xbf\xbd", "", "", ""}, 0, 2},
      {"\xf4\x90\x80\x80", {"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "", "", ""}, 0, 4},
      // A broken sequence does not swallow the escape that follows it.
      {"\xe4\x1b[2Cx", {"\xef\xbf\xbd  x", "", "", ""}, 0, 4},
      {"\xc3\xa9t\xc3\xa9", {"été", "", "", ""}, 0, 3},
  });
}

TEST(TerminalText, ACharacterSplitAcrossWritesIsWholeOnScreen) {
  TermScreen s;
  s.feed("\xe4");
  s.feed("\xb8");
  s.feed("\x80");
  EXPECT_EQ(s.t.cell(0, 0).ch, U'\u4e00');
  EXPECT_EQ(s.t.cursor_col(), 2);
}

TEST(TerminalText, C1ControlsComeAsCodePoints) {
  TermScreen s;
  s.feed("\xc2\x9b" "31mX\xc2\x85Y");
  EXPECT_EQ(s.t.cell(0, 0).fg, kColorIndexed | 1);
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"X", "Y", "", ""}));
}

TEST(TerminalText, WideCharactersTakeTwoCellsAndWrapWhole) {
  expect_screens({
      {"\xe4\xb8\x80x", {"\xe4\xb8\x80x", "", "", ""}, 0, 3},
      {"123456789\xe4\xb8\x80", {"123456789", "\xe4\xb8\x80", "", ""}, 1, 2},
      {"12345678\xe4\xb8\x80", {"12345678\xe4\xb8\x80", "", "", ""}, 0, 9},
      {"\xe4\xb8\x80\x1b[1Gx", {"x", "", "", ""}, 0, 1},
      {"\xe4\xb8\x80\x1b[2Gx", {" x", "", "", ""}, 0, 2},
      {"\x1b[?7l123456789\xe4\xb8\x80", {"12345678\xe4\xb8\x80", "", "", ""}, 0, 9},
  });
  TermScreen s;
  s.feed("a\xe4\xb8\x80");
  EXPECT_EQ(s.t.cell(0, 1).attrs, CELL_WIDE);
  EXPECT_EQ(s.t.cell(0, 2).attrs, CELL_WIDE_TAIL);
  s.feed("\x1b[1;3Hz");  // over the tail: the head goes too
  EXPECT_EQ(s.t.cell(0, 1).ch, U' ');
  EXPECT_EQ(s.t.cell(0, 1).attrs, 0);
  EXPECT_EQ(s.t.cell(0, 2).ch, U'z');
}

TEST(TerminalText, CombiningMarksStayWithTheirBase) {
  expect_screens({
      {"e\xcc\x81x", {"e\xcc\x81x", "", "", ""}, 0, 2},
      {"\xe4\xb8\x80\xcc\x81", {"\xe4\xb8\x80\xcc\x81", "", "", ""}, 0, 2},
      // At the start of a line there is no base: the mark is dropped.
      {"\xcc\x81" "a", {"a", "", "", ""}, 0, 1},
      // On the last column, before the wrap, the mark still finds its base.
      {"123456789a\xcc\x81", {"123456789a\xcc\x81", "", "", ""}, 0, 9},
      // Joiners and variation selectors attach too.
      {"a\xe2\x80\x8d" "b", {"a\xe2\x80\x8d" "b", "", "", ""}, 0, 2},
      {"a\xef\xb8\x8f", {"a\xef\xb8\x8f", "", "", ""}, 0, 1},
  });
  TermScreen s;
  s.feed("e\xcc\x81\xcc\x82\xcc\x83");
  const Cell c = s.t.cell(0, 0);
  EXPECT_EQ(c.ch, U'e');
  EXPECT_EQ(c.marks[0], U'\u0301');
  EXPECT_EQ(c.marks[1], U'\u0302');  // a third mark is dropped
  s.feed("\x1b[1Gf");
  EXPECT_EQ(s.t.cell(0, 0).marks[0], U'\0');  // a new character comes without the old marks
}

TEST(TerminalText, ControlsThatMeanNothingShowNothing) {
  expect_screens({
      {"a\x07\x01\x7f" "b", {"ab", "", "", ""}, 0, 2},
      {"a\x1b]0;title\x07" "b", {"ab", "", "", ""}, 0, 2},
      {"a\x1b]2;title\x1b\\b", {"ab", "", "", ""}, 0, 2},
      {"a\x1bPq#0;1;2~\x1b\\b", {"ab", "", "", ""}, 0, 2},
      {"a\x1b_apc\x1b\\b", {"ab", "", "", ""}, 0, 2},
      // CAN and SUB abort a sequence; ESC starts a new one.
      {"\x1b[3\x18" "1mx", {"1mx", "", "", ""}, 0, 3},
      {"\x1b[3\x1b[2Cx", {"  x", "", "", ""}, 0, 3},
      // A C0 control inside a sequence is acted on and the sequence goes on.
      {"\x1b[2\r;3Hx", {"", "  x", "", ""}, 1, 3},
      {"\x1b[?1;2;3;4;5;6q" "x", {"x", "", "", ""}, 0, 1},
  });
}

}  // namespace
