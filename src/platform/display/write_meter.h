// Bytes the process has written through write(2) so far, from the kernel's own count
// (/proc/self/io). The tty display reads it around each call into ncurses that may write:
// ncurses writes to the terminal's descriptor itself, so its output cannot be wrapped in a
// counting stream, and the program has one thread, so nothing else writes in between.
#pragma once

#include <cstdint>

namespace platform::tty {

class WriteMeter {
 public:
  WriteMeter();
  ~WriteMeter();
  WriteMeter(const WriteMeter&) = delete;
  WriteMeter& operator=(const WriteMeter&) = delete;
  // False when the kernel does not give the count; total() is 0 then.
  bool available() const { return fd_ >= 0; }
  uint64_t total() const;

 private:
  int fd_ = -1;
};

}  // namespace platform::tty
