#include "shell/type_lines.h"

#include <algorithm>
#include <cstring>

namespace sh {

namespace {

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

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
  bool new_line = false;
  while (p < n) {
    if (char_count > total) {
      out[o++] = '\n';
      char_count = 0;
      new_line = true;
      break;
    }
    if (printable(in[p])) {
      // A run of printable bytes is copied at once, up to where the break test could fire:
      // after `room` more bytes the count exceeds total.
      std::size_t room = static_cast<std::size_t>(total - char_count) + 1;
      std::size_t end = std::min(n, p + room);
      std::size_t q = p + 1;
      while (q < end && printable(in[q])) ++q;
      std::memcpy(out + o, in + p, q - p);
      o += q - p;
      char_count += static_cast<int>(q - p);
      p = q;
      continue;
    }
    ++char_count;
    unsigned char c = in[p++];
    if (c == '\t') {
      out[o++] = '\t';
      char_count += 8 - (char_count % 8);
    } else if (c == '\n') {
      out[o++] = '\n';
      char_count = 0;
      new_line = true;
      break;
    } else if (c == '\b') {
      out[o++] = '\b';
      --char_count;
    } else {
      out[o++] = ' ';
    }
  }
  *pos = p;
  *out_len = o;
  return new_line;
}

}  // namespace sh
