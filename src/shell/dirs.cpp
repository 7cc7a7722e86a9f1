// The directory and drive commands: the drive change, cd, up, md, rd and vol. They report
// nothing on success; the next prompt shows the new current directory.
#include <cstdio>

#include "shell/helpid.h"
#include "shell/sh.h"

namespace sh {

namespace {

// A first word "X:..." makes drive X current (through cmd and do_chdrive, which stays in force
// whatever the rest of the command does) and leaves the rest as the path. False when the
// drive cannot be selected.
bool drive_prefix(const char* word, const char** path) {
  if (word[0] != '\0' && word[1] == ':') {
    cmd[0] = word[0];
    cmd[1] = ':';
    cmd[2] = '\0';
    dos::strupr(cmd);
    if (do_chdrive() == 0) return false;
    *path = word + 2;
  } else {
    *path = word;
  }
  return true;
}

}  // namespace

int do_chdrive() {
  if (cmd[0] == '\0' || cmd[1] != ':') return 0;
  int want = cmd[0] - 'A';
  // setdisk does not report an unmapped drive; the current drive afterwards tells.
  if (want < 0 || want >= 26) return 0;
  dos::setdisk(want);
  return dos::getdisk() == want ? 1 : 0;
}

int do_cd() {
  const char* path = nullptr;
  if (!drive_prefix(arg[0], &path)) {
    help(HELP_CD);
    return 0;
  }
  // "cd a:" only changes the drive.
  if (path[0] == '\0') return 0;
  return dos::chdir(path) == 0 ? 1 : 0;
}

int do_up() {
  dos::chdir("..");
  return 0;
}

int do_md() {
  const char* path = nullptr;
  if (!drive_prefix(arg[0], &path)) {
    help(HELP_MD);
    return 0;
  }
  if (dos::mkdir(path) != 0) printf("Error in making directory.\n");
  return 0;
}

int do_rd() {
  const char* path = nullptr;
  if (!drive_prefix(arg[0], &path)) {
    printf("Invalid drive\n");
    return 0;
  }
  if (dos::rmdir(path) != 0) printf("Error in removing directory.\n");
  return 0;
}

int do_vol() {
  char drive[20];
  std::snprintf(drive, sizeof drive, "C:*.*");
  drive[0] = static_cast<char>(dos::getdisk() + 'A');
  // The letter as typed, so "vol a:" answers with a small a.
  if (arg_num > 0 && arg[0][0] != '\0' && arg[0][1] == ':') drive[0] = arg[0][0];
  dos::find_t info{};
  if (dos::_dos_findfirst(drive, dos::FA_LABEL, &info) != 0) {
    printf("No volume label.\n");
    return 1;
  }
  info.name[sizeof info.name - 1] = '\0';
  printf("Drive %c%c volume label is : %s\n", drive[0], drive[1], info.name);
  return 0;
}

}  // namespace sh
