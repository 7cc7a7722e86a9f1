// The printable bytes of the text buffer (28 to 254; every other byte edits or is dropped) and
// the tab width, shared by the byte-at-a-time store and the bulk store of plain lines.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace winio {

constexpr uint32_t TAB_WIDTH = 8;

inline bool is_printable(uint8_t c) { return c >= 28 && c <= 254; }

// The end of the run of printable bytes that starts at p: the first byte of [p, end) below 28
// or 255, else end. begin <= p starts the readable bytes. Eight bytes are tested at once; a
// borrow or carry between the lanes only marks lanes above a lane that is marked already, so
// the lowest mark is exact.
inline const char* printable_run_end(const char* p, const char* end, const char* begin) {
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

}  // namespace winio
