// The text buffer of a console window: storing output bytes, making room by discarding the
// oldest lines, walking lines, the reset, and the keyboard ring. Plain lines in bulk are
// stored by plain_lines.cpp.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "winio/printable.h"
#include "winio/state.h"
#include "winio/wnddata.h"

namespace winio {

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

namespace {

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
  kb_forget_typed(wd);
  wd->block = text;
  wd->hBuffer = hb;
  wd->fpKeyboard = keys;
  wd->hKeyboard = hk;
  reset_buffer(wd);
  return 1;
}

void free_buffers(WINIO_HWND wd) {
  forget_slide(wd);
  kb_forget_typed(wd);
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
  constexpr char (&why)[INVARIANT_WHY_SIZE] = g_winio.s.invariant_why;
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

bool kb_put(WINIO_HWND wd, uint8_t c, char32_t typed) {
  if (wd->fpKeyboard == nullptr) return false;  // a window without a queue ignores keys
  win::WORD next = static_cast<win::WORD>((wd->pchKbIn + 1) % KB_QUEUE_SIZE);
  if (next == wd->pchKbOut) {
    win::MessageBeep(0);
    return false;
  }
  wd->fpKeyboard[wd->pchKbIn] = c;
  kb_set_typed(wd, wd->pchKbIn, typed);
  wd->pchKbIn = next;
  return true;
}

uint8_t kb_get(WINIO_HWND wd, char32_t* typed) {
  uint8_t c = wd->fpKeyboard[wd->pchKbOut];
  if (typed != nullptr) *typed = kb_typed(wd, wd->pchKbOut);
  wd->pchKbOut = static_cast<win::WORD>((wd->pchKbOut + 1) % KB_QUEUE_SIZE);
  return c;
}

}  // namespace winio
