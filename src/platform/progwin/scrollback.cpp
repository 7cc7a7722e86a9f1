#include "platform/progwin/scrollback.h"

#include <algorithm>
#include <cstring>

#include "platform/display/codepages.h"
#include "platform/display/utf8.h"
#include "platform/progwin/char_width.h"

namespace platform {

namespace {

// The tests below join their fields with | and ^ into one comparison, so a row costs one
// well-predicted branch a cell; a plain colour must then be all zero bits.
static_assert(kColorRole == 0);

bool bare_blank(const Cell& c) { return ((c.ch ^ U' ') | c.fg | c.bg | c.attrs | c.marks[0]) == 0; }

bool same_style(const Cell& a, const Cell& b) { return ((a.fg ^ b.fg) | (a.bg ^ b.bg) | (a.attrs ^ b.attrs)) == 0; }

}  // namespace

Scrollback::Run Scrollback::Line::run(size_t k) const {
  Run r;
  std::memcpy(&r, data.get() + k * sizeof(Run), sizeof r);
  return r;
}

void Scrollback::push(const Cell* cells, int count) {
  if (limit_ == 0) return;
  int end = count;
  while (end > 0 && bare_blank(cells[end - 1])) --end;
  const auto n = static_cast<size_t>(end);
  std::string& text = scratch_text_;
  std::vector<Run>& runs = scratch_runs_;
  // Most rows are ASCII, one byte a cell: the text is written in one pass without a branch a
  // cell, which also finds whether any cell is coloured (it needs runs) or takes more than its
  // one byte (a code point past ASCII, marks, a wide character's tail).
  text.resize(n);
  char* out = text.data();
  uint32_t styled = 0;
  uint32_t not_ascii = 0;
  for (size_t x = 0; x < n; ++x) {
    const Cell& c = cells[x];
    styled |= c.fg | c.bg | c.attrs;
    not_ascii |= (c.ch & ~char32_t{0x7F}) | c.marks[0] | (c.attrs & CELL_WIDE_TAIL);
    out[x] = static_cast<char>(c.ch);
  }
  if (not_ascii != 0) {
    text.clear();
    for (size_t x = 0; x < n; ++x) {
      const Cell& c = cells[x];
      if (c.attrs & CELL_WIDE_TAIL) continue;
      if (c.ch < 0x80 && c.marks[0] == 0)
        text.push_back(static_cast<char>(c.ch));
      else
        append_cell_utf8(&text, c);
    }
  }
  runs.clear();
  if (styled != 0) {
    for (size_t x = 0; x < n;) {
      const Cell& first = cells[x];
      size_t to = x + 1;
      while (to < n && same_style(cells[to], first)) ++to;
      for (; x < to;) {
        const size_t k = std::min<size_t>(to - x, 0xFFFF);
        runs.push_back(Run{first.fg, first.bg, static_cast<uint16_t>(k), first.attrs});
        x += k;
      }
    }
  }
  // The oldest line goes first, so that its block is at hand for the new one.
  if (lines_.size() >= limit_) lines_.pop_front();
  Line line;
  line.run_count = static_cast<uint32_t>(runs.size());
  line.text_size = static_cast<uint32_t>(text.size());
  const size_t run_bytes = runs.size() * sizeof(Run);
  if (run_bytes + text.size() > 0) {
    line.data = std::make_unique_for_overwrite<char[]>(run_bytes + text.size());
    if (run_bytes > 0) std::memcpy(line.data.get(), runs.data(), run_bytes);
    if (!text.empty()) std::memcpy(line.data.get() + run_bytes, text.data(), text.size());
  }
  lines_.push_back(std::move(line));
}

void Scrollback::cells(size_t i, Cell* out, int count) const {
  const Cell blank{' ', CodePage::Unicode, Role::Client};
  for (int x = 0; x < count; ++x) out[x] = blank;
  if (i >= lines_.size()) return;
  const Line& line = lines_[i];
  // Attributes first, so the text knows which columns are the tails of wide characters.
  int x = 0;
  for (size_t i_run = 0; i_run < line.run_count; ++i_run) {
    const Run r = line.run(i_run);
    for (int k = 0; k < r.cells && x < count; ++k, ++x) {
      out[x].fg = r.fg;
      out[x].bg = r.bg;
      out[x].attrs = r.attrs;
    }
  }
  const std::string_view text = line.text();
  size_t pos = 0;
  x = 0;
  while (pos < text.size() && x < count) {
    const char32_t u = utf8::decode(text, &pos);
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
    if (line.run_count > 0 && (out[x].attrs & CELL_WIDE)) {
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

std::string Scrollback::text(size_t i) const { return i < lines_.size() ? std::string(lines_[i].text()) : std::string(); }

}  // namespace platform
