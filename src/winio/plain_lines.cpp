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

uint32_t append_plain_lines(WINIO_HWND wd, const char* pch, uint32_t cch, ViewFollow* view) {
  if (wd->fpCurr != fpBuffer + wd->bufused) return 0;
  // The record is read once and written back at the end: the text's char stores may alias it.
  char* __restrict const b = wd->block;
  const uint64_t size = wd->bufsize;
  // Stores reach up to 72 bytes past the write position (a whole block of 64, or a tab's 8 past
  // a run), and every byte they leave past the text is cleared before returning.
  const Pos limit = static_cast<Pos>(size) - 80;
  Pos cur = wd->fpCurr, line_start = wd->fpCurrLine;
  int x = wd->xCurrPos, y = wd->yCurrLine, top = view->top;
  const int height = view->height;
  // The starts of the last lines stored, by line number modulo the ring's size, so the view's
  // top is found without a walk.
  constexpr int kRing = 128;
  Pos starts[kRing];
  const int y0 = y;
  starts[static_cast<unsigned>(y0) % kRing] = line_start;
  Pos top_at = view->top_at;
  bool known_at = view->known_at;
  bool lines = false;
  uint32_t done = 0;
  Pos written = cur;  // bytes from cur up to here may hold what a store left
  const char* const end = pch + cch;
  auto end_line = [&](Pos nul, uint32_t used) {
    b[nul] = 0;
    done = used;
    cur = line_start = nul + 1;
    x = 0;
    ++y;
    lines = true;
    starts[static_cast<unsigned>(y) % kRing] = line_start;
    const int moved = top_following(top, height, y);
    if (moved != top) {
      top = moved;
      known_at = top >= y0 && y - top < kRing;
      if (known_at) top_at = starts[static_cast<unsigned>(top) % kRing];
    }
  };
  // The room tests of the output step, of the tabs and of the line end would have passed for a
  // piece of len bytes stored up to dst: bufused never exceeds its value at the piece's end.
  auto fits = [&](Pos dst, uint64_t len) { return (dst - fpBuffer) + len + TAB_WIDTH + 1 < size; };
#if defined(__SSE2__)
  // Lines are found sixty-four bytes at a time, read where the input has 64 more past the block
  // and from a copy for the rest (a piece is copied as 64 bytes, and the next piece's copy
  // writes over what lay past one). The tabs and line feeds of a block are taken in order by
  // one loop, and whether the next is a tab or a line feed is not branched on: with a loop for
  // the lines and one for the tabs of a line, or a branch on the kind, nearly every line cost a
  // mispredicted branch.
  {
    const __m128i tab_bytes = _mm_set1_epi8('\t'), lf_bytes = _mm_set1_epi8('\n');
    // x + 0x81 (signed) is below -99 exactly for the bytes below 28 and 255.
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x81)), edge = _mm_set1_epi8(-99);
    constexpr uint64_t kSpaces = 0x2020202020202020ULL;
    // The line being stored starts at line_at in the text and at input byte line_in; the stores
    // have reached dst, and line y is the last one ended. Lines are kept by setting these only.
    Pos dst = cur, line_at = line_start;
    uint32_t line_in = done;
    int yy = y;
    // One block, read at blk and found at input byte blk_in: false where the stores end in it.
    auto store_block = [&](const char* blk, uint32_t blk_in) __attribute__((always_inline)) {
      uint64_t events = 0, lfs = 0;  // one bit for each tab or line feed, and each line feed
      __m128i other = _mm_setzero_si128();
      for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blk + 16 * k));
        const __m128i lf = _mm_cmpeq_epi8(v, lf_bytes);
        const __m128i ev = _mm_or_si128(_mm_cmpeq_epi8(v, tab_bytes), lf);
        other = _mm_or_si128(other, _mm_andnot_si128(ev, _mm_cmpgt_epi8(edge, _mm_add_epi8(v, bias))));
        events |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ev))) << (16 * k);
        lfs |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lf))) << (16 * k);
      }
      // A byte that is neither printable, a tab nor a line feed (rare) ends the stores at the
      // line holding it: only the events before it are taken.
      bool stop = false;
      if (_mm_movemask_epi8(other) != 0) {
        uint64_t stops = 0;
        for (int k = 0; k < 4; ++k) stops |= printable_stops16(blk + 16 * k) << (16 * k);
        events &= (uint64_t{1} << std::countr_zero(stops & ~events)) - 1;
        stop = true;
      }
      int seg = 0;  // the piece being copied starts at blk + seg
      // The loop keeps the column and the line's start rather than dst (their sum): a tab's stop
      // and a line feed's column 0 then come in fewer dependent steps.
      Pos col = dst - line_at;
      while (events != 0) {
        const int k = std::countr_zero(events);
        events &= events - 1;
        const Pos from = line_at + col;
        if (from > limit) {
          stop = true;
          break;
        }
        std::memcpy(b + from, blk + seg, 16);
        std::memcpy(b + from + 16, blk + seg + 16, 16);
        std::memcpy(b + from + 32, blk + seg + 32, 16);
        std::memcpy(b + from + 48, blk + seg + 48, 16);
        col += static_cast<Pos>(k - seg);
        seg = k + 1;
        const Pos at = line_at + col;
        // A printable byte past the wrap width, or a line that does not fit (tested at its tabs
        // too: the test only gets harder along a line), ends the stores.
        const uint32_t used = blk_in + static_cast<uint32_t>(seg);
        if (col > static_cast<Pos>(LINE_COLUMNS) || !fits(at, used - line_in)) {
          stop = true;
          break;
        }
        // A tab stores eight spaces and keeps those up to the next tab stop; a line feed stores
        // the NUL that ends the line (and seven more, written over next).
        const uint64_t is_lf = (lfs >> k) & 1, lf_mask = uint64_t{0} - is_lf;
        const uint64_t fill = kSpaces & ~lf_mask;
        std::memcpy(b + at, &fill, 8);
        const Pos tab_col = (col + TAB_WIDTH) & ~(TAB_WIDTH - 1);
        line_at ^= (line_at ^ (at + 1)) & static_cast<Pos>(lf_mask);
        col = tab_col & ~static_cast<Pos>(lf_mask);
        line_in ^= (line_in ^ used) & static_cast<uint32_t>(lf_mask);
        yy += static_cast<int>(is_lf);
        starts[static_cast<unsigned>(yy) % kRing] = line_at;  // after a tab: the same again
        if (top + height < yy) {  // the view follows (never after a tab: it did at the line end)
          top = top_following(top, height, yy);
          known_at = top >= y0 && yy - top < kRing;
          if (known_at) top_at = starts[static_cast<unsigned>(top) % kRing];
        }
      }
      dst = line_at + col;
      if (stop || dst > limit) return false;
      // The rest of the block goes on with the line.
      std::memcpy(b + dst, blk + seg, 16);
      std::memcpy(b + dst + 16, blk + seg + 16, 16);
      std::memcpy(b + dst + 32, blk + seg + 32, 16);
      std::memcpy(b + dst + 48, blk + seg + 48, 16);
      dst += static_cast<Pos>(64 - seg);
      return static_cast<int>(dst - line_at) <= LINE_COLUMNS;
    };
    const char* blk = pch + done;
    bool going = true;
    for (; going && end - blk >= 128; blk += 64) going = store_block(blk, static_cast<uint32_t>(blk - pch));
    if (going && blk < end) {
      // The last bytes are read from a copy with bytes past them that stop the stores, so a
      // call's last lines are found the same way.
      alignas(16) char last[192];
      const uint32_t rest = static_cast<uint32_t>(end - blk), rest_in = static_cast<uint32_t>(blk - pch);
      std::memcpy(last, blk, rest);
      std::memset(last + rest, 1, sizeof last - rest);
      for (uint32_t at = 0; at < rest && store_block(last + at, rest_in + at); at += 64) {}
    }
    if (yy != y) {
      y = yy;
      done = line_in;
      cur = line_start = line_at;
      x = 0;
      lines = true;
    }
    // dst only grows here, and no store is made past limit: the stores reached at most 72 bytes
    // past the smaller of the two.
    written = std::max(written, std::min(dst, limit) + 72);
  }
