// Plain lines far past the text block's size: most of them are discarded again before the call
// ends, so they are counted rather than stored. The count follows the output step exactly (the
// stored length of every line, each room test and discard, the view, the mark, the slide area),
// and then only the lines that the block keeps at the end are stored, by the ordinary path.
//
// Positions here are "virtual": byte v of all the text stored since the call began, the block's
// text at the start from 0. The block holds [front, end) of it at every moment. Lines are
// numbered the same way, the block's first line at the start being line 0. Where each byte of
// the input lands depends on the input alone (a discard only moves the block over it), so a line
// end that a discard looks for is found again from the input, from a checkpoint before it.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "winio/past_walk.h"
#include "winio/printable.h"
#include "winio/wnddata.h"

namespace winio {

namespace {


// What the output step changes, in virtual terms. The write position is always the text's end,
// line + x.
struct Stand {
  uint64_t front = 0;      // the block's first byte
  int64_t front_line = 0;  // the block's first line
  uint32_t front_in = 0;   // its first input byte, when it is a line of the call's
  uint64_t line;           // the current line's start
  uint32_t line_in;        // its first input byte (at the start: the call's first)
  int x;
  int64_t y;  // the current line
  bool has_mark;
  uint64_t mark;
  int64_t top;
  int left;
  int64_t dropped = 0;  // lines discarded
  uint32_t base;        // the block's place in the slide area
  bool moved = false;   // a discard was made
};

// Whether [p, e) holds only printable bytes, tabs and line feeds.
bool plain_bytes(const char* p, const char* e) {
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(27), all = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n');
  for (; e - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i no = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, below), below), _mm_cmpeq_epi8(v, all));
    const __m128i ok = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf));
    if (_mm_movemask_epi8(_mm_andnot_si128(ok, no)) != 0) return false;
  }
#endif
  for (; p < e; ++p) {
    const uint8_t c = static_cast<uint8_t>(*p);
    if (!is_printable(c) && c != '\t' && c != '\n') return false;
  }
  return true;
}

// One call's count.
class Count {
 public:
  Count(const WINIO_WNDDATA* wd, const char* text, uint32_t from, uint32_t to, PieceCuts* cuts)
      : wd_(wd),
        text_(text),
        to_(to),
        cuts_(cuts),
        size_(wd->bufsize),
        unit_(wd->bufsize / 8u),
        height_(wd->yWinHeight),
        width_(wd->xWinWidth),
        first_line_(static_cast<uint64_t>(wd->fpCurrLine - fpBuffer)),
        walk_cut_(cuts->at) {
    s_.line = first_line_;
    s_.line_in = from;
    s_.x = wd->xCurrPos;
    s_.y = wd->yCurrLine;
    s_.has_mark = wd->fpSOI != 0;
    s_.mark = s_.has_mark ? wd->fpSOI - fpBuffer : 0;
    s_.top = wd->yTopOfWin;
    s_.left = wd->xLeftOfWin;
    s_.base = slide_base(wd);
  }

  // Counts pieces from `from` on while each is one this count can take; returns where it stopped.
  uint32_t run(uint32_t from);

  const Stand& stand() const { return s_; }
  // The block's lines at the start end before here.
  uint64_t first_line() const { return first_line_; }

 private:
  uint64_t end() const { return s_.line + static_cast<uint64_t>(s_.x); }
  uint64_t used() const { return end() - s_.front; }
  // data_room of the output step: text may reach bufsize - 1.
  uint64_t data_room() const { return used() + 2 < size_ ? size_ - 2 - used() : 0; }
  void checkpoint(uint32_t in) { marks_.push(Checkpoint{in, s_.x, end(), s_.y}); }

  void make_avail(uint64_t cch) {
    if (used() + cch + 1 >= size_) discard_for(cch);
  }
  void discard_for(uint64_t cch);
  // The first line end at or past v, before the current line: where the next line starts, its
  // number and its first input byte. False when there is none.
  bool line_end_from(uint64_t v, uint64_t* next, int64_t* next_line, uint32_t* next_in) const;

  // A new line: the wrap (line_feed false) or a line feed, with `remaining` bytes of the piece
  // left; the next line's bytes start at input byte next_in. False where the output step would
  // take the current line's last byte for it.
  bool new_line(uint64_t remaining, bool line_feed, uint32_t next_in);
  void follow_view() {
    s_.top = s_.top + height_ < s_.y ? std::max(s_.front_line, s_.y - (height_ + 1) / 2) : s_.top;
    s_.left = left_following(s_.left, width_, s_.x);
  }

