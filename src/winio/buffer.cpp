// The text buffer of a console window: storing output bytes, making room by discarding the
// oldest lines, walking lines, the reset, and the keyboard ring.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "winio/wnddata.h"

namespace winio {

namespace {

constexpr uint32_t TAB_WIDTH = 8;

bool is_printable(uint8_t c) { return c >= 28 && c <= 254; }

// The end of the run of printable bytes that starts at p: the first byte of [p, end) below 28
// or 255, else end. begin <= p starts the readable bytes. Eight bytes are tested at once; a
// borrow or carry between the lanes only marks lanes above a lane that is marked already, so
// the lowest mark is exact.
const char* printable_run_end(const char* p, const char* end, const char* begin) {
#if defined(__SSE2__)
  // Sixteen at once where the processor has the vector instructions for it.
  const __m128i below = _mm_set1_epi8(27), all = _mm_set1_epi8(static_cast<char>(0xFF));
  auto stops = [&](const char* at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // x <= 27 exactly when max(x, 27) is 27 (unsigned).
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, below), below), _mm_cmpeq_epi8(x, all));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  for (; end - p >= 16; p += 16) {
    const unsigned m = stops(p);
    if (m) return p + std::countr_zero(m);
  }
  if (p < end && end - begin >= 16) {
    // The last sixteen readable bytes hold the rest: the lanes before p are tested already.
    const char* at = end - 16;
    const unsigned m = stops(at) >> (p - at);
    return m ? p + std::countr_zero(m) : end;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    for (; end - p >= 8; p += 8) {
      uint64_t x;
      std::memcpy(&x, p, 8);
      uint64_t below28 = (x - ones * 28) & ~x;
      uint64_t all_ones = (~x - ones) & x;  // lanes of 0xFF: ~x is 0 there
      uint64_t hit = (below28 | all_ones) & highs;
      if (hit) return p + std::countr_zero(hit) / 8;
    }
  }
  while (p < end && is_printable(static_cast<uint8_t>(*p))) ++p;
  return p;
}

// One bit for each of the sixteen bytes at p that is not printable, the first byte's lowest.
inline uint64_t printable_stops16(const char* p) {
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(27), all = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, below), below), _mm_cmpeq_epi8(x, all));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
#else
  uint64_t m = 0;
  for (int k = 0; k < 16; ++k) m |= static_cast<uint64_t>(!is_printable(static_cast<uint8_t>(p[k]))) << k;
  return m;
#endif
}

