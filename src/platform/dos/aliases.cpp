// Short aliases of host names that are not plain 8.3 names: STEM~N.EXT, and the tables that
// keep them for the whole run. An alias given to a host name in a directory keeps naming that
// host name and is never given to another one of that directory, even after its entry is gone,
// so a name the user once saw can never come to name another file.
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <unordered_map>

#include "platform/dos/internal.h"
#include "platform/dos/state.h"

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

namespace {

size_t hash_of(std::string_view s) { return std::hash<std::string_view>()(s); }

}  // namespace

uint32_t AliasTable::find_dos(const DosKey& k) const {
  return by_dos_.find(k.hash(), [&](uint32_t r) { return records_[r].dos == k; });
}

uint32_t AliasTable::find_host(std::string_view host) const {
  return by_host_.find(hash_of(host), [&](uint32_t r) { return name(records_[r].at, records_[r].len) == host; });
}

uint32_t AliasTable::add(const DosKey& dos, std::string_view host, bool given) {
  const auto r = static_cast<uint32_t>(records_.size());
  records_.push_back(Record{dos, static_cast<uint32_t>(names_->size()), static_cast<uint16_t>(host.size()), given});
  names_->append(host);
  by_dos_.insert(dos.hash(), r, [&](uint32_t o) { return records_[o].dos.hash(); });
  if (given)
    by_host_.insert(hash_of(host), r, [&](uint32_t o) { return hash_of(name(records_[o].at, records_[o].len)); });
  return r;
}

void AliasTable::reserve(size_t names, size_t bytes) {
  records_.reserve(records_.size() + names);
  names_->reserve(names_->size() + bytes);
  by_dos_.reserve(records_.size() + names, [&](uint32_t o) { return records_[o].dos.hash(); });
  size_t given = 0;
  for (const Record& r : records_) given += r.given;
  by_host_.reserve(given + names, [&](uint32_t o) { return hash_of(name(records_[o].at, records_[o].len)); });
}

std::optional<DosKey> AliasTable::alias_of(std::string_view host) const {
  uint32_t r = find_host(host);
  if (r == IndexSet::kNone) return std::nullopt;
  return records_[r].dos;
}

std::optional<std::string_view> AliasTable::holder(std::string_view dos) const {
  DosKey k;
  if (!DosKey::make(dos, &k)) return std::nullopt;
  uint32_t r = find_dos(k);
  if (r == IndexSet::kNone) return std::nullopt;
  return name(records_[r].at, records_[r].len);
}

std::optional<AliasTable::Given> AliasTable::give(std::string_view host_name) {
  if (uint32_t r = find_host(host_name); r != IndexSet::kNone)
    return Given{records_[r].dos, records_[r].at, records_[r].len};
  const std::string host(host_name);  // it may lie in names_, which grows below
  std::string stem, ext;
  alias_parts(host, &stem, &ext);
  DosKey key;
  DosKey::make(stem + "." + ext, &key);
  uint32_t s = by_stem_.find(key.hash(), [&](uint32_t o) { return stems_[o].key == key; });
  if (s == IndexSet::kNone) {
    s = static_cast<uint32_t>(stems_.size());
    stems_.push_back(Stem{key, 1});
    by_stem_.insert(key.hash(), s, [&](uint32_t o) { return stems_[o].key.hash(); });
  }
  // Numbers of one stem are tried upwards from the first never tried, so giving n aliases of
  // one stem costs O(n) however many names were held in between.
  for (unsigned next = stems_[s].next;; ++next) {
    stems_[s].next = next;
    std::string name = alias_name(stem, ext, next);
    if (name.empty()) return std::nullopt;  // every number of this stem is spent
    DosKey alias;
    DosKey::make(name, &alias);
    if (find_dos(alias) == IndexSet::kNone) {
      stems_[s].next = next + 1;
      uint32_t r = add(alias, host, true);
      return Given{alias, records_[r].at, records_[r].len};
    }
  }
}

void AliasTable::hold(std::string_view dos, std::string_view host) {
  DosKey k;
  if (!DosKey::make(dos, &k) || find_dos(k) != IndexSet::kNone) return;
  add(k, std::string(host), false);
}

namespace {

AliasTables& tables() { return dos_state().alias_tables; }

}  // namespace

std::shared_ptr<AliasTable> alias_table(const std::string& host_dir) {
  AliasTables& t = tables();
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

}  // namespace dos::detail