  // One piece exactly; false (and nothing changed) when it holds a byte this count cannot take.
  bool piece(uint32_t a, uint32_t e);
  // The same for a whole line of printable bytes shorter than the wrap width (the walk leaves one
  // where its room test discards); false, and nothing changed, for any other piece.
  bool short_line(uint32_t a, uint32_t e);
  bool piece_bytes(uint32_t a, uint32_t e);

#if defined(__SSE2__)
  // Lines sixty-four input bytes at a time while they are far from the block's size, shorter
  // than the wrap width and plain, from the piece at `at` on: returns the start of the first
  // piece it leaves, with the stand at that piece's start.
  uint32_t blocks(uint32_t at);
#endif

  const WINIO_WNDDATA* const wd_;
  const char* const text_;
  const uint32_t to_;
  PieceCuts* const cuts_;
  const uint64_t size_;
  const uint64_t unit_;
  const int height_;
  const int width_;
  const uint64_t first_line_;  // where the current line began at the start
  Stand s_;
  Checkpoints marks_;
  const uint32_t* walk_cut_;  // the walks' cursor in the caller's cuts: they only go forward
};


// Walks the input from checkpoint c as the output step stores it, up to the first line end at or
// past v. The bytes walked were all taken by the count, so they are printable bytes, tabs, line
// feeds and the backspaces of " \b" pieces, which take their blank back.
bool Count::line_end_from(uint64_t v, uint64_t* next, int64_t* next_line, uint32_t* next_in) const {
  if (v >= s_.line) return false;
  if (v < first_line_) {
    // Among the block's lines at the start: those not discarded are in the block as they were.
    const char* b = wd_->block + fpBuffer;
    const void* z = std::memchr(b + v, 0, first_line_ - v);
    if (z != nullptr) {
      const uint64_t nul = static_cast<uint64_t>(static_cast<const char*>(z) - b);
      *next = nul + 1;
      *next_line = s_.front_line + count_line_ends(b + s_.front, b + nul) + 1;
      *next_in = 0;
      return true;
    }
  }
  const Checkpoint& c = marks_.before(v);
  uint64_t at = c.v;
  int col = c.col;
  int64_t y = c.y;
  // A line ends at `at`, the next one's bytes starting at input byte `in`: true when it is the one.
  auto line_end = [&](uint32_t in) {
    if (at >= v) {
      *next = at + 1;
      *next_line = y + 1;
      *next_in = in;
      return true;
    }
    ++at;
    col = 0;
    ++y;
    return false;
  };
  const char* const end = text_ + s_.line_in;
  for (uint32_t i = c.in; i < s_.line_in;) {
    // A run of printable bytes, wrapped at the wrap width.
    const uint32_t j = static_cast<uint32_t>(printable_run_end(text_ + i, end, text_) - text_);
    while (i < j) {
      if (col >= LINE_COLUMNS && line_end(i)) return true;
      const uint32_t take = std::min(j - i, static_cast<uint32_t>(LINE_COLUMNS - col));
      at += take;
      col += static_cast<int>(take);
      i += take;
    }
    if (i == s_.line_in) break;
    const uint8_t ch = static_cast<uint8_t>(text_[i++]);
    if (ch == '\n') {
      if (line_end(i)) return true;
    } else if (ch == '\t') {
      const int spaces = static_cast<int>(TAB_WIDTH) - col % static_cast<int>(TAB_WIDTH);
      at += static_cast<uint64_t>(spaces);
      col += spaces;
    } else {  // the backspace of a " \b", which takes its blank back
      --at;
      --col;
    }
  }
  // The line before the current one ends just before it.
  *next = s_.line;
  *next_line = s_.y;
  *next_in = s_.line_in;
  return true;
}

void Count::discard_for(uint64_t cch) {
  const uint64_t amount = (cch + unit_ - 1) / unit_ * unit_;
  if (amount == 0) return;
  uint64_t p = s_.line;
  int64_t p_line = s_.y;
  uint32_t p_in = s_.line_in;
  line_end_from(s_.front + amount - 1, &p, &p_line, &p_in);
  const uint64_t c = p - s_.front;
  if (c == 0) return;
  s_.base = slide_after_drop(wd_, s_.base, static_cast<uint32_t>(c));
  s_.moved = true;
  if (s_.has_mark && s_.mark < p) s_.mark = p;
  s_.top = std::max(s_.top, p_line);  // a top line discarded gives way to the first one kept
  s_.dropped += p_line - s_.front_line;
  s_.front = p;
  s_.front_line = p_line;
  s_.front_in = p_in;
  marks_.forget_before(p);
}

