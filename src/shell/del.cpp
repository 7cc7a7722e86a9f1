// The built-in command del (delete, erase): one file or every file of a mask, with the "*.*"
// confirmation unless "/Y", "/P" (ask per file) and "/Q" (no line per file).
#include <cstring>
#include <iterator>

#include "shell/helpid.h"
#include "shell/filewords.h"
#include "shell/pathargs.h"
#include "shell/progress.h"
#include "shell/sh.h"

namespace sh {

namespace {

constexpr int DEL_PATH_SIZE = 1000;

// While files are erased unasked the window is not painted for each line: it catches up when
// the display takes a frame (a repaint between two frames would never be seen) and when the
// command ends, before its last lines. Files asked about one by one are painted as they come.
class QuietPaint {
 public:
  explicit QuietPaint(bool on) : on_(on) {
    if (on_) winio::winio_setpaint(hwnd_sh, 0);
  }
  ~QuietPaint() { end(); }
  QuietPaint(const QuietPaint&) = delete;
  QuietPaint& operator=(const QuietPaint&) = delete;
  // True when this line is to be painted as it comes.
  bool frame() {
    if (!on_ || !winio::winio_frame_due()) return false;
    winio::winio_setpaint(hwnd_sh, 1);
    return true;
  }
  void after_frame() { winio::winio_setpaint(hwnd_sh, 0); }
  void end() {
    if (on_) winio::winio_setpaint(hwnd_sh, 1);
    on_ = false;
  }

 private:
  bool on_;
};

}  // namespace

int do_del() {
  int yes_mode = 0, quiet_mode = 0, pause_mode = 0;
  const SwitchFlag switches[] = {{'P', &pause_mode}, {'Q', &quiet_mode}, {'Y', &yes_mode}};
  int i, unused;
  if (!read_file_words(switches, std::size(switches), HELP_DEL, &i, &unused)) return 0;
  char src[DEL_PATH_SIZE];
  if (!walk_mask(i, src, sizeof src)) return 0;
  dos::ffblk info{};
  if (!first_match(src, &info)) return 0;
  unsigned files = 0;
  char drive[dos::MAXDRIVE], dir[dos::MAXDIR], file[dos::MAXFILE], ext[dos::MAXEXT];
  dos::fnsplit(src, drive, dir, file, ext);

  if (!yes_mode && std::strcmp(file, "*") == 0 && std::strcmp(ext, ".*") == 0) {
    printf("Erasing %s. Are you sure (y/n)?", src);
    int c = answer_key("yn");
    if (c == ANSWER_BREAK) {
      stopped();
      return 0;
    }
    if (c == 'n') {
      printf("\n%5u file(s) erased.\n", files);
      return 0;
    }
    printf("\n");
  }

  const bool asking = pause_mode && !yes_mode;
  // Files erased unasked may be let go by the host in the background; every one of them is let
  // go before the command returns, whichever way it ends.
  dos::EraseBatch batch;
  QuietPaint paint(!asking);
  Progress walk;
  const unsigned found = dos::search_size(&info);
  unsigned walked = 0;
  do {
    if (stopped()) return 0;
    walk.count(walked++, found);
    char file2[dos::MAXFILE], ext2[dos::MAXEXT];
    char actual_del[DEL_PATH_SIZE];
    dos::fnsplit(info.ff_name, nullptr, nullptr, file2, ext2);
    dos::fnmerge(actual_del, drive, dir, file2, ext2);
    if (asking) {
      printf("Erase %s (y/n/s)?", actual_del);
      int c = answer_key("yns");
      if (c == ANSWER_BREAK) {
        stopped();
        return 0;
      }
      if (c == 'n') {
        printf("\n");
        continue;
      }
      if (c == 's') {
        printf("\n%5u file(s) erased.\n", files);
        return 0;
      }
      printf("\n");
    }
    // Unasked, the file is erased as the walk just found it; after a question, by its path.
    if ((asking ? dos::unlink(actual_del) : dos::unlink_found(&info)) != 0) {
      paint.end();
      printf("Error in erasing file.\n");
      printf("%5u File(s) erased.\n", files);
      return 0;
    }
    if (!quiet_mode) {
      const bool shown = paint.frame();
      printf("Erasing %s\n", actual_del);
      if (shown) paint.after_frame();
    }
    ++files;
  } while (dos::findnext(&info) == 0);
  paint.end();
  printf("%5u File(s) erased.\n", files);
  return 0;
}

}  // namespace sh
