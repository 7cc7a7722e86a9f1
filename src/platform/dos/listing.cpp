// Directory listings with DOS names, and a small cache of them. A cached listing is used only
// while the directory's identity, change times and size are those seen when it was read, and
// only when the directory had not changed just before it was read (time stamps are coarse: a
// change in the same tick as the read could otherwise go unseen).
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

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
  ListingPtr listing;
};

constexpr size_t kCacheSize = 8;
constexpr long long kSettleNs = 200'000'000;  // a directory changed within 0.2 s is not cached

std::list<Cached>& cache() {
  static auto& c = *new std::list<Cached>;  // never destroyed: exit handlers still search
  return c;
}

bool same(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long ns(const struct timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

}  // namespace

ListingPtr list_dir(const std::string& host_dir) {
  struct ::stat st;
  if (::stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto& c = cache();
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it->dir != host_dir) continue;
    if (it->dev == st.st_dev && it->ino == st.st_ino && same(it->mtime, st.st_mtim) &&
        same(it->ctime, st.st_ctim) && it->size == st.st_size) {
      c.splice(c.begin(), c, it);
      return c.front().listing;
    }
    c.erase(it);
    break;
  }
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* d = ::opendir(host_dir.c_str());
  if (!d) return nullptr;
  auto listing = std::make_shared<Listing>();
  while (struct dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
      continue;
    listing->entries.push_back(Entry{"", e->d_name, e->d_type});
  }
  ::closedir(d);
  assign_dos_names(&listing->entries);
  long long newest = std::max(ns(st.st_mtim), ns(st.st_ctim));
  if (ns(now) - newest > kSettleNs) {
    c.push_front(Cached{host_dir, st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size, listing});
    if (c.size() > kCacheSize) c.pop_back();
  }
  return listing;
}

void forget_dir(const std::string& host_dir) {
  auto& c = cache();
  for (auto it = c.begin(); it != c.end(); ++it)
    if (it->dir == host_dir) {
      c.erase(it);
      return;
    }
}

void forget_all_dirs() { cache().clear(); }

}  // namespace dos::detail
