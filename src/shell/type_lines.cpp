#include "shell/type_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace sh {

namespace {

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// Copies the run of printable bytes that starts at p to out and returns its end: the first
// byte of [p, end) outside 0x20..0x7E, else end. Eight bytes are tested and copied at once (out
// may be written up to the run's end rounded up to eight bytes, never past end - p bytes); a
// borrow or carry between the lanes only marks lanes above a lane that is marked already, so
// the lowest mark is exact.
const unsigned char* copy_printable_run(const unsigned char* p, const unsigned char* end,
                                        char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    for (; end - p >= 8; p += 8, out += 8) {
      uint64_t x;
      std::memcpy(&x, p, 8);
      std::memcpy(out, &x, 8);
      uint64_t below = (x - ones * 0x20) & ~x;  // lanes below 0x20
      uint64_t above = (x + ones) | x;          // lanes of 0x7F and up
      uint64_t hit = (below | above) & highs;
      if (hit) return p + std::countr_zero(hit) / 8;
    }
  }
  while (p < end && printable(*p)) *out++ = static_cast<char>(*p++);
  return p;
}

}  // namespace

type_parse_result type_parse(char (*words)[WORD_SIZE], int n, type_options* o, int* bad) {
  for (int k = 0; k < n; ++k) {
    char* w = words[k];
    if (w[0] != '/') {
      if (o->i < 0) o->i = k;
      continue;
    }
    dos::strupr(w);
    bool ok = true;
    switch (w[1]) {
      case '?': return type_parse_result::help;
      case 'L': o->line_mode = 1; break;
      case 'P': o->page_mode = 1; break;
      case 'N': {
        char temp[5] = {};
        for (int t = 0; t < 3 && w[2 + t] != '\0'; ++t) temp[t] = w[2 + t];
        int v = atoi(temp);
        if (v > 10 && v < 200)
          o->total = v;
        else
          ok = false;
        break;
      }
      default: ok = false; break;
    }
    if (!ok) {
      *bad = k;
      return type_parse_result::invalid;
    }
  }
  return o->i < 0 ? type_parse_result::no_file : type_parse_result::run;
}

bool type_lines::scan(const unsigned char* in, std::size_t n, std::size_t* pos, char* out,
                      std::size_t* out_len) {
  std::size_t o = 0;
  std::size_t p = *pos;
  int count = char_count;
  bool new_line = false;
  while (p < n) {
    if (count > total) {
      out[o++] = '\n';
      count = 0;
      new_line = true;
      break;
    }
    if (printable(in[p])) {
      // A run of printable bytes is copied at once, up to where the break test could fire:
      // after `room` more bytes the count exceeds total.
      std::size_t room = static_cast<std::size_t>(total - count) + 1;
      std::size_t end = std::min(n, p + room);
      std::size_t q = static_cast<std::size_t>(copy_printable_run(in + p, in + end, out + o) - in);
      o += q - p;
      count += static_cast<int>(q - p);
      p = q;
      continue;
    }
    ++count;
    unsigned char c = in[p++];
    if (c == '\t') {
      out[o++] = '\t';
      count += 8 - (count % 8);
    } else if (c == '\n') {
      out[o++] = '\n';
      count = 0;
      new_line = true;
      break;
    } else if (c == '\b') {
      out[o++] = '\b';
      --count;
    } else {
      out[o++] = ' ';
    }
  }
  char_count = count;
  *pos = p;
  *out_len = o;
  return new_line;
}

}  // namespace sh
