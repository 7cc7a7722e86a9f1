// Bytes the tty display writes to the terminal for a desktop-like screen: one typed character,
// and 10,000 lines of console output with painting on (every line scrolls the client area and is
// presented) and with painting off (the lines only reach the screen in one repaint at the end).
// Run it in a terminal, e.g. tmux 80x25:
//   tty_bytes --out=FILE        measure and write the results to FILE (and standard output)
//   tty_bytes --echo --out=FILE show each input event on screen and log it, Ctrl+Q ends
// The layout only resembles the real desktop; the whole program is measured by
// tests/tty/tty_bytes.sh.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/tty_display.h"

using platform::Cell;
using platform::CodePage;
using platform::Display;
using platform::InputEvent;
using platform::Role;
using platform::Screen;

namespace {

// Positions are zero-based cells. On an 80x25 terminal compose sets right = 78 and bottom = 23, so
// the client area spans columns 2 to 76 and rows 4 to 22, with the scroll bar in column 77 and the
// frame in column 78.
struct Layout {
  int left = 1, top = 1, right = 0, bottom = 0;  // window frame, inclusive
  int client_top() const { return top + 3; }     // frame, caption, menu bar
  int client_bottom() const { return bottom - 1; }
  int client_left() const { return left + 1; }
  int client_right() const { return right - 2; }  // the last column is the scroll bar
};

// Each byte takes one cell, with no wrapping and no UTF-8 decoding. Characters left of column 0
// are skipped but still advance x, so clipped text keeps its alignment.
void put(Screen& s, int x, int y, const char* text, Role role, CodePage cp = CodePage::Ansi) {
  for (; *text && x < s.cols; ++text, ++x)
    if (x >= 0 && y >= 0 && y < s.rows) s.at(x, y) = Cell{static_cast<uint8_t>(*text), cp, role};
}

// Both corners are inclusive, and a range whose end lies before its start draws nothing. Cells
// outside the screen are skipped.
void fill(Screen& s, int x0, int y0, int x1, int y1, uint8_t ch, Role role,
          CodePage cp = CodePage::Ansi) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (x >= 0 && x < s.cols && y >= 0 && y < s.rows) s.at(x, y) = Cell{ch, cp, role};
}

// Later drawing overwrites earlier drawing, so the backgrounds must come first. The returned
// Layout fits only this screen size: compose again after a resize.
Layout compose(Screen& s, int cols, int rows) {
  s.resize(cols, rows);
  Layout w;
  w.right = cols - 2;
  w.bottom = rows - 2;
  fill(s, 0, 0, cols - 1, rows - 1, ' ', Role::Desktop);
  fill(s, w.left, w.top, w.right, w.bottom, ' ', Role::FrameActive);
  const CodePage oem = CodePage::Oem;
  fill(s, w.left + 1, w.top, w.right - 1, w.top, 0xCD, Role::FrameActive, oem);
  fill(s, w.left + 1, w.bottom, w.right - 1, w.bottom, 0xCD, Role::FrameActive, oem);
  fill(s, w.left, w.top + 1, w.left, w.bottom - 1, 0xBA, Role::FrameActive, oem);
  fill(s, w.right, w.top + 1, w.right, w.bottom - 1, 0xBA, Role::FrameActive, oem);
  put(s, w.left, w.top, "\xC9", Role::FrameActive, oem);
  put(s, w.right, w.top, "\xBB", Role::FrameActive, oem);
  put(s, w.left, w.bottom, "\xC8", Role::FrameActive, oem);
  put(s, w.right, w.bottom, "\xBC", Role::FrameActive, oem);
  fill(s, w.left + 1, w.top + 1, w.right - 1, w.top + 1, ' ', Role::CaptionActive);
  put(s, w.left + 1, w.top + 1, "-", Role::CaptionActive);
  // Half of the eight-letter title is subtracted to centre it: with 80 columns, (1 + 78) / 2 - 4 =
  // 35.
  put(s, (w.left + w.right) / 2 - 4, w.top + 1, "Tarnbeck", Role::CaptionActive);
  put(s, w.right - 2, w.top + 1, "\x1F\x1E", Role::CaptionActive, oem);
  fill(s, w.left + 1, w.top + 2, w.right - 1, w.top + 2, ' ', Role::MenuBar);
  put(s, w.left + 2, w.top + 2, "File  Help", Role::MenuBar);
  fill(s, w.client_left(), w.client_top(), w.client_right(), w.client_bottom(), ' ',
       Role::Client);
  fill(s, w.right - 1, w.client_top(), w.right - 1, w.client_bottom(), 0xB0, Role::ScrollBar,
       oem);
  put(s, w.right - 1, w.client_top(), "\x1E", Role::ScrollArrow, oem);
  put(s, w.right - 1, w.client_bottom(), "\x1F", Role::ScrollArrow, oem);
  // The thumb stays just below the upper arrow, because scroll_in touches only the client columns.
  put(s, w.right - 1, w.client_top() + 1, " ", Role::ScrollThumb);
  return w;
}

