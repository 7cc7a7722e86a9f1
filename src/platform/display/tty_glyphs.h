// What a terminal shows for the character of a cell. A UTF-8 terminal shows every character
// itself. Another shows the characters of its own character set, draws lines, corners, shades
// and arrows from its line-drawing set, and shows the rest as ASCII.
#pragma once

namespace platform::tty {

struct Glyph {
  char32_t ch = U'?';
  // When set, ch selects a symbol of the line-drawing set by its terminfo "acsc" letter ('q' a
  // horizontal line, 'x' a vertical one, 'l' 'k' 'm' 'j' the corners...). ncurses shows the
  // ASCII form (+ - |) of a symbol the terminal does not have.
  bool line_drawing = false;
};

// utf8: the terminal takes UTF-8. local(u): the terminal's own character set has u, one cell
// wide (asked only when utf8 is false).
Glyph terminal_glyph(char32_t u, bool utf8, bool (*local)(char32_t));

// The ASCII form of a symbol of the line-drawing set, by its acsc letter: what a terminal
// without the set shows ('+' for corners and tees, '-' '|' for lines, '#' '?' for the rest).
char acs_fallback(char letter);

}  // namespace platform::tty
