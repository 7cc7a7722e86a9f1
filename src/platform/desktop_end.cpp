// The desktop's single end path, which restores the terminal exactly once and then takes the
// steps that the desktop was given for its end, and its detach.
#include "platform/desktop_end.h"

#include <unistd.h>

#include <cstdio>

#include "platform/desktop_state.h"
#include "platform/display/display.h"
#include "platform/dos/dos.h"

namespace platform {

void desktop_finish() {
  Desktop& d = desk();
  if (d.finished) return;
  d.finished = true;
  dos::settle_writes();  // a copy ended part-way keeps only the bytes written
  dos::drop_dir_watches();
  if (d.display) d.display->restore();
  for (const auto& step : d.end_steps) step();
  fflush(stdout);
  fflush(stderr);
  if (d.end_hook) d.end_hook(d.end_status);
}

void desktop_end(int status) {
  desk().end_status = status;
  desktop_finish();
  _exit(status);
}

void set_end_hook(std::function<void(int)> hook) { desk().end_hook = std::move(hook); }

void set_detach_hook(std::function<void()> hook) { desk().detach_hook = std::move(hook); }
bool detach_available() { return static_cast<bool>(desk().detach_hook); }
void request_detach() {
  if (desk().detach_hook) desk().detach_hook();
}

}  // namespace platform
