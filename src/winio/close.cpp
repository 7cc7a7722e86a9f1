// Closing the main window, from its system menu, its close box, Alt+F4 or the Exit command.
// While programs still run in program windows it asks first: the shell's end would otherwise
// leave them running with nobody to reach them.
#include <array>
#include <cstdio>

#include "winio/handlers.h"
#include "winio/state.h"

namespace winio {

namespace {

// 1 when the main window may go: no program runs, or the user agreed to end them, and they
// have been hung up.
int may_end_programs(HWND hwnd) {
  const int running = win::GetRunningProgramCount();
  if (running == 0) return 1;
  std::array<char, 128> text{};
  if (running == 1)
    std::snprintf(text.data(), text.size(), "1 program is still running.\nEnd it and exit?");
  else
    std::snprintf(text.data(), text.size(), "%d programs are still running.\nEnd them and exit?", running);
  std::array<char, TITLE_SIZE> caption{};
  win::GetWindowText(hwnd, caption.data(), static_cast<int>(caption.size()));
  if (win::MessageBox(hwnd, text.data(), caption.data(), win::MB_YESNO | win::MB_ICONEXCLAMATION) != win::IDYES)
    return 0;
  win::EndRunningPrograms();
  return 1;
}

}  // namespace

LRESULT winio_wmclose(HWND hwnd, UINT, WPARAM, LPARAM) {
  if (hwnd == hMaster && !may_end_programs(hwnd)) return 0;
  // The question ran a message loop of its own: the window may have gone meanwhile.
  if (win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
  return 0;
}

void winio_doexit(HWND, int) {
  if (hMaster != 0 && may_end_programs(hMaster)) winio_closeall();
}

}  // namespace winio
