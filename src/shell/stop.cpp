// Stopping a command: Ctrl+C or Ctrl+Break, asked for between two of its steps.
#include "shell/sh.h"

namespace sh {

bool stopped(bool own_line) {
  if (!winio::winio_break()) return false;
  show_stop(own_line);
  return true;
}

void show_stop(bool own_line) {
  if (own_line) {
    winio::WINIOINFO info{};
    winio::winio_getinfo(winio::winio_current(), &info);
    if (info.posCurr.x != 0) printf("\n");
  }
  printf("^C\n");
}

}  // namespace sh
