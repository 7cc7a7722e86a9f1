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
#if defined(__GNUC__) && defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "winio/printable.h"
#include "winio/state.h"
#include "winio/wnddata.h"

namespace winio {

namespace {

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

#define TB_INLINE [[gnu::always_inline]] inline

#if defined(__SSE2__)
// One bit for each line feed, tab and byte that is neither printable, a tab nor a line feed of
// the 64 bytes of a block, the first byte's lowest.
constexpr int kMaskRun = 16;  // blocks whose masks are found at once
// Kept apart by kind, so that a walk reads each as it was stored (a wider read of two stores
// would wait for them).
struct BlockMasks {
  uint64_t lf[kMaskRun], tab[kMaskRun], odd[kMaskRun];
};

void masks_sse2(const char* p, BlockMasks* m, int count) {
  const __m128i tab_bytes = _mm_set1_epi8('\t'), lf_bytes = _mm_set1_epi8('\n');
  const __m128i below = _mm_set1_epi8(27), all = _mm_set1_epi8(static_cast<char>(0xFF));
  auto bits = [](__m128i a, __m128i b, __m128i c, __m128i d) {
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
           static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16 |
           static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 |
           static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
  };
  auto no = [&](__m128i v) { return _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, below), below), _mm_cmpeq_epi8(v, all)); };
  for (int k = 0; k < count; ++k, p += 64) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    const uint64_t lf = bits(_mm_cmpeq_epi8(v0, lf_bytes), _mm_cmpeq_epi8(v1, lf_bytes), _mm_cmpeq_epi8(v2, lf_bytes),
                             _mm_cmpeq_epi8(v3, lf_bytes));
    const uint64_t tab = bits(_mm_cmpeq_epi8(v0, tab_bytes), _mm_cmpeq_epi8(v1, tab_bytes),
                              _mm_cmpeq_epi8(v2, tab_bytes), _mm_cmpeq_epi8(v3, tab_bytes));
    m->lf[k] = lf;
    m->tab[k] = tab;
    m->odd[k] = bits(no(v0), no(v1), no(v2), no(v3)) & ~(lf | tab);
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define PAST_BUFFER_AVX2 1
__attribute__((target("avx2"))) inline uint64_t bits_avx2(__m256i a, __m256i b) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(a))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(b))) << 32;
}

__attribute__((target("avx2"))) void masks_avx2(const char* p, BlockMasks* m, int count) {
  const __m256i tab_bytes = _mm256_set1_epi8('\t'), lf_bytes = _mm256_set1_epi8('\n');
  const __m256i below = _mm256_set1_epi8(27), all = _mm256_set1_epi8(static_cast<char>(0xFF));
  for (int k = 0; k < count; ++k, p += 64) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const uint64_t lf = bits_avx2(_mm256_cmpeq_epi8(v0, lf_bytes), _mm256_cmpeq_epi8(v1, lf_bytes));
    const uint64_t tab = bits_avx2(_mm256_cmpeq_epi8(v0, tab_bytes), _mm256_cmpeq_epi8(v1, tab_bytes));
    const __m256i n0 = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v0, below), below), _mm256_cmpeq_epi8(v0, all));
    const __m256i n1 = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v1, below), below), _mm256_cmpeq_epi8(v1, all));
    m->lf[k] = lf;
    m->tab[k] = tab;
    m->odd[k] = bits_avx2(n0, n1) & ~(lf | tab);
  }
}
#endif

// The block walk, on locals: what it needs of the count, and what it changes.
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
  void (*find_masks)(const char* p, BlockMasks* m, int count);
  const uint32_t* cut;  // the caller's cuts from one past the walk's start, up to cuts_end
  const uint32_t* cuts_end;
};

// The bits set in v, without a library call where the processor's base set has no instruction.
struct SoftBits {
  static int count(uint64_t v) {
    v -= (v >> 1) & 0x5555555555555555ULL;
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
  }
};

// The view's top after each line up to y1 has ended and been followed as the output step
// follows it (the top moves to half a view above a line that passes its bottom), from a top
// followed at an earlier line.
TB_INLINE int64_t follow_lines(const Walk& w, int64_t top, int64_t y1) {
  if (top + w.height >= y1) return top;
  const int64_t step = w.height + 1 - w.half;  // lines between two moves
  const int64_t first = top + w.height + 1;     // the first line that moves it
  if (step < 1) return std::max(w.front_line, y1 - w.half);
  if (first - w.half >= w.front_line) return first + (y1 - first) / step * step - w.half;
  // Near the block's first line the top stops there.
  while (top + w.height < y1) top = std::max(w.front_line, top + w.height + 1 - w.half);
  return top;
}

