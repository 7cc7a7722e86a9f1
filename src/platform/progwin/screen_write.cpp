// The terminal's writing and moving: characters into cells (deferred wrap, insert mode, wide
// characters, combining marks), the cursor, scrolling inside the margins, erasing, inserting
// and deleting. The cursor is always on the screen: 0 <= x_ < cols_, 0 <= y_ < rows_.
#include <algorithm>

#include "platform/progwin/char_width.h"
#include "platform/progwin/terminal.h"

namespace platform {

Cell Terminal::blank() const {
  Cell c{' ', CodePage::Unicode, Role::Client};
  c.bg = pen_.bg;
  return c;
}

void Terminal::wrap_if_pending() {
  if (!pending_wrap_) return;
  pending_wrap_ = false;
  if (!autowrap_) return;
  x_ = 0;
  line_feed();
}

void Terminal::print_ascii(const char* s, size_t n) {
  const Charset set = g_[static_cast<size_t>(single_shift_ >= 0 ? single_shift_ : gl_)];
  if (set != Charset::Ascii || insert_ || single_shift_ >= 0) {
    for (size_t i = 0; i < n; ++i) print(static_cast<unsigned char>(s[i]));
    return;
  }
  damaged_ = true;
  Cell c = pen_;
  while (n > 0) {
    wrap_if_pending();
    Cell* row = grid_->row(y_);
    const size_t k = std::min(n, static_cast<size_t>(cols_ - x_));
    const int last = x_ + static_cast<int>(k) - 1;
    // Wide characters inside the run are overwritten whole; only one cut at either end of it
    // leaves a half outside, which goes blank.
    if ((row[x_].attrs & CELL_WIDE_TAIL) && x_ > 0) row[x_ - 1] = blank();
    if ((row[last].attrs & CELL_WIDE) && last + 1 < cols_) row[last + 1] = blank();
    // The pen goes in whole and the character after it, each cell stored straight from
    // registers: building the cell in a local first makes every wide copy of it wait on the
    // narrow store of its character.
    Cell* at = row + x_;
    for (size_t i = 0; i < k; ++i) {
      at[i] = c;
      at[i].ch = static_cast<unsigned char>(s[i]);
    }
    last_char_ = static_cast<unsigned char>(s[k - 1]);
    x_ += static_cast<int>(k);
    s += k;
    n -= k;
    if (x_ >= cols_) {
      x_ = cols_ - 1;
      if (autowrap_) {
        pending_wrap_ = true;
      } else if (n > 0) {
        // Without wrapping every further character lands on the last column: the last one stays.
        c.ch = static_cast<unsigned char>(s[n - 1]);
        grid_->put(x_, y_, c, 1);
        last_char_ = c.ch;
        n = 0;
      }
    }
  }
}

void Terminal::print(char32_t u) {
  if (u >= 0x20 && u < 0x7F) {
    const int shift = single_shift_;
    single_shift_ = -1;
    u = charset_char(g_[static_cast<size_t>(shift >= 0 ? shift : gl_)], u);
  }
  put_char(u);
}

void Terminal::put_char(char32_t u) {
  int width = char_width(u);
  if (width == 0) {
    attach_mark(u);
    return;
  }
  damaged_ = true;
  wrap_if_pending();
  if (width == 2 && cols_ == 1) width = 1;
  // A wide character that does not fit in the last column goes to the next line first.
  if (width == 2 && x_ == cols_ - 1) {
    if (autowrap_) {
      x_ = 0;
      line_feed();
    } else {
      x_ = cols_ - 2;
    }
  }
  if (insert_) insert_chars(width);
  Cell c = pen_;
  c.ch = u;
  grid_->put(x_, y_, c, width);
  last_char_ = u;
  x_ += width;
  if (x_ >= cols_) {
    x_ = cols_ - 1;
    pending_wrap_ = autowrap_;
  }
}

void Terminal::attach_mark(char32_t mark) {
  // The mark belongs to the character just written: left of the cursor, or under it when the
  // cursor waits to wrap; the head of a wide one.
  int x = pending_wrap_ ? x_ : x_ - 1;
  if (x < 0) return;
  Cell* row = grid_->row(y_);
  if ((row[x].attrs & CELL_WIDE_TAIL) && x > 0) --x;
  for (char32_t& m : row[x].marks)
    if (m == 0) {
      m = mark;
      damaged_ = true;
      return;
    }
}

void Terminal::line_feed() {
  if (y_ == bottom_ - 1) scroll_up(1);
  else if (y_ < rows_ - 1) ++y_;
}

void Terminal::reverse_index() {
  if (y_ == top_) scroll_down(1);
  else if (y_ > 0) --y_;
}

void Terminal::scroll_up(int n) {
  const int h = bottom_ - top_;
  n = std::clamp(n, 0, h);
  if (n == 0) return;
  damaged_ = true;
  // Lines scrolled off the top of the primary screen go to the scrollback.
  if (top_ == 0 && grid_ == &primary_) {
    for (int y = 0; y < n; ++y) scrollback_.push(grid_->row(y), cols_);
    scrolled_ += n;
  }
  grid_->scroll_rows(top_, bottom_, n, blank());
}

void Terminal::scroll_down(int n) {
  n = std::clamp(n, 0, bottom_ - top_);
  if (n == 0) return;
  damaged_ = true;
  grid_->scroll_rows(top_, bottom_, -n, blank());
}

void Terminal::move_to(int x, int y) {
  x_ = std::clamp(x, 0, cols_ - 1);
  y_ = std::clamp(y, 0, rows_ - 1);
  pending_wrap_ = false;
}

void Terminal::move_to_origin(int x, int row) {
  if (origin_) move_to(x, std::clamp(top_ + row, top_, bottom_ - 1));
  else move_to(x, row);
}

void Terminal::cursor_up(int n) {
  // Inside the scroll region the cursor stops at its top margin.
  const int stop = y_ >= top_ ? top_ : 0;
  move_to(x_, std::max(stop, y_ - n));
}

void Terminal::cursor_down(int n) {
  const int stop = y_ < bottom_ ? bottom_ - 1 : rows_ - 1;
  move_to(x_, std::min(stop, y_ + n));
}

void Terminal::tab_forward(int n) {
  int x = x_;
  while (n-- > 0 && x < cols_ - 1) {
    ++x;
    while (x < cols_ - 1 && !tabs_[static_cast<size_t>(x)]) ++x;
  }
  x_ = x;
}

void Terminal::tab_back(int n) {
  int x = x_;
  while (n-- > 0 && x > 0) {
    --x;
    while (x > 0 && !tabs_[static_cast<size_t>(x)]) --x;
  }
  move_to(x, y_);
}

void Terminal::reset_tabs() {
  tabs_.assign(static_cast<size_t>(cols_), false);
  for (int x = 8; x < cols_; x += 8) tabs_[static_cast<size_t>(x)] = true;
}

void Terminal::erase_display(int mode) {
  damaged_ = true;
  switch (mode) {
    case 0:
      grid_->fill(x_, y_, cols_, y_ + 1, blank());
      grid_->fill(0, y_ + 1, cols_, rows_, blank());
      break;
    case 1:
      grid_->fill(0, 0, cols_, y_, blank());
      grid_->fill(0, y_, x_ + 1, y_ + 1, blank());
      break;
    case 2: grid_->fill(0, 0, cols_, rows_, blank()); break;
    case 3:
      scrolled_ -= static_cast<int>(scrollback_.size());
      scrollback_.clear();
      break;
    default: break;
  }
}

void Terminal::erase_line(int mode) {
  damaged_ = true;
  switch (mode) {
    case 0: grid_->fill(x_, y_, cols_, y_ + 1, blank()); break;
    case 1: grid_->fill(0, y_, x_ + 1, y_ + 1, blank()); break;
    case 2: grid_->fill(0, y_, cols_, y_ + 1, blank()); break;
    default: break;
  }
}

void Terminal::erase_chars(int n) {
  damaged_ = true;
  grid_->fill(x_, y_, std::min(cols_, x_ + n), y_ + 1, blank());
}

void Terminal::insert_chars(int n) {
  n = std::min(n, cols_ - x_);
  damaged_ = true;
  pending_wrap_ = false;
  grid_->move(x_ + n, y_, x_, y_, cols_ - x_ - n, 1);
  grid_->fill(x_, y_, x_ + n, y_ + 1, blank());
  grid_->mend_wide(y_, blank());
}

void Terminal::delete_chars(int n) {
  n = std::min(n, cols_ - x_);
  damaged_ = true;
  pending_wrap_ = false;
  grid_->move(x_, y_, x_ + n, y_, cols_ - x_ - n, 1);
  grid_->fill(cols_ - n, y_, cols_, y_ + 1, blank());
  grid_->mend_wide(y_, blank());
}

void Terminal::insert_lines(int n) {
  if (y_ < top_ || y_ >= bottom_) return;
  damaged_ = true;
  grid_->scroll_rows(y_, bottom_, -std::min(n, bottom_ - y_), blank());
  move_to(0, y_);
}

void Terminal::delete_lines(int n) {
  if (y_ < top_ || y_ >= bottom_) return;
  damaged_ = true;
  grid_->scroll_rows(y_, bottom_, std::min(n, bottom_ - y_), blank());
  move_to(0, y_);
}

void Terminal::alignment_test() {
  Cell e{'E', CodePage::Unicode, Role::Client};
  grid_->fill(0, 0, cols_, rows_, e);
  top_ = 0;
  bottom_ = rows_;
  move_to(0, 0);
  damaged_ = true;
}

}  // namespace platform
