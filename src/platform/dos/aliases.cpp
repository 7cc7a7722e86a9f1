// Short aliases of host names that are not plain 8.3 names: STEM~N.EXT, and the tables that
// keep them for the whole run. An alias given to a host name in a directory keeps naming that
// host name and is never given to another one of that directory, even after its entry is gone,
// so a name the user once saw can never come to name another file.
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <unordered_map>

#include "platform/dos/internal.h"

namespace dos::detail {
namespace {

// Upper case, every character DOS does not take as '_', blanks and dots dropped.
std::string alias_chars(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == ' ' || c == '.') continue;
    out += dos_char(c) ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : '_';
  }
  return out;
}

}  // namespace

void alias_parts(const std::string& host, std::string* stem, std::string* ext) {
  size_t first = host.find_first_not_of('.');
  std::string s = first == std::string::npos ? "" : host.substr(first);
  size_t dot = s.rfind('.');
  *stem = alias_chars(dot == std::string::npos ? s : s.substr(0, dot)).substr(0, 6);
  *ext = dot == std::string::npos ? "" : alias_chars(s.substr(dot + 1)).substr(0, 3);
  if (stem->empty()) *stem = "_";
}

std::string alias_name(const std::string& stem, const std::string& ext, unsigned n) {
  std::string digits = std::to_string(n);
  if (n == 0 || digits.size() > 7) return "";
  std::string out = stem.substr(0, std::min(stem.size(), 7 - digits.size()));
  out += '~';
  out += digits;
  if (!ext.empty()) out += "." + ext;
  return out;
}

const std::string* AliasTable::alias_of(const std::string& host) const {
  auto it = alias_of_.find(host);
  return it == alias_of_.end() ? nullptr : &it->second;
}

const std::string* AliasTable::holder(const std::string& dos) const {
  auto it = holder_.find(dos);
  return it == holder_.end() ? nullptr : &it->second;
}

const std::string* AliasTable::give(const std::string& host) {
  if (auto it = alias_of_.find(host); it != alias_of_.end()) return &it->second;
  std::string stem, ext;
  alias_parts(host, &stem, &ext);
  // Numbers of one stem are tried upwards from the first never tried, so giving n aliases of
  // one stem costs O(n) however many names were held in between.
  unsigned& next = next_[stem + "." + ext];
  if (next == 0) next = 1;
  for (;; ++next) {
    std::string name = alias_name(stem, ext, next);
    if (name.empty()) return nullptr;  // every number of this stem is spent
    if (holder_.emplace(name, host).second) {
      ++next;
      return &alias_of_.emplace(host, std::move(name)).first->second;
    }
  }
}

void AliasTable::hold(const std::string& dos, const std::string& host) { holder_.emplace(dos, host); }

namespace {

struct Tables {
  std::unordered_map<std::string, std::shared_ptr<AliasTable>> by_path, by_real_path;
};

Tables& tables() {
  static auto& t = *new Tables;  // never destroyed: exit handlers still search
  return t;
}

}  // namespace

std::shared_ptr<AliasTable> alias_table(const std::string& host_dir) {
  Tables& t = tables();
  if (auto it = t.by_path.find(host_dir); it != t.by_path.end()) return it->second;
  // One table per directory, however it is reached (a link to it is the same directory), so
  // its aliases are the same on every path to it.
  std::string key = host_dir;
  if (char* real = ::realpath(host_dir.c_str(), nullptr)) {
    key = real;
    ::free(real);
  }
  auto& table = t.by_real_path[key];
  if (!table) table = std::make_shared<AliasTable>();
  t.by_path.emplace(host_dir, table);
  return table;
}

void forget_alias_tables() {
  tables().by_path.clear();
  tables().by_real_path.clear();
}

}  // namespace dos::detail
