/*
 * Turns single pieces of terminal input into InputEvents, and raw bytes into characters. Each
 * decode function takes one complete piece, fills *ev and returns true, or returns false when the
 * piece gives no event; those for keys write the event through set_key. They keep nothing between
 * calls. Utf8Input does: push() gathers a sequence in held_ and queues what it completes in out_,
 * from which next() takes characters in order.
 */
#include "platform/display/tty_keys.h"

// win.h before curses.h: curses defines TRUE and FALSE as macros, which win.h declares.
#include "platform/win.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/display/codepages.h"

namespace platform::tty {
namespace {

// Resets the whole event first, so nothing of an earlier event stays in the fields a key does not
// set.
void set_key(InputEvent* ev, uint16_t vk, uint8_t ch, int mods) {
  *ev = InputEvent{};
  ev->kind = InputEvent::Key;
  ev->vk = vk;
  ev->ch = ch;
  ev->mods = mods;
}

// Virtual keys of the named keys of terminal descriptions ("kUP", "kDC", ...).
struct NamedKey {
  std::string_view name;
  uint16_t vk;
};
constexpr NamedKey kNamedKeys[] = {
    {"kUP", win::VK_UP},     {"kDN", win::VK_DOWN},    {"kLFT", win::VK_LEFT},
    {"kRIT", win::VK_RIGHT}, {"kHOM", win::VK_HOME},   {"kEND", win::VK_END},
    {"kPRV", win::VK_PRIOR}, {"kNXT", win::VK_NEXT},   {"kIC", win::VK_INSERT},
    {"kDC", win::VK_DELETE},
};

}  // namespace

// The number is one more than the sum of its bits: 6 gives 5, which is Shift and Ctrl. 1 or less
// gives no modifiers.
int modifier_bits(int terminal_modifier) {
  int m = terminal_modifier - 1;
  if (m <= 0) return 0;
  int bits = 0;
  if (m & 1) bits |= MOD_SHIFT;
  if (m & 2) bits |= MOD_ALT;
  if (m & 4) bits |= MOD_CTRL;
  return bits;
}

bool decode_char(uint32_t wc, InputEvent* ev) {
  switch (wc) {
    case 13:
    case 10:  // some terminals send LF for Enter; Ctrl+J cannot be told apart
      set_key(ev, win::VK_RETURN, 13, 0);
      return true;
    case 9:
      set_key(ev, win::VK_TAB, 9, 0);
      return true;
    case 8:
    case 127:
      set_key(ev, win::VK_BACK, 8, 0);
      return true;
    // Escape sequences have to be recognised before this call, since 27 is taken here as the key
    // itself.
    case 27:
      set_key(ev, win::VK_ESCAPE, 27, 0);
      return true;
    case 0:  // Ctrl+Space and Ctrl+@
      set_key(ev, win::VK_SPACE, 0, MOD_CTRL);
      return true;
    default:
      break;
  }
  // The control codes left up to 26 are Ctrl with a letter: 3 gives 'A' + 2, the C key. Ctrl+H, I,
  // J and M never get here, as their codes were taken above for Backspace, Tab and Enter.
  if (wc < 27) {
    set_key(ev, static_cast<uint16_t>('A' + wc - 1), static_cast<uint8_t>(wc), MOD_CTRL);
    return true;
  }
  if (wc < 32) {  // Ctrl+\ ] ^ _
    set_key(ev, 0, static_cast<uint8_t>(wc), MOD_CTRL);
    return true;
  }
  if (wc == ' ') {
    set_key(ev, win::VK_SPACE, ' ', 0);
    return true;
  }
  if (wc >= 'a' && wc <= 'z') {
    set_key(ev, static_cast<uint16_t>(wc - 'a' + 'A'), static_cast<uint8_t>(wc), 0);
    return true;
  }
  if (wc >= 'A' && wc <= 'Z') {
    set_key(ev, static_cast<uint16_t>(wc), static_cast<uint8_t>(wc), MOD_SHIFT);
    return true;
  }
  if (wc >= '0' && wc <= '9') {
    set_key(ev, static_cast<uint16_t>(wc), static_cast<uint8_t>(wc), 0);
    return true;
  }
  // Punctuation gets virtual key 0, so only ch tells which character was typed.
  if (wc < 0x7F) {
    set_key(ev, 0, static_cast<uint8_t>(wc), 0);
    return true;
  }
  if (wc < 0xA0) return false;  // C1 controls type nothing
  set_key(ev, 0, unicode_to_cp(CodePage::Ansi, static_cast<char32_t>(wc)), 0);
  // Must follow set_key, which resets the event. It keeps the exact character where ch holds only
  // its ANSI form.
  ev->uch = static_cast<char32_t>(wc);
  return true;
}

bool decode_keycode(int code, InputEvent* ev) {
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    // Terminals number modified function keys in blocks of 12: Shift, Ctrl, Ctrl+Shift, Alt,
    // Alt+Shift.
    static constexpr int kBlockMods[] = {0, MOD_SHIFT, MOD_CTRL, MOD_CTRL | MOD_SHIFT, MOD_ALT,
                                         MOD_ALT | MOD_SHIFT};
    int n = code - KEY_F(1);
    // KEY_F(29) gives n = 28: 28 % 12 = 4 is F5 and block 28 / 12 = 2 is Ctrl. The highest code,
    // KEY_F(63), gives block 5, the last entry of kBlockMods.
    set_key(ev, static_cast<uint16_t>(win::VK_F1 + n % 12), 0, kBlockMods[n / 12]);
    return true;
  }
  struct Code {
    int code;
    uint16_t vk;
    uint8_t ch;
    int mods;
  };
  // ncurses has no codes for Shift+Up and Shift+Down, so its scroll codes KEY_SR and KEY_SF stand
  // for them.
  static const Code kCodes[] = {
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
      {KEY_SF, win::VK_DOWN, 0, MOD_SHIFT},
      {KEY_SLEFT, win::VK_LEFT, 0, MOD_SHIFT},
      {KEY_SRIGHT, win::VK_RIGHT, 0, MOD_SHIFT},
      {KEY_SHOME, win::VK_HOME, 0, MOD_SHIFT},
      {KEY_SEND, win::VK_END, 0, MOD_SHIFT},
      {KEY_SPREVIOUS, win::VK_PRIOR, 0, MOD_SHIFT},
      {KEY_SNEXT, win::VK_NEXT, 0, MOD_SHIFT},
      {KEY_SIC, win::VK_INSERT, 0, MOD_SHIFT},
      {KEY_SDC, win::VK_DELETE, 0, MOD_SHIFT},
      {KEY_A1, win::VK_HOME, 0, 0},  // keypad corners and centre
      {KEY_A3, win::VK_PRIOR, 0, 0},
      {KEY_C1, win::VK_END, 0, 0},
      {KEY_C3, win::VK_NEXT, 0, 0},
      {KEY_FIND, win::VK_HOME, 0, 0},  // the editing keypad of some terminals
      {KEY_SELECT, win::VK_END, 0, 0},
  };
  for (const Code& c : kCodes) {
    if (c.code == code) {
      set_key(ev, c.vk, c.ch, c.mods);
      return true;
    }
  }
  return false;
}

