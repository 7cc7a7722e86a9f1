// dir: lists the entries of one directory that match a mask, then the totals and the free
// space of the current drive.
#include <cstdio>

#include "shell/dir_list.h"
#include "shell/helpid.h"
#include "shell/progress.h"
#include "shell/sh.h"

namespace sh {

using winio::winio_setpaint;

void show_filename(dos::ffblk* pinfo, int flag, int include_attrib, int upper_case) {
  char line[96];
  format_entry(line, sizeof line, pinfo, flag, include_attrib, upper_case);
  printf("%s", line);
}

namespace {

// Free bytes of the current drive. The record's fields are 16-bit, so their product is taken
// in 64 bits; the platform's own figure is preferred, being exact past any cluster rounding.
void print_free_space() {
  dos::diskfree_t df{};
  if (dos::_dos_getdiskfree(0, &df) != 0) {
    printf("Error in computing free disk space\n");
    return;
  }
  long long avail = dos::diskfree_bytes(0);
  if (avail < 0)
    avail = static_cast<long long>(df.avail_clusters) * df.bytes_per_sector *
            df.sectors_per_cluster;
  printf("             \t%lld bytes free\n", avail);
}

}  // namespace

int do_dir() {
  dir_options o;
  int bad = -1;
  switch (dir_parse(arg, arg_num, &o, &bad)) {
    case dir_parse_result::help:
      help(HELP_DIR);
      return 0;
    case dir_parse_result::invalid:
      printf("Invalid Parameter - %s\n", arg[bad]);
      help(HELP_DIR);
      return 0;
    case dir_parse_result::list:
      break;
  }

  char wildcard[80];
  dir_wildcard(o.i >= 0 ? arg[o.i] : nullptr, wildcard, sizeof wildcard);
  printf("Dir of %s\n", wildcard);

  dos::ffblk info{};
  if (dos::findfirst(wildcard, &info, static_cast<int>(o.attrib)) != 0) return 0;

  winio_setpaint(hwnd_sh, 0);
  int num = 0;
  unsigned files = 0;
  // Summed in 64 bits: host files may exceed what 32 bits hold.
  unsigned long long bytes = 0;
  Progress walk;
  const unsigned found = dos::search_size(&info);
  unsigned walked = 0;
  do {
    if (stopped(true)) {
      winio_setpaint(hwnd_sh, 1);
      return 0;
    }
    walk.count(walked++, found);
    if (!dir_listed(o.attrib, info.ff_attrib)) continue;
    show_filename(&info, o.flag, o.include_attrib, o.upper_case);
    ++files;
    bytes += static_cast<unsigned long>(info.ff_fsize);
    if (++num == o.col_num) {
      if (o.flag) printf("\n");
      num = 0;
    }
  } while (dos::findnext(&info) == 0);
  if (o.flag) printf("\n");
  printf("%5u File(s) in %llu bytes\n", files, bytes);
  print_free_space();
  winio_setpaint(hwnd_sh, 1);
  return 0;
}

}  // namespace sh
