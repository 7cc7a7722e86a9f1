// Directory arguments, found-name substitution, the same-file test and single-key answers for
// copy, del and ren.
#include "shell/pathargs.h"

#include <cstdio>
#include <cstring>

#include "shell/sh.h"

// After dos.h: its S_IREAD and S_IWRITE constants share their names with macros of this header.
#include <sys/stat.h>

#include <string>

namespace sh {

namespace {

bool has_wildcard(const char* s) { return std::strpbrk(s, "*?") != nullptr; }

static_assert(dos::MAXPATH <= PATH_SIZE, "fnmerge results fit the name buffers");

}  // namespace

void copy_path(char* to, size_t size, const char* from) {
  if (size == 0) return;
  size_t n = std::strlen(from);
  if (n >= size) n = size - 1;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

bool path_fits(const char* path) {
  while (*path == ' ') ++path;  // fnsplit skips them too
  size_t len = std::strlen(path);
  if (len > static_cast<size_t>(dos::MAXPATH - 1)) return false;
  const char* p = path;
  if (len >= 2 && p[1] == ':') p += 2;
  const char* last = p;
  for (const char* q = p; *q; ++q)
    if (*q == '\\' || *q == '/') last = q + 1;
  // "." and ".." as last component belong to the directory part.
  if (std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0) last = path + len;
  return static_cast<size_t>(last - p) <= static_cast<size_t>(dos::MAXDIR - 1);
}

int expand_dir_arg(char* path, size_t size) {
  char out[PATH_SIZE * 2];
  size_t len = std::strlen(path);
  copy_path(out, sizeof out, path);
  // '/' separates as '\' does on this platform, so a trailing one also means "its files".
  if (len > 0 && (path[len - 1] == '\\' || path[len - 1] == '/')) {
    copy_path(out + len, sizeof out - len, "*.*");
  } else if (!has_wildcard(path)) {
    // A '?' mask is never taken for a directory: its first match may be one (0DIR before
    // A.TXT for "????????.???"), and a directory part with '?' names nothing.
    dos::ffblk info{};
    if (len > 0 && dos::findfirst(path, &info, dos::FA_DIREC) == 0 &&
        (info.ff_attrib & dos::FA_DIREC) != 0) {
      if (!path_fits(path)) return -1;  // fnsplit would cut the directory part
      // The last name cut to 8.3 by fnsplit, as the search cut it to find the directory; a
      // bare drive "b:" gives "b:*.*".
      char drive[dos::MAXDRIVE], dir[dos::MAXDIR], file[dos::MAXFILE], ext[dos::MAXEXT];
      dos::fnsplit(path, drive, dir, file, ext);
      char full[dos::MAXDIR + dos::MAXFILE + dos::MAXEXT];
      std::snprintf(full, sizeof full, "%s%s%s", dir, file, file[0] != '\0' ? ext : "");
      size_t f = std::strlen(full);
      bool sep = f > 0 && full[f - 1] != '\\' && full[f - 1] != '/';
      int n = std::snprintf(out, sizeof out, "%s%s%s*.*", drive, full, sep ? "\\" : "");
      if (n < 0 || static_cast<size_t>(n) >= sizeof out) return -1;
    }
  }
  if (std::strlen(out) >= size || !path_fits(out)) return -1;
  copy_path(path, size, out);
  return 0;
}

void apply_pattern(char* pattern, size_t size, const char* found) {
  if (!has_wildcard(pattern)) return;
  char out[PATH_SIZE];
  size_t o = 0;
  size_t flen = std::strlen(found);
  for (size_t k = 0; pattern[k] != '\0' && o + 1 < sizeof out; ++k) {
    char c = pattern[k];
    if (c == '?') {
      if (k >= flen) break;
      out[o++] = found[k];
    } else if (c == '*') {
      for (size_t j = k; j < flen && o + 1 < sizeof out; ++j) out[o++] = found[j];
      break;
    } else {
      out[o++] = c;
    }
  }
  out[o] = '\0';
  copy_path(pattern, size, out);
}

void make_actual_names(const char* found, const char* src, const char* dest, char* actual_src,
                       char* actual_dest) {
  char sdrive[dos::MAXDRIVE], sdir[dos::MAXDIR];
  char ddrive[dos::MAXDRIVE], ddir[dos::MAXDIR], dfile[dos::MAXFILE], dext[dos::MAXEXT];
  char ffile[dos::MAXFILE], fext[dos::MAXEXT];
  dos::fnsplit(found, nullptr, nullptr, ffile, fext);
  dos::fnsplit(dest, ddrive, ddir, dfile, dext);
  dos::fnsplit(src, sdrive, sdir, nullptr, nullptr);
  // fnmerge writes at most MAXPATH bytes, well within PATH_SIZE.
  dos::fnmerge(actual_src, sdrive, sdir, ffile, fext);
  if (dfile[0] == '\0') copy_path(dfile, sizeof dfile, ffile);
  if (dext[0] == '\0') copy_path(dext, sizeof dext, fext);
  apply_pattern(dfile, sizeof dfile, ffile);
  apply_pattern(dext, sizeof dext, fext);
  dos::fnmerge(actual_dest, ddrive, ddir, dfile, dext);
}

bool same_host_file(const char* a, const char* b) { return dos::same_file(a, b); }

bool reaches_file(const char* name) {
  std::string h = dos::host_path(name);
  struct stat st {
  };
  return !h.empty() && ::stat(h.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int answer_key(const char* keys) {
  for (;;) {
    int c = fgetchar();
    if (c == 3) return ANSWER_BREAK;
    // End of input (Ctrl+Z) is one more key that answers nothing. Only a console that has no
    // window left gives no keys at all; then the command is stopped, or the file skipped.
    if (c < 0 && win::IsWindow(winio::winio_current())) continue;
    if (c < 0) return std::strchr(keys, 's') ? 's' : 'n';
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (c >= 'a' && c <= 'z' && std::strchr(keys, c)) return c;
  }
}

}  // namespace sh
