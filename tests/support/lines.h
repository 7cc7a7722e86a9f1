// Window text as lines, for comparing what a window holds with what a test expects.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace support {

using Lines = std::vector<std::string>;

// s without the characters of `trailing` at its end.
inline std::string rstrip(std::string s, const char* trailing = " ") {
  while (!s.empty() && std::string(trailing).find(s.back()) != std::string::npos) s.pop_back();
  return s;
}

// The lines of text, split at each "\n"; a last line without one counts too.
inline Lines split_lines(const std::string& text) {
  Lines out;
  std::string::size_type start = 0;
  for (std::string::size_type nl; (nl = text.find('\n', start)) != std::string::npos;
       start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// Without the empty lines at the end (where the output position waits on an empty line).
inline Lines drop_trailing_empty(Lines v) {
  while (!v.empty() && v.back().empty()) v.pop_back();
  return v;
}

// Each line without its trailing blanks.
inline Lines rstrip_each(Lines v, const char* trailing = " ") {
  for (std::string& l : v) l = rstrip(std::move(l), trailing);
  return v;
}

// Each line without its trailing blanks, and then without the empty lines at the end: an open
// prompt line ends in a blank, and the last line is where the caret waits.
inline Lines trimmed(Lines v, const char* trailing = " ") {
  return drop_trailing_empty(rstrip_each(std::move(v), trailing));
}

// Expected lines may hold '#' for any one digit (a clock value that may tick on).
inline bool lines_match(const Lines& want, const Lines& got) {
  if (want.size() != got.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i].size() != got[i].size()) return false;
    for (size_t k = 0; k < want[i].size(); ++k) {
      const char w = want[i][k];
      const char g = got[i][k];
      if (w == '#' ? (g < '0' || g > '9') : w != g) return false;
    }
  }
  return true;
}

// Lines for a failure message, each in brackets so that blanks at either end show.
inline std::string joined(const Lines& v) {
  std::string s;
  for (const std::string& l : v) s += "[" + l + "]\n";
  return s;
}

}  // namespace support
