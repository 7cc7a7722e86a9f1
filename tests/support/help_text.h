// The help pages as the help windows show them, built from the shell's tables, for tests that
// compare a window with the table it was filled from.
#pragma once

#include <cstring>
#include <string>

#include "shell/helpid.h"
#include "support/lines.h"

namespace support {

// Piece `line` of page `row` (0-based) as the table holds it; a piece that fills its
// HELP_LINE_SIZE characters has no NUL.
inline std::string help_piece(int row, int line) {
  const char* s = sh::help_detail[row][line];
  return std::string(s, strnlen(s, sh::HELP_LINE_SIZE));
}

// Page `row` as one text: its pieces joined.
inline std::string help_page_text(int row) {
  std::string all;
  for (int l = 0; l < sh::help_page_length(row); ++l) all += help_piece(row, l);
  return all;
}

// What showing page `row` leaves in the detail window, trailing blanks dropped: the heading
// "(Topic)", an empty line, the page's lines, and the line end shown after the page.
inline Lines help_detail_lines(int row) {
  return rstrip_each(
      split_lines("(" + std::string(sh::help_topic[row]) + ")\n\n" + help_page_text(row) + "\n"));
}

}  // namespace support
