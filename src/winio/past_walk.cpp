// The walk of bulk storing over plain input: the masks of 64-byte blocks, found ahead by the
// widest vector instructions the processor has, and the blocks taken on them, built twice: with
// the processor's bit counts where it has them, and portably.
#include "winio/past_walk.h"

#include <algorithm>
#include <bit>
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
  explicit MaskQueue(void (*f)(const char* p, BlockMasks* m, int count)) : find(f) {}
  void (*find)(const char* p, BlockMasks* m, int count);
  BlockMasks m;  // filled before it is read
  int coming = 0, filled = 0, run = 1;
  // Makes m hold the masks of the block at b, at index coming.
  TB_INLINE void ready(const Walk& w, uint32_t b) {
    if (coming == filled) {
      run = std::min(2 * run, kMaskRun);
      filled = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(run), (w.to - b) / 64));
      find(w.text + b, &m, filled);
      coming = 0;
    }
  }
};

// Where a walk stands: the pieces taken end at piece_in, line `line` (number y) starting there;
// the input from b on is not walked yet, its first byte landing at cur_line + col, which wraps of
// the piece being walked move on from line.
struct WalkStand {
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
TB_INLINE void fast_blocks(const Walk& w, MaskQueue& q, WalkStand& st, uint64_t hi_end) {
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
TB_INLINE void walk_blocks(Walk& w, void (*find_masks)(const char*, BlockMasks*, int)) {
  const uint64_t size = w.size, front = w.front;
  WalkStand st{w.piece_in, w.piece_in, w.line, w.line, w.col, w.y, w.y, w.hi};
  const uint64_t hi_end = w.hi + w.room;
  int64_t top = w.top;
  MaskQueue q{find_masks};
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

void walk_plain(Walk& w, void (*find_masks)(const char*, BlockMasks*, int)) {
  walk_blocks<SoftBits>(w, find_masks);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define PAST_BUFFER_POPCNT 1
struct HardBits {
  [[gnu::always_inline]] static int count(uint64_t v) { return __builtin_popcountll(v); }
};
__attribute__((target("popcnt,lzcnt,bmi"))) void walk_popcnt(Walk& w,
                                                             void (*find_masks)(const char*, BlockMasks*, int)) {
  walk_blocks<HardBits>(w, find_masks);
}

// popcnt, lzcnt and tzcnt (BMI1), which the fast walk is built with.
bool has_bit_counts() {
  unsigned a, b, c, d;
  if (!__builtin_cpu_supports("popcnt") || !__builtin_cpu_supports("bmi")) return false;
  return __get_cpuid(0x80000001, &a, &b, &c, &d) != 0 && (c & bit_LZCNT) != 0;
}
#endif
#endif

constexpr bool& popcnt_allowed = g_winio.s.count_popcnt;

#undef TB_INLINE

}  // namespace

void past_buffer_allow_popcnt(bool allowed) { popcnt_allowed = allowed; }

#if defined(__SSE2__)
void walk_past_blocks(Walk& w) {
  void (*find_masks)(const char*, BlockMasks*, int) = masks_sse2;
#if defined(PAST_BUFFER_AVX2)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (has_avx2 && popcnt_allowed) find_masks = masks_avx2;
#endif
#if defined(PAST_BUFFER_POPCNT)
  static const bool has_popcnt = has_bit_counts();
  if (has_popcnt && popcnt_allowed) {
    walk_popcnt(w, find_masks);
    return;
  }
#endif
  walk_plain(w, find_masks);
}
#endif

}  // namespace winio
