/*
 * Turns a pointer kind into a text picture and the pixel in it that points. Five shapes are
 * stored, and the remaining directions are derived from them by transposing, mirroring or
 * overlaying, so a change to a stored shape carries into those made from it. The helpers work on
 * copies, which leaves the stored shapes intact from call to call. SdlDisplay::set_pointer then
 * enlarges the picture and its hot spot by the window's scale.
 */
#include "platform/display/sdl/sdl_pointers.h"

#include <algorithm>

namespace platform::sdl {

namespace {

// Blanks pad each row to the full 12 columns, because the code that draws a picture takes its
// width from the first row and reads that many characters from every row.
const std::vector<std::string> kArrow = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ", "X....X      ",
    "X.....X     ", "X......X    ", "X.......X   ", "X........X  ", "X.....XXXXX ", "X..X..X     ",
    "X.X X..X    ", "XX  X..X    ", "X    X..X   ", "     X..X   ", "      XX    ",
};

const std::vector<std::string> kSizeWE = {
    "    X      X    ", "   XX      XX   ", "  X.X      X.X  ", " X..XXXXXXXX..X ", "X..............X",
    " X..XXXXXXXX..X ", "  X.X      X.X  ", "   XX      XX   ", "    X      X    ",
};

const std::vector<std::string> kSizeNWSE = {
    "XXXXXXX         ", "X.....X         ", "X....X          ", "X....X          ", "X.....X         ",
    "X..X...X        ", "X.X X...X       ", "XX   X...X      ", "      X...X   XX", "       X...X X.X",
    "        X...X..X", "         X.....X", "          X....X", "          X....X", "         X.....X",
    "         XXXXXXX",
};

// Up and down, as long as it is wide: the move pointer is it and its transpose over each other.
const std::vector<std::string> kUpDown = {
    "       X       ", "      X.X      ", "     X...X     ", "    X.....X    ", "   XXXX.XXXX   ",
    "      X.X      ", "      X.X      ", "      X.X      ", "      X.X      ", "      X.X      ",
    "   XXXX.XXXX   ", "    X.....X    ", "     X...X     ", "      X.X      ", "       X       ",
};

// The glass of the era: sand above running down to a heap below.
const std::vector<std::string> kHourglass = {
    "XXXXXXXXXXXX", "X..........X", "XXXXXXXXXXXX", " X........X ", " X.XXXXXX.X ", " X..XXXX..X ",
    "  X..XX..X  ", "   X.XX.X   ", "    XXXX    ", "    X..X    ", "   X.XX.X   ", "  X..XX..X  ",
    " X..XXXX..X ", " X.XXXXXX.X ", " XXXXXXXXXX ", "XXXXXXXXXXXX", "X..........X", "XXXXXXXXXXXX",
};

// Rows become columns: the 16 by 9 west-east arrow comes out 9 wide and 16 high. Needs at least
// one row, and no row longer than the first, whose width sets the number of rows made.
std::vector<std::string> transposed(const std::vector<std::string>& a) {
  std::vector<std::string> t(a.front().size(), std::string(a.size(), ' '));
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x) t[x][y] = a[y][x];
  return t;
}

std::vector<std::string> mirrored(std::vector<std::string> a) {
  for (std::string& r : a) std::reverse(r.begin(), r.end());
  return a;
}

// b over a, of the same size: white wins over black (so crossing shafts stay open), black over
// clear.
std::vector<std::string> overlaid(std::vector<std::string> a, const std::vector<std::string>& b) {
  // Where the shafts cross, row 7, column 6 is 'X' in a and '.' in b, so it turns white.
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x)
      if (b[y][x] == '.' || (b[y][x] == 'X' && a[y][x] == ' ')) a[y][x] = b[y][x];
  return a;
}

PointerPicture centred(std::vector<std::string> rows) {
  // Measured before rows is moved from. Halves round down, so 16 by 9 gives the hot spot (8, 4).
  const int w = static_cast<int>(rows.front().size()), h = static_cast<int>(rows.size());
  return PointerPicture{std::move(rows), w / 2, h / 2};
}

}  // namespace

PointerPicture pointer_picture(Pointer p) {
  switch (p) {
    case Pointer::SizeWE: return centred(kSizeWE);
    case Pointer::SizeNS: return centred(transposed(kSizeWE));
    case Pointer::SizeNWSE: return centred(kSizeNWSE);
    case Pointer::SizeNESW: return centred(mirrored(kSizeNWSE));
    case Pointer::Move: return centred(overlaid(kUpDown, transposed(kUpDown)));
    case Pointer::Wait: return centred(kHourglass);
    // The arrow points with its tip, the top left pixel, so it is not centred; a kind without a
    // case above gets it too.
    default: return PointerPicture{kArrow, 0, 0};
  }
}

}  // namespace platform::sdl
