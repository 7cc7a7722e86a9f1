// Installing the handlers, in a child process of its own: a signal the process was started
// with ignored stays ignored (an ending one and a fatal one alike), the others get a handler,
// and the signals held while the handlers go in are let through again afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/signals.h"

namespace {

// Bits of what the child found wrong; 0 when all held.
enum : int {
  kIgnoredEndingCaught = 1,
  kIgnoredFatalCaught = 2,
  kEndingNotCaught = 4,
  kFatalNotCaught = 8,
  kMaskChanged = 16,
};

bool ignored(int sig) {
  struct sigaction sa {};
  return sigaction(sig, nullptr, &sa) == 0 && !(sa.sa_flags & SA_SIGINFO) && sa.sa_handler == SIG_IGN;
}

bool caught(int sig) {
  struct sigaction sa {};
  if (sigaction(sig, nullptr, &sa) != 0) return false;
  if (sa.sa_flags & SA_SIGINFO) return sa.sa_sigaction != nullptr;
  return sa.sa_handler != SIG_IGN && sa.sa_handler != SIG_DFL;
}

int check_in_child() {
  signal(SIGHUP, SIG_IGN);
  signal(SIGUSR2, SIG_IGN);
  signal(SIGTERM, SIG_DFL);
  signal(SIGUSR1, SIG_DFL);
  // Held by the starter, SIGWINCH stays held; the others are let through again.
  sigset_t start;
  sigemptyset(&start);
  sigaddset(&start, SIGWINCH);
  sigprocmask(SIG_SETMASK, &start, nullptr);
  platform::install_signal_handlers();
  int wrong = 0;
  if (!ignored(SIGHUP)) wrong |= kIgnoredEndingCaught;
  if (!ignored(SIGUSR2)) wrong |= kIgnoredFatalCaught;
  if (!caught(SIGTERM) || !caught(SIGINT)) wrong |= kEndingNotCaught;
  if (!caught(SIGUSR1) || !caught(SIGSEGV) || !caught(SIGRTMIN)) wrong |= kFatalNotCaught;
  sigset_t now;
  sigprocmask(SIG_SETMASK, nullptr, &now);
  for (int s = 1; s < NSIG; ++s)
    if (sigismember(&now, s) != sigismember(&start, s)) wrong |= kMaskChanged;
  return wrong;
}

TEST(SignalInstall, IgnoredSignalsStayIgnoredAndTheMaskIsKept) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(check_in_child());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "what went wrong (bits): " << WEXITSTATUS(status);
}

}  // namespace
