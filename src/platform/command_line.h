// How WinExec reads a command line: the program word and its arguments, and whether the line
// is one for the host's shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program word (double quotes group blanks into it) and the arguments, split at blanks and
// tabs outside quotes; in an argument single or double quotes group and are taken away.
void split_command_line(const char* line, std::string* program, std::vector<std::string>* args);

// Whether the line holds a shell operator (| < > >> 2> && || ; &) outside double quotes. A
// word that begins with "/>" is the shell's clip window word, never an operator, whatever
// follows in it.
bool has_shell_operator(const char* line);

// The line as /bin/sh -c is to read it: as it is, but for each word beginning with "/>" that
// the host's shell would see unquoted, which is put in single quotes, so that it reaches the
// program as an argument instead of being read as a redirection.
std::string host_shell_line(const char* line);

}  // namespace platform
