// Where the persistent desktops of this user live: their names, the private directory of their
// sockets, and the socket of each.
#pragma once

#include <string>
#include <vector>

namespace app {

// Letters, digits, '-', '_' and '.', at most kMaxDesktopName characters, and neither "." nor
// "..". False with a one-line reason.
constexpr size_t kMaxDesktopName = 64;
bool valid_desktop_name(const std::string& name, std::string* why);

// The directory of the sockets: $XDG_RUNTIME_DIR/tarnbeck when XDG_RUNTIME_DIR is set and
// absolute, else /tmp/tarnbeck-UID.
std::string socket_dir_path();

// Opens the directory of the sockets, making it (mode 0700) when create and it is missing.
// It must be a real directory (a link planted in its place is never followed), owned by this
// user and of mode 0700: otherwise -1 with the reason. The descriptor is close-on-exec.
// missing: set when it does not exist and create is off (no error then: no desktop runs).
int open_socket_dir(const std::string& path, bool create, bool* missing, std::string* why);

// The names of the entries of the directory that are sockets, sorted.
std::vector<std::string> socket_names(int dir_fd);

}  // namespace app
