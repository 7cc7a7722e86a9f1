// The drive table: letters A to Z mapped to host directories, each with its own current
// directory; the current drive; the start directory; the --drive option.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"
#include "platform/dos/state.h"

namespace dos {
namespace detail {

// Keeps the drive slots in the shared DOS state, indexed by letter minus 'A', and rebuilds host
// paths from a drive's root plus the host names of its current directory's parts. Mapping stores a
// canonical root, which the start-directory search depends on because it compares roots with a
// canonical path as plain text. That search considers mapped slots alone, so drives must be mapped
// before it runs.
std::array<Drive, kDrives>& drives() { return dos_state().drives; }

int& current_drive() { return dos_state().current_drive; }

// The result points into the table itself, so changes through it last. Null covers both an
// out-of-range number and an unmapped letter, which lets callers pass unchecked numbers.
Drive* mapped(int drive) {
  if (drive < 0 || drive >= kDrives) return nullptr;
  Drive& d = drives()[drive];
  return d.mapped ? &d : nullptr;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string host_of(const Drive& d, const std::vector<std::string>& parts) {
  std::string path = d.root;
  for (const std::string& p : parts) path = join(path, p);
  return path;
}

namespace {

// Canonical host path, "" when it does not exist or is not a directory.
std::string canonical_dir(const std::string& dir) {
  char buf[PATH_MAX];
  if (!::realpath(dir.c_str(), buf)) return "";
  struct ::stat st;
  if (::stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return buf;
}

// The host parts of `path` below `root`, when path lies inside root.
bool parts_below(const std::string& root, const std::string& path, std::vector<std::string>* parts) {
  std::string rest;
  // "/" already ends in the separator, so the boundary test below would look one character too
  // far: at the 'h' of "/home".
  if (root == "/") {
    rest = path.substr(1);
  } else {
    if (path.compare(0, root.size(), root) != 0) return false;
    // The prefix must end at a part boundary: root "/srv/dos" does not hold "/srv/dosbox".
    if (path.size() > root.size() && path[root.size()] != '/') return false;
    // When path equals root, the min keeps substr within range and leaves no parts.
    rest = path.substr(std::min(path.size(), root.size() + 1));
  }
  parts->clear();
  size_t at = 0;
  while (at < rest.size()) {
    size_t slash = rest.find('/', at);
    if (slash == std::string::npos) slash = rest.size();
    if (slash > at) parts->push_back(rest.substr(at, slash - at));
    at = slash + 1;
  }
  return true;
}

}  // namespace
}  // namespace detail

using namespace detail;

bool map_drive(char letter, const std::string& host_dir, const std::string& label, bool read_only,
               std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  char up = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  if (up < 'A' || up > 'Z') return fail(std::string("bad drive letter '") + letter + "'");
  if (label.size() > 11) return fail("volume label longer than 11 characters: " + label);
  for (unsigned char c : label)
    if (c < 0x20 || c >= 0x7f) return fail("volume label with a character DOS does not take");
  std::string root = canonical_dir(host_dir);
  if (root.empty()) return fail("no such directory: " + host_dir);
  Drive& d = drives()[up - 'A'];
  // Every check is done by now, so a refused call leaves the old mapping intact; a repeated letter
  // starts over at its new root.
  d = Drive{};
  d.mapped = true;
  d.read_only = read_only;
  d.root = root;
  d.label = upper(label);
  forget_all_dirs();
  return true;
}

bool parse_drive_option(const std::string& value, std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why) *why = "--drive " + value + ": " + text;
    return false;
  };
  if (value.size() < 4 || value[1] != ':' || value[2] != '=')
    return fail("expected X:=DIR[,label=NAME][,ro]");
  char letter = value[0];
  std::string rest = value.substr(3);
  size_t comma = rest.find(',');
  std::string dir = rest.substr(0, comma);
  if (dir.empty()) return fail("no directory");
  std::string label;
  bool ro = false;
  while (comma != std::string::npos) {
    size_t next = rest.find(',', comma + 1);
    // For "/srv/dos,label=WORK,ro" the commas are at 8 and 19, so this takes 10 characters from 9:
    // "label=WORK". A trailing comma gives an empty option, which is refused.
    std::string opt = rest.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    if (opt == "ro") {
      ro = true;
    } else if (opt.compare(0, 6, "label=") == 0) {
      label = opt.substr(6);
    } else {
      return fail("unknown drive option '" + opt + "'");
    }
    comma = next;
  }
  std::string reason;
  if (!map_drive(letter, dir, label, ro, &reason)) return fail(reason);
  return true;
}

void set_start_directory(const std::string& host_dir) {
  std::string path = canonical_dir(host_dir);
  int best = -1;
  size_t best_len = 0;
  std::vector<std::string> best_parts;
  if (!path.empty()) {
    for (int i = 0; i < kDrives; ++i) {
      Drive* d = mapped(i);
      if (!d) continue;
      std::vector<std::string> parts;
      if (!parts_below(d->root, path, &parts)) continue;
      // With nested roots the longest wins: "/srv/games/x" goes to a drive on "/srv/games" before
      // one on "/srv". Identical roots keep the lowest letter.
      if (best < 0 || d->root.size() > best_len) {
        best = i;
        best_len = d->root.size();
        best_parts = parts;
      }
    }
  }
  if (best >= 0) {
    Drive& d = drives()[best];
    d.cwd = best_parts;
    // The DOS current directory is at most 64 characters ("\DIR\SUB"); a deeper host directory
    // starts at its deepest ancestor that fits.
    char buf[512];
    // Must precede the loop, since getcwd describes the current drive.
    current_drive() = best;
    // The 2 taken off is the "C:" prefix. A level without a DOS name makes getcwd fail and is
    // dropped too; the loop ends at the root at the latest.
    while (!d.cwd.empty() && (!dos::getcwd(buf, sizeof buf) || std::strlen(buf) - 2 > 64))
      d.cwd.pop_back();
    return;
  }
  if (mapped(2)) {
    current_drive() = 2;
  } else {
    for (int i = 0; i < kDrives; ++i)
      if (mapped(i)) {
        current_drive() = i;
        break;
      }
  }
  if (Drive* d = mapped(current_drive())) d->cwd.clear();
}

std::string host_cwd() {
  Drive* d = mapped(current_drive());
  if (!d) return "";
  return host_of(*d, d->cwd);
}

int getdisk() { return current_drive(); }

int setdisk(int drive) {
  // An unmapped drive is ignored without an error, and the result is the same either way; getdisk
  // shows whether the change took effect.
  if (mapped(drive)) current_drive() = drive;
  return kDrives;
}

}  // namespace dos
