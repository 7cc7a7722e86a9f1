// Pseudo-terminals for started programs: opening a pair, its size, and hanging up a program's
// process group.
#pragma once

#include <sys/types.h>

namespace platform {

// Opens a pseudo-terminal of cols x rows. The master is non-blocking; both ends close on exec.
// False (errno set) when none can be had.
bool pty_open(int cols, int rows, int* master, int* slave);
void pty_resize(int master, int cols, int rows);
// In the child, between fork and exec: a session of its own with the slave as its controlling
// terminal and its standard input, output and error. Async-signal-safe.
void pty_attach_child(int slave);
// A descriptor that becomes readable when the process ends; -1 when the host has none.
int pid_watch(pid_t pid);
// SIGHUP to the process group the program leads (a stopped one is woken to take it).
void pty_hangup(pid_t group);
void pty_kill(pid_t group);

}  // namespace platform
