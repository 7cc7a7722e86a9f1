// Progress of long commands, shown in the caption of the window they write to once the work
// has run for a second: a share with bytes and rate for one file being copied, the count done
// of the count found for a walk over many files. Cheap enough to report at every step: the
// caption is touched at most four times a second. The window is busy while it shows.
#pragma once

#include <cstdint>
#include <string>

#include "shell/sh.h"

namespace sh {

// "43% 410 of 950 MB 380 MB/s": the unit follows the total, the rate is the mean so far.
std::string bytes_figure(uint64_t done, uint64_t total, int64_t elapsed_ms);
// "1234 of 10000".
std::string count_figure(uint64_t done, uint64_t total);

// One piece of long work, from construction to destruction (which takes its progress away).
// While an outer piece counts more than one step, an inner one shows nothing: a walk over many
// files shows its count, not each file's bytes.
class Progress {
 public:
  Progress();
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void bytes(uint64_t done, uint64_t total) { report(done, total, true); }
  void count(uint64_t done, uint64_t total) { report(done, total, false); }

 private:
  void report(uint64_t done, uint64_t total, bool bytes);

  Progress* outer_;
  HWND hwnd_;
  int64_t start_ms_;
  int64_t shown_ms_ = -1;
  uint64_t total_ = 0;
  bool busy_ = false;
};

}  // namespace sh
