// The built-in command ren (rename): one file or every file of a mask gets a new name from a
// name pattern, possibly in another directory of the same drive; "/P" asks per file, "/Q"
// drops the line per file.
#include <cstring>
#include <iterator>

#include "shell/helpid.h"
#include "shell/filewords.h"
#include "shell/pathargs.h"
#include "shell/progress.h"
#include "shell/sh.h"

namespace sh {

// 0 renamed or skipped by an answer n, -1 stop. Lower-cases src, dest and the found name in
// place, so the caller's buffers stay lower case for the following files.
int rename_file(dos::ffblk* pinfo, char* src, char* dest, int pause_mode, int quiet_mode) {
  dos::strlwr(src);
  dos::strlwr(dest);
  dos::strlwr(pinfo->ff_name);
  char actual_src[PATH_SIZE], actual_dest[PATH_SIZE];
  make_actual_names(pinfo->ff_name, src, dest, actual_src, actual_dest);
  if (pause_mode) {
    printf("Renaming %s to %s. Are you sure (y/n/s)?", actual_src, actual_dest);
    int c = answer_key("yns");
    if (c == ANSWER_BREAK) {
      stopped();
      return -1;
    }
    printf("\n");
    if (c == 'n') return 0;
    if (c == 's') return -1;
  }
  if (dos::rename(actual_src, actual_dest) != 0) {
    printf("Error in renaming file %s to %s\n", actual_src, actual_dest);
    return -1;
  }
  if (!quiet_mode) printf("%s -> %s\n", actual_src, actual_dest);
  return 0;
}

int do_ren() {
  int quiet_mode = 0, pause_mode = 0;
  const SwitchFlag switches[] = {{'P', &pause_mode}, {'Q', &quiet_mode}};
  int i, i2;
  if (!read_file_words(switches, std::size(switches), HELP_REN, &i, &i2)) return 0;
  char src[PATH_SIZE], dest[PATH_SIZE];
  if (!walk_mask(i, src, sizeof src) || !walk_mask(i2, dest, sizeof dest)) return 0;
  dos::ffblk info{};
  if (!first_match(src, &info)) return 0;
  Progress walk;
  const unsigned found = dos::search_size(&info);
  unsigned walked = 0;
  do {
    if (stopped()) return 0;
    walk.count(walked++, found);
    if (rename_file(&info, src, dest, pause_mode, quiet_mode) == -1) return 0;
  } while (dos::findnext(&info) == 0);
  return 0;
}

}  // namespace sh