// The NUL bytes in [p, end): the line ends there.
int count_line_ends(const char* p, const char* end) {
  int n = 0;
#if defined(__SSE2__)
  // Each lane counts its NULs (a match is -1, subtracted); the lanes are summed before any
  // can pass 255. Sixty-four bytes a step add at most 4 to a lane.
  const __m128i zero = _mm_setzero_si128();
  auto at = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  while (end - p >= 64) {
    __m128i lanes = zero;
    for (int k = 0; k < 63 && end - p >= 64; ++k, p += 64) {
      const __m128i a = _mm_add_epi8(_mm_cmpeq_epi8(at(p), zero), _mm_cmpeq_epi8(at(p + 16), zero));
      const __m128i c = _mm_add_epi8(_mm_cmpeq_epi8(at(p + 32), zero), _mm_cmpeq_epi8(at(p + 48), zero));
      lanes = _mm_sub_epi8(lanes, _mm_add_epi8(a, c));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    n += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  }
  while (end - p >= 16) {
    __m128i lanes = zero;
    for (int k = 0; k < 255 && end - p >= 16; ++k, p += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(x, zero));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    n += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  }
#endif
  return n + static_cast<int>(std::count(p, end, '\0'));
}

Pos used_end(const WINIO_WNDDATA* wd) { return fpBuffer + wd->bufused; }

// The last byte of the block is kept for the final terminator, so text may reach bufsize - 1.
uint32_t data_room(const WINIO_WNDDATA* wd) {
  Pos limit = static_cast<Pos>(wd->bufsize) - 1;
  return wd->fpCurr < limit ? limit - wd->fpCurr : 0;
}

// Backspace, escape and carriage return stop at the start-of-input mark; without a mark they
// stop at the start of the current line.
Pos effective_mark(const WINIO_WNDDATA* wd) { return wd->fpSOI != 0 ? wd->fpSOI : wd->fpCurrLine; }

void note_growth(WINIO_HWND wd) {
  if (wd->fpCurr > used_end(wd)) wd->bufused = static_cast<win::WORD>(wd->fpCurr - fpBuffer);
}

// Ends the current line and starts a new one. A line feed first moves the write position to
// the end of the line, so text that a carriage return wrote over stays as it was shown.
void new_line(WINIO_HWND wd, uint32_t remaining, bool line_feed) {
  wd->fpCurr = used_end(wd);
  if (wd->fpCurr + 1 > static_cast<Pos>(wd->bufsize) - 1) {
    make_avail(wd, remaining + 1);
    if (wd->fpCurr + 1 > static_cast<Pos>(wd->bufsize) - 1) {
      // The current line fills the whole text area (only tabs can do that): its last byte
      // gives way to the line end.
      wd->fpCurr -= 1;
      wd->block[wd->fpCurr] = 0;
      wd->bufused -= 1;
      if (wd->fpSOI > wd->fpCurr) wd->fpSOI = wd->fpCurr;
    }
  }
  wd->block[wd->fpCurr] = 0;
  wd->fpCurr += 1;
  wd->bufused = static_cast<win::WORD>(wd->fpCurr - fpBuffer);
  wd->fpCurrLine = wd->fpCurr;
  wd->yCurrLine += 1;
  wd->xCurrPos = 0;
  if (line_feed) wd->fpSOI = wd->fpCurr;
}

// Makes sure at least one byte of text can be stored at the write position.
bool ensure_room(WINIO_HWND wd, uint32_t remaining) {
  if (data_room(wd) > 0) return true;
  make_avail(wd, remaining);
  return data_room(wd) > 0;
}

void store_run(WINIO_HWND wd, const char* run, uint32_t n, uint32_t remaining) {
  while (n > 0) {
    if (wd->xCurrPos >= LINE_COLUMNS && wd->block[wd->fpCurr] == 0) new_line(wd, remaining, false);
    if (!ensure_room(wd, remaining)) return;  // nothing more fits: the rest is dropped
    uint32_t k = std::min(n, data_room(wd));
    if (wd->xCurrPos < LINE_COLUMNS) {
      k = std::min<uint32_t>(k, LINE_COLUMNS - wd->xCurrPos);
    } else {
      // Writing over a tab-expanded line past column 127: no wrap until its end.
      k = std::min<uint32_t>(k, used_end(wd) - wd->fpCurr);
    }
    std::memcpy(wd->block + wd->fpCurr, run, k);
    wd->fpCurr += k;
    wd->xCurrPos += static_cast<int>(k);
    note_growth(wd);
    run += k;
    n -= k;
    remaining -= k;
  }
}

void store_tab(WINIO_HWND wd, uint32_t remaining) {
  const uint32_t spaces = TAB_WIDTH - static_cast<uint32_t>(wd->xCurrPos) % TAB_WIDTH;
  if (wd->xCurrPos >= 0 && wd->fpCurr == used_end(wd) &&
      static_cast<uint64_t>(wd->bufused) + spaces + remaining + TAB_WIDTH < wd->bufsize) {
    // At the end of the text with room for every space: none of the room tests below would
    // discard, so the spaces go in at once.
    std::memset(wd->block + wd->fpCurr, ' ', spaces);
    wd->fpCurr += spaces;
    wd->xCurrPos += static_cast<int>(spaces);
    note_growth(wd);
    return;
  }
  do {
    make_avail(wd, remaining + TAB_WIDTH);
    if (data_room(wd) == 0) return;
    wd->block[wd->fpCurr] = ' ';
    wd->fpCurr += 1;
    wd->xCurrPos += 1;
    note_growth(wd);
  } while (wd->xCurrPos % TAB_WIDTH != 0);
}

// One backspace: false when the write position is at the mark and nothing changed.
bool backspace(WINIO_HWND wd) {
  Pos mark = effective_mark(wd);
  if (wd->fpCurr <= mark) return false;
  if (wd->fpCurr == wd->fpCurrLine) {
    // At a wrap point with the mark in an earlier line: step back onto the wrapped line's
    // terminator, so the wrapped line is current again. A line still holding text that a
    // carriage return wrote over is left alone.
    if (wd->block[wd->fpCurr] != 0) return false;
    Pos prev = prevline(wd, wd->fpCurrLine);
    wd->fpCurr -= 1;
    wd->fpCurrLine = prev;
    wd->yCurrLine -= 1;
    wd->bufused = static_cast<win::WORD>(wd->fpCurr - fpBuffer);
    wd->xCurrPos = static_cast<int>(wd->fpCurr - prev);
    if (wd->yTopOfWin > wd->yCurrLine) {
      wd->fpTopOfWin = wd->fpCurrLine;
      wd->yTopOfWin = wd->yCurrLine;
    }
    wd->yCL = std::min(wd->yCL, wd->yCurrLine);
    if (wd->fpCurr <= mark) return true;
  }
  // The byte before the write position goes; the rest of the line (text a carriage return
  // wrote over) closes up, so the line keeps no hole.
  Pos end = used_end(wd);
  std::memmove(wd->block + wd->fpCurr - 1, wd->block + wd->fpCurr, end - wd->fpCurr + 1);
  wd->block[end] = 0;
  wd->fpCurr -= 1;
  wd->xCurrPos -= 1;
  wd->bufused -= 1;
  return true;
}

void carriage_return(WINIO_HWND wd) {
  wd->fpCurr = std::max(effective_mark(wd), wd->fpCurrLine);
  wd->xCurrPos = static_cast<int>(wd->fpCurr - wd->fpCurrLine);
  wd->tCR = 1;
}

}  // namespace

