// Private declarations of the DOS layer: the drive table, DOS name rules and aliases, directory
// listings, path resolution and wildcard matching. Nothing here is seen above the platform.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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
// The alias basis of a host name: "PP" + 4 hex digits of its hash, and its extension "EXT".
void alias_basis(const std::string& host, std::string* basis, std::string* ext);
std::string upper(std::string s);
std::string lower(std::string s);

struct Entry {
  std::string dos;   // the DOS name as the shell sees it (upper case)
  std::string host;  // the host name
  unsigned char dtype = 0;  // d_type from readdir
};

// One directory's entries in DOS name order ("." and ".." are not in it). Immutable once made.
struct Listing {
  std::vector<Entry> entries;
  const Entry* find_dos(const std::string& canon) const;  // binary search by DOS name
  const Entry* find_host(const std::string& host) const;  // linear
};
using ListingPtr = std::shared_ptr<const Listing>;

// Builds the DOS names of a set of host names (aliases included): the pure part of a listing.
void assign_dos_names(std::vector<Entry>* entries);
// The listing of a host directory (served from a small cache when the directory has not
// changed); null when it cannot be read.
ListingPtr list_dir(const std::string& host_dir);
void forget_dir(const std::string& host_dir);  // after a change made through this layer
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
// with '\' or '/'). ".." never climbs above the root. False when a part does not exist, is not
// a directory or is not a valid name.
bool resolve_dir(int drive, const std::string& rest, DirRef* out);

struct Target {
  DirRef dir;           // the directory that holds the last part
  std::string canon;    // canonical DOS name of the last part ("" for a directory reference)
  bool exists = false;  // the last part names an existing entry
  std::string host;     // full host path of the entry (or of the new entry, lower case)
  std::string host_name;  // its host name
  bool is_dir_ref = false;  // the path names a directory itself ("C:\", "X\..", "C:")
};
// Resolves a path whose last part may not exist yet (a new name is made in lower case). False
// for a bad drive, a bad name, or a directory part that does not resolve.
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
int searches_in_use();
unsigned long long host_read_calls();  // read(2) calls made for DOS reads (for tests)  // walks held in the search pool (for tests)
// True when host path `dir` (a directory) is the root or the current directory of a drive.
bool is_root_or_cwd(const struct ::stat& st);

}  // namespace dos::detail
