// Whole texts through a descriptor: a small file the program reads at start (its configuration,
// its history), and a text written out in full.
#pragma once

#include <cstddef>
#include <string>

namespace app {

enum class ReadText { Ok, Error, TooLarge };

// Reads fd to its end into *text and closes it. Error leaves errno's value in *err; TooLarge
// stops once more than `limit` bytes have come.
ReadText read_text(int fd, size_t limit, std::string* text, int* err);

// Writes all of text to fd, again after interruptions and short writes. False with errno set
// (ENOSPC when the descriptor took nothing) when it cannot.
bool write_text(int fd, const std::string& text);

}  // namespace app
