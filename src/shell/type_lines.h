// The pure steps of type: reading its switches, and mapping file bytes to the bytes shown
// while counting the columns of the current output line.
#pragma once

#include <cstddef>

#include "shell/sh.h"

namespace sh {

struct type_options {
  int total = 200;  // the column limit before a break (/N)
  int line_mode = 0;
  int page_mode = 0;
  int i = -1;  // index of the first word that is not a switch
};

enum class type_parse_result { run, help, invalid, no_file };

// Reads words[0..n) left to right, upper-casing switch words in place. "/N" takes the three
// characters after it; 11 to 199 are accepted. invalid sets *bad to the word's index.
type_parse_result type_parse(char (*words)[WORD_SIZE], int n, type_options* o, int* bad);

// Column bookkeeping of the output. char_count is not reset when a new block is read: it
// counts the columns of the output line, so every line longer than total is broken after
// total + 1 columns, wherever the block boundaries fall.
struct type_lines {
  int total;
  int char_count = 0;

  // Maps in[*pos..n) to out, advancing *pos, until a line ends. Returns true when the bytes
  // put into out end with the "\n" that starts a new line (a line feed, or a break of a long
  // line, which leaves *pos on the byte that goes on the new line); false when the input is
  // used up. out needs room for n - *pos + 1 bytes; *out_len is set to the bytes put there.
  bool scan(const unsigned char* in, std::size_t n, std::size_t* pos, char* out,
            std::size_t* out_len);
  // scan repeated until max_lines lines have ended or the input is used up, the output of each
  // following the one before. Returns the lines ended; out needs room for n - *pos + max_lines
  // bytes.
  int scan_lines(const unsigned char* in, std::size_t n, std::size_t* pos, char* out,
                 std::size_t* out_len, int max_lines);
};

// scan_lines counts bits with the processor's popcnt instruction where it has one; false makes
// it use the portable count (tests run both).
void type_lines_allow_popcnt(bool allowed);

// The paging stop: 1 go on, 0 stop.
int pause();

}  // namespace sh
