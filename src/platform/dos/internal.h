// Private declarations of the DOS layer: the drive table, DOS name rules and aliases, directory
// listings, path resolution and wildcard matching. Nothing here is seen above the platform.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos.h"

namespace dos::detail {

// ---- drives (drives.cpp) -------------------------------------------------------------------
struct Drive {
  bool mapped = false;
  bool read_only = false;
  std::string root;                // canonical host directory, no trailing '/' except for "/"
  std::string label;               // upper case, at most 11 characters; "" = none
  std::vector<std::string> cwd;    // host names of the current directory below the root
};

constexpr int kDrives = 26;
std::array<Drive, kDrives>& drives();
int& current_drive();  // 0 = A
// The drive, or null when the number is out of range or the letter is unmapped.
Drive* mapped(int drive);
// Joins a host directory and a name ("/" + "x" = "/x").
std::string join(const std::string& dir, const std::string& name);
// Host path of root + parts.
std::string host_of(const Drive& d, const std::vector<std::string>& parts);

// ---- names (names.cpp) ---------------------------------------------------------------------
// True for the characters DOS allows in a file name (either case).
bool dos_char(unsigned char c);
// The canonical upper-case form "NAME" or "NAME.EXT" of a typed DOS file name (not "." or
// ".."); a trailing lone '.' means no extension. False when the name is not a valid 8.3 name.
bool canon_dos_name(const std::string& in, std::string* out);
// A typed name cut as DOS cuts it: the name part to 8 characters and the extension to 3, then
// canonical; used for directory parts, as parse_pattern cuts the last part of a search. False
// when a character DOS forbids is anywhere in it, or for no name part or a second dot.
bool cut_dos_name(const std::string& in, std::string* out);
std::string upper(std::string s);
std::string lower(std::string s);

struct Entry {
  std::string dos;   // the DOS name as the shell sees it (upper case)
  std::string host;  // the host name
  unsigned char dtype = 0;  // d_type from readdir
  bool aliased = false;     // dos is an alias, not the host name itself
  bool operator==(const Entry&) const = default;
};

// A host name that shows as itself (a valid 8.3 name as it stands; no trailing dot) and its
// canonical form.
bool plain_name(const std::string& host, std::string* canon);

// ---- aliases (aliases.cpp) -----------------------------------------------------------------
// What an alias of a host name is made of: up to six characters of the stem (before the last
// dot; leading dots, blanks and inner dots dropped, characters DOS forbids as '_') and three of
// the last extension, upper case.
void alias_parts(const std::string& host, std::string* stem, std::string* ext);
// STEM~N.EXT, the stem cut so that the name part stays 8 characters; "" when N is 0 or has
// more than 7 digits.
std::string alias_name(const std::string& stem, const std::string& ext, unsigned n);

// A DOS name as a fixed key: "NAME.EXT" upper case, at most 12 characters, NUL-padded, so that
// its byte order is the order of the names.
struct DosKey {
  char s[12];
  static bool make(std::string_view name, DosKey* out);  // false when longer than 12
  std::string str() const;
  std::string_view view() const { return std::string_view(s, strnlen(s, sizeof s)); }
  size_t hash() const { return std::hash<std::string_view>()(std::string_view(s, sizeof s)); }
  // Byte order through two big-endian words: no call per comparison in a lookup.
  bool operator<(const DosKey& o) const {
    uint64_t a = word8(s), b = word8(o.s);
    return a != b ? a < b : word4(s + 8) < word4(o.s + 8);
  }
  bool operator==(const DosKey& o) const { return std::memcmp(s, o.s, sizeof s) == 0; }

 private:
  static uint64_t word8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
  }
  static uint32_t word4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::little ? __builtin_bswap32(v) : v;
  }
};