win::WORD buffer_size_for(win::WORD wBufSize) {
  if (wBufSize == 0) return 8192;
  return std::max<win::WORD>(wBufSize, 4096);
}

int initialize_buffers(WINIO_HWND wd, win::WORD wBufSize, win::WORD wFlags) {
  win::WORD size = buffer_size_for(wBufSize);
  win::HGLOBAL hb = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, size);
  char* text = hb ? static_cast<char*>(win::GlobalLock(hb)) : nullptr;
  if (!text) {
    if (hb) win::GlobalFree(hb);
    return 0;
  }
  win::HGLOBAL hk = 0;
  uint8_t* keys = nullptr;
  if (!(wFlags & WINIO_FLAG_NOKEYBOARD)) {
    hk = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, KB_QUEUE_SIZE);
    keys = hk ? static_cast<uint8_t*>(win::GlobalLock(hk)) : nullptr;
    if (!keys) {
      if (hk) win::GlobalFree(hk);
      win::GlobalUnlock(hb);
      win::GlobalFree(hb);
      return 0;
    }
  }
  text[0] = 0;
  wd->bufsize = size;
  forget_slide(wd);
  wd->block = text;
  wd->hBuffer = hb;
  wd->fpKeyboard = keys;
  wd->hKeyboard = hk;
  reset_buffer(wd);
  return 1;
}

void free_buffers(WINIO_HWND wd) {
  forget_slide(wd);
  if (wd->hBuffer) {
    win::GlobalUnlock(wd->hBuffer);
    win::GlobalFree(wd->hBuffer);
  }
  if (wd->hKeyboard) {
    win::GlobalUnlock(wd->hKeyboard);
    win::GlobalFree(wd->hKeyboard);
  }
  wd->hBuffer = wd->hKeyboard = 0;
  wd->block = nullptr;
  wd->fpKeyboard = nullptr;
}


void reset_buffer(WINIO_HWND wd) {
  std::memset(wd->block + fpBuffer, 0, wd->bufsize - 1u);
  wd->fpTopOfWin = wd->fpCurrLine = wd->fpCurr = fpBuffer;
  wd->xCurrPos = wd->yCurrLine = wd->yTopOfWin = wd->xLeftOfWin = 0;
  wd->bufused = 0;
  wd->cLinesDiscarded = 0;
  wd->pchKbIn = wd->pchKbOut = 0;
  wd->xCP = wd->yCL = 0;
  // A mark set while a line is read stays set but moves to the emptied text, so editing the
  // input can never reach back into text that is gone.
  if (wd->fpSOI != 0) wd->fpSOI = fpBuffer;
}


