// Plain lines in bulk: a piece of printable bytes and tabs ending in a line feed, stored at the
// text's end without a wrap or a discard, is found and stored 64 input bytes at a time, and kept
// only once proved plain.
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "winio/printable.h"
#include "winio/wnddata.h"

namespace winio {

namespace {

#define TB_INLINE [[gnu::always_inline]] inline

// Where a piece stored past the text ends, and what ended it.
enum class PieceEnd { line_feed, input_end, not_plain };
struct Piece {
  const char* p;  // past the last input byte taken
  Pos dst;        // past the last byte stored
  int col;        // the column there
  PieceEnd how;
};

// One call's stores. The record's fields they change are held here and written back at the
// end: the text's char stores may alias the record.
struct PlainStore {
  // The starts of the last lines stored, by line number modulo the ring's size, so the view's
  // top is found without a walk.
  static constexpr int kRing = 128;

  char* __restrict const b;
  const uint64_t size;
  // Stores reach up to 72 bytes past the write position (a whole block of 64, or a tab's 8 past
  // a run), and every byte they leave past the text is cleared before returning.
  const Pos limit;
  Pos cur, line_start;
  int x, y, top;
  const int height;
  const int y0;
  Pos top_at;
  bool known_at;
  bool lines = false;
  uint32_t done = 0;
  Pos written;  // bytes from cur up to here may hold what a store left
  Pos starts[kRing];

  PlainStore(const WINIO_WNDDATA* wd, const ViewFollow& view)
      : b(wd->block),
        size(wd->bufsize),
        limit(static_cast<Pos>(wd->bufsize) - 80),
        cur(wd->fpCurr),
        line_start(wd->fpCurrLine),
        x(wd->xCurrPos),
        y(wd->yCurrLine),
        top(view.top),
        height(view.height),
        y0(wd->yCurrLine),
        top_at(view.top_at),
        known_at(view.known_at),
        written(wd->fpCurr) {
    starts[static_cast<unsigned>(y0) % kRing] = line_start;
  }

  // Line yy starts at `at`: it is remembered, and the view follows it as the output step would.
  TB_INLINE void line_started(int yy, Pos at) {
    starts[static_cast<unsigned>(yy) % kRing] = at;
    if (top + height < yy) {
      top = top_following(top, height, yy);
      known_at = top >= y0 && yy - top < kRing;
      if (known_at) top_at = starts[static_cast<unsigned>(top) % kRing];
    }
  }

  // The line stored up to nul ends there, having used the input up to byte `used`.
  TB_INLINE void end_line(Pos nul, uint32_t used) {
    b[nul] = 0;
    done = used;
    cur = line_start = nul + 1;
    x = 0;
    ++y;
    lines = true;
    line_started(y, line_start);
  }

  // The room tests of the output step, of the tabs and of the line end would have passed for a
  // piece of len bytes stored up to dst: bufused never exceeds its value at the piece's end.
  TB_INLINE bool fits(Pos dst, uint64_t len) const { return (dst - fpBuffer) + len + TAB_WIDTH + 1 < size; }

#if defined(__SSE2__)
  // Where the block stores stand: the line being stored starts at line_at in the text and at
  // input byte line_in; the stores have reached dst, and line yy is the last one ended. Lines
  // are kept by setting these only.
  struct BlockRun {
    Pos dst, line_at;
    uint32_t line_in;
    int yy;
  };

  TB_INLINE void copy64(Pos to, const char* from) {
    std::memcpy(b + to, from, 16);
    std::memcpy(b + to + 16, from + 16, 16);
    std::memcpy(b + to + 32, from + 32, 16);
    std::memcpy(b + to + 48, from + 48, 16);
  }

