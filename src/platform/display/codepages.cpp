/*
 * Maps bytes to code points by table and range, and derives the opposite direction from that same
 * mapping, so the two cannot drift apart when a table changes. The reverse lists are built on
 * first use, sorted, and searched by halves; ASCII bypasses them. The text converters run these
 * single-character mappings over a whole string. Any code page other than Oem is handled as 1252
 * throughout.
 */
#include "platform/display/codepages.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "platform/display/utf8.h"

namespace platform {
namespace {

// Lies beyond U+10FFFF, the last code point, so it cannot be mistaken for a character.
constexpr char32_t kNone = 0xFFFFFFFF;

// Bytes 0x80..0x9F of 1252; 0xA0..0xFF equal their Latin-1 code points.
constexpr std::array<char32_t, 32> k1252High = {
    0x20AC, kNone,  0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kNone,  0x017D, kNone,   // 88
    kNone,  0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNone,  0x017E, 0x0178,  // 98
};

// Glyphs of 437 for bytes 0x00..0x1F (0x00 is blank).
constexpr std::array<char32_t, 32> k437Low = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

// Bytes 0x80..0xFF of 437.
constexpr std::array<char32_t, 128> k437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Code point -> byte for the bytes that are not ASCII, sorted by code point for binary search.
struct Reverse {
  // Exactly enough for 437: 31 low bytes without 0x00, then 0x7F, then the 128 high ones. 1252
  // fills 123. Only the first n entries count.
  std::array<std::pair<char32_t, uint8_t>, 160> entries{};
  size_t n = 0;
};
static_assert(std::is_trivially_destructible_v<Reverse>);

Reverse build_reverse(CodePage cp) {
  Reverse r;
  for (int b = 0; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;  // ASCII is mapped directly
    char32_t u = cp_to_unicode(cp, static_cast<uint8_t>(b));
    // Control code points are left out because unicode_to_cp() answers them before it searches.
    // Listing byte 0 of 437 as well would overrun the 160 entries.
    if (u == kNone || u < 0x20 || u == 0x7F) continue;
    r.entries[r.n++] = {u, static_cast<uint8_t>(b)};
  }
  // Sorts only the filled part; the zero entries behind it would otherwise come to the front and
  // break the search.
  std::sort(r.entries.begin(), r.entries.begin() + r.n);
  return r;
}

// Constants built at the first use and never changed after; trivially destructible, so they
// stay valid while the exit handlers run.
const Reverse& reverse(CodePage cp) {
  // The first call builds both lists, whichever page it asks for.
  static const Reverse ansi = build_reverse(CodePage::Ansi);
  static const Reverse oem = build_reverse(CodePage::Oem);
  return cp == CodePage::Oem ? oem : ansi;
}

}  // namespace

char32_t cp_to_unicode(CodePage cp, uint8_t byte) {
  if (cp == CodePage::Oem) {
    if (byte < 0x20) return k437Low[byte];
    // 437 draws a glyph for 0x7F too, so this byte gives U+2302 while 1252 returns U+007F.
    if (byte == 0x7F) return 0x2302;
    if (byte >= 0x80) return k437High[byte - 0x80];
    return byte;
  }
  if (byte >= 0x80 && byte < 0xA0) return k1252High[byte - 0x80];
  return byte;
}

char32_t cp_display_char(CodePage cp, uint8_t byte) {
  // Must precede the control test below, which would turn byte 0 into U+FFFD.
  if (byte == 0) return U' ';
  char32_t u = cp_to_unicode(cp, byte);
  if (u == kNone || u < 0x20 || u == 0x7F) return 0xFFFD;
  return u;
}

uint8_t unicode_to_cp(CodePage cp, char32_t u) {
  // U+007F therefore gives 0x7F in 437 as well, and so does U+2302, through the reverse list.
  if (u < 0x80) return static_cast<uint8_t>(u);
  const Reverse& r = reverse(cp);
  auto end = r.entries.begin() + r.n;
  // Paired with byte 0, the key sorts no later than any entry for u, so the search lands on that
  // entry if there is one. U+20AC finds 0x80 in 1252; 437 has no entry for it and gives '?'.
  auto it = std::lower_bound(r.entries.begin(), end, std::pair<char32_t, uint8_t>{u, 0});
  if (it != end && it->first == u) return it->second;
  return '?';
}

std::string cp_text_to_utf8(CodePage cp, std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Control bytes of 437 come out as their glyphs: 0x0A becomes U+25D9, not a line end.
  for (char c : text) utf8::append(&out, cp_to_unicode(cp, static_cast<uint8_t>(c)));
  return out;
}

std::string utf8_to_cp_text(CodePage cp, std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // The loop has no step of its own: decode moves at past each character. Each one yields a single
  // byte, whatever its length in UTF-8.
  for (size_t at = 0; at < utf8.size();) out.push_back(static_cast<char>(unicode_to_cp(cp, utf8::decode(utf8, &at))));
  return out;
}

// Takes ch as a code point without looking at cp, so a cell holding a code-page byte has to be
// converted first. Marks fill from the front, and the first 0 ends them.
void append_cell_utf8(std::string* out, const Cell& c) {
  utf8::append(out, c.ch);
  for (char32_t m : c.marks) {
    if (m == 0) break;
    utf8::append(out, m);
  }
}

}  // namespace platform
