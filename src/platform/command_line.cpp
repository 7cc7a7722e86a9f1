// The words of a command line for WinExec and the lines it hands to the host's shell.
#include "platform/command_line.h"

#include <cstring>

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool starts_clip_word(const char* p) { return p[0] == '/' && p[1] == '>'; }

const char* word_end(const char* p) {
  while (*p != '\0' && !is_blank(*p)) ++p;
  return p;
}

}  // namespace

void split_command_line(const char* line, std::string* program, std::vector<std::string>* args) {
  const char* p = line;
  while (is_blank(*p)) ++p;
  while (*p != '\0' && !is_blank(*p)) {
    if (*p == '"') {
      for (++p; *p != '\0' && *p != '"'; ++p) program->push_back(*p);
      if (*p == '"') ++p;
    } else {
      program->push_back(*p++);
    }
  }
  // Single quotes too, as a command line typed for a host program expects
  // ("sh -c 'read x; echo $x'").
  while (*p != '\0') {
    while (is_blank(*p)) ++p;
    if (*p == '\0') break;
    std::string word;
    while (*p != '\0' && !is_blank(*p)) {
      if (*p == '"' || *p == '\'') {
        const char q = *p++;
        while (*p != '\0' && *p != q) word.push_back(*p++);
        if (*p == q) ++p;
      } else {
        word.push_back(*p++);
      }
    }
    args->push_back(word);
  }
}

bool has_shell_operator(const char* line) {
  bool quoted = false;
  bool word_start = true;
  for (const char* p = line; *p != '\0';) {
    const char c = *p;
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && is_blank(c)) {
      word_start = true;
      ++p;
      continue;
    } else if (!quoted && word_start && starts_clip_word(p)) {
      p = word_end(p);
      continue;
    } else if (!quoted && std::strchr("|<>;&", c) != nullptr) {
      return true;
    }
    word_start = false;
    ++p;
  }
  return false;
}

std::string host_shell_line(const char* line) {
  std::string out;
  // The quoting as the host's shell reads it: a clip word inside its quotes is text already.
  enum { Plain, Single, Double } state = Plain;
  bool word_start = true;
  for (const char* p = line; *p != '\0';) {
    const char c = *p;
    if (state == Plain && word_start && starts_clip_word(p)) {
      const char* end = word_end(p);
      out.push_back('\'');
      for (; p < end; ++p) {
        if (*p == '\'') out += "'\\''";
        else out.push_back(*p);
      }
      out.push_back('\'');
      word_start = false;
      continue;
    }
    out.push_back(c);
    ++p;
    word_start = state == Plain && is_blank(c);
    if (state == Plain) {
      if (c == '\'') state = Single;
      else if (c == '"') state = Double;
      else if (c == '\\' && *p != '\0') out.push_back(*p++);
    } else if (state == Single) {
      if (c == '\'') state = Plain;
    } else {
      if (c == '"') state = Plain;
      else if (c == '\\' && *p != '\0') out.push_back(*p++);
    }
  }
  return out;
}

}  // namespace platform
