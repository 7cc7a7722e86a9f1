// type: shows a file's bytes in the output window, optionally numbered, broken at a line
// length and paged.
#include <cstdio>

#include "shell/helpid.h"
#include "shell/sh.h"
#include "shell/type_lines.h"

namespace sh {

using winio::winio_frame_due;
using winio::winio_setpaint;

namespace {

// One page: the stop and the periodic repaint use the same number of lines.
constexpr unsigned long PAGE_LINES = 25;
constexpr int TYPE_BUF = 210;

struct type_run {
  type_options o;
  unsigned long line_number = 0;
  unsigned long page_number = 0;
  unsigned long old_page = 0;

  // Called after the "\n" that starts a new line; false when the user stopped.
  bool start_line() {
    ++line_number;
    page_number = line_number / PAGE_LINES;
    if (line_number % PAGE_LINES == 0) {
      // Shows the window and lets the console serve the message queue once a page, when the
      // display takes a frame: a repaint between two frames would never be seen, and the
      // repaint at the end shows the whole window. The " \b" goes out either way, so the
      // text buffer makes room at the same moments.
      const bool show = winio_frame_due() != 0;
      if (show) winio_setpaint(hwnd_sh, 1);
      putchars(" \b", 2);
      if (show) winio_setpaint(hwnd_sh, 0);
    }
    if (o.page_mode && page_number != old_page) {
      old_page = page_number;
      if (!pause()) return false;
    }
    if (o.line_mode) printf("%lu>>", line_number);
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
  unsigned char type_buf[TYPE_BUF];
  char out[TYPE_BUF + 1];
  const unsigned total = static_cast<unsigned>(run.o.total);
  bool ended = false;
  bool broke = false;  // a break stopped it: its ^C ends the output
  for (;;) {
    int read_len = dos::read(source_fp, type_buf, total);
    if (read_len == -1) {
      printf("Error reading source file %s\n", src);
      dos::close(source_fp);
      winio_setpaint(hwnd_sh, 1);
      return 0;
    }
    if (run.line_number == 0) {
      run.line_number = 1;
      if (run.o.line_mode) printf("%d>>", 1);
    }
    std::size_t n = static_cast<std::size_t>(read_len);
    std::size_t pos = 0;
    while (pos < n) {
      std::size_t len = 0;
      bool new_line = lines.scan(type_buf, n, &pos, out, &len);
      if (len > 0) putchars(out, static_cast<uint32_t>(len));
      if (new_line && !run.start_line()) {
        ended = true;
        break;
      }
    }
    if (ended || n < total) break;
    // Between two blocks: every block is a step, whatever lines it holds.
    if (stopped(true)) {
      broke = true;
      break;
    }
  }
  // A break at the pause is shown here, in place of the line end.
  if (!broke && !stopped()) printf("\n");
  winio_setpaint(hwnd_sh, 1);
  dos::close(source_fp);
  return 0;
}

}  // namespace sh
