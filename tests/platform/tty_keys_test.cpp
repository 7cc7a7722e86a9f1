// win.h before curses.h: curses defines TRUE and FALSE as macros, which win.h declares.
#include "platform/win.h"

// Has to precede curses.h, which declares its wide-character functions only when this is set.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/display/tty_keys.h"

namespace platform::tty {
namespace {

// An input and the key expected from it. The input is a character for decode_char and a curses key
// code for decode_keycode; expect_key does not look at it.
struct KeyCase {
  uint32_t in;
  uint16_t vk;
  uint8_t ch;
  int mods;
};

void expect_key(const InputEvent& ev, const KeyCase& c) {
  EXPECT_EQ(ev.kind, InputEvent::Key);
  EXPECT_EQ(ev.vk, c.vk);
  EXPECT_EQ(ev.ch, c.ch);
  EXPECT_EQ(ev.mods, c.mods);
}

// A terminal sends the same code for some different keys, so 8 and 127 are both Backspace, and 10
// and 13 are both Enter with character 13. Other codes from 1 to 26 are Ctrl with a letter: 3 + 64
// is 'C'. A capital implies Shift, but '>' carries neither Shift nor a virtual key.
TEST(TtyKeys, Characters) {
  const KeyCase cases[] = {
      {13, win::VK_RETURN, 13, 0},
      {10, win::VK_RETURN, 13, 0},
      {9, win::VK_TAB, 9, 0},
      {127, win::VK_BACK, 8, 0},
      {8, win::VK_BACK, 8, 0},
      {27, win::VK_ESCAPE, 27, 0},
      {1, 'A', 1, MOD_CTRL},
      {3, 'C', 3, MOD_CTRL},
      {26, 'Z', 26, MOD_CTRL},
      {0, win::VK_SPACE, 0, MOD_CTRL},
      {28, 0, 28, MOD_CTRL},
      {' ', win::VK_SPACE, ' ', 0},
      {'a', 'A', 'a', 0},
      {'z', 'Z', 'z', 0},
      {'Q', 'Q', 'Q', MOD_SHIFT},
      {'0', '0', '0', 0},
      {'9', '9', '9', 0},
      {'>', 0, '>', 0},
      {'~', 0, '~', 0},
      {0xE9, 0, 0xE9, 0},     // e acute, Latin-1 range
      {0x20AC, 0, 0x80, 0},   // euro sign
      {0x2014, 0, 0x97, 0},   // em dash
      {0x4E2D, 0, '?', 0},    // no 1252 byte
      {0x1F600, 0, '?', 0},   // outside the basic plane
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "char " << c.in);
    // A fresh event for each row, so that fields left from the row before cannot satisfy a check.
    InputEvent ev;
    ASSERT_TRUE(decode_char(c.in, &ev));
    expect_key(ev, c);
  }
}

// Unlike a printable character that 1252 lacks, which becomes '?', a C1 control is refused and
// gives no key at all.
TEST(TtyKeys, C1ControlsTypeNothing) {
  InputEvent ev;
  EXPECT_FALSE(decode_char(0x85, &ev));
  EXPECT_FALSE(decode_char(0x9B, &ev));
}

// Function keys come in blocks of twelve per modifier: from 1 plain, 13 Shift, 25 Ctrl, 37
// Ctrl+Shift, 49 Alt and 61 Alt+Shift. So code 28 is 28 - 24, Ctrl+F4, and 48 is 48 - 36,
// Ctrl+Shift+F12.
TEST(TtyKeys, KeyCodes) {
  const KeyCase cases[] = {
      {KEY_UP, win::VK_UP, 0, 0},
      {KEY_DOWN, win::VK_DOWN, 0, 0},
      {KEY_LEFT, win::VK_LEFT, 0, 0},
      {KEY_RIGHT, win::VK_RIGHT, 0, 0},
      {KEY_HOME, win::VK_HOME, 0, 0},
      {KEY_END, win::VK_END, 0, 0},
      {KEY_PPAGE, win::VK_PRIOR, 0, 0},
      {KEY_NPAGE, win::VK_NEXT, 0, 0},
      {KEY_IC, win::VK_INSERT, 0, 0},
      {KEY_DC, win::VK_DELETE, 0, 0},
      {KEY_BACKSPACE, win::VK_BACK, 8, 0},
      {KEY_ENTER, win::VK_RETURN, 13, 0},
      {KEY_BTAB, win::VK_TAB, 9, MOD_SHIFT},
      {KEY_SR, win::VK_UP, 0, MOD_SHIFT},
      {KEY_SNEXT, win::VK_NEXT, 0, MOD_SHIFT},
      {KEY_F(1), win::VK_F1, 0, 0},
      {KEY_F(4), win::VK_F4, 0, 0},
      {KEY_F(10), win::VK_F10, 0, 0},
      {KEY_F(12), win::VK_F12, 0, 0},
      {KEY_F(13), win::VK_F1, 0, MOD_SHIFT},
      {KEY_F(28), win::VK_F4, 0, MOD_CTRL},
      {KEY_F(48), win::VK_F12, 0, MOD_CTRL | MOD_SHIFT},
      {KEY_F(52), win::VK_F4, 0, MOD_ALT},  // Alt+F4 as xterm-like terminals send it
      {KEY_F(61), win::VK_F1, 0, MOD_ALT | MOD_SHIFT},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.in);
    InputEvent ev;
    ASSERT_TRUE(decode_keycode(static_cast<int>(c.in), &ev));
    expect_key(ev, c);
  }
  InputEvent ev;
  EXPECT_FALSE(decode_keycode(KEY_MOUSE, &ev));
  // The blocks start at 1, so function key 0 belongs to none of them.
  EXPECT_FALSE(decode_keycode(KEY_F(0), &ev));
}

