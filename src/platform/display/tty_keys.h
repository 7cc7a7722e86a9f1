// Pure decoding of the pieces of terminal input, so that it can be tested without a terminal:
// characters, SGR mouse reports and UTF-8 assembly for the key decoder (key_decoder.h), and the
// meaning of the keys a terminal's description names, which the tty display adds to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display/display.h"

namespace platform::tty {

// A character typed: control characters, ASCII and any other Unicode character (converted to
// Windows ANSI, '?' when it has no byte there).
bool decode_char(uint32_t wc, InputEvent* ev);

// A function-key code of ncurses with a standard KEY_* value.
bool decode_keycode(int code, InputEvent* ev);

// A key the terminal description names in its extended capabilities, such as "kUP5"
// (Ctrl+Up) or "kDC3" (Alt+Delete); the digit is the terminal's modifier number.
bool decode_key_name(std::string_view name, InputEvent* ev);

// The rest of an SGR mouse report after its "ESC [ <" prefix: "Cb;Cx;CyM" or "...m". Returns
// false for a malformed report or one that gives no event (horizontal wheel).
bool decode_sgr_mouse(std::string_view tail, InputEvent* ev);

// Assembles typed bytes into characters. A byte that is no part of a well-formed UTF-8 sequence
// (a stray continuation byte, a lead byte whose sequence breaks off, an overlong form, a
// surrogate, a byte that never occurs) comes out as '?', and the bytes after it are read
// afresh, so nothing typed after a bad byte is lost.
class Utf8Input {
 public:
  void push(uint8_t byte);
  // No more bytes are coming for now: the bytes of a sequence begun and not finished come out
  // as '?' each.
  void cut();
  bool partial() const { return have_ > 0; }
  // Takes the next character assembled; false when there is none.
  bool next(char32_t* c);

 private:
  void emit(char32_t c);
  bool fits(uint8_t byte) const;  // a continuation byte that may follow those held

  uint8_t held_[4] = {};
  int have_ = 0;  // bytes held of the sequence begun
  int need_ = 0;  // its length
  char32_t out_[8] = {};
  int out_head_ = 0;
  int out_count_ = 0;
};

// The terminal's modifier number (1 + shift 1 + alt 2 + ctrl 4) as MOD_* bits.
int modifier_bits(int terminal_modifier);

}  // namespace platform::tty
