// shutdown: asks once, then asks the platform to end every window and the desktop.
#include "shell/sh.h"

namespace sh {

int do_shutdown() {
  printf("This command will shut down windows!\nAre You Sure(Y/N)?");
  int c = fgetchar();
  // Ctrl+C or Ctrl+Break (3) stops the question, with its ^C.
  if (c == 3 && stopped()) return 0;
  // Every other key, Enter and end of input included, cancels.
  if (c == 'Y' || c == 'y') {
    if (!win::ExitWindows(0, 0)) printf("One of the applications refused to terminate.\n");
  }
  printf("\n");
  return 0;
}

}  // namespace sh
