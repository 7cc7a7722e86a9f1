/*
 * Shows how far a long command has got, as a figure and a bar position on the window that was
 * current when the Progress was made. Live Progress objects form a chain through g_innermost, so a
 * nested one can see whether an enclosing one already has steps to count. Reports are dropped
 * until a start delay has passed, then limited to one per kEveryMs.
 */
#include "shell/progress.h"

#include "shell/shell.h"

#include <chrono>
#include <cstdio>

namespace sh {

namespace {

constexpr int64_t& g_show_after_ms = g_shell.s.progress_after_ms;
constexpr int64_t kEveryMs = 250;

constexpr Progress*& g_innermost = g_shell.s.progress_innermost;

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Works in double because done * 1000 could overflow 64 bits.
int permille(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  if (done >= total) return 1000;
  return static_cast<int>(static_cast<double>(done) * 1000.0 / static_cast<double>(total));
}

}  // namespace

void set_progress_after(int ms) { g_show_after_ms = ms < 0 ? 0 : ms; }

// For 1 MB of 4 MB after 500 ms, permille gives 250 and the result is "25% 1 of 4 MB 2 MB/s"; zero
// elapsed time leaves the rate out, avoiding a division by zero.
std::string bytes_figure(uint64_t done, uint64_t total, int64_t elapsed_ms) {
  constexpr double kKB = 1024.0, kMB = kKB * 1024.0, kGB = kMB * 1024.0;
  char text[96];
  const int pct = permille(done, total) / 10;
  if (total >= 10 * kGB)
    std::snprintf(text, sizeof text, "%d%% %.1f of %.1f GB", pct, done / kGB, total / kGB);
  else if (total >= kMB)
    std::snprintf(text, sizeof text, "%d%% %.0f of %.0f MB", pct, done / kMB, total / kMB);
  else
    std::snprintf(text, sizeof text, "%d%% %.0f of %.0f KB", pct, done / kKB, total / kKB);
  std::string out = text;
  if (elapsed_ms > 0) {
    const double rate = static_cast<double>(done) * 1000.0 / static_cast<double>(elapsed_ms);
    if (rate >= kMB)
      std::snprintf(text, sizeof text, " %.0f MB/s", rate / kMB);
    else
      std::snprintf(text, sizeof text, " %.0f KB/s", rate / kKB);
    out += text;
  }
  return out;
}

std::string count_figure(uint64_t done, uint64_t total) {
  char text[64];
  std::snprintf(text, sizeof text, "%llu of %llu", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(total));
  return text;
}

Progress::Progress()
    : outer_(g_innermost), hwnd_(winio::winio_current()), start_ms_(now_ms()) {
  g_innermost = this;
}

// Restores the outer link, so objects must end in reverse order of creation.
Progress::~Progress() {
  g_innermost = outer_;
  if (shown_ms_ >= 0) win::SetWindowProgress(hwnd_, -1, nullptr);
  if (busy_) winio::winio_resetbusy();
}

void Progress::report(uint64_t done, uint64_t total, bool bytes) {
  // Stored before any early return, since nested objects read it even when nothing is drawn here.
  total_ = total;
  for (const Progress* o = outer_; o; o = o->outer_)
    if (o->total_ > 1) return;
  // An outer total of 0 or 1 doesn't silence this one.
  const int64_t now = now_ms();
  if (now - start_ms_ < g_show_after_ms) return;
  if (shown_ms_ >= 0 && now - shown_ms_ < kEveryMs) return;
  if (!busy_) {
    winio::winio_setbusy();
    busy_ = true;
  }
  shown_ms_ = now;
  const std::string figure =
      bytes ? bytes_figure(done, total, now - start_ms_) : count_figure(done, total);
  win::SetWindowProgress(hwnd_, permille(done, total), figure.c_str());
}

}  // namespace sh
