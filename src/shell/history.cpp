// The history window (F7): the lines entered so far, oldest first, in a window of its own; a
// double-click on one, or Enter on the marked one, enters it into the window that was reading
// when F7 was pressed.
#include <string>
#include <vector>

#include "shell/sh.h"

namespace sh {

namespace {

constexpr const char* HISTORY_TITLE = "Tarnbeck History";

constexpr HWND& g_window = g_shell.s.history_window;
constexpr HWND& g_reader = g_shell.s.history_reader;
using Shown = HistoryShown;
constexpr std::vector<Shown>& g_shown = g_shell.s.history_shown;

long line_count(HWND hwnd) {
  winio::WINIOINFO info{};
  winio::winio_getinfo(hwnd, &info);
  return static_cast<long>(info.posCurr.y) + info.cDiscarded;
}

void history_click(HWND hwnd, const char* /*line*/, int lineno) {
  winio::WINIOINFO info{};
  winio::winio_getinfo(hwnd, &info);
  const long at = static_cast<long>(lineno) - 1 + info.cDiscarded;
  const Shown* hit = nullptr;
  for (const Shown& s : g_shown)
    if (s.first_line <= at) hit = &s;
  // Below the last line (the empty one after it) nothing is entered.
  if (hit == nullptr || at >= line_count(hwnd)) return;
  if (win::IsWindow(g_reader)) winio::winio_enterline(g_reader, hit->text.c_str());
}

}  // namespace

void show_history(HWND reader) {
  g_reader = reader;
  const HWND saved = winio::winio_current();
  if (win::IsWindow(g_window)) {
    win::BringWindowToTop(g_window);
    if (win::IsIconic(g_window)) win::ShowWindow(g_window, win::SW_RESTORE);
  } else {
    g_window = winio::winio_window(HISTORY_TITLE, 0, winio::WINIO_FLAG_MENU);
    // The line being typed is on screen: no message goes there.
    if (g_window == 0) {
      win::MessageBeep(0);
      return;
    }
    winio::winio_setlinefn(g_window, history_click);
  }
  winio::winio_setcurrent(g_window);
  winio::winio_setpaint(g_window, 0);
  winio::winio_clear(g_window);
  g_shown.clear();
  for (int i = 0; i < winio::winio_histcount(); ++i) {
    const char* line = winio::winio_histline(i);
    g_shown.push_back(Shown{line, line_count(g_window)});
    printf("%s\n", line);
  }
  winio::winio_setpaint(g_window, 1);
  // The newest line is marked: Enter there runs it, the cursor keys choose another.
  winio::WINIOINFO info{};
  winio::winio_getinfo(g_window, &info);
  winio::winio_setmark(g_window, g_shown.empty() ? 0 : static_cast<int>(g_shown.back().first_line - info.cDiscarded + 1));
  winio::winio_setcurrent(saved);
  // Shown in front, while the keyboard stays with the line being typed.
  if (win::IsWindow(reader)) win::SetFocus(reader);
}

}  // namespace sh
