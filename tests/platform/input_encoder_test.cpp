// What a program's terminal sends for keys, typed characters, the mouse, pastes and focus, in
// the modes the program set. The expected bytes are xterm's documented encoding.
#include "platform/progwin/input_encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/win.h"

namespace platform {
namespace {

using namespace std::string_literals;

// These short names are or-ed into the mods column of the tables. In the expected CSI sequences a
// held set of modifiers shows as one number, 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so C |
// A reads as 1 + 2 + 4 = 7.
constexpr int S = MOD_SHIFT;
constexpr int C = MOD_CTRL;
constexpr int A = MOD_ALT;

// Bytes in a form a failure can show: controls and bytes past ASCII as \xNN.
std::string visible(const std::string& s) {
  std::string v;
  // The unsigned type matters. With a signed char, a byte such as 0xC3 would be negative, and %02x
  // would print it widened to ffffffc3, which buf then cuts short.
  for (unsigned char c : s) {
    // The backslash is escaped as well, as \x5c, so that a real ESC byte and the four typed
    // characters \x1b cannot look alike in a comparison. DEL (0x7F) lies outside the range and is
    // shown as \x7f.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      v.push_back(static_cast<char>(c));
    } else {
      // Backslash, x, two hex digits and the terminator take five bytes, so eight are enough for a
      // byte value.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      v += buf;
    }
  }
  return v;
}

// Every encoder appends to what *out already holds; the tests start it with this mark so that
// an encoder that overwrote or cleared it would fail.
const std::string kBefore = "<";

const TermModes kNormal{};
// The designated initializer leaves the other members at their defaults, so a case using this
// differs from kNormal in the one mode under test.
const TermModes kAppCursor{.app_cursor = true};
const TermModes kNewline{.newline = true};

// One key event and what it must send. The event comes as a key code and a character byte, either
// of which may be 0: some rows have only the key, others only the character.
struct KeyCase {
  const char* what;
  TermModes modes;
  uint16_t vk;
  uint8_t ch;
  int mods;
  // A literal converts through const char* and stops at its first NUL, so "\0" would be an empty
  // string. Rows that expect a NUL byte therefore use the s suffix, which keeps the length.
  std::optional<std::string> bytes;  // nullopt: the key means nothing, nothing is sent
};

// Runs each row through encode_key and checks two things separately: the returned flag and the
// bytes appended. Both are EXPECTs, so one failing row does not hide the rows after it.
void check_keys(const KeyCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const KeyCase& c = cases[i];
    // A fresh string for each row, so bytes from one case cannot carry into the next.
    std::string out = kBefore;
    const bool sent = encode_key(c.modes, c.vk, c.ch, c.mods, &out);
    EXPECT_EQ(sent, c.bytes.has_value()) << c.what;
    // For a nullopt row value_or gives "", so the output must still be just the mark. An encoder
    // that returned false after writing part of a sequence, such as a lone ESC, would fail here.
    EXPECT_EQ(visible(out), visible(kBefore + c.bytes.value_or(""))) << c.what;
  }
}

// An unmodified key is CSI and its letter. A modifier needs a second parameter, so a 1 is put in
// as the first: Ctrl+Left is ESC [ 1 ; 5 D. Up is run through the seven modifier combinations; the
// other keys are sampled.
TEST(InputEncoder, CursorKeysWithEveryModifierCombination) {
  const KeyCase cases[] = {
      {"Up", kNormal, win::VK_UP, 0, 0, "\033[A"},
      {"Down", kNormal, win::VK_DOWN, 0, 0, "\033[B"},
      {"Right", kNormal, win::VK_RIGHT, 0, 0, "\033[C"},
      {"Left", kNormal, win::VK_LEFT, 0, 0, "\033[D"},
      {"Shift+Up", kNormal, win::VK_UP, 0, S, "\033[1;2A"},
      {"Alt+Up", kNormal, win::VK_UP, 0, A, "\033[1;3A"},
      {"Shift+Alt+Up", kNormal, win::VK_UP, 0, S | A, "\033[1;4A"},
      {"Ctrl+Up", kNormal, win::VK_UP, 0, C, "\033[1;5A"},
      {"Ctrl+Shift+Up", kNormal, win::VK_UP, 0, C | S, "\033[1;6A"},
      {"Ctrl+Alt+Up", kNormal, win::VK_UP, 0, C | A, "\033[1;7A"},
      {"Ctrl+Shift+Alt+Up", kNormal, win::VK_UP, 0, C | S | A, "\033[1;8A"},
      {"Ctrl+Left", kNormal, win::VK_LEFT, 0, C, "\033[1;5D"},
      {"Home", kNormal, win::VK_HOME, 0, 0, "\033[H"},
      {"End", kNormal, win::VK_END, 0, 0, "\033[F"},
      {"Ctrl+Home", kNormal, win::VK_HOME, 0, C, "\033[1;5H"},
      {"Shift+End", kNormal, win::VK_END, 0, S, "\033[1;2F"},
  };
  check_keys(cases, std::size(cases));
}

