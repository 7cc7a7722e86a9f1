// Splitting a command line into the command word and its argument words, and the decimal
// conversion that commands use for numbers.
#include <cstdio>
#include <cstring>

#include "shell/sh.h"

namespace sh {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr char (&message)[SPLIT_MESSAGE_SIZE] = g_shell.s.split_message;

int refuse(int code, const char* word, int len) {
  cmd[0] = '\0';
  for (auto& a : arg) a[0] = '\0';
  arg_num = 0;
  switch (code) {
    case SPLIT_COMMAND_TOO_LONG:
      std::snprintf(message, sizeof message, "Command name too long.\n");
      break;
    case SPLIT_REST_TOO_LONG:
      std::snprintf(message, sizeof message, "Line too long.\n");
      break;
    case SPLIT_TOO_MANY_WORDS:
      std::snprintf(message, sizeof message, "Too many parameters.\n");
      break;
    default:
      std::snprintf(message, sizeof message, "Parameter too long - %.*s\n", len, word);
      break;
  }
  return code;
}

}  // namespace

LineParts line_parts(const char* line) {
  const char* p = line;
  while (is_blank(*p)) ++p;
  LineParts parts{p, 0, nullptr};
  while (*p != '\0' && !is_blank(*p)) ++p;
  parts.word_len = static_cast<int>(p - parts.word);
  parts.rest = (*p != '\0') ? p + 1 : p;
  return parts;
}

const char* split_error() { return message; }

int break_down(char* s) {
  message[0] = '\0';
  // Words of the previous line are cleared, so no stale word shows in a slot a command reads.
  int previous = arg_num;
  if (previous < 0) previous = 0;
  if (previous > MAX_WORDS - 1) previous = MAX_WORDS - 1;
  for (int i = 0; i <= previous; ++i) arg[i][0] = '\0';
  arg_num = 0;
  cmd[0] = '\0';

  const LineParts parts = line_parts(s);
  if (std::strlen(parts.rest) > REST_SIZE - 1) return refuse(SPLIT_REST_TOO_LONG, nullptr, 0);

  // "cd\dir" and "cd.." are cd with the rest of the word as its first argument; only the first
  // three characters of the line are looked at, so " cd.." is a command word of its own.
  const char* text;
  const bool short_cd = (s[0] == 'c' || s[0] == 'C') && (s[1] == 'd' || s[1] == 'D') &&
                        (s[2] == '\\' || s[2] == '.');
  if (short_cd) {
    text = s + 2;
  } else {
    if (parts.word_len > WORD_SIZE - 1) return refuse(SPLIT_COMMAND_TOO_LONG, nullptr, 0);
    text = parts.rest;
  }

  // Check every word before storing any, so a refused line leaves nothing half split.
  int count = 0;
  for (const char* p = text; *p != '\0';) {
    if (is_blank(*p)) {
      ++p;
      continue;
    }
    const char* start = p;
    while (*p != '\0' && !is_blank(*p)) ++p;
    const int len = static_cast<int>(p - start);
    if (++count > MAX_WORDS) return refuse(SPLIT_TOO_MANY_WORDS, nullptr, 0);
    if (len > WORD_SIZE - 1) return refuse(SPLIT_WORD_TOO_LONG, start, len);
  }

  if (short_cd) {
    std::snprintf(cmd, sizeof cmd, "CD");
  } else {
    std::memcpy(cmd, parts.word, static_cast<size_t>(parts.word_len));
    cmd[parts.word_len] = '\0';
    dos::strupr(cmd);
  }

  int len = 0;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || is_blank(*p)) {
      if (len > 0) {
        arg[arg_num][len] = '\0';
        ++arg_num;
        len = 0;
      }
      if (*p == '\0') break;
      continue;
    }
    if (arg_num < MAX_WORDS && len < WORD_SIZE - 1) arg[arg_num][len++] = *p;
  }
  return SPLIT_OK;
}

int16_t atoi(const char* s) {
  while (*s == ' ') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = (*s++ == '-');
  // Unsigned arithmetic wraps instead of overflowing; the low 16 bits are what the 16-bit
  // result keeps either way.
  unsigned long value = 0;
  while (*s >= '0' && *s <= '9') value = value * 10 + static_cast<unsigned long>(*s++ - '0');
  if (negative) value = 0UL - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

}  // namespace sh
