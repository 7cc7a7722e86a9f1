#include "platform/display/tty_terminfo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace platform::tty {
namespace {

bool is_string(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }


// A template as it stands: the writer fills in its parameters and drops padding marks.
std::string cap_template(const char* name) {
  const char* s = tigetstr(name);
  return is_string(s) ? std::string(s) : std::string();
}

bool names_direct_colour(const char* colorterm) {
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

}  // namespace

std::string cap_string(const char* name) {
  std::string out;
  const char* s = tigetstr(name);
  if (!is_string(s)) return out;
  while (*s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end) {
        s = end + 1;
        continue;
      }
    }
    out.push_back(*s++);
  }
  return out;
}

std::vector<BoundKey> bound_keys() {
  // The table holds the description's key strings ("k..." capabilities), each bound to the code
  // of the last key that has it. key_defined() follows one string down the table: its code, 0
  // when it is bound to none, -1 when it begins a longer bound string; asking a code's strings
  // (keybound) walks the whole table instead, for every code asked, and so does keyname() for
  // an extended code. A NUL in a key is written \200 in the description but kept as 0 in the
  // table, where key_defined() never finds it.
  // The strings of the description by index: the standard ones in the order of strnames, then
  // the extended ones in the order of their names, which follow the extended booleans and
  // numbers in one list.
  const TERMTYPE& t = cur_term->type;
  const int ext_first = t.num_Strings - t.ext_Strings;
  auto value = [&](int i) -> const char* { return is_string(t.Strings[i]) ? t.Strings[i] : nullptr; };
  auto ext_name = [&](int i) { return t.ext_Names[t.ext_Booleans + t.ext_Numbers + (i - ext_first)]; };
  std::vector<BoundKey> keys;
  bool ambiguous = false;
  auto take = [&](const char* name, const char* s) {
    if (name == nullptr || name[0] != 'k' || s == nullptr || *s == '\0') return;
    const int code = key_defined(s);
    if (code < 0 || std::strchr(s, '\200') != nullptr) ambiguous = true;
    if (code > 0) keys.push_back(BoundKey{code, s, {}});
  };
  for (int i = 0; i < ext_first && strnames[i] != nullptr; ++i) take(strnames[i], value(i));
  for (int i = ext_first; i < t.num_Strings; ++i) take(ext_name(i), value(i));
  if (ambiguous) {
    // Every code ncurses gives, the extended keys' from KEY_MAX up, asked one by one.
    keys.clear();
    for (int code = KEY_MIN; code < KEY_MAX + 0x400; ++code) {
      char* seq = keybound(code, 0);
      for (int n = 1; seq != nullptr; ++n) {
        keys.push_back(BoundKey{code, seq, {}});
        std::free(seq);
        seq = keybound(code, n);
      }
    }
  } else {
    std::sort(keys.begin(), keys.end(), [](const BoundKey& a, const BoundKey& b) {
      return a.code != b.code ? a.code < b.code : a.seq < b.seq;
    });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const BoundKey& a, const BoundKey& b) { return a.code == b.code && a.seq == b.seq; }),
               keys.end());
  }
  // An extended key's name, as keyname() finds it: the first extended string equal to its
  // sequence.
  std::unordered_map<std::string_view, const char*> first_named;
  for (int i = ext_first; i < t.num_Strings; ++i)
    if (const char* v = value(i)) first_named.emplace(v, ext_name(i));
  for (BoundKey& k : keys) {
    if (k.code < KEY_MAX) continue;
    const auto it = first_named.find(k.seq);
    if (it != first_named.end() && it->second != nullptr) k.name = it->second;
  }
  return keys;
}

bool lacks_cursor_addressing(const char* term, int fd) {
  int err = 0;
  TERMINAL* before = cur_term;
  if (setupterm(term, fd, &err) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool lacks = !is_string(cup);
  del_curterm(cur_term);
  set_curterm(before);
  return lacks;
}

TermCaps current_caps(const char* colorterm) {
  TermCaps c;
  c.sgr0 = cap_string("sgr0");
  c.bold = cap_string("bold");
  c.rev = cap_string("rev");
  c.dim = cap_string("dim");
  c.smul = cap_string("smul");
  c.sitm = cap_string("sitm");
  c.blink = cap_string("blink");
  c.invis = cap_string("invis");
  c.smxx = cap_string("smxx");  // an extended name: read only with the extended names on
  c.smacs = cap_string("smacs");
  c.rmacs = cap_string("rmacs");
  c.civis = cap_string("civis");
  c.cnorm = cap_string("cnorm");
  c.cuf1 = cap_string("cuf1");
  c.cub1 = cap_string("cub1");
  c.setaf = cap_template("setaf");
  c.setab = cap_template("setab");
  c.setrgbf = cap_template("setrgbf");
  c.setrgbb = cap_template("setrgbb");
  c.cup = cap_template("cup");
  c.hpa = cap_template("hpa");
  c.cuf = cap_template("cuf");
  c.cub = cap_template("cub");
  c.am = tigetflag("am") > 0;
  c.xenl = tigetflag("xenl") > 0;
  const int colors = tigetnum("colors");
  c.colors = colors > 0 ? colors : 0;
  // RGB: a flag, or a number (bits a channel), or a string; the flag with 2^24 colours is the
  // description whose setaf takes the colour's value.
  const bool rgb = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || is_string(tigetstr("RGB"));
  c.setaf_rgb = tigetflag("RGB") > 0 && c.colors >= (1 << 24) && !c.setaf.empty();
  c.sgr_rgb = (rgb && !c.setaf_rgb) || tigetflag("Tc") > 0 || names_direct_colour(colorterm);
  return c;
}

bool caps_of_type(const char* term, const char* colorterm, TermCaps* caps) {
  int err = 0;
  TERMINAL* before = cur_term;
  if (setupterm(term, STDERR_FILENO, &err) != OK) return false;
  *caps = current_caps(colorterm);
  del_curterm(cur_term);
  set_curterm(before);
  return true;
}

}  // namespace platform::tty
