/*
 * Fits a cell's own colours to what the terminal can show and merges them into its role's look.
 * Direct colours, and indexes beyond the terminal's range, are turned into RGB and matched against
 * the palette by weighted distance. A result of -1 means the role's colour stays.
 */
#include "platform/display/tty_cell_colors.h"

#include <climits>

namespace platform::tty {

namespace {

struct Rgb {
  int r, g, b;
};

// The usual values of the 16 ANSI colours.
constexpr Rgb kAnsi[16] = {{0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                           {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
                           {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                           {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};

// Indexes 16 to 231 are a 6x6x6 cube with red the slowest digit, the rest a grey ramp: 110 gives n
// = 94, digits 2, 3, 4, so {135, 175, 215}.
Rgb palette(int i) {
  if (i < 16) return kAnsi[i];
  if (i < 232) {
    const int n = i - 16;
    return {kCube[n / 36], kCube[(n / 6) % 6], kCube[n % 6]};
  }
  const int v = 8 + (i - 232) * 10;
  return {v, v, v};
}

int distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// On a tie the lowest index wins, as only a strictly smaller distance replaces the best.
int nearest_of(const Rgb& c, int first, int count) {
  int best = first, best_d = INT_MAX;
  for (int i = first; i < first + count; ++i) {
    const int d = distance(c, palette(i));
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

int nearest_color(uint32_t color, int colors) {
  if (colors < 8 || color_kind(color) == kColorRole) return -1;
  Rgb c{};
  if (color_kind(color) == kColorIndexed) {
    const int i = static_cast<int>(color & 0xFF);
    if (i < colors) return i;
    c = palette(i);
  } else {
    c = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>(color & 0xFF)};
  }
  // Searches 16 to 255 only, since terminals often redefine the first 16 colours: 0xFF0000 gives
  // 196, not 9.
  if (colors >= 256) return nearest_of(c, 16, 240);
  return nearest_of(c, 0, colors >= 16 ? 16 : 8);
}

RoleLook cell_look(const Cell& cell, const RoleLook& role, int colors) {
  RoleLook look = role;
  if (colors >= 8) {
    const int fg = nearest_color(cell.fg, colors);
    const int bg = nearest_color(cell.bg, colors);
    if (fg >= 0) look.fg = fg;
    if (bg >= 0) look.bg = bg;
  }
  if (cell.attrs & CELL_BOLD) look.attrs |= LOOK_BOLD;
  if (cell.attrs & CELL_UNDERLINE) look.attrs |= LOOK_UNDERLINE;
  // Toggled, not set: reverse on a role already shown reversed cancels out.
  if (cell.attrs & CELL_REVERSE) look.attrs ^= LOOK_REVERSE;
  return look;
}

}  // namespace platform::tty
