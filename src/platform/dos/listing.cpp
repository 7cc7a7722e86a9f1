// A small cache of directory listings. A cached listing is used only while the directory's
// identity, change times and size are those recorded with it. Changes made through this layer
// update the listing in place and record the directory as it is after the change, so a run of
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
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <list>

#include "platform/dos/internal.h"

namespace dos::detail {
namespace {

struct Cached {
  std::string dir;
  dev_t dev;
  ino_t ino;
  struct timespec mtime, ctime;
  off_t size;
  bool settled;
  bool changed_by_us;  // the listing has our changes; the directory's record is to be taken anew
  std::shared_ptr<Listing> listing;
};

constexpr size_t kCacheSize = 8;
constexpr long long kSettleNs = 200'000'000;  // still for 0.2 s: no change can hide in a tick

std::list<Cached>& cache() {
  static auto& c = *new std::list<Cached>;  // never destroyed: exit handlers still search
  return c;
}

unsigned long long reads_made = 0;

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

ListingPtr list_dir(const std::string& host_dir) {
  struct ::stat st;
  if (::stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  auto& c = cache();
  if (auto it = cached(host_dir); it != c.end()) {
    if (it->changed_by_us && it->dev == st.st_dev && it->ino == st.st_ino) record(&*it, st, false);
    if (matches(*it, st) && (it->settled || !still_since(st, now))) {
      c.splice(c.begin(), c, it);
      return c.front().listing;
    }
    c.erase(it);
  }
  DIR* d = ::opendir(host_dir.c_str());
  if (!d) return nullptr;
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
  c.push_front(Cached{host_dir, {}, {}, {}, {}, {}, false, false, listing});
  record(&c.front(), st, still_since(st, now));
  if (c.size() > kCacheSize) c.pop_back();
  return listing;
}

void note_added(const std::string& host_dir, const std::string& name, unsigned char dtype) {
  auto it = cached(host_dir);
  if (it == cache().end()) return;
  if (!it->listing->add(name, dtype)) {  // it was there already: our view was off
    cache().erase(it);
    return;
  }
  restamp(it);
}

void note_removed(const std::string& host_dir, const std::string& name) {
  auto it = cached(host_dir);
  if (it == cache().end()) return;
  if (!it->listing->remove(name)) {
    cache().erase(it);
    return;
  }
  restamp(it);
}

void forget_dir(const std::string& host_dir) {
  if (auto it = cached(host_dir); it != cache().end()) cache().erase(it);
}

void forget_all_dirs() { cache().clear(); }

}  // namespace dos::detail
