// Stopping a command: Ctrl+C or Ctrl+Break, asked for between two of its steps.
#include "shell/sh.h"

namespace sh {

bool stopped(bool own_line) {
  if (!winio::winio_break()) return false;
  if (own_line) {
    winio::WINIOINFO info{};
    winio::winio_getinfo(winio::winio_current(), &info);
    if (info.posCurr.x != 0) printf("\n");
  }
  printf("^C\n");
  return true;
}

}  // namespace sh
