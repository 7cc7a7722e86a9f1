// Current directories and the directory tree: getcwd, chdir, mkdir, rmdir. rmdir refuses the
// root and the current directory of every drive, and a directory that is not empty.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"

namespace dos {
namespace detail {
namespace {

constexpr size_t kMaxCwd = 64;  // "\DIR\SUB", so that "\DIR\SUB\" fits a 65-character directory part

// "\DIR\SUB" of a drive's host parts, through the DOS names of each level.
bool dos_dir_string(const Drive& d, const std::vector<std::string>& parts, std::string* out) {
  std::string s = "\\";
  std::string host = d.root;
  for (size_t i = 0; i < parts.size(); ++i) {
    ListingPtr listing = list_dir(host);
    if (!listing) return false;
    std::optional<Entry> e = listing->find_host(parts[i]);
    if (!e) return false;
    if (i) s += '\\';
    s += e->dos;
    host = join(host, parts[i]);
  }
  *out = s;
  return true;
}

bool same_dir(const std::string& host, const struct ::stat& st) {
  struct ::stat other;
  return ::stat(host.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

}  // namespace

bool is_root_or_cwd(const struct ::stat& st) {
  for (const Drive& d : drives()) {
    if (!d.mapped) continue;
    if (same_dir(d.root, st) || same_dir(host_of(d, d.cwd), st)) return true;
  }
  return false;
}

}  // namespace detail

using namespace detail;

char* getcwd(char* buf, int size) {
  Drive* d = mapped(current_drive());
  if (!d || !buf || size <= 0) return nullptr;
  std::string dir;
  if (!dos_dir_string(*d, d->cwd, &dir)) return nullptr;
  std::string s = std::string(1, static_cast<char>('A' + current_drive())) + ":" + dir;
  if (s.size() + 1 > static_cast<size_t>(size)) return nullptr;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return buf;
}

int chdir(const char* path) {
  if (!path || !*path) return -1;
  int drive;
  std::string rest;
  if (!take_drive(path, &drive, &rest) || rest.empty()) return -1;
  DirRef dir;
  if (!resolve_dir(drive, rest, &dir)) return -1;
  Drive* d = mapped(drive);
  std::string text;
  if (!dos_dir_string(*d, dir.parts, &text) || text.size() > kMaxCwd) return -1;
  d->cwd = dir.parts;
  return 0;
}

int mkdir(const char* path) {
  Target t;
  if (!resolve_target(path, &t) || t.exists || t.is_dir_ref || t.blocked) return -1;
  if (mapped(t.dir.drive)->read_only) return -1;
  if (::mkdir(t.host.c_str(), 0777) != 0) {
    forget_dir(t.dir.host);
    return -1;
  }
  note_added(t.dir.host, t.host_name, DT_DIR);
  return 0;
}

int rmdir(const char* path) {
  Target t;
  if (!resolve_target(path, &t) || !t.exists || t.is_dir_ref) return -1;
  if (mapped(t.dir.drive)->read_only) return -1;
  struct ::stat st;
  if (::stat(t.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  if (is_root_or_cwd(st)) return -1;
  if (::rmdir(t.host.c_str()) != 0) {
    forget_dir(t.dir.host);
    return -1;
  }
  note_removed(t.dir.host, t.host_name);
  forget_dir(t.host);
  return 0;
}

}  // namespace dos
