// The bytes that bring the terminal from what it shows to what the desktop wants, row by row:
// only the cells that changed, the cursor moved the shortest way, and the attributes and
// colours kept from one update to the next, so that a character typed at the caret costs
// the character alone. The terminal's own strings come from its description (terminfo).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::tty {

// How one cell looks: terminal colour indices (-1: the terminal's default) and LOOK_* bits
// (tty_colors.h); acs draws the character from the terminal's line-drawing set.
struct Look {
  int fg = -1;  // or LOOK_RGB | 0xRRGGBB
  int bg = -1;
  int attrs = 0;
  bool acs = false;
  bool operator==(const Look&) const = default;
};

constexpr int kTermMarks = 2;

struct TermCell {
  wchar_t ch = L' ';  // one column wide, or two: the next cell is then its right half
  Look look;
  wchar_t marks[kTermMarks] = {};  // combining marks written after ch (0 for none, first ones first)
  bool operator==(const TermCell&) const = default;
};

// The terminal's strings; an empty one is a capability it lacks. The parametrised ones are
// terminfo templates (tiparm).
struct TermCaps {
  std::string sgr0, bold, rev, dim, smul, smacs, rmacs, civis, cnorm;
  std::string sitm, blink, invis, smxx;  // italic, blink, conceal, strike-through
  std::string setaf, setab, cup, hpa, cuf, cub, cuf1, cub1;
  std::string setrgbf, setrgbb;  // direct colour from three parameters, red, green, blue
  bool am = true;     // writing the last column wraps
  bool xenl = false;  // ... only when the next character comes
  int colors = 0;     // the colours its description names (0: none)
  // setaf and setab take 0xRRGGBB (values below 8 still name the ANSI colours), not an index.
  bool setaf_rgb = false;
  // Takes SGR 38;2;R;G;B and 48;2;R;G;B although no template says so (the Tc flag, COLORTERM).
  bool sgr_rgb = false;
  // A direct colour reaches the terminal as itself.
  bool direct() const { return setaf_rgb || sgr_rgb || (!setrgbf.empty() && !setrgbb.empty()); }
};

class RowWriter {
 public:
  explicit RowWriter(TermCaps caps);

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
  std::string color_bytes(int color, bool background) const;
  // color_bytes() filled in once for each colour, where the templates keep no state.
  const std::string& colour(int color, bool background);
  int put(const TermCell& c);  // returns the columns the character took (its marks take none)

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
  bool keep_colours_ = true;
  std::unordered_map<int, std::string> colours_[2];  // foreground, background
  bool utf8_ = false;  // the locale's characters are written in UTF-8 (found at each row)
};

}  // namespace platform::tty
