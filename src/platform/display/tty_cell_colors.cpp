#include "platform/display/tty_cell_colors.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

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

Rgb palette(int i) {
  if (i < 16) return kAnsi[i < 0 ? 0 : i];
  if (i < 232) {
    const int n = i - 16;
    return {kCube[n / 36], kCube[(n / 6) % 6], kCube[n % 6]};
  }
  const int v = 8 + ((i > 255 ? 255 : i) - 232) * 10;
  return {v, v, v};
}

// Weighted for the eye's greater sensitivity to green and red than to blue.
constexpr int kWr = 3, kWg = 4, kWb = 2;

// A colour whose channels lie closer together than this is taken for a grey.
constexpr int kGreyChroma = 32;

int distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr * kWr + dg * dg * kWg + db * db * kWb;
}

int nearest_of(const Rgb& c, int first, int count, bool greys_only = false) {
  int best = first, best_d = INT_MAX;
  for (int i = first; i < first + count; ++i) {
    if (greys_only && i != 0 && i != 7 && i != 8 && i != 15) continue;
    const int d = distance(c, palette(i));
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// The cube level nearest to v, the lower one on a tie.
int cube_step(int v) {
  int best = 0;
  for (int k = 1; k < 6; ++k)
    if (std::abs(kCube[k] - v) < std::abs(kCube[best] - v)) best = k;
  return best;
}

// The nearest of the 240 colours past the ANSI ones (whose values vary most between
// terminals), found without trying each: the distance is a weighted sum over the channels, so
// the nearest cube colour takes the nearest level in each channel, and the nearest grey is the
// step nearest the weighted mean. The same colour a search over all 240 finds.
int nearest_256(const Rgb& c) {
  const int cube = 16 + 36 * cube_step(c.r) + 6 * cube_step(c.g) + cube_step(c.b);
  const int mean = (kWr * c.r + kWg * c.g + kWb * c.b) / (kWr + kWg + kWb);
  const int below = (mean - 8) / 10;  // the step at or just below the mean, give or take one
  // Of the steps around the mean, the nearest, the lower one on a tie (as a search in order).
  int grey = -1;
  for (int s = below - 1; s <= below + 1; ++s)
    if (s >= 0 && s <= 23 && (grey < 0 || distance(c, palette(232 + s)) < distance(c, palette(grey))))
      grey = 232 + s;
  return distance(c, palette(grey)) < distance(c, palette(cube)) ? grey : cube;
}

}  // namespace

uint32_t palette_rgb(int i) {
  const Rgb c = palette(i);
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b);
}

int nearest_color(uint32_t color, int colors, bool direct) {
  if (colors < 8 || color_kind(color) == kColorRole) return -1;
  Rgb c{};
  if (color_kind(color) == kColorIndexed) {
    const int i = static_cast<int>(color & 0xFF);
    if (i < colors) return i;
    c = palette(i);
  } else {
    if (direct) return LOOK_RGB | static_cast<int>(color & 0xFFFFFF);
    c = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>(color & 0xFF)};
  }
  if (colors >= 256) return nearest_256(c);
  // Among so few colours a grey can lie nearer a colour than a grey (mid grey nearer the
  // ANSI yellow than its white): a grey, or nearly one, takes one of the greys.
  const int chroma = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
  return nearest_of(c, 0, colors >= 16 ? 16 : 8, chroma < kGreyChroma);
}

RoleLook cell_look(const Cell& cell, const RoleLook& role, int colors, bool direct) {
  RoleLook look = role;
  if (colors >= 8) {
    const int fg = nearest_color(cell.fg, colors, direct);
    const int bg = nearest_color(cell.bg, colors, direct);
    if (fg >= 0) look.fg = fg;
    if (bg >= 0) look.bg = bg;
  }
  static constexpr struct {
    uint16_t cell;
    int look;
  } kAttrs[] = {{CELL_BOLD, LOOK_BOLD},     {CELL_DIM, LOOK_DIM},       {CELL_ITALIC, LOOK_ITALIC},
                {CELL_UNDERLINE, LOOK_UNDERLINE}, {CELL_BLINK, LOOK_BLINK}, {CELL_CONCEAL, LOOK_CONCEAL},
                {CELL_STRIKE, LOOK_STRIKE}};
  for (const auto& a : kAttrs)
    if (cell.attrs & a.cell) look.attrs |= a.look;
  if (cell.attrs & CELL_REVERSE) look.attrs ^= LOOK_REVERSE;
  return look;
}

}  // namespace platform::tty
