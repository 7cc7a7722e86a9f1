// Children started by WinExec are reaped by a SIGCHLD handler that waits only for the
// processes WinExec started and wakes the desktop's loop through a pipe of its own;
// winexec_reap does the same on demand, so a child is never left a zombie whether or not the
// handler ran.
#pragma once

#include <sys/types.h>

namespace platform {

void winexec_reap();
// Adds the child-exit pipe's source to the standing sources once the pipe exists (a fresh
// platform state forgets it; the pipe stays).
void winexec_add_source();
// The number of started children not yet reaped.
int winexec_running();
// Whether a started child has ended; when it has, its wait status, and it is forgotten.
bool winexec_ended(pid_t pid, int* status);

}  // namespace platform
