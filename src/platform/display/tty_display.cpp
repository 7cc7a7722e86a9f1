#include "platform/display/tty_display.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <langinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/display/codepages.h"
#include "platform/display/key_decoder.h"
#include "platform/display/osc52.h"
#include "platform/display/tty_colors.h"
#include "platform/display/tty_glyphs.h"
#include "platform/display/tty_keys.h"
#include "platform/display/tty_pacer.h"
#include "platform/display/tty_program_cell.h"
#include "platform/display/tty_terminfo.h"
#include "platform/display/tty_writer.h"
#include "platform/display/write_meter.h"

namespace platform {
namespace {

// Button presses and releases, motion while a button is down, reports in SGR form. ncurses
// decodes mouse reports only in the form the terminal description names, which for tmux and
// screen is the old one limited to 223 columns; the key decoder reads SGR reports. Pastes come
// bracketed, so a paste is one paste and not keys.
constexpr char kMouseOn[] = "\033[?1000h\033[?1002h\033[?1006h\033[?2004h";
constexpr char kMouseOff[] = "\033[?2004l\033[?1006l\033[?1002l\033[?1000l";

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

bool names_utf8(const char* name) {
  std::string n;
  for (const char* p = name; *p; ++p)
    if (*p != '-') n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  return n.find("utf8") != std::string::npos;
}

// Sets the character type of the environment's locale and tells whether the terminal takes
// UTF-8. A UTF-8 locale that is not installed still names a UTF-8 terminal; C.UTF-8 stands in.
bool use_terminal_locale() {
  if (std::setlocale(LC_CTYPE, "")) {
    const char* cs = nl_langinfo(CODESET);
    return cs && std::strcmp(cs, "UTF-8") == 0;
  }
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(var);
    if (name && *name) break;
  }
  if (name && *name && names_utf8(name) && std::setlocale(LC_CTYPE, "C.UTF-8")) return true;
  std::setlocale(LC_CTYPE, "C");
  return false;
}

// A typed byte above 127 in the locale's own single-byte character set.
char32_t locale_byte(uint8_t byte) {
  const wint_t w = btowc(byte);
  return w == WEOF ? U'?' : static_cast<char32_t>(w);
}

// The terminal's own character set has u, one cell wide.
bool locale_has(char32_t u) {
  char buf[MB_LEN_MAX];
  mbstate_t st{};
  const wchar_t w = static_cast<wchar_t>(u);
  return wcrtomb(buf, w, &st) != static_cast<size_t>(-1) && wcwidth(w) == 1;
}

class TtyDisplay final : public Display {
 public:
  TtyDisplay(int in_fd, int out_fd) : out_fd_(out_fd), in_fd_(in_fd) {}
  ~TtyDisplay() override {
    restore();
    if (screen_) {
      // Freeing a screen clears ncurses' current-screen globals (stdscr among them) when it is
      // the current one: another display's screen made since stays current.
      SCREEN* current = set_term(screen_);
      delscreen(screen_);
      if (current != screen_) set_term(current);
    }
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
  // None while the terminal is given back: input there is not the desktop's.
  int input_fd() const override { return active_ ? in_fd_ : -1; }
  bool read_input(InputEvent* ev) override;
  void bell() override;
  void restore() override;
  bool suspend() override;
  void resume() override;
  void size_changed() override;
  DisplayCounters counters() const override { return counters_; }
  void set_clipboard(const std::string& utf8) override {
    if (!active_) return;
    const std::string seq = tty::osc52_sequence(utf8);
    write_counted(seq.data(), seq.size());
  }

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
  void setup_glyphs();
  void draw_row(const Screen& screen, int y, int ncols);
  // The terminal was cleared (by ncurses): every row is written again.
  void terminal_cleared();
  void write_now(int64_t now);
  void give_back_by_hand();
  void add_description_keys();
  void resized(InputEvent* ev);
  bool check_hangup(InputEvent* ev);

  SCREEN* screen_ = nullptr;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  int out_fd_ = STDOUT_FILENO;
  int in_fd_ = STDIN_FILENO;
  bool utf8_ = true;            // the terminal takes UTF-8
  volatile sig_atomic_t active_ = 0;     // the terminal is in the desktop's modes
  volatile sig_atomic_t suspended_ = 0;  // given back for a stop: drawn in memory only
  volatile sig_atomic_t ended_ = 0;      // restored for good
  volatile sig_atomic_t in_curses_ = 0;

  // What restore() and suspend() write and set when they may not call into ncurses, and what
  // resume() writes to take the terminal again.
  std::string reset_seq_;
  std::string resume_seq_;
  termios saved_tio_{};
  bool have_tio_ = false;

  // The look of each role; a cell of program output adds its own colours to it.
  std::array<tty::Look, tty::kRoleCount> role_look_{};
  std::array<tty::RoleLook, tty::kRoleCount> role_colors_{};
  int colors_ = 0;
  tty::OuterTerminal outer_;  // how program output is written to the terminal
  struct CellGlyph {
    wchar_t ch = L' ';
    bool acs = false;  // a symbol of the line-drawing set
  };
  std::array<std::array<CellGlyph, 256>, 2> glyph_{};
  std::vector<std::vector<Cell>> shown_;  // each row as last handed over
  // Each row as the terminal is to show it, and whether it is still to be written.
  std::vector<std::vector<tty::TermCell>> want_;
  std::vector<bool> want_pending_;
  // ncurses sets the terminal up and reads it; the screen's bytes are written here, so that
  // the attributes and the cursor stay as they are between updates.
  tty::RowWriter writer_{tty::TermCaps{}};
  // Puts the cursor where ncurses believes it goes when it gives the terminal back: its idea
  // of where the cursor is does not follow the writer. Made ahead, to be written from a
  // signal handler's end path.
  std::string leave_seq_;

  bool cursor_visible_ = false;
  int cursor_x_ = 0;
  int cursor_y_ = 0;

  // Typed bytes are read raw (the keypad left off) and decoded as the headless script's typed
  // text is.
  tty::KeyDecoder keys_;
  bool resize_pending_ = false;  // comes after the keys decoded before it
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
  utf8_ = use_terminal_locale();
  const char* term = getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *why = "the terminal type is not set (TERM is empty)";
    return false;
  }
  if (tty::lacks_cursor_addressing(term, out_fd_)) {
    *why = std::string("terminal type \"") + term + "\" cannot place the cursor";
    return false;
  }
  // Close-on-exec: a program started from the desktop gets its own terminal, never this one.
  out_ = fdopen(fcntl(out_fd_, F_DUPFD_CLOEXEC, 0), "w");
  in_ = fdopen(fcntl(in_fd_, F_DUPFD_CLOEXEC, 0), "r");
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
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  keys_ = tty::KeyDecoder(utf8_ ? nullptr : locale_byte);
  add_description_keys();

