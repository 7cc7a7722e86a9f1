// DOS names: valid 8.3 names, strupr/strlwr, fnsplit/fnmerge.
#include <algorithm>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"

namespace dos {
namespace detail {

// Tests one byte of a DOS name, letters in either case. Dots, spaces and bytes from 0x80 up are
// refused. strchr also finds the terminating zero of its string, so a zero byte must be ruled out
// apart.
bool dos_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

// Changes ASCII letters only, whatever the locale, so the other bytes of a host name stay as they
// are.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Splits at the first dot and gives the upper-case form: "readme.txt" becomes "README.TXT", and
// "a." becomes "A". The name part must not be empty. out may be null for a mere test, and is left
// alone on failure.
bool canon_dos_name(const std::string& in, std::string* out) {
  size_t dot = in.find('.');
  std::string name = in.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : in.substr(dot + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string::npos) return false;
  for (unsigned char c : name)
    if (!dos_char(c)) return false;
  for (unsigned char c : ext)
    if (!dos_char(c)) return false;
  if (out) *out = upper(name) + (ext.empty() ? "" : "." + upper(ext));
  return true;
}

// Checks all characters before cutting, so a bad one refuses the name even in the part cut off.
// "longfilename.text" gives "LONGFILE.TEX".
bool cut_dos_name(const std::string& in, std::string* out) {
  size_t dot = in.find('.');
  std::string name = in.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : in.substr(dot + 1);
  for (unsigned char c : name + ext)
    if (!dos_char(c)) return false;
  return canon_dos_name(name.substr(0, 8) + (ext.empty() ? "" : "." + ext.substr(0, 3)), out);
}

// canon_dos_name would take "abc." as "ABC", the same as "abc"; a host name ending in a dot is
// refused here to keep the two apart.
bool plain_name(const std::string& host, std::string* canon) {
  if (host.empty() || host.back() == '.') return false;
  return canon_dos_name(host, canon);
}

}  // namespace detail

char* strupr(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return s;
}

char* strlwr(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return s;
}

namespace {

// Copies at most `limit` characters of [from, from + n) into out (which holds limit + 1).
void put_part(char* out, const char* from, size_t n, size_t limit) {
  if (!out) return;
  n = std::min(n, limit);
  std::memcpy(out, from, n);
  out[n] = '\0';
}

}  // namespace

// Any output may be null; its flag is still set. "C:\DIR\A.B.TXT" gives "C:", "\DIR\", "A.B" and
// ".TXT".
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
  if (drive) *drive = '\0';
  if (dir) *dir = '\0';
  if (name) *name = '\0';
  if (ext) *ext = '\0';
  if (!path) return 0;
  while (*path == ' ') ++path;
  size_t len = strnlen(path, MAXPATH);  // only the first 80 characters are looked at
  const char* p = path;
  const char* end = path + len;
  int flags = 0;
  if (len >= 2 && p[1] == ':') {
    put_part(drive, p, 2, MAXDRIVE - 1);
    flags |= DRIVE;
    p += 2;
  }
  const char* last = p;  // start of the last component
  for (const char* q = p; q < end; ++q)
    if (*q == '\\' || *q == '/') last = q + 1;
  size_t tail = static_cast<size_t>(end - last);
  // A last part of "." or ".." names a directory, so it goes to dir and leaves name and ext empty.
  if ((tail == 1 && last[0] == '.') || (tail == 2 && last[0] == '.' && last[1] == '.')) last = end;
  if (last > p) {
    put_part(dir, p, static_cast<size_t>(last - p), MAXDIR - 1);
    flags |= DIRECTORY;
  }
  const char* dot = nullptr;
  for (const char* q = last; q < end; ++q)
    if (*q == '.') dot = q;
  const char* name_end = dot ? dot : end;
  if (name_end > last) {
    put_part(name, last, static_cast<size_t>(name_end - last), MAXFILE - 1);
    flags |= FILENAME;
  }
  // The extension keeps its dot, so "FILE." has the extension "." and sets EXTENSION.
  if (dot) {
    put_part(ext, dot, static_cast<size_t>(end - dot), MAXEXT - 1);
    flags |= EXTENSION;
  }
  // Starts at the last component: a wildcard in the directory part sets no flag.
  for (const char* q = last; q < end; ++q)
    if (*q == '*' || *q == '?') flags |= WILDCARDS;
  return flags;
}

void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext) {
  if (!path) return;
  // Built apart from path and copied at the end, so a part may lie in the path buffer itself.
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    if (out.back() != '\\' && out.back() != '/') out += '\\';
  }
  if (name) out += name;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  put_part(path, out.data(), out.size(), MAXPATH - 1);
}

}  // namespace dos
