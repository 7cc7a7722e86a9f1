// The bytes that bring the terminal from what it shows to what the desktop wants, row by row:
// only the cells that changed, the cursor moved the shortest way, and the attributes and
// colours kept from one update to the next, so that a character typed at the caret costs
// the character alone. The terminal's own strings come from its description (terminfo).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::tty {

// How one cell looks: terminal colour indices (-1: the terminal's default) and LOOK_* bits
// (tty_colors.h); acs draws the character from the terminal's line-drawing set.
struct Look {
  int fg = -1;
  int bg = -1;
  int attrs = 0;
  bool acs = false;
  bool operator==(const Look&) const = default;
};

struct TermCell {
  wchar_t ch = L' ';  // one column wide, or two: the next cell is then its right half
  Look look;
  bool operator==(const TermCell&) const = default;
};

// The terminal's strings; an empty one is a capability it lacks. The parametrised ones are
// terminfo templates (tiparm).
struct TermCaps {
  std::string sgr0, bold, rev, dim, smul, smacs, rmacs, civis, cnorm;
  std::string setaf, setab, cup, hpa, cuf, cub, cuf1, cub1;
  bool am = true;     // writing the last column wraps
  bool xenl = false;  // ... only when the next character comes
};

class RowWriter {
 public:
  explicit RowWriter(TermCaps caps) : caps_(std::move(caps)) {}

  // The terminal is cols x rows and was just cleared: blank cells of the default look; the
  // position and the attributes are not known.
  void cleared(int cols, int rows);
  // Someone else wrote to the terminal: the position and the attributes are not known.
  void forget();
  // Appends the bytes that make row y show cells[0..n).
  void row(int y, const TermCell* cells, int n);
  // Appends the bytes that leave the cursor shown at (x, y), or hidden. A shown cursor leaves
  // the attributes at the look of the cell under it, where typed text goes next.
  void cursor(bool visible, int x, int y);
  // The bytes that put the cursor at (x, y) from anywhere (empty when the terminal cannot).
  std::string absolute_move(int x, int y) const;
  // The bytes appended since the last take().
  std::string take() { return std::exchange(out_, std::string()); }

 private:
  void move_to(int x, int y);
  void set_look(const Look& l);
  int put(const TermCell& c);  // returns the columns the character took

  TermCaps caps_;
  int cols_ = 0;
  int rows_ = 0;
  std::vector<TermCell> shown_;  // what the terminal shows, row-major
  int x_ = -1;                   // the terminal's cursor, -1 when not known
  int y_ = -1;
  Look look_;
  bool look_known_ = false;
  int visible_ = -1;  // the cursor's visibility, -1 when not known
  std::string out_;
};

}  // namespace platform::tty
