// Lines pushed off the top of a program's terminal, kept compactly: each line is its text as
// UTF-8 and, only when it is not all plain, runs of colour and attributes. The store is
// bounded: past its limit the oldest line goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"

namespace platform {

class Scrollback {
 public:
  explicit Scrollback(size_t limit) : limit_(limit) {}
  // Stores a row of cells (trailing plain blanks are not kept).
  void push(const Cell* cells, int count);
  // Takes back the newest line into count cells (padded with blanks); false when empty.
  bool pop(Cell* cells, int count);
  size_t size() const { return lines_.size(); }
  // Line i (0 the oldest) as cells, padded or cut to count.
  void cells(size_t i, Cell* out, int count) const;
  // Line i as UTF-8 text, trailing blanks dropped.
  std::string text(size_t i) const;
  void clear() { lines_.clear(); }

 private:
  // A stretch of cells that share colours and attributes; `cells` counts columns.
  struct Run {
    uint32_t fg;
    uint32_t bg;
    uint16_t cells;
    uint16_t attrs;
  };
  // One block a line, kept at its exact size: its runs (none when every cell is plain), then
  // its text, one code point per column (wide ones once), combining marks after their base.
  // A line without text or runs holds no block.
  struct Line {
    std::unique_ptr<char[]> data;
    uint32_t run_count = 0;
    uint32_t text_size = 0;
    std::string_view text() const {
      return {data.get() + run_count * sizeof(Run), text_size};
    }
    Run run(size_t k) const;
  };
  std::deque<Line> lines_;
  size_t limit_;
  // Scratch of push, kept for its capacity: the row's text and runs are gathered here and
  // copied into the line's block. Nothing in it matters between two pushes.
  std::string scratch_text_;
  std::vector<Run> scratch_runs_;
};

}  // namespace platform
