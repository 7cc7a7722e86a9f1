// One directory's DOS names, kept up to date one entry at a time. The names must stay exactly
// those that assign_dos_names gives the whole set, so each change redoes only what it can
// reach:
// - a plain name (a valid 8.3 host name, unique case aside) is itself; adding a second host
//   name of the same canonical form turns both into aliases, removing one of two turns the
//   other back;
// - an alias belongs to the group of its basis and extension and is numbered inside it by host
//   name, skipping names already taken. Aliases numbered 1 to 9 have the form BASIS6~D.EXT,
//   which no other group can make, so a group of them is renumbered on its own; only a plain
//   name of that very form can be in its way, and that group is renumbered when such a name
//   comes or goes. Numbers of 10 and above cut the basis, so groups may compete: a change that
//   touches one of those renames the whole directory (the batch rule is the reference).
#include <algorithm>

#include "platform/dos/internal.h"

namespace dos::detail {
namespace {

// The number of an alias: the digits after its last '~'.
int alias_number(const std::string& alias) {
  size_t tilde = alias.rfind('~');
  int n = 0;
  for (size_t i = tilde + 1; i < alias.size() && alias[i] >= '0' && alias[i] <= '9'; ++i)
    n = n * 10 + (alias[i] - '0');
  return n;
}

}  // namespace

Listing::Listing(std::vector<Entry> hosts) {
  assign_dos_names(&hosts);
  build(std::move(hosts));
}

void Listing::build(std::vector<Entry> sorted) {
  by_dos_.clear();
  dup_canon_.clear();
  groups_.clear();
  wide_groups_ = 0;
  must_rebuild_ = false;
  for (const Entry& e : sorted) {
    if (!e.aliased) continue;
    std::string canon;
    if (plain_name(e.host, &canon)) dup_canon_[canon].push_back(e.host);
    groups_[alias_group(e.host)].members.push_back(Member{e.host, e.dos, e.dtype});
  }
  for (auto& [key, g] : groups_) {
    std::sort(g.members.begin(), g.members.end(),
              [](const Member& a, const Member& b) { return a.host < b.host; });
    for (const Member& m : g.members) g.wide = g.wide || alias_number(m.alias) >= 10;
    wide_groups_ += g.wide;
  }
  for (const Entry& e : sorted) by_dos_.emplace_hint(by_dos_.end(), e.dos, e);
  snapshot_ = std::make_shared<const std::vector<Entry>>(std::move(sorted));
}

void Listing::rebuild() {
  std::vector<Entry> hosts;
  hosts.reserve(by_dos_.size());
  // Every host name is either a plain name or a member of a group (whose alias may just have
  // given way to a plain name).
  for (const auto& [dos, e] : by_dos_)
    if (!e.aliased) hosts.push_back(Entry{"", e.host, e.dtype});
  for (const auto& [key, g] : groups_)
    for (const Member& m : g.members) hosts.push_back(Entry{"", m.host, m.dtype});
  assign_dos_names(&hosts);
  build(std::move(hosts));
}

const Entry* Listing::find_dos(const std::string& canon) const {
  auto it = by_dos_.find(canon);
  return it == by_dos_.end() ? nullptr : &it->second;
}

const Entry* Listing::find_host(const std::string& host) const {
  std::string name;
  if (!plain_name(host, &name) || dup_canon_.count(name)) {
    auto g = groups_.find(alias_group(host));
    if (g == groups_.end()) return nullptr;
    const auto& ms = g->second.members;
    auto m = std::lower_bound(ms.begin(), ms.end(), host,
                              [](const Member& a, const std::string& h) { return a.host < h; });
    if (m == ms.end() || m->host != host) return nullptr;
    name = m->alias;
  }
  auto it = by_dos_.find(name);
  return it == by_dos_.end() || it->second.host != host ? nullptr : &it->second;
}

Listing::Snapshot Listing::snapshot() const {
  if (!snapshot_) {
    auto all = std::make_shared<std::vector<Entry>>();
    all->reserve(by_dos_.size());
    for (const auto& [dos, e] : by_dos_) all->push_back(e);
    snapshot_ = std::move(all);
  }
  return snapshot_;
}

bool Listing::add(const std::string& host, unsigned char dtype) {
  if (host.empty() || find_host(host)) return false;
  snapshot_.reset();
  std::string canon;
  if (!plain_name(host, &canon)) {
    join_group(host, dtype);
  } else if (auto d = dup_canon_.find(canon); d != dup_canon_.end()) {
    d->second.push_back(host);
    join_group(host, dtype);
  } else if (auto it = by_dos_.find(canon); it != by_dos_.end() && !it->second.aliased) {
    // The one host name of this form so far: both become aliases.
    Entry holder = it->second;
    by_dos_.erase(it);
    dup_canon_[canon] = {holder.host, host};
    join_group(holder.host, holder.dtype);
    join_group(host, dtype);
    plain_string_changed(canon);
  } else {
    place_plain(canon, host, dtype);
  }
  if (must_rebuild_) rebuild();
  return true;
}

bool Listing::remove(const std::string& host) {
  const Entry* e = find_host(host);
  if (!e) return false;
  snapshot_.reset();
  if (!e->aliased) {
    std::string name = e->dos;
    by_dos_.erase(name);
    plain_string_changed(name);
  } else {
    leave_group(host);
    std::string canon;
    if (plain_name(host, &canon)) {
      auto d = dup_canon_.find(canon);
      auto& hosts = d->second;
      hosts.erase(std::find(hosts.begin(), hosts.end(), host));
      if (hosts.size() == 1) {  // the other one shows as itself again
        std::string other = hosts.front();
        dup_canon_.erase(d);
        unsigned char dtype = leave_group(other);
        place_plain(canon, other, dtype);
      }
    }
  }
  if (must_rebuild_) rebuild();
  return true;
}

void Listing::join_group(const std::string& host, unsigned char dtype) {
  std::string key = alias_group(host);
  auto& ms = groups_[key].members;
  auto at = std::lower_bound(ms.begin(), ms.end(), host,
                             [](const Member& a, const std::string& h) { return a.host < h; });
  ms.insert(at, Member{host, "", dtype});
  renumber(key);
}

unsigned char Listing::leave_group(const std::string& host) {
  std::string key = alias_group(host);
  auto found = groups_.find(key);
  if (found == groups_.end()) return 0;
  auto& ms = found->second.members;
  auto at = std::lower_bound(ms.begin(), ms.end(), host,
                             [](const Member& a, const std::string& h) { return a.host < h; });
  if (at == ms.end() || at->host != host) return 0;
  unsigned char dtype = at->dtype;
  auto it = by_dos_.find(at->alias);
  if (it != by_dos_.end() && it->second.aliased && it->second.host == host) by_dos_.erase(it);
  ms.erase(at);
  renumber(key);
  return dtype;
}

void Listing::renumber(const std::string& key) {
  auto found = groups_.find(key);
  if (found == groups_.end()) return;
  Group& g = found->second;
  for (const Member& m : g.members) {
    auto it = by_dos_.find(m.alias);
    if (it != by_dos_.end() && it->second.aliased && it->second.host == m.host) by_dos_.erase(it);
  }
  bool wide = false;
  int n = 1;
  for (Member& m : g.members) {
    for (;; ++n) {
      m.alias = alias_candidate(key, n);
      if (!by_dos_.count(m.alias)) break;
    }
    by_dos_.emplace(m.alias, Entry{m.alias, m.host, m.dtype, true});
    wide = wide || n >= 10;
    ++n;
  }
  if (g.wide || wide) must_rebuild_ = true;
  wide_groups_ += static_cast<int>(wide) - static_cast<int>(g.wide);
  g.wide = wide;
  if (g.members.empty()) groups_.erase(found);
}

void Listing::place_plain(const std::string& canon, const std::string& host, unsigned char dtype) {
  // An alias of the same spelling gives way: its group is renumbered below.
  by_dos_.insert_or_assign(canon, Entry{canon, host, dtype, false});
  plain_string_changed(canon);
}

void Listing::plain_string_changed(const std::string& name) {
  if (name.find('~') == std::string::npos) return;  // no alias can be spelt so
  size_t dot = name.find('.');
  std::string part = name.substr(0, dot);
  if (part.size() == 8 && part[6] == '~' && part[7] >= '1' && part[7] <= '9') {
    renumber(part.substr(0, 6) + "." + (dot == std::string::npos ? "" : name.substr(dot + 1)));
    return;
  }
  if (wide_groups_ > 0) must_rebuild_ = true;
}

}  // namespace dos::detail
