// The program's entry from the platform: start-up of the console library and the main
// window, then the shell's main.
#include <array>

#include "winio/state.h"

extern char** environ;

namespace winio {

namespace {

constexpr ProgramMain& g_program_main = g_winio.s.program_main;

constexpr win::WORD MAIN_BUFFER = 32760;
constexpr win::WORD MAIN_FLAGS = WINIO_FLAG_MENU | WINIO_FLAG_EXIT;

}  // namespace

void set_program_main(ProgramMain program_main) { g_program_main = program_main; }

win::DWORD winio_start_heap() { return window_heap(MAIN_BUFFER, MAIN_FLAGS); }

int WinMain(win::HINSTANCE hInstance, win::HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow) {
  __hInst = hInstance;
  __hPrevInst = hPrevInstance;
  __lpCmdLine = lpCmdLine != nullptr ? lpCmdLine : "";
  __nCmdShow = nCmdShow;
  getexefilename(hInstance, __szModule.data());
  winio_about(__szModule.data());  // until the program sets its own
  if (!winio_init()) {
    winio_warn(0, __szModule.data(), "Could not initialize");
    return 1;
  }
  __hMainWnd = winio_window(nullptr, MAIN_BUFFER, MAIN_FLAGS);
  if (__hMainWnd == 0) {
    winio_warn(0, __szModule.data(), "Could not create main window");
    return -1;
  }
  // Nothing handles the timer: it only keeps every wait for a message under about 100 ms.
  __hAppTimer = win::SetTimer(0, 0xABCD, 100, nullptr);
  winio_setcurrent(__hMainWnd);
  // Lives while main runs, exit handlers included: exit does not leave this frame.
  std::array<char*, 2> argv{__szModule.data(), nullptr};
  int result = g_program_main ? g_program_main(1, argv.data(), environ) : 0;
  winio_end();
  if (__hAppTimer != 0) win::KillTimer(0, static_cast<win::UINT>(__hAppTimer));
  return result;
}

}  // namespace winio