  // One bit for each tab or line feed of the 64 bytes at blk (*events) and for each line feed
  // (*lfs), the first byte's lowest. A byte that is neither printable, a tab nor a line feed
  // (rare) ends the stores at the line holding it: only the events before it are kept, and the
  // result is true.
  TB_INLINE static bool find_events(const char* blk, uint64_t* events, uint64_t* lfs) {
    const __m128i tab_bytes = _mm_set1_epi8('\t'), lf_bytes = _mm_set1_epi8('\n');
    // x + 0x81 (signed) is below -99 exactly for the bytes below 28 and 255.
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x81)), edge = _mm_set1_epi8(-99);
    uint64_t ev_bits = 0, lf_bits = 0;
    __m128i other = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blk + 16 * k));
      const __m128i lf = _mm_cmpeq_epi8(v, lf_bytes);
      const __m128i ev = _mm_or_si128(_mm_cmpeq_epi8(v, tab_bytes), lf);
      other = _mm_or_si128(other, _mm_andnot_si128(ev, _mm_cmpgt_epi8(edge, _mm_add_epi8(v, bias))));
      ev_bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ev))) << (16 * k);
      lf_bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lf))) << (16 * k);
    }
    *lfs = lf_bits;
    if (_mm_movemask_epi8(other) == 0) {
      *events = ev_bits;
      return false;
    }
    uint64_t stops = 0;
    for (int k = 0; k < 4; ++k) stops |= printable_stops16(blk + 16 * k) << (16 * k);
    *events = ev_bits & ((uint64_t{1} << std::countr_zero(stops & ~ev_bits)) - 1);
    return true;
  }

  // Stores one block, read at blk and found at input byte blk_in: false where the stores end
  // in it. The tabs and line feeds are taken in order by one loop, and whether the next is a
  // tab or a line feed is not branched on: with a loop for the lines and one for the tabs of a
  // line, or a branch on the kind, nearly every line cost a mispredicted branch.
  TB_INLINE bool store_block(BlockRun& r, const char* blk, uint32_t blk_in) {
    constexpr uint64_t kSpaces = 0x2020202020202020ULL;
    uint64_t events, lfs;
    bool stop = find_events(blk, &events, &lfs);
    int seg = 0;  // the piece being copied starts at blk + seg
    // The loop keeps the column and the line's start rather than dst (their sum): a tab's stop
    // and a line feed's column 0 then come in fewer dependent steps.
    Pos col = r.dst - r.line_at;
    while (events != 0) {
      const int k = std::countr_zero(events);
      events &= events - 1;
      const Pos from = r.line_at + col;
      if (from > limit) {
        stop = true;
        break;
      }
      copy64(from, blk + seg);
      col += static_cast<Pos>(k - seg);
      seg = k + 1;
      const Pos at = r.line_at + col;
      // A printable byte past the wrap width, or a line that does not fit (tested at its tabs
      // too: the test only gets harder along a line), ends the stores.
      const uint32_t used = blk_in + static_cast<uint32_t>(seg);
      if (col > static_cast<Pos>(LINE_COLUMNS) || !fits(at, used - r.line_in)) {
        stop = true;
        break;
      }
      // A tab stores eight spaces and keeps those up to the next tab stop; a line feed stores
      // the NUL that ends the line (and seven more, written over next).
      const uint64_t is_lf = (lfs >> k) & 1, lf_mask = uint64_t{0} - is_lf;
      const uint64_t fill = kSpaces & ~lf_mask;
      std::memcpy(b + at, &fill, 8);
      const Pos tab_col = (col + TAB_WIDTH) & ~(TAB_WIDTH - 1);
      r.line_at ^= (r.line_at ^ (at + 1)) & static_cast<Pos>(lf_mask);
      col = tab_col & ~static_cast<Pos>(lf_mask);
      r.line_in ^= (r.line_in ^ used) & static_cast<uint32_t>(lf_mask);
      r.yy += static_cast<int>(is_lf);
      // After a tab: the same start again, and the view does not move (it did at the line end).
      line_started(r.yy, r.line_at);
    }
    r.dst = r.line_at + col;
    if (stop || r.dst > limit) return false;
    // The rest of the block goes on with the line.
    copy64(r.dst, blk + seg);
    r.dst += static_cast<Pos>(64 - seg);
    return static_cast<int>(r.dst - r.line_at) <= LINE_COLUMNS;
  }

  // Lines are found sixty-four bytes at a time, read where the input has 64 more past the block
  // and from a copy for the rest (a piece is copied as 64 bytes, and the next piece's copy
  // writes over what lay past one). Only whole lines are kept.
  TB_INLINE void store_blocks(const char* pch, uint32_t cch) {
    const char* const end = pch + cch;
    BlockRun r{cur, line_start, done, y};
    const char* blk = pch + done;
    bool going = true;
    for (; going && end - blk >= 128; blk += 64) going = store_block(r, blk, static_cast<uint32_t>(blk - pch));
    if (going && blk < end) {
      // The last bytes are read from a copy with bytes past them that stop the stores, so a
      // call's last lines are found the same way.
      alignas(16) char last[192];
      const uint32_t rest = static_cast<uint32_t>(end - blk), rest_in = static_cast<uint32_t>(blk - pch);
      std::memcpy(last, blk, rest);
      std::memset(last + rest, 1, sizeof last - rest);
      for (uint32_t at = 0; at < rest && store_block(r, last + at, rest_in + at); at += 64) {}
    }
    if (r.yy != y) {
      y = r.yy;
      done = r.line_in;
      cur = line_start = r.line_at;
      x = 0;
      lines = true;
    }
    // dst only grows here, and no store is made past limit: the stores reached at most 72 bytes
    // past the smaller of the two.
    written = std::max(written, std::min(r.dst, limit) + 72);
  }
