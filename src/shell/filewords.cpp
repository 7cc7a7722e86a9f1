/*
 * Takes a file command from its words to its first matching entry, working on the shared arg and
 * arg_num. do_del calls read_file_words, walk_mask and first_match in that order and stops at the
 * first false, whose message is already printed.
 */
#include "shell/filewords.h"

#include "shell/pathargs.h"
#include "shell/sh.h"

namespace sh {

bool read_file_words(const SwitchFlag* table, size_t n, int help_id, int* first, int* second) {
  *first = *second = -1;
  for (int k = 0; k < arg_num; ++k) {
    char* w = arg[k];
    if (w[0] != '/') {
      if (*first == -1)
        *first = k;
      else if (*second == -1)
        *second = k;
      // A third or later file word is passed over without a message.
      continue;
    }
    dos::strupr(w);
    if (w[1] == '?') {
      help(help_id);
      return false;
    }
    bool known = false;
    // Only the second character is compared, so "/PX" counts as "/P"; repeating a switch changes
    // nothing.
    for (size_t t = 0; t < n && !known; ++t)
      if (w[1] == table[t].letter) {
        *table[t].flag = 1;
        known = true;
      }
    if (!known) {
      printf("Invalid Parameter - %s\n", w);
      help(help_id);
      return false;
    }
  }
  if (*first == -1) {
    help(help_id);
    return false;
  }
  return true;
}

bool walk_mask(int word, char* mask, size_t size) {
  if (word != -1) {
    copy_path(mask, size, arg[word]);
  } else if (!dos::getcwd(mask, static_cast<int>(size))) {
    mask[0] = '\0';  // no current directory to name: the found names alone, relative to it
  }
  if (expand_dir_arg(mask, size) != 0) {
    printf("Path too long - %s\n", mask);
    return false;
  }
  return true;
}

bool first_match(const char* mask, dos::ffblk* info) {
  if (dos::findfirst(mask, info, 0) == 0) return true;
  printf("File not found.\n");
  return false;
}

}  // namespace sh
