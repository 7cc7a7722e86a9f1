// Who may connect: the user of the server alone.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/server/server.h"

namespace platform::server {

int accept_peer(int listen_fd, std::string* why) {
  // The connection is non-blocking and closes on exec, so a program started later does not inherit
  // it.
  const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    *why = std::string("accept: ") + std::strerror(errno);
    return -1;
  }
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel records these credentials for the connected peer, so nothing the client sends can
  // alter them.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
    *why = "the peer's credentials cannot be read";
    ::close(fd);
    return -1;
  }
  // Even root is refused unless the server itself runs as root.
  if (cred.uid != ::getuid()) {
    *why = "a peer of user " + std::to_string(cred.uid) + " refused";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace platform::server
