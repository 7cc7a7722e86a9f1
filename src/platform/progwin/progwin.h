// Program windows: every program WinExec starts runs on a pseudo-terminal of its own, shown in
// a top-level window of the desktop. This is the face the rest of the platform uses: WinExec
// hands a started child over, the desktop's end hangs them up. Each program registers its
// terminal and its process as sources of the desktop's loop itself. Private to the platform.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// The text size a new program window gives its terminal.
void program_text_size(int* cols, int* rows);
// A child started on a pty (WinExec). It gets its window at once when it writes, or when it
// still runs after a moment; one that ends within that moment without writing gets none. The
// master end now belongs to the program window.
void program_started(const std::string& cmdline, int master, pid_t pid);

bool programs_exist();
// Paints now what the frame pacing still holds back in every program window, so that a look at
// the composed screen (a script's screen or shot) shows all output the terminals have taken.
void program_paint_held();
// Open program windows.
int program_window_count();
// The desktop ends: every program still running is hung up, its terminal closed.
void program_end_all();

}  // namespace platform
