// One directory's DOS names, kept up to date one entry at a time. Aliases come from the
// directory's AliasTable, which never takes one back, so an entry coming or going changes no
// other entry's alias; only the host names of one canonical form (case twins, or a plain name
// whose spelling the run gave to another host name) decide together whether they show as
// themselves.
#include <algorithm>

#include "platform/dos/internal.h"

namespace dos::detail {

Listing::Listing(std::vector<Entry> hosts, std::shared_ptr<AliasTable> aliases)
    : aliases_(std::move(aliases)) {
  // Plain names first, so that their spellings are held before any alias is given.
  std::unordered_map<std::string, std::vector<Member>> by_canon;
  std::vector<Member> later;
  std::string canon;
  for (Entry& e : hosts) {
    if (plain_name(e.host, &canon))
      by_canon[canon].push_back(Member{std::move(e.host), e.dtype});
    else
      later.push_back(Member{std::move(e.host), e.dtype});
  }
  for (const auto& [c, members] : by_canon) settle(c, members, &later);
  std::sort(later.begin(), later.end(), [](const Member& a, const Member& b) { return a.host < b.host; });
  for (const Member& m : later) list_alias(m);
}

void assign_dos_names(std::vector<Entry>* entries) {
  Listing l(*entries, std::make_shared<AliasTable>());
  *entries = *l.snapshot();
}

void Listing::list_alias(const Member& m) {
  const std::string* alias = aliases_->give(m.host);
  // No alias left (ten million of one stem), or a name held already: the entry stays unlisted
  // rather than take a name that the run gave to another.
  if (!alias || by_dos_.count(*alias)) return;
  by_dos_.emplace(*alias, Entry{*alias, m.host, m.dtype, true});
}

void Listing::settle(const std::string& canon, const std::vector<Member>& members,
                     std::vector<Member>* later) {
  for (const Member& m : members)
    if (const Entry* e = find_host(m.host)) {
      std::string listed = e->dos;
      by_dos_.erase(listed);
    }
  hidden_.erase(canon);
  if (members.empty()) return;
  const std::string* held = aliases_->holder(canon);
  if (members.size() == 1 && (!held || *held == members[0].host)) {
    if (canon.find('~') != std::string::npos) aliases_->hold(canon, members[0].host);
    by_dos_.emplace(canon, Entry{canon, members[0].host, members[0].dtype, false});
    return;
  }
  auto& hidden = hidden_[canon];
  for (const Member& m : members) {
    hidden.push_back(m.host);
    if (later)
      later->push_back(m);
    else
      list_alias(m);
  }
}

std::vector<Listing::Member> Listing::members_of(const std::string& canon) const {
  std::vector<Member> out;
  if (auto it = by_dos_.find(canon); it != by_dos_.end() && !it->second.aliased)
    out.push_back(Member{it->second.host, it->second.dtype});
  if (auto h = hidden_.find(canon); h != hidden_.end())
    for (const std::string& host : h->second)
      if (const Entry* e = find_host(host)) out.push_back(Member{host, e->dtype});
  return out;
}

const Entry* Listing::find_host(const std::string& host) const {
  std::string canon;
  if (plain_name(host, &canon)) {
    auto it = by_dos_.find(canon);
    if (it != by_dos_.end() && it->second.host == host) return &it->second;
  }
  if (const std::string* alias = aliases_->alias_of(host)) {
    auto it = by_dos_.find(*alias);
    if (it != by_dos_.end() && it->second.host == host) return &it->second;
  }
  return nullptr;
}

const Entry* Listing::find_dos(const std::string& canon) const {
  auto it = by_dos_.find(canon);
  if (it != by_dos_.end()) return &it->second;
  const std::string* held = aliases_->holder(canon);
  return held ? find_host(*held) : nullptr;
}

bool Listing::name_blocked(const std::string& canon) const {
  if (hidden_.count(canon)) return true;
  const std::string* held = aliases_->holder(canon);
  return held && *held != lower(canon);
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
  if (plain_name(host, &canon)) {
    std::vector<Member> members = members_of(canon);
    members.push_back(Member{host, dtype});
    settle(canon, members, nullptr);
  } else {
    list_alias(Member{host, dtype});
  }
  return true;
}

bool Listing::remove(const std::string& host) {
  const Entry* e = find_host(host);
  if (!e) return false;
  snapshot_.reset();
  std::string listed = e->dos;
  by_dos_.erase(listed);
  std::string canon;
  if (plain_name(host, &canon)) {
    if (auto h = hidden_.find(canon); h != hidden_.end()) {
      auto& hosts = h->second;
      hosts.erase(std::remove(hosts.begin(), hosts.end(), host), hosts.end());
    }
    settle(canon, members_of(canon), nullptr);
  }
  return true;
}

}  // namespace dos::detail
