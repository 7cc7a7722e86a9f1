// Directory search: findfirst takes one snapshot of the directory in DOS name order ("." and
// ".." first outside the root) and findnext walks it, so changes during a walk neither skip nor
// repeat entries. Only entries whose name matches are stat'ed. The walks live in a small pool,
// found again through ff_reserved; a walk never finished is dropped when the pool needs its
// slot, so none leaks. A walk keeps its directory open (O_PATH) while it holds its slot: each
// entry is stat'ed and erased by its name in it, not by a walk of its whole host path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"
#include "platform/dos/state.h"

namespace dos {
namespace detail {

// Directories get FA_DIREC, regular files FA_ARCH, and devices, pipes and the like FA_SYSTEM.
// FA_RDONLY follows the owner's write bit alone, not what this process may do. A leading dot means
// hidden, except for "." and ".." themselves.
int attributes_of(const std::string& host_name, const struct ::stat& st, bool is_dot_entry) {
  int a = 0;
  if (S_ISDIR(st.st_mode))
    a |= FA_DIREC;
  else if (S_ISREG(st.st_mode))
    a |= FA_ARCH;
  else
    a |= FA_SYSTEM;
  if (!(st.st_mode & S_IWUSR)) a |= FA_RDONLY;
  if (!is_dot_entry && !host_name.empty() && host_name[0] == '.') a |= FA_HIDDEN;
  return a;
}

// Packs local time: the date as years since 1980, month and day from bits 9, 5 and 0, the time as
// hours, minutes and half seconds from bits 11, 5 and 0. 15 March 2024 is 44 << 9 | 3 << 5 | 15 =
// 22639.
void pack_time(time_t t, uint16_t* dos_date, uint16_t* dos_time) {
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year + 1900 < 1980) {
    *dos_date = (1 << 5) | 1;  // 01-01-1980
    *dos_time = 0;
    return;
  }
  // Seven bits of year end at 1980 + 127 = 2107; later times become the last moment that fits,
  // 23:59:58, as 29 stands for 58 seconds.
  if (tm.tm_year + 1900 > 2107) {
    *dos_date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    *dos_time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  *dos_date = static_cast<uint16_t>(((tm.tm_year + 1900 - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *dos_time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

namespace {

constexpr int kSlots = kSearchSlots;
// Not below kSlots, so slot_of finds no walk for it: a label search has one result, and the next
// call ends it.
constexpr unsigned char kNoSlot = 0xff;

SearchPool& pool() { return dos_state().pool; }

struct Found {
  int attrib;
  uint16_t time, date;
  long size;
  char name[13];
};

// Writes the handle of a walk into the caller's 21 reserved bytes: two mark letters, the slot,
// then gen. gen starts at the odd offset 3, hence memcpy here and in slot_of.
void mark(char* reserved, unsigned char slot, uint32_t gen) {
  std::memset(reserved, 0, 21);
  reserved[0] = 'T';
  reserved[1] = 'b';
  reserved[2] = static_cast<char>(slot);
  std::memcpy(reserved + 3, &gen, sizeof gen);
}

// The bytes come back from the caller, so each part is checked before use. A handle whose slot has
// since gone to another walk fails on gen and gives null.
Search* slot_of(const char* reserved) {
  if (reserved[0] != 'T' || reserved[1] != 'b') return nullptr;
  unsigned char slot = static_cast<unsigned char>(reserved[2]);
  uint32_t gen;
  std::memcpy(&gen, reserved + 3, sizeof gen);
  if (slot >= kSlots) return nullptr;
  Search& s = pool().slots[slot];
  if (!s.used || s.gen != gen) return nullptr;
  return &s;
}

// A free slot, or the one used least recently.
int take_slot() {
  SearchPool& p = pool();
  int best = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!p.slots[i].used) return i;
    if (p.slots[i].last_use < p.slots[best].last_use) best = i;
  }
  return best;
}

void release(Search* s) {
  s->used = false;
  s->entries.reset();
  if (s->dir_fd >= 0) ::close(s->dir_fd);
  s->dir_fd = -1;
  s->holds = -1;
}

// The entry `path` names relative to the directory open as `at` (AT_FDCWD: a full path).
bool fill(int at, const char* path, const std::string& host_name, const std::string& dos_name,
          bool dot_entry, int search_attrib, bool ro_drive, Found* f, mode_t* followed = nullptr) {
  struct ::stat st;
  bool is_link_to_nothing = false;
  if (::fstatat(at, path, &st, 0) != 0) {
    if (::fstatat(at, path, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    is_link_to_nothing = true;
  }
  if (followed) *followed = is_link_to_nothing ? 0 : st.st_mode;
  int a = attributes_of(host_name, st, dot_entry);
  if (ro_drive && !(a & FA_DIREC)) a |= FA_RDONLY;
  // Hidden, system and directory entries qualify only through the search attribute.
  if (a & ~search_attrib & (FA_HIDDEN | FA_SYSTEM | FA_DIREC)) return false;
  f->attrib = a;
  pack_time(st.st_mtime, &f->date, &f->time);
  f->size = (a & FA_DIREC) ? 0 : static_cast<long>(st.st_size);
  std::memset(f->name, 0, sizeof f->name);
  std::strncpy(f->name, dos_name.c_str(), sizeof f->name - 1);
  return true;
}

// A pattern without wildcards matches one name at most, found without a walk.
bool exact_name(const Pattern& p, std::string* name) {
  if (!p.valid || p.dot || p.dotdot) return false;
  if (p.name.find_first_of("*?") != std::string::npos || p.ext.find_first_of("*?") != std::string::npos)
    return false;
  *name = p.ext.empty() ? p.name : p.name + "." + p.ext;
  return true;
}

bool step(Search* s, Found* f) {
  s->last_use = ++pool().clock;
  bool ro = mapped(s->drive) && mapped(s->drive)->read_only;
  s->found_host.clear();
  for (; s->pos < s->dots; ++s->pos) {
    bool dotdot = s->pos == 1;
    if (!match_dot_entry(s->pattern, dotdot)) continue;
    if (fill(AT_FDCWD, (dotdot ? s->parent_host : s->dir_host).c_str(), dotdot ? ".." : ".",
             dotdot ? ".." : ".", true, s->attrib, ro, f)) {
      ++s->pos;
      return true;
    }
  }
  const auto& entries = *s->entries;
  while (s->pos - s->dots < entries.size()) {
    size_t i = s->pos++ - s->dots;
    std::string dos = entries.dos(i);
    if (!match(s->pattern, dos)) continue;
    std::string host(entries.host(i));
    const bool by_name = s->dir_fd >= 0;
    const std::string path = by_name ? std::string() : join(s->dir_host, host);
    if (fill(by_name ? s->dir_fd : AT_FDCWD, by_name ? host.c_str() : path.c_str(), host, dos, false,
             s->attrib, ro, f, &s->found_mode)) {
      s->found_host = std::move(host);
      return true;
    }
  }
  return false;
}

// 0 found; otherwise the DOS error: 2 no such file, 3 no such path, 18 no more files.
unsigned first(const char* path, int attrib, char* reserved, Found* f) {
  std::memset(reserved, 0, 21);
  if (!path) return 3;
  int drive;
  std::string rest, dirpart, mask;
  if (!take_drive(path, &drive, &rest)) return 15;
  split_last(rest, &dirpart, &mask);
  if (attrib == FA_LABEL) {
    const Drive* d = mapped(drive);
    if (d->label.empty()) return 18;
    mark(reserved, kNoSlot, 0);
    std::memset(f, 0, sizeof *f);
    f->attrib = FA_LABEL;
    pack_time(::time(nullptr), &f->date, &f->time);
    std::strncpy(f->name, d->label.c_str(), sizeof f->name - 1);
    return 0;
  }
  OneLook look;
  DirRef dir;
  if (!resolve_dir(drive, dirpart, &dir)) return 3;
  Pattern pattern = parse_pattern(mask);
  if (!pattern.valid) return 2;
  ListingPtr listing = list_dir(dir.host);
  if (!listing) return 3;
  Listing::Snapshot entries;
  std::string exact;
  if (exact_name(pattern, &exact)) {
    std::optional<Entry> e = listing->find_dos(exact);
    if (!e) return 2;
    entries = ListingSnapshot::of(*e);
  } else {
    entries = listing->snapshot();
  }
  int slot = take_slot();
  SearchPool& p = pool();
  Search& s = p.slots[slot];
  release(&s);
  s.used = true;
  s.gen = ++p.gen;
  s.drive = drive;
  s.attrib = attrib;
  s.pattern = pattern;
  s.entries = std::move(entries);
  s.dir_host = dir.host;
  // Without a descriptor (none to be had) the walk goes by full host paths.
  s.dir_fd = ::open(dir.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  s.dots = dir.parts.empty() ? 0 : 2;
  if (s.dots) {
    std::vector<std::string> up(dir.parts.begin(), dir.parts.end() - 1);
    s.parent_host = host_of(*mapped(drive), up);
  }
  s.pos = 0;
  if (!step(&s, f)) {
    release(&s);
    return 2;
  }
  mark(reserved, static_cast<unsigned char>(slot), s.gen);
  return 0;
}

unsigned next(char* reserved, Found* f) {
  Search* s = slot_of(reserved);
  if (!s) return 18;
  if (!step(s, f)) {
    release(s);
    // The slot is free again and the handle wiped, so further calls keep answering 18.
    std::memset(reserved, 0, 21);
    return 18;
  }
  return 0;
}

void to_ffblk(const Found& f, ffblk* info) {
  info->ff_attrib = static_cast<char>(f.attrib);
  info->ff_ftime = f.time;
  info->ff_fdate = f.date;
  info->ff_fsize = f.size;
  std::memcpy(info->ff_name, f.name, sizeof info->ff_name);
}

void to_find_t(const Found& f, find_t* info) {
  info->attrib = static_cast<char>(f.attrib);
  info->wr_time = f.time;
  info->wr_date = f.date;
  info->size = f.size;
  std::memcpy(info->name, f.name, sizeof info->name);
}

}  // namespace

unsigned walk_size(const char* reserved) {
  Search* s = slot_of(reserved);
  if (!s) return 0;
  if (s->total < 0) {
    long n = 0;
    // Names alone are compared, without a stat, so entries the search attribute turns away are
    // counted too.
    for (size_t i = 0; i < s->dots; ++i) n += match_dot_entry(s->pattern, i == 1);
    const auto& entries = *s->entries;
    for (size_t i = 0; i < entries.size(); ++i) n += match(s->pattern, entries.dos(i));
    s->total = n;
  }
  return static_cast<unsigned>(s->total);
}

// Ends every walk; handles still held by callers then answer "no more files".
void clear_searches() {
  for (Search& s : pool().slots) release(&s);
}

int searches_in_use() {
  int n = 0;
  for (const Search& s : pool().slots) n += s.used;
  return n;
}

}  // namespace detail

using namespace detail;

// Any DOS error becomes -1, and info is filled only on success, apart from its reserved bytes.
// _dos_findfirst returns the error itself.
int findfirst(const char* path, ffblk* info, int attrib) {
  Found f;
  if (first(path, attrib, info->ff_reserved, &f) != 0) return -1;
  to_ffblk(f, info);
  return 0;
}

int findnext(ffblk* info) {
  Found f;
  if (next(info->ff_reserved, &f) != 0) return -1;
  to_ffblk(f, info);
  return 0;
}

int unlink_found(const ffblk* info) {
  Search* s = info ? slot_of(info->ff_reserved) : nullptr;
  if (!s || s->found_host.empty() || !mapped(s->drive) || mapped(s->drive)->read_only) return -1;
  // As unlink: no directory (nor a link to one), and no read-only file, even for root.
  if (S_ISDIR(s->found_mode) || (s->found_mode != 0 && !(s->found_mode & S_IWUSR))) return -1;
  const bool by_name = s->dir_fd >= 0;
  const std::string host = by_name ? s->found_host : join(s->dir_host, s->found_host);
  const bool hold = by_name && holding_pays(s->dir_fd, &s->holds);
  if (erase_at(by_name ? s->dir_fd : AT_FDCWD, host.c_str(), hold) != 0) {
    forget_dir(s->dir_host);
    return -1;
  }
  note_removed(s->dir_host, s->found_host);
  s->found_host.clear();
  return 0;
}

unsigned search_size(const ffblk* info) { return info ? walk_size(info->ff_reserved) : 0; }

unsigned _dos_findfirst(const char* path, unsigned attrib, find_t* info) {
  Found f;
  unsigned r = first(path, static_cast<int>(attrib), info->reserved, &f);
  if (r == 0) to_find_t(f, info);
  return r;
}

unsigned _dos_findnext(find_t* info) {
  Found f;
  unsigned r = next(info->reserved, &f);
  if (r == 0) to_find_t(f, info);
  return r;
}

}  // namespace dos
