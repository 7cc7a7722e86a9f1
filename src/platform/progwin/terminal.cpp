#include "platform/progwin/terminal.h"

#include <vterm.h>

#include <algorithm>
#include <vector>

#include "platform/display/codepages.h"
#include "platform/win.h"

namespace platform {

namespace {

// libvterm faults on a screen one column wide (a wide character has nowhere to go).
constexpr int kLeastCols = 2;

// A code point a cell can hold: the decoder lets some malformed sequences through as values
// that are none.
char32_t valid(uint32_t u) {
  if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0xFFFD;
  return u == 0 ? U' ' : static_cast<char32_t>(u);
}

uint32_t cell_color(const VTermColor& c, bool is_fg) {
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return kColorRole;
  if (VTERM_COLOR_IS_INDEXED(&c)) return kColorIndexed | c.indexed.idx;
  return kColorRgb | (static_cast<uint32_t>(c.rgb.red) << 16) | (static_cast<uint32_t>(c.rgb.green) << 8) |
         c.rgb.blue;
}

VTermKey vterm_key(uint16_t vk) {
  switch (vk) {
    case win::VK_RETURN: return VTERM_KEY_ENTER;
    case win::VK_TAB: return VTERM_KEY_TAB;
    case win::VK_BACK: return VTERM_KEY_BACKSPACE;
    case win::VK_ESCAPE: return VTERM_KEY_ESCAPE;
    case win::VK_UP: return VTERM_KEY_UP;
    case win::VK_DOWN: return VTERM_KEY_DOWN;
    case win::VK_LEFT: return VTERM_KEY_LEFT;
    case win::VK_RIGHT: return VTERM_KEY_RIGHT;
    case win::VK_INSERT: return VTERM_KEY_INS;
    case win::VK_DELETE: return VTERM_KEY_DEL;
    case win::VK_HOME: return VTERM_KEY_HOME;
    case win::VK_END: return VTERM_KEY_END;
    case win::VK_PRIOR: return VTERM_KEY_PAGEUP;
    case win::VK_NEXT: return VTERM_KEY_PAGEDOWN;
    default: break;
  }
  if (vk >= win::VK_F1 && vk <= win::VK_F12) return static_cast<VTermKey>(VTERM_KEY_FUNCTION(vk - win::VK_F1 + 1));
  return VTERM_KEY_NONE;
}

VTermModifier vterm_mods(int mods) {
  int m = 0;
  if (mods & MOD_SHIFT) m |= VTERM_MOD_SHIFT;
  if (mods & MOD_CTRL) m |= VTERM_MOD_CTRL;
  if (mods & MOD_ALT) m |= VTERM_MOD_ALT;
  return static_cast<VTermModifier>(m);
}

}  // namespace

struct TerminalCallbacks {
  static Terminal* of(void* user) { return static_cast<Terminal*>(user); }

