/*
 * Keeps the line history in a text file, one line per entry, oldest first. Loading opens the path,
 * takes only a regular file of limited size, splits it at newlines and passes the result through
 * the filter that drops empty, repeated and surplus lines. Adding loads the file afresh, appends
 * the line, filters again and replaces the file by way of a temporary one. No lines are held
 * between calls; only the path is.
 */
#include "app/history_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "app/file_text.h"

namespace app {

namespace {

constexpr size_t MAX_FILE_BYTES = 1 << 20;  // 100 lines of 2047 characters fit many times

// Callers pass errno's value as an argument, since later calls may change errno itself. ELOOP is
// what open gives for a link under O_NOFOLLOW.
std::string reason(const char* what, const std::string& path, int err) {
  return std::string(what) + " history " + path + ": " +
         (err == ELOOP ? "a symbolic link, not followed" : std::strerror(err));
}

// Makes each missing directory of dir, mode 0700.
bool make_dirs(const std::string& dir, int* err) {
  if (dir.empty()) return true;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    *err = ENOTDIR;
    return false;
  }
  const size_t slash = dir.find_last_of('/');
  // Parents come first: for "/a/b" this makes "/a", then "/a/b". The slash > 0 test ends the
  // recursion below the root.
  if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash), err)) return false;
  // EEXIST counts as success, because another process may have made the directory since the stat
  // above.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *err = errno;
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> distinct_newest(const std::vector<std::string>& lines, size_t max) {
  std::vector<std::string> kept;
  std::unordered_set<std::string> seen;
  // Walking back from the newest makes the first sight of a line its last place: a, b, a, c with
  // max 2 keeps c, a, which the reversal turns into a, c.
  for (auto it = lines.rbegin(); it != lines.rend() && kept.size() < max; ++it)
    if (!it->empty() && seen.insert(*it).second) kept.push_back(*it);
  std::reverse(kept.begin(), kept.end());
  return kept;
}

bool HistoryFile::load(std::vector<std::string>* lines, std::string* why) const {
  lines->clear();
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG test
  // then refuses it.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    *why = reason("cannot read", path_, errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *why = "cannot read history " + path_ + ": not a regular file";
    return false;
  }
  std::string text;
  int err = 0;
  // read_text closes fd itself, so no case here does.
  switch (read_text(fd, MAX_FILE_BYTES, &text, &err)) {
    case ReadText::Ok: break;
    case ReadText::Error:
      *why = reason("cannot read", path_, err);
      return false;
    case ReadText::TooLarge:
      *why = "cannot read history " + path_ + ": larger than 1 MiB, not a history file";
      return false;
  }
  std::vector<std::string> all;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline still counts; pos then passes the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    all.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  *lines = distinct_newest(all, MAX_LINES);
  return true;
}

bool HistoryFile::add(const std::string& line, std::string* why) const {
  if (line.empty() || line.find('\n') != std::string::npos) return true;  // never a stored line
  std::vector<std::string> lines;
  // A file that cannot be loaded is left as it is, not replaced by a history of one line.
  if (!load(&lines, why)) return false;
  lines.push_back(line);
  lines = distinct_newest(lines, MAX_LINES);
  std::string text;
  for (const std::string& l : lines) text += l + '\n';

  const size_t slash = path_.find_last_of('/');
  // Both "history" and "/history" give an empty dir, which make_dirs accepts.
  const std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash);
  int err = 0;
  if (!make_dirs(dir, &err)) {
    *why = reason("cannot write", path_, err);
    return false;
  }
  // mkostemp creates the file itself (O_EXCL: never through a planted link), mode 0600.
  std::string temp = path_ + ".XXXXXX";
  // The temporary file lies in the same directory, so the rename stays within one file system.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *why = reason("cannot write", path_, errno);
    return false;
  }
  // Past a file size limit the write comes back short instead of ending the process.
  struct sigaction quiet {}, saved {};
  quiet.sa_handler = SIG_IGN;
  const bool hushed = ::sigaction(SIGXFSZ, &quiet, &saved) == 0;
  // The data is synced before the rename, so the new name does not come to stand for unwritten
  // content.
  bool ok = ::fchmod(fd, 0600) == 0 && write_text(fd, text) && ::fsync(fd) == 0;
  // Saved at once, because sigaction and close may overwrite errno.
  err = errno;
  if (hushed) ::sigaction(SIGXFSZ, &saved, nullptr);
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    *why = reason("cannot write", path_, err);
  }
  return ok;
}

}  // namespace app
