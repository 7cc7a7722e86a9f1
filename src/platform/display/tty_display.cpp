#include "platform/display/tty_display.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/display/codepages.h"
#include "platform/display/tty_colors.h"
#include "platform/display/tty_keys.h"
#include "platform/display/tty_pacer.h"
#include "platform/display/write_meter.h"

namespace platform {
namespace {

// Button presses and releases, motion while a button is down, reports in SGR form.
constexpr char kMouseOn[] = "\033[?1000h\033[?1002h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1002l\033[?1000l";
// The key code given to the "ESC [ <" prefix of SGR mouse reports. ncurses decodes mouse reports
// only in the form the terminal description names, which for tmux and screen is the old one
// limited to 223 columns; so the display asks for SGR reports and reads them itself.
constexpr int kSgrMouseKey = KEY_MAX + 0x200;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool write_all(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Appends a terminfo string without its padding marks ("$<5>").
void append_cap(std::string* out, const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  while (*s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end) {
        s = end + 1;
        continue;
      }
    }
    out->push_back(*s++);
  }
}

void use_utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs && std::strcmp(cs, "UTF-8") == 0) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

class TtyDisplay final : public Display {
 public:
  TtyDisplay() = default;
  ~TtyDisplay() override {
    restore();
    if (screen_) delscreen(screen_);
    if (out_) fclose(out_);
    if (in_) fclose(in_);
  }

  bool start(std::string* why);

  int cols() const override { return COLS; }
  int rows() const override { return LINES; }
  void present(const Screen& screen, const std::vector<bool>& dirty) override;
  void flush() override;
  int flush_deadline_ms() const override { return active_ ? pacer_.deadline_ms(now_ms()) : -1; }
  void set_cursor(bool visible, int x, int y) override;
  int input_fd() const override { return in_fd_; }
  bool read_input(InputEvent* ev) override;
  void bell() override;
  void restore() override;
  DisplayCounters counters() const override { return counters_; }

 private:
  // Marks a stretch of ncurses calls: a restore() from a signal handler that interrupts one
  // must not reenter ncurses.
  struct InCurses {
    explicit InCurses(TtyDisplay* d) : d_(d) { d_->in_curses_ = 1; }
    ~InCurses() { d_->in_curses_ = 0; }
    TtyDisplay* d_;
  };
  // Runs an ncurses call that may write to the terminal and counts what it wrote.
  template <class F>
  void counted(F f) {
    uint64_t before = meter_.total();
    f();
    counters_.bytes_written += meter_.total() - before;
  }
  void write_counted(const char* s, size_t n) {
    if (write_all(out_fd_, s, n)) counters_.bytes_written += n;
  }
  void setup_looks();
  void draw_row(const Screen& screen, int y, int ncols);
  void write_now(int64_t now);
  enum class Read { Event, Ignored, Nothing };
  Read decode_next(InputEvent* ev);
  bool read_sgr_tail(InputEvent* ev);
  bool check_hangup(InputEvent* ev);

  SCREEN* screen_ = nullptr;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  int out_fd_ = STDOUT_FILENO;
  int in_fd_ = STDIN_FILENO;
  volatile sig_atomic_t active_ = 0;
  volatile sig_atomic_t in_curses_ = 0;

  // What restore() writes and sets when it may not call into ncurses.
  std::string reset_seq_;
  termios saved_tio_{};
  bool have_tio_ = false;

  std::array<attr_t, tty::kRoleCount> role_attr_{};
  std::array<short, tty::kRoleCount> role_pair_{};
  std::array<std::array<wchar_t, 256>, 2> glyph_{};
  std::vector<std::vector<Cell>> shown_;  // each row as last handed to ncurses
  std::vector<cchar_t> row_buf_;

  bool cursor_visible_ = false;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  int cursor_state_ = -1;  // the last curs_set() value

  bool pushed_ = false;  // one read result put back
  int pushed_r_ = ERR;
  wint_t pushed_wc_ = 0;
  bool hangup_sent_ = false;

  tty::FlushPacer pacer_;
  tty::WriteMeter meter_;
  DisplayCounters counters_;
};