// The digit that ends a name is 1 plus Shift 1, Alt 2 and Ctrl 4: kRIT6 is 1 + 1 + 4,
// Ctrl+Shift+Right.
TEST(TtyKeys, ModifiedKeyNames) {
  struct Case {
    const char* name;
    uint16_t vk;
    int mods;
  };
  const Case cases[] = {
      {"kUP5", win::VK_UP, MOD_CTRL},
      {"kDN2", win::VK_DOWN, MOD_SHIFT},
      {"kLFT3", win::VK_LEFT, MOD_ALT},
      {"kRIT6", win::VK_RIGHT, MOD_CTRL | MOD_SHIFT},
      {"kHOM7", win::VK_HOME, MOD_CTRL | MOD_ALT},
      {"kEND8", win::VK_END, MOD_CTRL | MOD_ALT | MOD_SHIFT},
      {"kPRV5", win::VK_PRIOR, MOD_CTRL},
      {"kNXT4", win::VK_NEXT, MOD_ALT | MOD_SHIFT},
      {"kIC3", win::VK_INSERT, MOD_ALT},
      {"kDC5", win::VK_DELETE, MOD_CTRL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputEvent ev;
    ASSERT_TRUE(decode_key_name(c.name, &ev));
    expect_key(ev, {0, c.vk, 0, c.mods});
  }
  InputEvent ev;
  // Exactly one digit from 2 to 8 may follow a known key. 1 would mean no modifier and is refused,
  // as is anything after the digit.
  for (const char* bad : {"kUP", "kUP9", "kUP1", "kUPX", "kDC55", "kxIN", "", "kUP5x"})
    EXPECT_FALSE(decode_key_name(bad, &ev)) << bad;
}

// A report holds a button code, column and row. The code's low two bits pick the button, 4, 8 and
// 16 add Shift, Alt and Ctrl, 32 marks motion and 64 the wheel. So 35 is 32 + 3, motion with no
// button held. Positions count from 1 in the report and from 0 in the event: 10;5 becomes 9, 4.
TEST(TtyKeys, SgrMouseReports) {
  struct Case {
    // The report without its leading escape sequence; the final M is a press and m a release.
    const char* tail;
    InputEvent::Kind kind;
    int x, y, button, wheel, mods;
  };
  const Case cases[] = {
      {"0;1;1M", InputEvent::MouseDown, 0, 0, 1, 0, 0},
      {"0;10;5m", InputEvent::MouseUp, 9, 4, 1, 0, 0},
      {"1;80;25M", InputEvent::MouseDown, 79, 24, 2, 0, 0},
      {"2;3;4M", InputEvent::MouseDown, 2, 3, 3, 0, 0},
      {"2;3;4m", InputEvent::MouseUp, 2, 3, 3, 0, 0},
      {"32;7;8M", InputEvent::MouseMove, 6, 7, 1, 0, 0},  // drag with the left button
      {"35;7;8M", InputEvent::MouseMove, 6, 7, 0, 0, 0},  // motion without buttons
      {"64;5;6M", InputEvent::Wheel, 4, 5, 0, -1, 0},
      {"65;5;6M", InputEvent::Wheel, 4, 5, 0, 1, 0},
      {"4;2;2M", InputEvent::MouseDown, 1, 1, 1, 0, MOD_SHIFT},
      {"8;2;2M", InputEvent::MouseDown, 1, 1, 1, 0, MOD_ALT},
      {"16;2;2M", InputEvent::MouseDown, 1, 1, 1, 0, MOD_CTRL},
      {"0;300;120M", InputEvent::MouseDown, 299, 119, 1, 0, 0},  // beyond the old 223 limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    InputEvent ev;
    ASSERT_TRUE(decode_sgr_mouse(c.tail, &ev));
    EXPECT_EQ(ev.kind, c.kind);
    EXPECT_EQ(ev.x, c.x);
    EXPECT_EQ(ev.y, c.y);
    EXPECT_EQ(ev.button, c.button);
    EXPECT_EQ(ev.wheel, c.wheel);
    EXPECT_EQ(ev.mods, c.mods);
  }
}

// Besides malformed text, these are well-formed reports that have no event: position 0, wheel
// codes 66 and 67, a wheel release, a press of button code 3, and code 128.
TEST(TtyKeys, SgrMouseReportsWithoutEvent) {
  const char* bad[] = {
      "",          "0;1;1",     "0;1;1X",   "0;1M",      ";1;1M",      "0;;1M",
      "0;0;1M",    "0;1;0M",    "a;1;1M",   "0;1;1Mx",   "66;1;1M",    "67;1;1M",
      "64;1;1m",   "3;1;1M",    "128;1;1M", "0;1234567;1M",
  };
  for (const char* t : bad) {
    InputEvent ev;
    EXPECT_FALSE(decode_sgr_mouse(t, &ev)) << t;
  }
}

TEST(TtyKeys, TerminalModifierNumbers) {
  EXPECT_EQ(modifier_bits(1), 0);
  EXPECT_EQ(modifier_bits(2), MOD_SHIFT);
  EXPECT_EQ(modifier_bits(3), MOD_ALT);
  EXPECT_EQ(modifier_bits(5), MOD_CTRL);
  EXPECT_EQ(modifier_bits(8), MOD_SHIFT | MOD_ALT | MOD_CTRL);
  // The numbers are one more than the bits, so 0 needs its own answer; taking 1 from it would give
  // -1, with every bit set.
  EXPECT_EQ(modifier_bits(0), 0);
}

// Bytes typed in one go, then the end of what the terminal has sent for now.
std::u32string assemble(std::string_view bytes) {
  Utf8Input in;
  std::u32string out;
  char32_t c = 0;
  for (char b : bytes) {
    // The cast keeps a byte such as 0xE9 from turning negative where char is signed.
    in.push(static_cast<uint8_t>(b));
    while (in.next(&c)) out.push_back(c);
  }
  // Without this a sequence still open at the end, such as a lone 0xE9, would stay held and never
  // come out as '?'.
  in.cut();
  while (in.next(&c)) out.push_back(c);
  return out;
}

TEST(TtyKeys, TypedUtf8) {
  struct Case {
    std::string_view bytes;
    std::u32string chars;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: the c and d
  // after \xE9 would otherwise become part of the escape.
  const Case cases[] = {
      {"dir\r", U"dir\r"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xEF\xBF\xBD", U"\uFFFD"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      // Each byte outside a well-formed sequence is one '?'; what follows is kept.
      {"ab\xE9" "cd\x9B" "ef\r", U"ab?cd?ef\r"},
      {"\xE9", U"?"},
      {"\x9B\x9B", U"??"},
      {"\xE2\x82" "a", U"??a"},           // a sequence broken off
      {"\xC3\xC3\xA9", U"?\u00E9"},     // a lead byte breaks off the sequence before it
      {"\xE9\x1B[A", U"?\x1B[A"},        // and so does an escape sequence
      {"\xC0\x80\xC1\xBF", U"????"},    // overlong forms
      {"\xE0\x9F\xBF", U"???"},
      {"\xF0\x8F\xBF\xBF", U"????"},
      {"\xED\xA0\x80", U"???"},          // a surrogate
      {"\xF4\x90\x80\x80", U"????"},    // above U+10FFFF
      {"\xF5\xFF\xFE" "x", U"???x"},     // bytes that never occur
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bytes \"" << c.bytes << "\"");
    EXPECT_EQ(assemble(c.bytes), c.chars);
  }
}

// The euro sign arrives byte by byte. Nothing may come out after E2 or 82, and partial() tells the
// caller that more is awaited.
TEST(TtyKeys, TypedUtf8HeldUntilComplete) {
  Utf8Input in;
  char32_t c = 0;
  for (uint8_t b : {0xE2, 0x82}) {
    in.push(b);
    EXPECT_FALSE(in.next(&c));
    EXPECT_TRUE(in.partial());
  }
  in.push(0xAC);
  // A complete character no longer counts as partial, even before next() has taken it.
  EXPECT_FALSE(in.partial());
  ASSERT_TRUE(in.next(&c));
  EXPECT_EQ(c, U'\u20AC');
  EXPECT_FALSE(in.next(&c));
  in.cut();  // nothing held: nothing comes out
  EXPECT_FALSE(in.next(&c));
}

}  // namespace
}  // namespace platform::tty