// The backspaces of " \b" right after a line feed among the odd bytes of the block at b.
TB_INLINE uint64_t page_pairs(const char* text, uint32_t b, uint64_t odd, uint64_t lfs) {
  uint64_t pairs = 0;
  for (uint64_t o = odd; o != 0; o &= o - 1) {
    const int k = std::countr_zero(o);
    if (k >= 2 && text[b + k] == '\b' && text[b + k - 1] == ' ' && ((lfs >> (k - 2)) & 1)) pairs |= uint64_t{1} << k;
  }
  return pairs;
}

// The masks of the coming blocks, found a few blocks ahead at first (a walk often stops soon).
struct MaskQueue {
  BlockMasks m;
  int coming = 0, filled = 0, run = 1;
  // Makes m hold the masks of the block at b, at index coming.
  TB_INLINE void ready(const Walk& w, uint32_t b) {
    if (coming == filled) {
      run = std::min(2 * run, kMaskRun);
      filled = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(run), (w.to - b) / 64));
      w.find_masks(w.text + b, &m, filled);
      coming = 0;
    }
  }
};

// Where a walk stands: the pieces taken end at piece_in, line `line` (number y) starting there;
// the input from b on is not walked yet, its first byte landing at cur_line + col, which wraps of
// the piece being walked move on from line.
struct Stand2 {
  uint32_t b, piece_in;
  uint64_t line, cur_line;
  int col;
  int64_t y, cur_y;
  uint64_t hi;  // the checkpoints' next index
};

// The plain blocks from st.b on while they hold no wrap and every room test of a line ending
// there passes: the tabs in order, each from the column of its own line (a line feed or a page's
// " \b" starts column 0 again); the line feeds only counted. Stops at a block's start.
template <class Bits>
TB_INLINE void fast_blocks(const Walk& w, MaskQueue& q, Stand2& st, uint64_t hi_end) {
  const char* const text = w.text;
  const uint32_t to = w.to;
  // No room test of a piece ending in the block fails while the bytes stored up to its end, the
  // piece's length and a tab stay below the block's size: at_v + 7 tabs + (b - piece_in) below.
  const uint64_t limit = w.front + w.size - (64 + 2 + 64 + TAB_WIDTH);
  // Held apart from the record and the queue: the checkpoints' stores alias neither.
  Checkpoint* __restrict const marks = w.marks;
  const uint64_t* __restrict const lf_of = q.m.lf;
  const uint64_t* __restrict const tab_of = q.m.tab;
  const uint64_t* __restrict const odd_of = q.m.odd;
  const uint64_t mask = w.mask;
  uint32_t b = st.b, piece_in = st.piece_in;
  uint64_t line = st.line, hi = st.hi;
  int col = st.col;
  int64_t y = st.y;
  // The blocks before b_end: whole ones of the input, and one checkpoint each at most.
  const uint32_t whole_end = b + (to - b) / 64 * 64;
  const uint32_t b_end = static_cast<uint32_t>(std::min<uint64_t>(whole_end, b + 64 * (hi_end - hi)));
  int coming = q.coming;
  for (; b < b_end; b += 64, ++coming) {
    if (coming == q.filled) {
      q.coming = coming;
      q.ready(w, b);
      coming = q.coming;
    }
    const uint64_t lfs = lf_of[coming], tabs = tab_of[coming], odd = odd_of[coming];    uint64_t pairs = 0;
    if (odd != 0) {
      pairs = page_pairs(text, b, odd, lfs);
      if ((odd & ~pairs) != 0) break;
    }
    const int ntabs = Bits::count(tabs);
    const int first_lf = lfs != 0 ? std::countr_zero(lfs) : 64;
    const uint64_t at_v = line + static_cast<uint64_t>(col);  // where the block's first byte lands
    // No printable byte reaches the wrap width: a line holds at most the block's bytes and seven
    // columns more for each tab.
    if (std::max(col + first_lf, 64) + 7 * ntabs > LINE_COLUMNS ||
        at_v + 7 * static_cast<uint64_t>(ntabs) + (b - piece_in) >= limit)
      break;
    // A checkpoint every other block: a line end looked for is found from at most two blocks
    // before it.
    if (((b - st.b) & 64) == 0) marks[hi++ & mask] = Checkpoint{b, col, at_v, y};
    const uint64_t starts = lfs | pairs;
    int p = 0;           // the bytes before p are counted in col
    uint64_t extra = 0;  // the blanks the tabs store beyond their own byte
    for (uint64_t t = tabs; t != 0; t &= t - 1) {
      const int k = std::countr_zero(t);
      const uint64_t start_between = starts & (~uint64_t{0} << p) & ((uint64_t{1} << k) - 1);
      col = start_between != 0 ? k - (64 - std::countl_zero(start_between)) : col + (k - p);
      const int spaces = static_cast<int>(TAB_WIDTH) - (col & static_cast<int>(TAB_WIDTH - 1));
      col += spaces;
      extra += static_cast<uint64_t>(spaces - 1);
      p = k + 1;
    }
    const uint64_t start_after = p < 64 ? starts & (~uint64_t{0} << p) : 0;
    col = start_after != 0 ? std::countl_zero(start_after) : col + (64 - p);
    // The line after the last line feed starts where the block's text ends less its column.
    const uint64_t end_line = at_v + 64 + extra - 2 * static_cast<uint64_t>(Bits::count(pairs)) - static_cast<uint64_t>(col);
    const uint32_t after_lf = b + static_cast<uint32_t>(63 - std::countl_zero(lfs | 1)) + 1;
    line = lfs != 0 ? end_line : line;
    y += Bits::count(lfs);
    piece_in = lfs != 0 ? after_lf : piece_in;
  }
  q.coming = coming;
  st.b = b;
  st.piece_in = piece_in;
  st.line = st.cur_line = line;
  st.col = col;
  st.y = st.cur_y = y;
  st.hi = hi;
}

