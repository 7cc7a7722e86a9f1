// The words of the file commands copy, del and ren: their switches, their one or two file
// words, and the masks their walks start from.
#pragma once

#include <cstddef>

#include "platform/dos/dos.h"

namespace sh {

// A switch letter (upper case) and the flag it sets.
struct SwitchFlag {
  char letter;
  int* flag;
};

// Reads the argument words: a switch word is upper-cased in place and selected by its second
// character; "/?" shows the help topic; a switch not in the table prints "Invalid Parameter -
// %s\n" and shows the topic. The first two other words are the file words (*first, *second;
// -1 when missing). False when the command ends here: help was shown, also for a missing
// file word.
bool read_file_words(const SwitchFlag* table, size_t n, int help_id, int* first, int* second);

// Copies file word `word` (or the current directory when `word` is -1) into mask and turns a
// directory into a mask for its files. False, with "Path too long - %s\n" printed, when the
// result does not fit.
bool walk_mask(int word, char* mask, size_t size);

// The first entry matching the mask with attribute 0; prints "File not found.\n" when none.
bool first_match(const char* mask, dos::ffblk* info);

}  // namespace sh