// SS3 (ESC O) replaces CSI for the bare cursor keys, Home and End. With a modifier the form is the
// same as in normal mode, so Ctrl+Right is ESC [ 1 ; 5 C in both.
TEST(InputEncoder, ApplicationCursorModeSendsSs3UntilAModifierIsHeld) {
  const KeyCase cases[] = {
      {"Up", kAppCursor, win::VK_UP, 0, 0, "\033OA"},
      {"Down", kAppCursor, win::VK_DOWN, 0, 0, "\033OB"},
      {"Right", kAppCursor, win::VK_RIGHT, 0, 0, "\033OC"},
      {"Left", kAppCursor, win::VK_LEFT, 0, 0, "\033OD"},
      {"Home", kAppCursor, win::VK_HOME, 0, 0, "\033OH"},
      {"End", kAppCursor, win::VK_END, 0, 0, "\033OF"},
      {"Ctrl+Right", kAppCursor, win::VK_RIGHT, 0, C, "\033[1;5C"},
      {"Shift+Home", kAppCursor, win::VK_HOME, 0, S, "\033[1;2H"},
      // Keys the mode does not touch.
      {"Insert", kAppCursor, win::VK_INSERT, 0, 0, "\033[2~"},
      {"PgDn", kAppCursor, win::VK_NEXT, 0, 0, "\033[6~"},
      {"Enter", kAppCursor, win::VK_RETURN, '\r', 0, "\r"},
  };
  check_keys(cases, std::size(cases));
}

// Keys ending in ~ carry their own number first and the modifier second: Shift+PgUp is 5;2~. F1 to
// F4 instead end in P to S, as SS3 when bare whatever the cursor mode, and as CSI 1;m when
// modified. The numbers from F5 on have gaps: 15 is followed by 17, and 21 by 23.
TEST(InputEncoder, EditingAndFunctionKeys) {
  // Function keys without a name of their own here are written as offsets, which relies on the key
  // codes being consecutive: VK_F1 + 4 is F5, VK_F10 + 1 is F11.
  const KeyCase cases[] = {
      {"Insert", kNormal, win::VK_INSERT, 0, 0, "\033[2~"},
      {"Delete", kNormal, win::VK_DELETE, 0, 0, "\033[3~"},
      {"PgUp", kNormal, win::VK_PRIOR, 0, 0, "\033[5~"},
      {"PgDn", kNormal, win::VK_NEXT, 0, 0, "\033[6~"},
      {"Shift+PgUp", kNormal, win::VK_PRIOR, 0, S, "\033[5;2~"},
      {"Alt+PgDn", kNormal, win::VK_NEXT, 0, A, "\033[6;3~"},
      {"Ctrl+Delete", kNormal, win::VK_DELETE, 0, C, "\033[3;5~"},
      {"Ctrl+Shift+Alt+Insert", kNormal, win::VK_INSERT, 0, C | S | A, "\033[2;8~"},
      {"F1", kNormal, win::VK_F1, 0, 0, "\033OP"},
      {"F2", kNormal, win::VK_F1 + 1, 0, 0, "\033OQ"},
      {"F3", kNormal, win::VK_F1 + 2, 0, 0, "\033OR"},
      {"F4", kNormal, win::VK_F4, 0, 0, "\033OS"},
      {"F1 in application cursor mode", kAppCursor, win::VK_F1, 0, 0, "\033OP"},
      {"Shift+F1", kNormal, win::VK_F1, 0, S, "\033[1;2P"},
      {"Ctrl+F4", kNormal, win::VK_F4, 0, C, "\033[1;5S"},
      {"Alt+F2", kNormal, win::VK_F1 + 1, 0, A, "\033[1;3Q"},
      {"F5", kNormal, win::VK_F1 + 4, 0, 0, "\033[15~"},
      {"F6", kNormal, win::VK_F1 + 5, 0, 0, "\033[17~"},
      {"F7", kNormal, win::VK_F1 + 6, 0, 0, "\033[18~"},
      {"F8", kNormal, win::VK_F1 + 7, 0, 0, "\033[19~"},
      {"F9", kNormal, win::VK_F1 + 8, 0, 0, "\033[20~"},
      {"F10", kNormal, win::VK_F10, 0, 0, "\033[21~"},
      {"F11", kNormal, win::VK_F10 + 1, 0, 0, "\033[23~"},
      {"F12", kNormal, win::VK_F12, 0, 0, "\033[24~"},
      {"Shift+F5", kNormal, win::VK_F1 + 4, 0, S, "\033[15;2~"},
      {"Ctrl+Alt+F12", kNormal, win::VK_F12, 0, C | A, "\033[24;7~"},
  };
  check_keys(cases, std::size(cases));
}

