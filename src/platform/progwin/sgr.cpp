#include "platform/progwin/sgr.h"

namespace platform {

namespace {

void set(Cell* pen, uint16_t bits, bool on) {
  pen->attrs = static_cast<uint16_t>(on ? pen->attrs | bits : pen->attrs & ~bits);
}

uint32_t indexed(int32_t n) { return kColorIndexed | static_cast<uint32_t>(n); }

uint32_t rgb(int32_t r, int32_t g, int32_t b) {
  return kColorRgb | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

bool byte_value(int32_t v) { return v >= 0 && v <= 255; }
int32_t or_zero(int32_t v) { return v == VtParams::kDefault ? 0 : v; }

// An extended colour after 38 or 48 at parameter *i; *i is left on its last parameter. False
// when there is no colour to take (the parameters are consumed all the same).
bool extended_color(const VtParams& p, int* i, uint32_t* out) {
  const auto at = static_cast<size_t>(*i);
  if (p.subs[at] > 0) {
    const auto& s = p.sub[at];
    const int n = p.subs[at];
    if (s[0] == 5 && n >= 2 && byte_value(s[1])) {
      *out = indexed(s[1]);
      return true;
    }
    if (s[0] == 2 && n >= 4) {
      // With a colour-space id (38:2:ID:R:G:B, often empty) or without it (38:2:R:G:B).
      const int first = n >= 5 ? 2 : 1;
      const int32_t r = or_zero(s[first]), g = or_zero(s[first + 1]), b = or_zero(s[first + 2]);
      if (!byte_value(r) || !byte_value(g) || !byte_value(b)) return false;
      *out = rgb(r, g, b);
      return true;
    }
    return false;
  }
  const int32_t kind = p.get(*i + 1, -1);
  if (kind == 5) {
    if (*i + 2 >= p.count) {
      *i = p.count;
      return false;
    }
    const int32_t n = or_zero(p.value[static_cast<size_t>(*i + 2)]);
    *i += 2;
    if (!byte_value(n)) return false;
    *out = indexed(n);
    return true;
  }
  if (kind == 2) {
    if (*i + 4 >= p.count) {
      *i = p.count;
      return false;
    }
    const int32_t r = or_zero(p.value[static_cast<size_t>(*i + 2)]);
    const int32_t g = or_zero(p.value[static_cast<size_t>(*i + 3)]);
    const int32_t b = or_zero(p.value[static_cast<size_t>(*i + 4)]);
    *i += 4;
    if (!byte_value(r) || !byte_value(g) || !byte_value(b)) return false;
    *out = rgb(r, g, b);
    return true;
  }
  // 38 alone or with an unknown kind: what follows is not ours to read.
  *i = p.count;
  return false;
}

}  // namespace

void apply_sgr(const VtParams& p, Cell* pen) {
  if (p.count == 0) {
    pen->attrs = 0;
    pen->fg = pen->bg = kColorRole;
    return;
  }
  for (int i = 0; i < p.count; ++i) {
    const int32_t v = p.get(i, 0);
    switch (v) {
      case 0:
        pen->attrs = 0;
        pen->fg = pen->bg = kColorRole;
        break;
      case 1: set(pen, CELL_BOLD, true); break;
      case 2: set(pen, CELL_DIM, true); break;
      case 3: set(pen, CELL_ITALIC, true); break;
      case 4:
        // 4:0 is no underline; 4:1 .. 4:5 single, double, curly, dotted, dashed all underline.
        set(pen, CELL_UNDERLINE, p.subs[static_cast<size_t>(i)] == 0 || or_zero(p.sub[static_cast<size_t>(i)][0]) != 0);
        break;
      case 5:
      case 6: set(pen, CELL_BLINK, true); break;
      case 7: set(pen, CELL_REVERSE, true); break;
      case 8: set(pen, CELL_CONCEAL, true); break;
      case 9: set(pen, CELL_STRIKE, true); break;
      case 21: set(pen, CELL_UNDERLINE, true); break;  // double underline
      case 22: set(pen, CELL_BOLD | CELL_DIM, false); break;
      case 23: set(pen, CELL_ITALIC, false); break;
      case 24: set(pen, CELL_UNDERLINE, false); break;
      case 25: set(pen, CELL_BLINK, false); break;
      case 27: set(pen, CELL_REVERSE, false); break;
      case 28: set(pen, CELL_CONCEAL, false); break;
      case 29: set(pen, CELL_STRIKE, false); break;
      case 39: pen->fg = kColorRole; break;
      case 49: pen->bg = kColorRole; break;
      case 38:
      case 48:
      case 58: {
        uint32_t c = 0;
        if (extended_color(p, &i, &c)) {
          if (v == 38) pen->fg = c;
          else if (v == 48) pen->bg = c;
          // 58, the underline's own colour, is read past and not kept.
        }
        break;
      }
      default:
        if (v >= 30 && v <= 37) pen->fg = indexed(v - 30);
        else if (v >= 40 && v <= 47) pen->bg = indexed(v - 40);
        else if (v >= 90 && v <= 97) pen->fg = indexed(v - 90 + 8);
        else if (v >= 100 && v <= 107) pen->bg = indexed(v - 100 + 8);
        break;
    }
  }
}

}  // namespace platform
