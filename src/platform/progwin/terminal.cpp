/*
 * Builds a terminal, resizes it and turns input into bytes for the program. Output enters through
 * feed, whose parser calls back into this object, and the handlers change the cells, cursor and
 * modes. Input takes the other way: an encoder reads those same modes, and send hands its bytes to
 * the writer. Resizing moves lines between the primary screen and the scrollback, and carries the
 * cursor along.
 */
#include "platform/progwin/terminal.h"

#include <algorithm>
#include <vector>

#include "platform/display/codepages.h"

namespace platform {

Terminal::Terminal(int cols, int rows, size_t scrollback_lines, Writer writer)
    : writer_(std::move(writer)),
      scrollback_(scrollback_lines),
      cols_(std::max(1, cols)),
      rows_(std::max(1, rows)),
      bottom_(rows_) {
  primary_.resize(cols_, rows_, blank());
  alternate_.resize(cols_, rows_, blank());
  reset_tabs();
}

Terminal::~Terminal() = default;

void Terminal::feed(const char* bytes, size_t len) { parser_.feed(bytes, len); }

void Terminal::resize(int cols, int rows) {
  cols = std::max(1, cols);
  rows = std::max(1, rows);
  if (cols == cols_ && rows == rows_) return;
  const Cell plain{' ', CodePage::Unicode, Role::Client};
  const bool on_primary = grid_ == &primary_;
  Grid& g = primary_;
  // The primary screen's cursor: the live one, or the one saved on the way to the other screen.
  int& cursor_y = on_primary ? y_ : saved_[0].y;
  int shift = 0;
  if (rows < g.rows()) {
    // Fewer rows: blank rows below the cursor go first, then the top rows go to the
    // scrollback, so the lines near the cursor stay.
    int spare = 0;
    // Going from 24 rows to 22 with the cursor on row 20, blank rows 23 and 22 give spare 2 and
    // drop 0. With text on row 23 the loop stops at once, drop is 2 and the cursor moves to row
    // 18.
    for (int y = g.rows() - 1; y > cursor_y && g.rows() - spare > rows; --y, ++spare) {
      const Cell* r = g.row(y);
      bool empty = true;
      for (int x = 0; x < g.cols() && empty; ++x) empty = r[x] == plain;
      if (!empty) break;
    }
    const int drop = g.rows() - spare - rows;
    for (int y = 0; y < drop && on_primary; ++y) {
      scrollback_.push(g.row(y), g.cols());
      ++scrolled_;
    }
    if (drop > 0) g.drop_top(drop, plain);
    shift = -drop;
  }
  const int old_rows = g.rows();
  g.resize(cols, rows, plain);
  if (rows > old_rows && on_primary) {
    // More rows: lines come back from the scrollback at the top.
    std::vector<Cell> line(static_cast<size_t>(cols));
    int back = 0;
    // The newest line comes out first and each goes in at row 0, so the old order is kept. Growing
    // by 6 with 4 lines stored brings back 4 and leaves the other 2 new rows at the bottom.
    while (back < rows - old_rows && scrollback_.pop(line.data(), cols)) {
      g.scroll_rows(0, rows, -1, plain);
      std::copy(line.begin(), line.end(), g.row(0));
      ++back;
      --scrolled_;
    }
    shift = back;
  }
  alternate_.resize(cols, rows, plain);
  // This may leave the row negative or too large; the clamps below, which need the new cols_ and
  // rows_, bring it back onto the screen.
  cursor_y += shift;
  cols_ = cols;
  rows_ = rows;
  top_ = 0;
  bottom_ = rows_;
  std::vector<bool> old_tabs = std::move(tabs_);
  reset_tabs();
  // Columns present in both widths keep the program's own stops; added ones get the default stop
  // every eighth column.
  std::copy(old_tabs.begin(), old_tabs.begin() + std::min(old_tabs.size(), tabs_.size()), tabs_.begin());
  for (Saved& s : saved_) {
    s.x = std::clamp(s.x, 0, cols_ - 1);
    s.y = std::clamp(s.y, 0, rows_ - 1);
  }
  move_to(x_, y_);
  damaged_ = true;
}

void Terminal::send(const std::string& s) {
  // Calling an empty std::function throws, hence the test of writer_.
  if (!s.empty() && writer_) writer_(s.data(), s.size());
}

bool Terminal::key(uint16_t vk, uint8_t ch, int mods) {
  std::string out;
  if (!encode_key(modes_, vk, ch, mods, &out)) return false;
  send(out);
  return true;
}

void Terminal::unichar(char32_t u, int mods) {
  std::string out;
  if (encode_char(modes_, u, mods, &out)) send(out);
}

bool Terminal::mouse(MouseAction action, int button, int row, int col, int mods) {
  if (!mouse_wanted()) return false;
  std::string out;
  // Clamping makes a position outside the screen report its edge cell: row 30 of 24 becomes 23.
  if (!encode_mouse(modes_, action, button, std::clamp(row, 0, rows_ - 1), std::clamp(col, 0, cols_ - 1), mods,
                    &out))
    return false;
  send(out);
  return true;
}

void Terminal::paste(const std::string& utf8) {
  std::string out;
  encode_paste(modes_, utf8, &out);
  send(out);
}

void Terminal::focus(bool focused) {
  std::string out;
  if (encode_focus(modes_, focused, &out)) send(out);
}

Cell Terminal::cell(int row, int col) const {
  if (row < 0 || row >= grid_->rows() || col < 0 || col >= grid_->cols()) return Cell{' ', CodePage::Unicode, Role::Client};
  return grid_->row(row)[col];
}

std::string Terminal::row_text(int row) const {
  std::string line;
  if (row < 0 || row >= rows_) return line;
  const Cell* r = grid_->row(row);
  for (int x = 0; x < cols_; ++x) {
    if (r[x].attrs & CELL_WIDE_TAIL) continue;
    append_cell_utf8(&line, r[x]);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace platform
