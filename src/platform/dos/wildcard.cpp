// 8.3 wildcard matching: name and extension matched separately; '?' matches one character or
// the end of its part, '*' the rest of its part (what follows it in the pattern is ignored); a
// pattern without a dot whose name part is "*" matches every extension too. "." and ".." are
// matched only by themselves and by "*" and "*.*".
#include "platform/dos/internal.h"

namespace dos::detail {
namespace {

bool pattern_char(unsigned char c) { return c == '*' || c == '?' || dos_char(c); }

// Cuts a pattern part after its first '*' and to the part's length.
std::string cut(const std::string& s, size_t limit) {
  size_t star = s.find('*');
  std::string out = star == std::string::npos ? s : s.substr(0, star + 1);
  return upper(out.substr(0, limit));
}

bool match_part(const std::string& pat, const std::string& s) {
  for (size_t k = 0; k < pat.size(); ++k) {
    char p = pat[k];
    if (p == '*') return true;
    if (p == '?') continue;
    if (k >= s.size() || s[k] != p) return false;
  }
  return s.size() <= pat.size();
}

}  // namespace

Pattern parse_pattern(const std::string& mask) {
  Pattern p;
  if (mask == "." || mask == "..") {
    p.valid = true;
    p.dot = mask == ".";
    p.dotdot = mask == "..";
    return p;
  }
  if (mask.empty()) return p;
  size_t dot = mask.find('.');
  std::string name = mask.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : mask.substr(dot + 1);
  if (ext.find('.') != std::string::npos) return p;
  for (unsigned char c : mask)
    if (c != '.' && !pattern_char(c)) return p;
  p.has_dot = dot != std::string::npos;
  p.name = cut(name, 8);
  p.ext = cut(ext, 3);
  if (p.name.empty()) return p;  // ".TXT": no name part, matches nothing
  p.valid = true;
  p.all = p.name == "*" && (!p.has_dot || p.ext == "*");
  return p;
}

bool match(const Pattern& p, const std::string& dos_name) {
  if (!p.valid || p.dot || p.dotdot) return false;
  if (p.all) return true;
  size_t dot = dos_name.find('.');
  std::string n = dos_name.substr(0, dot);
  std::string e = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
  return match_part(p.name, n) && match_part(p.ext, e);
}

bool match_dot_entry(const Pattern& p, bool dotdot) {
  if (!p.valid) return false;
  if (p.dot) return !dotdot;
  if (p.dotdot) return dotdot;
  return p.all;
}

}  // namespace dos::detail