void discard_for(WINIO_HWND wd, uint32_t cch) {
  uint64_t unit = wd->bufsize / 8u;
  uint64_t amount = (static_cast<uint64_t>(cch) + unit - 1) / unit * unit;
  // Only whole lines before the current one can go: the walk ends at the first line start at
  // least `amount` bytes in, or at the current line.
  Pos p = fpBuffer;
  if (amount > 0) {
    const uint64_t from = fpBuffer + amount - 1;  // the line end sought lies here or later
    p = wd->fpCurrLine;
    if (from < wd->fpCurrLine) {
      const void* nul = std::memchr(wd->block + from, 0, wd->fpCurrLine - from);
      if (nul) p = static_cast<Pos>(static_cast<const char*>(nul) - wd->block) + 1;
    }
  }
  const int yDrop = count_line_ends(wd->block + fpBuffer, wd->block + p);
  uint32_t cDiscard = p - fpBuffer;
  if (cDiscard == 0) return;
  drop_front(wd, cDiscard);
  wd->bufused = static_cast<win::WORD>(wd->bufused - cDiscard);
  wd->fpCurr -= cDiscard;
  wd->fpCurrLine -= cDiscard;
  if (wd->fpSOI != 0) wd->fpSOI = wd->fpSOI >= p ? wd->fpSOI - cDiscard : fpBuffer;
  if (wd->fpTopOfWin >= p) {
    wd->fpTopOfWin -= cDiscard;
    wd->yTopOfWin -= yDrop;
  } else {
    // The view's top line was discarded: the view starts at the first line still stored.
    wd->fpTopOfWin = fpBuffer;
    wd->yTopOfWin = 0;
  }
  wd->yCurrLine -= yDrop;
  wd->yCL = std::max(0, wd->yCL - yDrop);
  // The 32-bit count stops at its largest value rather than overflow.
  wd->cLinesDiscarded = static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(wd->cLinesDiscarded) + yDrop, INT32_MAX));
}

void append2buffer(WINIO_HWND wd, const char* pch, uint32_t cch) {
  uint32_t i = 0;
  while (i < cch) {
    uint8_t c = static_cast<uint8_t>(pch[i]);
    if (is_printable(c)) {
      uint32_t j = static_cast<uint32_t>(printable_run_end(pch + i + 1, pch + cch, pch) - pch);
      store_run(wd, pch + i, j - i, cch - i);
      i = j;
      continue;
    }
    // Line feeds and tabs first: the common bytes of text are tested before the jump table.
    if (c == 10) {
      new_line(wd, cch - i, true);
      ++i;
      continue;
    }
    if (c == 9) {
      store_tab(wd, cch - i);
      ++i;
      continue;
    }
    switch (c) {
      case 7: win::MessageBeep(0); break;
      case 8: backspace(wd); break;
      case 9: store_tab(wd, cch - i); break;
      case 10: new_line(wd, cch - i, true); break;
      case 13: carriage_return(wd); break;
      case 27: while (backspace(wd)) {} break;
      default: break;  // 0..6, 11, 12, 14..26 and 255 are dropped
    }
    ++i;
  }
}

