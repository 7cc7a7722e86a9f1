// The decoder from terminal bytes to input events: the sequence families it knows without the
// terminal's description, Alt as an ESC prefix, what is dropped rather than typed, the waits
// that tell a lone Esc from the start of a sequence, and sequences the description adds.
#include "platform/display/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win.h"

namespace platform::tty {
namespace {

// What one event is, as a short readable form: "Key vk=25 ch=0 mods=2".
std::string describe(const InputEvent& ev) {
  std::string s;
  switch (ev.kind) {
    case InputEvent::Key:
      return "Key vk=" + std::to_string(ev.vk) + " ch=" + std::to_string(ev.ch) +
             " mods=" + std::to_string(ev.mods);
    case InputEvent::MouseDown: s = "MouseDown"; break;
    case InputEvent::MouseUp: s = "MouseUp"; break;
    case InputEvent::MouseMove: s = "MouseMove"; break;
    case InputEvent::Wheel: s = "Wheel"; break;
    case InputEvent::Paste: return "Paste " + ev.text;
    default: return "kind " + std::to_string(ev.kind);
  }
  return s + " x=" + std::to_string(ev.x) + " y=" + std::to_string(ev.y) +
         " button=" + std::to_string(ev.button) + " wheel=" + std::to_string(ev.wheel);
}

std::string key(uint16_t vk, uint8_t ch = 0, int mods = 0) {
  InputEvent ev;
  ev.kind = InputEvent::Key;
  ev.vk = vk;
  ev.ch = ch;
  ev.mods = mods;
  return describe(ev);
}

// Bytes as they come in one go, then a pause.
std::vector<std::string> decode(KeyDecoder& d, std::string_view bytes) {
  std::vector<std::string> out;
  InputEvent ev;
  for (char b : bytes) {
    d.push(static_cast<uint8_t>(b));
    while (d.next(&ev)) out.push_back(describe(ev));
  }
  d.cut();
  while (d.next(&ev)) out.push_back(describe(ev));
  return out;
}

std::vector<std::string> decode(std::string_view bytes) {
  KeyDecoder d;
  return decode(d, bytes);
}

constexpr int S = MOD_SHIFT, C = MOD_CTRL, A = MOD_ALT;
const uint16_t kUp = win::VK_UP, kDown = win::VK_DOWN, kLeft = win::VK_LEFT,
               kRight = win::VK_RIGHT, kHome = win::VK_HOME, kEnd = win::VK_END,
               kIns = win::VK_INSERT, kDel = win::VK_DELETE, kPgUp = win::VK_PRIOR,
               kPgDn = win::VK_NEXT;
uint16_t F(int n) { return static_cast<uint16_t>(win::VK_F1 + n - 1); }

struct Case {
  std::string_view bytes;
  std::vector<std::string> events;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string shown;
    for (char b : c.bytes) {
      const auto u = static_cast<unsigned char>(b);
      if (u == 0x1B) shown += "ESC ";
      else if (u < 0x20 || u >= 0x7F) shown += "<" + std::to_string(u) + "> ";
      else shown += b;
    }
    SCOPED_TRACE(shown);
    EXPECT_EQ(decode(c.bytes), c.events);
  }
}

TEST(KeyDecoder, XtermCsiKeysWithModifiers) {
  check({
      {"\x1b[A", {key(kUp)}},
      {"\x1b[B", {key(kDown)}},
      {"\x1b[C", {key(kRight)}},
      {"\x1b[D", {key(kLeft)}},
      {"\x1b[H", {key(kHome)}},
      {"\x1b[F", {key(kEnd)}},
      {"\x1b[1;5D", {key(kLeft, 0, C)}},
      {"\x1b[1;2C", {key(kRight, 0, S)}},
      {"\x1b[1;5H", {key(kHome, 0, C)}},
      {"\x1b[1;2F", {key(kEnd, 0, S)}},
      {"\x1b[1;6A", {key(kUp, 0, C | S)}},
      {"\x1b[1;8B", {key(kDown, 0, C | A | S)}},
      {"\x1b[1;3S", {key(F(4), 0, A)}},
      {"\x1b[1;2P", {key(F(1), 0, S)}},
      {"\x1b[1;5Q", {key(F(2), 0, C)}},
      {"\x1b[Z", {key(win::VK_TAB, 9, S)}},
      {"\x1b[1;5:1D", {key(kLeft, 0, C)}},  // an event-type sub-parameter is no other key
  });
}

TEST(KeyDecoder, Vt220NumberedKeys) {
  check({
      {"\x1b[1~", {key(kHome)}},
      {"\x1b[4~", {key(kEnd)}},
      {"\x1b[7~", {key(kHome)}},  // rxvt
      {"\x1b[8~", {key(kEnd)}},
      {"\x1b[2~", {key(kIns)}},
      {"\x1b[3~", {key(kDel)}},
      {"\x1b[5~", {key(kPgUp)}},
      {"\x1b[6~", {key(kPgDn)}},
      {"\x1b[3;5~", {key(kDel, 0, C)}},
      {"\x1b[5;2~", {key(kPgUp, 0, S)}},
      {"\x1b[1;5~", {key(kHome, 0, C)}},
      {"\x1b[11~", {key(F(1))}},
      {"\x1b[12~", {key(F(2))}},
      {"\x1b[13~", {key(F(3))}},
      {"\x1b[14~", {key(F(4))}},
      {"\x1b[15~", {key(F(5))}},
      {"\x1b[17~", {key(F(6))}},
      {"\x1b[18~", {key(F(7))}},
      {"\x1b[19~", {key(F(8))}},
      {"\x1b[20~", {key(F(9))}},
      {"\x1b[21~", {key(F(10))}},
      {"\x1b[23~", {key(F(11))}},
      {"\x1b[24~", {key(F(12))}},
      {"\x1b[15;2~", {key(F(5), 0, S)}},
      {"\x1b[24;5~", {key(F(12), 0, C)}},
      {"\x1b[11;3~", {key(F(1), 0, A)}},
      {"\x1b[21;7~", {key(F(10), 0, C | A)}},
  });
}

TEST(KeyDecoder, Ss3Keys) {
  check({
      {"\x1bOP", {key(F(1))}},
      {"\x1bOQ", {key(F(2))}},
      {"\x1bOR", {key(F(3))}},
      {"\x1bOS", {key(F(4))}},
      {"\x1bOA", {key(kUp)}},
      {"\x1bOB", {key(kDown)}},
      {"\x1bOC", {key(kRight)}},
      {"\x1bOD", {key(kLeft)}},
      {"\x1bOH", {key(kHome)}},
      {"\x1bOF", {key(kEnd)}},
      {"\x1bOM", {key(win::VK_RETURN, 13)}},  // keypad Enter
      {"\x1bO2P", {key(F(1), 0, S)}},         // the modifier before the final letter
      {"\x1bO5D", {key(kLeft, 0, C)}},
  });
}

TEST(KeyDecoder, RxvtModifierSuffixes) {
  check({
      {"\x1b[2$", {key(kIns, 0, S)}},
      {"\x1b[3^", {key(kDel, 0, C)}},
      {"\x1b[7$", {key(kHome, 0, S)}},
      {"\x1b[8^", {key(kEnd, 0, C)}},
      {"\x1b[5@", {key(kPgUp, 0, C | S)}},
      {"\x1b[11^", {key(F(1), 0, C)}},
      {"\x1b[23$", {key(F(11), 0, S)}},
      {"\x1b[a", {key(kUp, 0, S)}},
      {"\x1b[b", {key(kDown, 0, S)}},
      {"\x1b[c", {key(kRight, 0, S)}},
      {"\x1b[d", {key(kLeft, 0, S)}},
      {"\x1bOa", {key(kUp, 0, C)}},
      {"\x1bOd", {key(kLeft, 0, C)}},
  });
}

TEST(KeyDecoder, EscapeBeforeACharacterOrAKeyIsAlt) {
  check({
      {"\x1b", {key(win::VK_ESCAPE, 27)}},
      {"\x1bx", {key('X', 'x', A)}},
      {"\x1b" "F", {key('F', 'F', A | S)}},
      {"\x1b" "1", {key('1', '1', A)}},
      {"\x1b\r", {key(win::VK_RETURN, 13, A)}},
      {"\x1b\x7f", {key(win::VK_BACK, 8, A)}},
      {"\x1b\xc3\xa9", {key(0, 0xE9, A)}},  // a UTF-8 letter
      {"\x1b[", {key(0, '[', A)}},          // nothing more came: Alt+[, no sequence
      {"\x1bO", {key('O', 'O', A | S)}},
      {"\x1b\x1bOS", {key(F(4), 0, A)}},    // Alt+F4 as ESC and the F4 key
      {"\x1b\x1b[A", {key(kUp, 0, A)}},
      {"\x1b\x1b[1;5D", {key(kLeft, 0, C | A)}},
      {"\x1b\x1b", {key(win::VK_ESCAPE, 27, A)}},
      {"\x1b\x1b\x1b", {key(win::VK_ESCAPE, 27, A), key(win::VK_ESCAPE, 27)}},
      {"\x1b\x1bx", {key(win::VK_ESCAPE, 27, A), key('X', 'x')}},
      {"\x1b[\x1bOA", {key(0, '[', A), key(kUp)}},
  });
}

TEST(KeyDecoder, CharactersAndControls) {
  check({
      {std::string_view("\0", 1), {key(win::VK_SPACE, 0, C)}},  // NUL: Ctrl+Space, Ctrl+@
      {"\r", {key(win::VK_RETURN, 13)}},
      {"\n", {key(win::VK_RETURN, 13)}},
      {"\t", {key(win::VK_TAB, 9)}},
      {"\x7f", {key(win::VK_BACK, 8)}},
      {"\b", {key(win::VK_BACK, 8)}},
      {"\x01", {key('A', 1, C)}},
      {"\x1a", {key('Z', 26, C)}},
      {" ", {key(win::VK_SPACE, ' ')}},
      {"aQ7~", {key('A', 'a'), key('Q', 'Q', S), key('7', '7'), key(0, '~')}},
      {"\xc3\xa9\xe2\x82\xac", {key(0, 0xE9), key(0, 0x80)}},  // e acute, euro sign
      {"\xe9z", {key(0, '?'), key('Z', 'z')}},                 // not UTF-8
      {"\xc3\x1b[A", {key(0, '?'), key(kUp)}},  // a character broken off by a sequence
      {"\xe2\x82", {key(0, '?'), key(0, '?')}},  // broken off by the pause
  });
}

// A character beyond ASCII keeps its code point whole beside its ANSI byte, however many bits
// it takes: programs get it so.
TEST(KeyDecoder, TypedCharactersKeepTheirCodePoint) {
  const struct {
    std::string_view bytes;
    uint8_t ch;
    char32_t uch;
  } cases[] = {
      {"\xf0\x9f\x99\x82", '?', U'\U0001F642'},  // a smiling face
      {"\xf0\x9d\x95\x8f", '?', U'\U0001D54F'},  // a double-struck X
      {"\xf4\x8f\xbf\xbf", '?', U'\U0010FFFF'},
      {"\xe2\x86\x92", '?', U'\u2192'},
      {"\xc3\xa9", 0xE9, U'\u00E9'},
      {"x", 'x', 0},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    for (char b : c.bytes) d.push(static_cast<uint8_t>(b));
    InputEvent ev;
    ASSERT_TRUE(d.next(&ev)) << c.bytes;
    EXPECT_EQ(ev.kind, InputEvent::Key) << c.bytes;
    EXPECT_EQ(ev.ch, c.ch) << c.bytes;
    EXPECT_EQ(static_cast<uint32_t>(ev.uch), static_cast<uint32_t>(c.uch)) << c.bytes;
    EXPECT_FALSE(d.next(&ev)) << c.bytes;
  }
}

TEST(KeyDecoder, SgrMouseReports) {
  check({
      {"\x1b[<0;10;5M", {"MouseDown x=9 y=4 button=1 wheel=0"}},
      {"\x1b[<0;10;5m", {"MouseUp x=9 y=4 button=1 wheel=0"}},
      {"\x1b[<32;3;4M", {"MouseMove x=2 y=3 button=1 wheel=0"}},
      {"\x1b[<65;1;2M", {"Wheel x=0 y=1 button=0 wheel=1"}},
      {"\x1b[<66;1;2Mx", {key('X', 'x')}},  // a horizontal wheel gives nothing, and is not typed
  });
}

TEST(KeyDecoder, UnknownOrBrokenSequencesAreNeverTyped) {
  const std::string long_csi = "\x1b[" + std::string(200, '1') + "~z";
  check({
      {"a\x1b[99~b", {key('A', 'a'), key('B', 'b')}},
      {"\x1b[1;5X", {}},
      {"\x1b[200~", {}},        // a paste marker
      {"\x1b[?1;2c", {}},       // a reply to a terminal query
      {"\x1b[>0;95;0c", {}},
      {"\x1b[1 q", {}},         // a middle byte: no key has one
      {"\x1b[I", {}},           // focus reports
      {"\x1bOx", {}},           // SS3 keys not known without the description
      {"\x1b[M !!x", {key('X', 'x')}},  // an old-form mouse report and its three bytes
      {"\x1b[1;5", {}},         // broken off by the pause
      {"\x1b[1;5\x01", {key('A', 1, C)}},  // broken off by a byte that cannot be in it
      {"\x1b[1;\x1b[B", {key(kDown)}},
      {long_csi, {key('Z', 'z')}},
      {"\x1b[A\x1b[1;2B\x1bOP", {key(kUp), key(kDown, 0, S), key(F(1))}},
  });
}

TEST(KeyDecoder, WaitsTellALoneEscFromASequence) {
  KeyDecoder d;
  InputEvent ev;
  EXPECT_EQ(d.wait_ms(), 0);
  d.push(0x1B);
  EXPECT_EQ(d.wait_ms(), KeyDecoder::kEscapeDelayMs);
  EXPECT_FALSE(d.next(&ev));
  d.push('[');
  EXPECT_EQ(d.wait_ms(), KeyDecoder::kEscapeDelayMs);  // Alt+[ or a sequence: not known yet
  d.push('1');
  EXPECT_EQ(d.wait_ms(), KeyDecoder::kSequenceWaitMs);
  EXPECT_FALSE(d.next(&ev));
  d.push('~');
  EXPECT_EQ(d.wait_ms(), 0);
  ASSERT_TRUE(d.next(&ev));
  EXPECT_EQ(describe(ev), key(kHome));

  // Esc, a pause, then a letter: two keys, no Alt.
  d.push(0x1B);
  d.cut();
  d.push('x');
  ASSERT_TRUE(d.next(&ev));
  EXPECT_EQ(describe(ev), key(win::VK_ESCAPE, 27));
  ASSERT_TRUE(d.next(&ev));
  EXPECT_EQ(describe(ev), key('X', 'x'));

  d.push(0xC3);
  EXPECT_EQ(d.wait_ms(), KeyDecoder::kSequenceWaitMs);
  EXPECT_FALSE(d.next(&ev));
  d.push(0xA9);
  ASSERT_TRUE(d.next(&ev));
  EXPECT_EQ(describe(ev), key(0, 0xE9));
  EXPECT_EQ(d.wait_ms(), 0);
}

InputEvent event(uint16_t vk, int mods = 0) {
  InputEvent ev;
  ev.kind = InputEvent::Key;
  ev.vk = vk;
  ev.mods = mods;
  return ev;
}

TEST(KeyDecoder, TheDescriptionAddsSequencesButChangesNoneItKnows) {
  KeyDecoder d;
  d.add_sequence("\x1b[[A", event(F(1)));           // a console's F1
  d.add_sequence("\x1bOw", event(kHome));           // a keypad corner
  d.add_sequence("\x1b[1~", event(kEnd));           // known: stays Home
  d.add_sequence("\b", event(kLeft));               // no ESC: Backspace stays Backspace
  d.add_sequence("\x1b[[A", event(F(2)));           // the first meaning stays
  EXPECT_EQ(decode(d, "\x1b[[A"), std::vector<std::string>{key(F(1))});
  EXPECT_EQ(decode(d, "\x1b\x1b[[A"), std::vector<std::string>{key(F(1), 0, A)});
  EXPECT_EQ(decode(d, "\x1bOw"), std::vector<std::string>{key(kHome)});
  EXPECT_EQ(decode(d, "\x1b[1~"), std::vector<std::string>{key(kHome)});
  EXPECT_EQ(decode(d, "\b"), std::vector<std::string>{key(win::VK_BACK, 8)});
  // Not the console's F1 after all: the well-formed ESC [ [ is dropped, the rest read afresh.
  EXPECT_EQ(decode(d, "\x1b[[x"), std::vector<std::string>{key('X', 'x')});

  InputEvent ev;
  for (char b : std::string_view("\x1b[[")) d.push(static_cast<uint8_t>(b));
  EXPECT_FALSE(d.next(&ev));  // still may become the console's F1
  EXPECT_GT(d.wait_ms(), 0);
  d.cut();
  EXPECT_FALSE(d.next(&ev));  // a well-formed sequence of its own: dropped
}

TEST(KeyDecoder, BytesOfASingleByteCharacterSet) {
  KeyDecoder d([](uint8_t b) { return b == 0xE9 ? U'\u00E9' : U'?'; });
  EXPECT_EQ(decode(d, "\xe9\x1b\xe9\xc3"),
            (std::vector<std::string>{key(0, 0xE9), key(0, 0xE9, A), key(0, '?')}));
  EXPECT_EQ(decode(d, "\x1b[1;5D"), std::vector<std::string>{key(kLeft, 0, C)});
}

// A bracketed paste is one event with its text, whatever keys and sequences it holds; the
// bytes around it stay keys.
TEST(KeyDecoder, BracketedPasteIsOnePaste) {
  check({
      {"\x1b[200~ls -l\r\ncd ..\x1b[201~", {"Paste ls -l\r\ncd .."}},
      {"a\x1b[200~\x1b[A\x1bOP\x03\x1b[201~b", {key('A', 'a'), "Paste \x1b[A\x1bOP\x03", key('B', 'b')}},
      {"\x1b[200~\x1b[201~", {"Paste "}},
      {"\x1b[200~caf\xc3\xa9\x1b[201~", {"Paste caf\xc3\xa9"}},
      // Keys typed in the same moment, read with the paste: they follow it.
      {"\x1b[200~abc\x1b[201~def\r", {"Paste abc", key('D', 'd'), key('E', 'e'), key('F', 'f'), key(win::VK_RETURN, 13)}},
  });
}

// A pause inside a paste (a slow link, a long paste) does not end it: only its end mark does.
TEST(KeyDecoder, PasteOutlastsPauses) {
  KeyDecoder d;
  EXPECT_TRUE(decode(d, "\x1b[200~first\x1b").empty());
  EXPECT_TRUE(decode(d, "[20").empty());
  EXPECT_EQ(decode(d, "1~x"), (std::vector<std::string>{"Paste first", key('X', 'x')}));
}

// A locale that is not UTF-8 pastes in its own set; the text comes out as UTF-8.
TEST(KeyDecoder, SingleBytePasteBecomesUtf8) {
  KeyDecoder d([](uint8_t b) -> char32_t { return b == 0xE9 ? U'\u00e9' : U'?'; });
  EXPECT_EQ(decode(d, "\x1b[200~caf\xe9\x1b[201~"), std::vector<std::string>{"Paste caf\xc3\xa9"});
}

}  // namespace
}  // namespace platform::tty
