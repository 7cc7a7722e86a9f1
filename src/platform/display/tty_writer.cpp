#include "platform/display/tty_writer.h"

#include <langinfo.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/display/tty_cell_colors.h"
#include "platform/display/tty_colors.h"

// Last: the terminal description's header names its capabilities as macros.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace platform::tty {
namespace {

// A filled-in template without its padding marks ("$<5>"): the terminal would show them.
std::string unpadded(const char* s) {
  std::string out;
  for (; s != nullptr && *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* close = std::strchr(s, '>');
      if (close) {
        s = close;
        continue;
      }
    }
    out.push_back(*s);
  }
  return out;
}

std::string param(const std::string& cap, int a) {
  return cap.empty() ? std::string() : unpadded(tiparm(cap.c_str(), a));
}

std::string param2(const std::string& cap, int a, int b) {
  return cap.empty() ? std::string() : unpadded(tiparm(cap.c_str(), a, b));
}

// A template that sets or reads one of terminfo's static variables (A to Z, kept from one
// filling-in to the next) may give other bytes for the same parameters.
bool keeps_state(const std::string& t) {
  for (size_t i = 0; i + 2 < t.size(); ++i)
    if (t[i] == '%' && (t[i + 1] == 'P' || t[i + 1] == 'g') && std::isupper(static_cast<unsigned char>(t[i + 2])))
      return true;
  return false;
}

// c in UTF-8, as the C library writes a character it knows (one that has a width).
size_t utf8_bytes(wchar_t wc, char* out) {
  const auto c = static_cast<uint32_t>(wc);
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace

RowWriter::RowWriter(TermCaps caps)
    : caps_(std::move(caps)),
      keep_colours_(!keeps_state(caps_.setaf) && !keeps_state(caps_.setab) && !keeps_state(caps_.setrgbf) &&
                    !keeps_state(caps_.setrgbb)) {}

void RowWriter::cleared(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  shown_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), TermCell{});
  forget();
}

void RowWriter::forget() {
  x_ = y_ = -1;
  look_known_ = false;
  visible_ = -1;
}

std::string RowWriter::absolute_move(int x, int y) const { return param2(caps_.cup, y, x); }

void RowWriter::move_to(int x, int y) {
  if (x == x_ && y == y_) return;
  // The shortest of the ways the terminal has; an absolute move when the position is unknown.
  std::string best = param2(caps_.cup, y, x);
  auto consider = [&best](std::string s) {
    if (!s.empty() && (best.empty() || s.size() < best.size())) best = std::move(s);
  };
  if (y == y_ && x_ >= 0) {
    consider(param(caps_.hpa, x));
    if (x == 0) consider("\r");
    if (x == x_ + 1) consider(caps_.cuf1);
    if (x == x_ - 1) consider(caps_.cub1);
    if (x > x_) consider(param(caps_.cuf, x - x_));
    if (x < x_) consider(param(caps_.cub, x_ - x));
  }
  out_ += best;
  x_ = x;
  y_ = y;
}

const std::string& RowWriter::colour(int color, bool background) {
  auto& known = colours_[background ? 1 : 0];
  if (keep_colours_) {
    auto it = known.find(color);
    if (it != known.end()) return it->second;
  } else {
    known.clear();
  }
  return known[color] = color_bytes(color, background);
}

std::string RowWriter::color_bytes(int color, bool background) const {
  const std::string& indexed = background ? caps_.setab : caps_.setaf;
  const bool rgb = (color & LOOK_RGB) != 0;
  // An index goes as itself, but where setaf takes colour values: there only the eight ANSI
  // colours keep their index, and the others go as the value of their palette colour.
  if (!rgb && (!caps_.setaf_rgb || color < 8)) return param(indexed, color);
  const int v = rgb ? (color & 0xFFFFFF) : static_cast<int>(palette_rgb(color));
  const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  const std::string& three = background ? caps_.setrgbb : caps_.setrgbf;
  if (!three.empty()) return unpadded(tiparm(three.c_str(), r, g, b));
  // Values below 8 would name the ANSI colours: the next blue is as black to the eye.
  if (caps_.setaf_rgb) return param(indexed, v < 8 ? 8 : v);
  return "\033[" + std::string(background ? "48" : "38") + ";2;" + std::to_string(r) + ";" +
         std::to_string(g) + ";" + std::to_string(b) + "m";
}

