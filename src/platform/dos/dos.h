// DOS run-time services over host directories: drives A to Z mapped to host directories, 8.3
// names (with stable aliases for host names that are not 8.3), directory search, files, the
// clock and the DOS version. Every path taken here is a DOS path ("C:\DIR\FILE.TXT", '\' or
// '/', any case); host paths never reach the callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace dos {

// Attribute bits, as search attribute and in ff_attrib.
constexpr int FA_RDONLY = 0x01;
constexpr int FA_HIDDEN = 0x02;
constexpr int FA_SYSTEM = 0x04;
constexpr int FA_LABEL = 0x08;
constexpr int FA_DIREC = 0x10;
constexpr int FA_ARCH = 0x20;

// Path-part limits, each with room for the terminating NUL.
constexpr int MAXPATH = 80;
constexpr int MAXDRIVE = 3;
constexpr int MAXDIR = 66;
constexpr int MAXFILE = 9;
constexpr int MAXEXT = 5;

// fnsplit result bits.
constexpr int WILDCARDS = 0x01;
constexpr int EXTENSION = 0x02;
constexpr int FILENAME = 0x04;
constexpr int DIRECTORY = 0x08;
constexpr int DRIVE = 0x10;

// Date packing: bits 15-9 year-1980, 8-5 month, 4-0 day. Time packing: bits 15-11 hour,
// 10-5 minute, 4-0 seconds/2.
struct ffblk {
  char ff_reserved[21];  // search state: which slot of the search pool this walk uses
  char ff_attrib;
  uint16_t ff_ftime;
  uint16_t ff_fdate;
  long ff_fsize;
  char ff_name[13];
};

struct find_t {
  char reserved[21];
  char attrib;
  uint16_t wr_time;
  uint16_t wr_date;
  long size;
  char name[13];
};

struct diskfree_t {
  uint16_t total_clusters;
  uint16_t avail_clusters;
  uint16_t sectors_per_cluster;
  uint16_t bytes_per_sector;
};

struct dosdate_t {
  uint8_t day;
  uint8_t month;
  uint16_t year;
  uint8_t dayofweek;  // 0 = Sunday
};

struct dostime_t {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t hsecond;
};

struct date {
  int da_year;
  char da_day;
  char da_mon;
};

struct time {
  unsigned char ti_min;
  unsigned char ti_hour;
  unsigned char ti_hund;
  unsigned char ti_sec;
};

// ---- drives (set up by the process entry) --------------------------------------------------
// Maps drive letter to a host directory; label may be empty. Returns false with a one-line
// reason in *why when the directory does not exist or the letter is bad.
bool map_drive(char letter, const std::string& host_dir, const std::string& label, bool read_only,
               std::string* why);
// Parses and maps one --drive value "X:=DIR[,label=NAME][,ro]" (letter in either case; the
// label at most 11 characters). False with a one-line reason in *why when it is malformed or
// the mapping fails.
bool parse_drive_option(const std::string& value, std::string* why);
// The layer as a run starts, built anew: no drive mapped, C: current, the clock the host's,
// no alias given yet; the open files and the directory watches are given back to the host.
void fresh_state();
// Makes the drive and directory that hold host_dir current, when it lies inside a mapped
// root; otherwise the root of C: (or of the first mapped drive). Call after mapping.
void set_start_directory(const std::string& host_dir);
// The host directory of the current DOS directory of the current drive ("" when none).
std::string host_cwd();
// The host path that a DOS path names (for starting programs); "" when it names nothing that
// can exist (bad drive, bad name, a part that does not resolve, a name not listed whose host
// entry shows under an alias).
std::string host_path(const char* dos_path);
// True when both DOS paths name one existing host file: the same inode, whatever the spelling,
// alias or link. A path that names nothing listed is no file, and costs no look at the host.
bool same_file(const char* a, const char* b);
// One look at the directories: while one lives, changes other programs make on the host are
// taken in at the first path looked up, not again at each later one. A change that ends
// before the look begins is seen; one made during it may be seen or not, as if it had come a
// moment later. For a few calls that go together (checking and opening one file's source
// and destination), never for a wait on the user.
class OneLook {
 public:
  OneLook();
  ~OneLook();
  OneLook(const OneLook&) = delete;
  OneLook& operator=(const OneLook&) = delete;
};

// ---- search --------------------------------------------------------------------------------
int findfirst(const char* path, ffblk* info, int attrib);  // 0 = found
int findnext(ffblk* info);                                  // 0 = found
// How many entries a walk may find in all: those of its snapshot whose names match (attributes
// aside, so it can be more than are found). 0 when info holds no walk.
unsigned search_size(const ffblk* info);
unsigned _dos_findfirst(const char* path, unsigned attrib, find_t* info);
unsigned _dos_findnext(find_t* info);

// ---- names ---------------------------------------------------------------------------------
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext);
char* strupr(char* s);
char* strlwr(char* s);

