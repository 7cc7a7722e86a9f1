#include "platform/display/tty_terminfo.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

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

std::vector<int> bound_key_codes() {
  // Asking each code's sequences walks the whole table, so only the codes the key strings name
  // are asked for. key_defined() follows one string down the table: a code, 0 when the string
  // is bound to none, -1 when it begins a longer bound string. A NUL in a key is written \200
  // in the description but kept as 0 in the table, so key_defined() never finds such a string.
  std::vector<int> codes;
  bool ambiguous = false;
  auto take = [&](const char* name) {
    if (name == nullptr || name[0] != 'k') return;
    const char* s = tigetstr(name);
    if (!is_string(s) || *s == '\0') return;
    const int code = key_defined(s);
    if (code < 0 || std::strchr(s, '\200') != nullptr) ambiguous = true;
    if (code > 0) codes.push_back(code);
  };
  for (int i = 0; strnames[i] != nullptr; ++i) take(strnames[i]);
  // The extended names follow the extended booleans and numbers in one list.
  const TERMTYPE& t = cur_term->type;
  for (int i = 0; i < t.ext_Strings; ++i) take(t.ext_Names[t.ext_Booleans + t.ext_Numbers + i]);
  if (ambiguous) {
    // Every code ncurses gives: the standard keys' and, above KEY_MAX, the extended ones'.
    codes.clear();
    for (int code = KEY_MIN; code < KEY_MAX + 0x400; ++code) codes.push_back(code);
    return codes;
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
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
