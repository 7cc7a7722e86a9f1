#include "platform/display/key_decoder.h"

#include <algorithm>

#include "platform/display/codepages.h"
#include "platform/display/utf8.h"
#include "platform/win.h"

namespace platform::tty {
namespace {

constexpr uint8_t ESC = 0x1B;
// Longest sequence held while its parameters come; a longer one is dropped up to its end.
constexpr size_t kMaxHeld = 64;
constexpr std::string_view kPasteStart = "\033[200~";
constexpr size_t kMaxPaste = 16u << 20;  // a paste longer than this is cut

using Extras = std::vector<std::pair<std::string, InputEvent>>;

// What the bytes held so far make.
struct Match {
  enum Kind : uint8_t { None, More, Key, Skip, Alt } kind = None;
  size_t len = 0;  // bytes taken; Alt takes the ESC only, the character after it is read afresh
  InputEvent ev;
};

Match more() { return Match{Match::More, 0, {}}; }
Match skip(size_t len) { return Match{Match::Skip, len, {}}; }
Match alt() { return Match{Match::Alt, 1, {}}; }
Match found(const InputEvent& ev, size_t len) { return Match{Match::Key, len, ev}; }

InputEvent key(uint16_t vk, uint8_t ch = 0, int mods = 0) {
  InputEvent ev;
  ev.kind = InputEvent::Key;
  ev.vk = vk;
  ev.ch = ch;
  ev.mods = mods;
  return ev;
}

uint16_t fkey(int n) { return static_cast<uint16_t>(win::VK_F1 + n - 1); }

// Keys of "CSI n ~" (and of rxvt's n$, n^, n@): the VT220 editing keypad and function keys.
uint16_t numbered_key(int n) {
  switch (n) {
    case 1:  // VT220 Find, Home on a PC keyboard
    case 7:  // rxvt
      return win::VK_HOME;
    case 2: return win::VK_INSERT;
    case 3: return win::VK_DELETE;
    case 4:  // VT220 Select, End on a PC keyboard
    case 8:  // rxvt
      return win::VK_END;
    case 5: return win::VK_PRIOR;
    case 6: return win::VK_NEXT;
    default: break;
  }
  if (n >= 11 && n <= 15) return fkey(n - 10);
  if (n >= 17 && n <= 21) return fkey(n - 11);
  if (n == 23 || n == 24) return fkey(n - 12);
  return 0;
}

// Keys named by the final letter of a CSI or SS3 sequence.
uint16_t letter_key(uint8_t f) {
  switch (f) {
    case 'A': return win::VK_UP;
    case 'B': return win::VK_DOWN;
    case 'C': return win::VK_RIGHT;
    case 'D': return win::VK_LEFT;
    case 'H': return win::VK_HOME;
    case 'F': return win::VK_END;
    case 'P': return fkey(1);
    case 'Q': return fkey(2);
    case 'R': return fkey(3);
    case 'S': return fkey(4);
    default: return 0;
  }
}

// rxvt's arrows with a modifier: lower-case letters, Shift after CSI, Ctrl after SS3.
uint16_t rxvt_arrow(uint8_t f) {
  switch (f) {
    case 'a': return win::VK_UP;
    case 'b': return win::VK_DOWN;
    case 'c': return win::VK_RIGHT;
    case 'd': return win::VK_LEFT;
    default: return 0;
  }
}

// Numbers separated by ';'; what follows a ':' in a field (sub-parameters) is ignored.
struct Params {
  static constexpr int kMax = 4;
  int n = 0;  // fields given
  int v[kMax] = {};
  int at(int i) const { return i < std::min(n, kMax) ? v[i] : 0; }
  int last() const { return n > 0 ? at(std::min(n, kMax) - 1) : 0; }
  // The terminal's modifier number in field i as MOD_* bits.
  int mods(int i) const { return at(i) > 1 ? modifier_bits(at(i)) : 0; }
};

Params parse_params(std::string_view p) {
  Params r;
  if (p.empty()) return r;
  r.n = 1;
  bool sub = false;
  for (char c : p) {
    if (c == ';') {
      ++r.n;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub && r.n <= Params::kMax) {
      int& x = r.v[r.n - 1];
      if (x < 100000) x = x * 10 + (c - '0');
    }
  }
  return r;
}

Match csi_key(const Params& p, uint8_t f, size_t len) {
  if (const uint16_t vk = letter_key(f)) return found(key(vk, 0, p.mods(1)), len);
  if (f == 'Z') return found(key(win::VK_TAB, 9, MOD_SHIFT | p.mods(1)), len);
  if (const uint16_t vk = rxvt_arrow(f); vk && p.n == 0) return found(key(vk, 0, MOD_SHIFT), len);
  if (f == '~' || f == '$' || f == '^' || f == '@') {
    const uint16_t vk = numbered_key(p.at(0));
    if (vk == 0) return skip(len);
    const int mods = f == '~'   ? p.mods(1)
                     : f == '$' ? MOD_SHIFT
                     : f == '^' ? MOD_CTRL
                                : MOD_CTRL | MOD_SHIFT;
    return found(key(vk, 0, mods), len);
  }
  return skip(len);
}

// s begins with ESC '['. A well-formed sequence is taken whole, known or not; one broken off
// by a byte that cannot be in it is dropped, and that byte is read afresh.
Match csi(std::string_view s, bool final) {
  size_t i = 2;
  if (i == s.size()) return final ? alt() : more();
  if (s[2] == 'M')  // an old-form mouse report: three raw bytes follow
    return s.size() >= 6 ? skip(6) : final ? skip(s.size()) : more();
  uint8_t priv = 0;
  if (s[i] >= '<' && s[i] <= '?') priv = static_cast<uint8_t>(s[i++]);
  const size_t p0 = i;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  const size_t p1 = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) {
    // rxvt ends a key with '$' (Shift), which the sequence grammar counts as a middle byte.
    if (s[i] == '$' && i == p1 && p1 > p0 && priv == 0)
      return csi_key(parse_params(s.substr(p0, p1 - p0)), '$', i + 1);
    ++i;
  }
  if (i == s.size()) return final ? skip(i) : more();
  const auto f = static_cast<uint8_t>(s[i]);
  if (f < 0x40 || f > 0x7E) return i == 2 ? alt() : skip(i);
  if (i > p1) return skip(i + 1);
  if (priv == '<' && (f == 'M' || f == 'm')) {
    InputEvent ev;
    return decode_sgr_mouse(s.substr(p0, i + 1 - p0), &ev) ? found(ev, i + 1) : skip(i + 1);
  }
  if (priv != 0) return skip(i + 1);
  return csi_key(parse_params(s.substr(p0, p1 - p0)), f, i + 1);
}

// s begins with ESC 'O': one final byte, after the modifier number some terminals put first.
Match ss3(std::string_view s, bool final) {
  size_t i = 2;
  while (i < s.size() && i < 10 && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i == s.size()) return final ? (i == 2 ? alt() : skip(i)) : more();
  const auto f = static_cast<uint8_t>(s[i]);
  if (f < 0x40 || f > 0x7E) return i == 2 ? alt() : skip(i);
  const Params p = parse_params(s.substr(2, i - 2));
  const int mods = p.last() > 1 ? modifier_bits(p.last()) : 0;
  if (const uint16_t vk = letter_key(f)) return found(key(vk, 0, mods), i + 1);
  if (f == 'M') return found(key(win::VK_RETURN, 13, mods), i + 1);  // keypad Enter
  if (const uint16_t vk = rxvt_arrow(f); vk && i == 2) return found(key(vk, 0, MOD_CTRL), i + 1);
  return skip(i + 1);
}

// The longest sequence of the terminal's description that s begins with; More while s may
// still grow into a longer one.
Match match_extra(std::string_view s, bool final, const Extras& extras) {
  Match best;
  bool longer = false;
  for (const auto& [seq, ev] : extras) {
    if (s.substr(0, seq.size()) == seq) {
      if (seq.size() > best.len) best = found(ev, seq.size());
    } else if (seq.size() > s.size() && std::string_view(seq).substr(0, s.size()) == s) {
      longer = true;
    }
  }
  if (longer && !final) return more();
  return best;
}

// s begins with ESC. final: no more bytes are coming for now. alt_prefix: ESC before a
// sequence (or before Esc) is Alt with that key, as terminals send Alt+F4 as ESC ESC O S.
Match match(std::string_view s, bool final, bool alt_prefix, const Extras* extras) {
  if (s.size() == 1) return final ? found(key(win::VK_ESCAPE, 27), 1) : more();
  const auto c = static_cast<uint8_t>(s[1]);
  if (c == ESC) {
    if (!alt_prefix) return found(key(win::VK_ESCAPE, 27), 1);
    Match in = match(s.substr(1), final, false, extras);
    switch (in.kind) {
      case Match::More:
        return in;
      case Match::Skip:
        ++in.len;
        return in;
      case Match::Key:
        if (in.ev.kind != InputEvent::Key) return found(key(win::VK_ESCAPE, 27), 1);
        in.ev.mods |= MOD_ALT;
        ++in.len;
        return in;
      default:  // ESC ESC and a character: Alt+Esc, then the character
        return found(key(win::VK_ESCAPE, 27, MOD_ALT), 2);
    }
  }
  const Match b = c == '[' ? csi(s, final) : c == 'O' ? ss3(s, final) : alt();
  if (b.kind == Match::Key || b.kind == Match::More || extras == nullptr) return b;
  const Match e = match_extra(s, final, *extras);
  return e.kind != Match::None ? e : b;
}

}  // namespace

