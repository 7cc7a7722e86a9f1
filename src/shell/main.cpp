// The shell's start and its command loop: prompt, read one line, split it, run it.
#include <cstdio>
#include <cstring>

#include "shell/sh.h"

namespace sh {

const char* pwd() {
  constexpr char (&dir)[PWD_SIZE] = g_shell.s.pwd_dir;
  if (dos::getcwd(dir, 255) == nullptr) return "(Drive not avialable)";
  return dir;
}

namespace {

// Set by bring_forward while a command runs; the loop clears it before each command.
constexpr bool& g_brought_forward = g_shell.s.brought_forward;

// A command may have shown or raised another window (a clip window, a help window): the
// keyboard goes back to the window the shell reads from, so the next command can be typed at
// once, while what the command showed stays in front. Only a window brought forward on the
// user's request (bring_forward) keeps the keyboard.
void give_keyboard_back() {
  HWND reader = winio::winio_current();
  if (win::IsWindow(reader) && win::GetFocus() != reader) win::SetFocus(reader);
}

}  // namespace

void keep_keyboard() { g_brought_forward = true; }

void bring_forward(HWND hwnd) {
  win::BringWindowToTop(hwnd);
  if (win::IsIconic(hwnd)) win::ShowWindow(hwnd, win::SW_RESTORE);
  g_brought_forward = true;
}

int main(int /*argc*/, char** /*argv*/, char** /*envp*/) {
  winio::winio_about(
      "Tarnbeck Version 2.0\n\n"
      "A command interpreter for files, programs and windows in a text window.\n"
      "Designed and written by the Tarnbeck developers.\n");
  hwnd_sh = winio::winio_current();
  winio::winio_settitle(hwnd_sh, title);
  winio::winio_setfont(hwnd_sh, win::ANSI_FIXED_FONT);
  winio::winio_setlinefn(hwnd_sh, clickfunc);
  winio::winio_sethistfn(show_history);
  // A line double-clicked in a program window acts as one of the shell's own lines.
  win::SetProgramLineProc(programlinefunc);

  for (;;) {
    printf("%s>", pwd());
    const char* got = gets(buf, LINE_SIZE);
    buf[LINE_SIZE - 1] = '\0';
    // End of input (Ctrl+Z) counts as an empty line, whatever was typed before it, an
    // over-long line too; the line end it did not echo is given so the next prompt starts a
    // line of its own.
    if (got == nullptr) {
      printf("\n");
      continue;
    }
    if (winio::gets_overflowed()) {
      printf("Line too long.\n");
      continue;
    }
    // An empty line is also what a double-click that started a program or entered a
    // directory pushes: the new prompt is here, and so is the keyboard.
    if (buf[0] == '\0' || buf[0] == '\n') {
      give_keyboard_back();
      continue;
    }
    std::snprintf(orig, sizeof orig, "%s", buf);
    if (break_down(buf) != SPLIT_OK) {
      printf("%s", split_error());
      continue;
    }
    g_brought_forward = false;
    do_command();
    // A break that came when the command had no step left to stop at ends it here, so it
    // never drops the next line.
    stopped();
    if (!g_brought_forward) give_keyboard_back();
  }
}

}  // namespace sh
