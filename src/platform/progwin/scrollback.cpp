#include "platform/progwin/scrollback.h"

#include <algorithm>

#include "platform/display/codepages.h"
#include "platform/progwin/char_width.h"

namespace platform {

namespace {

bool plain(const Cell& c) {
  return c.fg == kColorRole && c.bg == kColorRole && c.attrs == 0;
}

bool bare_blank(const Cell& c) { return plain(c) && c.ch == ' ' && c.marks[0] == 0; }

// Decodes one UTF-8 sequence written by append_utf8 (always well formed).
char32_t next_utf8(const std::string& s, size_t* i) {
  const unsigned char c = static_cast<unsigned char>(s[(*i)++]);
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  char32_t u = c & (0x3F >> more);
  while (more-- > 0 && *i < s.size()) u = (u << 6) | (static_cast<unsigned char>(s[(*i)++]) & 0x3F);
  return u;
}

}  // namespace

void Scrollback::push(const Cell* cells, int count) {
  int end = count;
  while (end > 0 && bare_blank(cells[end - 1])) --end;
  const auto n = static_cast<size_t>(end);
  Line line;
  // Most rows are ASCII, one byte a cell: the text is written at its exact size in one pass
  // without a branch a cell, which also finds whether any cell is coloured (it needs runs) or
  // takes more than its one byte (a code point past ASCII, marks, a wide character's tail).
  line.text.assign(n, '\0');
  char* out = line.text.data();
  uint32_t styled = 0;
  uint32_t not_ascii = 0;
  for (size_t x = 0; x < n; ++x) {
    const Cell& c = cells[x];
    styled |= c.fg | c.bg | c.attrs;
    not_ascii |= (c.ch & ~char32_t{0x7F}) | c.marks[0] | (c.attrs & CELL_WIDE_TAIL);
    out[x] = static_cast<char>(c.ch);
  }
  if (not_ascii != 0) {
    line.text.clear();
    for (size_t x = 0; x < n; ++x) {
      const Cell& c = cells[x];
      if (c.attrs & CELL_WIDE_TAIL) continue;
      if (c.ch < 0x80 && c.marks[0] == 0)
        line.text.push_back(static_cast<char>(c.ch));
      else
        append_cell_utf8(&line.text, c);
    }
    if (line.text.capacity() > line.text.size() + 16) line.text.shrink_to_fit();
  }
  if (styled != 0) {
    // The runs are gathered in a scratch list and copied out at their exact size.
    static std::vector<Run> runs;
    runs.clear();
    for (size_t x = 0; x < n;) {
      const Cell& first = cells[x];
      size_t to = x + 1;
      while (to < n && cells[to].fg == first.fg && cells[to].bg == first.bg && cells[to].attrs == first.attrs) ++to;
      for (; x < to;) {
        const size_t k = std::min<size_t>(to - x, 0xFFFF);
        runs.push_back(Run{first.fg, first.bg, static_cast<uint16_t>(k), first.attrs});
        x += k;
      }
    }
    line.runs.assign(runs.begin(), runs.end());
  }
  lines_.push_back(std::move(line));
  if (lines_.size() > limit_) lines_.pop_front();
}

void Scrollback::cells(size_t i, Cell* out, int count) const {
  const Cell blank{' ', CodePage::Unicode, Role::Client};
  for (int x = 0; x < count; ++x) out[x] = blank;
  if (i >= lines_.size()) return;
  const Line& line = lines_[i];
  // Attributes first, so the text knows which columns are the tails of wide characters.
  int x = 0;
  for (const Run& r : line.runs)
    for (int k = 0; k < r.cells && x < count; ++k, ++x) {
      out[x].fg = r.fg;
      out[x].bg = r.bg;
      out[x].attrs = r.attrs;
    }
  size_t pos = 0;
  x = 0;
  while (pos < line.text.size() && x < count) {
    const char32_t u = next_utf8(line.text, &pos);
    // A combining mark (no width of its own) follows its base in the text.
    if (u >= 0x300 && char_width(u) == 0) {
      if (x > 0) {
        Cell& base = out[(out[x - 1].attrs & CELL_WIDE_TAIL) && x > 1 ? x - 2 : x - 1];
        for (char32_t& m : base.marks)
          if (m == 0) {
            m = u;
            break;
          }
      }
      continue;
    }
    out[x].ch = u;
    if (!line.runs.empty() && (out[x].attrs & CELL_WIDE)) {
      if (x + 1 < count) out[x + 1].ch = ' ';
      x += 2;
    } else {
      ++x;
    }
  }
  // A head stored from the last column of a narrower screen has no tail here.
  for (int k = 0; k + 1 < count; ++k)
    if ((out[k].attrs & CELL_WIDE) && !(out[k + 1].attrs & CELL_WIDE_TAIL)) {
      out[k].ch = ' ';
      out[k].attrs = 0;
      for (char32_t& m : out[k].marks) m = 0;
    }
}

bool Scrollback::pop(Cell* out, int count) {
  if (lines_.empty()) return false;
  cells(lines_.size() - 1, out, count);
  lines_.pop_back();
  return true;
}

std::string Scrollback::text(size_t i) const { return i < lines_.size() ? lines_[i].text : std::string(); }

}  // namespace platform
