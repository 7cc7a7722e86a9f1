/*
 * Reads a descriptor to its end under a size limit, and writes a whole string to one; read_text
 * closes its descriptor, write_text leaves it open.
 */
#include "app/file_text.h"

#include <unistd.h>

#include <cerrno>

namespace app {

ReadText read_text(int fd, size_t limit, std::string* text, int* err) {
  char chunk[8192];
  ReadText result = ReadText::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = errno;
      result = ReadText::Error;
      break;
    }
    if (n == 0) break;
    text->append(chunk, static_cast<size_t>(n));
    // Exactly limit bytes still pass; what the string held before counts too.
    if (text->size() > limit) {
      result = ReadText::TooLarge;
      break;
    }
  }
  ::close(fd);
  return result;
}

bool write_text(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace app
