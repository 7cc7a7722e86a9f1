// One directory's DOS names, kept up to date one entry at a time. Aliases come from the
// directory's AliasTable, which never takes one back, so an entry coming or going changes no
// other entry's alias; only the host names of one canonical form (case twins, or a plain name
// whose spelling the run gave to another host name) decide together whether they show as
// themselves.
#include <algorithm>

#include "platform/dos/internal.h"

namespace dos::detail {

bool DosKey::make(std::string_view name, DosKey* out) {
  if (name.size() > sizeof out->s) return false;
  std::memset(out->s, 0, sizeof out->s);
  std::memcpy(out->s, name.data(), name.size());
  return true;
}

std::string DosKey::str() const { return std::string(view()); }

void RowMap::assign(std::vector<DosRow> sorted) {
  runs_.clear();
  size_ = sorted.size();
  if (sorted.empty()) return;
  auto block = std::make_shared<std::vector<DosRow>>(std::move(sorted));
  for (size_t at = 0; at < size_; at += kRun)
    runs_.push_back(Run{block, static_cast<uint32_t>(at), static_cast<uint32_t>(std::min<size_t>(kRun, size_ - at))});
}

size_t RowMap::run_of(const DosKey& k) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), k,
                             [](const DosKey& key, const Run& r) { return key < r.begin()->dos; });
  return it == runs_.begin() ? 0 : static_cast<size_t>(it - runs_.begin()) - 1;
}

std::vector<DosRow>& RowMap::own(size_t r) {
  Run& run = runs_[r];
  std::vector<DosRow>& b = *run.block;
  if (run.block.use_count() != 1) {
    auto mine = std::make_shared<std::vector<DosRow>>();
    mine->reserve(kRun + 1);
    mine->assign(run.begin(), run.end());
    run = Run{std::move(mine), 0, run.n};
  } else if (run.from != 0 || b.size() != run.n) {  // rows erased at its front
    b.resize(run.from + run.n);
    b.erase(b.begin(), b.begin() + run.from);
    run.from = 0;
  }
  return *run.block;
}

const DosRow* RowMap::find(const DosKey& k) const {
  if (runs_.empty()) return nullptr;
  const Run& run = runs_[run_of(k)];
  const DosRow* at = std::lower_bound(run.begin(), run.end(), k, [](const DosRow& x, const DosKey& key) { return x.dos < key; });
  return at != run.end() && at->dos == k ? at : nullptr;
}

bool RowMap::insert(const DosRow& row) {
  if (runs_.empty()) {
    auto block = std::make_shared<std::vector<DosRow>>();
    block->reserve(kRun + 1);
    block->push_back(row);
    runs_.push_back(Run{std::move(block), 0, 1});
    size_ = 1;
    return true;
  }
  size_t r = run_of(row.dos);
  const Run& run = runs_[r];
  const DosRow* at = std::lower_bound(run.begin(), run.end(), row.dos, [](const DosRow& x, const DosKey& key) { return x.dos < key; });
  if (at != run.end() && at->dos == row.dos) return false;
  const size_t pos = static_cast<size_t>(at - run.begin());
  std::vector<DosRow>& b = own(r);
  b.insert(b.begin() + static_cast<ptrdiff_t>(pos), row);
  ++runs_[r].n;
  ++size_;
  if (b.size() > kRun) {
    // A full run splits in halves, or (rows coming in order) keeps its rows and starts a new run.
    size_t keep = pos == b.size() - 1 ? b.size() - 1 : b.size() / 2;
    auto rest = std::make_shared<std::vector<DosRow>>();
    rest->reserve(kRun + 1);
    rest->assign(b.begin() + static_cast<ptrdiff_t>(keep), b.end());
    b.resize(keep);
    runs_[r].n = static_cast<uint32_t>(keep);
    uint32_t n = static_cast<uint32_t>(rest->size());
    runs_.insert(runs_.begin() + static_cast<ptrdiff_t>(r) + 1, Run{std::move(rest), 0, n});
  }
  return true;
}

bool RowMap::erase(const DosKey& k) {
  if (runs_.empty()) return false;
  size_t r = run_of(k);
  const Run& run = runs_[r];
  const DosRow* at = std::lower_bound(run.begin(), run.end(), k, [](const DosRow& x, const DosKey& key) { return x.dos < key; });
  if (at == run.end() || !(at->dos == k)) return false;
  const size_t pos = static_cast<size_t>(at - run.begin());
  if (pos == 0 && run.block.use_count() == 1) {
    ++runs_[r].from;  // rows erased in order (del *.*) move nothing
  } else {
    std::vector<DosRow>& b = own(r);
    b.erase(b.begin() + static_cast<ptrdiff_t>(pos));
  }
  --size_;
  if (--runs_[r].n == 0) runs_.erase(runs_.begin() + static_cast<ptrdiff_t>(r));
  return true;
}

