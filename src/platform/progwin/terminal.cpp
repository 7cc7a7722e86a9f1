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

uint32_t cell_color(const VTermColor& c, bool is_fg) {
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return kColorRole;
  if (VTERM_COLOR_IS_INDEXED(&c)) return kColorIndexed | c.indexed.idx;
  return kColorRgb | (static_cast<uint32_t>(c.rgb.red) << 16) | (static_cast<uint32_t>(c.rgb.green) << 8) |
         c.rgb.blue;
}

Cell from_vterm(const VTermScreenCell& v) {
  Cell c{' ', CodePage::Unicode, Role::Client};
  // Combining marks are not shown on their own; the base character stands for the cell.
  if (v.chars[0] == static_cast<uint32_t>(-1)) {
    c.attrs |= CELL_WIDE_TAIL;
  } else if (v.chars[0] > 0x10FFFF || (v.chars[0] >= 0xD800 && v.chars[0] <= 0xDFFF)) {
    // The decoder lets some malformed sequences through as values that are no code point.
    c.ch = 0xFFFD;
  } else if (v.chars[0] != 0) {
    c.ch = v.chars[0];
  }
  if (v.attrs.bold) c.attrs |= CELL_BOLD;
  if (v.attrs.underline) c.attrs |= CELL_UNDERLINE;
  if (v.attrs.reverse) c.attrs |= CELL_REVERSE;
  if (v.attrs.italic) c.attrs |= CELL_ITALIC;
  if (v.width == 2) c.attrs |= CELL_WIDE;
  c.fg = cell_color(v.fg, true);
  c.bg = cell_color(v.bg, false);
  return c;
}

VTermColor to_vterm_color(uint32_t c, bool is_fg) {
  VTermColor v{};
  if (color_kind(c) == kColorIndexed) {
    vterm_color_indexed(&v, static_cast<uint8_t>(c & 0xFF));
  } else if (color_kind(c) == kColorRgb) {
    vterm_color_rgb(&v, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
  } else {
    vterm_color_indexed(&v, 0);
    v.type = static_cast<uint8_t>(VTERM_COLOR_INDEXED | (is_fg ? VTERM_COLOR_DEFAULT_FG : VTERM_COLOR_DEFAULT_BG));
  }
  return v;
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
  static int damage(VTermRect, void* user) {
    static_cast<Terminal*>(user)->damaged_ = true;
    return 1;
  }
  static int moverect(VTermRect, VTermRect, void* user) {
    static_cast<Terminal*>(user)->damaged_ = true;
    return 1;
  }
  static int movecursor(VTermPos, VTermPos, int visible, void* user) {
    auto* t = static_cast<Terminal*>(user);
    t->cursor_visible_ = visible != 0;
    t->damaged_ = true;
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* t = static_cast<Terminal*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN: t->alt_screen_ = val->boolean != 0; break;
      case VTERM_PROP_MOUSE: t->mouse_mode_ = val->number; break;
      case VTERM_PROP_CURSORVISIBLE: t->cursor_visible_ = val->boolean != 0; break;
      default: break;
    }
    t->damaged_ = true;
    return 1;
  }
  static int bell(void*) { return 1; }
  static int pushline(int cols, const VTermScreenCell* cells, void* user) {
    auto* t = static_cast<Terminal*>(user);
    std::vector<Cell> row(static_cast<size_t>(cols));
    for (int x = 0; x < cols; ++x) {
      row[x] = from_vterm(cells[x]);
    }
    t->scrollback_.push(row.data(), cols);
    ++t->scrolled_;
    return 1;
  }
  static int popline(int cols, VTermScreenCell* cells, void* user) {
    auto* t = static_cast<Terminal*>(user);
    std::vector<Cell> row(static_cast<size_t>(cols));
    if (!t->scrollback_.pop(row.data(), cols)) return 0;
    // A line cut at another width may have lost half of a wide character: libvterm faults on
    // a head without its tail, so a lone half comes back as a blank.
    for (int x = 0; x < cols; ++x) {
      Cell& c = row[x];
      const bool head_ok = (c.attrs & CELL_WIDE) && x + 1 < cols && (row[x + 1].attrs & CELL_WIDE_TAIL);
      const bool tail_ok = (c.attrs & CELL_WIDE_TAIL) && x > 0 && (row[x - 1].attrs & CELL_WIDE);
      if (((c.attrs & CELL_WIDE) && !head_ok) || ((c.attrs & CELL_WIDE_TAIL) && !tail_ok)) {
        c.ch = ' ';
        c.attrs &= static_cast<uint8_t>(~(CELL_WIDE | CELL_WIDE_TAIL));
      }
    }
    for (int x = 0; x < cols; ++x) {
      VTermScreenCell& v = cells[x];
      v = VTermScreenCell{};
      const Cell& c = row[x];
      v.chars[0] = (c.attrs & CELL_WIDE_TAIL) ? static_cast<uint32_t>(-1) : static_cast<uint32_t>(c.ch);
      v.width = (c.attrs & CELL_WIDE) ? 2 : 1;
      v.attrs.bold = (c.attrs & CELL_BOLD) != 0;
      v.attrs.underline = (c.attrs & CELL_UNDERLINE) != 0;
      v.attrs.reverse = (c.attrs & CELL_REVERSE) != 0;
      v.attrs.italic = (c.attrs & CELL_ITALIC) != 0;
      v.fg = to_vterm_color(c.fg, true);
      v.bg = to_vterm_color(c.bg, false);
    }
    --t->scrolled_;
    return 1;
  }
  static void output(const char* s, size_t len, void* user) {
    auto* t = static_cast<Terminal*>(user);
    if (t->writer_) t->writer_(s, len);
  }
};

namespace {

const VTermScreenCallbacks kScreenCallbacks = {
    TerminalCallbacks::damage,      TerminalCallbacks::moverect, TerminalCallbacks::movecursor,
    TerminalCallbacks::settermprop, TerminalCallbacks::bell,     nullptr,
    TerminalCallbacks::pushline,    TerminalCallbacks::popline,
};

}  // namespace

Terminal::Terminal(int cols, int rows, size_t scrollback_lines, Writer writer)
    : writer_(std::move(writer)), scrollback_(scrollback_lines), cols_(std::max(kLeastCols, cols)), rows_(std::max(1, rows)) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, TerminalCallbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Damage is only a flag here: merging whole screens keeps the callbacks few in a flood.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCREEN);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

Terminal::~Terminal() { vterm_free(vt_); }

void Terminal::feed(const char* bytes, size_t len) {
  vterm_input_write(vt_, bytes, len);
  vterm_screen_flush_damage(screen_);
}

void Terminal::resize(int cols, int rows) {
  cols = std::max(kLeastCols, cols);
  rows = std::max(1, rows);
  if (cols == cols_ && rows == rows_) return;
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
  vterm_screen_flush_damage(screen_);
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
  VTermScreenCell v{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &v)) return Cell{' ', CodePage::Unicode, Role::Client};
  return from_vterm(v);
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