bool TtyDisplay::start(std::string* why) {
  if (!isatty(in_fd_)) {
    *why = "standard input is not a terminal";
    return false;
  }
  if (!isatty(out_fd_)) {
    *why = "standard output is not a terminal";
    return false;
  }
  have_tio_ = tcgetattr(out_fd_, &saved_tio_) == 0;
  use_utf8_locale();
  const char* term = getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *why = "the terminal type is not set (TERM is empty)";
    return false;
  }
  out_ = fdopen(dup(out_fd_), "w");
  in_ = fdopen(dup(in_fd_), "r");
  if (!out_ || !in_) {
    *why = "cannot open the terminal";
    return false;
  }
  in_fd_ = fileno(in_);
  out_fd_ = fileno(out_);
  InCurses guard(this);
  counted([&] { screen_ = newterm(nullptr, out_, in_); });
  if (screen_ == nullptr) {
    *why = std::string("ncurses cannot start on terminal type \"") + term + "\"";
    return false;
  }
  set_term(screen_);
  active_ = 1;
  raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q are keys of the desktop
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(25);
  define_key("\033[<", kSgrMouseKey);

  append_cap(&reset_seq_, "sgr0");
  append_cap(&reset_seq_, "cnorm");
  append_cap(&reset_seq_, "rmkx");
  append_cap(&reset_seq_, "rmcup");

  setup_looks();
  for (int cp = 0; cp < 2; ++cp)
    for (int b = 0; b < 256; ++b)
      glyph_[cp][b] = static_cast<wchar_t>(
          cp_display_char(cp == 0 ? CodePage::Ansi : CodePage::Oem, static_cast<uint8_t>(b)));
  write_counted(kMouseOn, sizeof kMouseOn - 1);
  counted([] { curs_set(0); });
  cursor_state_ = 0;
  return true;
}

void TtyDisplay::setup_looks() {
  int colors = 0;
  if (has_colors() && start_color() == OK && COLOR_PAIRS > tty::kRoleCount) colors = COLORS;
  for (int i = 0; i < tty::kRoleCount; ++i) {
    tty::RoleLook look = tty::role_look(static_cast<Role>(i), colors);
    attr_t a = A_NORMAL;
    if (look.attrs & tty::LOOK_BOLD) a |= A_BOLD;
    if (look.attrs & tty::LOOK_REVERSE) a |= A_REVERSE;
    if (look.attrs & tty::LOOK_DIM) a |= A_DIM;
    if (look.attrs & tty::LOOK_UNDERLINE) a |= A_UNDERLINE;
    role_attr_[i] = a;
    role_pair_[i] = 0;
    if (look.fg >= 0 && init_pair(static_cast<short>(i + 1), static_cast<short>(look.fg),
                                  static_cast<short>(look.bg)) == OK)
      role_pair_[i] = static_cast<short>(i + 1);
  }
}

void TtyDisplay::draw_row(const Screen& screen, int y, int ncols) {
  row_buf_.resize(static_cast<size_t>(ncols));
  const Cell* row = &screen.at(0, y);
  for (int x = 0; x < ncols; ++x) {
    const Cell& c = row[x];
    const int r = std::min(static_cast<int>(c.role), tty::kRoleCount - 1);
    wchar_t w[2] = {glyph_[c.cp == CodePage::Oem ? 1 : 0][c.ch], L'\0'};
    setcchar(&row_buf_[static_cast<size_t>(x)], w, role_attr_[r], role_pair_[r], nullptr);
  }
  mvwadd_wchnstr(stdscr, y, 0, row_buf_.data(), ncols);
}

void TtyDisplay::present(const Screen& screen, const std::vector<bool>& dirty) {
  if (!active_) return;
  InCurses guard(this);
  const int nrows = std::min(screen.rows, LINES);
  const int ncols = std::min(screen.cols, COLS);
  if (shown_.size() != static_cast<size_t>(nrows)) shown_.resize(static_cast<size_t>(nrows));
  bool changed = false;
  for (int y = 0; y < nrows; ++y) {
    if (static_cast<size_t>(y) >= dirty.size() || !dirty[static_cast<size_t>(y)]) continue;
    std::vector<Cell>& shown = shown_[static_cast<size_t>(y)];
    const Cell* row = &screen.at(0, y);
    if (shown.size() == static_cast<size_t>(ncols) && std::equal(shown.begin(), shown.end(), row))
      continue;
    shown.assign(row, row + ncols);
    draw_row(screen, y, ncols);
    changed = true;
  }
  if (!changed) return;
  const int64_t now = now_ms();
  if (pacer_.on_change(now)) write_now(now);
}

void TtyDisplay::write_now(int64_t now) {
  const bool show = cursor_visible_ && cursor_x_ >= 0 && cursor_x_ < COLS && cursor_y_ >= 0 &&
                    cursor_y_ < LINES;
  leaveok(stdscr, show ? FALSE : TRUE);
  if (show) wmove(stdscr, cursor_y_, cursor_x_);
  const int state = show ? 1 : 0;
  if (state != cursor_state_) {
    counted([state] { curs_set(state); });
    cursor_state_ = state;
  }
  wnoutrefresh(stdscr);
  counted([] { doupdate(); });
  ++counters_.flushes;
  pacer_.on_flush(now);
}

void TtyDisplay::flush() {
  if (!active_ || !pacer_.pending()) return;
  InCurses guard(this);
  write_now(now_ms());
}

void TtyDisplay::set_cursor(bool visible, int x, int y) {
  if (!active_) return;
  if (visible == cursor_visible_ && (!visible || (x == cursor_x_ && y == cursor_y_))) return;
  cursor_visible_ = visible;
  cursor_x_ = x;
  cursor_y_ = y;
  const int64_t now = now_ms();
  if (pacer_.on_change(now)) {
    InCurses guard(this);
    write_now(now);
  }
}

