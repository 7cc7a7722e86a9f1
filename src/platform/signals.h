// Signals that end the desktop (SIGTERM, SIGHUP, SIGINT from outside) arrive through a
// self-pipe, so the message loop ends the desktop on its single end path; crash signals
// restore the terminal and then take their default action.
#pragma once

namespace platform {

void install_signal_handlers();
int signal_fd();               // read end of the self-pipe, -1 before installation
void handle_pending_signals();  // ends the desktop when an ending signal has arrived

}  // namespace platform
