// A program's terminal: libvterm's parser and terminal state turn what the program writes into
// cells of our own screen (a row index makes scrolling cheap), lines pushed off its top go to a
// compact scrollback, and keys and mouse actions are encoded the way a terminal sends them.
// What the terminal answers or encodes goes to the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/display.h"
#include "platform/progwin/grid.h"
#include "platform/progwin/scrollback.h"

struct VTerm;
struct VTermState;

namespace platform {

class Terminal {
 public:
  using Writer = std::function<void(const char* bytes, size_t len)>;
  Terminal(int cols, int rows, size_t scrollback_lines, Writer writer);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void feed(const char* bytes, size_t len);
  void resize(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // A key: a virtual-key code and the Windows ANSI character it types (0 none), MOD_* bits.
  // False when the key means nothing to a terminal.
  bool key(uint16_t vk, uint8_t ch, int mods);
  // A character typed as a code point (one the desktop's code page may lack).
  void unichar(char32_t u, int mods);
  // Mouse reports, sent only while the program asked for them (mouse_wanted).
  bool mouse_wanted() const { return mouse_mode_ != 0; }
  void mouse_button(int row, int col, int button, bool pressed);
  // Pasted text (UTF-8), line ends sent as Enter sends them; inside the bracketed-paste marks
  // when the program turned them on.
  void paste(const std::string& utf8);

  // The cell at a row of the screen.
  Cell cell(int row, int col) const;
  std::string row_text(int row) const;
  const Scrollback& scrollback() const { return scrollback_; }
  bool alt_screen() const { return alt_screen_; }
  // Where the cursor is, always on the screen.
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }

  // Something on the screen changed since the last take_damage(); the flag is cleared.
  bool take_damage() {
    const bool d = damaged_;
    damaged_ = false;
    return d;
  }
  // Lines that went to the scrollback since the last call (and were taken back: negative).
  int take_scrolled() {
    const int n = scrolled_;
    scrolled_ = 0;
    return n;
  }

 private:
  Cell blank() const;  // an erased cell: the pen's background

  VTerm* vt_ = nullptr;
  VTermState* state_ = nullptr;
  Grid primary_;
  Grid alternate_;
  Grid* grid_ = &primary_;
  Cell pen_{' ', CodePage::Unicode, Role::Client};
  Writer writer_;
  Scrollback scrollback_;
  int cols_;
  int rows_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  int mouse_mode_ = 0;
  bool damaged_ = true;
  int scrolled_ = 0;
  friend struct TerminalCallbacks;
};

}  // namespace platform