void KeyDecoder::add_sequence(std::string_view seq, const InputEvent& ev) {
  if (seq.size() < 2 || static_cast<uint8_t>(seq[0]) != ESC) return;
  const Match known = match(seq, true, true, nullptr);
  if (known.kind == Match::Key && known.len == seq.size()) return;
  for (const auto& e : extra_)
    if (e.first == seq) return;
  extra_.emplace_back(std::string(seq), ev);
}

void KeyDecoder::resolve(bool final) {
  while (!held_.empty()) {
    if (held_ == kPasteStart) {
      held_.clear();
      pasting_ = true;
      paste_.clear();
      return;
    }
    const Match m = match(held_, final, true, &extra_);
    if (m.kind == Match::More) {
      if (held_.size() < kMaxHeld) return;
      held_.clear();
      skipping_ = true;
      return;
    }
    const std::string rest = held_.substr(m.len);
    held_.clear();
    if (m.kind == Match::Key) out_.push_back(m.ev);
    if (m.kind == Match::Alt) alt_next_ = true;
    for (char b : rest) push(static_cast<uint8_t>(b));
    // push() has decided what it could; after a cut whatever it holds again is decided too.
    if (!final) return;
  }
}

void KeyDecoder::push(uint8_t byte) {
  if (pasting_) {
    paste_byte(byte);
    return;
  }
  if (skipping_) {
    if (byte >= 0x20 && byte <= 0x3F) return;
    skipping_ = false;
    if (byte >= 0x40 && byte <= 0x7E) return;
  }
  if (!held_.empty()) {
    held_.push_back(static_cast<char>(byte));
    resolve(false);
    return;
  }
  if (byte == ESC) {
    utf8_.cut();  // a character broken off by the sequence comes out before it
    drain_utf8();
    held_.push_back(static_cast<char>(byte));
    return;
  }
  text_byte(byte);
}

