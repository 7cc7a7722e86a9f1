// The pure steps of dir: reading its switches, building the search path and formatting one
// entry. No window and no file system, so they can be checked on their own.
#pragma once

#include <cstddef>

#include "platform/dos/dos.h"
#include "shell/sh.h"

namespace sh {

struct dir_options {
  int col_num = 1;         // names per row, 1 to 9
  int upper_case = 0;      // "/C"
  int include_attrib = 0;  // "/T": attribute letters in place of date and time
  int flag = 0;            // several names per row
  unsigned attrib = 0;     // search attribute and filter of the listing
  int i = -1;              // index of the first word that is not a switch
};

enum class dir_parse_result { list, help, invalid };

// Reads words[0..n) left to right. Switch words other than a column digit are upper-cased in
// place. Stops at "/?" (help) or at an unknown switch (invalid, *bad = its index); on list the
// defaults are applied: mask 0x31 when no "/A" set a bit, "/T" forcing one column.
dir_parse_result dir_parse(char (*words)[WORD_SIZE], int n, dir_options* o, int* bad);

// Whether a found entry is listed: the mask and its attribute byte share a bit, so an entry
// whose attribute byte is 0 is never listed.
inline bool dir_listed(unsigned attrib, char ff_attrib) {
  return (attrib & static_cast<unsigned char>(ff_attrib)) != 0;
}

// The search path: "*.*" without a path; a path without '.' is a directory, so "\*.*" is
// appended, or "*.*" after a trailing separator; a path with '.' is used as it stands. Cut to
// size - 1 characters.
void dir_wildcard(const char* path, char* out, std::size_t size);

// Formats one entry as dir prints it and converts pinfo->ff_name to the case shown (lower
// unless upper_case). Cut to size - 1 characters.
void format_entry(char* out, std::size_t size, dos::ffblk* pinfo, int flag, int include_attrib,
                  int upper_case);

void show_filename(dos::ffblk* pinfo, int flag, int include_attrib, int upper_case);

}  // namespace sh
