// Program windows: every program WinExec starts runs on a pseudo-terminal of its own, shown in
// a top-level window of the desktop. This is the face the rest of the platform uses: WinExec
// hands a started child over, the message loop polls the terminals, the desktop's end hangs
// them up. Private to the platform.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// The text size a new program window gives its terminal.
void program_text_size(int* cols, int* rows);
// A child started on a pty (WinExec). It gets its window at once when it writes, or when it
// still runs after a moment; one that ends within that moment without writing gets none. The
// master end now belongs to the program window.
void program_started(const std::string& cmdline, int master, pid_t pid);

// The message loop's part. Descriptors to poll and the milliseconds until the programs want
// a look although nothing arrived (-1 none).
void program_pollfds(std::vector<pollfd>* fds);
int program_timeout_ms();
// Handles what poll found for the descriptors program_pollfds added from index `first` on.
// True when output arrived (more may be waiting: the loop should not wait for the terminal).
bool program_service(const std::vector<pollfd>& fds, size_t first);
// Takes whatever the programs wrote, without waiting; waits at most ms when nothing is ready.
void program_pump(int ms);
bool programs_exist();
// Open program windows.
int program_window_count();
// The desktop ends: every program still running is hung up, its terminal closed.
void program_end_all();

}  // namespace platform
