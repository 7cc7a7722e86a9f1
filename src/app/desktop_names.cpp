/*
 * Checks desktop names, and finds, opens and lists the directory that holds their sockets. The
 * path from socket_dir_path goes to open_socket_dir, whose descriptor socket_names then reads.
 * That descriptor belongs to the caller, who closes it.
 */
#include "app/desktop_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app {

bool valid_desktop_name(const std::string& name, std::string* why) {
  const auto bad = [&](const std::string& what) {
    *why = "bad desktop name '" + name + "': " + what;
    return false;
  };
  if (name.empty()) return bad("it is empty");
  if (name.size() > kMaxDesktopName)
    return bad("at most " + std::to_string(kMaxDesktopName) + " characters");
  // The name becomes the last part of the socket's path, where these two would mean a directory; a
  // slash is refused by the loop below.
  if (name == "." || name == "..") return bad("not . or ..");
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return bad("letters, digits, -, _ and . only");
  }
  return true;
}

std::string socket_dir_path() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && run[0] == '/') return std::string(run) + "/tarnbeck";
  return "/tmp/tarnbeck-" + std::to_string(::getuid());
}

int open_socket_dir(const std::string& path, bool create, bool* missing, std::string* why) {
  *missing = false;
  if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = "cannot make " + path + ": " + std::strerror(errno);
    return -1;
  }
  // O_NOFOLLOW: a link in the directory's place is refused, never followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT && !create) {
      *missing = true;
      return -1;
    }
    *why = errno == ELOOP || errno == ENOTDIR ? path + " is not a directory (a link or a file)"
                                              : "cannot open " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  // Asks the opened descriptor, not the path, so the answer is about the directory that will be
  // used. The mode must match exactly: 0750 and 01700 are both refused.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 07777) != 0700) {
    *why = path + " must be a directory of this user with mode 0700";
    ::close(fd);
    return -1;
  }
  return fd;
}

std::vector<std::string> socket_names(int dir_fd) {
  std::vector<std::string> names;
  // closedir will close the copy and leave the caller's dir_fd open. The copy shares its read
  // position with dir_fd, hence the rewind: without it a second listing would begin where the
  // first ended.
  const int fd = ::dup(dir_fd);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return names;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d)) {
    struct stat st {};
    if (::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode))
      names.push_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace app