#endif
  // Each piece is stored past the end of the text and kept only once it has proved plain, as
  // a line feed or the end of the input ends it. Nothing but the bytes past the text has
  // changed before then.
  while (done < cch) {
    const char* p = pch + done;
    Pos dst = cur;
    int col = x;
    bool plain = false, failed = false;
    while (p < end && !failed) {
      if (dst > limit) {
        failed = true;
        break;
      }
      // Sixteen bytes at once where the input has them: those past the run are written over next.
      int k;
      if (end - p >= 16) {
        const uint64_t stop_bits = printable_stops16(p);
        std::memcpy(b + dst, p, 16);
        k = stop_bits != 0 ? std::countr_zero(stop_bits) : 16;
      } else {
        k = static_cast<int>(printable_run_end(p, end, pch) - p);
        std::memcpy(b + dst, p, static_cast<std::size_t>(k));
      }
      written = std::max(written, dst + 24);
      if (col + k > static_cast<int>(LINE_COLUMNS)) {  // a printable byte past the wrap width
        failed = true;
        break;
      }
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
      if (*p == '\n') {
        ++p;
        plain = true;
      } else {
        failed = true;
      }
      break;
    }
    // The last piece may be a line's start.
    const bool rest = !plain && !failed && p == end;
    if ((!plain && !rest) || !fits(dst, static_cast<uint64_t>(p - (pch + done)))) break;
    if (rest) {
      done = static_cast<uint32_t>(p - pch);
      cur = dst;
      x = col;
      break;
    }
    end_line(dst, static_cast<uint32_t>(p - pch));
  }
  // Past the text every byte is NUL again.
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

}  // namespace winio
