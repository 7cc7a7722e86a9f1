// Watches on host directories through one inotify descriptor, shared by every user of a
// directory: a watch is taken out once per directory and given back when its last user lets go.
#include <fcntl.h>
#include <sys/inotify.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <unordered_map>

#include "platform/dos/internal.h"
#include "platform/dos/state.h"

namespace dos::detail {
namespace {

// Every change of a directory's entries, and the directory itself moved or gone. One mask for
// every watch: the kernel keeps one watch an inode, and a second add would replace its mask.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                           IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

Watches& watches() { return dos_state().watches; }

int descriptor() {
  Watches& w = watches();
  if (w.fd == -2) w.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return w.fd;
}

}  // namespace

void use_dir_watches(bool on) { watches().on = on; }

int watch_dir(const std::string& dir) {
  if (!watches().on) return -1;
  int fd = descriptor();
  if (fd < 0) return -1;
  int wd = ::inotify_add_watch(fd, dir.c_str(), kMask);
  if (wd < 0) return -1;
  ++watches().users[wd];
  return wd;
}

void unwatch_dir(int wd) {
  Watches& w = watches();
  auto it = w.users.find(wd);
  if (it == w.users.end() || --it->second > 0) return;
  w.users.erase(it);
  ::inotify_rm_watch(w.fd, wd);  // fails harmlessly when the kernel dropped the watch already
}

void stop_watching() { watches().on = false; }

bool read_dir_events(std::vector<DirEvent>* out) {
  out->clear();
  int fd = watches().fd;
  if (fd < 0 || watches().users.empty()) return true;
  alignas(struct inotify_event) char buf[8192];
  // A read gives every queued event that fits: one that left room for the largest event
  // emptied the queue, and another read would only find it empty.
  constexpr ssize_t kLargest = sizeof(struct inotify_event) + NAME_MAX + 1;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) return errno == EAGAIN;
    if (n == 0) return false;
    for (ssize_t at = 0; at < n;) {
      auto* e = reinterpret_cast<const struct inotify_event*>(buf + at);
      if (e->mask & IN_Q_OVERFLOW) return false;
      out->push_back(DirEvent{e->wd, e->mask, e->len ? std::string(e->name) : std::string()});
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
    }
    if (static_cast<ssize_t>(sizeof buf) - n >= kLargest) return true;
  }
}

}  // namespace dos::detail
