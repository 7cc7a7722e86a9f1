/*
 * Turns the words of a dir command into options, then into a search path and lines of output.
 * dir_parse settles the options, and its index o->i picks the word that dir_wildcard makes into
 * the search path. format_entry then runs once per listed entry, with the flag, include_attrib and
 * upper_case that dir_parse chose. Everything passes through parameters, so the functions share no
 * state.
 */
#include "shell/dir_list.h"

#include <cstdio>
#include <cstring>

namespace sh {

namespace {

// The effect of "/A" by its third (and for "/A-" fourth) character; false when it is not one
// of the table's letters.
bool apply_attrib_switch(const char* w, unsigned* attrib) {
  auto bit = [](char c) -> unsigned {
    switch (c) {
      case 'R': return dos::FA_RDONLY;
      case 'H': return dos::FA_HIDDEN;
      case 'S': return dos::FA_SYSTEM;
      case 'D': return dos::FA_DIREC;
      case 'A': return dos::FA_ARCH;
      default: return 0;
    }
  };
  // The five letters' bits together: 0x01 + 0x02 + 0x04 + 0x10 + 0x20 = 0x37.
  constexpr unsigned all = 0x37;
  if (w[2] == 'L') {
    *attrib = all;
    return true;
  }
  if (w[2] == '-') {
    // The "-" form replaces the mask, dropping letters given earlier: "/AR /A-H" ends as 0x37 &
    // ~0x02 = 0x35. A bare "/A-" finds the NUL here and is refused.
    unsigned b = bit(w[3]);
    if (b == 0) return false;
    *attrib = all & ~b;
    return true;
  }
  // Plain letters add up over several switches: "/AR /AD" gives 0x01 | 0x10 = 0x11. Only one
  // letter is read per word, so "/ARD" means "/AR".
  unsigned b = bit(w[2]);
  if (b == 0) return false;
  *attrib |= b;
  return true;
}

}  // namespace

// Expects *o with its default values: i = -1 marks that no path was seen yet, and attrib = 0 that
// no "/A" set a bit.
dir_parse_result dir_parse(char (*words)[WORD_SIZE], int n, dir_options* o, int* bad) {
  for (int k = 0; k < n; ++k) {
    char* w = words[k];
    if (w[0] != '/') {
      if (o->i < 0) o->i = k;
      continue;
    }
    // The column digit is read before the word is upper-cased; "/0" is no column count.
    if (w[1] >= '1' && w[1] <= '9') {
      o->col_num = w[1] - '0';
      continue;
    }
    dos::strupr(w);
    bool ok = true;
    switch (w[1]) {
      case '?': return dir_parse_result::help;
      case 'W': o->col_num = 4; break;
      case 'C': o->upper_case = 1; break;
      case 'T': o->include_attrib = 1; break;
      case 'A': ok = apply_attrib_switch(w, &o->attrib); break;
      default: ok = false; break;
    }
    if (!ok) {
      *bad = k;
      return dir_parse_result::invalid;
    }
  }
  if (o->attrib == 0) o->attrib = dos::FA_RDONLY | dos::FA_DIREC | dos::FA_ARCH;
  // Must come before flag is derived: "/W /T" sets 4 columns, is cut back to 1 here, and so gets
  // flag 0.
  if (o->include_attrib) o->col_num = 1;
  o->flag = o->col_num > 1 ? 1 : 0;
  return dir_parse_result::list;
}

void dir_wildcard(const char* path, char* out, std::size_t size) {
  if (size == 0) return;
  if (path == nullptr || path[0] == '\0') {
    std::snprintf(out, size, "*.*");
    return;
  }
  if (std::strchr(path, '.') != nullptr) {
    std::snprintf(out, size, "%s", path);
    return;
  }
  // The empty path has already returned, so the index can't fall below 0.
  char last = path[std::strlen(path) - 1];
  std::snprintf(out, size, "%s%s", path, (last == '\\' || last == '/') ? "*.*" : "\\*.*");
}

void format_entry(char* out, std::size_t size, dos::ffblk* pinfo, int flag, int include_attrib,
                  int upper_case) {
  // DOS packs the time as 5 bits of hour, 6 of minute and 5 of two-second units: 0x6DAF is
  // 13:45:30. The date has 7 bits of years since 1980, 4 of month and 5 of day: 0x5021 is
  // 01-01-2020.
  int hour = pinfo->ff_ftime >> 11;
  int minute = (pinfo->ff_ftime >> 5) & 63;
  int second = (pinfo->ff_ftime & 31) * 2;
  int year = (pinfo->ff_fdate >> 9) + 1980;
  int month = (pinfo->ff_fdate >> 5) & 15;
  int day = pinfo->ff_fdate & 31;

  // The case conversion below runs up to a NUL, so one is forced into the last byte first.
  pinfo->ff_name[sizeof pinfo->ff_name - 1] = '\0';
  if (upper_case)
    dos::strupr(pinfo->ff_name);
  else
    dos::strlwr(pinfo->ff_name);

  unsigned a = static_cast<unsigned char>(pinfo->ff_attrib);
  char attribute[5] = "....";
  if (include_attrib) {
    if (a & dos::FA_ARCH) attribute[0] = 'A';
    if (a & dos::FA_RDONLY) attribute[1] = 'R';
    if (a & dos::FA_HIDDEN) attribute[2] = 'H';
    if (a & dos::FA_SYSTEM) attribute[3] = 'S';
  }
  bool is_dir = (a & dos::FA_DIREC) != 0;
  auto fsize = static_cast<unsigned long>(pinfo->ff_fsize);
  const char* name = pinfo->ff_name;

  if (include_attrib) {
    if (is_dir)
      std::snprintf(out, size, "%-13s\t<DIR>\t   %s\n", name, attribute);
    else
      std::snprintf(out, size, "%-13s\t%9lu  %s\n", name, fsize, attribute);
  } else if (!flag) {
    if (is_dir)
      std::snprintf(out, size, "%-13s\t<DIR>\t   %02d-%02d-%04d  %02d:%02d:%02d\n", name, month,
                    day, year, hour, minute, second);
    else
      std::snprintf(out, size, "%-13s\t%9lu  %02d-%02d-%04d  %02d:%02d:%02d\n", name, fsize,
                    month, day, year, hour, minute, second);
  } else {
    // No newline here: do_dir ends the row once col_num names are printed.
    std::snprintf(out, size, "%-13s\t ", name);
  }
}

}  // namespace sh
