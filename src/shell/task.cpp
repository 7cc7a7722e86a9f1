// The task list, ACTIVATE, and the double-click actions that turn listed lines into launchers:
// a line naming a window raises it, otherwise its first word is started or entered.
#include <cstdio>
#include <cstring>

#include "shell/sh.h"

namespace sh {

namespace {

// More steps than there can be windows: a walk always ends, even if the stacking order
// changes under it while the list is printed.
constexpr int kMaxWalk = 65536;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// False when a break stopped the walk.
bool walk(int rel) {
  char name[201];
  HWND hwnd1 = winio::winio_current();
  for (int step = 0; step < kMaxWalk; ++step) {
    if (stopped()) return false;
    const HWND hwnd2 = win::GetWindow(hwnd1, rel);
    if (hwnd2 == 0) break;
    hwnd1 = hwnd2;
    name[0] = '\0';
    win::GetWindowText(hwnd1, name, 200);
    if (name[0] != '\0') printf("%s\n", name);
  }
  return true;
}

// What every line handler does with the clicked line; utf8 when it comes from a program
// window, whose text is UTF-8, and is then started as it reads there.
void line_action(const char* line, bool utf8 = false) {
  char name[256];
  std::snprintf(name, sizeof name, "%s", line);
  char words[300];
  std::snprintf(words, sizeof words, "%s", name);
  char* file = words;
  while (is_blank(*file)) ++file;
  char* end = file;
  while (*end != '\0' && !is_blank(*end)) ++end;
  *end = '\0';

  // An empty line is never taken for the title of an untitled window: it does nothing.
  if (name[0] != '\0') {
    const HWND hwnd = win::FindWindow(nullptr, name);
    if (hwnd != 0) {
      bring_forward(hwnd);
      return;
    }
  }
  if (file[0] == '\0') return;
  // Only the first word: the rest of a listing line is not the program's command line.
  const win::UINT result = utf8 ? win::WinExecUTF8(file, win::SW_SHOWNORMAL, win::FALSE)
                                : win::WinExec(file, win::SW_SHOWNORMAL);
  if (result == 2 && dos::chdir(file) != 0) return;
  ungets("\n");
}

}  // namespace

void clickfunc(HWND, const char* line, int) { line_action(line); }
void programlinefunc(HWND, const char* line) { line_action(line, true); }
void clipfunc0(HWND, const char* line, int) { line_action(line); }
void clipfunc1(HWND, const char* line, int) { line_action(line); }
void clipfunc2(HWND, const char* line, int) { line_action(line); }
void clipfunc3(HWND, const char* line, int) { line_action(line); }
void clipfunc4(HWND, const char* line, int) { line_action(line); }
void clipfunc5(HWND, const char* line, int) { line_action(line); }
void clipfunc6(HWND, const char* line, int) { line_action(line); }
void clipfunc7(HWND, const char* line, int) { line_action(line); }
void clipfunc8(HWND, const char* line, int) { line_action(line); }
void clipfunc9(HWND, const char* line, int) { line_action(line); }

const winio::LINEHANDLER clipfunc[10] = {clipfunc0, clipfunc1, clipfunc2, clipfunc3, clipfunc4,
                                         clipfunc5, clipfunc6, clipfunc7, clipfunc8, clipfunc9};

int taskwalk() {
  printf("\t\t\tTask List\n\n");
  if (!walk(win::GW_HWNDPREV) || !walk(win::GW_HWNDNEXT)) return 0;
  char name[201];
  name[0] = '\0';
  win::GetWindowText(winio::winio_current(), name, 200);
  printf("%s\n", name);
  return 0;
}

int do_task() { return taskwalk(); }

int do_activate() {
  // The title is the line as typed after the command word and its one blank: further blanks
  // and a trailing "/>n" belong to it.
  const char* s = line_parts(orig).rest;
  const HWND hwnd = win::FindWindow(nullptr, s);
  if (hwnd == 0) {
    printf("Invalid Window.\n");
    return 0;
  }
  bring_forward(hwnd);
  return 0;
}

}  // namespace sh
