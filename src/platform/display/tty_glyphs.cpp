#include "platform/display/tty_glyphs.h"

#include <cstddef>

namespace platform::tty {
namespace {

struct Stand {
  char32_t u;
  char ch;
};

// Symbols of the line-drawing set, by their acsc letter. Double lines are drawn single: the set
// has only one kind.
constexpr Stand kLineDrawing[] = {
    {0x2500, 'q'}, {0x2550, 'q'},                                // horizontal
    {0x2502, 'x'}, {0x2551, 'x'},                                // vertical
    {0x250C, 'l'}, {0x2552, 'l'}, {0x2553, 'l'}, {0x2554, 'l'},  // upper left
    {0x2510, 'k'}, {0x2555, 'k'}, {0x2556, 'k'}, {0x2557, 'k'},  // upper right
    {0x2514, 'm'}, {0x2558, 'm'}, {0x2559, 'm'}, {0x255A, 'm'},  // lower left
    {0x2518, 'j'}, {0x255B, 'j'}, {0x255C, 'j'}, {0x255D, 'j'},  // lower right
    {0x251C, 't'}, {0x255E, 't'}, {0x255F, 't'}, {0x2560, 't'},  // tee pointing right
    {0x2524, 'u'}, {0x2561, 'u'}, {0x2562, 'u'}, {0x2563, 'u'},  // tee pointing left
    {0x252C, 'w'}, {0x2564, 'w'}, {0x2565, 'w'}, {0x2566, 'w'},  // tee pointing down
    {0x2534, 'v'}, {0x2567, 'v'}, {0x2568, 'v'}, {0x2569, 'v'},  // tee pointing up
    {0x253C, 'n'}, {0x256A, 'n'}, {0x256B, 'n'}, {0x256C, 'n'},  // cross
    {0x2591, 'a'}, {0x2592, 'a'}, {0x2593, 'a'},                 // shades
    {0x2588, '0'},                                               // full block
    {0x25B2, '-'}, {0x2191, '-'},                                // up
    {0x25BC, '.'}, {0x2193, '.'},                                // down
    {0x25C4, ','}, {0x2190, ','},                                // left
    {0x25BA, '+'}, {0x2192, '+'},                                // right
    {0x00B7, '~'}, {0x2219, '~'}, {0x2022, '~'},                 // bullets
    {0x25C6, '`'}, {0x2666, '`'},                                // diamonds
    {0x00B0, 'f'}, {0x00B1, 'g'}, {0x2264, 'y'}, {0x2265, 'z'},
    {0x03C0, '{'}, {0x2260, '|'}, {0x00A3, '}'},
};

// ASCII for what the line-drawing set lacks; everything else shows as '?'.
constexpr Stand kAscii[] = {
    {0x2195, '|'}, {0x2194, '-'}, {0x25A0, '#'}, {0x2580, '#'}, {0x2584, '#'},
    {0x258C, '#'}, {0x2590, '#'}, {0x00A0, ' '}, {0x2013, '-'}, {0x2014, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'}, {0x2026, '.'},
};

template <std::size_t N>
const Stand* find(const Stand (&table)[N], char32_t u) {
  for (const Stand& s : table)
    if (s.u == u) return &s;
  return nullptr;
}

}  // namespace

Glyph terminal_glyph(char32_t u, bool utf8, bool (*local)(char32_t)) {
  if (utf8 || (u >= 0x20 && u < 0x7F) || local(u)) return Glyph{u, false};
  if (const Stand* s = find(kLineDrawing, u)) return Glyph{static_cast<char32_t>(s->ch), true};
  if (const Stand* s = find(kAscii, u)) return Glyph{static_cast<char32_t>(s->ch), false};
  return Glyph{U'?', false};
}

char acs_fallback(char letter) {
  switch (letter) {
    case 'l': case 'k': case 'm': case 'j': case 't': case 'u': case 'v': case 'w': case 'n':
    case '`':
      return '+';
    case 'q': case 'o': case 'p': case 'r': return '-';
    case 's': return '_';
    case 'x': return '|';
    case 'a': return ':';
    case 'f': return '\'';
    case '~': return 'o';
    case ',': case 'y': return '<';
    case '+': case 'z': return '>';
    case '.': return 'v';
    case '-': return '^';
    case '{': return '*';
    case '|': return '!';
    case '}': return 'f';
    case 'g': case 'h': case 'i': case '0': return '#';
    default: return '?';
  }
}

}  // namespace platform::tty