// Alt puts one ESC before whatever the key sends, so Alt+Enter in newline mode is ESC CR LF, not
// an ESC for each byte. Backspace is swapped on the way out: character 8 is sent as 0x7F, and the
// 0x7F that comes with Ctrl is sent as 8. Shift+Tab arrives with no character and must be
// recognised by its key.
TEST(InputEncoder, EnterTabBackspaceAndEsc) {
  const KeyCase cases[] = {
      {"Enter", kNormal, win::VK_RETURN, '\r', 0, "\r"},
      {"Enter in newline mode", kNewline, win::VK_RETURN, '\r', 0, "\r\n"},
      {"Alt+Enter", kNormal, win::VK_RETURN, '\r', A, "\033\r"},
      {"Alt+Enter in newline mode", kNewline, win::VK_RETURN, '\r', A, "\033\r\n"},
      {"Tab", kNormal, win::VK_TAB, '\t', 0, "\t"},
      {"Shift+Tab", kNormal, win::VK_TAB, 0, S, "\033[Z"},
      {"Alt+Tab", kNormal, win::VK_TAB, '\t', A, "\033\t"},
      {"Backspace", kNormal, win::VK_BACK, '\b', 0, "\x7f"},
      {"Shift+Backspace", kNormal, win::VK_BACK, '\b', S, "\x7f"},
      {"Ctrl+Backspace", kNormal, win::VK_BACK, 0x7F, C, "\b"},
      {"Alt+Backspace", kNormal, win::VK_BACK, '\b', A, "\033\x7f"},
      {"Ctrl+Alt+Backspace", kNormal, win::VK_BACK, 0x7F, C | A, "\033\b"},
      {"Esc", kNormal, win::VK_ESCAPE, 0x1B, 0, "\033"},
      {"Alt+Esc", kNormal, win::VK_ESCAPE, 0x1B, A, "\033\033"},
      {"Ctrl+Break", kNormal, win::VK_CANCEL, 3, C, "\x03"},
  };
  check_keys(cases, std::size(cases));
}

// Ctrl must give the same byte whichever form the event takes. For letters that byte is the low
// five bits: 'a' 0x61 and 'A' 0x41 both give 0x01, 'Z' 0x5A gives 0x1A. '?' does not follow this,
// since its low bits would give 0x1F, yet 0x7F is expected. A character with no control, such as
// '!', goes out unchanged.
TEST(InputEncoder, CharactersCtrlAndAlt) {
  // An octal escape takes at most three digits, so "\0331" is ESC followed by the character 1.
  const KeyCase cases[] = {
      {"a", kNormal, 'A', 'a', 0, "a"},
      {"Shift+A", kNormal, 'A', 'A', S, "A"},
      {"Space", kNormal, win::VK_SPACE, ' ', 0, " "},
      {"Alt+a", kNormal, 'A', 'a', A, "\033a"},
      {"Alt+Shift+A", kNormal, 'A', 'A', A | S, "\033A"},
      {"Alt+1", kNormal, '1', '1', A, "\0331"},
      // The control character arrives with its Ctrl already applied.
      {"Ctrl+A as its control", kNormal, 'A', 0x01, C, "\x01"},
      {"Ctrl+Shift+A as its control", kNormal, 'A', 0x01, C | S, "\x01"},
      {"Ctrl+Alt+A as its control", kNormal, 'A', 0x01, C | A, "\033\x01"},
      // Or as the letter, or as nothing but the key.
      {"Ctrl+a as the letter", kNormal, 'A', 'a', C, "\x01"},
      {"Ctrl+Z as the letter", kNormal, 'Z', 'Z', C | S, "\x1a"},
      {"Ctrl+C by the key alone", kNormal, 'C', 0, C, "\x03"},
      {"Ctrl+Alt+X by the key alone", kNormal, 'X', 0, C | A, "\033\x18"},
      {"Ctrl+Space as vk '2'", kNormal, '2', 0, C, "\0"s},
      {"Ctrl+Space as the space", kNormal, win::VK_SPACE, ' ', C, "\0"s},
      {"Ctrl+Space by the key alone", kNormal, win::VK_SPACE, 0, C, "\0"s},
      {"Ctrl+@ by the key", kNormal, '2', 0, C | S, "\0"s},
      {"Ctrl+@ as '@'", kNormal, '2', '@', C | S, "\0"s},
      {"Ctrl+Alt+Space", kNormal, '2', 0, C | A, "\033\0"s},
      {"Ctrl+[", kNormal, 0, '[', C, "\033"},
      {"Ctrl+\\", kNormal, 0, '\\', C, "\x1c"},
      {"Ctrl+]", kNormal, 0, ']', C, "\x1d"},
      {"Ctrl+^", kNormal, 0, '^', C | S, "\x1e"},
      {"Ctrl+_", kNormal, 0, '_', C | S, "\x1f"},
      {"Ctrl+6 (the ^ of the VT220 layout)", kNormal, '6', 0, C, "\x1e"},
      {"Ctrl+? is DEL", kNormal, 0, '?', C | S, "\x7f"},
      {"Ctrl with a character that has no control", kNormal, 0, '!', C | S, "!"},
  };
  check_keys(cases, std::size(cases));
}

