// The built-in command copy: one file or every file of a mask to a directory, a file or a name
// pattern, with "/P" (ask per file), "/R" (ask before overwriting) and "/Q" (no line per file).
#include <cstring>
#include <iterator>
#include <optional>

#include "shell/helpid.h"
#include "shell/filewords.h"
#include "shell/pathargs.h"
#include "shell/progress.h"
#include "shell/sh.h"

namespace sh {

namespace {

constexpr unsigned COPY_BUF_SIZE = 40000;

// What copy_file returns, and GO: a step that lets the copy go on.
constexpr int COPIED = 0, SKIPPED = 1, STOP = -1, GO = 2;

// The 40000-byte transfer buffer, from the global heap; given back on every way out.
class CopyBuffer {
 public:
  CopyBuffer() {
    h_ = win::GlobalAlloc(win::GMEM_MOVEABLE, COPY_BUF_SIZE);
    if (h_ != 0) p_ = static_cast<char*>(win::GlobalLock(h_));
  }
  ~CopyBuffer() {
    if (h_ == 0) return;
    if (p_) win::GlobalUnlock(h_);
    win::GlobalFree(h_);
  }
  CopyBuffer(const CopyBuffer&) = delete;
  CopyBuffer& operator=(const CopyBuffer&) = delete;
  char* get() const { return p_; }

 private:
  win::HGLOBAL h_ = 0;
  char* p_ = nullptr;
};

// A file handle, closed on every way out that has not closed it; -1 when it failed to open.
class FileHandle {
 public:
  explicit FileHandle(int fp) : fp_(fp) {}
  ~FileHandle() { close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fp_; }
  void close() {
    if (fp_ != -1) dos::close(fp_);
    fp_ = -1;
  }

