// The shell's shared state and the built-in commands. Every built-in is a function without
// parameters returning int that reads cmd, arg and arg_num and writes with printf to the
// current window. The console calls come from winio through using-declarations, so shell code
// writes printf(...) and never reaches the C library's.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/win.h"
#include "shell/state.h"
#include "winio/winio.h"

namespace sh {

using win::HWND;
using winio::fgetchar;
using winio::fputchar;
using winio::gets;
using winio::printf;
using winio::putchars;
using winio::puts;
using winio::ungets;

// ---- command-line globals ------------------------------------------------------------------
// The shell's globals are members of its one ShellState (shell/state.h), bound to their names
// here once and for good.
inline constexpr char (&buf)[LINE_SIZE] = g_shell.s.buf;
inline constexpr char (&orig)[LINE_SIZE] = g_shell.s.orig;
inline constexpr char (&cmd)[WORD_SIZE] = g_shell.s.cmd;
inline constexpr char (&arg)[MAX_WORDS][WORD_SIZE] = g_shell.s.arg;
inline constexpr int16_t& arg_num = g_shell.s.arg_num;

// The window that receives the shell's output: the main window, or the clip window of a
// redirected command while it runs.
inline constexpr HWND& hwnd_sh = g_shell.s.hwnd_sh;
inline constexpr char (&title)[80] = g_shell.s.title;  // the main window's title

const char* pwd();

// Splits s into cmd, arg and arg_num; s itself is left as it was. A line that breaks a limit
// (command word over 49 characters, rest of the line over 499, more than 20 words, a word over
// 49) is refused: the result is one of the SPLIT_ codes, cmd and every word are empty, and
// split_error() holds the one-line message for the user.
constexpr int SPLIT_OK = 0;
constexpr int SPLIT_COMMAND_TOO_LONG = 1;
constexpr int SPLIT_REST_TOO_LONG = 2;
constexpr int SPLIT_TOO_MANY_WORDS = 3;
constexpr int SPLIT_WORD_TOO_LONG = 4;
int break_down(char* s);
const char* split_error();

// The command word of a line as typed (leading blanks and tabs skipped, up to the next blank,
// tab or the end) and the rest of the line (everything after the one blank or tab that ends
// the word; "" when the line ends with it).
struct LineParts {
  const char* word;
  int word_len;
  const char* rest;
};
LineParts line_parts(const char* line);

// -1 when s names no built-in; otherwise the handler's result (which is never -1 except
// type's read error: builtin_ran() tells the two apart). A line that asks for the command's
// help page, in the way its row of the table says, shows that page instead of running the
// handler, and gives 0.
int do_builtin(const char* s);
bool builtin_ran();
// The handler that do_builtin would run for the word s (as typed) with the current cmd, or
// null when s names no built-in.
using BUILTIN = int (*)();
BUILTIN find_builtin(const char* s);
int do_command();
int16_t atoi(const char* s);

// The redirection word among the first arg_num words: its index, or -1. *num receives the
// clip number, or -1 when the word has no digit after "/>".
int find_redirection(int* num);

// ---- clip windows --------------------------------------------------------------------------
inline constexpr CLIP (&clip)[10] = g_shell.s.clip;
// True while slot n's window exists.
bool clip_open(int n);

// ---- help ----------------------------------------------------------------------------------
// Shows topic id (numbers in helpid.h) in the help detail window.
void help(int id);
// True when one of the argument words is exactly "/?".
bool asks_help();
// Double-click handler of the help topics window: shows the clicked topic's page.
void helpclickfunc(HWND hwnd, const char* line, int lineno);
// The help topics and help detail windows; 0 until first created, stale once closed.
inline constexpr HWND& help_window = g_shell.s.help_window;
inline constexpr HWND& help_detail_window = g_shell.s.help_detail_window;

// ---- double-click line handlers ------------------------------------------------------------
void clickfunc(HWND hwnd, const char* line, int lineno);
// A line (UTF-8) double-clicked in a program window.
void programlinefunc(HWND hwnd, const char* line);
void clipfunc0(HWND hwnd, const char* line, int lineno);
void clipfunc1(HWND hwnd, const char* line, int lineno);
void clipfunc2(HWND hwnd, const char* line, int lineno);
void clipfunc3(HWND hwnd, const char* line, int lineno);
void clipfunc4(HWND hwnd, const char* line, int lineno);
void clipfunc5(HWND hwnd, const char* line, int lineno);
void clipfunc6(HWND hwnd, const char* line, int lineno);
void clipfunc7(HWND hwnd, const char* line, int lineno);
void clipfunc8(HWND hwnd, const char* line, int lineno);
void clipfunc9(HWND hwnd, const char* line, int lineno);
extern const winio::LINEHANDLER clipfunc[10];
int taskwalk();

// Raises hwnd, restores it from an icon, and leaves it the keyboard when the running command
// ends: for windows the user asked for (switch, ACTIVATE, a double-clicked title). Every other
// window a command shows (help, a clip window it writes to) gives the keyboard back.
void bring_forward(HWND hwnd);
// The running command gave the keyboard to a window of its own making (a started program's).
void keep_keyboard();

// ---- stopping and recall -------------------------------------------------------------------
// True when Ctrl+C or Ctrl+Break has stopped the running command: the break is taken and ^C
// printed. Called once per step of a long command (a line, a listing entry, a file). With
// own_line, output cut in the middle of a line ends that line first, so the ^C shows at the
// left edge; without, it follows the question it answers.
bool stopped(bool own_line = false);
// The ^C of a break taken already (winio_break), shown as stopped shows it.
void show_stop(bool own_line);
// F7: shows the lines entered so far in the window "Tarnbeck History", made or refilled and
// raised; a double-click on one of them enters it into the window that was reading.
void show_history(HWND reader);

// ---- built-in commands ---------------------------------------------------------------------
int do_activate();
int do_chdrive();
int do_cd();
int do_close();
int do_copy();
int do_cls();
int do_date();
int do_del();
int do_dir();
int do_dosver();
int do_exit();
int do_help();
int do_listclip();
int do_md();
int do_mem();
int do_ren();
int do_rd();
int do_shutdown();
int do_switch();
int do_task();
int do_time();
int do_type();
int do_up();
int do_vol();
int do_ver();
int do_winver();

}  // namespace sh
