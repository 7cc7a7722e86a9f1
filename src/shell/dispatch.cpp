// The table of built-in commands and the dispatch from a command word to its handler.
#include <cstring>

#include "shell/sh.h"

namespace sh {

namespace {

struct Row {
  const char* name;
  const char* alias;  // null when the command has one name
  BUILTIN handler;
};

// In the order in which names are tried. ACTIVATE and the drive change come before these and
// are matched against the word as typed; these are matched against cmd.
const Row kTable[] = {
    {"CD", "CHDIR", do_cd},
    {"CLOSE", nullptr, do_close},
    {"COPY", nullptr, do_copy},
    {"CLS", nullptr, do_cls},
    {"DATE", nullptr, do_date},
    {"DEL", "DELETE", do_del},
    {"DIR", nullptr, do_dir},
    {"DOSVER", nullptr, do_dosver},
    {"ERASE", nullptr, do_del},
    {"EXIT", nullptr, do_exit},
    {"HELP", nullptr, do_help},
    {"LISTCLIP", nullptr, do_listclip},
    {"MD", nullptr, do_md},
    {"MEM", "MEMORY", do_mem},
    {"MKDIR", nullptr, do_md},
    {"RENAME", "REN", do_ren},
    {"RD", "RMDIR", do_rd},
    {"SHUTDOWN", nullptr, do_shutdown},
    {"SWITCH", nullptr, do_switch},
    {"TASKS", nullptr, do_task},
    {"TIME", nullptr, do_time},
    {"TYPE", nullptr, do_type},
    {"UP", nullptr, do_up},
    {"VOL", nullptr, do_vol},
    {"VER", nullptr, do_ver},
    {"WINVER", nullptr, do_winver},
};

bool ran = false;

}  // namespace

BUILTIN find_builtin(const char* s) {
  if (std::strcmp(s, "ACTIVATE") == 0) return do_activate;
  if (std::strlen(s) == 2 && s[1] == ':') return do_chdrive;
  if (cmd[0] == '\0') return nullptr;
  for (const Row& row : kTable) {
    if (std::strcmp(cmd, row.name) == 0) return row.handler;
    if (row.alias != nullptr && std::strcmp(cmd, row.alias) == 0) return row.handler;
  }
  return nullptr;
}

int do_builtin(const char* s) {
  const BUILTIN handler = find_builtin(s);
  ran = handler != nullptr;
  return ran ? handler() : -1;
}

bool builtin_ran() { return ran; }

}  // namespace sh