bool decode_key_name(std::string_view name, InputEvent* ev) {
  for (const NamedKey& k : kNamedKeys) {
    // Exactly one character must follow the table's name: "kUP5" matches "kUP" and leaves '5',
    // which is Ctrl. Plain "kUP" matches nothing.
    if (name.size() != k.name.size() + 1 || name.substr(0, k.name.size()) != k.name) continue;
    char d = name.back();
    if (d < '2' || d > '8') return false;
    set_key(ev, k.vk, 0, modifier_bits(d - '0'));
    return true;
  }
  return false;
}

// "0;10;5M" gives MouseDown of button 1 at x 9, y 4; with a final 'm' it is MouseUp.
bool decode_sgr_mouse(std::string_view tail, InputEvent* ev) {
  int v[3] = {0, 0, 0};
  size_t i = 0;
  for (int f = 0; f < 3; ++f) {
    size_t start = i;
    // Six digits at most keep the value within an int; a seventh is then read as the separator and
    // refused.
    while (i < tail.size() && tail[i] >= '0' && tail[i] <= '9' && i - start < 6) {
      v[f] = v[f] * 10 + (tail[i] - '0');
      ++i;
    }
    if (i == start || i >= tail.size()) return false;
    char sep = tail[i++];
    if (f < 2 ? sep != ';' : (sep != 'M' && sep != 'm')) return false;
  }
  if (i != tail.size() || v[1] < 1 || v[2] < 1) return false;
  const int cb = v[0];
  const bool release = tail.back() == 'm';
  *ev = InputEvent{};
  // Reports count cells from 1, events from 0. The event is already reset here, so *ev is changed
  // even when a later test returns false.
  ev->x = v[1] - 1;
  ev->y = v[2] - 1;
  if (cb & 4) ev->mods |= MOD_SHIFT;
  if (cb & 8) ev->mods |= MOD_ALT;
  if (cb & 16) ev->mods |= MOD_CTRL;
  const int low = cb & 3;
  if (cb & 64) {
    if (release || low > 1 || (cb & 128)) return false;  // horizontal wheel, extra buttons
    ev->kind = InputEvent::Wheel;
    ev->wheel = low == 0 ? -1 : 1;
    return true;
  }
  if (cb & 128) return false;  // buttons 8 to 11
  if (cb & 32) {
    ev->kind = InputEvent::MouseMove;
    // In a move, low bits 3 mean no button is held: 35 gives button 0, 32 gives button 1.
    ev->button = low == 3 ? 0 : low + 1;
    return true;
  }
  if (low == 3) return false;  // the "no button" of old release reports
  ev->kind = release ? InputEvent::MouseUp : InputEvent::MouseDown;
  ev->button = low + 1;
  return true;
}