 private:
  int fp_;
};

// What each answer to copy's questions does with the file asked about.
struct Answer {
  char key;
  int then;
};
constexpr Answer ANSWERS[] = {{'y', GO}, {'n', SKIPPED}, {'s', STOP}};

// The answer to the question just printed, one of `keys`: GO, SKIPPED or STOP. A break
// stops, and shows its ^C instead of ending the line.
int answer(const char* keys) {
  int c = answer_key(keys);
  if (c == ANSWER_BREAK) {
    stopped();
    return STOP;
  }
  printf("\n");
  for (const Answer& a : ANSWERS)
    if (a.key == c) return a.then;
  return STOP;
}

// "/P": whether to copy this file at all. The look at the directories is not held across the
// question, and is taken again when the copy goes on.
int ask_to_copy(const char* actual_src, const char* actual_dest, std::optional<dos::OneLook>* look) {
  look->reset();
  printf("Copy %s to %s (y/n/s)?", actual_src, actual_dest);
  int then = answer("yns");
  if (then == GO) look->emplace();
  return then;
}

// "/R": whether to replace the destination, when there is one.
int ask_to_replace(const char* actual_dest, std::optional<dos::OneLook>* look) {
  dos::ffblk replace{};
  // The search with attribute 0 misses files that creat still replaces; those are asked about
  // too.
  if (dos::findfirst(actual_dest, &replace, 0) != 0 && !reaches_file(actual_dest)) return GO;
  look->reset();
  printf("%s exists. Overwrite (y/n)?", actual_dest);
  return answer("yn");
}

// The source, opened for its raw bytes; -1 reported.
int open_source(const char* actual_src) {
  int source_fp = dos::open(actual_src, dos::O_RDONLY | dos::O_BINARY);
  if (source_fp == -1) printf("Error opening source file %s\n", actual_src);
  return source_fp;
}

// The destination, made or emptied; -1 reported. It ends the look at the directories.
int make_destination(const char* actual_dest, std::optional<dos::OneLook>* look) {
  int dest_fp = dos::creat(actual_dest, dos::S_IREAD | dos::S_IWRITE);
  look->reset();
  if (dest_fp == -1) printf("Error opening destination file %s\n", actual_dest);
  return dest_fp;
}

// How a transfer that ends early is reported: the words before the file they name.
struct TransferEnd {
  dos::CopyResult result;
  const char* words;  // null: nothing more to say (a break has shown its ^C)
  bool names_dest;
};
constexpr TransferEnd TRANSFER_ENDS[] = {
    {dos::COPY_READ_ERROR, "Error reading source file", false},
    {dos::COPY_WRITE_ERROR, "Error writting destination file", true},
    {dos::COPY_STOPPED, nullptr, false},
};

// Moves the bytes in 40000-byte blocks, showing the share done and looking for a break
// between two blocks. False when the transfer ended early (reported); the part copied stays.
bool move_bytes(int source_fp, int dest_fp, char* copy_buf, long size, const char* actual_src,
                const char* actual_dest) {
  Progress progress;
  const uint64_t total = size > 0 ? static_cast<uint64_t>(size) : 0;
  auto step = [&](unsigned long long done, bool last) {
    progress.bytes(done, total);
    return last || !stopped();
  };
  dos::CopyResult result = dos::copy_file(source_fp, dest_fp, copy_buf, COPY_BUF_SIZE, step);
  for (const TransferEnd& end : TRANSFER_ENDS) {
    if (end.result != result) continue;
    if (end.words) printf("%s %s\n", end.words, end.names_dest ? actual_dest : actual_src);
    return false;
  }
  return true;
}

}  // namespace

// 0 copied, 1 skipped (answer n, or the destination is the source itself), -1 stop.
int copy_file(dos::ffblk* _pinfo, char* _src, char* _dest, int quiet_mode, int pause_mode,
              int replace_mode) {
  char src[PATH_SIZE], dest[PATH_SIZE];
  char actual_src[PATH_SIZE], actual_dest[PATH_SIZE];
  copy_path(src, sizeof src, _src);
  copy_path(dest, sizeof dest, _dest);
  make_actual_names(_pinfo->ff_name, src, dest, actual_src, actual_dest);

  // The checks and opens of one file look at the directories once; never across a question.
  std::optional<dos::OneLook> look(std::in_place);
  // Before any question or any change: the source must stay intact.
  if (same_host_file(actual_src, actual_dest)) {
    printf("File cannot be copied onto itself\n");
    return SKIPPED;
  }
  if (pause_mode) {
    int then = ask_to_copy(actual_src, actual_dest, &look);
    if (then != GO) return then;
  }

  CopyBuffer copy_buf;
  if (!copy_buf.get()) {
    printf(
        "Not enough memory for copy operation. Close one or more applications and try "
        "agian.\n");
    return STOP;
  }

  FileHandle source(open_source(actual_src));
  if (source.get() == -1) return STOP;
  if (replace_mode) {
    int then = ask_to_replace(actual_dest, &look);
    if (then != GO) return then;
  }
  FileHandle dest_file(make_destination(actual_dest, &look));
  if (dest_file.get() == -1) return STOP;

  if (!move_bytes(source.get(), dest_file.get(), copy_buf.get(), _pinfo->ff_fsize, actual_src,
                  actual_dest))
    return STOP;

  // The new file keeps the date and time of its writing and the normal attribute.
  source.close();
  dest_file.close();
  if (!quiet_mode) printf("%s => %s\n", actual_src, actual_dest);
  return COPIED;
}

int do_copy() {
  int quiet_mode = 0, pause_mode = 0, replace_mode = 0;
  const SwitchFlag switches[] = {{'Q', &quiet_mode}, {'P', &pause_mode}, {'R', &replace_mode}};
  int i, i2;
  if (!read_file_words(switches, std::size(switches), HELP_COPY, &i, &i2)) return 0;
  char src[PATH_SIZE], dest[PATH_SIZE];
  if (!walk_mask(i, src, sizeof src) || !walk_mask(i2, dest, sizeof dest)) return 0;
  dos::ffblk info{};
  if (!first_match(src, &info)) return 0;
  unsigned files = 0;
  Progress walk;
  const unsigned found = dos::search_size(&info);
  unsigned walked = 0;
  do {
    if (stopped()) return 0;
    walk.count(walked, found);
    int ans = copy_file(&info, src, dest, quiet_mode, pause_mode, replace_mode);
    if (ans == -1) return 0;
    if (ans == 0) ++files;
    ++walked;
  } while (dos::findnext(&info) == 0);
  printf("%5u File(s) copyed.\n", files);
  return 0;
}

}  // namespace sh