#endif

  // Stores the piece that starts at p, in column col, at dst past the text, up to its line
  // feed, the end of the input, or the first byte that makes it not plain.
  TB_INLINE Piece store_piece(const char* p, const char* end, const char* begin, Pos dst, int col) {
    while (p < end) {
      if (dst > limit) return {p, dst, col, PieceEnd::not_plain};
      // Sixteen bytes at once where the input has them: those past the run are written over next.
      int k;
      if (end - p >= 16) {
        const uint64_t stop_bits = printable_stops16(p);
        std::memcpy(b + dst, p, 16);
        k = stop_bits != 0 ? std::countr_zero(stop_bits) : 16;
      } else {
        k = static_cast<int>(printable_run_end(p, end, begin) - p);
        std::memcpy(b + dst, p, static_cast<std::size_t>(k));
      }
      written = std::max(written, dst + 24);
      // A printable byte past the wrap width.
      if (col + k > static_cast<int>(LINE_COLUMNS)) return {p, dst, col, PieceEnd::not_plain};
      dst += static_cast<Pos>(k);
      col += k;
      p += k;
      if (p == end || k == 16) continue;
      if (*p == '\t') {
        const int spaces = static_cast<int>(TAB_WIDTH) - col % static_cast<int>(TAB_WIDTH);
        std::memset(b + dst, ' ', TAB_WIDTH);
        dst += static_cast<Pos>(spaces);
        col += spaces;
        ++p;
        continue;
      }
      if (*p == '\n') return {p + 1, dst, col, PieceEnd::line_feed};
      return {p, dst, col, PieceEnd::not_plain};
    }
    return {p, dst, col, PieceEnd::input_end};
  }

  // Each piece is stored past the end of the text and kept only once it has proved plain, as
  // a line feed or the end of the input ends it. Nothing but the bytes past the text has
  // changed before then. The last piece may be a line's start.
  TB_INLINE void store_pieces(const char* pch, uint32_t cch) {
    const char* const end = pch + cch;
    while (done < cch) {
      const char* const from = pch + done;
      const Piece piece = store_piece(from, end, pch, cur, x);
      if (piece.how == PieceEnd::not_plain || !fits(piece.dst, static_cast<uint64_t>(piece.p - from))) break;
      if (piece.how == PieceEnd::input_end) {
        done = static_cast<uint32_t>(piece.p - pch);
        cur = piece.dst;
        x = piece.col;
        break;
      }
      end_line(piece.dst, static_cast<uint32_t>(piece.p - pch));
    }
  }

  // Past the text every byte is NUL again; what was kept goes back to the record and the view.
  TB_INLINE uint32_t finish(WINIO_HWND wd, ViewFollow* view) {
    if (written > cur) std::memset(b + cur, 0, written - cur);
    if (done == 0) return 0;
    wd->fpCurr = cur;
    wd->bufused = static_cast<win::WORD>(cur - fpBuffer);
    wd->xCurrPos = x;
    if (lines) {
      wd->fpCurrLine = wd->fpSOI = line_start;
      wd->yCurrLine = y;
      view->top = top;
      view->top_at = top_at;
      view->known_at = known_at;
    }
    return done;
  }
};

#undef TB_INLINE

}  // namespace

uint32_t append_plain_lines(WINIO_HWND wd, const char* pch, uint32_t cch, ViewFollow* view) {
  if (wd->fpCurr != fpBuffer + wd->bufused) return 0;
  PlainStore store(wd, *view);
#if defined(__SSE2__)
  store.store_blocks(pch, cch);
#endif
  store.store_pieces(pch, cch);
  return store.finish(wd, view);
}

}  // namespace winio
