// File handles: raw bytes, a per-handle read-ahead buffer for small reads, writes straight
// through, a full disk shown as a short count. The DOS rules the host would not enforce for
// root: read-only files are not truncated or erased, a read-only drive takes no change,
// rename never replaces a name and stays on its drive. copy_file moves a long rest of a file
// to a fresh one in the kernel (kcopy.cpp), everything else through reads and writes.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"
#include "platform/dos/state.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace dos {
namespace detail {
namespace {

// The DOS access and mode bits of dos.h (the host macros of the same names are in force here).
constexpr int kDosWrOnly = 0x0002, kDosRdWr = 0x0004, kDosIRead = 0x0100, kDosIWrite = 0x0080;

constexpr int kFirstHandle = 5;  // 0-4 are the DOS standard devices
constexpr size_t kReadAhead = 4096;
// Below this much left of the source a copy is made by reads and writes: the kernel's moves
// pay off over many blocks.
constexpr off_t kKernelCopyMin = 1 << 20;

std::vector<Handle>& handles() { return dos_state().handles; }

Handle* handle(int h) {
  if (h < kFirstHandle || h >= kFirstHandle + kHandles) return nullptr;
  Handle& x = handles()[h - kFirstHandle];
  return x.used ? &x : nullptr;
}

int new_handle(int fd, bool rd, bool wr) {
  auto& hs = handles();
  for (size_t i = 0; i < hs.size(); ++i) {
    if (hs[i].used) continue;
    hs[i] = Handle{};
    hs[i].used = true;
    hs[i].fd = fd;
    hs[i].can_read = rd;
    hs[i].can_write = wr;
    return kFirstHandle + static_cast<int>(i);
  }
  ::close(fd);
  return -1;  // too many open files
}

// A full disk must show as a short count, not end the process: SIGXFSZ is ignored once a file
// is opened for writing, unless the program has its own handler. Looked at once per process
// (a child made by fork looks again); a program that sets it back to the default afterwards
// takes the default. Both flags stay process-wide, outside DosState: they record the process's
// signal disposition and a fork hook registered with it, which no fresh state undoes.
bool size_limit_checked = false;

void quiet_file_size_limit() {
  if (size_limit_checked) return;
  static bool forks_noted = false;
  if (!forks_noted) {
    forks_noted = true;
    ::pthread_atfork(nullptr, nullptr, [] { size_limit_checked = false; });
  }
  size_limit_checked = true;
  struct sigaction old;
  if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

bool writable_by_owner(const std::string& host) {
  struct ::stat st;
  return ::stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

bool drive_ro(const Target& t) { return mapped(t.dir.drive)->read_only; }

inline constexpr unsigned long long& reads_made = g_dos.s.host_reads;
inline constexpr unsigned long long& writes_made = g_dos.s.host_writes;
inline constexpr unsigned long long& kcopies_made = g_dos.s.kernel_copies;

// Reads until n bytes, the end of the file or an error; the count read either way. *failed
// tells an error from the end: the bytes before an error are good, but fewer than asked must
// not pass for the end of the file.
size_t read_fd(Handle* h, char* out, size_t n, bool* failed) {
  size_t done = 0;
  *failed = false;
  while (done < n) {
    ++reads_made;
    ssize_t r = ::read(h->fd, out + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *failed = true;
      break;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
    // A regular file read to the size it had when opened is at its end: no read to find it.
    if (h->size > 0 && h->fd_pos + static_cast<off_t>(done) >= h->size) break;
  }
  h->fd_pos += static_cast<off_t>(done);
  return done;
}

// Gives back the unread read-ahead, so the file position is where the caller thinks it is.
void drop_read_ahead(Handle* h) {
  if (h->pos < h->len) {
    h->fd_pos -= static_cast<off_t>(h->len - h->pos);
    ::lseek(h->fd, -static_cast<off_t>(h->len - h->pos), SEEK_CUR);
  }
  h->pos = h->len = 0;
}

// A file whose copy is inside a step is cut back to the blocks reported, so that a process
// ending there leaves what the reads and writes would have made.
void cut_copies_back() {
  for (Handle& h : handles())
    if (h.used && h.copy_end >= 0 && h.copy_owner == ::getpid()) ::ftruncate(h.fd, h.copy_end);
}

// Copies through the caller's buffer, block by block; done counts from *done on.
CopyResult copy_plainly(int source, int dest, char* buf, unsigned block, const CopyStep& step,
                        unsigned long long* done) {
  for (;;) {
    int r = dos::read(source, buf, block);
    if (r < 0) return COPY_READ_ERROR;
    int w = dos::write(dest, buf, static_cast<unsigned>(r));
    if (w < r) return COPY_WRITE_ERROR;  // -1 included
    *done += static_cast<unsigned>(w);
    bool last = static_cast<unsigned>(r) != block;
    bool go = step(*done, last);
    if (last) return COPY_DONE;
    if (!go) return COPY_STOPPED;
  }
}

}  // namespace

unsigned long long host_read_calls() { return reads_made; }
unsigned long long host_write_calls() { return writes_made; }
unsigned long long kernel_copies() { return kcopies_made; }

}  // namespace detail

using namespace detail;

int open(const char* path, int access) {
  Target t;
  if (!resolve_target(path, &t) || !t.exists || t.is_dir_ref) return -1;
  bool wr = access & (kDosWrOnly | kDosRdWr);
  bool rd = !(access & kDosWrOnly) || (access & kDosRdWr);
  if (wr && (drive_ro(t) || !writable_by_owner(t.host))) return -1;
  int flags = (rd && wr) ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
  // O_NONBLOCK so that a FIFO cannot hang the open; only regular files are taken, and on a
  // regular file the flag changes nothing, so it stays.
  int fd = ::open(t.host.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct ::stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (wr) quiet_file_size_limit();
  int h = new_handle(fd, rd, wr);
  if (h >= 0) handles()[h - kFirstHandle].size = st.st_size;
  return h;
}

int creat(const char* path, int mode) {
  Target t;
  if (!resolve_target(path, &t, false) || t.is_dir_ref || t.blocked || drive_ro(t)) return -1;
  int fd = -1;
  if (!t.exists) {
    mode_t perm = (mode & kDosIWrite) ? 0666 : 0444;
    fd = ::open(t.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, perm);
    if (fd >= 0) {
      note_added(t.dir.host, t.host_name, DT_REG);
    } else {
      // Perhaps a name another program made since the listing was read: read it again, and
      // take the name as it shows now.
      int err = errno;
      forget_dir(t.dir.host);
      if (err != EEXIST || !resolve_target(path, &t) || t.is_dir_ref || t.blocked || !t.exists) return -1;
    }
  }
  if (fd < 0) {
    struct ::stat st;
    if (::stat(t.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if (!(st.st_mode & S_IWUSR)) return -1;  // read-only: not truncated, even for root
    fd = ::open(t.host.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP)  // a link to a regular file: the file is meant
      fd = ::open(t.host.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  }
  if (fd < 0) return -1;
  quiet_file_size_limit();
  int h = new_handle(fd, false, true);
  if (h >= 0) handles()[h - kFirstHandle].fresh = true;
  return h;
}

int read(int handle_no, void* out_void, unsigned n) {
  Handle* h = handle(handle_no);
  if (!h || !h->can_read || (!out_void && n)) return -1;
  if (n > INT_MAX) n = INT_MAX;
  char* out = static_cast<char*>(out_void);
  size_t done = 0;
  if (h->pos < h->len) {
    size_t take = std::min<size_t>(n, h->len - h->pos);
    std::memcpy(out, h->buf.data() + h->pos, take);
    h->pos += take;
    done = take;
  }
  if (done == n) return static_cast<int>(done);
  // From here on a host error that leaves the request short is -1: a short count would read
  // as the end of the file.
  size_t rest = n - done;
  bool failed;
  if (rest >= kReadAhead) {
    size_t r = read_fd(h, out + done, rest, &failed);
    if (failed) return -1;
    return static_cast<int>(done + r);
  }
  if (h->buf.size() < kReadAhead) h->buf.resize(kReadAhead);
  h->pos = 0;
  h->len = read_fd(h, h->buf.data(), kReadAhead, &failed);
  if (failed && h->len < rest) {
    h->len = 0;
    return -1;
  }
  size_t take = std::min(rest, h->len);
  std::memcpy(out + done, h->buf.data(), take);
  h->pos = take;
  return static_cast<int>(done + take);
}

int write(int handle_no, const void* in_void, unsigned n) {
  Handle* h = handle(handle_no);
  if (!h || !h->can_write || (!in_void && n)) return -1;
  if (n > INT_MAX) n = INT_MAX;
  drop_read_ahead(h);
  const char* in = static_cast<const char*>(in_void);
  if (n == 0) return 0;
  size_t done = 0;
  while (done < n) {
    ++writes_made;
    ssize_t r = ::write(h->fd, in + done, n - done);
    if (r > 0) {
      done += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 || errno == ENOSPC || errno == EFBIG || errno == EDQUOT) break;  // disk full
    if (done == 0) return -1;
    break;
  }
  h->fd_pos += static_cast<off_t>(done);
  return static_cast<int>(done);
}

CopyResult copy_file(int source, int dest, void* buf_void, unsigned block, const CopyStep& step) {
  char* buf = static_cast<char*>(buf_void);
  unsigned long long done = 0;
  Handle* s = handle(source);
  Handle* d = handle(dest);
  // Bad handles, a bad buffer and short rests go the plain way, whose calls refuse them
  // as read and write do.
  if (s && d && source != dest && s->can_read && d->can_write && d->fresh && buf && block > 0) {
    drop_read_ahead(s);
    if (s->size - s->fd_pos >= kKernelCopyMin) {
      ++kcopies_made;
      // Process-wide, outside DosState: an exit handler, once registered, cannot be taken back.
      static bool at_exit = false;
      if (!at_exit) at_exit = std::atexit(cut_copies_back) == 0;
      d->copy_owner = ::getpid();
      off_t moved = 0;
      KernelEnd end =
          kernel_copy(s->fd, s->fd_pos, d->fd, d->fd_pos, block, step, &d->copy_end, &moved);
      d->copy_end = -1;
      done = static_cast<unsigned long long>(moved);
      // The host positions stayed where the copy began.
      s->fd_pos += moved;
      d->fd_pos += moved;
      bool placed = ::lseek(s->fd, s->fd_pos, SEEK_SET) == s->fd_pos &&
                    ::lseek(d->fd, d->fd_pos, SEEK_SET) == d->fd_pos;
      if (end == KernelEnd::failed || !placed) return COPY_WRITE_ERROR;
      if (end == KernelEnd::done) return COPY_DONE;
      if (end == KernelEnd::stopped) return COPY_STOPPED;
    }
  }
  return copy_plainly(source, dest, buf, block, step, &done);
}

void settle_writes() { cut_copies_back(); }

int close(int handle_no) {
  Handle* h = handle(handle_no);
  if (!h) return -1;
  int r = ::close(h->fd);
  *h = Handle{};
  return r == 0 ? 0 : -1;
}

int unlink(const char* path) {
  Target t;
  if (!resolve_target(path, &t) || !t.exists || t.is_dir_ref || drive_ro(t)) return -1;
  struct ::stat st;
  if (::stat(t.host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return -1;
    if (!(st.st_mode & S_IWUSR)) return -1;  // read-only: not erased, even for root
  } else if (::lstat(t.host.c_str(), &st) != 0) {
    return -1;
  }
  if (::unlink(t.host.c_str()) != 0) {
    forget_dir(t.dir.host);
    return -1;
  }
  note_removed(t.dir.host, t.host_name);
  return 0;
}

int rename(const char* oldname, const char* newname) {
  if (!oldname || !newname) return -1;
  int d1, d2;
  std::string r1, r2;
  if (!take_drive(oldname, &d1, &r1) || !take_drive(newname, &d2, &r2) || d1 != d2) return -1;
  Target from, to;
  if (!resolve_target(oldname, &from) || !from.exists || from.is_dir_ref || drive_ro(from)) return -1;
  if (!resolve_target(newname, &to) || to.exists || to.is_dir_ref || to.blocked) return -1;
  struct ::stat st;
  if (::lstat(from.host.c_str(), &st) != 0) return -1;
  bool is_dir = false;
  struct ::stat target_st;
  if (::stat(from.host.c_str(), &target_st) == 0 && S_ISDIR(target_st.st_mode)) {
    is_dir = true;
    if (is_root_or_cwd(target_st)) return -1;
  }
  int r = static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.host.c_str(), AT_FDCWD,
                                     to.host.c_str(), RENAME_NOREPLACE));
  if (r != 0 && (errno == EINVAL || errno == ENOSYS) && !is_dir) {
    // No RENAME_NOREPLACE on this file system: a hard link cannot replace either.
    r = ::link(from.host.c_str(), to.host.c_str());
    if (r == 0 && ::unlink(from.host.c_str()) != 0) {
      ::unlink(to.host.c_str());
      r = -1;
    }
  } else if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
    struct ::stat probe;
    r = ::lstat(to.host.c_str(), &probe) == 0 ? -1 : ::rename(from.host.c_str(), to.host.c_str());
  }
  if (r != 0) {
    forget_dir(from.dir.host);
    forget_dir(to.dir.host);
    return -1;
  }
  note_removed(from.dir.host, from.host_name);
  note_added(to.dir.host, to.host_name, static_cast<unsigned char>(IFTODT(st.st_mode)));
  return 0;
}

int _lcreat(const char* path, int attribute) {
  int h = dos::creat(path, (attribute & 1) ? kDosIRead : (kDosIRead | kDosIWrite));
  return h < 0 ? HFILE_ERROR : h;
}

unsigned _lwrite(int handle_no, const void* buf, unsigned n) {
  int r = dos::write(handle_no, buf, n);
  return r < 0 ? static_cast<unsigned>(-1) : static_cast<unsigned>(r);
}

int _lclose(int handle_no) { return dos::close(handle_no) == 0 ? 0 : HFILE_ERROR; }

}  // namespace dos
