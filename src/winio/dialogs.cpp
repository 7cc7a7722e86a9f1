// Message boxes of the library: warnings, the About box and the fatal-error exit.
#include <cstdio>
#include <cstdlib>

#include "winio/state.h"

namespace winio {

namespace {
const char credit[] = "\n\nConsole windows by the WINIO library.";
}  // namespace

int winio_warn(int confirm, const char* caption, const char* fmt, ...) {
  // Text beyond WORK_AREA - 1 characters is cut off by vsnprintf, which still ends it with a NUL.
  std::array<char, WORK_AREA> text{};
  va_list marker;
  va_start(marker, fmt);
  std::vsnprintf(text.data(), text.size(), fmt, marker);
  va_end(marker);
  int r = win::MessageBox(0, text.data(), caption, confirm ? win::MB_OKCANCEL : win::MB_OK);
  return r == win::IDOK ? 1 : 0;
}

void winio_about(const char* str) {
  std::snprintf(strAbout.data(), strAbout.size(), "%s", str != nullptr ? str : "");
}

// The about text goes in as an argument, not as the format, so a percent sign in it is shown
// literally.
void winio_doabout(HWND, int) { winio_warn(0, __szModule.data(), "%s%s", strAbout.data(), credit); }

void fail(const char* fmt, ...) {
  std::array<char, TITLE_SIZE> title{};
  // Read before winio_closeall, since destroying the current window clears hCurrWnd and its title
  // could no longer be fetched.
  if (cWindows > 0 && hCurrWnd != 0) win::GetWindowText(hCurrWnd, title.data(), static_cast<int>(title.size()));
  std::array<char, WORK_AREA> text{};
  va_list marker;
  va_start(marker, fmt);
  std::vsnprintf(text.data(), text.size(), fmt, marker);
  va_end(marker);
  winio_closeall();
  const char* caption = cWindows > 0 && title[0] != 0 ? title.data() : __szModule.data();
  win::MessageBox(0, text.data(), caption, win::MB_OK);
  if (g_ending) std::_Exit(1);  // exit is running already: it must not run twice
  // Set before std::exit, so a fail raised by an exit handler takes the _Exit branch above.
  g_ending = true;
  std::exit(1);
}

}  // namespace winio
