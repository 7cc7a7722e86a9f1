// The table of built-in commands and the dispatch from a command word to its handler. The
// table also says how each command takes a request for its help page, so that step is taken
// here once, before the handler runs.
#include <cstring>

#include "shell/helpid.h"
#include "shell/sh.h"

namespace sh {

namespace {

// How a command's line asks for its help page.
enum class HelpAsk {
  // Never here: ver, help and the drive change take no "/?"; copy, del, ren, dir and type read
  // it among their switches, in order with the others, so an unknown switch before it is
  // reported first.
  none,
  any_word,     // a word that is exactly "/?", anywhere among the words
  any_or_none,  // the same, and also a line with no word after the command
  first_word,   // the first word is "/?" or starts with '?'
};

struct Row {
  const char* name;
  const char* alias;  // null when the command has one name
  BUILTIN handler;
  int topic;  // the page shown for a help request; 0 with HelpAsk::none
  HelpAsk ask;
};

// In the order in which names are tried. ACTIVATE and the drive change come before these and
// are matched against the word as typed; these are matched against cmd.
const Row kTable[] = {
    {"CD", "CHDIR", do_cd, HELP_CD, HelpAsk::any_or_none},
    {"CLOSE", nullptr, do_close, HELP_CLOSE, HelpAsk::any_word},
    {"COPY", nullptr, do_copy, 0, HelpAsk::none},
    {"CLS", nullptr, do_cls, HELP_CLS, HelpAsk::first_word},
    {"DATE", nullptr, do_date, HELP_DATE, HelpAsk::any_word},
    {"DEL", "DELETE", do_del, 0, HelpAsk::none},
    {"DIR", nullptr, do_dir, 0, HelpAsk::none},
    {"DOSVER", nullptr, do_dosver, HELP_DOSVER, HelpAsk::any_word},
    {"ERASE", nullptr, do_del, 0, HelpAsk::none},
    {"EXIT", nullptr, do_exit, HELP_EXIT, HelpAsk::any_word},
    {"HELP", nullptr, do_help, 0, HelpAsk::none},
    {"LISTCLIP", nullptr, do_listclip, HELP_LISTCLIP, HelpAsk::any_word},
    {"MD", nullptr, do_md, HELP_MD, HelpAsk::any_or_none},
    {"MEM", "MEMORY", do_mem, HELP_MEM, HelpAsk::any_word},
    {"MKDIR", nullptr, do_md, HELP_MD, HelpAsk::any_or_none},
    {"RENAME", "REN", do_ren, 0, HelpAsk::none},
    {"RD", "RMDIR", do_rd, HELP_RD, HelpAsk::any_or_none},
    {"SHUTDOWN", nullptr, do_shutdown, HELP_SHUTDOWN, HelpAsk::any_word},
    {"SWITCH", nullptr, do_switch, HELP_SWITCH, HelpAsk::any_word},
    {"TASKS", nullptr, do_task, HELP_TASKS, HelpAsk::any_word},
    {"TIME", nullptr, do_time, HELP_TIME, HelpAsk::any_word},
    {"TYPE", nullptr, do_type, 0, HelpAsk::none},
    {"UP", nullptr, do_up, HELP_UP, HelpAsk::any_word},
    {"VOL", nullptr, do_vol, HELP_VOL, HelpAsk::any_word},
    {"VER", nullptr, do_ver, 0, HelpAsk::none},
    {"WINVER", nullptr, do_winver, HELP_WINVER, HelpAsk::any_word},
};

const Row kActivate = {"ACTIVATE", nullptr, do_activate, HELP_ACTIVATE, HelpAsk::any_word};
const Row kDriveChange = {nullptr, nullptr, do_chdrive, 0, HelpAsk::none};

const Row* find_row(const char* s) {
  if (std::strcmp(s, kActivate.name) == 0) return &kActivate;
  if (std::strlen(s) == 2 && s[1] == ':') return &kDriveChange;
  if (cmd[0] == '\0') return nullptr;
  for (const Row& row : kTable) {
    if (std::strcmp(cmd, row.name) == 0) return &row;
    if (row.alias != nullptr && std::strcmp(cmd, row.alias) == 0) return &row;
  }
  return nullptr;
}

bool wants_help(HelpAsk ask) {
  switch (ask) {
    case HelpAsk::none: return false;
    case HelpAsk::any_word: return asks_help();
    case HelpAsk::any_or_none: return asks_help() || arg_num == 0;
    case HelpAsk::first_word: return std::strcmp(arg[0], "/?") == 0 || arg[0][0] == '?';
  }
  return false;
}

constexpr bool& ran = g_shell.s.builtin_ran;

}  // namespace

BUILTIN find_builtin(const char* s) {
  const Row* row = find_row(s);
  return row != nullptr ? row->handler : nullptr;
}

int do_builtin(const char* s) {
  const Row* row = find_row(s);
  ran = row != nullptr;
  if (!ran) return -1;
  if (wants_help(row->ask)) {
    help(row->topic);
    return 0;
  }
  return row->handler();
}

bool builtin_ran() { return ran; }

}  // namespace sh
