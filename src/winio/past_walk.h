// The walk of bulk storing (past_buffer.cpp) over plain input, sixty-four bytes at a time, and
// the checkpoints it leaves for the line ends a discard looks for. Private to the library.
#pragma once

#include <cstdint>
#include <memory>

namespace winio {

// Where input byte `in` lands: at v, in column col of line y.
struct Checkpoint {
  uint32_t in;
  int col;
  uint64_t v;
  int64_t y;
};

// The checkpoints of the input not yet discarded (and the one before), oldest first, in a ring
// that the block walk fills through its own copy of the indices.
struct Checkpoints {
  std::unique_ptr<Checkpoint[]> e{new Checkpoint[1024]};
  uint64_t mask = 1023;
  uint64_t lo = 0, hi = 0;

  bool full() const { return hi - lo == mask + 1; }
  // Keeps the ring in input order: a walk that starts again from an earlier piece puts its
  // checkpoints in place of the later ones (all of them are right, as the layout is the input's).
  void drop_from(uint32_t in) {
    while (hi > lo && e[(hi - 1) & mask].in >= in) --hi;
  }
  void push(const Checkpoint& c) {
    drop_from(c.in);
    if (full()) grow();
    e[hi++ & mask] = c;
  }
  // The last checkpoint at or before v; the first one when none is.
  const Checkpoint& before(uint64_t v) const {
    uint64_t a = lo, z = hi;
    while (z - a > 1) {
      const uint64_t mid = a + (z - a) / 2;
      if (e[mid & mask].v <= v) a = mid;
      else z = mid;
    }
    return e[a & mask];
  }
  // Checkpoints wholly before v are no longer looked for, but the last of them.
  void forget_before(uint64_t v) {
    while (hi - lo > 1 && e[(lo + 1) & mask].v <= v) ++lo;
  }
  void grow() {
    const uint64_t cap2 = 2 * (mask + 1);
    std::unique_ptr<Checkpoint[]> e2(new Checkpoint[cap2]);
    for (uint64_t k = lo; k < hi; ++k) e2[k & (cap2 - 1)] = e[k & mask];
    e = std::move(e2);
    mask = cap2 - 1;
  }
};

// The block walk: what it needs of the count, and what it changes.
struct Walk {
  const char* text;
  uint32_t to;
  uint64_t size;
  uint64_t front;  // no discard is made in the walk: the front stays
  int64_t front_line;
  int height;
  int64_t half;  // (height + 1) / 2
  uint64_t line;
  int col;  // the column at the next block's start
  int64_t y;
  int64_t top;
  uint32_t piece_in;  // the current piece's first byte
  Checkpoint* marks;
  uint64_t mask, hi, room;  // the checkpoints' ring, its next index and its free slots
  const uint32_t* cut;  // the caller's cuts from one past the walk's start, up to cuts_end
  const uint32_t* cuts_end;
};

// Walks the blocks from w.piece_in on while they are far from the block's size and plain (a
// page's " \b" after a line feed is plain too), taking whole pieces that end in line feeds;
// leaves w at the start of the first piece it does not take, and its checkpoints in w.marks. It
// stops early where the ring has no room left (w.room is then 0).
void walk_past_blocks(Walk& w);

}  // namespace winio
