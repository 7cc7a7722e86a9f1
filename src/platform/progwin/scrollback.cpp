#include "platform/progwin/scrollback.h"

#include "platform/display/codepages.h"
#include "platform/display/utf8.h"
#include "platform/progwin/char_width.h"

namespace platform {

namespace {

bool plain(const Cell& c) {
  return c.fg == kColorRole && c.bg == kColorRole && c.attrs == 0;
}

bool bare_blank(const Cell& c) { return plain(c) && c.ch == ' ' && c.marks[0] == 0; }

}  // namespace

void Scrollback::push(const Cell* cells, int count) {
  int end = count;
  while (end > 0 && bare_blank(cells[end - 1])) --end;
  Line line;
  line.text.reserve(static_cast<size_t>(end));
  // One pass: the text, and the runs in a scratch list that is copied out (at its exact size)
  // only when some cell is not plain.
  static std::vector<Run> runs;
  runs.clear();
  bool all_plain = true;
  for (int x = 0; x < end; ++x) {
    const Cell& c = cells[x];
    all_plain = all_plain && plain(c);
    Run* last = runs.empty() ? nullptr : &runs.back();
    if (last && last->fg == c.fg && last->bg == c.bg && last->attrs == c.attrs && last->cells < 0xFFFF)
      ++last->cells;
    else
      runs.push_back(Run{c.fg, c.bg, 1, c.attrs});
    if (c.attrs & CELL_WIDE_TAIL) continue;
    if (c.ch < 0x80 && c.marks[0] == 0)
      line.text.push_back(static_cast<char>(c.ch));
    else
      append_cell_utf8(&line.text, c);
  }
  if (!all_plain) line.runs.assign(runs.begin(), runs.end());
  if (line.text.capacity() > line.text.size() + 16) line.text.shrink_to_fit();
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
    const char32_t u = utf8::decode(line.text, &pos);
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