// Lines sixty-four input bytes at a time while they are far from the block's size and plain (a
// page's " \b" after a line feed is plain too: it lays out nothing, and its room test passes where
// the lines' do), from the piece at w.piece_in on. Where the room is that ample, where the
// caller's calls ended makes no difference, but for the view over a wrapped line (it is followed
// at the end of each piece): a line's room test bounds its parts'. Leaves w at the start of the
// first piece it does not take.
template <class Bits>
TB_INLINE void walk_blocks(Walk& w) {
  const uint64_t size = w.size, front = w.front;
  Stand2 st{w.piece_in, w.piece_in, w.line, w.line, w.col, w.y, w.y, w.hi};
  const uint64_t hi_end = w.hi + w.room;
  int64_t top = w.top;
  MaskQueue q;
  for (;;) {
    if (st.cur_y == st.y) fast_blocks<Bits>(w, q, st, hi_end);
    const uint32_t b = st.b;
    if (w.to - b < 64 || st.hi == hi_end) break;
    // Event by event: the tabs and line feeds of the block before its first odd byte, each line
    // followed by the view at its end.
    q.ready(w, b);
    const uint64_t lfs = q.m.lf[q.coming], tabs = q.m.tab[q.coming], odd = q.m.odd[q.coming];
    ++q.coming;
    int col = st.col;
    uint64_t line = st.line, cur_line = st.cur_line;
    int64_t y = st.y, cur_y = st.cur_y;
    uint32_t piece_in = st.piece_in;
    const uint64_t at_v = cur_line + static_cast<uint64_t>(col);
    w.marks[st.hi++ & w.mask] = Checkpoint{b, col, at_v, cur_y};
    const int ntabs = Bits::count(tabs);
    const bool roomy = at_v - front + 64 + 7 * static_cast<uint64_t>(ntabs) + 2 + (b + 64 - piece_in) + TAB_WIDTH < size;
    top = follow_lines(w, top, y);
    // Odd bytes here include a page's " \b": the walk leaves at it, to count it on its own.
    const uint64_t stop = odd;
    const uint64_t before_stop = stop != 0 ? (uint64_t{1} << std::countr_zero(stop)) - 1 : ~uint64_t{0};
    uint64_t events = (lfs | tabs) & before_stop;
    int seg = 0;  // the block's bytes before seg are counted in col
    // The printable bytes before byte k of the block: where one reaches the wrap width the line
    // ends there first. False where that is not counted here.
    auto run_to = [&](int k) {
      int n = k - seg;
      if (col + n <= LINE_COLUMNS) {
        col += n;
        return true;
      }
      if (!roomy) return false;
      // A wrapped line cut by the caller is followed at each of its pieces: counted byte by byte.
      while (w.cut < w.cuts_end && *w.cut <= piece_in) ++w.cut;
      if (w.cut < w.cuts_end && *w.cut <= b + 64) return false;
      while (n > 0) {
        if (col >= LINE_COLUMNS) {
          cur_line += static_cast<uint64_t>(col) + 1;
          ++cur_y;
          col = 0;
        }
        const int take = std::min(n, LINE_COLUMNS - col);
        col += take;
        n -= take;
      }
      return true;
    };
    bool leave = stop != 0;
    // The current piece began in column 0 of a line here, and holds no tab and no wrap so far.
    bool clean = piece_in == b && col == 0 && cur_y == y;
    while (events != 0) {
      const int k = std::countr_zero(events);
      events &= events - 1;
      if (!run_to(k)) {
        leave = true;
        break;
      }
      seg = k + 1;
      if ((tabs >> k) & 1) {
        col = (col + static_cast<int>(TAB_WIDTH)) & ~static_cast<int>(TAB_WIDTH - 1);
        clean = false;
        continue;
      }
      // Every room test of the line passes while the bytes stored, its length and a tab stay
      // below the block's size; of a line without tabs or wraps (stored as it is, its parts'
      // tests adding up to its own), exactly while its make_avail does not discard.
      const uint32_t next = b + static_cast<uint32_t>(k) + 1;
      const uint64_t stored = cur_line + static_cast<uint64_t>(col) - front;
      const bool fits = clean && cur_y == y ? (cur_line - front) + (next - piece_in) + 1 < size
                                            : stored + (next - piece_in) + TAB_WIDTH + 2 < size;
      if (!fits) {
        leave = true;
        break;
      }
      if (cur_y != y) {
        while (w.cut < w.cuts_end && *w.cut <= piece_in) ++w.cut;
        if (w.cut < w.cuts_end && *w.cut < next) {
          leave = true;
          break;
        }
      }
      line = cur_line += static_cast<uint64_t>(col) + 1;
      y = ++cur_y;
      top = top + w.height < y ? std::max(w.front_line, y - w.half) : top;
      col = 0;
      piece_in = next;
      clean = true;
    }
    st.line = line;
    st.y = y;
    st.piece_in = piece_in;
    if (leave || !run_to(64)) break;
    st.cur_line = cur_line;
    st.cur_y = cur_y;
    st.col = col;
    st.b = b + 64;
  }
  w.line = st.line;
  w.y = st.y;
  w.top = follow_lines(w, top, st.y);
  if (st.piece_in != w.piece_in) w.col = 0;
  w.piece_in = st.piece_in;
  w.room = hi_end - st.hi;
  w.hi = st.hi;
}

