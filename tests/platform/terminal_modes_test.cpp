// Modes of a program's terminal (insert, line feed/new line, the input modes the encoder
// reads, the alternate screens), REP, and the answers it gives to queries.
#include "platform/win.h"
#include "terminal_screen.h"

namespace {

using namespace platform;
using tbtest::expect_screens;
using tbtest::shown;
using tbtest::TermScreen;

// Sequences fed to a small terminal change its modes, and the tests then look at the screen, the
// mode flags, or the bytes sent back to the program. Replies and encoded input both land in the
// sent string of TermScreen unless a separate answer sink is set. Table cases start from a new
// terminal, so no mode carries over between them. The input test does the reverse and keeps one
// terminal, because its later steps build on modes switched on earlier.
TEST(TerminalModes, InsertAndNewLine) {
  expect_screens({
      {"abcd\x1b[4h\x1b[1GXY", {"XYabcd", "", "", ""}, 0, 2},
      {"abcdefghij\x1b[4h\x1b[1GX", {"Xabcdefghi", "", "", ""}, 0, 1},
      {"abcd\x1b[4h\x1b[4l\x1b[1GXY", {"XYcd", "", "", ""}, 0, 2},
      {"\x1b[20hab\ncd", {"ab", "cd", "", ""}, 1, 2},
      {"ab\ncd", {"ab", "  cd", "", ""}, 1, 4},
  });
}

struct ModesCase {
  std::string input;
  // The full set of flags expected after the input, including those that must still have their
  // defaults.
  TermModes want;
};

TEST(TerminalModes, InputModesFollowTheProgram) {
  // Starts from default modes and applies one change, so a row names just what differs and an
  // unwanted change to another flag still fails.
  auto modes = [](auto set) {
    TermModes m;
    set(m);
    return m;
  };
  const std::vector<ModesCase> cases = {
      {"\x1b[?1h", modes([](TermModes& m) { m.app_cursor = true; })},
      {"\x1b[?1h\x1b[?1l", TermModes{}},
      {"\x1b=", modes([](TermModes& m) { m.app_keypad = true; })},
      {"\x1b=\x1b>", TermModes{}},
      {"\x1b[20h", modes([](TermModes& m) { m.newline = true; })},
      {"\x1b[?2004h", modes([](TermModes& m) { m.bracketed_paste = true; })},
      {"\x1b[?1004h", modes([](TermModes& m) { m.focus_events = true; })},
      {"\x1b[?9h", modes([](TermModes& m) { m.mouse = MouseMode::X10; })},
      // Several modes in one DECSET, in any order.
      {"\x1b[?1000;1006h", modes([](TermModes& m) {
         m.mouse = MouseMode::Press;
         m.mouse_encoding = MouseEncoding::Sgr;
       })},
      {"\x1b[?1015;1002h", modes([](TermModes& m) {
         m.mouse = MouseMode::Drag;
         m.mouse_encoding = MouseEncoding::Urxvt;
       })},
      {"\x1b[?1003;1005h", modes([](TermModes& m) {
         m.mouse = MouseMode::Any;
         m.mouse_encoding = MouseEncoding::Utf8;
       })},
      {"\x1b[?1000;1006h\x1b[?1000;1006l", TermModes{}},
      {"\x1b[?1002h\x1b[?1000l", modes([](TermModes& m) { m.mouse = MouseMode::Drag; })},
      {"\x1b[?1h\x1b[?2004h\x1b" "c", TermModes{}},
  };
  for (const ModesCase& c : cases) {
    SCOPED_TRACE(shown(c.input));
    TermScreen s;
    s.feed(c.input);
    // Read after feeding, since modes() is compared as the state the whole input leaves behind.
    // Resetting 1000 while 1002 is active leaves Drag in place, and ESC c brings all the defaults
    // back.
    const TermModes& got = s.t.modes();
    EXPECT_EQ(got.app_cursor, c.want.app_cursor);
    EXPECT_EQ(got.app_keypad, c.want.app_keypad);
    EXPECT_EQ(got.newline, c.want.newline);
    EXPECT_EQ(got.bracketed_paste, c.want.bracketed_paste);
    EXPECT_EQ(got.focus_events, c.want.focus_events);
    EXPECT_EQ(got.mouse, c.want.mouse);
    EXPECT_EQ(got.mouse_encoding, c.want.mouse_encoding);
  }
}

TEST(TerminalModes, CursorVisibilityAndShape) {
  TermScreen s;
  EXPECT_TRUE(s.t.cursor_visible());
  s.feed("\x1b[?25l");
  EXPECT_FALSE(s.t.cursor_visible());
  s.feed("\x1b[5 q");
  EXPECT_EQ(s.t.cursor_shape(), 5);
  // A soft reset shows a hidden cursor again without a separate ?25h.
  s.feed("\x1b[!p");
  EXPECT_TRUE(s.t.cursor_visible());
}

// Entering the alternate screen does not move the cursor, so after abc it stays at column 3. With
// 47 it is shared by both screens: three more letters leave it at column 6 on the way back.
TEST(TerminalModes, AlternateScreens) {
  expect_screens({
      {"abc\x1b[?1049h", {"", "", "", ""}, 0, 3},
      // 1049 brings the cursor back with the primary screen.
      {"abc\x1b[?1049h\x1b[3;3Hxyz\x1b[?1049l", {"abc", "", "", ""}, 0, 3},
      // 1047 is cleared on the way out; 47 keeps what was drawn.
      {"\x1b[?1047hxyz\x1b[?1047l\x1b[?1047h", {"", "", "", ""}, 0, 3},
      {"\x1b[?47hxyz\x1b[?47l\x1b[?47h", {"xyz", "", "", ""}, 0, 3},
      {"abc\x1b[?47hxyz\x1b[?47l", {"abc", "", "", ""}, 0, 6},
      {"\x1b[2;2H\x1b[?1048h\x1b[H\x1b[?1048lx", {"", " x", "", ""}, 1, 2},
  });
  TermScreen s;
  s.feed("top\x1b[?1049h");
  EXPECT_TRUE(s.t.alt_screen());
  // Six lines on four rows would put two into the scrollback on the primary screen.
  s.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6");
  EXPECT_EQ(s.t.scrollback().size(), 0u);  // the full-screen program leaves the scrollback clean
  s.feed("\x1b[?1049l");
  EXPECT_FALSE(s.t.alt_screen());
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"top", "", "", ""}));
}

