// A console program on the real platform, console library and display, standing in for the
// shell so that bench/paint_bytes.sh can write many lines with painting on throughout (no shell
// command does). It reads one key at a time and, for each key, first appends the tty display's
// counters to a report file, then acts:
//   o  writes N lines with painting on     f  writes N lines with painting off, then on
//   q  ends                                any other key: nothing (its echo is the cost measured)
// Each counter line covers everything the display wrote up to the wait for that key, as the
// display flushes before the program waits; a line "." follows the end of each writing. Command line: REPORT-FILE [N], N = 10000.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/desktop.h"
#include "platform/display/display.h"
#include "winio/state.h"
#include "winio/winio.h"

namespace {

std::string g_report;
long g_lines = 10000;

void report(int key) {
  platform::Display* d = platform::display();
  platform::DisplayCounters c = d ? d->counters() : platform::DisplayCounters{};
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  if (FILE* f = std::fopen(g_report.c_str(), "a")) {
    std::fprintf(f, "%c %llu %llu %lld\n", key, static_cast<unsigned long long>(c.bytes_written),
                 static_cast<unsigned long long>(c.flushes), static_cast<long long>(ms));
    std::fclose(f);
  }
}

void write_lines() {
  for (long i = 1; i <= g_lines; ++i)
    winio::printf("%05ld  The quick brown fox jumps over the lazy dog, line of output.\n", i);
}

}  // namespace

namespace sh {

int main(int, char**, char**) {
  std::string args = winio::__lpCmdLine ? winio::__lpCmdLine : "";
  size_t blank = args.find(' ');
  g_report = args.substr(0, blank);
  if (blank != std::string::npos) g_lines = std::atol(args.c_str() + blank + 1);
  if (g_report.empty() || g_lines <= 0) winio::fail("usage: bench_paint_bytes REPORT-FILE [LINES]");
  win::HWND w = winio::winio_current();
  winio::winio_settitle(w, "Paint bytes");
  winio::printf("ready> ");
  for (;;) {
    int key = winio::fgetchar();
    report(key);
    if (key == 'q') break;
    if (key == 'o') {
      write_lines();
    } else if (key == 'f') {
      winio::winio_setpaint(w, 0);
      write_lines();
      winio::winio_setpaint(w, 1);
    } else {
      continue;
    }
    report('.');  // the end of the writing, before the display's last flush
    winio::printf("done> ");
  }
  winio::winio_close(w);
  return 0;
}

// This stand-in shell runs no long work: it has no progress to show.
void set_progress_after(int) {}

}  // namespace sh