void walk_plain(Walk& w) { walk_blocks<SoftBits>(w); }

#if defined(__GNUC__) && defined(__x86_64__)
#define PAST_BUFFER_POPCNT 1
struct HardBits {
  [[gnu::always_inline]] static int count(uint64_t v) { return __builtin_popcountll(v); }
};
__attribute__((target("popcnt,lzcnt,bmi"))) void walk_popcnt(Walk& w) { walk_blocks<HardBits>(w); }

// popcnt, lzcnt and tzcnt (BMI1), which the fast walk is built with.
bool has_bit_counts() {
  unsigned a, b, c, d;
  if (!__builtin_cpu_supports("popcnt") || !__builtin_cpu_supports("bmi")) return false;
  return __get_cpuid(0x80000001, &a, &b, &c, &d) != 0 && (c & bit_LZCNT) != 0;
}
#endif
#endif

constexpr bool& popcnt_allowed = g_winio.s.count_popcnt;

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

#undef TB_INLINE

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
         nullptr, 0, 0, 0, masks_sse2, walk_cut_, cuts_->at + cuts_->count};
  while (w.cut < w.cuts_end && *w.cut <= at) ++w.cut;
#if defined(PAST_BUFFER_AVX2)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2 && popcnt_allowed) w.find_masks = masks_avx2;
#endif
  for (bool short_of_room = false;; short_of_room = true) {
    // A walk stopped by the checkpoints' ring starts again from its last piece with more room.
    marks_.drop_from(w.piece_in);
    if (marks_.full() || short_of_room) marks_.grow();
    w.marks = marks_.e.get();
    w.mask = marks_.mask;
    w.hi = marks_.hi;
    w.room = marks_.mask + 1 - (marks_.hi - marks_.lo);
#if defined(PAST_BUFFER_POPCNT)
    static const bool has_popcnt = has_bit_counts();
    if (has_popcnt && popcnt_allowed) walk_popcnt(w);
    else walk_plain(w);
#else
    walk_plain(w);
#endif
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

void past_buffer_allow_popcnt(bool allowed) { popcnt_allowed = allowed; }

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