std::shared_ptr<const ListingSnapshot> ListingSnapshot::of(const Entry& e) {
  auto one = std::make_shared<ListingSnapshot>();
  DosRow row;
  if (!DosKey::make(e.dos, &row.dos)) return one;
  row.host = NameSlot{0, static_cast<uint16_t>(e.host.size()), e.dtype, e.aliased};
  one->runs_.push_back(RowMap::Run{std::make_shared<std::vector<DosRow>>(1, row), 0, 1});
  one->starts_.push_back(0);
  one->size_ = 1;
  one->names_ = std::make_shared<const std::string>(e.host);
  return one;
}

const DosRow& ListingSnapshot::row(size_t i) const {
  size_t r = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  return runs_[r].begin()[i - starts_[r]];
}

Entry ListingSnapshot::operator[](size_t i) const {
  const DosRow& r = row(i);
  return Entry{r.dos.str(), std::string(host_of(r.host)), r.host.dtype, r.host.aliased};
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
  // names are grouped by canonical form (ties in the order read): a lone one shows as itself,
  // as it was read.
  std::vector<DosRow> plain;
  std::vector<NameSlot>& later = hosts.slots;  // the other names read, kept in place
  plain.reserve(hosts.slots.size());
  size_t others = 0;
  std::string canon;
  for (const NameSlot& n : hosts.slots) {
    DosRow r;
    if (plain_name(std::string(host_of(n)), &canon) && DosKey::make(canon, &r.dos)) {
      r.host = n;
      plain.push_back(r);
    } else {
      later[others++] = n;
    }
  }
  later.resize(others);
  std::sort(plain.begin(), plain.end(), [](const DosRow& x, const DosRow& y) {
    return x.dos < y.dos || (x.dos == y.dos && x.host.at < y.host.at);
  });
  std::vector<Member> twins;  // plain names that show under aliases
  size_t lone = 0;
  for (size_t a = 0; a < plain.size();) {
    size_t b = a + 1;
    while (b < plain.size() && plain[b].dos == plain[a].dos) ++b;
    const NameSlot first = plain[a].host;
    canon = plain[a].dos.str();
    auto held = b - a == 1 ? aliases_->holder(canon) : std::nullopt;
    if (b - a == 1 && (!held || *held == host_of(first))) {
      if (canon.find('~') != std::string::npos) aliases_->hold(canon, host_of(first));
      plain[lone++] = plain[a];  // the name's own bytes
    } else {
      // Several, or one whose name the run gave away: none of them is listed as itself, so
      // settle lists nothing here.
      std::vector<Member> members;
      for (size_t k = a; k < b; ++k) {
        const NameSlot& n = plain[k].host;
        members.push_back(Member{std::string(host_of(n)), n.dtype});
        dead_ += n.len;
      }
      settle(canon, members, &twins);
    }
    a = b;
  }
  plain.resize(lone);
  // Aliases are given in host-name order, to the names read and the twins together; an aliased
  // name is kept in the table's names, so its bytes here are dead.
  auto by_host = [&](const NameSlot& x, const NameSlot& y) { return host_of(x) < host_of(y); };
  std::sort(later.begin(), later.end(), by_host);
  std::sort(twins.begin(), twins.end(), [](const Member& x, const Member& y) { return x.host < y.host; });
  size_t bytes = 0;
  for (const NameSlot& n : later) bytes += n.len;
  for (const Member& m : twins) bytes += m.host.size();
  aliases_->reserve(later.size() + twins.size(), bytes);
  size_t t = 0;
  for (NameSlot& n : later) {
    for (; t < twins.size() && twins[t].host < host_of(n); ++t) aliases_->give(twins[t].host);
    dead_ += n.len;
    auto given = aliases_->give(host_of(n));
    n = given ? NameSlot{given->at, given->len, n.dtype, true, true} : NameSlot{};
  }
  for (; t < twins.size(); ++t) aliases_->give(twins[t].host);
  if (dead_ >= 4096 && dead_ >= names_->size() / 2) {
    auto fresh = std::make_shared<std::string>();
    fresh->reserve(names_->size() - dead_);
    for (DosRow& r : plain) {
      uint32_t at = static_cast<uint32_t>(fresh->size());
      fresh->append(host_of(r.host));
      r.host.at = at;
    }
    names_ = std::move(fresh);
    dead_ = 0;
  }
  by_dos_.assign(std::move(plain));
  for (const NameSlot& n : later) {
    if (!n.in_table) continue;  // no alias left: the entry stays unlisted
    auto alias = aliases_->alias_of(host_of(n));
    if (alias) by_dos_.insert(DosRow{*alias, n});
  }
  later = {};
  for (const Member& m : twins) list_alias(m);
}

void assign_dos_names(std::vector<Entry>* entries) {
  Listing l(*entries, std::make_shared<AliasTable>());
  auto snap = l.snapshot();
  entries->clear();
  for (size_t i = 0; i < snap->size(); ++i) entries->push_back((*snap)[i]);
}

Entry Listing::entry(const DosRow& r) const {
  return Entry{r.dos.str(), std::string(host_of(r.host)), r.host.dtype, r.host.aliased};
}

NameSlot Listing::intern(const std::string& host, unsigned char dtype, bool aliased) {
  NameSlot n{static_cast<uint32_t>(names_->size()), static_cast<uint16_t>(host.size()), dtype, aliased};
  names_->append(host);
  return n;
}

