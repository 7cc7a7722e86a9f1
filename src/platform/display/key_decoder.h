// The one road from bytes a terminal sends to input events, taken by the tty display and by
// the headless script's typed text alike. The decoder knows the sequence families of xterm,
// VT220 and rxvt itself (CSI and SS3 keys with their modifier parameters, rxvt's $ ^ @
// suffixes, ESC and a character as Alt, SGR mouse reports), so the terminal type named by
// TERM can only add sequences, never make a known key type its bytes into a line.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/tty_keys.h"

namespace platform::tty {

class KeyDecoder {
 public:
  // How a byte above 127 outside any sequence becomes a character when the terminal does not
  // send UTF-8 (the locale's own single-byte set); nullptr: bytes are UTF-8.
  using ByteChar = char32_t (*)(uint8_t byte);
  explicit KeyDecoder(ByteChar single_byte = nullptr) : single_byte_(single_byte) {}

  // How long a lone Esc is held to learn whether it begins a sequence or an Alt+key.
  static constexpr int kEscapeDelayMs = 25;
  // How long the rest of a sequence (or UTF-8 character) begun may take on a slow link.
  static constexpr int kSequenceWaitMs = 50;

  // A sequence the terminal's description names for a key. Only sequences that begin with ESC
  // and that the decoder does not already read as a key are taken: what it knows keeps its
  // meaning whatever the description says.
  void add_sequence(std::string_view seq, const InputEvent& ev);

  // Bytes between the bracketed-paste marks (ESC [ 200 ~ and ESC [ 201 ~) come out as one Paste
  // event with their text, whatever keys or sequences they hold.
  void push(uint8_t byte);
  // No byte has come for wait_ms(): what is held is decided. A lone ESC is the Esc key, ESC
  // with one character Alt+that character, a sequence broken off is dropped, a UTF-8
  // character broken off is one '?' per byte.
  void cut();
  // Milliseconds to wait for the next byte before cut(); 0 when nothing is held.
  int wait_ms() const;
  // Takes the next event decoded; false when there is none.
  bool next(InputEvent* ev);

 private:
  void resolve(bool final);
  void text_byte(uint8_t byte);
  void drain_utf8();
  void emit_char(char32_t c);
  void paste_byte(uint8_t byte);

  ByteChar single_byte_;
  std::vector<std::pair<std::string, InputEvent>> extra_;
  std::string held_;          // an escape sequence begun: ESC and what followed it
  bool alt_next_ = false;     // the next character decoded comes with Alt
  bool skipping_ = false;     // inside an over-long CSI sequence: dropped up to its final byte
  Utf8Input utf8_;
  bool pasting_ = false;      // between the marks of a bracketed paste: bytes are text
  std::string paste_;
  std::deque<InputEvent> out_;
};

}  // namespace platform::tty