void Utf8Input::emit(char32_t c) {
  // Callers take what one byte completes before pushing the next: at most four characters wait.
  out_[(out_head_ + out_count_) % 8] = c;
  if (out_count_ < 8) ++out_count_;
}

bool Utf8Input::next(char32_t* c) {
  if (out_count_ == 0) return false;
  *c = out_[out_head_];
  out_head_ = (out_head_ + 1) % 8;
  --out_count_;
  return true;
}

bool Utf8Input::fits(uint8_t byte) const {
  if (have_ == 1) {  // the second byte rules out overlong forms, surrogates and > U+10FFFF
    switch (held_[0]) {
      case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
      case 0xED: return byte >= 0x80 && byte <= 0x9F;
      case 0xF0: return byte >= 0x90 && byte <= 0xBF;
      case 0xF4: return byte >= 0x80 && byte <= 0x8F;
      default: break;
    }
  }
  return byte >= 0x80 && byte <= 0xBF;
}

// Does nothing when no sequence is begun.
void Utf8Input::cut() {
  for (int i = 0; i < have_; ++i) emit(U'?');
  have_ = 0;
}

void Utf8Input::push(uint8_t byte) {
  if (have_ > 0) {
    if (fits(byte)) {
      held_[have_++] = byte;
      if (have_ < need_) return;
      // The shift leaves the lead byte's own value bits: 0x0F for a length of 3. E2 82 AC gives 2,
      // then 0x82, then 0x20AC.
      char32_t c = held_[0] & (0x7F >> need_);
      for (int i = 1; i < need_; ++i) c = (c << 6) | (held_[i] & 0x3F);
      have_ = 0;
      emit(c);
      return;
    }
    // The held bytes come out before this one, which is then read as a fresh start: E2 82 41 gives
    // '?', '?', 'A'.
    cut();
  }
  if (byte < 0x80) {
    emit(byte);
    return;
  }
  if (byte >= 0xC2 && byte <= 0xDF) need_ = 2;
  else if (byte >= 0xE0 && byte <= 0xEF) need_ = 3;
  else if (byte >= 0xF0 && byte <= 0xF4) need_ = 4;
  else {  // a continuation byte alone, C0, C1 and F5 to FF
    emit(U'?');
    return;
  }
  // Nothing is queued yet: later bytes complete the sequence, or cut() gives it up.
  held_[0] = byte;
  have_ = 1;
}

}  // namespace platform::tty