// An open-addressing hash set of 32-bit indices into a table kept by its owner, which hashes
// and compares the items: 4 to 8 bytes an item, no node per item.
class IndexSet {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  // The index whose item `eq` accepts, among those of this hash; kNone when none.
  template <class Eq>
  uint32_t find(size_t hash, Eq&& eq) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      uint32_t v = slots_[i];
      if (v == kNone || eq(v)) return v;
    }
  }
  // Adds an index not in the set; hash_of(index) gives the hash of any index in it.
  template <class HashOf>
  void insert(size_t hash, uint32_t v, HashOf&& hash_of) {
    if ((used_ + 1) * 5 > slots_.size() * 4) {  // at most 80 % full
      std::vector<uint32_t> old = std::move(slots_);
      slots_.assign(std::max<size_t>(16, old.size() * 2), kNone);
      for (uint32_t o : old)
        if (o != kNone) put(hash_of(o), o);
    }
    put(hash, v);
    ++used_;
  }
  // Room for n indices in all, so that adding them moves nothing.
  template <class HashOf>
  void reserve(size_t n, HashOf&& hash_of) {
    size_t cap = std::max<size_t>(16, slots_.size());
    while (n * 5 > cap * 4) cap *= 2;
    if (cap == slots_.size()) return;
    std::vector<uint32_t> old = std::move(slots_);
    slots_.assign(cap, kNone);
    for (uint32_t o : old)
      if (o != kNone) put(hash_of(o), o);
  }

 private:
  void put(size_t hash, uint32_t v) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i] != kNone) i = (i + 1) & mask;
    slots_[i] = v;
  }
  std::vector<uint32_t> slots_;
  size_t used_ = 0;
};

// The aliases of one host directory in this run. Invariant: a DOS name once held by a host
// name (an alias given to it, or a plain name spelt like an alias that it showed as) stays
// held by that host name for the rest of the run; a host name keeps the alias it was given.
// Kept compactly, since a directory may hold millions of names: the host names in one string
// that is only ever appended to (listings and their snapshots share it), 20 bytes a record.
class AliasTable {
 public:
  struct Given {
    DosKey alias;
    uint32_t at;  // the host name in names()
    uint16_t len;
  };
  std::optional<DosKey> alias_of(std::string_view host) const;  // none given yet
  // The host name holding this DOS name (valid until the table next changes), or none.
  std::optional<std::string_view> holder(std::string_view dos) const;
  // The host name's alias: the one given before, else STEM~N.EXT with the lowest N of its
  // stem that no host name has held. None when every number of the stem is spent.
  std::optional<Given> give(std::string_view host);
  // A plain host name spelt like an alias holds that name, so no alias is ever made of it.
  void hold(std::string_view dos, std::string_view host);
  // Room for `names` more aliases of `bytes` host-name bytes in all, given without moving.
  void reserve(size_t names, size_t bytes);
  std::shared_ptr<const std::string> names() const { return names_; }
  std::string_view name(uint32_t at, uint16_t len) const { return std::string_view(*names_).substr(at, len); }

 private:
  struct Record {
    DosKey dos;
    uint32_t at;
    uint16_t len;
    bool given;  // dos is the host name's alias (else a plain name it holds)
  };
  struct Stem {
    DosKey key;     // "STEM.EXT"
    uint32_t next;  // lowest N not yet tried
  };
  uint32_t find_dos(const DosKey& k) const;
  uint32_t find_host(std::string_view host) const;
  uint32_t add(const DosKey& dos, std::string_view host, bool given);

  std::shared_ptr<std::string> names_ = std::make_shared<std::string>();
  std::vector<Record> records_;
  IndexSet by_dos_, by_host_;  // every record; the records of given aliases
  std::vector<Stem> stems_;
  IndexSet by_stem_;
};
// The table of a host directory, made when the directory is first seen and kept for the run.
std::shared_ptr<AliasTable> alias_table(const std::string& host_dir);

// Builds the DOS names a directory first seen with these host names shows (aliases numbered in
// host-name order) and sorts them by DOS name.
void assign_dos_names(std::vector<Entry>* entries);

// Where a host name lies: in a listing's names, or (in_table) in its alias table's names.
struct NameSlot {
  uint32_t at = 0;
  uint16_t len = 0;
  unsigned char dtype = 0;
  bool aliased : 1 = false;
  bool in_table : 1 = false;
};

// The host names of a directory as read: every name in one string, one slot each.
struct HostNames {
  std::string names;
  std::vector<NameSlot> slots;
};

struct DosRow {
  DosKey dos;
  NameSlot host;
};

