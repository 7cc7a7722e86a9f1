// The shell's mutable state, all of it in one object: the command-line globals, the output
// window, the clip slots, the help windows and what each module keeps between two calls. A
// member's default initialiser is its value at start, so a newly constructed ShellState is the
// shell as it starts, and fresh_state() gives the shell exactly that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"

namespace sh {

using win::HWND;

constexpr int LINE_SIZE = 2048;  // 2047 characters and a NUL
constexpr int WORD_SIZE = 50;    // 49 characters and a NUL
constexpr int MAX_WORDS = 20;
constexpr int REST_SIZE = 500;   // the rest of the line after the command word: 499 and a NUL
constexpr int CLIP_TITLE_SIZE = 255;
constexpr int PWD_SIZE = 256;
constexpr int SPLIT_MESSAGE_SIZE = REST_SIZE + 64;  // "Parameter too long - " and a whole rest

struct CLIP {
  HWND clip_hwnd;
  char title[CLIP_TITLE_SIZE];
};

class Progress;

// A line of the history window as shown, with the line number (counted from 0, discarded
// lines included) where it begins: a line longer than the window's 127 columns takes several.
struct HistoryShown {
  std::string text;
  long first_line;
};

struct ShellState {
  // The command line being run.
  char buf[LINE_SIZE]{};
  char orig[LINE_SIZE]{};
  char cmd[WORD_SIZE]{};
  char arg[MAX_WORDS][WORD_SIZE]{};
  int16_t arg_num = 0;
  char split_message[SPLIT_MESSAGE_SIZE]{};  // why break_down refused the line
  bool builtin_ran = false;                  // the last do_builtin found a built-in

  HWND hwnd_sh = 0;
  char title[80] = "Tarnbeck";
  char pwd_dir[PWD_SIZE]{};        // what pwd() returned last
  bool brought_forward = false;    // a window the user asked for keeps the keyboard

  // A slot whose window was closed keeps its stale handle and title; IsWindow tells.
  CLIP clip[10]{};

  // 0 until first created, stale once closed.
  HWND help_window = 0;
  HWND help_detail_window = 0;

  // The history window (F7), the window that was reading when it was asked for, and its lines.
  HWND history_window = 0;
  HWND history_reader = 0;
  std::vector<HistoryShown> history_shown;

  Progress* progress_innermost = nullptr;  // the piece of long work begun last and not ended
  int64_t progress_after_ms = 1000;        // long work shows its progress once it ran this long
  bool popcnt_allowed = true;              // type may scan with the popcnt instruction
};

// The home of the one ShellState. Exit handlers run the console library's final wait, which
// dispatches messages to the shell's handlers, so the state must outlive every exit handler:
// the union never runs its member's destructor.
union ShellStateHome {
  ShellState s;
  ShellStateHome();
  ~ShellStateHome();
};
extern ShellStateHome g_shell;

inline ShellState& shell_state() { return g_shell.s; }

// The shell as it starts: every member takes its initial value.
void fresh_state();

}  // namespace sh
