// A small cache of directory listings. Where the host allows, a cached listing is watched: the
// directory and every directory above it carry an inotify watch, taken before the listing is
// read, and the listing stays valid until an event says otherwise, so using it costs no stat.
// An event of the directory's own entries that the listing already shows (our own changes,
// taken in place) keeps it; any other event drops it: a change by another program, the
// directory or a directory above it moved or removed, an entry on the way to it replaced. Lost
// events drop every watched listing.
//
// Where no watch can be had, a cached listing is used only while the directory's identity,
// change times and size are those recorded with it. Changes made through this layer update
// the listing in place and record the directory as it is after the change, so a run of
// creates or deletes costs no re-read. The record is taken by the next look at the directory,
// which stats it anyway, rather than by a stat of its own after each change; a change by
// another program in between is taken in with it, which the settling below catches.
//
// Time stamps are coarse: a change by another program in the same tick as a read, or in the
// same tick as one of our own changes, could leave them as recorded. So a listing is "settled"
// only when it was read while the directory had not changed for a while; one read or updated
// while the directory was still changing is used only until the directory has been still for
// that while, and is then read once more to make sure nothing was missed.
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <list>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"
#include "platform/dos/state.h"

namespace dos::detail {

namespace {

inline constexpr int& looks_open = g_dos.s.looks_open;
inline constexpr bool& events_taken = g_dos.s.events_taken;

constexpr size_t kCacheSize = 8;
constexpr long long kSettleNs = 200'000'000;  // still for 0.2 s: no change can hide in a tick

std::list<Cached>& cache() { return dos_state().cache; }

inline constexpr unsigned long long& reads_made = g_dos.s.dir_reads;

bool same(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long ns(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

bool matches(const Cached& c, const struct ::stat& st) {
  return c.dev == st.st_dev && c.ino == st.st_ino && same(c.mtime, st.st_mtim) &&
         same(c.ctime, st.st_ctim) && c.size == st.st_size;
}

bool still_since(const struct ::stat& st, const struct timespec& now) {
  return ns(now) - std::max(ns(st.st_mtim), ns(st.st_ctim)) > kSettleNs;
}

void record(Cached* c, const struct ::stat& st, bool settled) {
  c->dev = st.st_dev;
  c->ino = st.st_ino;
  c->mtime = st.st_mtim;
  c->ctime = st.st_ctim;
  c->size = st.st_size;
  c->settled = settled;
  c->changed_by_us = false;
}

void drop(std::list<Cached>::iterator it) {
  for (int wd : it->wds) unwatch_dir(wd);
  cache().erase(it);
}

// Watches dir and every directory above it, top down, so that no move or removal of any of
// them can slip by unseen between two watches. False (nothing held) when any is refused.
bool take_watches(const std::string& dir, std::vector<int>* wds, std::vector<std::string>* names) {
  auto take = [&](const std::string& prefix, std::string name) {
    int wd = watch_dir(prefix);
    if (wd < 0) {
      for (int w : *wds) unwatch_dir(w);
      wds->clear();
      names->clear();
      return false;
    }
    wds->push_back(wd);
    names->push_back(std::move(name));
    return true;
  };
  if (dir.empty() || dir[0] != '/' || !take("/", "")) return false;
  for (size_t at = 1; at < dir.size();) {
    size_t end = std::min(dir.find('/', at), dir.size());
    if (end > at && !take(dir.substr(0, end), dir.substr(at, end - at))) return false;
    at = end + 1;
  }
  return true;
}

// True when the listing already shows what the event of one of its entries left behind.
bool shown(const Listing& listing, const DirEvent& ev) {
  std::optional<Entry> e = listing.find_host(ev.name);
  if (ev.mask & (IN_CREATE | IN_MOVED_TO))
    return e && (e->dtype == DT_DIR) == ((ev.mask & IN_ISDIR) != 0);
  if (ev.mask & (IN_DELETE | IN_MOVED_FROM)) return !e;
  return false;
}

// Applies the events come in to the watched listings.
void take_events() {
  std::vector<DirEvent>& events = dos_state().events;
  bool whole = read_dir_events(&events);
  auto& c = cache();
  for (auto it = c.begin(); it != c.end();) {
    auto here = it++;
    if (here->wds.empty()) continue;
    bool keep = whole;
    const size_t last = here->wds.size() - 1;
    for (size_t k = 0; keep && k < events.size(); ++k) {
      const DirEvent& ev = events[k];
      for (size_t i = 0; keep && i <= last; ++i) {
        if (here->wds[i] != ev.wd) continue;
        if (ev.name.empty()) keep = false;  // moved, removed, unmounted or no longer watched
        else if (i == last) keep = shown(*here->listing, ev);
        else keep = ev.name != here->names[i + 1];  // a directory on the way changed
      }
    }
    if (!keep) drop(here);
  }
}

std::list<Cached>::iterator cached(const std::string& host_dir) {
  auto& c = cache();
  for (auto it = c.begin(); it != c.end(); ++it)
    if (it->dir == host_dir) return it;
  return c.end();
}

// After a change of ours: the directory is recorded as it is at the next look, not settled.
void restamp(std::list<Cached>::iterator it) {
  it->changed_by_us = true;
  it->settled = false;
}

}  // namespace

unsigned long long dir_reads() { return reads_made; }

ListingPtr list_dir(const std::string& host_dir, bool* current) {
  if (current) *current = false;
  if (!events_taken) {
    take_events();
    events_taken = looks_open > 0;
  }
  auto& c = cache();
  if (auto it = cached(host_dir); it != c.end() && !it->wds.empty()) {
    c.splice(c.begin(), c, it);
    if (current) *current = true;
    return c.front().listing;
  }
  struct ::stat st;
  if (::stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (auto it = cached(host_dir); it != c.end()) {
    if (it->changed_by_us && it->dev == st.st_dev && it->ino == st.st_ino) record(&*it, st, false);
    if (matches(*it, st) && (it->settled || !still_since(st, now))) {
      c.splice(c.begin(), c, it);
      return c.front().listing;
    }
    drop(it);
  }
  std::vector<int> wds;
  std::vector<std::string> names;
  take_watches(host_dir, &wds, &names);
  DIR* d = ::opendir(host_dir.c_str());
  if (!d) {
    for (int wd : wds) unwatch_dir(wd);
    return nullptr;
  }
  ++reads_made;
  HostNames hosts;
  while (struct dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
      continue;
    size_t len = std::strlen(e->d_name);
    hosts.slots.push_back(NameSlot{static_cast<uint32_t>(hosts.names.size()), static_cast<uint16_t>(len), e->d_type, false});
    hosts.names.append(e->d_name, len);
  }
  ::closedir(d);
  auto listing = std::make_shared<Listing>(std::move(hosts), alias_table(host_dir));
  c.push_front(Cached{host_dir, {}, {}, {}, {}, {}, false, false, listing, std::move(wds), std::move(names)});
  record(&c.front(), st, still_since(st, now));
  if (current) *current = !c.front().wds.empty();
  if (c.size() > kCacheSize) drop(std::prev(c.end()));
  return listing;
}

void note_added(const std::string& host_dir, const std::string& name, unsigned char dtype) {
  auto it = cached(host_dir);
  if (it == cache().end()) return;
  if (!it->listing->add(name, dtype)) {  // it was there already: our view was off
    drop(it);
    return;
  }
  restamp(it);
}

void note_removed(const std::string& host_dir, const std::string& name) {
  auto it = cached(host_dir);
  if (it == cache().end()) return;
  if (!it->listing->remove(name)) {
    drop(it);
    return;
  }
  restamp(it);
}

void forget_dir(const std::string& host_dir) {
  if (auto it = cached(host_dir); it != cache().end()) drop(it);
}

void forget_all_dirs() {
  while (!cache().empty()) drop(cache().begin());
}

}  // namespace dos::detail

namespace dos {

void drop_dir_watches() {
  detail::stop_watching();
  detail::forget_all_dirs();  // every watched listing gives its watches back
}

OneLook::OneLook() { ++detail::dos_state().looks_open; }
OneLook::~OneLook() {
  detail::DosState& st = detail::dos_state();
  if (--st.looks_open == 0) st.events_taken = false;
}

}  // namespace dos
