// The desktop as a whole: which display shows it, its metrics, its start and its single end.
// Used by the process entry and by tests; the console library and the shell use win.h only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Display;

// Geometry in display units. Terminal and headless displays count one character cell as one
// unit, so every size here is 1; tests may inject others (a 640x480 screen, 8x16 fonts).
struct Metrics {
  int cxScreen = 80;
  int cyScreen = 25;
  int cyCaption = 1;
  int cyMenu = 1;
  int cxVScroll = 1;
  int cyHScroll = 1;
  int cxFrame = 1;
  int cyFrame = 1;
  int cxBorder = 1;
  int cyBorder = 1;
  int cxIcon = 12;
  int cyIcon = 1;
  int cxFont = 1;  // average character width of every stock font
  int cyFont = 1;  // character height; external leading is 0
};

// Starts the desktop on a display (the desktop owns it). The heap budget is in bytes.
void desktop_start(std::unique_ptr<Display> display, uint32_t heap_bytes);
// A fresh headless desktop with the given metrics and heap, for tests: every window, class,
// timer, message and heap block of an earlier desktop is gone.
void desktop_start_headless(const Metrics& m = Metrics{}, uint32_t heap_bytes = 64u << 20);
const Metrics& metrics();
Display* display();

// The nCmdShow, program file and command line that the entry hands to WinMain.
struct StartInfo {
  int nCmdShow = 1;
  std::string module_path;  // host path of the program file
  std::string cmdline;
};
StartInfo& start_info();

// Ends the desktop exactly once: restores the terminal, prints the headless dump when asked,
// flushes standard output and ends the process with `status` (via _exit: exit handlers may be
// running already).
[[noreturn]] void desktop_end(int status);

// Called by the entry: runs WinMain-style start of the program inside the desktop.
int run_program();

}  // namespace platform
