// The client of a persistent desktop: it hands its terminal to the desktop's server and waits
// while the server drives it, forwarding the terminal's resizes; and --list.
#pragma once

#include <ctime>
#include <string>

namespace app {

struct Options;

// What --desktop=NAME does in the process the user started: attaches the terminal to the
// desktop, starting its server first when none runs. Returns the status to exit with; or -1
// in the new server's own process, with its listening socket, the socket's path, and the size
// the desktop starts with (the terminal's, or --screen's when detached without one).
int desktop_main(const Options& o, int* listen_fd, std::string* socket_path, int* cols, int* rows);

// Passes the terminal of standard input and output, its size and its environment over sock
// (connected to the server of the desktop name) and waits until the desktop ends (its status
// is returned), is detached or is taken over by another terminal (0, with a line saying so).
int attach_terminal(int sock, const std::string& name);

// The --list line of a desktop: NAME PID WINDOWS attached|detached START (ISO 8601, local).
std::string list_line(const std::string& name, unsigned pid, unsigned windows, bool attached,
                      time_t started);
// Prints a line for each running desktop of this user, sorted by name; status 0, or 1 when the
// socket directory is not fit to use (said on standard error).
int list_desktops();

}  // namespace app
