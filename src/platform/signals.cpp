#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/desktop.h"
#include "platform/display/display.h"

namespace platform {

namespace {

int pipe_fds[2] = {-1, -1};
volatile sig_atomic_t ending_signal = 0;

void on_ending_signal(int sig) {
  if (ending_signal != 0) {
    // A second request while the first is still unserved: end now.
    if (Display* d = display()) d->restore();
    _exit(128 + sig);
  }
  ending_signal = sig;
  if (pipe_fds[1] >= 0) {
    char c = 1;
    ssize_t r = write(pipe_fds[1], &c, 1);
    (void)r;
  }
}

void on_crash_signal(int sig) {
  if (Display* d = display()) d->restore();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void install_signal_handlers() {
  if (pipe_fds[0] < 0 && pipe(pipe_fds) == 0) {
    for (int fd : pipe_fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction sa {};
  sa.sa_handler = on_ending_signal;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &sa, nullptr);
  struct sigaction crash {};
  crash.sa_handler = on_crash_signal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &crash, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int signal_fd() { return pipe_fds[0]; }

void handle_pending_signals() {
  if (ending_signal == 0) return;
  char buf[16];
  while (pipe_fds[0] >= 0 && read(pipe_fds[0], buf, sizeof buf) > 0) {
  }
  desktop_end(0);
}

}  // namespace platform
