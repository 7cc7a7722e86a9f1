// Signals that end the desktop (SIGTERM, SIGHUP, SIGINT from outside) arrive through a
// self-pipe, a source of the desktop's loop, so the loop ends the desktop on its single end path. Every other signal
// whose default action ends the process restores the terminal in its handler and then takes
// that default action, so the process ends as the signal says. SIGTSTP gives the terminal back
// and stops; at SIGCONT the message loop takes the terminal again and repaints it.
// Signals the process was started with ignored stay ignored.
#pragma once

namespace platform {

void install_signal_handlers();
// Adds the self-pipe's source to the standing sources once the handlers are installed (a fresh
// platform state forgets it; the pipe stays).
void add_signal_sources();
int signal_fd();               // read end of the self-pipe, -1 before installation
// Ends the desktop when an ending signal has arrived, makes a stop that had to wait, and
// resumes the display after a stop.
void handle_pending_signals();

}  // namespace platform
