// A small program terminal for the tests of the terminal core: what it answers is kept, and
// tables of cases give an input and the screen it must leave, written out by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/progwin/terminal.h"

namespace tbtest {

struct TermScreen {
  explicit TermScreen(int cols = 10, int rows = 4, size_t scrollback = 100)
      : t(cols, rows, scrollback, [this](const char* b, size_t n) { sent.append(b, n); }) {}
  void feed(std::string_view s) { t.feed(s.data(), s.size()); }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int y = 0; y < t.rows(); ++y) out.push_back(t.row_text(y));
    return out;
  }
  std::string sent;  // answers and encoded input, as the program would read them
  platform::Terminal t;
};

// The input made readable in a failure message: controls as \xNN.
inline std::string shown(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B) {
      out += "ESC";
    } else if (c < 0x20 || c == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// An input and what a 10x4 screen shows after it: the rows' text (trailing blanks dropped)
// and the cursor.
struct ScreenCase {
  std::string input;
  std::vector<std::string> rows;
  int row;
  int col;
};

inline void expect_screens(const std::vector<ScreenCase>& cases) {
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(shown(c.input));
    TermScreen s;
    s.feed(c.input);
    EXPECT_EQ(s.rows(), c.rows);
    EXPECT_EQ(s.t.cursor_row(), c.row);
    EXPECT_EQ(s.t.cursor_col(), c.col);
  }
}

}  // namespace tbtest
