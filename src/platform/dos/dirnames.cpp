// One directory's DOS names, kept up to date one entry at a time. Aliases come from the
// directory's AliasTable, which never takes one back, so an entry coming or going changes no
// other entry's alias; only the host names of one canonical form (case twins, or a plain name
// whose spelling the run gave to another host name) decide together whether they show as
// themselves.
#include <algorithm>

#include "platform/dos/internal.h"

namespace dos::detail {

bool DosKey::make(const std::string& name, DosKey* out) {
  if (name.size() > sizeof out->s) return false;
  std::memset(out->s, 0, sizeof out->s);
  std::memcpy(out->s, name.data(), name.size());
  return true;
}

std::string DosKey::str() const { return std::string(s, strnlen(s, sizeof s)); }

std::shared_ptr<const ListingSnapshot> ListingSnapshot::of(const Entry& e) {
  auto one = std::make_shared<ListingSnapshot>();
  Row row;
  if (!DosKey::make(e.dos, &row.dos)) return one;
  row.host = NameSlot{0, static_cast<uint16_t>(e.host.size()), e.dtype, e.aliased};
  one->rows_.push_back(row);
  one->names_ = std::make_shared<const std::string>(e.host);
  return one;
}

Entry ListingSnapshot::operator[](size_t i) const {
  const Row& r = rows_[i];
  return Entry{r.dos.str(), names_->substr(r.host.at, r.host.len), r.host.dtype, r.host.aliased};
}

bool ListingSnapshot::operator==(const ListingSnapshot& o) const {
  if (size() != o.size()) return false;
  for (size_t i = 0; i < size(); ++i)
    if (!((*this)[i] == o[i])) return false;
  return true;
}

Listing::Listing(std::vector<Entry> hosts, std::shared_ptr<AliasTable> aliases)
    : Listing(
          [&] {
            HostNames h;
            for (const Entry& e : hosts) {
              h.slots.push_back(NameSlot{static_cast<uint32_t>(h.names.size()),
                                         static_cast<uint16_t>(e.host.size()), e.dtype, false});
              h.names += e.host;
            }
            return h;
          }(),
          std::move(aliases)) {}

Listing::Listing(HostNames hosts, std::shared_ptr<AliasTable> aliases)
    : names_(std::make_shared<std::string>(std::move(hosts.names))), aliases_(std::move(aliases)) {
  // Plain names first, so that their spellings are held before any alias is given. The plain
  // names are grouped by canonical form: a lone one shows as itself, as it was read.
  struct Plain {
    DosKey canon;
    uint32_t slot;
    bool operator<(const Plain& o) const { return canon < o.canon || (canon == o.canon && slot < o.slot); }
  };
  std::vector<Plain> plain;
  std::vector<Member> later;
  std::string canon;
  for (uint32_t i = 0; i < hosts.slots.size(); ++i) {
    const NameSlot& n = hosts.slots[i];
    std::string host(host_of(n));
    Plain p{};
    if (plain_name(host, &canon) && DosKey::make(canon, &p.canon)) {
      p.slot = i;
      plain.push_back(p);
    } else {
      later.push_back(Member{std::move(host), n.dtype});
    }
  }
  std::sort(plain.begin(), plain.end());
  for (size_t a = 0; a < plain.size();) {
    size_t b = a + 1;
    while (b < plain.size() && plain[b].canon == plain[a].canon) ++b;
    const NameSlot& first = hosts.slots[plain[a].slot];
    canon = plain[a].canon.str();
    const std::string* held = b - a == 1 ? aliases_->holder(canon) : nullptr;
    if (b - a == 1 && (!held || *held == host_of(first))) {
      if (canon.find('~') != std::string::npos) aliases_->hold(canon, std::string(host_of(first)));
      by_dos_.emplace_hint(by_dos_.end(), plain[a].canon, first);  // the name's own bytes
    } else {
      std::vector<Member> members;
      for (size_t k = a; k < b; ++k) {
        const NameSlot& n = hosts.slots[plain[k].slot];
        members.push_back(Member{std::string(host_of(n)), n.dtype});
        dead_ += n.len;  // listed again under a copy of its own
      }
      settle(canon, members, &later);
    }
    a = b;
  }
  plain = {};
  std::sort(later.begin(), later.end(), [](const Member& x, const Member& y) { return x.host < y.host; });
  for (const Member& m : later) list_alias(m);
}

void assign_dos_names(std::vector<Entry>* entries) {
  Listing l(*entries, std::make_shared<AliasTable>());
  auto snap = l.snapshot();
  entries->clear();
  for (size_t i = 0; i < snap->size(); ++i) entries->push_back((*snap)[i]);
}

Entry Listing::entry(const DosKey& dos, const NameSlot& n) const {
  return Entry{dos.str(), std::string(host_of(n)), n.dtype, n.aliased};
}

NameSlot Listing::intern(const std::string& host, unsigned char dtype, bool aliased) {
  NameSlot n{static_cast<uint32_t>(names_->size()), static_cast<uint16_t>(host.size()), dtype, aliased};
  names_->append(host);
  return n;
}

void Listing::list(const std::string& dos, NameSlot slot) {
  DosKey key;
  if (DosKey::make(dos, &key)) by_dos_.emplace(key, slot);
}

void Listing::drop(std::map<DosKey, NameSlot>::iterator it) {
  dead_ += it->second.len;
  by_dos_.erase(it);
  if (dead_ < 4096 || dead_ < names_->size() / 2) return;
  // Most of the names are dead: a new string of the live ones; snapshots keep the old one.
  auto fresh = std::make_shared<std::string>();
  fresh->reserve(names_->size() - dead_);
  for (auto& [dos, n] : by_dos_) {
    uint32_t at = static_cast<uint32_t>(fresh->size());
    fresh->append(host_of(n));
    n.at = at;
  }
  names_ = std::move(fresh);
  dead_ = 0;
}

void Listing::list_alias(const Member& m) {
  const std::string* alias = aliases_->give(m.host);
  // No alias left (ten million of one stem), or a name held already: the entry stays unlisted
  // rather than take a name that the run gave to another.
  DosKey key;
  if (!alias || !DosKey::make(*alias, &key) || by_dos_.count(key)) return;
  by_dos_.emplace(key, intern(m.host, m.dtype, true));
}

void Listing::settle(const std::string& canon, const std::vector<Member>& members,
                     std::vector<Member>* later) {
  for (const Member& m : members)
    if (const auto* e = slot_of_host(m.host)) drop(by_dos_.find(e->first));
  hidden_.erase(canon);
  if (members.empty()) return;
  const std::string* held = aliases_->holder(canon);
  if (members.size() == 1 && (!held || *held == members[0].host)) {
    if (canon.find('~') != std::string::npos) aliases_->hold(canon, members[0].host);
    list(canon, intern(members[0].host, members[0].dtype, false));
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
  DosKey key;
  if (!DosKey::make(canon, &key)) return out;
  if (auto it = by_dos_.find(key); it != by_dos_.end() && !it->second.aliased)
    out.push_back(Member{std::string(host_of(it->second)), it->second.dtype});
  if (auto h = hidden_.find(canon); h != hidden_.end())
    for (const std::string& host : h->second)
      if (const auto* e = slot_of_host(host)) out.push_back(Member{host, e->second.dtype});
  return out;
}

const std::pair<const DosKey, NameSlot>* Listing::slot_of_host(const std::string& host) const {
  std::string canon;
  DosKey key;
  if (plain_name(host, &canon) && DosKey::make(canon, &key)) {
    auto it = by_dos_.find(key);
    if (it != by_dos_.end() && host_of(it->second) == host) return &*it;
  }
  if (const std::string* alias = aliases_->alias_of(host); alias && DosKey::make(*alias, &key)) {
    auto it = by_dos_.find(key);
    if (it != by_dos_.end() && host_of(it->second) == host) return &*it;
  }
  return nullptr;
}

std::optional<Entry> Listing::find_host(const std::string& host) const {
  const auto* e = slot_of_host(host);
  if (!e) return std::nullopt;
  return entry(e->first, e->second);
}

std::optional<Entry> Listing::find_dos(const std::string& canon) const {
  DosKey key;
  if (DosKey::make(canon, &key))
    if (auto it = by_dos_.find(key); it != by_dos_.end()) return entry(it->first, it->second);
  const std::string* held = aliases_->holder(canon);
  return held ? find_host(*held) : std::nullopt;
}

bool Listing::name_blocked(const std::string& canon) const {
  if (hidden_.count(canon)) return true;
  const std::string* held = aliases_->holder(canon);
  return held && *held != lower(canon);
}

Listing::Snapshot Listing::snapshot() const {
  if (!snapshot_) {
    auto all = std::make_shared<ListingSnapshot>();
    all->rows_.reserve(by_dos_.size());
    for (const auto& [dos, n] : by_dos_) all->rows_.push_back(ListingSnapshot::Row{dos, n});
    all->names_ = names_;
    snapshot_ = std::move(all);
  }
  return snapshot_;
}

bool Listing::add(const std::string& host, unsigned char dtype) {
  if (host.empty()) return false;
  std::string canon;
  DosKey key;
  // The common case in one lookup: a plain name that no host name here shares, that has no
  // alias and whose spelling the run gave to no one else shows as itself.
  if (plain_name(host, &canon) && DosKey::make(canon, &key) && !aliases_->alias_of(host) &&
      !hidden_.count(canon)) {
    const std::string* held = aliases_->holder(canon);
    if (!held || *held == host) {
      auto [it, fresh] = by_dos_.try_emplace(key);
      if (fresh) {
        if (canon.find('~') != std::string::npos) aliases_->hold(canon, host);
        it->second = intern(host, dtype, false);
        snapshot_.reset();
        return true;
      }
      if (host_of(it->second) == host) return false;  // there already
    }
  }
  if (slot_of_host(host)) return false;
  snapshot_.reset();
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
  const auto* e = slot_of_host(host);
  if (!e) return false;
  snapshot_.reset();
  drop(by_dos_.find(e->first));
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
