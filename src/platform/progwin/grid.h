// The cells of a terminal's screen: rows reached through an index, so scrolling the whole
// width moves row numbers, not cells. Wide characters keep their two halves together: a cell
// written or erased over half of one blanks the other half.
#pragma once

#include <vector>

#include "platform/display/display.h"

namespace platform {

class Grid {
 public:
  void resize(int cols, int rows, const Cell& blank);
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  Cell* row(int y) { return &cells_[static_cast<size_t>(index_[y]) * cols_]; }
  const Cell* row(int y) const { return &cells_[static_cast<size_t>(index_[y]) * cols_]; }
  // Writes a character of width 1 or 2 at (x, y).
  void put(int x, int y, const Cell& c, int width);
  // Fills columns [x0, x1) of rows [y0, y1).
  void fill(int x0, int y0, int x1, int y1, const Cell& blank);
  // Moves rows [y0, y1) up by n (down when n < 0), the uncovered rows filled with blank.
  void scroll_rows(int y0, int y1, int n, const Cell& blank);
  // Copies the rectangle of size w x h from (sx, sy) to (dx, dy); overlapping is allowed.
  void move(int dx, int dy, int sx, int sy, int w, int h);
  // Takes the top n rows out (their cells to out, row after row) and adds n blank rows below.
  void drop_top(int n, const Cell& blank);
  // Adds a row at the top from cells (cols of them), the bottom row falling off.
  void push_top(const Cell* cells);
  // Blanks the halves of wide characters on row y that lost their other half (after cells
  // were moved sideways).
  void mend_wide(int y, const Cell& blank);

 private:
  void split_wide(int x, int y, const Cell& blank);

  int cols_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  std::vector<int> index_;  // screen row -> storage row
};

}  // namespace platform
