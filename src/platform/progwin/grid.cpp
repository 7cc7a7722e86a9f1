/*
 * Keeps the screen's cells in one flat buffer, where row() finds a screen row through index_.
 * Scrolling rotates index entries and then blanks the rows that came round, while put and fill
 * write cells after blanking the outside half of a wide character they cut. move copies cells
 * without regard to such pairs, so its rows can hold lone halves until mend_wide runs on them.
 */
#include "platform/progwin/grid.h"

#include <algorithm>

namespace platform {

void Grid::resize(int cols, int rows, const Cell& blank) {
  std::vector<Cell> cells(static_cast<size_t>(cols) * rows, blank);
  for (int y = 0; y < std::min(rows, rows_); ++y) {
    const Cell* from = row(y);
    Cell* to = &cells[static_cast<size_t>(y) * cols];
    std::copy(from, from + std::min(cols, cols_), to);
    // A wide character cut at the new edge loses its head too.
    if (cols < cols_ && cols > 0 && (to[cols - 1].attrs & CELL_WIDE)) to[cols - 1] = blank;
  }
  cells_ = std::move(cells);
  const bool wider = cols > cols_;
  // Set only after the copy, since row() finds the old cells by the old width.
  cols_ = cols;
  rows_ = rows;
  index_.resize(static_cast<size_t>(rows));
  // The copy laid the rows out in screen order, so the index starts over unrotated.
  for (int y = 0; y < rows; ++y) index_[y] = y;
  // A head that stood alone in the old last column is now followed by a cell of its own.
  if (wider)
    for (int y = 0; y < rows; ++y) mend_wide(y, blank);
}

// Blanks only the partner of the cell at x; the caller overwrites x itself.
void Grid::split_wide(int x, int y, const Cell& blank) {
  if (x < 0 || x >= cols_) return;
  Cell* r = row(y);
  if ((r[x].attrs & CELL_WIDE_TAIL) && x > 0) r[x - 1] = blank;
  if ((r[x].attrs & CELL_WIDE) && x + 1 < cols_) r[x + 1] = blank;
}

void Grid::put(int x, int y, const Cell& c, int width) {
  if (y < 0 || y >= rows_ || x < 0 || x >= cols_) return;
  Cell* at = row(y) + x;
  // The common case: a narrow character over a narrow one.
  if (width == 1 && !((at->attrs | c.attrs) & (CELL_WIDE | CELL_WIDE_TAIL))) {
    *at = c;
    return;
  }
  Cell blank = c;
  blank.ch = ' ';
  blank.attrs = 0;
  split_wide(x, y, blank);
  Cell* r = row(y);
  r[x] = c;
  if (width == 2 && x + 1 < cols_) {
    // The cell at x + 1 may be the head of another wide character, whose tail at x + 2 must go.
    split_wide(x + 1, y, blank);
    r[x].attrs |= CELL_WIDE;
    Cell tail = c;
    tail.ch = ' ';
    tail.attrs = static_cast<uint16_t>((c.attrs & ~CELL_WIDE) | CELL_WIDE_TAIL);
    r[x + 1] = tail;
  } else {
    // A wide character in the last column has no room for a tail and is stored unmarked.
    r[x].attrs &= static_cast<uint16_t>(~(CELL_WIDE | CELL_WIDE_TAIL));
  }
}

void Grid::fill(int x0, int y0, int x1, int y1, const Cell& blank) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(cols_, x1);
  y1 = std::min(rows_, y1);
  for (int y = y0; y < y1; ++y) {
    // With x0 = 3 and a wide character on columns 2 and 3, this blanks column 2.
    split_wide(x0, y, blank);
    split_wide(x1 - 1, y, blank);
    std::fill(row(y) + x0, row(y) + x1, blank);
  }
}

void Grid::scroll_rows(int y0, int y1, int n, const Cell& blank) {
  y0 = std::max(0, y0);
  y1 = std::min(rows_, y1);
  const int h = y1 - y0;
  if (h <= 0 || n == 0) return;
  if (n >= h || -n >= h) {
    fill(0, y0, cols_, y1, blank);
    return;
  }
  // For rows 0 to 5 and n = 2, index 0 1 2 3 4 becomes 2 3 4 0 1, and rows 3 and 4 are then
  // blanked.
  if (n > 0)
    std::rotate(index_.begin() + y0, index_.begin() + y0 + n, index_.begin() + y1);
  else
    std::rotate(index_.begin() + y0, index_.begin() + y1 + n, index_.begin() + y1);
  if (n > 0)
    fill(0, y1 - n, cols_, y1, blank);
  else
    fill(0, y0, cols_, y0 - n, blank);
}

void Grid::move(int dx, int dy, int sx, int sy, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // The copy goes through tmp so an overlap cannot overwrite cells still to be read; source cells
  // off the screen arrive as default cells.
  std::vector<Cell> tmp(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    if (sy + y >= 0 && sy + y < rows_)
      for (int x = 0; x < w; ++x)
        if (sx + x >= 0 && sx + x < cols_) tmp[static_cast<size_t>(y) * w + x] = row(sy + y)[sx + x];
  for (int y = 0; y < h; ++y)
    if (dy + y >= 0 && dy + y < rows_)
      for (int x = 0; x < w; ++x)
        if (dx + x >= 0 && dx + x < cols_) row(dy + y)[dx + x] = tmp[static_cast<size_t>(y) * w + x];
}

void Grid::drop_top(int n, const Cell& blank) { scroll_rows(0, rows_, n, blank); }

void Grid::push_top(const Cell* cells) {
  if (rows_ == 0) return;
  // The bottom row's storage becomes the top row and is overwritten.
  std::rotate(index_.begin(), index_.end() - 1, index_.end());
  std::copy(cells, cells + cols_, row(0));
}

void Grid::mend_wide(int y, const Cell& blank) {
  if (y < 0 || y >= rows_) return;
  Cell* r = row(y);
  for (int x = 0; x < cols_; ++x) {
    if ((r[x].attrs & CELL_WIDE_TAIL) && (x == 0 || !(r[x - 1].attrs & CELL_WIDE))) r[x] = blank;
    // A head in the last column is kept, having no neighbour to check.
    if ((r[x].attrs & CELL_WIDE) && x + 1 < cols_ && !(r[x + 1].attrs & CELL_WIDE_TAIL)) r[x] = blank;
  }
}

}  // namespace platform