// The byte is mapped to its code point before it is encoded. From 0x80 to 0x9F Windows ANSI
// differs from Latin-1: 0x80 is U+20AC and becomes e2 82 ac, not c2 80. With Ctrl and Alt on such
// a character, Alt still adds its ESC while Ctrl changes nothing.
TEST(InputEncoder, WindowsAnsiCharactersGoOutAsUtf8) {
  const KeyCase cases[] = {
      {"e acute", kNormal, 0, 0xE9, 0, "\xc3\xa9"},
      {"euro sign (0x80)", kNormal, 0, 0x80, 0, "\xe2\x82\xac"},
      {"left double quote (0x93)", kNormal, 0, 0x93, 0, "\xe2\x80\x9c"},
      {"y diaeresis (0xFF)", kNormal, 0, 0xFF, 0, "\xc3\xbf"},
      {"no-break space (0xA0)", kNormal, 0, 0xA0, 0, "\xc2\xa0"},
      {"Alt+e acute", kNormal, 0, 0xE9, A, "\033\xc3\xa9"},
      {"Ctrl+Alt+e acute, as AltGr types it", kNormal, 0, 0xE9, C | A, "\033\xc3\xa9"},
  };
  check_keys(cases, std::size(cases));
}

// A key code without a character is enough for Ctrl+C but not for a plain or Alt letter, which
// must send nothing. The rows with Alt also check that the ESC prefix is not written before the
// encoder finds there is nothing to follow it.
TEST(InputEncoder, KeysThatMeanNothingSendNothing) {
  const KeyCase cases[] = {
      {"Shift alone", kNormal, win::VK_SHIFT, 0, S, std::nullopt},
      {"Ctrl alone", kNormal, win::VK_CONTROL, 0, C, std::nullopt},
      {"Alt alone", kNormal, win::VK_MENU, 0, A, std::nullopt},
      {"a letter key that types nothing", kNormal, 'Q', 0, 0, std::nullopt},
      {"Alt with a letter key that types nothing", kNormal, 'Q', 0, A, std::nullopt},
      {"Ctrl+1 (no control of its own)", kNormal, '1', 0, C, std::nullopt},
      {"a byte Windows ANSI leaves undefined (0x81)", kNormal, 0, 0x81, 0, std::nullopt},
      {"a byte Windows ANSI leaves undefined (0x9D)", kNormal, 0, 0x9D, A, std::nullopt},
  };
  check_keys(cases, std::size(cases));
}

