#include "platform/display/box_glyphs.h"

#include <algorithm>

namespace platform {

namespace {

// The arms of U+2550..U+256C in order: up, down, left, right; 0 none, 1 single, 2 double.
constexpr char kArms[][5] = {
    "0022", "2200", "0102", "0201", "0202", "0120", "0210", "0220", "1002", "2001", "2002",
    "1020", "2010", "2020", "1102", "2201", "2202", "1120", "2210", "2220", "0122", "0211",
    "0222", "1022", "2011", "2022", "1122", "2211", "2222",
};
constexpr char32_t kFirst = 0x2550, kLast = 0x256C;

// The single-line character with the same arms.
char32_t single_form(const char* arms) {
  const bool u = arms[0] != '0', d = arms[1] != '0', l = arms[2] != '0', r = arms[3] != '0';
  const int key = u << 3 | d << 2 | l << 1 | r;
  switch (key) {
    case 0b0011: return 0x2500;
    case 0b1100: return 0x2502;
    case 0b0101: return 0x250C;
    case 0b0110: return 0x2510;
    case 0b1001: return 0x2514;
    case 0b1010: return 0x2518;
    case 0b1101: return 0x251C;
    case 0b1110: return 0x2524;
    case 0b0111: return 0x252C;
    case 0b1011: return 0x2534;
    default: return 0x253C;
  }
}

bool bit(const BitmapFont& f, const uint8_t* g, int x, int y) {
  return (g[y * f.row_bytes() + x / 8] & (0x80 >> (x % 8))) != 0;
}

// The first and last set pixel along one row (vertical) or column (horizontal) of a glyph.
bool span(const BitmapFont& f, char32_t u, bool across_row, int* first, int* last) {
  const uint8_t* g = f.glyph(u);
  if (!g) return false;
  const int n = across_row ? f.width() : f.height();
  *first = -1;
  for (int i = 0; i < n; ++i) {
    bool on = across_row ? bit(f, g, i, f.height() / 2) : bit(f, g, f.width() / 2, i);
    if (!on) continue;
    if (*first < 0) *first = i;
    *last = i;
  }
  return *first >= 0;
}

struct Range {
  int lo = 0, hi = -1;
};

}  // namespace

std::vector<uint8_t> double_line_glyph(const BitmapFont& font, char32_t u) {
  if (u < kFirst || u > kLast) return {};
  const char* arms = kArms[u - kFirst];
  const int up = arms[0] - '0', down = arms[1] - '0', left = arms[2] - '0', right = arms[3] - '0';
  // The single strokes: the vertical line's columns, the horizontal line's rows.
  int va = 0, vb = 0, ha = 0, hb = 0;
  if (!span(font, 0x2502, true, &va, &vb) || !span(font, 0x2500, false, &ha, &hb)) return {};
  const int w = font.width(), h = font.height(), tv = vb - va + 1, th = hb - ha + 1;
  if (va - tv < 0 || vb + tv >= w || ha - th < 0 || hb + th >= h) return {};
  const int vw = std::max(up, down), hw = std::max(left, right);
  const Range vcols = vw == 2 ? Range{va - tv, vb + tv} : vw == 1 ? Range{va, vb} : Range{0, w - 1};
  const Range hrows = hw == 2 ? Range{ha - th, hb + th} : hw == 1 ? Range{ha, hb} : Range{0, h - 1};

  // A double line is drawn as the walls of a pipe: the region its arms cover, each arm as wide
  // as both strokes and the gap, and every pixel of it within a stroke's thickness of its edge.
  // Where two double arms meet, their pipes join and the walls turn the corner inside and out.
  std::vector<bool> pipe(static_cast<size_t>(w * h), false), ink(static_cast<size_t>(w * h), false);
  auto area = [w](std::vector<bool>& v, Range cols, Range rows) {
    for (int y = rows.lo; y <= rows.hi; ++y)
      for (int x = cols.lo; x <= cols.hi; ++x) v[static_cast<size_t>(y * w + x)] = true;
  };
  if (up == 2) area(pipe, vcols, Range{0, hw ? hrows.hi : h - 1});
  if (down == 2) area(pipe, vcols, Range{hw ? hrows.lo : 0, h - 1});
  if (left == 2) area(pipe, Range{0, vw ? vcols.hi : w - 1}, hrows);
  if (right == 2) area(pipe, Range{vw ? vcols.lo : 0, w - 1}, hrows);
  auto in_pipe = [&](int x, int y) {
    return pipe[static_cast<size_t>(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!in_pipe(x, y)) continue;
      bool wall = false;
      for (int dy = -th; dy <= th && !wall; ++dy)
        for (int dx = -tv; dx <= tv && !wall; ++dx) wall = !in_pipe(x + dx, y + dy);
      ink[static_cast<size_t>(y * w + x)] = wall;
    }
  // Single arms run from the cell's edge to the near side of what they meet; a single line
  // that goes on through the other side crosses it.
  if (up == 1) area(ink, Range{va, vb}, Range{0, down == 1 || !hw ? h - 1 : hrows.lo});
  if (down == 1) area(ink, Range{va, vb}, Range{up == 1 || !hw ? 0 : hrows.hi, h - 1});
  if (left == 1) area(ink, Range{0, right == 1 || !vw ? w - 1 : vcols.lo}, Range{ha, hb});
  if (right == 1) area(ink, Range{left == 1 || !vw ? 0 : vcols.hi, w - 1}, Range{ha, hb});

  std::vector<uint8_t> bits(static_cast<size_t>(font.row_bytes() * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink[static_cast<size_t>(y * w + x)])
        bits[static_cast<size_t>(y * font.row_bytes() + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return bits;
}

void add_double_line_glyphs(BitmapFont* font) {
  const size_t bytes = static_cast<size_t>(font->row_bytes() * font->height());
  for (char32_t u = kFirst; u <= kLast; ++u) {
    const uint8_t* own = font->glyph(u);
    const uint8_t* single = font->glyph(single_form(kArms[u - kFirst]));
    if (own && !(single && std::equal(own, own + bytes, single))) continue;
    std::vector<uint8_t> bits = double_line_glyph(*font, u);
    if (!bits.empty()) font->set_glyph(u, bits);
  }
}

}  // namespace platform
