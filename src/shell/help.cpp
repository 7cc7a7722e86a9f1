// The two help windows: the topic list ("help") and the detail page ("/?" of a command, or a
// double-click in the topic list). Each is created on first use and reused while it exists;
// every showing clears it and writes the whole text again with painting off, then shows it from
// its first line and gives the stream calls back to the window that was current before.
#include <cstring>

#include "shell/helpid.h"
#include "shell/sh.h"

namespace sh {

namespace {

constexpr const char* TOPICS_TITLE = "Tarnbeck 2.0 - Help Topics";
constexpr const char* DETAIL_TITLE = "Tarnbeck 2.0 - Help Detail";
constexpr const char* TOPICS_FAILED = "\n Cannot create help topic window\n";
constexpr const char* DETAIL_FAILED = "\n Cannot create help window\n";

// A help window shows whole page lines: where half the screen is narrower than a page it is
// made as wide as a page (or the screen), its height chosen as for any other window.
HWND make_help_window(const char* title) {
  winio::WINIOINFO info{};
  winio::winio_getinfo(winio::winio_current(), &info);
  const int cx = info.dimChar.x > 0 ? info.dimChar.x : 1;
  const int screen_cols = win::GetSystemMetrics(win::SM_CXSCREEN) / cx;
  // Frame, scroll bar and the one column the library keeps free take 3 columns beside the text.
  const int want = HELP_LINE_SIZE + 3;
  if (screen_cols / 2 >= want + 1) return winio::winio_window(title, 0, winio::WINIO_FLAG_OWNED);
  const int cols = want < screen_cols - 2 ? want : screen_cols - 2;
  const win::DWORD before = winio::winio_defwindowsize(static_cast<win::DWORD>(cols));
  HWND made = winio::winio_window(title, 0, winio::WINIO_FLAG_OWNED);
  winio::winio_defwindowsize(before);
  return made;
}

// Raises and restores the window in `slot` when it exists, else creates it and keeps the handle
// there; then makes it current, painting off, cleared. On failure prints `failure` to the
// current window and returns false with nothing else changed. `saved` receives the window that
// was current before, taken before creation so a pump inside it cannot skew the restore.
bool bring_up(HWND& slot, const char* title, const char* failure, HWND& saved) {
  saved = winio::winio_current();
  if (win::IsWindow(slot)) {
    win::BringWindowToTop(slot);
    if (win::IsIconic(slot)) win::ShowWindow(slot, win::SW_RESTORE);
  } else {
    slot = make_help_window(title);
    if (slot == 0) {
      printf("%s", failure);
      return false;
    }
  }
  winio::winio_setcurrent(slot);
  winio::winio_setpaint(slot, 0);
  winio::winio_clear(slot);
  return true;
}

void finish(HWND window, HWND saved, winio::LINEHANDLER handler) {
  winio::winio_setpaint(window, 1);
  winio::winio_home(window);
  if (handler != nullptr) winio::winio_setlinefn(window, handler);
  winio::winio_setcurrent(saved);
}

// Prints the heading and the page of row `row` (0-based). Page lines are text, never formats;
// a line that fills its 55 characters has no NUL, so each is copied into a terminated buffer.
void print_page(int row) {
  printf("(%s)\n\n", help_topic[row]);
  for (int l = 0; l < HELP_PAGE_SLOTS && help_detail[row][l][0] != '\0'; ++l) {
    char text[HELP_LINE_SIZE + 1];
    std::memcpy(text, help_detail[row][l], HELP_LINE_SIZE);
    text[HELP_LINE_SIZE] = '\0';
    printf("%s", text);
  }
}

}  // namespace

bool asks_help() {
  for (int i = 0; i < arg_num && i < MAX_WORDS; ++i)
    if (std::strcmp(arg[i], "/?") == 0) return true;
  return false;
}

int do_help() {
  HWND saved = 0;
  if (!bring_up(help_window, TOPICS_TITLE, TOPICS_FAILED, saved)) return 0;
  printf("Double-Click on the desired topic : \n\n");
  for (int r = 0; r < HELP_ROWS; ++r) printf("%-20s\t%s\n", help_topic[r], help_small_detail[r]);
  finish(help_window, saved, helpclickfunc);
  return 0;
}

void help(int id) {
  if (id < 1 || id > HELP_ROWS) return;  // callers pass their own constant topic number
  HWND saved = 0;
  if (!bring_up(help_detail_window, DETAIL_TITLE, DETAIL_FAILED, saved)) return;
  print_page(id - 1);
  printf("\n");
  finish(help_detail_window, saved, nullptr);
}

void helpclickfunc(HWND /*hwnd*/, const char* line, int /*lineno*/) {
  // The clicked line lives in a library-wide area that output may reuse: copy it first.
  char clicked[500];
  std::strncpy(clicked, line != nullptr ? line : "", sizeof clicked - 1);
  clicked[sizeof clicked - 1] = '\0';

  HWND saved = 0;
  if (!bring_up(help_detail_window, DETAIL_TITLE, DETAIL_FAILED, saved)) return;
  int row = help_lookup(clicked);
  if (row != 0) print_page(row - 1);
  printf("\n");
  finish(help_detail_window, saved, nullptr);
}

}  // namespace sh