// A count of 0 or none means one more copy. After + and 0b the row is ++, and the following 3b
// adds nothing. The copy goes through the normal writing path, so a wide character takes two
// columns each time and long repeats wrap and scroll.
TEST(TerminalModes, RepeatWritesTheLastCharacterAgain) {
  expect_screens({
      {"a\x1b[3b", {"aaaa", "", "", ""}, 0, 4},
      {"a\x1b[b", {"aa", "", "", ""}, 0, 2},
      {"\x1b[3b", {"", "", "", ""}, 0, 0},
      {"\x1b[5bx", {"x", "", "", ""}, 0, 1},
      // What a repeat wrote is not a character to repeat again.
      {"+\x1b[0b\x1b[3b", {"++", "", "", ""}, 0, 2},
      {"+\x1b[b\x1b[b-\x1b[b", {"++--", "", "", ""}, 0, 4},
      {"\x1b(0q\x1b[2b", {"───", "", "", ""}, 0, 3},
      {"\xe4\xb8\x80\x1b[1b", {"\xe4\xb8\x80\xe4\xb8\x80", "", "", ""}, 0, 4},
      // 65536 in all, bounded by the largest parameter; 6553 full lines and 6 more.
      {"a\x1b[65535b", {"aaaaaaaaaa", "aaaaaaaaaa", "aaaaaaaaaa", "aaaaaa"}, 3, 6},
  });
}

struct AnswerCase {
  std::string input;
  // Compared with all the bytes sent, so an empty string means the terminal must stay silent.
  std::string answer;
};

