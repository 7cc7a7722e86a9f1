// A character two cells wide on the composed screen is whole or blank: a cover over one half
// leaves no lone half for a display to draw.
#include <gtest/gtest.h>

#include <string>

#include "platform/compositor.h"

namespace {

using platform::Cell;
using platform::CodePage;

// A row from a picture: 'W' a wide head, 't' its tail, 'b' a frame byte, '.' a narrow
// Unicode cell.
platform::Screen row_of(const std::string& picture) {
  platform::Screen s;
  s.resize(static_cast<int>(picture.size()), 1);
  for (size_t x = 0; x < picture.size(); ++x) {
    Cell& c = s.cells[x];
    c.cp = CodePage::Unicode;
    c.fg = platform::kColorIndexed | 3;
    switch (picture[x]) {
      case 'W':
        c.ch = U'日';
        c.attrs = platform::CELL_WIDE | platform::CELL_BOLD;
        c.marks[0] = 0x301;
        break;
      case 't':
        c.ch = ' ';
        c.attrs = platform::CELL_WIDE_TAIL | platform::CELL_BOLD;
        break;
      case 'b':
        c.cp = CodePage::Oem;
        c.ch = 0xB3;
        break;
      default:
        c.ch = U'a';
    }
  }
  return s;
}

// The row back as a picture, '_' for a blank that keeps the cell's colour and attributes.
std::string picture_of(const platform::Screen& s) {
  std::string out;
  for (const Cell& c : s.cells) {
    if (c.cp == CodePage::Oem) out += 'b';
    else if (c.attrs & platform::CELL_WIDE) out += 'W';
    else if (c.attrs & platform::CELL_WIDE_TAIL) out += 't';
    else if (c.ch == ' ' && c.marks[0] == 0 && c.fg == (platform::kColorIndexed | 3) && (c.attrs & platform::CELL_BOLD)) out += '_';
    else if (c.ch == U'a') out += '.';
    else out += '?';
  }
  return out;
}

TEST(WideCells, AHalfWhoseOtherHalfIsCoveredBecomesABlank) {
  struct Case {
    const char* row;
    const char* shown;
  };
  const Case cases[] = {
      {"WtWt", "WtWt"},    // whole pairs stay
      {"Wb", "_b"},        // the tail under a frame: the head goes
      {"bt", "b_"},        // the head under a frame: the tail goes
      {"WtbtW", "Wtb__"},  // a lone tail, and a head in the last column
      {"Wtt", "Wt_"},      // a tail after a whole pair has no head of its own
      {"WW.t", "__._"},    // heads without tails, and a tail after a narrow cell
      {".Wt.", ".Wt."},
  };
  for (const Case& c : cases) {
    platform::Screen s = row_of(c.row);
    platform::mend_wide_cells(s);
    EXPECT_EQ(picture_of(s), c.shown) << c.row;
  }
}

}  // namespace
