#include "shell/type_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace sh {

namespace {

// Tab, line feed and backspace move the column in their own way; every other byte takes one
// column: printable ASCII as it is, the rest as a blank.
bool moves_column(unsigned char c) { return c == '\t' || c == '\n' || c == '\b'; }
char shown_as(unsigned char c) { return c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : ' '; }

// The high bit of each byte lane of v that is zero, exactly (no borrows between lanes).
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kOnes = 0x0101010101010101ULL;
uint64_t zero_lanes(uint64_t v) { return ~(((v & kLow7) + kLow7) | v | kLow7); }

#if defined(__SSE2__)
// The sixteen bytes x as shown; *stop marks the tabs, line feeds and backspaces, *is_tab and
// *is_lf the first two.
inline __m128i map16(__m128i x, __m128i* stop, __m128i* is_tab, __m128i* is_lf) {
  // x + 1 is below 0x21 (signed) exactly for the bytes outside 0x20..0x7E: 0x7F and the bytes
  // from 0x80 up wrap to negative values.
  const __m128i other = _mm_cmpgt_epi8(_mm_set1_epi8(0x21), _mm_add_epi8(x, _mm_set1_epi8(1)));
  *is_tab = _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'));
  *is_lf = _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'));
  *stop = _mm_or_si128(_mm_or_si128(*is_tab, *is_lf), _mm_cmpeq_epi8(x, _mm_set1_epi8('\b')));
  const __m128i blank = _mm_xor_si128(other, *stop);  // the stops are among the others
  return _mm_or_si128(_mm_andnot_si128(blank, x), _mm_and_si128(blank, _mm_set1_epi8(' ')));
}
#endif

// Copies the bytes from p on that take one column each, as shown, to out, and returns where
// they end: at the first tab, line feed or backspace of [p, end), else at end. Eight bytes are
// mapped at once: out may be written up to end - p bytes, past the run's own end.
const unsigned char* copy_column_run(const unsigned char* p, const unsigned char* end, char* out) {
#if defined(__SSE2__)
  // Sixteen at once where the processor has the vector instructions for it.
  for (; end - p >= 16; p += 16, out += 16) {
    __m128i stop, is_tab, is_lf;
    const __m128i y = map16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), &stop, &is_tab, &is_lf);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), y);
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (m) return p + std::countr_zero(m);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8, out += 8) {
      uint64_t x;
      std::memcpy(&x, p, 8);
      const uint64_t below = zero_lanes(x & (kOnes * 0xE0));             // below 0x20
      const uint64_t above = (x & ~kLow7) | zero_lanes(x ^ (kOnes * 0x7F));  // 0x7F and up
      const uint64_t stop = zero_lanes(x ^ (kOnes * '\t')) | zero_lanes(x ^ (kOnes * '\n')) |
                            zero_lanes(x ^ (kOnes * '\b'));
      const uint64_t blank = ((below | above) & ~stop) >> 7;  // bit 0 of each lane to blank
      const uint64_t mask = blank * 0xFF;
      const uint64_t y = (x & ~mask) | (kOnes * ' ' & mask);
      std::memcpy(out, &y, 8);
      if (stop) return p + std::countr_zero(stop) / 8;
    }
  }
  for (; p < end && !moves_column(*p); ++p) *out++ = shown_as(*p);
  return p;
}

#if defined(__SSE2__)
// The bits set in v, without a library call where the processor's base set has no instruction
// for it.
int bits_set(uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555ULL;
  v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

// Maps the 64 bytes at p to out as shown, and sets one bit for each line feed and each tab
// among them, the first byte's lowest. Inlined into both scans (see scan_lines_with): as a call,
// its two masks went through memory every block.
[[gnu::always_inline]] inline void map_block64(const unsigned char* p, char* out, uint64_t* lf_bits,
                                              uint64_t* tab_bits) {
  uint64_t lfs = 0, tabs = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i stop, is_tab, is_lf;
    const __m128i y = map16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), &stop, &is_tab, &is_lf);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), y);
    lfs |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(is_lf))) << (16 * k);
    tabs |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(is_tab))) << (16 * k);
  }
  *lf_bits = lfs;
  *tab_bits = tabs;
}
#endif

}  // namespace

