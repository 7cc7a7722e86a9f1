/*
 * Connects to a desktop's socket, and starts a server by forking twice and binding that socket in
 * the grandchild. start_server returns in two processes: in the grandchild as Server, and in the
 * caller once a pipe has told it the outcome. bind_desktop_socket decides who wins when several
 * start at once, using connect_desktop to tell a live server from a leftover socket file.
 */
#include "app/desktop_start.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/file_text.h"

namespace app {

namespace {

bool make_address(const std::string& path, sockaddr_un* a) {
  *a = sockaddr_un{};
  a->sun_family = AF_UNIX;
  // The terminating NUL must fit too: with Linux's 108-byte sun_path, 107 characters pass and 108
  // are refused.
  if (path.size() >= sizeof a->sun_path) return false;
  std::memcpy(a->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Holds the socket directory's lock: starts of the same or another desktop wait in turn.
class DirLock {
 public:
  explicit DirLock(int fd) : fd_(fd) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~DirLock() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_;
};

}  // namespace

int connect_desktop(const std::string& path) {
  sockaddr_un a;
  if (!make_address(path, &a)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int r;
  while ((r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int bind_desktop_socket(int dir_fd, const std::string& path, bool* running, std::string* why) {
  *running = false;
  sockaddr_un a;
  if (!make_address(path, &a)) {
    *why = "the socket's path " + path + " is too long";
    return -1;
  }
  // Held until after listen. A socket that is bound but not yet listening refuses connections, so
  // another start probing it in that gap would take it for stale and unlink it.
  DirLock lock(dir_fd);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *why = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  for (int attempt = 0;; ++attempt) {
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    // One retry: the first EADDRINUSE leads to the probe and the unlink below, a second one is
    // reported.
    if (errno != EADDRINUSE || attempt > 0) {
      *why = "cannot bind " + path + ": " + std::strerror(errno);
      ::close(fd);
      return -1;
    }
    const int other = connect_desktop(path);
    if (other >= 0) {
      ::close(other);
      ::close(fd);
      *running = true;
      return -1;
    }
    // Stale: its server is gone. Only a socket is cleared, never what else may be there.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || ::unlink(path.c_str()) != 0) {
      *why = path + " is in the way and is not a stale socket";
      ::close(fd);
      return -1;
    }
  }
  if (::listen(fd, 16) != 0) {
    *why = std::string("listen: ") + std::strerror(errno);
    ::unlink(path.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

ServerStart start_server(int dir_fd, const std::string& path) {
  ServerStart out;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    out.why = std::string("pipe: ") + std::strerror(errno);
    return out;
  }
  // Text still buffered would otherwise be copied by fork and could be printed by both processes.
  std::fflush(nullptr);
  const pid_t first = ::fork();
  if (first < 0) {
    out.why = std::string("fork: ") + std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return out;
  }
  if (first == 0) {
    // The first child makes the session and leaves at once, so the server belongs to init
    // and never to the terminal's session.
    ::close(report[0]);
    if (::setsid() < 0) _exit(1);
    const pid_t second = ::fork();
    // _exit skips exit handlers and stdio flushing, which belong to the calling process.
    if (second != 0) _exit(second < 0 ? 1 : 0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
      if (null > 2) ::close(null);
    }
    bool running = false;
    std::string why;
    const int fd = bind_desktop_socket(dir_fd, path, &running, &why);
    if (fd < 0) {
      write_text(report[1], running ? std::string("E") : "F" + why);
      _exit(0);
    }
    // Sent after listen has succeeded, so a caller told Started can connect at once.
    write_text(report[1], "R");
    ::close(report[1]);
    out.kind = ServerStart::Server;
    out.listen_fd = fd;
    return out;
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
  std::string said;
  char buf[512];
  // Reads to end of file, which comes when the last write end is closed; that is why the parent
  // closed its own above. A server that dies without a word gives an empty string and so Failed.
  for (;;) {
    const ssize_t n = ::read(report[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    said.append(buf, static_cast<size_t>(n));
  }
  ::close(report[0]);
  if (said == "R") {
    out.kind = ServerStart::Started;
  } else if (said == "E") {
    out.kind = ServerStart::Running;
  } else {
    out.why = said.size() > 1 ? said.substr(1) : "the desktop's server did not start";
  }
  return out;
}

}  // namespace app