void RowWriter::set_look(const Look& l) {
  if (look_known_ && l == look_) return;
  // Attributes can only be taken away all at once, with the colours; a colour can only go
  // back to the default the same way.
  const bool reset = !look_known_ || (look_.attrs & ~l.attrs) != 0 ||
                     (l.fg < 0 && look_.fg >= 0) || (l.bg < 0 && look_.bg >= 0);
  if (reset) {
    const bool acs_maybe_on = !look_known_ || look_.acs;
    out_ += caps_.sgr0;
    if (acs_maybe_on && !caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) == std::string::npos)
      out_ += caps_.rmacs;
    look_ = Look{};
    look_known_ = true;
  }
  // An attribute the terminal lacks is left out; it counts as set all the same, so that it
  // costs nothing from one cell to the next.
  const int add = l.attrs & ~look_.attrs;
  if (add & LOOK_BOLD) out_ += caps_.bold;
  if (add & LOOK_REVERSE) out_ += caps_.rev;
  if (add & LOOK_DIM) out_ += caps_.dim;
  if (add & LOOK_UNDERLINE) out_ += caps_.smul;
  if (add & LOOK_ITALIC) out_ += caps_.sitm;
  if (add & LOOK_BLINK) out_ += caps_.blink;
  if (add & LOOK_CONCEAL) out_ += caps_.invis;
  if (add & LOOK_STRIKE) out_ += caps_.smxx;
  if (l.fg >= 0 && l.fg != look_.fg) out_ += colour(l.fg, false);
  if (l.bg >= 0 && l.bg != look_.bg) out_ += colour(l.bg, true);
  if (l.acs != look_.acs) out_ += l.acs ? caps_.smacs : caps_.rmacs;
  look_ = l;
}

int RowWriter::put(const TermCell& c) {
  set_look(c.look);
  char buf[MB_LEN_MAX];
  std::mbstate_t st{};
  // In UTF-8 the C library's conversion is the plain encoding, and a printable ASCII
  // character is one column wide.
  auto to_bytes = [&](wchar_t ch) { return utf8_ ? utf8_bytes(ch, buf) : std::wcrtomb(buf, ch, &st); };
  int width = utf8_ && c.ch >= 0x20 && c.ch < 0x7F ? 1 : wcwidth(c.ch);
  const size_t n = width > 0 ? to_bytes(c.ch) : static_cast<size_t>(-1);
  if (n == static_cast<size_t>(-1)) {
    out_ += '?';
    width = 1;
  } else {
    out_.append(buf, n);
    // Marks join the character before them and move the cursor no further.
    for (wchar_t m : c.marks) {
      if (m == 0) break;
      const size_t k = wcwidth(m) == 0 ? to_bytes(m) : static_cast<size_t>(-1);
      if (k != static_cast<size_t>(-1)) out_.append(buf, k);
    }
  }
  // At the last column the terminal may wait to wrap, or have wrapped: the position is not
  // known then.
  if (x_ + width >= cols_) {
    x_ = y_ = -1;
  } else {
    x_ += width;
  }
  return width;
}

void RowWriter::row(int y, const TermCell* cells, int n) {
  if (y < 0 || y >= rows_) return;
  if (n > cols_) n = cols_;
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  TermCell* shown = &shown_[static_cast<size_t>(y) * static_cast<size_t>(cols_)];
  for (int x = 0; x < n; ++x) {
    if (cells[x] == shown[x]) continue;
    // The last cell of the screen scrolls a terminal that wraps at once: it is left as it is.
    if (y == rows_ - 1 && x == cols_ - 1 && caps_.am && !caps_.xenl) continue;
    move_to(x, y);
    // A character two columns wide covers the next cell, which then shows nothing of its own.
    const int width = put(cells[x]);
    shown[x] = cells[x];
    for (int k = 1; k < width && x + 1 < n; ++k) {
      ++x;
      shown[x] = cells[x];
    }
  }
}

void RowWriter::cursor(bool visible, int x, int y) {
  if (visible && x >= 0 && x < cols_ && y >= 0 && y < rows_) {
    move_to(x, y);
    set_look(shown_[static_cast<size_t>(y) * static_cast<size_t>(cols_) + static_cast<size_t>(x)].look);
  }
  const int state = visible ? 1 : 0;
  if (state != visible_) out_ += visible ? caps_.cnorm : caps_.civis;
  visible_ = state;
}

}  // namespace platform::tty