bool TtyDisplay::read_sgr_tail(InputEvent* ev) {
  // The report follows its prefix at once; wait briefly for a slow link, never longer.
  char tail[32];
  size_t n = 0;
  wtimeout(stdscr, 50);
  while (n < sizeof tail) {
    wint_t wc = 0;
    int r = wget_wch(stdscr, &wc);
    if (r != OK) break;
    tail[n++] = static_cast<char>(wc < 0x80 ? wc : '?');
    if (wc == 'M' || wc == 'm' || !((wc >= '0' && wc <= '9') || wc == ';')) break;
  }
  nodelay(stdscr, TRUE);
  return tty::decode_sgr_mouse(std::string_view(tail, n), ev);
}

bool TtyDisplay::check_hangup(InputEvent* ev) {
  if (hangup_sent_) return false;
  pollfd p{in_fd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
  hangup_sent_ = true;
  *ev = InputEvent{};
  ev->kind = InputEvent::HangUp;
  return true;
}

TtyDisplay::Read TtyDisplay::decode_next(InputEvent* ev) {
  int r;
  wint_t wc = 0;
  if (pushed_) {
    pushed_ = false;
    r = pushed_r_;
    wc = pushed_wc_;
  } else {
    r = wget_wch(stdscr, &wc);
  }
  if (r == ERR) return Read::Nothing;
  const auto got = [](bool ok) { return ok ? Read::Event : Read::Ignored; };
  if (r == KEY_CODE_YES) {
    const int code = static_cast<int>(wc);
    if (code == KEY_RESIZE) {
      shown_.clear();
      clearok(curscr, TRUE);
      pacer_.on_change(now_ms());
      *ev = InputEvent{};
      ev->kind = InputEvent::Resize;
      ev->x = COLS;
      ev->y = LINES;
      return Read::Event;
    }
    if (code == kSgrMouseKey) return got(read_sgr_tail(ev));
    if (code == KEY_MOUSE) {  // a report in the terminal description's own form
      MEVENT me;
      getmouse(&me);
      return Read::Ignored;
    }
    if (tty::decode_keycode(code, ev)) return Read::Event;
    const char* name = keyname(code);
    return got(name && tty::decode_key_name(name, ev));
  }
  if (wc != 27) return got(tty::decode_char(static_cast<uint32_t>(wc), ev));
  // ESC: a key read at once after it is that key with Alt; ncurses has already waited the
  // escape delay for it.
  wint_t wc2 = 0;
  int r2 = wget_wch(stdscr, &wc2);
  if (r2 == OK && tty::decode_char(static_cast<uint32_t>(wc2), ev)) {
    ev->mods |= MOD_ALT;
    return Read::Event;
  }
  if (r2 == KEY_CODE_YES && static_cast<int>(wc2) != kSgrMouseKey &&
      static_cast<int>(wc2) != KEY_RESIZE) {
    const int code = static_cast<int>(wc2);
    const char* name = keyname(code);
    if (tty::decode_keycode(code, ev) || (name && tty::decode_key_name(name, ev))) {
      ev->mods |= MOD_ALT;
      return Read::Event;
    }
  }
  if (r2 != ERR) {
    pushed_ = true;
    pushed_r_ = r2;
    pushed_wc_ = wc2;
  }
  tty::decode_char(27, ev);
  return Read::Event;
}

bool TtyDisplay::read_input(InputEvent* ev) {
  if (!active_) return false;
  InCurses guard(this);
  // Bounded so that a stream of ignored reports cannot hold the loop; the rest stays readable.
  for (int i = 0; i < 64; ++i) {
    switch (decode_next(ev)) {
      case Read::Event:
        return true;
      case Read::Nothing:
        return check_hangup(ev);
      case Read::Ignored:
        break;
    }
  }
  return false;
}

void TtyDisplay::bell() {
  if (!active_) return;
  InCurses guard(this);
  counted([] { beep(); });
}

void TtyDisplay::restore() {
  if (!active_) return;
  active_ = 0;
  write_counted(kMouseOff, sizeof kMouseOff - 1);
  if (!in_curses_) {
    counted([] { endwin(); });
    return;
  }
  // Interrupted inside ncurses (a signal handler's end path): put the terminal back by hand.
  write_all(out_fd_, reset_seq_.data(), reset_seq_.size());
  if (have_tio_) tcsetattr(out_fd_, TCSANOW, &saved_tio_);
}

}  // namespace

std::unique_ptr<Display> make_tty_display(std::string* why) {
  auto d = std::make_unique<TtyDisplay>();
  std::string reason;
  if (!d->start(&reason)) {
    if (why) *why = reason;
    return nullptr;
  }
  return d;
}

}  // namespace platform
