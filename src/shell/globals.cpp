// The shell's shared state: the line buffers and words of the command being run, and the
// window that receives the shell's output.
#include "shell/sh.h"

namespace sh {

char buf[LINE_SIZE];
char orig[LINE_SIZE];
char cmd[WORD_SIZE];
char arg[MAX_WORDS][WORD_SIZE];
int16_t arg_num;

HWND hwnd_sh;
char title[80] = "Tarnbeck";

}  // namespace sh
