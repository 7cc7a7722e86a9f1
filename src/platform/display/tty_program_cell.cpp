#include "platform/display/tty_program_cell.h"

#include <cwchar>

#include "platform/display/tty_cell_colors.h"
#include "platform/display/tty_glyphs.h"

namespace platform::tty {

OuterTerminal outer_terminal(const TermCaps& caps, int colors, bool utf8, bool (*local)(char32_t)) {
  OuterTerminal t;
  t.utf8 = utf8;
  t.local = local;
  t.colors = colors;
  t.direct = colors >= 8 && caps.direct();
  t.conceals = !caps.invis.empty();
  return t;
}

TermCell program_cell(const Cell& c, const RoleLook& role, const OuterTerminal& term, bool room_for_wide,
                      bool* wide) {
  const Glyph u = terminal_glyph(c.ch, term.utf8, term.local);
  wchar_t w = u.line_drawing ? L'?' : static_cast<wchar_t>(u.ch);
  *wide = false;
  if (c.attrs & CELL_WIDE_TAIL) {
    w = L' ';
  } else if (c.attrs & CELL_WIDE) {
    *wide = room_for_wide && wcwidth(w) == 2;
    if (!*wide) w = L'?';
  } else if (wcwidth(w) != 1) {
    w = L'?';
  }
  const RoleLook look = cell_look(c, role, term.colors, term.direct);
  TermCell t;
  t.ch = w;
  t.look = Look{look.fg, look.bg, look.attrs, false};
  // Concealed text the terminal cannot hide is not written at all.
  if ((c.attrs & CELL_CONCEAL) && !term.conceals) {
    t.ch = L' ';
    *wide = false;  // its right half is then written as a blank of its own
    return t;
  }
  // A mark over a '?' would say more than is known of the character.
  if (!term.utf8 || w == L'?' || (c.attrs & CELL_WIDE_TAIL)) return t;
  int n = 0;
  for (char32_t m : c.marks) {
    if (m == 0) break;
    if (wcwidth(static_cast<wchar_t>(m)) == 0) t.marks[n++] = static_cast<wchar_t>(m);
  }
  return t;
}

}  // namespace platform::tty
