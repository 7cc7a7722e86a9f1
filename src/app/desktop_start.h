// Finding a persistent desktop's server, and starting one.
#pragma once

#include <string>

namespace app {

// A connected socket (close-on-exec) to the server listening at path; -1 when none listens
// there (nothing at path, or a stale socket whose server is gone).
int connect_desktop(const std::string& path);

struct ServerStart {
  // Server: this process is the new server, listening on listen_fd; Started: the caller's
  // process, the server listens; Running: another start won, its server listens; Failed: why.
  enum Kind { Server, Started, Running, Failed } kind = Failed;
  int listen_fd = -1;
  std::string why;
};

// Starts the server of the desktop whose socket is path in the socket directory dir_fd: a
// process of its own session, a child of init, its standard descriptors on /dev/null, which
// comes back from this call as Server. The socket's bind, under a lock of the directory, is
// what lets one server alone start; a stale socket found there is cleared first.
ServerStart start_server(int dir_fd, const std::string& path);

// Binds and listens on path, clearing a stale socket; under the directory's lock. -1 with
// *running when a server listens there already, else -1 with the reason.
int bind_desktop_socket(int dir_fd, const std::string& path, bool* running, std::string* why);

}  // namespace app
