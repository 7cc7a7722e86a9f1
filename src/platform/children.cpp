// The children WinExec starts: their table, the SIGCHLD handler that reaps them, and the pipe
// that tells the desktop of their ends.
#include "platform/children.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

// Process-wide, outside PlatformState: everything here is what the SIGCHLD handler reaches or
// what records its installation with the process (the children's slots, their statuses, the
// handler it replaced, the child-exit pipe), so no fresh state may move or reset it.
// Pids of started children not yet reaped; 0 = free. The signal handler reaps them and leaves
// the wait status with the pid negated until the program window takes it, so only lock-free
// atomics.
constexpr int kSlots = 256;
std::atomic<pid_t> g_children[kSlots];
std::atomic<int> g_status[kSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction g_previous;
bool g_handler_installed = false;
// Written by the SIGCHLD handler: a child's end wakes the desktop's wait once, also where the
// kernel gives no process descriptor to wait on.
int g_ended_pipe[2] = {-1, -1};

void reap_known() {
  for (int i = 0; i < kSlots; ++i) {
    pid_t pid = g_children[i].load();
    if (pid <= 0) continue;
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
      g_status[i].store(r == pid ? status : 0);
      g_children[i].compare_exchange_strong(pid, -pid);
    }
  }
}

void on_sigchld(int sig, siginfo_t* info, void* context) {
  const int saved = errno;
  reap_known();
  if (g_ended_pipe[1] >= 0) {
    const char c = 1;
    (void)!::write(g_ended_pipe[1], &c, 1);
  }
  errno = saved;
  // Whoever handled SIGCHLD before us still hears of its own children.
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) g_previous.sa_sigaction(sig, info, context);
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
  }
}

}  // namespace

void watch_children() {
  if (g_handler_installed) return;
  if (g_ended_pipe[0] < 0) (void)::pipe2(g_ended_pipe, O_CLOEXEC | O_NONBLOCK);
  struct sigaction sa {};
  sa.sa_sigaction = on_sigchld;
  sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&sa.sa_mask);
  if (::sigaction(SIGCHLD, &sa, &g_previous) == 0) g_handler_installed = true;
}

int free_child_slot() {
  for (int i = 0; i < kSlots; ++i)
    if (g_children[i].load() == 0) return i;
  return -1;
}

void child_started(int slot, pid_t pid) { g_children[slot].store(pid); }

void winexec_reap() {
  // Every child is in the table from before SIGCHLD is unblocked, so an empty table leaves
  // nothing to reap.
  if (winexec_running() == 0) return;
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  reap_known();
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

int winexec_running() {
  int n = 0;
  for (auto& slot : g_children)
    if (slot.load() > 0) ++n;
  return n;
}

bool winexec_ended(pid_t pid, int* status) {
  winexec_reap();
  for (int i = 0; i < kSlots; ++i) {
    pid_t want = -pid;
    if (g_children[i].load() != want) continue;
    *status = g_status[i].load();
    g_children[i].compare_exchange_strong(want, 0);
    return true;
  }
  return false;
}

int child_exit_fd() { return g_ended_pipe[0]; }

void drain_child_exits() {
  char buf[64];
  while (::read(g_ended_pipe[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace platform