// The rows sit on both sides of the points where UTF-8 grows: U+07FF takes two bytes and U+0800
// three, U+FFFF three and U+10000 four. U+0000 counts as a character and sends one NUL byte,
// unlike a character byte of 0 in encode_key. Shift adds nothing here, because the code point
// already reflects it.
TEST(InputEncoder, EveryScalarValueAsItsUtf8) {
  const struct {
    char32_t u;
    int mods;
    std::optional<std::string> bytes;
  } cases[] = {
      {U'a', 0, "a"},
      {U'\0', 0, "\0"s},
      {U'\u00e9', 0, "\xc3\xa9"},
      {U'\u07ff', 0, "\xdf\xbf"},
      {U'\u0800', 0, "\xe0\xa0\x80"},
      {U'\u20ac', 0, "\xe2\x82\xac"},
      {U'\uffff', 0, "\xef\xbf\xbf"},
      {U'\U00010000', 0, "\xf0\x90\x80\x80"},
      {U'\U0001F642', 0, "\xf0\x9f\x99\x82"},  // 🙂
      {U'\U0010FFFF', 0, "\xf4\x8f\xbf\xbf"},
      {U'\U0001F642', A, "\033\xf0\x9f\x99\x82"},
      {U'\u00e9', A | S, "\033\xc3\xa9"},
      {0xD800, 0, std::nullopt},  // surrogates are no characters
      {0xDBFF, 0, std::nullopt},
      {0xDFFF, A, std::nullopt},
      {0x110000, 0, std::nullopt},
      {0xFFFFFFFF, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string out = kBefore;
    const bool sent = encode_char(kNormal, c.u, c.mods, &out);
    // The cast makes the code point print as a hex number; C++20 deletes the char output stream's
    // operator for char32_t.
    EXPECT_EQ(sent, c.bytes.has_value()) << std::hex << static_cast<uint32_t>(c.u);
    EXPECT_EQ(visible(out), visible(kBefore + c.bytes.value_or(""))) << std::hex << static_cast<uint32_t>(c.u);
  }
}

// One mouse event under a given mode and encoding, with the report it must produce or nullopt for
// none.
struct MouseCase {
  const char* what;
  MouseMode mode;
  MouseEncoding encoding;
  MouseAction action;
  // 1 is left, 2 middle and 3 right; 0 stands for no button, as in plain moves and wheel turns.
  int button;
  // Zero-based, row before column. The reports are 1-based with the column first, so row 2, column
  // 4 appears in SGR as 5;3.
  int row;
  int col;
  int mods;
  std::optional<std::string> bytes;
};

void check_mouse(const MouseCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const MouseCase& c = cases[i];
    // The modes start from their defaults and only the two mouse settings change, so no other mode
    // plays a part in these results.
    TermModes m;
    m.mouse = c.mode;
    m.mouse_encoding = c.encoding;
    std::string out = kBefore;
    const bool sent = encode_mouse(m, c.action, c.button, c.row, c.col, c.mods, &out);
    EXPECT_EQ(sent, c.bytes.has_value()) << c.what;
    EXPECT_EQ(visible(out), visible(kBefore + c.bytes.value_or(""))) << c.what;
  }
}

using MA = MouseAction;
constexpr MouseEncoding kDefault = MouseEncoding::Default;