bool Count::new_line(uint64_t remaining, bool line_feed, uint32_t next_in) {
  // The write position plus one may not pass bufsize - 1.
  if (used() + 3 > size_) {
    make_avail(remaining + 1);
    if (used() + 3 > size_) return false;
  }
  s_.line = end() + 1;
  s_.line_in = next_in;
  ++s_.y;
  s_.x = 0;
  if (line_feed) {
    s_.has_mark = true;
    s_.mark = s_.line;
  }
  return true;
}

bool Count::piece(uint32_t a, uint32_t e) {
  const Stand saved = s_;
  // The piece " \b" stores a blank and takes it back: only its room test stays.
  if (e - a == 2 && text_[a] == ' ' && text_[a + 1] == '\b' && s_.x < LINE_COLUMNS) {
    make_avail(2);
    if (data_room() == 0) {  // the blank would be dropped, and the backspace take a byte
      s_ = saved;
      return false;
    }
    follow_view();
    return true;
  }
  if (!plain_bytes(text_ + a, text_ + e)) return false;
  checkpoint(a);
  if (!piece_bytes(a, e)) {
    s_ = saved;  // the checkpoint is right, and harmless
    return false;
  }
  follow_view();
  return true;
}

bool Count::short_line(uint32_t a, uint32_t e) {
  const uint32_t len = e - a;
  if (s_.x != 0 || len > static_cast<uint32_t>(LINE_COLUMNS) + 1 || text_[e - 1] != '\n' ||
      printable_run_end(text_ + a, text_ + e - 1, text_) != text_ + e - 1)
    return false;
  const Stand saved = s_;
  make_avail(len);
  // The bytes go in at once and the line feed finds room: no other test of the output step
  // discards.
  if (used() + len + 2 > size_) {
    s_ = saved;
    return false;
  }
  s_.x = static_cast<int>(len - 1);
  new_line(1, true, e);
  follow_view();
  return true;
}

bool Count::piece_bytes(uint32_t a, uint32_t e) {
  make_avail(e - a);
  uint32_t i = a;
  while (i < e) {
    const uint8_t c = static_cast<uint8_t>(text_[i]);
    const uint64_t remaining = e - i;
    if (c == '\n') {
      if (!new_line(remaining, true, i + 1)) return false;
      ++i;
    } else if (c == '\t') {
      const uint64_t spaces = TAB_WIDTH - static_cast<uint32_t>(s_.x) % TAB_WIDTH;
      if (used() + spaces + remaining + TAB_WIDTH < size_) {
        s_.x += static_cast<int>(spaces);
      } else {
        do {
          make_avail(remaining + TAB_WIDTH);
          if (data_room() == 0) return false;
          ++s_.x;
        } while (s_.x % static_cast<int>(TAB_WIDTH) != 0);
      }
      ++i;
    } else {
      const uint32_t j = static_cast<uint32_t>(printable_run_end(text_ + i + 1, text_ + e, text_) - text_);
      uint64_t n = j - i, left = e - i;
      while (n > 0) {
        if (s_.x >= LINE_COLUMNS && !new_line(left, false, static_cast<uint32_t>(j - n))) return false;
        if (data_room() == 0) {
          make_avail(left);
          if (data_room() == 0) return false;
        }
        const uint64_t k = std::min({n, data_room(), static_cast<uint64_t>(LINE_COLUMNS - s_.x)});
        s_.x += static_cast<int>(k);
        n -= k;
        left -= k;
      }
      i = j;
    }
  }
  return true;
}