// Builds one flag per screen row, as present takes them. y1 is clipped to the last row, but y0
// must not be negative, since it is used as an index.
std::vector<bool> rows_between(const Screen& s, int y0, int y1) {
  std::vector<bool> d(static_cast<size_t>(s.rows), false);
  for (int y = y0; y <= y1 && y < s.rows; ++y) d[static_cast<size_t>(y)] = true;
  return d;
}

// Writes a console line into the client area's bottom row after scrolling it up one row.
void scroll_in(Screen& s, const Layout& w, const char* line) {
  // Copying runs from the top down, so each row is read before it is overwritten; the other
  // direction would repeat the bottom line in every row.
  for (int y = w.client_top(); y < w.client_bottom(); ++y)
    for (int x = w.client_left(); x <= w.client_right(); ++x) s.at(x, y) = s.at(x, y + 1);
  // The bottom row still holds its old text after the copy, so without this a shorter line would
  // keep the tail of the longer one.
  fill(s, w.client_left(), w.client_bottom(), w.client_right(), w.client_bottom(), ' ',
       Role::Client);
  put(s, w.client_left(), w.client_bottom(), line, Role::Client);
}

struct Result {
  const char* what;
  uint64_t bytes;
  uint64_t flushes;
  double ms;
};

// Takes the difference of the display's running counters around f. Each f passed here ends with a
// flush, so that its pending output is counted in its own result and not in the next one.
template <class F>
Result measure(Display& d, const char* what, F f) {
  auto c0 = d.counters();
  auto t0 = std::chrono::steady_clock::now();
  f();
  auto t1 = std::chrono::steady_clock::now();
  auto c1 = d.counters();
  return {what, c1.bytes_written - c0.bytes_written, c1.flushes - c0.flushes,
          std::chrono::duration<double, std::milli>(t1 - t0).count()};
}

// The text is 67 characters long, so it fits the 75 client columns of an 80-column terminal.
void line_text(char* buf, size_t n, int i) {
  std::snprintf(buf, n, "%05d  The quick brown fox jumps over the lazy dog, line of output.", i);
}

// The measurements share one Screen and depend on their order: each starts from the picture the
// one before it left on the terminal.
int run_measure(Display& d, FILE* out) {
  Screen s;
  Layout w = compose(s, d.cols(), d.rows());
  std::vector<Result> results;
  results.push_back(measure(d, "first full screen", [&] {
    d.present(s, rows_between(s, 0, s.rows - 1));
    d.flush();
  }));
  // The prompt is flushed outside any measurement, so the typed character's result holds only its
  // own cell and cursor move.
  put(s, w.client_left(), w.client_bottom(), "C:\\>", Role::Client);
  d.set_cursor(true, w.client_left() + 4, w.client_bottom());
  d.present(s, rows_between(s, w.client_bottom(), w.client_bottom()));
  d.flush();
  results.push_back(measure(d, "one typed character", [&] {
    put(s, w.client_left() + 4, w.client_bottom(), "d", Role::Client);
    d.present(s, rows_between(s, w.client_bottom(), w.client_bottom()));
    d.set_cursor(true, w.client_left() + 5, w.client_bottom());
    d.flush();
  }));
  char buf[128];
  results.push_back(measure(d, "10000 lines, painting on", [&] {
    // Every line moves all the client rows, so one set of flags serves the whole loop.
    const auto dirty = rows_between(s, w.client_top(), w.client_bottom());
    for (int i = 0; i < 10000; ++i) {
      line_text(buf, sizeof buf, i);
      scroll_in(s, w, buf);
      d.present(s, dirty);
      // A deadline of 0 means a flush is due now. Until then, further lines only update the
      // presented picture, so several lines can share one flush.
      if (d.flush_deadline_ms() == 0) d.flush();
    }
    d.flush();
  }));
  results.push_back(measure(d, "10000 lines, painting off", [&] {
    for (int i = 0; i < 10000; ++i) {
      // Numbering goes on from 10000 so that the final repaint has something to change. With i
      // alone, the last lines would again be 09999 and those before it, already on the screen; now
      // each visible line differs in its first digit.
      line_text(buf, sizeof buf, 10000 + i);
      scroll_in(s, w, buf);  // the text buffer's work; nothing reaches the display
    }
    d.present(s, rows_between(s, w.client_top(), w.client_bottom()));
    d.flush();
  }));
  // The size is read while the display still holds the terminal, and the results are printed only
  // after restore, so that they don't land in the drawn screen.
  const int cols = d.cols(), rows = d.rows();
  d.restore();
  for (FILE* f : {stdout, out}) {
    if (!f) continue;
    std::fprintf(f, "terminal %dx%d\n", cols, rows);
    for (const Result& r : results)
      std::fprintf(f, "%-28s %9llu bytes %6llu flushes %9.1f ms\n", r.what,
                   static_cast<unsigned long long>(r.bytes),
                   static_cast<unsigned long long>(r.flushes), r.ms);
    std::fflush(f);
  }
  return 0;
}

