// One started program and its window: the pty, the process, the terminal and the view of it.
// Shared by the program list (program.cpp) and the window procedure (window.cpp).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "platform/progwin/terminal.h"
#include "platform/win.h"

namespace platform {

struct Program {
  std::string name;        // the command line, cut to 127 characters: the running title
  win::HWND hwnd = 0;      // 0 before the window exists and after it closed
  win::HWND prev_focus = 0;
  int master = -1;         // -1 once the terminal hung up
  int pidfd = -1;
  pid_t pid = 0;           // also the process group: the program leads a session
  bool running = true;
  int wait_status = 0;
  bool wrote = false;
  std::unique_ptr<Terminal> term;
  std::string to_program;  // encoded keys the pty did not take yet
  int view_back = 0;       // lines the view is scrolled back into the scrollback; 0 live
  int64_t last_paint_ms = 0;
  bool paint_pending = false;
  int64_t kill_at_ms = 0;  // a hung-up program still alive then is killed
  bool caret_shown = false;
  int mouse_held = 0;      // the button held down in the window for the program (0 none)
  int mouse_row = -1;      // the cell of the last report: a move within it sends nothing
  int mouse_col = -1;

  // Its terminal and its process as sources of the desktop's loop, registered while the
  // descriptor is open (program.cpp).
  std::unique_ptr<EventSource> pty_source;
  std::unique_ptr<EventSource> process_source;

  std::string title() const;  // the name and, once ended, how it ended
};

Program* program_of(win::HWND hwnd);
// Writes encoded input to the program (kept when the pty is full).
void program_write(Program* p, const char* bytes, size_t len);
// Hangs the program up: SIGHUP to its group now, SIGKILL two seconds later if it lives on.
void program_hangup(Program* p);
// The window is gone: the program's record goes once the process has ended.
void program_window_closed(Program* p);
// Creates the window of a program (window.cpp).
win::HWND program_create_window(Program* p);
// Output arrived or the title changed: the window is repainted, at most once a frame.
void program_damage(Program* p);

}  // namespace platform
