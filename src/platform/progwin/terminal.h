// A program's terminal: what the program writes goes through our parser (vt_parser.h) into the
// terminal state below, which writes straight into the cells of its screen (a row index makes
// scrolling cheap); lines pushed off its top go to a compact scrollback. Keys, mouse actions
// and pastes are encoded (input_encoder.h) in the modes the program set and go to the writer;
// answers to the program's queries go to the answer sink, which may drop them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"
#include "platform/progwin/charsets.h"
#include "platform/progwin/grid.h"
#include "platform/progwin/input_encoder.h"
#include "platform/progwin/scrollback.h"
#include "platform/progwin/term_modes.h"
#include "platform/progwin/vt_parser.h"

namespace platform {

class Terminal final : private VtHandler {
 public:
  using Writer = std::function<void(const char* bytes, size_t len)>;
  Terminal(int cols, int rows, size_t scrollback_lines, Writer writer);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Where answers to queries (device attributes, status and cursor reports) go; until set,
  // the writer. Unlike typed input, an answer may be dropped by its sink.
  void set_answer_sink(Writer sink) { answers_ = std::move(sink); }

  void feed(const char* bytes, size_t len);
  void resize(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // A key: a virtual-key code and the Windows ANSI character it types (0 none), MOD_* bits.
  // False when the key means nothing to a terminal.
  bool key(uint16_t vk, uint8_t ch, int mods);
  // A character typed as a code point (one the desktop's code page may lack).
  void unichar(char32_t u, int mods);
  // Mouse reports, sent only while the program asked for them (mouse_wanted) and as its mouse
  // mode asks; row and col count cells from 0. False when nothing was sent.
  bool mouse_wanted() const { return modes_.mouse != MouseMode::Off; }
  bool mouse(MouseAction action, int button, int row, int col, int mods);
  // Pasted text (UTF-8), line ends sent as Enter sends them; inside the bracketed-paste marks
  // when the program turned them on.
  void paste(const std::string& utf8);
  // The window gained or lost the keyboard: reported when the program asked for it.
  void focus(bool focused);
  const TermModes& modes() const { return modes_; }

  // The cell at a row of the screen.
  Cell cell(int row, int col) const;
  // A row's text as UTF-8 (combining marks after their base), trailing blanks dropped.
  std::string row_text(int row) const;
  const Scrollback& scrollback() const { return scrollback_; }
  bool alt_screen() const { return alt_screen_; }
  // Where the cursor is, always on the screen.
  int cursor_row() const { return y_; }
  int cursor_col() const { return x_; }
  bool cursor_visible() const { return cursor_visible_; }
  // The shape DECSCUSR asked for (0 the default).
  int cursor_shape() const { return cursor_shape_; }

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
  using Charset = TermCharset;
  // What DECSC keeps and DECRC brings back.
  struct Saved {
    int x = 0;
    int y = 0;
    bool pending_wrap = false;
    bool origin = false;
    Cell pen{' ', CodePage::Unicode, Role::Client};
    std::array<Charset, 4> g{};
    int gl = 0;
  };

  // VtHandler (terminal_control.cpp)
  void print_ascii(const char* s, size_t n) override;
  void print(char32_t u) override;
  void execute(char32_t c) override;
  void esc_dispatch(const VtIntermediates& im, char final) override;
  void csi_dispatch(const VtParams& p, const VtIntermediates& im, char final) override;
  void osc_dispatch(std::string_view s) override;
  void csi_plain(const VtParams& p, char final);
  void set_mode(const VtParams& p, bool dec, bool on);
  int mode_state(int mode, bool dec) const;  // DECRQM: 1 set, 2 reset, 0 unknown
  void report(const VtParams& p, bool dec);
  void answer(const std::string& s);
  void save_cursor();
  void restore_cursor();
  void soft_reset();
  void full_reset();
  void switch_screen(bool alt, bool clear);

  // Writing and moving (screen_write.cpp)
  Cell blank() const;  // an erased cell: the pen's background
  void put_char(char32_t u);
  void attach_mark(char32_t mark);
  void wrap_if_pending();
  void line_feed();
  void reverse_index();
  void scroll_up(int n);
  void scroll_down(int n);
  void move_to(int x, int y);           // absolute, clamped to the screen
  void move_to_origin(int x, int row);  // CUP: row counted from the top margin in origin mode
  void cursor_up(int n);
  void cursor_down(int n);
  void tab_forward(int n);
  void tab_back(int n);
  void erase_display(int mode);
  void erase_line(int mode);
  void erase_chars(int n);
  void insert_chars(int n);
  void delete_chars(int n);
  void insert_lines(int n);
  void delete_lines(int n);
  void reset_tabs();
  void alignment_test();

  void send(const std::string& s);

  VtParser parser_{this};
  Grid primary_;
  Grid alternate_;
  Grid* grid_ = &primary_;
  Cell pen_{' ', CodePage::Unicode, Role::Client};
  Writer writer_;
  Writer answers_;
  Scrollback scrollback_;
  int cols_;
  int rows_;
  int x_ = 0;
  int y_ = 0;
  bool pending_wrap_ = false;  // the last column was written: the next character wraps first
  int top_ = 0;                // scroll region rows [top_, bottom_)
  int bottom_;
  bool autowrap_ = true;
  bool origin_ = false;
  bool insert_ = false;
  bool cursor_visible_ = true;
  int cursor_shape_ = 0;
  bool alt_screen_ = false;
  TermModes modes_;
  std::vector<bool> tabs_;
  std::array<Charset, 4> g_{};
  int gl_ = 0;
  int single_shift_ = -1;  // SS2/SS3: the set for the next character only
  std::array<Saved, 2> saved_{};  // per screen: primary, alternate
  char32_t last_char_ = 0;        // the last graphic character, for REP; 0 none yet
  bool damaged_ = true;
  int scrolled_ = 0;
};

}  // namespace platform
