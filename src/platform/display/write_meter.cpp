/*
 * Reads the kernel's count through one descriptor, kept open for the object's life.
 */
#include "platform/display/write_meter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace platform::tty {

WriteMeter::WriteMeter() { fd_ = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC); }

WriteMeter::~WriteMeter() {
  if (fd_ >= 0) ::close(fd_);
}

uint64_t WriteMeter::total() const {
  if (fd_ < 0) return 0;
  char buf[512];
  // Reading from offset 0 gets the current count on each call; one byte is kept for the
  // terminator.
  ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  buf[n] = '\0';
  const char* p = std::strstr(buf, "wchar: ");
  if (!p) return 0;
  uint64_t v = 0;
  for (p += 7; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<uint64_t>(*p - '0');
  return v;
}

}  // namespace platform::tty