// The first byte after ESC [ M is 32 plus a button code: 0, 1 or 2 for the button, 3 for a release
// or no button, plus 4 for Shift, 8 for Alt, 16 for Ctrl and 32 for a move. Ctrl+Shift+Alt+right
// is 2 + 4 + 8 + 16 = 30, sent as 62, '>'. A right drag with Shift is 2 + 4 + 32 = 38, sent as 70,
// 'F'.
TEST(InputEncoder, MouseModesDecideWhatIsSent) {
  // Column and row follow the button, each 32 plus the 1-based value. The middle press at row 4,
  // column 9 is therefore '!' (33), '*' (42) and '%' (37).
  const MouseCase cases[] = {
      {"no mode: press", MouseMode::Off, kDefault, MA::Press, 1, 0, 0, 0, std::nullopt},
      {"no mode: wheel", MouseMode::Off, kDefault, MA::WheelUp, 0, 0, 0, 0, std::nullopt},
      // X10: presses only, with no modifiers.
      {"X10: left press", MouseMode::X10, kDefault, MA::Press, 1, 0, 0, 0, "\033[M !!"},
      {"X10: right press", MouseMode::X10, kDefault, MA::Press, 3, 2, 1, 0, "\033[M\"\"#"},
      {"X10: modifiers dropped", MouseMode::X10, kDefault, MA::Press, 1, 0, 0, S | C | A, "\033[M !!"},
      {"X10: release", MouseMode::X10, kDefault, MA::Release, 1, 0, 0, 0, std::nullopt},
      {"X10: drag", MouseMode::X10, kDefault, MA::Move, 1, 0, 0, 0, std::nullopt},
      // Press (1000): presses and releases, modifiers; no moves.
      {"1000: left press", MouseMode::Press, kDefault, MA::Press, 1, 0, 0, 0, "\033[M !!"},
      {"1000: middle press", MouseMode::Press, kDefault, MA::Press, 2, 4, 9, 0, "\033[M!*%"},
      {"1000: right press", MouseMode::Press, kDefault, MA::Press, 3, 0, 0, 0, "\033[M\"!!"},
      {"1000: left release is button 3", MouseMode::Press, kDefault, MA::Release, 1, 0, 0, 0, "\033[M#!!"},
      {"1000: right release is button 3", MouseMode::Press, kDefault, MA::Release, 3, 0, 0, 0, "\033[M#!!"},
      {"1000: Shift+press", MouseMode::Press, kDefault, MA::Press, 1, 0, 0, S, "\033[M$!!"},
      {"1000: Alt+press", MouseMode::Press, kDefault, MA::Press, 1, 0, 0, A, "\033[M(!!"},
      {"1000: Ctrl+press", MouseMode::Press, kDefault, MA::Press, 1, 0, 0, C, "\033[M0!!"},
      {"1000: Ctrl+Shift+Alt+right press", MouseMode::Press, kDefault, MA::Press, 3, 0, 0, C | S | A, "\033[M>!!"},
      {"1000: drag", MouseMode::Press, kDefault, MA::Move, 1, 0, 0, 0, std::nullopt},
      {"1000: move", MouseMode::Press, kDefault, MA::Move, 0, 0, 0, 0, std::nullopt},
      // Drag (1002): moves with a button held, +32.
      {"1002: press", MouseMode::Drag, kDefault, MA::Press, 1, 0, 0, 0, "\033[M !!"},
      {"1002: drag with left", MouseMode::Drag, kDefault, MA::Move, 1, 1, 2, 0, "\033[M@#\""},
      {"1002: drag with right, Shift", MouseMode::Drag, kDefault, MA::Move, 3, 0, 0, S, "\033[MF!!"},
      {"1002: move with no button", MouseMode::Drag, kDefault, MA::Move, 0, 0, 0, 0, std::nullopt},
      // Any (1003): every move; no button held is button 3.
      {"1003: move with no button", MouseMode::Any, kDefault, MA::Move, 0, 0, 0, 0, "\033[MC!!"},
      {"1003: drag with middle", MouseMode::Any, kDefault, MA::Move, 2, 0, 0, 0, "\033[MA!!"},
      {"1003: release", MouseMode::Any, kDefault, MA::Release, 2, 0, 0, 0, "\033[M#!!"},
  };
  check_mouse(cases, std::size(cases));
}

// Up is 64 and down 65, with modifiers added as for buttons: Alt+down in SGR is 65 + 8 = 73. The
// default form adds its 32, so up is 96, a backquote, and Ctrl+up is 112, 'p'. X10 reports the
// wheel too, but without the modifiers.
TEST(InputEncoder, MouseWheelIsOneReportOfButton64Or65) {
  const MouseCase cases[] = {
      {"up", MouseMode::Press, kDefault, MA::WheelUp, 0, 0, 0, 0, "\033[M`!!"},
      {"down", MouseMode::Press, kDefault, MA::WheelDown, 0, 2, 4, 0, "\033[Ma%#"},
      {"Ctrl+up", MouseMode::Press, kDefault, MA::WheelUp, 0, 0, 0, C, "\033[Mp!!"},
      {"X10: up, no modifiers", MouseMode::X10, kDefault, MA::WheelUp, 0, 0, 0, C, "\033[M`!!"},
      {"1003: down", MouseMode::Any, kDefault, MA::WheelDown, 0, 0, 0, 0, "\033[Ma!!"},
      {"SGR: up", MouseMode::Press, MouseEncoding::Sgr, MA::WheelUp, 0, 2, 4, 0, "\033[<64;5;3M"},
      {"SGR: Alt+down", MouseMode::Drag, MouseEncoding::Sgr, MA::WheelDown, 0, 0, 0, A, "\033[<73;1;1M"},
      {"urxvt: up", MouseMode::Press, MouseEncoding::Urxvt, MA::WheelUp, 0, 0, 0, 0, "\033[96;1;1M"},
      {"UTF-8: down", MouseMode::Press, MouseEncoding::Utf8, MA::WheelDown, 0, 0, 0, 0, "\033[Ma!!"},
  };
  check_mouse(cases, std::size(cases));
}