type_parse_result type_parse(char (*words)[WORD_SIZE], int n, type_options* o, int* bad) {
  for (int k = 0; k < n; ++k) {
    char* w = words[k];
    if (w[0] != '/') {
      if (o->i < 0) o->i = k;
      continue;
    }
    dos::strupr(w);
    bool ok = true;
    switch (w[1]) {
      case '?': return type_parse_result::help;
      case 'L': o->line_mode = 1; break;
      case 'P': o->page_mode = 1; break;
      case 'N': {
        char temp[5] = {};
        for (int t = 0; t < 3 && w[2 + t] != '\0'; ++t) temp[t] = w[2 + t];
        int v = atoi(temp);
        if (v > 10 && v < 200)
          o->total = v;
        else
          ok = false;
        break;
      }
      default: ok = false; break;
    }
    if (!ok) {
      *bad = k;
      return type_parse_result::invalid;
    }
  }
  return o->i < 0 ? type_parse_result::no_file : type_parse_result::run;
}

namespace {

#define TB_INLINE [[gnu::always_inline]] inline

// One scan_lines call, counting the bits of a mask with Bits::count. The column count and the
// limit are held here: out's char stores may alias the record, so it is read once.
template <class Bits>
struct LineScan {
  const unsigned char* const in;
  const std::size_t n;
  char* const out;
  const int max_lines;
  const int limit;
  std::size_t p;      // the next input byte
  std::size_t o = 0;  // the next output byte
  int count;          // columns of the output line so far
  int ended = 0;      // lines ended

#if defined(__SSE2__)
  // Where the block walk stands: the last line start it reached, in the input and the output,
  // and a bound on the columns of the line it is in.
  struct BlockWalk {
    std::size_t line_p, line_o;
    int bound;
  };

  // The block at p holds no line, nor the end of the one it goes on with, that can reach the
  // break length: its lines_in_block line ends are taken at once. False when that ends the
  // lines asked for.
  TB_INLINE bool take_short_lines(uint64_t lf, uint64_t tab, int lines_in_block, BlockWalk& w) {
    if (lf == 0) {
      w.bound += 64 + 8 * Bits::count(tab);
      return true;
    }
    const std::size_t last = 63 - static_cast<std::size_t>(std::countl_zero(lf));
    ended += lines_in_block;
    w.line_p = p + last + 1;
    w.line_o = o + last + 1;
    count = 0;
    w.bound = static_cast<int>(63 - last) + 8 * Bits::count(last < 63 ? tab >> (last + 1) : 0);
    return ended != max_lines;
  }

  // The line ends of the block at p are taken one at a time while each line's bound stays
  // within the break length. False when the walk stops in the block.
  TB_INLINE bool take_lines_one_by_one(uint64_t lf, uint64_t tab, BlockWalk& w) {
    std::size_t from = 0;  // the first byte of the block in the current line
    while (lf != 0) {
      const std::size_t k = static_cast<std::size_t>(std::countr_zero(lf));
      const uint64_t line_tabs = tab & ((uint64_t{2} << k) - 1) & ~((uint64_t{1} << from) - 1);
      w.bound += static_cast<int>(k - from) + 8 * Bits::count(line_tabs);
      if (w.bound > limit) return false;
      w.line_p = p + k + 1;
      w.line_o = o + k + 1;
      count = w.bound = 0;
      from = k + 1;
      lf &= lf - 1;
      if (++ended == max_lines) return false;
    }
    w.bound += static_cast<int>(64 - from) + 8 * Bits::count(from < 64 ? tab >> from : 0);
    return w.bound <= limit;
  }

  // Whole lines that cannot reach the break length are mapped sixty-four bytes at a time: a
  // line of L bytes with T tabs counts at most L + 8T columns (a tab adds up to nine). The line
  // being mapped when that bound is passed, or when fewer than 64 bytes are left, is left to be
  // done again byte by byte from its start, whose count is exact: p and o go back there.
  TB_INLINE void map_whole_lines() {
    BlockWalk w{p, o, count};
    while (n - p >= 64) {
      uint64_t lf, tab;
      map_block64(in + p, out + o, &lf, &tab);
      const int lines_in_block = Bits::count(lf);
      const bool short_lines = w.bound + 64 + 8 * Bits::count(tab) <= limit && ended + lines_in_block <= max_lines;
      if (!(short_lines ? take_short_lines(lf, tab, lines_in_block, w) : take_lines_one_by_one(lf, tab, w))) break;
      p += 64;
      o += 64;
    }
    p = w.line_p;
    o = w.line_o;
  }
#endif

