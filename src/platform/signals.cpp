#include "platform/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/desktop_end.h"
#include "platform/desktop_metrics.h"
#include "platform/display/display.h"
#include "platform/event_loop.h"

namespace platform {

namespace {

// Process-wide, outside PlatformState: the signal handlers reach these, so they are plain
// descriptors and volatile sig_atomic_t flags that no fresh state may move or reset: the
// self-pipe's descriptors, and the flags the handlers set (a wake, an ending signal, a stop
// that had to wait, a continue). The pipe's source below goes with the pipe.
int pipe_fds[2] = {-1, -1};
volatile sig_atomic_t wake_pending = 0;
volatile sig_atomic_t ending_signal = 0;
volatile sig_atomic_t stop_deferred = 0;
volatile sig_atomic_t continued = 0;

// Signals whose default action ends the process, besides the three that end the desktop: the
// handler restores the terminal and the signal itself then ends the process. The real-time
// signals join them at installation.
constexpr int kFatalSignals[] = {
    SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

void wake_loop() {
  wake_pending = 1;
  if (pipe_fds[1] >= 0) {
    char c = 1;
    ssize_t r = write(pipe_fds[1], &c, 1);
    (void)r;
  }
}

void unblock(int sig) {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
}

void on_ending_signal(int sig) {
  if (ending_signal != 0) {
    // A second request while the first is still unserved: end now.
    if (Display* d = display()) d->restore();
    _exit(128 + sig);
  }
  const int saved_errno = errno;
  ending_signal = sig;
  wake_loop();
  errno = saved_errno;
}

// Restores the terminal and takes the signal's default action, so the process ends as the
// signal says (status, core). A synchronous fault raised again with the default action ends
// the process here.
void on_fatal_signal(int sig, siginfo_t* info, void*) {
  // A write past the file size limit sends SIGXFSZ from the process itself; the write then fails
  // with EFBIG, which the DOS layer reports as a short count.
  if (sig == SIGXFSZ && info && info->si_code == SI_USER && info->si_pid == getpid()) return;
  if (Display* d = display()) d->restore();
  signal(sig, SIG_DFL);
  unblock(sig);
  raise(sig);
}

void on_stop_signal(int sig);

void catch_stop() {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

// Gives the terminal back and stops; the loop takes the screen back at SIGCONT.
void on_stop_signal(int sig) {
  const int saved_errno = errno;
  Display* d = display();
  if (d && !d->suspend()) {
    stop_deferred = 1;
    wake_loop();
    errno = saved_errno;
    return;
  }
  signal(sig, SIG_DFL);
  unblock(sig);
  raise(sig);  // stopped here until SIGCONT
  catch_stop();
  errno = saved_errno;
}

void on_continue_signal(int) {
  const int saved_errno = errno;
  continued = 1;
  wake_loop();
  errno = saved_errno;
}

// Leaves a signal ignored when the process was started with it ignored (a job started in the
// background by a shell without job control, nohup), as the starter asked. The handler goes in
// at once and comes out again where the signal was ignored, one call a signal in the usual
// case: the caller holds every signal meanwhile, so one that comes then waits for the handler in
// place, or is dropped when its ignoring is put back.
bool catch_unless_ignored(int sig, const struct sigaction& sa) {
  struct sigaction old {};
  if (sigaction(sig, &sa, &old) != 0) return false;
  if (old.sa_handler != SIG_IGN) return true;
  sigaction(sig, &old, nullptr);
  return false;
}

// The self-pipe as a source of the desktop's loop; urgent, so that an ending signal is served
// while the program works and never waits for input.
class SignalPipe final : public EventSource {
 public:
  int fd() const override { return pipe_fds[0]; }
  int timeout_ms() const override { return wake_pending != 0 ? 0 : -1; }
  bool urgent() const override { return true; }
  void ready(short) override { handle_pending_signals(); }
};

EventSource* signal_pipe_source() {
  static EventSource* const source = new SignalPipe;  // never destroyed: signals outlive desktops
  return source;
}

}  // namespace

void add_signal_sources() {
  if (pipe_fds[0] >= 0) add_standing_source(signal_pipe_source());
}

void install_signal_handlers() {
  add_standing_source(signal_pipe_source());
  if (pipe_fds[0] < 0 && pipe(pipe_fds) == 0) {
    for (int fd : pipe_fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  sigset_t all, held;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &held);
  struct sigaction ending {};
  ending.sa_handler = on_ending_signal;
  sigemptyset(&ending.sa_mask);
  for (int s : {SIGTERM, SIGHUP, SIGINT}) catch_unless_ignored(s, ending);

  struct sigaction fatal {};
  fatal.sa_sigaction = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_SIGINFO | SA_RESTART;
  for (int s : kFatalSignals) catch_unless_ignored(s, fatal);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) catch_unless_ignored(s, fatal);
  sigprocmask(SIG_SETMASK, &held, nullptr);

  // ncurses has put its own handler on SIGTSTP; this one replaces it, as the display keeps
  // modes (mouse reports) that ncurses does not know of.
  struct sigaction old {};
  if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) catch_stop();
  struct sigaction cont {};
  cont.sa_handler = on_continue_signal;
  sigemptyset(&cont.sa_mask);
  cont.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &cont, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int signal_fd() { return pipe_fds[0]; }

void handle_pending_signals() {
  if (wake_pending == 0) return;
  wake_pending = 0;
  char buf[16];
  while (pipe_fds[0] >= 0 && read(pipe_fds[0], buf, sizeof buf) > 0) {
  }
  if (ending_signal != 0) desktop_end(0);
  if (stop_deferred != 0) {
    // The stop came while the display was inside ncurses; here it is outside.
    stop_deferred = 0;
    raise(SIGTSTP);
  }
  if (continued != 0) {
    continued = 0;
    if (Display* d = display()) d->resume();
  }
}

}  // namespace platform
