// Random lines through the splitter and the redirection scan, the way the command loop feeds
// them: no crash, nothing read or written past a buffer, and the words as the splitter
// promises them (none empty, none holding a blank or tab, at most 20, each cut to fit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/sh.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool terminated(const char* s, size_t size) { return strnlen(s, size) < size; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The line as gets leaves it in buf: at most 2047 characters and a NUL, any byte but NUL
  // and the line end.
  if (size > sh::LINE_SIZE - 1) size = sh::LINE_SIZE - 1;
  size_t n = 0;
  for (size_t i = 0; i < size; ++i)
    if (data[i] != '\0' && data[i] != '\n') sh::buf[n++] = static_cast<char>(data[i]);
  sh::buf[n] = '\0';
  std::memcpy(sh::orig, sh::buf, n + 1);

  const int result = sh::break_down(sh::buf);
  check(result >= sh::SPLIT_OK && result <= sh::SPLIT_WORD_TOO_LONG);
  check(std::strcmp(sh::buf, sh::orig) == 0);
  check(terminated(sh::split_error(), sh::REST_SIZE + 64));
  check((result == sh::SPLIT_OK) == (sh::split_error()[0] == '\0'));
  check(sh::arg_num >= 0 && sh::arg_num <= sh::MAX_WORDS);
  check(terminated(sh::cmd, sizeof sh::cmd));
  if (sh::arg_num == 0) check(sh::arg[0][0] == '\0');
  if (result != sh::SPLIT_OK) check(sh::cmd[0] == '\0' && sh::arg_num == 0);
  for (int i = 0; i < sh::arg_num; ++i) {
    check(terminated(sh::arg[i], sizeof sh::arg[i]));
    check(sh::arg[i][0] != '\0');
    check(std::strpbrk(sh::arg[i], " \t") == nullptr);
  }
  for (const char* c = sh::cmd; *c; ++c) check(!(*c >= 'a' && *c <= 'z') && *c != ' ' && *c != '\t');

  const sh::LineParts parts = sh::line_parts(sh::orig);
  check(parts.word >= sh::orig && parts.rest >= parts.word + parts.word_len);
  check(parts.rest <= sh::orig + n);
  if (result == sh::SPLIT_OK) check(std::strlen(parts.rest) <= sh::REST_SIZE - 1);

  int num = -2;
  const int index = sh::find_redirection(&num);
  check(index >= -1 && index < sh::arg_num);
  check(num >= -1 && num <= 9);
  if (index < 0) check(num == -1);
  if (index >= 0) check(sh::arg[index][0] == '/' && sh::arg[index][1] == '>');
  return 0;
}