  // One line byte by byte: up to its line feed, its break, or the end of the input.
  TB_INLINE void scan_one_line() {
    while (p < n) {
      if (count > limit) {
        out[o++] = '\n';
        count = 0;
        ++ended;
        return;
      }
      if (!moves_column(in[p])) {
        // A run of bytes of one column each is mapped at once, up to where the break test
        // could fire: after `room` more bytes the count exceeds total.
        const std::size_t room = static_cast<std::size_t>(limit - count) + 1;
        const std::size_t end = std::min(n, p + room);
        const std::size_t q = static_cast<std::size_t>(copy_column_run(in + p, in + end, out + o) - in);
        o += q - p;
        count += static_cast<int>(q - p);
        p = q;
        continue;
      }
      ++count;
      unsigned char c = in[p++];
      if (c == '\t') {
        out[o++] = '\t';
        count += 8 - (count % 8);
      } else if (c == '\n') {
        out[o++] = '\n';
        count = 0;
        ++ended;
        return;
      } else {  // backspace
        out[o++] = '\b';
        --count;
      }
    }
  }
};

template <class Bits>
TB_INLINE int scan_lines_with(type_lines& t, const unsigned char* in, std::size_t n, std::size_t* pos, char* out,
                              std::size_t* out_len, int max_lines) {
  LineScan<Bits> s{in, n, out, max_lines, t.total, *pos, 0, t.char_count, 0};
  while (s.p < n && s.ended < max_lines) {
#if defined(__SSE2__)
    s.map_whole_lines();
    if (s.ended == max_lines || s.p == n) break;
#endif
    s.scan_one_line();
  }
  t.char_count = s.count;
  *pos = s.p;
  *out_len = s.o;
  return s.ended;
}

#undef TB_INLINE

#if defined(__SSE2__)
struct SoftBits {
  static int count(uint64_t v) { return bits_set(v); }
};
#else
struct SoftBits {};  // the 64-byte path, the only user, is not built
#endif

int scan_lines_plain(type_lines& t, const unsigned char* in, std::size_t n, std::size_t* pos,
                     char* out, std::size_t* out_len, int max_lines) {
  return scan_lines_with<SoftBits>(t, in, n, pos, out, out_len, max_lines);
}

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
// Where the processor has the popcnt instruction (not in the x86-64 base set, so asked for at
// run time) the bits are counted with it: three counts a block of 64 bytes otherwise take a
// quarter of its instructions.
#define TYPE_LINES_POPCNT 1
struct HardBits {
  [[gnu::always_inline]] static int count(uint64_t v) { return __builtin_popcountll(v); }
};

__attribute__((target("popcnt"))) int scan_lines_popcnt(type_lines& t, const unsigned char* in,
                                                        std::size_t n, std::size_t* pos, char* out,
                                                        std::size_t* out_len, int max_lines) {
  return scan_lines_with<HardBits>(t, in, n, pos, out, out_len, max_lines);
}
#endif

}  // namespace

namespace {
constexpr bool& popcnt_allowed = g_shell.s.popcnt_allowed;
}  // namespace

void type_lines_allow_popcnt(bool allowed) { popcnt_allowed = allowed; }

int type_lines::scan_lines(const unsigned char* in, std::size_t n, std::size_t* pos, char* out,
                           std::size_t* out_len, int max_lines) {
#if defined(TYPE_LINES_POPCNT)
  // Asked of the processor at the first scan: the compiler's own check (__builtin_cpu_supports)
  // would bring its runtime's constructor, which asks the processor every feature at each start.
  static const bool has_popcnt = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & bit_POPCNT) != 0;
  }();
  if (has_popcnt && popcnt_allowed) return scan_lines_popcnt(*this, in, n, pos, out, out_len, max_lines);
#endif
  return scan_lines_plain(*this, in, n, pos, out, out_len, max_lines);
}

bool type_lines::scan(const unsigned char* in, std::size_t n, std::size_t* pos, char* out,
                      std::size_t* out_len) {
  return scan_lines(in, n, pos, out, out_len, 1) == 1;
}

}  // namespace sh
