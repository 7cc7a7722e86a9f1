// DOS paths to host paths: the drive, the directory relative to the drive's current
// directory, '\' and '/', case-insensitive parts through the DOS names of each directory, and
// ".." resolved in DOS terms so that it never climbs above the drive's root.
#include <dirent.h>
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"

namespace dos {
namespace detail {

bool take_drive(const std::string& path, int* drive, std::string* rest) {
  if (path.size() >= 2 && path[1] == ':') {
    char c = path[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return false;
    *drive = c - 'A';
    *rest = path.substr(2);
  } else {
    *drive = current_drive();
    *rest = path;
  }
  return mapped(*drive) != nullptr;
}

namespace {

bool sep(char c) { return c == '\\' || c == '/'; }

bool is_directory(const std::string& dir, const Entry& e) {
  if (e.dtype == DT_DIR) return true;
  if (e.dtype != DT_LNK && e.dtype != DT_UNKNOWN) return false;
  struct ::stat st;
  return ::stat(join(dir, e.host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool resolve_dir(int drive, const std::string& rest, DirRef* out) {
  OneLook look;
  Drive* d = mapped(drive);
  if (!d) return false;
  std::vector<std::string> parts;
  if (rest.empty() || !sep(rest[0])) parts = d->cwd;
  std::string host = host_of(*d, parts);
  size_t at = 0;
  while (at < rest.size()) {
    size_t end = at;
    while (end < rest.size() && !sep(rest[end])) ++end;
    std::string part = rest.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
        host = host_of(*d, parts);
      }
      continue;
    }
    std::string canon;
    if (!cut_dos_name(part, &canon)) return false;
    ListingPtr listing = list_dir(host);
    if (!listing) return false;
    std::optional<Entry> e = listing->find_dos(canon);
    if (!e || !is_directory(host, *e)) return false;
    parts.push_back(e->host);
    host = join(host, e->host);
  }
  out->drive = drive;
  out->parts = std::move(parts);
  out->host = std::move(host);
  return true;
}

void split_last(const std::string& rest, std::string* dir, std::string* last) {
  size_t cut = rest.find_last_of("\\/");
  if (cut == std::string::npos) {
    dir->clear();
    *last = rest;
  } else {
    *dir = rest.substr(0, cut + 1);
    *last = rest.substr(cut + 1);
  }
}

bool resolve_target(const char* path, Target* t, bool probe) {
  *t = Target{};
  if (!path || !*path) return false;
  OneLook look;
  int drive;
  std::string rest, dirpart, last;
  if (!take_drive(path, &drive, &rest)) return false;
  split_last(rest, &dirpart, &last);
  if (!resolve_dir(drive, dirpart, &t->dir)) return false;
  if (last.empty() || last == "." || last == "..") {
    if (last == ".." && !t->dir.parts.empty()) {
      t->dir.parts.pop_back();
      t->dir.host = host_of(*mapped(drive), t->dir.parts);
    }
    t->is_dir_ref = true;
    t->exists = true;
    t->host = t->dir.host;
    return true;
  }
  if (!canon_dos_name(last, &t->canon)) return false;
  bool current = false;
  ListingPtr listing = list_dir(t->dir.host, &current);
  if (!listing) return false;
  std::optional<Entry> e = listing->find_dos(t->canon);
  std::string fresh = lower(t->canon);
  struct ::stat st;
  if (!e && probe && !current && ::lstat(join(t->dir.host, fresh).c_str(), &st) == 0) {
    // The new name is there on the host: read the directory again in case another program
    // made it since the listing was read.
    forget_dir(t->dir.host);
    listing = list_dir(t->dir.host);
    if (!listing) return false;
    e = listing->find_dos(t->canon);
    t->blocked = !e;  // there, but shown under an alias
  }
  if (e) {
    t->exists = true;
    t->host_name = e->host;
  } else {
    t->host_name = fresh;
    t->blocked = t->blocked || listing->name_blocked(t->canon);
  }
  t->host = join(t->dir.host, t->host_name);
  return true;
}

}  // namespace detail

std::string host_path(const char* dos_path) {
  detail::Target t;
  if (!detail::resolve_target(dos_path, &t) || t.blocked) return "";
  return t.host;
}

bool same_file(const char* a, const char* b) {
  OneLook look;
  detail::Target ta, tb;
  // b first: in a copy it is mostly a new name, and then a need not be looked up at all.
  if (!detail::resolve_target(b, &tb) || !tb.exists || tb.blocked) return false;
  if (!detail::resolve_target(a, &ta) || !ta.exists || ta.blocked) return false;
  struct ::stat sa, sb;
  if (::stat(ta.host.c_str(), &sa) != 0 || ::stat(tb.host.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace dos
