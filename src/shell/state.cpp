// The one ShellState.
#include "shell/state.h"

namespace sh {

ShellStateHome::ShellStateHome() : s() {}
ShellStateHome::~ShellStateHome() {}

ShellStateHome g_shell;

void fresh_state() { g_shell.s = ShellState{}; }

}  // namespace sh
