// The children WinExec starts. A SIGCHLD handler reaps them, waiting only for the processes in
// the children's table, and leaves each wait status there until the program window takes it;
// winexec_reap does the same on demand, so a child is never left a zombie whether or not the
// handler ran. The handler also writes a pipe at every end, so that the desktop wakes for a
// child whose end no process descriptor tells. Private to the platform.
#pragma once

#include <sys/types.h>

namespace platform {

// Installs the handler and makes the pipe, once; before the first child is started.
void watch_children();
// A free slot of the children's table, -1 when every slot holds a child.
int free_child_slot();
// The child just started takes the slot. SIGCHLD stays blocked from before the fork until the
// child is in the table, so the handler never meets a child it does not know.
void child_started(int slot, pid_t pid);

void winexec_reap();
// The number of started children not yet reaped.
int winexec_running();
// Whether a started child has ended; when it has, its wait status, and it is forgotten.
bool winexec_ended(pid_t pid, int* status);

// The read end of the pipe the handler writes at every child's end (-1 before
// watch_children), and the reading of what it holds.
int child_exit_fd();
void drain_child_exits();

}  // namespace platform