#if defined(__SSE2__)
uint32_t Count::blocks(uint32_t at) {
  Walk w{text_, to_, size_, s_.front, s_.front_line, height_, (height_ + 1) / 2, s_.line, s_.x, s_.y, s_.top, at,
         nullptr, 0, 0, 0, walk_cut_, cuts_->at + cuts_->count};
  while (w.cut < w.cuts_end && *w.cut <= at) ++w.cut;
  for (bool short_of_room = false;; short_of_room = true) {
    // A walk stopped by the checkpoints' ring starts again from its last piece with more room.
    marks_.drop_from(w.piece_in);
    if (marks_.full() || short_of_room) marks_.grow();
    w.marks = marks_.e.get();
    w.mask = marks_.mask;
    w.hi = marks_.hi;
    w.room = marks_.mask + 1 - (marks_.hi - marks_.lo);
    walk_past_blocks(w);
    marks_.hi = w.hi;
    if (w.room != 0 || to_ - w.piece_in < 64) break;
  }
  walk_cut_ = w.cut;
  if (w.piece_in != at) {
    // The pieces taken end in line feeds (or a page's " \b" after one), each followed in column
    // 0, which a left edge at 0 or more always shows.
    s_.line = w.line;
    s_.line_in = w.piece_in;
    s_.x = 0;
    s_.y = w.y;
    s_.has_mark = true;
    s_.mark = w.line;
    s_.top = w.top;
    s_.left = 0;
  }
  return w.piece_in;
}
#endif

uint32_t Count::run(uint32_t from) {
  uint32_t at = from;
  while (at < to_) {
#if defined(__SSE2__)
    at = blocks(at);
    if (at == to_) break;
#endif
    const uint32_t e = cuts_->piece_end(text_, at, to_);
    if (!short_line(at, e) && !piece(at, e)) break;
    at = e;
  }
  return at;
}

}  // namespace

uint32_t append_past_buffer(WINIO_HWND wd, const char* text, uint32_t from, uint32_t to, PieceCuts* cuts) {
  Count count(wd, text, from, to, cuts);
  const uint32_t stop = count.run(from);
  if (stop == from) return from;
  const Stand& c = count.stand();

  const int32_t gone = wd->cLinesDiscarded;
  const int ycl = wd->yCL;
  uint32_t replay_from = from;
  if (c.moved) {
    char* const old = wd->block;
    if (c.front <= count.first_line()) {
      // The block keeps some of its lines, or its current line: they move to the front.
      const uint32_t gone_bytes = static_cast<uint32_t>(c.front);
      const uint32_t keep = wd->bufused - gone_bytes + 1u;  // the final NUL included
      char* b = slide_to(wd, c.base);
      std::memmove(b + fpBuffer, old + fpBuffer + gone_bytes, keep);
      b[0] = 0;
      std::memset(b + fpBuffer + keep, 0, wd->bufsize - fpBuffer - keep);
      wd->bufused = static_cast<win::WORD>(wd->bufused - gone_bytes);
      wd->fpCurr -= gone_bytes;
      wd->fpCurrLine -= gone_bytes;
      if (wd->fpSOI != 0) wd->fpSOI = wd->fpSOI >= fpBuffer + gone_bytes ? wd->fpSOI - gone_bytes : fpBuffer;
      wd->yCurrLine -= static_cast<int>(c.front_line);
    } else {
      // Every line the block held is gone: the lines kept start with one the call stored.
      replay_from = c.front_in;
      char* b = slide_to(wd, c.base);
      std::memset(b, 0, wd->bufsize);
      wd->bufused = 0;
      wd->fpCurr = wd->fpCurrLine = fpBuffer;
      wd->xCurrPos = 0;
      wd->yCurrLine = 0;
      if (wd->fpSOI != 0) wd->fpSOI = fpBuffer;
    }
    wd->fpTopOfWin = fpBuffer;
    wd->yTopOfWin = 0;
  }
  // The lines kept are stored by the ordinary path; with the front where the count left it no
  // room test of theirs discards.
  PieceCuts replay_cuts{cuts->at, cuts->count};
  replay_cuts.seek(replay_from);
  ViewFollow view{wd->yTopOfWin, wd->yWinHeight};
  put_pieces(wd, text, replay_from, stop, &replay_cuts, &view, false);

  wd->cLinesDiscarded = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(gone) + c.dropped, INT32_MAX));
  wd->yCL = static_cast<int>(std::max<int64_t>(0, ycl - c.dropped));
  wd->xLeftOfWin = c.left;
  wd->fpSOI = c.has_mark ? static_cast<Pos>(fpBuffer + c.mark - c.front) : 0;
  wd->fpTopOfWin = fpBuffer;
  wd->yTopOfWin = 0;
  set_view_top(wd, static_cast<int>(c.top - c.front_line));
  return stop;
}

}  // namespace winio
