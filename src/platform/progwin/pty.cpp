/*
 * Wraps the system calls that give a child process a terminal and end it with its group. pty_open
 * makes the pair, pty_attach_child runs in the child, and the parent keeps the master for
 * resizing. Since the child calls setsid, its pid is also its group id, which pty_hangup and
 * pty_kill take.
 */
#include "platform/progwin/pty.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

bool pty_open(int cols, int rows, int* master, int* slave) {
  const int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return false;
  char name[128];
  if (::grantpt(m) != 0 || ::unlockpt(m) != 0 || ::ptsname_r(m, name, sizeof name) != 0) {
    ::close(m);
    return false;
  }
  const int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    ::close(m);
    return false;
  }
  // Programs write and read UTF-8: erasing a character takes all its bytes.
  termios tio{};
  if (::tcgetattr(s, &tio) == 0) {
    tio.c_iflag |= IUTF8;
    ::tcsetattr(s, TCSANOW, &tio);
  }
  ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
  pty_resize(m, cols, rows);
  *master = m;
  *slave = s;
  return true;
}

void pty_resize(int master, int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols > 0 ? cols : 1);
  ws.ws_row = static_cast<unsigned short>(rows > 0 ? rows : 1);
  ::ioctl(master, TIOCSWINSZ, &ws);
}

// setsid comes first, because a controlling terminal can be taken only by the leader of a session
// that has none.
void pty_attach_child(int slave) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::dup2(slave, 2);
  // A slave numbered 0 to 2 is itself a standard stream and must stay open.
  if (slave > 2) ::close(slave);
}

int pid_watch(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void pty_hangup(pid_t group) {
  // killpg with 0 would signal the caller's own group.
  if (group <= 0) return;
  ::killpg(group, SIGHUP);
  ::killpg(group, SIGCONT);
}

void pty_kill(pid_t group) {
  if (group > 0) ::killpg(group, SIGKILL);
}

}  // namespace platform