void Listing::list(const std::string& dos, NameSlot slot) {
  DosKey key;
  if (DosKey::make(dos, &key)) by_dos_.insert(DosRow{key, slot});
}

void Listing::drop(DosKey key) {
  const DosRow* r = by_dos_.find(key);
  if (!r) return;
  if (!r->host.in_table) dead_ += r->host.len;
  by_dos_.erase(key);
  if (dead_ < 4096 || dead_ < names_->size() / 2) return;
  // Most of the names are dead: a new string of the live ones; snapshots keep the old one.
  auto fresh = std::make_shared<std::string>();
  fresh->reserve(names_->size() - dead_);
  by_dos_.each_mut([&](DosRow& row) {
    if (row.host.in_table) return;
    uint32_t at = static_cast<uint32_t>(fresh->size());
    fresh->append(host_of(row.host));
    row.host.at = at;
  });
  names_ = std::move(fresh);
  dead_ = 0;
}

void Listing::list_alias(const Member& m) {
  auto given = aliases_->give(m.host);
  // No alias left (ten million of one stem), or a name held already: the entry stays unlisted
  // rather than take a name that the run gave to another.
  if (!given || by_dos_.find(given->alias)) return;
  by_dos_.insert(DosRow{given->alias, NameSlot{given->at, given->len, m.dtype, true, true}});
}

void Listing::settle(const std::string& canon, const std::vector<Member>& members,
                     std::vector<Member>* later) {
  for (const Member& m : members)
    if (const DosRow* e = slot_of_host(m.host)) drop(e->dos);
  hidden_.erase(canon);
  if (members.empty()) return;
  auto held = aliases_->holder(canon);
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
  if (const DosRow* r = by_dos_.find(key); r && !r->host.aliased)
    out.push_back(Member{std::string(host_of(r->host)), r->host.dtype});
  if (auto h = hidden_.find(canon); h != hidden_.end())
    for (const std::string& host : h->second)
      if (const DosRow* e = slot_of_host(host)) out.push_back(Member{host, e->host.dtype});
  return out;
}

const DosRow* Listing::slot_of_host(const std::string& host) const {
  std::string canon;
  DosKey key;
  if (plain_name(host, &canon) && DosKey::make(canon, &key)) {
    const DosRow* r = by_dos_.find(key);
    if (r && host_of(r->host) == host) return r;
  }
  if (auto alias = aliases_->alias_of(host)) {
    const DosRow* r = by_dos_.find(*alias);
    if (r && host_of(r->host) == host) return r;
  }
  return nullptr;
}

std::optional<Entry> Listing::find_host(const std::string& host) const {
  const DosRow* r = slot_of_host(host);
  if (!r) return std::nullopt;
  return entry(*r);
}

std::optional<Entry> Listing::find_dos(const std::string& canon) const {
  DosKey key;
  if (DosKey::make(canon, &key))
    if (const DosRow* r = by_dos_.find(key)) return entry(*r);
  auto held = aliases_->holder(canon);
  return held ? find_host(std::string(*held)) : std::nullopt;
}

bool Listing::name_blocked(const std::string& canon) const {
  if (hidden_.count(canon)) return true;
  auto held = aliases_->holder(canon);
  return held && *held != lower(canon);
}

Listing::Snapshot Listing::snapshot() const {
  if (!snapshot_) {
    auto all = std::make_shared<ListingSnapshot>();
    all->runs_ = by_dos_.runs();
    all->starts_.reserve(all->runs_.size());
    for (const RowMap::Run& r : all->runs_) {
      all->starts_.push_back(all->size_);
      all->size_ += r.n;
    }
    all->names_ = names_;
    all->table_names_ = aliases_->names();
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
    auto held = aliases_->holder(canon);
    if (!held || *held == host) {
      if (const DosRow* r = by_dos_.find(key)) {
        if (host_of(r->host) == host) return false;  // there already
      } else {
        snapshot_.reset();
        if (canon.find('~') != std::string::npos) aliases_->hold(canon, host);
        by_dos_.insert(DosRow{key, intern(host, dtype, false)});
        return true;
      }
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
  std::string canon;
  const bool plain = plain_name(host, &canon);
  // The common case in one lookup: a plain name listed as itself, with no twin of its canonical
  // form, leaves no one to settle.
  DosKey key;
  if (plain && DosKey::make(canon, &key) && (hidden_.empty() || !hidden_.count(canon))) {
    const DosRow* r = by_dos_.find(key);
    if (r && !r->host.aliased && host_of(r->host) == host) {
      snapshot_.reset();
      drop(key);
      return true;
    }
  }
  const DosRow* e = slot_of_host(host);
  if (!e) return false;
  snapshot_.reset();
  drop(e->dos);
  if (plain) {
    if (auto h = hidden_.find(canon); h != hidden_.end()) {
      auto& hosts = h->second;
      hosts.erase(std::remove(hosts.begin(), hosts.end(), host), hosts.end());
    }
    settle(canon, members_of(canon), nullptr);
  }
  return true;
}

}  // namespace dos::detail
