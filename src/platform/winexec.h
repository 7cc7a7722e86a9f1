// Children started by WinExec are reaped by a SIGCHLD handler that waits only for the
// processes WinExec started; winexec_reap does the same from the message loop, so a child is
// never left a zombie whether or not the handler ran.
#pragma once

namespace platform {

void winexec_reap();
// The number of started children not yet reaped.
int winexec_running();

}  // namespace platform