  reset_seq_ += tty::cap_string("sgr0");
  reset_seq_ += tty::cap_string("cnorm");
  reset_seq_ += tty::cap_string("rmkx");
  reset_seq_ += tty::cap_string("rmcup");
  resume_seq_ += tty::cap_string("smcup");

  setup_looks();
  setup_glyphs();
  const tty::TermCaps caps = tty::current_caps(getenv("COLORTERM"));
  outer_ = tty::outer_terminal(caps, colors_, utf8_, locale_has);
  writer_ = tty::RowWriter(caps);
  write_counted(kMouseOn, sizeof kMouseOn - 1);
  counted([] { curs_set(0); });
  terminal_cleared();
  return true;
}

void TtyDisplay::terminal_cleared() {
  // ncurses' first refresh clears the terminal; stdscr is never written after it, so that
  // reading keys never makes ncurses draw over the screen.
  counted([] {
    clearok(curscr, TRUE);
    wrefresh(stdscr);
  });
  writer_.cleared(COLS, LINES);
  want_pending_.assign(want_.size(), true);
  leave_seq_ = writer_.absolute_move(0, LINES - 1);
}

void TtyDisplay::setup_looks() {
  int colors = 0;
  if (has_colors() && start_color() == OK && COLOR_PAIRS > tty::kRoleCount) colors = COLORS;
  colors_ = colors;
  for (int i = 0; i < tty::kRoleCount; ++i) {
    tty::RoleLook look = tty::role_look(static_cast<Role>(i), colors);
    role_look_[i] = tty::Look{look.fg, look.bg, look.attrs, false};
    role_colors_[i] = look;
  }
}

void TtyDisplay::setup_glyphs() {
  const std::string smacs = tty::cap_string("smacs");
  for (int cp = 0; cp < 2; ++cp) {
    for (int b = 0; b < 256; ++b) {
      const char32_t u =
          cp_display_char(cp == 0 ? CodePage::Ansi : CodePage::Oem, static_cast<uint8_t>(b));
      const tty::Glyph g = tty::terminal_glyph(u, utf8_, locale_has);
      CellGlyph& out = glyph_[cp][b];
      out.ch = static_cast<wchar_t>(g.ch);
      out.acs = false;
      if (!g.line_drawing) continue;
      // From the line-drawing set where the terminal has the symbol, else its ASCII form.
      const char letter = static_cast<char>(g.ch);
      const std::string acsc = smacs.empty() ? std::string() : tty::cap_string("acsc");
      out.ch = static_cast<wchar_t>(tty::acs_fallback(letter));
      for (size_t k = 0; k + 1 < acsc.size(); k += 2)
        if (acsc[k] == letter) {
          out.ch = static_cast<wchar_t>(static_cast<unsigned char>(acsc[k + 1]));
          out.acs = true;
          break;
        }
    }
  }
}

void TtyDisplay::draw_row(const Screen& screen, int y, int ncols) {
  std::vector<tty::TermCell>& out = want_[static_cast<size_t>(y)];
  out.resize(static_cast<size_t>(ncols));
  const Cell* row = &screen.at(0, y);
  bool wide_shown = false;  // the cell before began a character two columns wide
  for (int x = 0; x < ncols; ++x) {
    const Cell& c = row[x];
    const int r = std::min(static_cast<int>(c.role), tty::kRoleCount - 1);
    tty::TermCell& t = out[static_cast<size_t>(x)];
    if (c.cp == CodePage::Unicode) {
      if ((c.attrs & CELL_WIDE_TAIL) && wide_shown) {
        // The right half of a wide character: the writer leaves it alone.
        t = out[static_cast<size_t>(x) - 1];
        t.ch = L' ';
        wide_shown = false;
        continue;
      }
      t = tty::program_cell(c, role_colors_[static_cast<size_t>(r)], outer_, x + 1 < ncols, &wide_shown);
      continue;
    }
    wide_shown = false;
    t.look = role_look_[static_cast<size_t>(r)];
    const CellGlyph& g = glyph_[c.cp == CodePage::Oem ? 1 : 0][static_cast<uint8_t>(c.ch)];
    t.ch = g.ch;
    t.look.acs = g.acs;
  }
  want_pending_[static_cast<size_t>(y)] = true;
}

void TtyDisplay::present(const Screen& screen, const std::vector<bool>& dirty) {
  // While given back, rows are kept for resume() to show.
  if (!active_ && !suspended_) return;
  InCurses guard(this);  // rows are made in memory here: no giving back from a handler meanwhile
  const int nrows = std::min(screen.rows, LINES);
  const int ncols = std::min(screen.cols, COLS);
  if (shown_.size() != static_cast<size_t>(nrows)) {
    shown_.resize(static_cast<size_t>(nrows));
    want_.resize(static_cast<size_t>(nrows));
    want_pending_.resize(static_cast<size_t>(nrows), true);
  }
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
  if (!changed || !active_) return;
  const int64_t now = now_ms();
  if (pacer_.on_change(now)) write_now(now);
}

// Called inside an InCurses stretch: a handler must not give the terminal back between the
// bytes of one update.
void TtyDisplay::write_now(int64_t now) {
  for (size_t y = 0; y < want_.size(); ++y) {
    if (!want_pending_[y]) continue;
    writer_.row(static_cast<int>(y), want_[y].data(), static_cast<int>(want_[y].size()));
    want_pending_[y] = false;
  }
  const bool show = cursor_visible_ && cursor_x_ >= 0 && cursor_x_ < COLS && cursor_y_ >= 0 &&
                    cursor_y_ < LINES;
  writer_.cursor(show, cursor_x_, cursor_y_);
  const std::string bytes = writer_.take();
  write_counted(bytes.data(), bytes.size());
  ++counters_.flushes;
  pacer_.on_flush(now);
}

void TtyDisplay::flush() {
  if (!active_ || !pacer_.pending()) return;
  InCurses guard(this);
  write_now(now_ms());
}

void TtyDisplay::set_cursor(bool visible, int x, int y) {
  if (!active_ && !suspended_) return;
  if (visible == cursor_visible_ && (!visible || (x == cursor_x_ && y == cursor_y_))) return;
  cursor_visible_ = visible;
  cursor_x_ = x;
  cursor_y_ = y;
  if (!active_) return;
  const int64_t now = now_ms();
  if (pacer_.on_change(now)) {
    InCurses guard(this);
    write_now(now);
  }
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

void TtyDisplay::add_description_keys() {
  // ncurses builds its table of the description's keys when the keypad is first switched on;
  // it is switched off again at once, as the decoder reads the sequences itself.
  counted([] {
    keypad(stdscr, TRUE);
    keypad(stdscr, FALSE);
  });
  int code = 0;
  bool known = false;  // the current code names a key of the desktop
  InputEvent ev;
  for (const tty::BoundKey& k : tty::bound_keys()) {
    if (k.code != code) {
      code = k.code;
      ev = InputEvent{};
      known = tty::decode_keycode(code, &ev);
      if (!known) {
        // keyname() of an extended code walks the whole table: such a key comes with its name.
        const char* name = code >= KEY_MAX ? k.name.c_str() : keyname(code);
        known = name != nullptr && *name != '\0' && tty::decode_key_name(name, &ev);
      }
    }
    if (known) keys_.add_sequence(k.seq, ev);
  }
}

void TtyDisplay::resized(InputEvent* ev) {
  shown_.clear();
  want_.clear();
  terminal_cleared();
  pacer_.on_change(now_ms());
  *ev = InputEvent{};
  ev->kind = InputEvent::Resize;
  ev->x = COLS;
  ev->y = LINES;
}

void TtyDisplay::size_changed() {
  if (!active_) return;
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
  InCurses guard(this);
  counted([&] { resizeterm(ws.ws_row, ws.ws_col); });
  resize_pending_ = true;
}

bool TtyDisplay::read_input(InputEvent* ev) {
  if (!active_) return false;
  InCurses guard(this);
  // Bounded so that a stream of dropped sequences cannot hold the loop (the rest stays
  // readable), but never left with a sequence half read: nothing would wake the wait for it.
  for (int i = 0; i < 1024 || keys_.wait_ms() > 0; ++i) {
    if (keys_.next(ev)) return true;
    if (resize_pending_) {
      resize_pending_ = false;
      resized(ev);
      return true;
    }
    // A sequence or character begun: its other bytes follow at once, or after a moment on a
    // slow link; a lone Esc waits the escape delay.
    const int wait = keys_.wait_ms();
    if (wait > 0) wtimeout(stdscr, wait);
    const int r = wgetch(stdscr);
    if (wait > 0) nodelay(stdscr, TRUE);
    if (r == ERR) {
      if (wait == 0) return check_hangup(ev);
      keys_.cut();
    } else if (r == KEY_RESIZE) {
      keys_.cut();
      resize_pending_ = true;
    } else if (r >= 0 && r <= 0xFF) {
      keys_.push(static_cast<uint8_t>(r));
    }
  }
  return keys_.next(ev);
}

void TtyDisplay::bell() {
  if (!active_) return;
  InCurses guard(this);
  counted([] { beep(); });
}

// Every signal is held off meanwhile: a handler that restores the terminal must not find it
// half given back and take it for done.
class HoldSignals {
 public:
  HoldSignals() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~HoldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void TtyDisplay::give_back_by_hand() {
  write_counted(kMouseOff, sizeof kMouseOff - 1);
  write_all(out_fd_, reset_seq_.data(), reset_seq_.size());
  if (have_tio_) tcsetattr(out_fd_, TCSANOW, &saved_tio_);
}

void TtyDisplay::restore() {
  HoldSignals hold;
  ended_ = 1;
  suspended_ = 0;
  if (!active_) return;
  active_ = 0;
  if (!in_curses_) {
    write_counted(kMouseOff, sizeof kMouseOff - 1);
    write_counted(leave_seq_.data(), leave_seq_.size());
    counted([] { endwin(); });
    return;
  }
  // Interrupted inside ncurses (a signal handler's end path): put the terminal back by hand.
  give_back_by_hand();
}

bool TtyDisplay::suspend() {
  HoldSignals hold;
  if (in_curses_) return false;  // resume() among others: the modes may be half taken
  if (!active_) return true;
  active_ = 0;
  suspended_ = 1;
  give_back_by_hand();
  return true;
}

void TtyDisplay::resume() {
  if (ended_ || !screen_) return;
  InCurses guard(this);
  // Setting the modes first: continued in the background, the process stops there (SIGTTOU)
  // with the terminal untouched, and goes on when it is brought to the foreground.
  counted([] { reset_prog_mode(); });
  write_counted(resume_seq_.data(), resume_seq_.size());
  write_counted(kMouseOn, sizeof kMouseOn - 1);
  // The cursor was shown by hand; ncurses learns it, and write_now() sets what the desktop wants.
  counted([] { curs_set(1); });
  active_ = 1;
  suspended_ = 0;
  terminal_cleared();
  write_now(now_ms());
}

}  // namespace

std::unique_ptr<Display> make_tty_display(std::string* why) {
  return make_tty_display_on(STDIN_FILENO, STDOUT_FILENO, why);
}

std::unique_ptr<Display> make_tty_display_on(int in_fd, int out_fd, std::string* why) {
  auto d = std::make_unique<TtyDisplay>(in_fd, out_fd);
  std::string reason;
  if (!d->start(&reason)) {
    if (why) *why = reason;
    return nullptr;
  }
  return d;
}

}  // namespace platform
