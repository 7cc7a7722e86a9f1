// type: shows a file's bytes in the output window, optionally numbered, broken at a line
// length and paged.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/helpid.h"
#include "shell/sh.h"
#include "shell/type_lines.h"

namespace sh {

using winio::putlines;
using winio::winio_break;
using winio::winio_frame_due;
using winio::winio_setpaint;

namespace {

// One page: the stop and the periodic repaint use the same number of lines.
constexpr unsigned long PAGE_LINES = 25;
// Bytes read from the file at a time, and the step after which a break is looked for. The output
// does not depend on either: the column count runs on across them.
constexpr unsigned READ_BLOCK = 32768;
constexpr unsigned STEP = 4096;
static_assert(READ_BLOCK % STEP == 0, "a read holds whole steps");
// The output held back at most before it goes to the console in one call.
constexpr std::size_t HELD = 1u << 20;
// A step's output at most: one byte shown for each byte read, and a line end more for each line
// a scan ends; a line's number or a page's " \b" beside it.
constexpr std::size_t STEP_OUTPUT = STEP + PAGE_LINES + 32;

// The output not yet handed to the console, and where each output call that would have handed
// it on ends. Nothing looks at the window while output is held: it goes on before every repaint,
// every break that is shown, every look for input that may show the window, and at the end; the
// console stores it as if each call had been made in turn.
struct held_output {
  std::unique_ptr<char[]> text{new char[HELD]};
  std::size_t len = 0;
  std::vector<uint32_t> cuts;

  // Room for n more bytes.
  char* room(std::size_t n) {
    if (len + n > HELD) flush();
    return text.get() + len;
  }
  // An output call of the n bytes put at room() ends here.
  void add(std::size_t n) {
    if (n == 0) return;
    len += n;
    cuts.push_back(static_cast<uint32_t>(len));
  }
  void add(const char* bytes, std::size_t n) {
    std::memcpy(room(n), bytes, n);
    add(n);
  }
  void flush() {
    if (len > 0) putlines(text.get(), static_cast<uint32_t>(len), cuts.data(), static_cast<uint32_t>(cuts.size()));
    len = 0;
    cuts.clear();
  }
};

struct type_run {
  type_options o;
  held_output out;
  unsigned long line_number = 0;
  unsigned long page_number = 0;
  unsigned long old_page = 0;

  // The lines that may end before start_line next does more than count: the one that ends a
  // page, and each one when lines are numbered.
  int lines_to_show() const {
    if (o.line_mode) return 1;
    return static_cast<int>(PAGE_LINES - line_number % PAGE_LINES);
  }

  void show_number() {
    char* at = out.room(32);
    out.add(static_cast<std::size_t>(std::snprintf(at, 32, "%lu>>", line_number)));
  }

  // Called after the "\n" that starts a new line; false when the user stopped.
  bool start_line() {
    ++line_number;
    page_number = line_number / PAGE_LINES;
    if (line_number % PAGE_LINES == 0) {
      // Shows the window and lets the console serve the message queue once a page, when the
      // display takes a frame: a repaint between two frames would never be seen, and the
      // repaint at the end shows the whole window. The " \b" goes out either way, so the
      // text buffer makes room at the same moments.
      if (winio_frame_due() != 0) {
        out.flush();
        winio_setpaint(hwnd_sh, 1);
        putchars(" \b", 2);
        winio_setpaint(hwnd_sh, 0);
      } else {
        out.add(" \b", 2);
      }
    }
    if (o.page_mode && page_number != old_page) {
      old_page = page_number;
      out.flush();
      if (!pause()) return false;
    }
    if (o.line_mode) show_number();
    return true;
  }
};

}  // namespace

int pause() {
  winio_setpaint(hwnd_sh, 1);
  printf("(Pause) Press any key to continue, or (S) to stop...");
  int c = fgetchar();
  // Ctrl+C or Ctrl+Break (3) stops too; its ^C follows.
  if (c == 's' || c == 'S' || c == 3) return 0;
  winio_setpaint(hwnd_sh, 0);
  return 1;
}

int do_type() {
  type_run run;
  int bad = -1;
  switch (type_parse(arg, arg_num, &run.o, &bad)) {
    case type_parse_result::help:
    case type_parse_result::no_file:
      help(HELP_TYPE);
      return 0;
    case type_parse_result::invalid:
      printf("Invalid Parameter - %s\n", arg[bad]);
      help(HELP_TYPE);
      return 0;
    case type_parse_result::run:
      break;
  }

  char src[1000];
  std::snprintf(src, sizeof src, "%s", arg[run.o.i]);
  int source_fp = dos::open(src, dos::O_RDONLY | dos::O_BINARY);
  if (source_fp == -1) {
    printf("Error opening file %s\n", src);
    return 0;
  }
  winio_setpaint(hwnd_sh, 0);

  type_lines lines{run.o.total};
  auto in = std::make_unique<unsigned char[]>(READ_BLOCK);
  bool ended = false;
  bool broke = false;  // a break stopped it: its ^C ends the output
  std::size_t n = 0, pos = 0;  // the bytes read and not yet shown: in[pos, n)
  for (;;) {
    if (pos == n) {
      int read_len = dos::read(source_fp, in.get(), READ_BLOCK);
      if (read_len == -1) {
        run.out.flush();
        printf("Error reading source file %s\n", src);
        dos::close(source_fp);
        winio_setpaint(hwnd_sh, 1);
        return 0;
      }
      n = static_cast<std::size_t>(read_len);
      pos = 0;
    }
    if (run.line_number == 0) {
      run.line_number = 1;
      if (run.o.line_mode) run.show_number();
    }
    const std::size_t step_start = pos, step_end = std::min<std::size_t>(n, pos + STEP);
    while (pos < step_end && !ended) {
      std::size_t len = 0;
      char* at = run.out.room(STEP_OUTPUT);
      const int lines_ended = lines.scan_lines(in.get(), step_end, &pos, at, &len, run.lines_to_show());
      run.out.add(len);
      if (lines_ended > 0) {
        // Only the last line ended can end a page or be numbered (see lines_to_show): the ones
        // before it are counted.
        run.line_number += static_cast<unsigned long>(lines_ended - 1);
        ended = !run.start_line();
      }
    }
    // A short step is the file's last.
    if (ended || step_end - step_start < STEP) break;
    // Between two steps: every step is one, whatever lines it holds. While a frame is due the
    // look for input may show the window (a script's screen), so the output goes on first.
    if (winio_frame_due() != 0) run.out.flush();
    if (winio_break() != 0) {
      run.out.flush();
      show_stop(true);
      broke = true;
      break;
    }
  }
  run.out.flush();
  // A break at the pause is shown here, in place of the line end.
  if (!broke && !stopped()) printf("\n");
  winio_setpaint(hwnd_sh, 1);
  dos::close(source_fp);
  return 0;
}

}  // namespace sh