// Positions are reported from 1 and, in origin mode, relative to the top margin: 2;3 is reported
// back as 2;3 although it lies on screen row 3. After ten letters the waiting cursor reports
// column 10, not 11. Mode queries answer 1 for set, 2 for reset and 0 for unknown.
TEST(TerminalReports, AnswersToQueries) {
  const std::vector<AnswerCase> cases = {
      {"\x1b[c", "\x1b[?62;22c"},
      {"\x1b[0c", "\x1b[?62;22c"},
      {"\x1bZ", "\x1b[?62;22c"},
      {"\x1b[>c", "\x1b[>1;10;0c"},
      {"\x1b[>0c", "\x1b[>1;10;0c"},
      {"\x1b[5n", "\x1b[0n"},
      {"\x1b[3;4H\x1b[6n", "\x1b[3;4R"},
      {"\x1b[2;2H\x1b[?6n", "\x1b[?2;2R"},
      {"abcdefghij\x1b[6n", "\x1b[1;10R"},
      {"\x1b[2;4r\x1b[?6h\x1b[2;3H\x1b[6n", "\x1b[2;3R"},
      {"\x1b[?2004h\x1b[?2004$p", "\x1b[?2004;1$y"},
      {"\x1b[?7$p", "\x1b[?7;1$y"},
      {"\x1b[?9999$p", "\x1b[?9999;0$y"},
      {"\x1b[4$p", "\x1b[4;2$y"},
      {"\x1b[18t", "\x1b[8;4;10t"},
      {"\x1b[c\x1b[5n", "\x1b[?62;22c\x1b[0n"},
      // Not queries, or not ours to answer.
      {"\x1b[=c", ""},
      {"\x1b[1c", ""},
      {"\x1b]11;?\x07", ""},
      {"\x1b[14t", ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(shown(c.input));
    TermScreen s;
    s.feed(c.input);
    EXPECT_EQ(s.sent, c.answer);
  }
}

TEST(TerminalReports, AnswersGoToTheirOwnSinkWhenOneIsSet) {
  TermScreen s;
  std::string answers;
  // The lambda holds answers by reference, so the string must be alive whenever the terminal
  // replies. It appends exactly n bytes and does not look for a terminating zero.
  s.t.set_answer_sink([&](const char* b, size_t n) { answers.append(b, n); });
  s.feed("\x1b[5n");
  EXPECT_EQ(answers, "\x1b[0n");
  EXPECT_EQ(s.sent, "");
}

TEST(TerminalInput, KeysMouseAndPastesAreEncodedInTheProgramsModes) {
  TermScreen s;
  s.t.key(win::VK_UP, 0, 0);
  s.feed("\x1b[?1h");
  s.t.key(win::VK_UP, 0, 0);
  // The same key gives ESC [ A at first and ESC O A once the program has asked for application
  // cursor keys.
  EXPECT_EQ(s.sent, "\x1b[A\x1bOA");

  s.sent.clear();
  EXPECT_FALSE(s.t.mouse(MouseAction::Press, 1, 2, 3, 0));  // nobody asked
  s.feed("\x1b[?1000;1006h");
  // The arguments are button, row and column from 0, but the report puts the column first and
  // counts from 1: row 2, column 3 becomes 4;3. A release ends in a small m, and the wheel is
  // button 64.
  EXPECT_TRUE(s.t.mouse(MouseAction::Press, 1, 2, 3, 0));
  s.t.mouse(MouseAction::Release, 1, 2, 3, 0);
  s.t.mouse(MouseAction::WheelUp, 0, 1, 1, 0);
  EXPECT_EQ(s.sent, "\x1b[<0;4;3M\x1b[<0;4;3m\x1b[<64;2;2M");

  s.sent.clear();
  // The SGR encoding from the earlier step is still on; only the tracking changes. Moving with the
  // button held adds 32 to its code, and column 5 is sent as 6.
  s.feed("\x1b[?1002h");
  s.t.mouse(MouseAction::Press, 1, 0, 0, 0);
  s.t.mouse(MouseAction::Move, 1, 0, 5, 0);
  EXPECT_EQ(s.sent, "\x1b[<0;1;1M\x1b[<32;6;1M");

  s.sent.clear();
  s.feed("\x1b[?2004h");
  // The line feed is sent as a carriage return, as the Enter key would give, and the markers
  // surround the whole paste.
  s.t.paste("a\nb");
  EXPECT_EQ(s.sent, "\x1b[200~a\rb\x1b[201~");
}

}  // namespace