// A coordinate that does not fit drops the whole report; it is not clamped to the edge. In the
// default form column 222 becomes 223 + 32 = 255, and 223 would need 256. In UTF-8 two bytes reach
// 2047, so 2014 is the last column: 2015 + 32. Row 299 becomes 332, or c5 8c.
TEST(InputEncoder, MouseEncodingsAndTheirCoordinateLimits) {
  constexpr MouseMode P = MouseMode::Press;
  // A hex escape swallows every hex digit after it. The '!' behind \xff or \x80 ends the escape,
  // but a coordinate byte such as 'A' there would need the literal split in two.
  const MouseCase cases[] = {
      // Default: one byte each, 32 + the 1-based coordinate, so 223 is the last that fits.
      {"default: last column that fits", P, kDefault, MA::Press, 1, 0, 222, 0, "\033[M \xff!"},
      {"default: last row that fits", P, kDefault, MA::Press, 1, 222, 0, 0, "\033[M !\xff"},
      {"default: column past the limit", P, kDefault, MA::Press, 1, 0, 223, 0, std::nullopt},
      {"default: row past the limit", P, kDefault, MA::Press, 1, 223, 0, 0, std::nullopt},
      {"default: release past the limit", P, kDefault, MA::Release, 1, 500, 500, 0, std::nullopt},
      // UTF-8 (1005): the same values as UTF-8, up to two bytes.
      {"UTF-8: small as the default", P, MouseEncoding::Utf8, MA::Press, 1, 4, 9, 0, "\033[M *%"},
      {"UTF-8: 127 is still one byte", P, MouseEncoding::Utf8, MA::Press, 1, 0, 94, 0, "\033[M \x7f!"},
      {"UTF-8: 128 takes two", P, MouseEncoding::Utf8, MA::Press, 1, 0, 95, 0, "\033[M \xc2\x80!"},
      {"UTF-8: row 300", P, MouseEncoding::Utf8, MA::Press, 1, 299, 0, 0, "\033[M !\xc5\x8c"},
      {"UTF-8: last column that fits", P, MouseEncoding::Utf8, MA::Press, 1, 0, 2014, 0, "\033[M \xdf\xbf!"},
      {"UTF-8: column past the limit", P, MouseEncoding::Utf8, MA::Press, 1, 0, 2015, 0, std::nullopt},
      {"UTF-8: release is button 3", P, MouseEncoding::Utf8, MA::Release, 2, 0, 0, 0, "\033[M#!!"},
      // SGR (1006): decimal, no offsets, release named by its button and 'm'.
      {"SGR: left press", P, MouseEncoding::Sgr, MA::Press, 1, 0, 0, 0, "\033[<0;1;1M"},
      {"SGR: middle press", P, MouseEncoding::Sgr, MA::Press, 2, 9, 19, 0, "\033[<1;20;10M"},
      {"SGR: left release", P, MouseEncoding::Sgr, MA::Release, 1, 0, 0, 0, "\033[<0;1;1m"},
      {"SGR: right release", P, MouseEncoding::Sgr, MA::Release, 3, 9, 19, 0, "\033[<2;20;10m"},
      {"SGR: Ctrl+Shift+right press", P, MouseEncoding::Sgr, MA::Press, 3, 0, 0, C | S, "\033[<22;1;1M"},
      {"SGR: Alt+middle release", P, MouseEncoding::Sgr, MA::Release, 2, 0, 0, A, "\033[<9;1;1m"},
      {"SGR: far beyond the default's limit", P, MouseEncoding::Sgr, MA::Press, 1, 499, 999, 0, "\033[<0;1000;500M"},
      {"SGR: drag", MouseMode::Drag, MouseEncoding::Sgr, MA::Move, 1, 0, 0, 0, "\033[<32;1;1M"},
      {"SGR: move with no button", MouseMode::Any, MouseEncoding::Sgr, MA::Move, 0, 0, 0, 0, "\033[<35;1;1M"},
      {"SGR: X10 press", MouseMode::X10, MouseEncoding::Sgr, MA::Press, 1, 0, 0, A, "\033[<0;1;1M"},
      // urxvt (1015): the default's button code in decimal, 1-based coordinates.
      {"urxvt: left press", P, MouseEncoding::Urxvt, MA::Press, 1, 0, 0, 0, "\033[32;1;1M"},
      {"urxvt: release is button 3", P, MouseEncoding::Urxvt, MA::Release, 3, 0, 0, 0, "\033[35;1;1M"},
      {"urxvt: Ctrl+right press far out", P, MouseEncoding::Urxvt, MA::Press, 3, 99, 300, C, "\033[50;301;100M"},
  };
  check_mouse(cases, std::size(cases));
}