// Rows in DOS name order, in runs of at most kRun rows, each run a slice of a block that
// snapshots may share: a lookup is two binary searches, a change moves or copies at most one
// run, a snapshot copies one small record a run, and a row costs little more than its 20 bytes.
class RowMap {
 public:
  static constexpr uint32_t kRun = 512;
  struct Run {
    std::shared_ptr<std::vector<DosRow>> block;
    uint32_t from = 0, n = 0;
    const DosRow* begin() const { return block->data() + from; }
    const DosRow* end() const { return begin() + n; }
  };
  void assign(std::vector<DosRow> sorted);  // keys unique and in order
  size_t size() const { return size_; }
  const DosRow* find(const DosKey& k) const;
  bool insert(const DosRow& r);  // false when the key is there
  bool erase(const DosKey& k);   // false when it is not
  const std::vector<Run>& runs() const { return runs_; }
  // Every row, in order, to be changed in place (not its key).
  template <class F>
  void each_mut(F&& f) {
    for (size_t r = 0; r < runs_.size(); ++r) {
      std::vector<DosRow>& b = own(r);
      for (DosRow& row : b) f(row);
    }
  }

 private:
  size_t run_of(const DosKey& k) const;  // the run that holds k, or would
  // Run r's block, made its own and holding the run's rows only. A run whose block is its own
  // may start past the block's front (rows erased there).
  std::vector<DosRow>& own(size_t r);
  std::vector<Run> runs_;
  size_t size_ = 0;
};

// Every entry of a listing in DOS name order, as it was when taken: the rows' runs and the host
// names shared with the listing (whose runs are copied before they change, and whose names are
// only ever appended to).
class ListingSnapshot {
 public:
  static std::shared_ptr<const ListingSnapshot> of(const Entry& e);  // one entry
  size_t size() const { return size_; }
  Entry operator[](size_t i) const;
  std::string dos(size_t i) const { return row(i).dos.str(); }
  std::string_view host(size_t i) const { return host_of(row(i).host); }
  bool operator==(const ListingSnapshot& o) const;

 private:
  friend class Listing;
  const DosRow& row(size_t i) const;
  std::string_view host_of(const NameSlot& n) const {
    return std::string_view(n.in_table ? *table_names_ : *names_).substr(n.at, n.len);
  }
  std::vector<RowMap::Run> runs_;
  std::vector<size_t> starts_;  // index of each run's first row
  size_t size_ = 0;
  std::shared_ptr<const std::string> names_, table_names_;
};

// One directory's entries with their DOS names ("." and ".." are not in it), changed in place
// one entry at a time by the changes this layer makes. A host name shows as itself when it is a
// plain name, no other host name here has its canonical form (case aside), and the run gave
// that name to no other host name; every other host name shows under its alias from the
// directory's AliasTable, given in host-name order when the listing is made. A change touches
// only the entry itself and the host names of its canonical form: lookups and changes cost
// O(log n), and nothing is ever renumbered. Kept compactly (a small fixed record an entry, the
// host names of plain entries in one string, those of aliased ones in the table's), since up
// to eight directories of any size stay cached.
class Listing {
 public:
  using Snapshot = std::shared_ptr<const ListingSnapshot>;
  Listing(std::vector<Entry> hosts, std::shared_ptr<AliasTable> aliases);
  Listing(HostNames hosts, std::shared_ptr<AliasTable> aliases);
  // The entry listed under this name, else the entry still here that the run gave it to (an
  // alias of a host name that shows as itself again). A retired name finds nothing.
  std::optional<Entry> find_dos(const std::string& canon) const;
  std::optional<Entry> find_host(const std::string& host) const;
  // True when a new entry made under this canonical name (in lower case on the host) would not
  // show under it: host names of that form are here under aliases, or the run gave the name to
  // another host name.
  bool name_blocked(const std::string& canon) const;
  size_t size() const { return by_dos_.size(); }
  // Every entry in DOS name order, as it is now; later changes do not reach a snapshot taken.
  Snapshot snapshot() const;
  // False (and no change) when the host name is already there, or is missing.
  bool add(const std::string& host, unsigned char dtype);
  bool remove(const std::string& host);