void KeyDecoder::cut() {
  if (pasting_) return;  // a paste ends only with its end mark, however slowly it comes
  resolve(true);
  utf8_.cut();
  drain_utf8();
  skipping_ = false;
  alt_next_ = false;
}

int KeyDecoder::wait_ms() const {
  if (!held_.empty()) return held_.size() <= 2 ? kEscapeDelayMs : kSequenceWaitMs;
  return utf8_.partial() ? kSequenceWaitMs : 0;
}

bool KeyDecoder::next(InputEvent* ev) {
  if (out_.empty()) return false;
  *ev = out_.front();
  out_.pop_front();
  return true;
}

void KeyDecoder::paste_byte(uint8_t byte) {
  static constexpr std::string_view kEnd = "\033[201~";
  paste_.push_back(static_cast<char>(byte));
  if (paste_.size() < kEnd.size() ||
      std::string_view(paste_).substr(paste_.size() - kEnd.size()) != kEnd) {
    // Past the bound only the last bytes are kept, to find the end mark.
    if (paste_.size() > kMaxPaste + kEnd.size()) paste_.erase(kMaxPaste, 1);
    return;
  }
  paste_.resize(std::min(paste_.size() - kEnd.size(), kMaxPaste));
  pasting_ = false;
  InputEvent ev;
  ev.kind = InputEvent::Paste;
  if (single_byte_) {
    // A terminal that does not speak UTF-8 pastes in the locale's own set.
    for (unsigned char c : paste_) {
      if (c < 0x80) ev.text.push_back(static_cast<char>(c));
      else utf8::append(&ev.text, single_byte_(c));
    }
  } else {
    ev.text = std::move(paste_);
  }
  paste_.clear();
  out_.push_back(std::move(ev));
}

void KeyDecoder::text_byte(uint8_t byte) {
  if (single_byte_ && byte >= 0x80) {
    emit_char(single_byte_(byte));
    return;
  }
  utf8_.push(byte);
  drain_utf8();
}

void KeyDecoder::drain_utf8() {
  char32_t c = 0;
  while (utf8_.next(&c)) emit_char(c);
}

void KeyDecoder::emit_char(char32_t c) {
  InputEvent ev;
  if (decode_char(static_cast<uint32_t>(c), &ev)) {
    if (alt_next_) ev.mods |= MOD_ALT;
    out_.push_back(ev);
  }
  alt_next_ = false;
}

}  // namespace platform::tty
