// Private declarations of the DOS layer: the drive table, DOS name rules and aliases, directory
// listings, path resolution and wildcard matching. Nothing here is seen above the platform.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
// The alias basis of a host name: "PP" + 4 hex digits of its hash, and its extension "EXT".
void alias_basis(const std::string& host, std::string* basis, std::string* ext);
std::string upper(std::string s);
std::string lower(std::string s);

struct Entry {
  std::string dos;   // the DOS name as the shell sees it (upper case)
  std::string host;  // the host name
  unsigned char dtype = 0;  // d_type from readdir
  bool aliased = false;     // dos is an alias, not the host name itself
};

// Builds the DOS names of a set of distinct host names (aliases included) and sorts them by
// DOS name: the pure part of a listing, and the reference that Listing's updates must equal.
void assign_dos_names(std::vector<Entry>* entries);
// The group key of a host name's alias ("BASIS.EXT"), and a host name that shows as itself
// (a valid 8.3 name as it stands; no trailing dot) with its canonical form.
std::string alias_group(const std::string& host);
bool plain_name(const std::string& host, std::string* canon);
// The n-th candidate alias of a group key: BASIS~N.EXT, the basis cut so that it fits 8.
std::string alias_candidate(const std::string& group, int n);

// One directory's entries with their DOS names ("." and ".." are not in it), changed in place
// one entry at a time by the changes this layer makes. After any series of add and remove the
// names are exactly those assign_dos_names gives the same host names, so no alias depends on
// the order in which entries came. Lookups and changes cost O(log n); a change that touches
// the rare aliases numbered 10 and above renames the whole directory again.
class Listing {
 public:
  using Snapshot = std::shared_ptr<const std::vector<Entry>>;
  explicit Listing(std::vector<Entry> hosts);  // host and dtype of each; names are assigned
  const Entry* find_dos(const std::string& canon) const;
  const Entry* find_host(const std::string& host) const;
  // True when two or more host names have this canonical form: all show under aliases.
  bool has_case_twins(const std::string& canon) const { return dup_canon_.count(canon) != 0; }
  size_t size() const { return by_dos_.size(); }
  // Every entry in DOS name order, as it is now; later changes do not reach a snapshot taken.
  Snapshot snapshot() const;
  // False (and no change) when the host name is already there, or is missing.
  bool add(const std::string& host, unsigned char dtype);
  bool remove(const std::string& host);

 private:
  struct Member {
    std::string host, alias;
    unsigned char dtype;
  };
  struct Group {
    std::vector<Member> members;  // by host name
    bool wide = false;            // some alias is numbered 10 or above
  };
  void build(std::vector<Entry> sorted);
  void join_group(const std::string& host, unsigned char dtype);
  unsigned char leave_group(const std::string& host);  // its d_type
  void renumber(const std::string& key);
  void place_plain(const std::string& canon, const std::string& host, unsigned char dtype);
  void plain_string_changed(const std::string& name);
  void rebuild();

  std::map<std::string, Entry> by_dos_;
  std::unordered_map<std::string, std::vector<std::string>> dup_canon_;  // 2+ hosts, one canon
  std::unordered_map<std::string, Group> groups_;
  int wide_groups_ = 0;
  bool must_rebuild_ = false;
  mutable Snapshot snapshot_;
};
using ListingPtr = std::shared_ptr<const Listing>;

// The listing of a host directory, served from a small cache while the directory has not
// changed; null when it cannot be read. A listing returned changes in place when this layer
// changes its directory: keep no pointer into it across such a change.
ListingPtr list_dir(const std::string& host_dir);
// After a change made through this layer: the cached listing takes it in place.
void note_added(const std::string& host_dir, const std::string& name, unsigned char dtype);
void note_removed(const std::string& host_dir, const std::string& name);
void forget_dir(const std::string& host_dir);  // after a failed change: read it again
void forget_all_dirs();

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
// False for a bad drive, a bad name, or a directory part that does not resolve.
bool resolve_target(const char* path, Target* t);
// Splits off the last part: everything up to the last '\' or '/' (after the drive) is the
// directory. The last part is returned raw.
void split_last(const std::string& rest, std::string* dir, std::string* last);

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

// ---- state reset --------------------------------------------------------------------------
void close_all_handles();
void clear_searches();
int searches_in_use();                 // walks held in the search pool (for tests)
unsigned long long host_read_calls();  // read(2) calls made for DOS reads (for tests)
unsigned long long dir_reads();        // full directory reads made by list_dir (for tests)
// True when host path `dir` (a directory) is the root or the current directory of a drive.
bool is_root_or_cwd(const struct ::stat& st);

}  // namespace dos::detail