uint32_t append_plain_lines(WINIO_HWND wd, const char* pch, uint32_t cch, ViewFollow* view) {
  if (wd->fpCurr != used_end(wd)) return 0;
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

Pos nextline(const WINIO_WNDDATA* wd, Pos p) {
  // The block always ends in NUL bytes, so the search stops inside it.
  return p + static_cast<Pos>(std::strlen(wd->block + p)) + 1;
}

Pos prevline(const WINIO_WNDDATA* wd, Pos p) {
  // The last NUL before p - 1; the sentinel at byte 0 ends the search.
  const void* nul = memrchr(wd->block, 0, p - 1);
  return static_cast<Pos>(static_cast<const char*>(nul) - wd->block) + 1;
}

uint32_t line_length(const WINIO_WNDDATA* wd, Pos p) {
  return static_cast<uint32_t>(std::strlen(wd->block + p));
}

uint32_t longest_line(const WINIO_WNDDATA* wd) {
  uint32_t longest = 0;
  for (Pos p = fpBuffer;; p = nextline(wd, p)) {
    longest = std::max(longest, line_length(wd, p));
    if (p >= wd->fpCurrLine) break;
  }
  return longest;
}

void set_view_top(WINIO_WNDDATA* wd, int y) {
  y = std::clamp(y, 0, wd->yCurrLine);
  // Walk from whichever known line is nearest: the first, the current view top or the last.
  int from_top = std::abs(y - wd->yTopOfWin);
  Pos p;
  int at;
  if (y <= from_top) {
    p = fpBuffer;
    at = 0;
  } else if (wd->yCurrLine - y < from_top) {
    p = wd->fpCurrLine;
    at = wd->yCurrLine;
  } else {
    p = wd->fpTopOfWin;
    at = wd->yTopOfWin;
  }
  for (; at < y; ++at) p = nextline(wd, p);
  for (; at > y; --at) p = prevline(wd, p);
  wd->fpTopOfWin = p;
  wd->yTopOfWin = y;
}

const char* check_invariants(const WINIO_WNDDATA* wd) {
  static char why[160];
  auto bad = [](const char* fmt, long a, long b) {
    std::snprintf(why, sizeof why, fmt, a, b);
    return static_cast<const char*>(why);
  };
  const char* b = wd->block;
  if (b == nullptr || wd->bufsize < 2) return "no text block";
  if (b[0] != 0) return "sentinel overwritten";
  if (wd->bufused + 1u >= wd->bufsize) return bad("bufused %ld too large for %ld", wd->bufused, wd->bufsize);
  Pos end = used_end(wd);
  for (Pos p = end; p < wd->bufsize; ++p)
    if (b[p] != 0) return bad("byte %ld after the used text (end %ld) is not NUL", p, end);
  if (wd->fpCurrLine < fpBuffer || wd->fpCurrLine > end) return bad("fpCurrLine %ld outside text (end %ld)", wd->fpCurrLine, end);
  if (wd->fpCurr < wd->fpCurrLine || wd->fpCurr > end) return bad("fpCurr %ld outside the current line (end %ld)", wd->fpCurr, end);
  if (std::memchr(b + wd->fpCurrLine, 0, end - wd->fpCurrLine) != nullptr) return "the current line is not the last line";
  if (wd->xCurrPos != static_cast<int>(wd->fpCurr - wd->fpCurrLine)) return bad("xCurrPos %ld, write position says %ld", wd->xCurrPos, wd->fpCurr - wd->fpCurrLine);
  long nuls = 0, top_nuls = -1;
  for (Pos p = fpBuffer; p < wd->fpCurrLine; ++p) {
    if (p == wd->fpTopOfWin) top_nuls = nuls;
    if (b[p] == 0) ++nuls;
  }
  if (wd->fpTopOfWin == wd->fpCurrLine) top_nuls = nuls;
  if (nuls != wd->yCurrLine) return bad("yCurrLine %ld, %ld line ends before the current line", wd->yCurrLine, nuls);
  if (top_nuls < 0) return bad("fpTopOfWin %ld not inside the stored lines (yTopOfWin %ld)", wd->fpTopOfWin, wd->yTopOfWin);
  if (wd->fpTopOfWin != fpBuffer && b[wd->fpTopOfWin - 1] != 0) return "fpTopOfWin is not a line start";
  if (top_nuls != wd->yTopOfWin) return bad("yTopOfWin %ld, fpTopOfWin is line %ld", wd->yTopOfWin, top_nuls);
  if (wd->yTopOfWin < 0 || wd->yTopOfWin > wd->yCurrLine) return bad("yTopOfWin %ld outside 0..%ld", wd->yTopOfWin, wd->yCurrLine);
  if (wd->fpSOI != 0 && (wd->fpSOI < fpBuffer || wd->fpSOI > wd->fpCurr)) return bad("mark %ld beyond the write position %ld", wd->fpSOI, wd->fpCurr);
  if (wd->pchKbIn >= KB_QUEUE_SIZE || wd->pchKbOut >= KB_QUEUE_SIZE) return "keyboard index out of range";
  if (wd->xLeftOfWin < 0 || wd->xLeftOfWin > LINE_COLUMNS - 1) return bad("xLeftOfWin %ld outside 0..%ld", wd->xLeftOfWin, LINE_COLUMNS - 1);
  return "";
}

bool kb_empty(const WINIO_WNDDATA* wd) {
  return wd->fpKeyboard == nullptr || wd->pchKbIn == wd->pchKbOut;
}

bool kb_put(WINIO_HWND wd, uint8_t c) {
  if (wd->fpKeyboard == nullptr) return false;  // a window without a queue ignores keys
  win::WORD next = static_cast<win::WORD>((wd->pchKbIn + 1) % KB_QUEUE_SIZE);
  if (next == wd->pchKbOut) {
    win::MessageBeep(0);
    return false;
  }
  wd->fpKeyboard[wd->pchKbIn] = c;
  wd->pchKbIn = next;
  return true;
}

uint8_t kb_get(WINIO_HWND wd) {
  uint8_t c = wd->fpKeyboard[wd->pchKbOut];
  wd->pchKbOut = static_cast<win::WORD>((wd->pchKbOut + 1) % KB_QUEUE_SIZE);
  return c;
}

}  // namespace winio
