// Erased files let go by worker threads. Where the file system gives a file's blocks back to
// the device as it frees them (ext4 mounted with discard, for one), the host's last release of
// a file waits for the device: inside the unlink when nothing else holds the file, else inside
// the last close. Holding the file open across its unlink moves that wait to the close, which
// a few workers make while the caller erases the next files. The unlinks themselves stay with
// the caller and in its order: a name is gone when erase_at returns, and an error is known at
// once, before anything after it is touched. A worker only ever closes a descriptor of a file
// already erased, so nothing is erased that the caller was not told of.
//
// The cost is an open and a hand-over for each file; it pays only where a second processor
// makes the closes, and it is taken only on the local block file systems, where an erased file
// that is still open simply has no name (a network file system would rename it instead). A batch's end waits for
// every close and every worker: after it nothing is held and no thread is left.
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"
#include "platform/dos/state.h"

namespace dos::detail {

struct Releases {
  std::mutex m;
  std::condition_variable work, room;
  std::deque<int> held;  // descriptors of erased files, oldest first
  std::vector<std::thread> workers;
  int idle = 0;          // workers waiting for work
  bool ending = false;   // the batch ends: workers leave once nothing is held
  bool waiting = false;  // the caller waits for room
};

namespace {

// Files held before a worker is woken: on a disk that does not discard, a wake for each file
// would cost more than its close.
constexpr size_t kWake = 8;
// At most this many are held; then the caller waits until only kRoom are left, and takes one
// more worker first if it may: the closes are not keeping up.
constexpr size_t kHeld = 64;
constexpr size_t kRoom = 32;
// Closes that each wait on the device overlap one another too, up to this many.
constexpr size_t kWorkers = 4;
// As the host shows the workers (at most 15 characters).
constexpr char kWorkerName[] = "erased-release";

void work(Releases* r) {
  std::unique_lock lock(r->m);
  for (;;) {
    while (r->held.empty() && !r->ending) {
      ++r->idle;
      r->work.wait(lock);
      --r->idle;
    }
    if (r->held.empty()) return;
    const int fd = r->held.front();
    r->held.pop_front();
    const bool roomy = r->waiting && r->held.size() == kRoom;
    lock.unlock();
    if (roomy) r->room.notify_one();
    ::close(fd);
    lock.lock();
  }
}

// With r->m held. False when the host gives no thread. A worker takes no signal: those sent to
// the process reach the thread that ran before, as they always did.
bool add_worker(Releases* r) {
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  bool made = true;
  try {
    r->workers.emplace_back(work, r);
    ::pthread_setname_np(r->workers.back().native_handle(), kWorkerName);
  } catch (...) {
    made = false;
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return made;
}

void hold(int fd) {
  DosState& st = dos_state();
  if (!st.releases) st.releases = new Releases;
  Releases* r = st.releases;
  std::unique_lock lock(r->m);
  if (r->held.size() >= kHeld) {
    if (r->workers.size() < kWorkers) add_worker(r);
    if (r->workers.empty()) {  // no thread to be had: let go here
      lock.unlock();
      ::close(fd);
      return;
    }
    r->waiting = true;
    r->room.wait(lock, [&] { return r->held.size() <= kRoom; });
    r->waiting = false;
  }
  r->held.push_back(fd);
  if (r->held.size() < kWake) return;
  if (r->workers.empty())
    add_worker(r);
  else if (r->idle > 0)
    r->work.notify_one();
}

int processors() {
  cpu_set_t set;
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

bool holding_pays(int dir_fd, signed char* fs_fits) {
  const DosState& st = dos_state();
  if (st.erase_batches == 0 || dir_fd < 0) return false;
  if (st.hold_always) return true;
  if (st.batch_processors < 2) return false;
  if (*fs_fits < 0) {
    struct ::statfs fs;
    *fs_fits = 0;
    if (::fstatfs(dir_fd, &fs) == 0) switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
          *fs_fits = 1;
      }
  }
  return *fs_fits > 0;
}

int erase_at(int dir_fd, const char* name, bool hold_it) {
  // O_PATH opens anything (a pipe, a file no one may read) without touching it; O_NOFOLLOW
  // holds a link itself, which is what the unlink erases.
  const int fd = hold_it ? ::openat(dir_fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (::unlinkat(dir_fd, name, 0) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  if (fd >= 0) hold(fd);
  return 0;
}

void settle_releases() {
  DosState& st = dos_state();
  Releases* r = st.releases;
  if (!r) return;
  {
    std::lock_guard lock(r->m);
    r->ending = true;
  }
  r->work.notify_all();
  for (std::thread& t : r->workers) t.join();
  for (int fd : r->held) ::close(fd);  // none left when there were workers
  delete r;
  st.releases = nullptr;
}

void hold_erased_always(bool on) { dos_state().hold_always = on; }

}  // namespace dos::detail

namespace dos {

EraseBatch::EraseBatch() {
  detail::DosState& st = detail::dos_state();
  if (st.erase_batches++ == 0) st.batch_processors = detail::processors();
}

EraseBatch::~EraseBatch() {
  detail::DosState& st = detail::dos_state();
  if (st.erase_batches > 0 && --st.erase_batches == 0) detail::settle_releases();
}

}  // namespace dos
