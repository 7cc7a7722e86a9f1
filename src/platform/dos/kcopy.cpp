// A copy moved by the kernel ahead of the writes that will confirm it. A background thread
// moves the source's bytes to the destination with copy_file_range, in steps, never more than
// kAhead past the bytes confirmed. Each write of the copy waits until its range is moved, then
// compares its bytes with the source's (through a mapping, no system call): equal bytes are
// confirmed without a write of their own. finish() stops the thread and cuts the destination
// back to the confirmed bytes, so the file is exactly what the plain writes would have made.
//
// A source cut short by another program faults (SIGBUS) when its mapping is read past the new
// end; the comparison runs under a guard that turns the fault into "not equal".
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/dos/internal.h"

namespace dos::detail {
namespace {

constexpr size_t kStep = 8u << 20;     // one copy_file_range call
constexpr off_t kAhead = 64 << 20;     // moved past the confirmed bytes at most
// The last bytes of the source move in smaller steps: the write of the last block waits for
// its whole step to be moved, and is compared only then, so a short last step ends it sooner.
constexpr size_t kLastStep = 1u << 20;
constexpr off_t kLastSteps = 2 * static_cast<off_t>(kStep);  // this much left of the source, or less
constexpr size_t kWindow = 16u << 20;  // source bytes mapped at a time for the comparison

// Set only around a guarded comparison; volatile and fenced, so the compiler keeps it there.
thread_local sigjmp_buf* volatile fault_guard = nullptr;
struct sigaction earlier_bus;

// A fault inside a guarded comparison returns to it; any other goes to the earlier
// disposition (the fault repeats under it once this handler returns).
void on_bus(int sig, siginfo_t* info, void*) {
  if (fault_guard) siglongjmp(*fault_guard, 1);
  sigaction(SIGBUS, &earlier_bus, nullptr);
  if (!info || info->si_code <= 0) ::raise(sig);  // sent, not a fault: nothing repeats it
}

void guard_faults() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa {};
  sa.sa_sigaction = on_bus;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_NODEFER;  // left by siglongjmp: the signal must not stay blocked
  sigaction(SIGBUS, &sa, &earlier_bus);
}

// memcmp under the guard; false on a fault as on a difference. Kept out of line so that no
// local lives across the sigsetjmp.
[[gnu::noinline]] bool equal_guarded(const char* a, const char* b, size_t n) {
  sigjmp_buf here;
  if (sigsetjmp(here, 0) != 0) {
    fault_guard = nullptr;
    return false;
  }
  fault_guard = &here;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  bool same = std::memcmp(a, b, n) == 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  fault_guard = nullptr;
  return same;
}

}  // namespace

std::unique_ptr<KernelCopy> KernelCopy::start(int src_fd, off_t src_at, int dst_fd, off_t dst_at) {
  int src = ::fcntl(src_fd, F_DUPFD_CLOEXEC, 0);  // the caller may close its handle first
  if (src < 0) return nullptr;
  std::unique_ptr<KernelCopy> k(new KernelCopy(src, src_at, dst_fd, dst_at));
  guard_faults();
  // The thread takes no asynchronous signal: they stay with the thread that waits for them.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    k->mover_ = std::thread([p = k.get()] { p->move(); });
  } catch (...) {
    k->failed_ = true;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (k->failed_) {
    ::close(k->src_);
    k->src_ = -1;
    return nullptr;
  }
  return k;
}

KernelCopy::KernelCopy(int src, off_t src_at, int dst, off_t dst_at)
    : src_(src), dst_(dst), src_at_(src_at), dst_at_(dst_at), owner_(::getpid()) {}

KernelCopy::~KernelCopy() {
  off_t end;
  finish(&end);
}

void KernelCopy::move() {
  loff_t in = src_at_, out = dst_at_;
  struct ::stat st;
  off_t size = ::fstat(src_, &st) == 0 ? st.st_size : 0;  // only where the last steps begin
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    step_ = size - in > kLastSteps ? kStep : kLastStep;
    // Moves in whole steps: a step cut to the few bytes just confirmed costs a call for little.
    wake_.wait(lock, [&] { return stop_ || moved_ + static_cast<off_t>(step_) <= confirmed_ + kAhead; });
    if (stop_) return;
    size_t want = step_;
    lock.unlock();
    ssize_t n = ::copy_file_range(src_, &in, dst_, &out, want, 0);
    int err = errno;
    lock.lock();
    if (n < 0 && err == EINTR) continue;
    if (n > 0) {
      moved_ += n;
    } else {
      // The end of the source, a full disk, or a pair of files the kernel cannot copy between:
      // the writes past moved_ are made plainly.
      ended_ = true;
      wake_.notify_all();
      return;
    }
    wake_.notify_all();
  }
}

bool KernelCopy::confirm(const char* in, size_t n) {
  if (n == 0) return true;
  off_t need = confirmed_ + static_cast<off_t>(n);
  {
    std::unique_lock<std::mutex> lock(mu_);
    wake_.wait(lock, [&] { return moved_ >= need || ended_ || stop_; });
    if (moved_ < need) return false;
  }
  off_t at = src_at_ + confirmed_;
  size_t done = 0;
  while (done < n) {
    const char* src = window(at + static_cast<off_t>(done));
    if (!src) return false;
    size_t room = static_cast<size_t>(map_at_ + static_cast<off_t>(map_len_) - (at + static_cast<off_t>(done)));
    size_t take = std::min(room, n - done);
    if (!equal_guarded(in + done, src, take)) return false;
    done += take;
  }
  std::lock_guard<std::mutex> lock(mu_);
  // The thread waits for room for a whole step; it is woken only when this gives it that room.
  auto room = [&](off_t confirmed) { return moved_ + static_cast<off_t>(step_) <= confirmed + kAhead; };
  bool wake = room(need) && !room(confirmed_);
  confirmed_ = need;
  if (wake) wake_.notify_all();
  return true;
}

const char* KernelCopy::window(off_t at) {
  if (map_ && at >= map_at_ && at < map_at_ + static_cast<off_t>(map_len_))
    return static_cast<const char*>(map_) + (at - map_at_);
  if (map_) ::munmap(map_, map_len_);
  map_ = nullptr;
  static const off_t page = ::sysconf(_SC_PAGESIZE);
  map_at_ = at - at % page;
  map_len_ = kWindow;
  void* m = ::mmap(nullptr, map_len_, PROT_READ, MAP_SHARED, src_, map_at_);
  if (m == MAP_FAILED) return nullptr;
  map_ = m;
  return static_cast<const char*>(map_) + (at - map_at_);
}

bool KernelCopy::finish(off_t* end) {
  if (src_ < 0) {
    *end = dst_at_ + confirmed_;
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
    wake_.notify_all();
  }
  if (::getpid() != owner_) {
    // A child made by fork has the handle but not the thread: the parent's copy is its own.
    if (mover_.joinable()) mover_.detach();
    ::close(src_);
    src_ = -1;
    *end = dst_at_ + confirmed_;
    return true;
  }
  if (mover_.joinable()) mover_.join();
  if (map_) ::munmap(map_, map_len_);
  map_ = nullptr;
  ::close(src_);
  src_ = -1;
  *end = dst_at_ + confirmed_;
  // Bytes moved past the confirmed ones are not the destination's: no write made them.
  return ::ftruncate(dst_, *end) == 0;
}

}  // namespace dos::detail