  static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    Terminal* t = of(user);
    Cell c = t->pen_;
    // Combining marks are not shown on their own; the base character stands for the cell.
    c.ch = valid(info->chars[0]);
    t->grid_->put(pos.col, pos.row, c, info->width);
    t->damaged_ = true;
    return 1;
  }
  static int movecursor(VTermPos, VTermPos, int visible, void* user) {
    of(user)->cursor_visible_ = visible != 0;
    of(user)->damaged_ = true;
    return 1;
  }
  static int scrollrect(VTermRect rect, int downward, int rightward, void* user) {
    Terminal* t = of(user);
    Grid& g = *t->grid_;
    t->damaged_ = true;
    const Cell blank = t->blank();
    if (rightward == 0 && rect.start_col == 0 && rect.end_col == g.cols()) {
      // Lines scrolled off the top of the whole primary screen go to the scrollback.
      if (downward > 0 && rect.start_row == 0 && t->grid_ == &t->primary_) {
        const int n = std::min(downward, rect.end_row - rect.start_row);
        for (int y = 0; y < n; ++y) {
          t->scrollback_.push(g.row(y), g.cols());
          ++t->scrolled_;
        }
      }
      g.scroll_rows(rect.start_row, rect.end_row, downward, blank);
      return 1;
    }
    // Part of the width: the cells move.
    const int w = rect.end_col - rect.start_col, h = rect.end_row - rect.start_row;
    if (std::abs(downward) >= h || std::abs(rightward) >= w) {
      g.fill(rect.start_col, rect.start_row, rect.end_col, rect.end_row, blank);
      return 1;
    }
    const int sx = rect.start_col + std::max(0, rightward), dx = rect.start_col + std::max(0, -rightward);
    const int sy = rect.start_row + std::max(0, downward), dy = rect.start_row + std::max(0, -downward);
    g.move(dx, dy, sx, sy, w - std::abs(rightward), h - std::abs(downward));
    if (downward > 0) g.fill(rect.start_col, rect.end_row - downward, rect.end_col, rect.end_row, blank);
    if (downward < 0) g.fill(rect.start_col, rect.start_row, rect.end_col, rect.start_row - downward, blank);
    if (rightward > 0) g.fill(rect.end_col - rightward, rect.start_row, rect.end_col, rect.end_row, blank);
    if (rightward < 0) g.fill(rect.start_col, rect.start_row, rect.start_col - rightward, rect.end_row, blank);
    return 1;
  }
  static int moverect(VTermRect dest, VTermRect src, void* user) {
    Terminal* t = of(user);
    t->grid_->move(dest.start_col, dest.start_row, src.start_col, src.start_row, src.end_col - src.start_col,
                   src.end_row - src.start_row);
    t->damaged_ = true;
    return 1;
  }
  static int erase(VTermRect rect, int, void* user) {
    Terminal* t = of(user);
    t->grid_->fill(rect.start_col, rect.start_row, rect.end_col, rect.end_row, t->blank());
    t->damaged_ = true;
    return 1;
  }
  static int initpen(void* user) {
    of(user)->pen_ = Cell{' ', CodePage::Unicode, Role::Client};
    return 1;
  }
  static int setpenattr(VTermAttr attr, VTermValue* val, void* user) {
    Cell& pen = of(user)->pen_;
    auto flag = [&](uint16_t bit, bool on) { pen.attrs = static_cast<uint16_t>(on ? pen.attrs | bit : pen.attrs & ~bit); };
    switch (attr) {
      case VTERM_ATTR_BOLD: flag(CELL_BOLD, val->boolean != 0); break;
      case VTERM_ATTR_UNDERLINE: flag(CELL_UNDERLINE, val->number != 0); break;
      case VTERM_ATTR_ITALIC: flag(CELL_ITALIC, val->boolean != 0); break;
      case VTERM_ATTR_REVERSE: flag(CELL_REVERSE, val->boolean != 0); break;
      case VTERM_ATTR_FOREGROUND: pen.fg = cell_color(val->color, true); break;
      case VTERM_ATTR_BACKGROUND: pen.bg = cell_color(val->color, false); break;
      default: break;
    }
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    Terminal* t = of(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN: {
        const bool on = val->boolean != 0;
        if (on == t->alt_screen_) break;
        t->alt_screen_ = on;
        // The full-screen program draws on a screen of its own; the scrollback stays clean.
        if (on) {
          t->alternate_.resize(t->cols_, t->rows_, t->blank());
          t->alternate_.fill(0, 0, t->cols_, t->rows_, t->blank());
        }
        t->grid_ = on ? &t->alternate_ : &t->primary_;
        break;
      }
      case VTERM_PROP_MOUSE: t->mouse_mode_ = val->number; break;
      case VTERM_PROP_CURSORVISIBLE: t->cursor_visible_ = val->boolean != 0; break;
      default: break;
    }
    t->damaged_ = true;
    return 1;
  }
  static int bell(void*) { return 1; }
  static int resize(int rows, int cols, VTermPos* delta, void* user) {
    Terminal* t = of(user);
    const Cell blank{' ', CodePage::Unicode, Role::Client};
    Grid& g = t->primary_;
    int shift = 0;
    if (rows < g.rows()) {
      // Fewer rows: blank rows at the bottom go first, then the top rows go to the scrollback,
      // so the lines near the cursor stay.
      VTermPos cursor{};
      vterm_state_get_cursorpos(t->state_, &cursor);
      int spare = 0;
      for (int y = g.rows() - 1; y > cursor.row && g.rows() - spare > rows; --y, ++spare) {
        const Cell* r = g.row(y);
        bool empty = true;
        for (int x = 0; x < g.cols() && empty; ++x) empty = r[x] == blank;
        if (!empty) break;
      }
      const int drop = g.rows() - spare - rows;
      for (int y = 0; y < drop && t->grid_ == &t->primary_; ++y) {
        t->scrollback_.push(g.row(y), g.cols());
        ++t->scrolled_;
      }
      if (drop > 0) g.drop_top(drop, blank);
      shift = -drop;
    }
    const int old_rows = g.rows();
    g.resize(cols, rows, blank);
    if (rows > old_rows && t->grid_ == &t->primary_) {
      // More rows: lines come back from the scrollback at the top.
      std::vector<Cell> line(static_cast<size_t>(cols));
      const int room = rows - old_rows;
      int back = 0;
      while (back < room && t->scrollback_.size() > 0) {
        t->scrollback_.pop(line.data(), cols);
        g.move(0, 1, 0, 0, cols, rows - 1);
        for (int x = 0; x < cols; ++x) g.row(0)[x] = line[x];
        ++back;
        --t->scrolled_;
      }
      shift = back;
    }
    if (t->alt_screen_) t->alternate_.resize(cols, rows, blank);
    t->cols_ = cols;
    t->rows_ = rows;
    if (delta) delta->row += shift;
    t->damaged_ = true;
    return 1;
  }
  static int setlineinfo(int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; }
  static void output(const char* s, size_t len, void* user) {
    Terminal* t = of(user);
    if (t->writer_) t->writer_(s, len);
  }
};

