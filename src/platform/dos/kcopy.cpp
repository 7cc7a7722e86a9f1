// The host's part of copy_file: the bytes go from file to file in the kernel (copy_file_range)
// in large steps, and are reported in the caller's blocks. The blocks reported are the truth
// of the copy: a stop, or a step the kernel cannot take, cuts the destination back to them,
// so the file is what copy_file's reads and writes would have made.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/internal.h"

namespace dos::detail {
namespace {

// One copy_file_range call: the first one, and the largest after it doubles. Larger steps
// cost fewer calls; each is moved before the blocks in it are reported, so a break waits for
// one step, and a stop may have to cut as much back.
constexpr size_t kFirstStep = 8u << 20;
constexpr size_t kLargestStep = 64u << 20;

}  // namespace

KernelEnd kernel_copy(int src, off_t src_at, int dst, off_t dst_at, unsigned block,
                      const CopyStep& step, off_t* dst_end, off_t* moved) {
  off_t in = src_at, out = dst_at;  // where the kernel has moved to
  off_t reported = 0;
  bool end = false;
  size_t want = kFirstStep;
  *dst_end = dst_at;
  // The source is read once from start to end: the host may read ahead further.
  ::posix_fadvise(src, src_at, 0, POSIX_FADV_SEQUENTIAL);
  // Cuts dst back to the blocks reported; `how` when that holds.
  auto cut = [&](KernelEnd how) {
    *moved = reported;
    if (dst_at + reported == out) return how;
    return ::ftruncate(dst, dst_at + reported) == 0 ? how : KernelEnd::failed;
  };
  for (;;) {
    while (!end && out - dst_at - reported < static_cast<off_t>(block)) {
      loff_t from = in, to = out;
      ssize_t n = ::copy_file_range(src, &from, dst, &to, want, 0);
      if (n < 0 && errno == EINTR) continue;
      // Another file system, a full disk, an error: the plain reads and writes meet it again
      // and tell which it is.
      if (n < 0) return cut(KernelEnd::left);
      if (n == 0) end = true;
      in += n;
      out += n;
      want = std::min(2 * want, kLargestStep);
    }
    size_t n = static_cast<size_t>(std::min<off_t>(block, out - dst_at - reported));
    reported += static_cast<off_t>(n);
    *dst_end = dst_at + reported;
    bool last = n < block;
    bool go = step(static_cast<unsigned long long>(reported), last);
    if (last) return cut(KernelEnd::done);
    if (!go) return cut(KernelEnd::stopped);
  }
}

}  // namespace dos::detail
