// The path steps shared by copy, del and ren: turning a directory argument into a mask for all
// of its files, building the full source and destination names of one found file, and the
// single-key answers of their questions.
#pragma once

#include <cstddef>

namespace sh {

constexpr int PATH_SIZE = 500;  // src, dest, actual_src and actual_dest of copy and ren

// Bounded copy: at most size - 1 characters of from, and a NUL.
void copy_path(char* to, size_t size, const char* from);

// A path ending in '\' (or '/') gets "*.*"; a path without '*' or '?' that names a directory
// gets "\*.*" (the typed parts keep their spelling: "sub" becomes "sub\*.*", "C:\WORK"
// "C:\WORK\*.*"; a last name longer than 8.3 is cut as fnsplit cuts it, "verylongname" giving
// "verylong\*.*"). Returns 0, or -1 with the path unchanged when the result would not fit the DOS
// limits (path_fits) or the buffer of `size` bytes: a cut directory part could name another one.
int expand_dir_arg(char* path, size_t size);

// True when fnsplit takes the path without cutting its drive or directory part: at most 79
// characters, a directory part of at most 65. Name and extension may be longer; fnsplit cuts
// them to 8 and 4 characters, as DOS does with a typed name.
bool path_fits(const char* path);

// The wildcard step of make_actual_names, in place on a name or extension pattern of at most
// `size` - 1 characters: '?' takes the found part's character at its position (the pattern
// ends where the found part has none), '*' takes the rest of the found part and ends the
// pattern. A pattern without '*' or '?' is left alone.
void apply_pattern(char* pattern, size_t size, const char* found);

// From a found bare name NAME.EXT, the source argument and the destination argument:
// actual_src is the found file in the source's directory; actual_dest keeps the destination's
// drive and directory, and its name and extension come from the destination pattern (empty
// parts take the found ones). Both buffers hold PATH_SIZE bytes.
void make_actual_names(const char* found, const char* src, const char* dest, char* actual_src,
                       char* actual_dest);

// True when both DOS names reach one host file: the same inode, whatever the spelling, alias,
// hard link or symbolic link. False when either names no existing file.
bool same_host_file(const char* a, const char* b);

// True when the DOS name reaches an existing regular host file, shown by a search or not: a
// hidden file named through its alias, or a host file that a twin differing only in case
// leaves under an alias while its own name still reaches it.
bool reaches_file(const char* name);

// The one step behind every "(y/n)?" and "(y/n/s)?" question of copy, del and ren: reads keys
// with fgetchar until one of `keys` (lower-case letters; either case is accepted) comes, and
// returns it in lower case. Every other key, Enter and end of input (Ctrl+Z) included, is
// passed over. Only when the console has no window left to give keys is the answer 's' when it
// is allowed, else 'n'. ANSWER_BREAK when Ctrl+C or Ctrl+Break came instead: the command
// stops, and stopped() shows the ^C.
constexpr int ANSWER_BREAK = 0;
int answer_key(const char* keys);

}  // namespace sh