 private:
  struct Member {
    std::string host;
    unsigned char dtype;
  };
  std::string_view host_of(const NameSlot& n) const {
    return n.in_table ? aliases_->name(n.at, n.len) : std::string_view(*names_).substr(n.at, n.len);
  }
  Entry entry(const DosRow& r) const;
  // The row listed for this host name, or null.
  const DosRow* slot_of_host(const std::string& host) const;
  NameSlot intern(const std::string& host, unsigned char dtype, bool aliased);
  void drop(DosKey key);
  void list(const std::string& dos, NameSlot slot);
  // The host names of a canonical form, listed as they are now.
  std::vector<Member> members_of(const std::string& canon) const;
  // Lists the members of a canonical form anew: as itself for a lone member that may show so,
  // else under aliases (given now, or collected into `later` to be given in host-name order).
  void settle(const std::string& canon, const std::vector<Member>& members, std::vector<Member>* later);
  void list_alias(const Member& m);

  RowMap by_dos_;
  // The host names of entries that show as themselves, appended to and never changed in place:
  // snapshots share it. Names of entries gone are dead bytes, dropped by making a new string
  // once they are most of it.
  std::shared_ptr<std::string> names_;
  size_t dead_ = 0;
  // Plain host names that show under aliases, by canonical form.
  std::unordered_map<std::string, std::vector<std::string>> hidden_;
  std::shared_ptr<AliasTable> aliases_;
  mutable Snapshot snapshot_;
};
using ListingPtr = std::shared_ptr<const Listing>;

// The listing of a host directory, served from a small cache while the directory has not
// changed; null when it cannot be read. A listing returned changes in place when this layer
// changes its directory: keep no pointer into it across such a change. *current (if given)
// tells that the listing is watched: it holds every change that ended before this look, so
// looking for a name on the host could find nothing it lacks.
ListingPtr list_dir(const std::string& host_dir, bool* current = nullptr);
using dos::OneLook;  // see dos.h

// After a change made through this layer: the cached listing takes it in place.
void note_added(const std::string& host_dir, const std::string& name, unsigned char dtype);
void note_removed(const std::string& host_dir, const std::string& name);
void forget_dir(const std::string& host_dir);  // after a failed change: read it again
void forget_all_dirs();

// ---- directory watches (dirwatch.cpp) -----------------------------------------------------
// A watch on one host directory (not followed through a symbolic link) reports every entry
// made, removed or renamed in it, and the directory itself moved or removed. The same
// directory watched twice gives the same watch, held until both let go. -1 when no watch can
// be had (no inotify, the host's limit reached, not a directory, a symbolic link).
int watch_dir(const std::string& dir);
void unwatch_dir(int wd);
// watch_dir gives -1 from now on (the watches taken stay until given back).
void stop_watching();
// For tests: with watches off, watch_dir gives -1 and listings are checked by stat.
void use_dir_watches(bool on);
struct DirEvent {
  int wd;
  uint32_t mask;     // inotify's event bits
  std::string name;  // the entry's name; "" for an event of the directory itself
};
// Every event come in since the last call, in order. False when events were lost (the queue
// overflowed or could not be read): then no watch can vouch for anything that came before.
bool read_dir_events(std::vector<DirEvent>* out);

// ---- paths (paths.cpp) ---------------------------------------------------------------------
struct DirRef {
  int drive = -1;
  std::vector<std::string> parts;  // host names below the drive root
  std::string host;                // host path of the directory
};

// Takes the drive off a DOS path: "X:" names that drive, else the current one. False when the
// drive is not mapped.
bool take_drive(const std::string& path, int* drive, std::string* rest);
// Resolves a DOS directory path on a drive (relative to its current directory unless it begins
// with '\' or '/'). ".." never climbs above the root. Each part is cut to 8.3 (cut_dos_name).
// False when a part does not exist, is not a directory or has a character DOS forbids.
bool resolve_dir(int drive, const std::string& rest, DirRef* out);

