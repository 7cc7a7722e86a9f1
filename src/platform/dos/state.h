// The DOS layer's mutable state, all of it in one DosState: the drives and the current drive,
// the file handles, the listing cache and its directory watches, the alias tables, the search
// pool, the clock's offset and the counters the tests read. A member's default initialiser is
// its value as a run starts, so a newly built DosState is the layer as it starts and
// fresh_state() (dos.h) gives exactly that. Private to the DOS layer.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/internal.h"

namespace dos::detail {

constexpr int kHandles = 40;
constexpr int kSearchSlots = 8;

struct Handle {
  bool used = false;
  int fd = -1;
  bool can_read = false, can_write = false;
  std::vector<char> buf;
  size_t pos = 0, len = 0;  // unread bytes of the read-ahead: buf[pos, len)
  off_t fd_pos = 0;         // the host file position as the DOS calls see it
  off_t size = 0;           // the file's size when opened
  bool fresh = false;       // made by creat and written only at its end: nothing past fd_pos
  // While a copy_file in the kernel is inside a step: where the file ends by the blocks
  // reported (it may hold more), and the process copying; -1 otherwise.
  off_t copy_end = -1;
  pid_t copy_owner = 0;
};

// A directory listing kept in the cache (listing.cpp).
struct Cached {
  std::string dir;
  dev_t dev;
  ino_t ino;
  struct timespec mtime, ctime;
  off_t size;
  bool settled;
  bool changed_by_us;  // the listing has our changes; the directory's record is to be taken anew
  std::shared_ptr<Listing> listing;
  // Watched: the watches of "/", each directory below it and the directory itself, and the
  // name of each of those directories in its parent ("" for "/"). Empty: not watched.
  std::vector<int> wds;
  std::vector<std::string> names;
};

// The inotify descriptor shared by every watched directory (dirwatch.cpp).
struct Watches {
  int fd = -2;                          // -2 not tried yet, -1 none to be had
  std::unordered_map<int, int> users;   // watch -> its users
  bool on = true;
};

// One directory's aliases, however the directory is reached (aliases.cpp).
struct AliasTables {
  std::unordered_map<std::string, std::shared_ptr<AliasTable>> by_path, by_real_path;
};

// A findfirst walk held for findnext (search.cpp).
struct Search {
  bool used = false;
  uint32_t gen = 0;
  uint64_t last_use = 0;
  int drive = 0;
  int attrib = 0;
  Pattern pattern;
  Listing::Snapshot entries;
  std::string dir_host, parent_host;
  int dir_fd = -1;  // dir_host open (O_PATH) while the slot is used; -1 when none
  size_t dots = 0;  // 2 outside the root ("." and ".."), 0 at the root
  size_t pos = 0;   // next position: 0 .. dots-1 the dot entries, then the listing
  long total = -1;  // names of the snapshot that match, counted when first asked
  // The entry found last: its host name ("" for a dot entry), and its mode as stat found it
  // (0 when only lstat could, a link to nothing).
  std::string found_host;
  mode_t found_mode = 0;
  signed char holds = -1;  // the file system may hold erased files (holding_pays): -1 unknown
};

struct SearchPool {
  Search slots[kSearchSlots];
  uint64_t clock = 0;
  uint32_t gen = 0;
};

struct Releases;  // release.cpp

struct DosState {
  std::array<Drive, kDrives> drives{};
  int current_drive = 2;  // C:
  std::vector<Handle> handles = std::vector<Handle>(kHandles);
  std::list<Cached> cache;
  int looks_open = 0;         // OneLook objects alive
  bool events_taken = false;  // during the outermost look, the events were read
  std::vector<DirEvent> events;  // scratch of take_events, kept for its capacity
  Watches watches;
  AliasTables alias_tables;
  SearchPool pool;
  long long clock_offset_us = 0;  // the DOS clock less the host's
  int erase_batches = 0;          // EraseBatch objects alive
  int batch_processors = 1;       // processors this process may run on, as the batch began
  bool hold_always = false;       // see hold_erased_always
  Releases* releases = nullptr;   // files held and their workers, while a batch holds any
  // What the tests count.
  unsigned long long host_reads = 0, host_writes = 0, kernel_copies = 0, dir_reads = 0;
};

// The home of the one DosState. Exit handlers (the console library's final wait) still list
// directories and write files, so the state must outlive every exit handler: the union never
// runs its member's destructor.
union DosStateHome {
  DosState s;
  DosStateHome();
  ~DosStateHome();
};
extern DosStateHome g_dos;

inline DosState& dos_state() { return g_dos.s; }

}  // namespace dos::detail