// The names are indexed by e.kind, so their order must match the InputEvent kinds, and a new kind
// needs a name here.
std::string describe(const InputEvent& e) {
  static const char* kinds[] = {"None", "Key", "MouseDown", "MouseUp", "MouseMove",
                                "Wheel", "Resize", "HangUp"};
  char b[160];
  std::snprintf(b, sizeof b, "%s vk=0x%02X ch=%d mods=%d x=%d y=%d button=%d wheel=%d",
                kinds[e.kind], e.vk, e.ch, e.mods, e.x, e.y, e.button, e.wheel);
  return b;
}

// Runs until a hang-up or Ctrl+Q. The log is optional (out may be null) and is flushed after each
// event, so it can be followed while the program runs.
int run_echo(Display& d, FILE* out) {
  Screen s;
  Layout w = compose(s, d.cols(), d.rows());
  d.present(s, rows_between(s, 0, s.rows - 1));
  d.flush();
  for (;;) {
    pollfd p{d.input_fd(), POLLIN, 0};
    // A negative deadline means no flush is pending, and the wait is then limited to a second.
    // Otherwise the wait ends when the flush is due, even without input.
    poll(&p, 1, d.flush_deadline_ms() < 0 ? 1000 : d.flush_deadline_ms());
    InputEvent e;
    // All waiting events are handled before the flush below, so a burst of input is written out
    // together.
    while (d.read_input(&e)) {
      std::string line = describe(e);
      if (out) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fflush(out);
      }
      // 17 is the control code of Ctrl+Q, Q being the 17th letter. The event has already been
      // logged at this point.
      if (e.kind == InputEvent::HangUp || (e.kind == InputEvent::Key && e.ch == 17)) {
        d.restore();
        return 0;
      }
      // Composing afresh drops the lines echoed so far. The resize itself is logged but not echoed
      // on the screen.
      if (e.kind == InputEvent::Resize) {
        w = compose(s, e.x, e.y);
        d.present(s, rows_between(s, 0, s.rows - 1));
        continue;
      }
      if (e.kind == InputEvent::Key && e.ch >= 0x20) {
        char t[2] = {static_cast<char>(e.ch), 0};
        put(s, w.client_left(), w.client_top(), t, Role::Client);
      }
      scroll_in(s, w, line.c_str());
      d.present(s, rows_between(s, w.client_top(), w.client_bottom()));
    }
    d.flush();
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool echo = false;
  FILE* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--echo") == 0) {
      echo = true;
    } else if (std::strncmp(argv[i], "--out=", 6) == 0) {
      // Opened before the display takes over the terminal, so the error message still appears on
      // an ordinary screen.
      out = std::fopen(argv[i] + 6, "w");
      if (!out) {
        std::fprintf(stderr, "tty_bytes: cannot write %s\n", argv[i] + 6);
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: tty_bytes [--echo] [--out=FILE]\n");
      return 2;
    }
  }
  std::string why;
  auto d = platform::make_tty_display(&why);
  if (!d) {
    std::fprintf(stderr, "tty_bytes: %s\n", why.c_str());
    return 2;
  }
  return echo ? run_echo(*d, out) : run_measure(*d, out);
}
