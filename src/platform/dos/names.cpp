// DOS names: valid 8.3 names, the stable BASIS~N.EXT aliases of host names that are not plain
// 8.3 names, strupr/strlwr, fnsplit/fnmerge.
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos.h"
#include "platform/dos/internal.h"

namespace dos {
namespace detail {

bool dos_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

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

bool cut_dos_name(const std::string& in, std::string* out) {
  size_t dot = in.find('.');
  std::string name = in.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : in.substr(dot + 1);
  for (unsigned char c : name + ext)
    if (!dos_char(c)) return false;
  return canon_dos_name(name.substr(0, 8) + (ext.empty() ? "" : "." + ext.substr(0, 3)), out);
}

namespace {

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Upper case, with every character DOS does not take as '_'; blanks and dots dropped.
std::string alias_chars(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == ' ' || c == '.') continue;
    out += dos_char(c) ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : '_';
  }
  return out;
}

}  // namespace

bool plain_name(const std::string& host, std::string* canon) {
  if (host.empty() || host.back() == '.') return false;
  return canon_dos_name(host, canon);
}

void alias_basis(const std::string& host, std::string* basis, std::string* ext) {
  std::string stem = host;
  size_t first = stem.find_first_not_of('.');
  stem = first == std::string::npos ? "" : stem.substr(first);
  size_t dot = stem.rfind('.');
  std::string e = dot == std::string::npos ? "" : stem.substr(dot + 1);
  std::string n = dot == std::string::npos ? stem : stem.substr(0, dot);
  n = alias_chars(n).substr(0, 2);
  e = alias_chars(e).substr(0, 3);
  static const char hex[] = "0123456789ABCDEF";
  uint64_t h = fnv1a(host);
  std::string digits;
  for (int i = 0; i < 6 - static_cast<int>(n.size()); ++i) digits += hex[(h >> (4 * i)) & 15];
  *basis = n + digits;
  *ext = e;
}

// The basis is always 6 characters and has no dot, so keys sort as (basis, extension) pairs.
std::string alias_group(const std::string& host) {
  std::string basis, ext;
  alias_basis(host, &basis, &ext);
  return basis + "." + ext;
}

std::string alias_candidate(const std::string& group, int n) {
  size_t dot = group.find('.');
  std::string digits = std::to_string(n);
  std::string out(group, 0, std::min(dot, 7 - digits.size()));
  out += '~';
  out += digits;
  if (dot + 1 < group.size()) out.append(group, dot, std::string::npos);
  return out;
}

void assign_dos_names(std::vector<Entry>* entries) {
  // Plain names that are unique case aside show as themselves.
  std::unordered_map<std::string, int> count;
  std::vector<std::string> canon(entries->size());
  for (size_t i = 0; i < entries->size(); ++i)
    if (plain_name((*entries)[i].host, &canon[i])) ++count[canon[i]];
  std::unordered_set<std::string> taken;
  // Aliases: groups in key order; inside a group by host name, ~1, ~2, ... skipping names
  // already taken.
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < entries->size(); ++i) {
    Entry& e = (*entries)[i];
    if (!canon[i].empty() && count[canon[i]] == 1) {
      e.dos = canon[i];
      e.aliased = false;
      taken.insert(e.dos);
    } else {
      groups[alias_group(e.host)].push_back(i);
    }
  }
  for (auto& [key, members] : groups) {
    std::sort(members.begin(), members.end(),
              [&](size_t a, size_t b) { return (*entries)[a].host < (*entries)[b].host; });
    int n = 1;
    for (size_t i : members) {
      std::string name;
      for (;; ++n) {
        name = alias_candidate(key, n);
        if (!taken.count(name)) break;
      }
      taken.insert(name);
      (*entries)[i].dos = name;
      (*entries)[i].aliased = true;
      ++n;
    }
  }
  std::sort(entries->begin(), entries->end(),
            [](const Entry& a, const Entry& b) { return a.dos < b.dos; });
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
  if (dot) {
    put_part(ext, dot, static_cast<size_t>(end - dot), MAXEXT - 1);
    flags |= EXTENSION;
  }
  for (const char* q = last; q < end; ++q)
    if (*q == '*' || *q == '?') flags |= WILDCARDS;
  return flags;
}

void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext) {
  if (!path) return;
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