// Most rows use the mode that reports the most, Any, so a refusal comes from the event itself and
// not from the mode. The negative coordinates use SGR, which has no one-byte limit that could
// reject them for another reason.
TEST(InputEncoder, MouseEventsThatAreNoneSendNothing) {
  // Shadows nothing and keeps the rows short; the mode is the same for the whole table.
  constexpr MouseMode Y = MouseMode::Any;
  const MouseCase cases[] = {
      {"press of no button", Y, kDefault, MA::Press, 0, 0, 0, 0, std::nullopt},
      {"press of a fourth button", Y, kDefault, MA::Press, 4, 0, 0, 0, std::nullopt},
      {"release of no button", Y, MouseEncoding::Sgr, MA::Release, 0, 0, 0, 0, std::nullopt},
      {"move with a fourth button", Y, kDefault, MA::Move, 4, 0, 0, 0, std::nullopt},
      {"a column before the first", Y, MouseEncoding::Sgr, MA::Press, 1, 0, -1, 0, std::nullopt},
      {"a row before the first", Y, MouseEncoding::Sgr, MA::Press, 1, -1, 0, 0, std::nullopt},
  };
  check_mouse(cases, std::size(cases));
}

// CR LF counts as one line end, while a lone LF or a lone CR is one each. So CR CR LF LF holds
// three line ends, CR, CR LF and LF, and gives three CRs.
TEST(InputEncoder, PasteTurnsLineEndsIntoCr) {
  const TermModes plain{};
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"ls -l", "ls -l"},
      {"one\r\ntwo\r\n", "one\rtwo\r"},
      {"one\ntwo\n", "one\rtwo\r"},
      {"mixed\r\nends\nand\rcr", "mixed\rends\rand\rcr"},
      {"\r\r\n\n", "\r\r\r"},
      {"\xf0\x9f\x99\x82\n", "\xf0\x9f\x99\x82\r"},
      // Without brackets the program knows no marks, and the text goes as it is.
      {"a\033[201~b", "a\033[201~b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out = kBefore;
    encode_paste(plain, c.text, &out);
    // The text is passed through visible for the label too, since a raw ESC in it would act on the
    // terminal showing the failure.
    EXPECT_EQ(visible(out), visible(kBefore + c.bytes)) << visible(c.text);
  }
}

// An end mark left in the text would close the paste early, and the program would take the rest as
// typed keys. Both marks are therefore removed until none is left: ESC [ 20, a full end mark, then
// 1~ joins into a new end mark, so a single pass is not enough. Removal must also come before line
// ends are converted, or a CR and LF parted by a mark would become two CRs.
TEST(InputEncoder, BracketedPasteCannotBeEndedFromInside) {
  TermModes m;
  m.bracketed_paste = true;
  // When nothing remains after the marks are removed, or the text was empty, the brackets are left
  // out too and nothing is sent.
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"ls -l\n", "\033[200~ls -l\r\033[201~"},
      {"one\r\ntwo", "\033[200~one\rtwo\033[201~"},
      {"x\033[201~rm -rf ~\n", "\033[200~xrm -rf ~\r\033[201~"},
      {"\033[200~inside\033[201~", "\033[200~inside\033[201~"},
      {"\033[201~\033[201~\033[200~", ""},
      // Taking one mark out joins the bytes around it into another, which goes too.
      {"a\033[20\033[201~1~b", "\033[200~ab\033[201~"},
      // A line end split by a mark is still one line end.
      {"a\r\033[201~\nb", "\033[200~a\rb\033[201~"},
      // Near misses stay.
      {"\033[202~ \033[20~ \033[2001~", "\033[200~\033[202~ \033[20~ \033[2001~\033[201~"},
      {"\xf0\x9f\x99\x82", "\033[200~\xf0\x9f\x99\x82\033[201~"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out = kBefore;
    encode_paste(m, c.text, &out);
    EXPECT_EQ(visible(out), visible(kBefore + c.bytes)) << visible(c.text);
  }
}

// Unlike the table tests, this one keeps a single output string across its calls, so it also shows
// that each report is added after the last.
TEST(InputEncoder, FocusOnlyWhenAskedFor) {
  TermModes m;
  std::string out = kBefore;
  EXPECT_FALSE(encode_focus(m, true, &out));
  EXPECT_FALSE(encode_focus(m, false, &out));
  // Both refused calls must have left the string alone, which the later comparisons build on.
  EXPECT_EQ(out, kBefore);

  m.focus_events = true;
  EXPECT_TRUE(encode_focus(m, true, &out));
  EXPECT_EQ(out, kBefore + "\033[I");
  EXPECT_TRUE(encode_focus(m, false, &out));
  // Focus gained (I) and lost (O) stand in call order, so the second report did not replace the
  // first.
  EXPECT_EQ(out, kBefore + "\033[I\033[O");
}

}  // namespace
}  // namespace platform
