// Children started by WinExec are reaped by a SIGCHLD handler that waits only for the
// processes WinExec started; winexec_reap does the same from the message loop, so a child is
// never left a zombie whether or not the handler ran.
#pragma once

#include <sys/types.h>

namespace platform {

void winexec_reap();
// The number of started children not yet reaped.
int winexec_running();
// Whether a started child has ended; when it has, its wait status, and it is forgotten.
bool winexec_ended(pid_t pid, int* status);

}  // namespace platform
