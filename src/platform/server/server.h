// The server of a persistent desktop: the desktop's own process, which outlives the terminals
// that attach to it. It listens on the desktop's socket (a source of the desktop's event
// loop), takes one client at a time and shows the desktop on the terminal whose descriptors
// that client passed, driven here as a terminal display; without a client the desktop runs on
// a display that shows nothing.
#pragma once

#include <ctime>
#include <string>

namespace platform::server {

// Accepts one connection of listen_fd (non-blocking, close-on-exec). A peer of another user
// (SO_PEERCRED) is closed at once: -1 with the reason, as when nothing waits.
int accept_peer(int listen_fd, std::string* why);

// Makes the desktop, already started, the server on listen_fd (a listening socket bound to
// socket_path): clients attach, take over, detach and ask for the --list line; the socket goes
// when the desktop ends, and the attached client is told its status.
void serve_desktop(int listen_fd, const std::string& socket_path);

}  // namespace platform::server
