// The whole text of a small file the program reads at start (its configuration, its history).
#pragma once

#include <cstddef>
#include <string>

namespace app {

enum class ReadText { Ok, Error, TooLarge };

// Reads fd to its end into *text and closes it. Error leaves errno's value in *err; TooLarge
// stops once more than `limit` bytes have come.
ReadText read_text(int fd, size_t limit, std::string* text, int* err);

}  // namespace app
