// Stopping a command: Ctrl+C or Ctrl+Break, asked for between two of its steps.
#include "shell/sh.h"

namespace sh {

bool stopped() {
  if (!winio::winio_break()) return false;
  printf("^C\n");
  return true;
}

}  // namespace sh
