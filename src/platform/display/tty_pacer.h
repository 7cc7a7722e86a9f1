// When the tty display writes to the terminal: rows handed over are held back and written at
// most once per interval while the program produces output, and at once when it waits for input.
#pragma once

#include <cstdint>

namespace platform::tty {

class FlushPacer {
 public:
  explicit FlushPacer(int64_t interval_ms = 16) : interval_ms_(interval_ms) {}

  // Something was handed over at `now_ms`. True when it should be written now: the last write
  // lies an interval or more back.
  bool on_change(int64_t now_ms) {
    pending_ = true;
    return now_ms - last_flush_ms_ >= interval_ms_;
  }
  // The terminal was written at `now_ms`.
  void on_flush(int64_t now_ms) {
    pending_ = false;
    last_flush_ms_ = now_ms;
  }
  bool pending() const { return pending_; }
  // Milliseconds until held-back rows are due, -1 when nothing is held back.
  int deadline_ms(int64_t now_ms) const {
    if (!pending_) return -1;
    int64_t left = last_flush_ms_ + interval_ms_ - now_ms;
    return left < 0 ? 0 : static_cast<int>(left);
  }

 private:
  int64_t interval_ms_;
  int64_t last_flush_ms_ = INT64_MIN / 2;
  bool pending_ = false;
};

}  // namespace platform::tty
