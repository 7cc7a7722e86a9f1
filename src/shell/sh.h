// The shell's shared state and the built-in commands. Every built-in is a function without
// parameters returning int that reads cmd, arg and arg_num and writes with printf to the
// current window. The console calls come from winio through using-declarations, so shell code
// writes printf(...) and never reaches the C library's.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dos.h"
#include "platform/win.h"
#include "winio/winio.h"

namespace sh {

using win::HWND;
using winio::fgetchar;
using winio::fputchar;
using winio::gets;
using winio::printf;
using winio::puts;
using winio::ungets;

// ---- command-line globals ------------------------------------------------------------------
constexpr int LINE_SIZE = 2048;  // 2047 characters and a NUL
constexpr int WORD_SIZE = 50;    // 49 characters and a NUL
constexpr int MAX_WORDS = 20;

extern char buf[LINE_SIZE];
extern char orig[LINE_SIZE];
extern char cmd[WORD_SIZE];
extern char arg[MAX_WORDS][WORD_SIZE];
extern int16_t arg_num;

// The window that receives the shell's output: the main window, or the clip window of a
// redirected command while it runs.
extern HWND hwnd_sh;

int main(int argc, char** argv, char** envp);
const char* pwd();

int break_down(char* s);
// -1 when s names no built-in; otherwise the handler's result (which is never -1 except
// type's read error: builtin_ran() tells the two apart).
int do_builtin(const char* s);
bool builtin_ran();
int do_command();
int16_t atoi(const char* s);

// ---- clip windows --------------------------------------------------------------------------
struct CLIP {
  HWND clip_hwnd;
  char title[255];
};
extern CLIP clip[10];

// ---- help ----------------------------------------------------------------------------------
// Shows topic id (numbers in helpid.h) in the help detail window.
void help(int id);
// True when one of the argument words is exactly "/?".
bool asks_help();

// ---- double-click line handlers ------------------------------------------------------------
void clickfunc(HWND hwnd, const char* line, int lineno);
extern const winio::LINEHANDLER clipfunc[10];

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
