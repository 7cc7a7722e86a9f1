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
    return 1;
  }

  if (pause_mode) {
    look.reset();
    printf("Copy %s to %s (y/n/s)?", actual_src, actual_dest);
    int c = answer_key("yns");
    if (c == ANSWER_BREAK) {
      stopped();
      return -1;
    }
    printf("\n");
    if (c == 'n') return 1;
    if (c == 's') return -1;
    look.emplace();
  }

  CopyBuffer copy_buf;
  if (!copy_buf.get()) {
    printf(
        "Not enough memory for copy operation. Close one or more applications and try "
        "agian.\n");
    return -1;
  }

  int source_fp = dos::open(actual_src, dos::O_RDONLY | dos::O_BINARY);
  if (source_fp == -1) {
    printf("Error opening source file %s\n", actual_src);
    return -1;
  }

  if (replace_mode) {
    dos::ffblk replace{};
    // The search with attribute 0 misses files that creat still replaces; those are asked
    // about too.
    if (dos::findfirst(actual_dest, &replace, 0) == 0 || reaches_file(actual_dest)) {
      look.reset();
      printf("%s exists. Overwrite (y/n)?", actual_dest);
      int c = answer_key("yn");
      if (c == ANSWER_BREAK) {
        stopped();
        dos::close(source_fp);
        return -1;
      }
      if (c == 'n') {
        dos::close(source_fp);
        printf("\n");
        return 1;
      }
      printf("\n");
    }
  }

  int dest_fp = dos::creat(actual_dest, dos::S_IREAD | dos::S_IWRITE);
  look.reset();
  if (dest_fp == -1) {
    printf("Error opening destination file %s\n", actual_dest);
    dos::close(source_fp);
    return -1;
  }

  Progress progress;
  const uint64_t total = _pinfo->ff_fsize > 0 ? static_cast<uint64_t>(_pinfo->ff_fsize) : 0;
  // Between two blocks a break stops the copy; the part copied is closed and kept, as after a
  // failed write.
  auto step = [&](unsigned long long done, bool last) {
    progress.bytes(done, total);
    return last || !stopped();
  };
  dos::CopyResult result = dos::copy_file(source_fp, dest_fp, copy_buf.get(), COPY_BUF_SIZE, step);
  if (result != dos::COPY_DONE) {
    if (result == dos::COPY_READ_ERROR) printf("Error reading source file %s\n", actual_src);
    if (result == dos::COPY_WRITE_ERROR) printf("Error writting destination file %s\n", actual_dest);
    dos::close(source_fp);
    dos::close(dest_fp);
    return -1;
  }

  dos::close(source_fp);
  dos::close(dest_fp);
  if (!quiet_mode) printf("%s => %s\n", actual_src, actual_dest);
  return 0;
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