struct Target {
  DirRef dir;           // the directory that holds the last part
  std::string canon;    // canonical DOS name of the last part ("" for a directory reference)
  bool exists = false;  // the last part names an existing entry
  std::string host;     // full host path of the entry (or of the new entry, lower case)
  std::string host_name;  // its host name
  bool is_dir_ref = false;  // the path names a directory itself ("C:\", "X\..", "C:")
  // The name is listed nowhere, yet no entry may be made under it: a host entry of the new
  // lower-case name exists under an alias, or the new entry would show only as an alias too.
  bool blocked = false;
};
// Resolves a path whose last part may not exist yet (a new name is made in lower case). Only an
// entry listed under the DOS name exists: a host entry not shown under it is never reached.
// False for a bad drive, a bad name, or a directory part that does not resolve. A name not
// listed is looked for on the host (another program may have made it since the listing was
// read) unless `probe` is false: then the caller's own exclusive create is the probe.
bool resolve_target(const char* path, Target* t, bool probe = true);
// Splits off the last part: everything up to the last '\' or '/' (after the drive) is the
// directory. The last part is returned raw.
void split_last(const std::string& rest, std::string* dir, std::string* last);

// ---- erased files let go by workers (release.cpp) ------------------------------------------
// True when erase_at should hold files open in the directory open as dir_fd: an EraseBatch
// lives, a second processor can make the closes, and the directory is on a local block file
// system (or hold_erased_always is on). *fs_fits keeps what the file system was found to be
// for the next call on the same directory: -1 not looked at yet, 0 no, 1 yes.
bool holding_pays(int dir_fd, signed char* fs_fits);
// unlinkat(dir_fd, name, 0), 0 or -1 as it gives; with hold_it the file is held open across
// the unlink and let go by a worker. The name is gone when it returns 0.
int erase_at(int dir_fd, const char* name, bool hold_it);
// Waits until every held file is let go and no worker is left.
void settle_releases();
// For tests: holding_pays is true inside every batch, on any file system and processor count.
void hold_erased_always(bool on);

// ---- entries and attributes (search.cpp) --------------------------------------------------
int attributes_of(const std::string& host_name, const struct ::stat& st, bool is_dot_entry);
void pack_time(time_t t, uint16_t* dos_date, uint16_t* dos_time);

// ---- wildcards (wildcard.cpp) --------------------------------------------------------------
struct Pattern {
  bool valid = false;
  bool dot = false, dotdot = false;  // the patterns "." and ".."
  bool all = false;                  // name part "*" and extension "*" or no dot: matches every name
  std::string name, ext;             // upper case, cut to 8 and 3
  bool has_dot = false;
};
Pattern parse_pattern(const std::string& mask);
bool match(const Pattern& p, const std::string& dos_name);   // dos_name: "NAME" or "NAME.EXT"
bool match_dot_entry(const Pattern& p, bool dotdot);          // for "." and ".."

// ---- copies moved in the kernel (kcopy.cpp) ----------------------------------------------
// How the kernel's part of a copy_file ended.
enum class KernelEnd {
  done,     // the source's end: every byte moved and reported
  stopped,  // a step said stop: dst is cut back to the blocks reported
  left,     // the kernel cannot move the next bytes: dst is cut back to the blocks reported,
            // and the caller moves the rest itself
  failed,   // dst could not be cut back
};
// The source's bytes from src_at on moved to dst from dst_at on by the host, never through
// the process, and reported to `step` block by block as copy_file reports them. *dst_end
// follows the end of dst by the blocks reported; dst may hold more while a step runs. dst
// holds nothing past dst_at that it needs. *moved: the bytes reported.
KernelEnd kernel_copy(int src, off_t src_at, int dst, off_t dst_at, unsigned block,
                      const CopyStep& step, off_t* dst_end, off_t* moved);

// ---- state reset --------------------------------------------------------------------------
unsigned walk_size(const char* reserved);  // see search_size
void clear_searches();
int searches_in_use();                 // walks held in the search pool (for tests)
unsigned long long host_read_calls();  // read(2) calls made for DOS reads (for tests)
unsigned long long host_write_calls();  // write(2) calls made for DOS writes (for tests)
unsigned long long kernel_copies();     // copy_file calls that tried the kernel (for tests)
unsigned long long dir_reads();        // full directory reads made by list_dir (for tests)
// True when host path `dir` (a directory) is the root or the current directory of a drive.
bool is_root_or_cwd(const struct ::stat& st);

}  // namespace dos::detail