// ---- drives and directories ----------------------------------------------------------------
char* getcwd(char* buf, int size);  // "C:\DIR\SUB" or "C:\"; null on failure
int getdisk();                      // 0 = A
int setdisk(int drive);             // result: the number of logical drives (26)
int chdir(const char* path);        // 0 on success
int mkdir(const char* path);        // 0 on success, -1 on failure
int rmdir(const char* path);        // 0 on success, -1 on failure
unsigned _dos_getdiskfree(unsigned drive, diskfree_t* df);  // drive 0 = current; 0 on success
// True free bytes of the drive (0 = current), for figures past 4 GB; -1 on failure.
long long diskfree_bytes(unsigned drive);

// ---- files ---------------------------------------------------------------------------------
// The DOS values of these names differ from the host's <fcntl.h>/<sys/stat.h> macros of the
// same names; a file that includes those host headers before this one still compiles (the
// host macros are set aside here and restored after), but must spell the DOS values as
// numbers or include this header first.
#pragma push_macro("O_RDONLY")
#pragma push_macro("O_WRONLY")
#pragma push_macro("O_RDWR")
#pragma push_macro("O_BINARY")
#pragma push_macro("S_IREAD")
#pragma push_macro("S_IWRITE")
#undef O_RDONLY
#undef O_WRONLY
#undef O_RDWR
#undef O_BINARY
#undef S_IREAD
#undef S_IWRITE
constexpr int O_RDONLY = 0x0001;
constexpr int O_WRONLY = 0x0002;
constexpr int O_RDWR = 0x0004;
constexpr int O_BINARY = 0x8000;
constexpr int S_IREAD = 0x0100;
constexpr int S_IWRITE = 0x0080;
#pragma pop_macro("O_RDONLY")
#pragma pop_macro("O_WRONLY")
#pragma pop_macro("O_RDWR")
#pragma pop_macro("O_BINARY")
#pragma pop_macro("S_IREAD")
#pragma pop_macro("S_IWRITE")

int open(const char* path, int access);  // handle, or -1
int creat(const char* path, int mode);   // handle, or -1
int read(int handle, void* buf, unsigned n);         // count, 0 at end, -1 on error
int write(int handle, const void* buf, unsigned n);  // count (short when the disk is full), -1
int close(int handle);
int unlink(const char* path);
// Erases the file a walk found last, as unlink of its path does, judged on what the walk saw of
// it when it found it: the path is not looked up again, nor the file's mode taken again. -1
// when it cannot be erased, or info holds no walk or its last find was a dot entry. The name
// is gone when it returns; inside an EraseBatch the host may still be giving the file's
// blocks back.
int unlink_found(const ffblk* info);
// While one lives, unlink_found may leave the host's release of each erased file to worker
// threads, so that a wait for the device (a file system that discards what it frees) overlaps
// the next erase. Its end waits until every file erased is released and the workers are gone.
// For a run of erases that goes on without waiting for the user.
class EraseBatch {
 public:
  EraseBatch();
  ~EraseBatch();
  EraseBatch(const EraseBatch&) = delete;
  EraseBatch& operator=(const EraseBatch&) = delete;
};
int rename(const char* oldname, const char* newname);

// The result of copy_file.
enum CopyResult {
  COPY_DONE,         // the source's end was reached
  COPY_STOPPED,      // a step said stop: the destination holds the blocks reported
  COPY_READ_ERROR,   // a read failed: the destination holds the blocks before it
  COPY_WRITE_ERROR,  // a write failed or the disk was full: the destination holds the blocks
                     // before it and what of this block fitted
};
// Called after each block copy_file has moved, with the bytes moved so far and whether the
// block was the last one (shorter than the block size, 0 bytes included). After a block that
// is not the last, false stops the copy there. While it runs, the two handles take no call.
using CopyStep = std::function<bool(unsigned long long done, bool last)>;
// Copies the rest of the source handle, from its position on, to the destination handle at
// its position, block by block, as read(source, buf, block) and write(dest, buf, count) in
// turn would until a read shorter than the block: the same blocks reported, the same errors
// and short counts, the same bytes, through buf (`block` bytes) where they pass the process.
// Where they need not (a fresh file from creat as destination, a long rest of the source,
// both on one file system) the host moves them, so that buf may stay unused; a source that
// another program changes meanwhile gives bytes read before or after the change, as any
// copy does. Both handles stay open, each positioned after the bytes copied.
CopyResult copy_file(int source, int dest, void* buf, unsigned block, const CopyStep& step);
// Cuts a file whose copy is inside a step back to the blocks reported: for a process about to
// end there without closing its files (exit() does it itself).
void settle_writes();
// Gives every directory watch back to the host, for a process about to end: a process that
// still holds watches as it ends waits in its exit, often some milliseconds, for the host to
// take them back; given back before, they cost no such wait. Directories listed afterwards go
// unwatched (checked by stat).
void drop_dir_watches();

// Kernel file calls of the Save Buffer path: DOS names, raw bytes.
constexpr int HFILE_ERROR = -1;
int _lcreat(const char* path, int attribute);
unsigned _lwrite(int handle, const void* buf, unsigned n);  // (unsigned)-1 on failure
int _lclose(int handle);

// ---- clock and version ---------------------------------------------------------------------
void _dos_getdate(dosdate_t* d);
void setdate(const date* d);
void _dos_gettime(dostime_t* t);
void settime(const time* t);

extern const unsigned char _osmajor;
extern const unsigned char _osminor;

}  // namespace dos