namespace {

const VTermStateCallbacks kStateCallbacks = {
    TerminalCallbacks::putglyph,   TerminalCallbacks::movecursor, TerminalCallbacks::scrollrect,
    TerminalCallbacks::moverect,   TerminalCallbacks::erase,      TerminalCallbacks::initpen,
    TerminalCallbacks::setpenattr, TerminalCallbacks::settermprop, TerminalCallbacks::bell,
    TerminalCallbacks::resize,     TerminalCallbacks::setlineinfo,
};

}  // namespace

Terminal::Terminal(int cols, int rows, size_t scrollback_lines, Writer writer)
    : writer_(std::move(writer)), scrollback_(scrollback_lines), cols_(std::max(kLeastCols, cols)), rows_(std::max(1, rows)) {
  primary_.resize(cols_, rows_, blank());
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, TerminalCallbacks::output, this);
  state_ = vterm_obtain_state(vt_);
  vterm_state_set_callbacks(state_, &kStateCallbacks, this);
  vterm_state_reset(state_, 1);
}

Terminal::~Terminal() { vterm_free(vt_); }

Cell Terminal::blank() const {
  Cell c{' ', CodePage::Unicode, Role::Client};
  c.bg = pen_.bg;
  return c;
}

void Terminal::feed(const char* bytes, size_t len) { vterm_input_write(vt_, bytes, len); }

void Terminal::resize(int cols, int rows) {
  cols = std::max(kLeastCols, cols);
  rows = std::max(1, rows);
  if (cols == cols_ && rows == rows_) return;
  vterm_set_size(vt_, rows, cols);
  damaged_ = true;
}

bool Terminal::key(uint16_t vk, uint8_t ch, int mods) {
  const VTermKey k = vterm_key(vk);
  if (k != VTERM_KEY_NONE) {
    vterm_keyboard_key(vt_, k, vterm_mods(mods));
    return true;
  }
  if (ch == 0 && !(vk == '2' && (mods & MOD_CTRL))) return false;
  char32_t u = ch < 0x20 || ch == 0x7F ? ch : cp_to_unicode(CodePage::Ansi, ch);
  if (u == 0xFFFFFFFF) u = '?';
  // A control character already carries its Ctrl; only Alt is added to it.
  int m = mods & MOD_ALT;
  if (u >= 0x20 && (mods & MOD_CTRL)) m |= MOD_CTRL;
  vterm_keyboard_unichar(vt_, static_cast<uint32_t>(u), vterm_mods(m));
  return true;
}

void Terminal::unichar(char32_t u, int mods) {
  if (u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return;
  vterm_keyboard_unichar(vt_, static_cast<uint32_t>(u), vterm_mods(mods & MOD_ALT));
}

void Terminal::paste(const std::string& utf8) {
  vterm_keyboard_start_paste(vt_);
  std::string text;
  text.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    text.push_back(utf8[i] == '\n' ? '\r' : utf8[i]);
  }
  if (!text.empty()) writer_(text.data(), text.size());
  vterm_keyboard_end_paste(vt_);
}

void Terminal::mouse_button(int row, int col, int button, bool pressed) {
  if (!mouse_wanted()) return;
  vterm_mouse_move(vt_, row, col, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, pressed, VTERM_MOD_NONE);
}

int Terminal::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return std::clamp(pos.row, 0, rows_ - 1);
}

int Terminal::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return std::clamp(pos.col, 0, cols_ - 1);
}

Cell Terminal::cell(int row, int col) const {
  if (row < 0 || row >= grid_->rows() || col < 0 || col >= grid_->cols()) return Cell{' ', CodePage::Unicode, Role::Client};
  return grid_->row(row)[col];
}

std::string Terminal::row_text(int row) const {
  std::string line;
  for (int x = 0; x < cols_; ++x) {
    const Cell c = cell(row, x);
    if (c.attrs & CELL_WIDE_TAIL) continue;
    append_utf8(&line, c.ch);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace platform
