// libFuzzer target for the DOS layer's names and paths: fnsplit/fnmerge never write past a
// part's limit, path resolution and chdir never leave a drive's root, wildcard matching and
// alias generation take any bytes. The drives are temporary directories made here.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"

namespace {

// An empty root_c also marks that setup has not run yet.
std::string root_c, root_d;

void setup() {
  char tmpl[] = "/tmp/tb_fuzz_dos.XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  // mkdtemp has replaced the X's in tmpl by now. The exit handler needs this name, and runs before
  // root_c is destroyed because it is registered after the string's construction.
  root_c = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root_c, ec);
  });
  // Parents come before children, as mkdir makes one level at a time.
  for (const char* d : {"/dir", "/dir/sub", "/Long Directory Name", "/d", "/d/x", "/d/x/y"})
    ::mkdir((root_c + d).c_str(), 0755);
  // a.txt and A.TXT differ only in case, so on a case-sensitive host they compete for one DOS
  // name.
  for (const char* f : {"/a.txt", "/A.TXT", "/dir/file.c", "/dir/sub/deep.txt", "/.hidden", "/d/x/y/z"}) {
    FILE* fp = std::fopen((root_c + f).c_str(), "w");
    if (fp) std::fclose(fp);
  }
  root_d = root_c + "/d";
  std::string why;
  if (!dos::map_drive('C', root_c, "", false, &why) || !dos::map_drive('D', root_d, "", true, &why)) std::abort();
  dos::set_start_directory(root_c);
}

// Judges the text of the path only. The ".." test is needed because root_c + "/../x" has the right
// prefix yet lies outside. An empty path means nothing was resolved, and passes.
bool inside(const std::string& host) {
  if (host.empty()) return true;
  if (host.find("/../") != std::string::npos || (host.size() >= 3 && host.compare(host.size() - 3, 3, "/..") == 0))
    return false;
  return host.compare(0, root_c.size(), root_c) == 0;  // D: lies inside C:'s root
}

// The guard directly follows buf, so a write past the limit changes a 'G'. Filling buf with 'X'
// makes a missing terminator show as well.
template <size_t N>
struct Guarded {
  char buf[N];
  char guard[16];
  void clear() {
    std::memset(buf, 'X', N);
    std::memset(guard, 'G', sizeof guard);
  }
  void check() const {
    for (char g : guard)
      if (g != 'G') std::abort();
    if (strnlen(buf, N) >= N) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (root_c.empty()) setup();
  if (size == 0) return 0;
  // Bit 0 turns on the chdir checks and bit 1 the search; bit 2 goes to match_dot_entry, and op >>
  // 2 gives the search attributes. For example, 0x5E searches with 0x17 and skips chdir.
  uint8_t op = data[0];
  std::string s(reinterpret_cast<const char*>(data + 1), size - 1);
  // Without a NUL, find returns npos and min picks 300.
  s = s.substr(0, std::min(s.find('\0'), size_t{300}));

  // fnsplit into parts with guards, then fnmerge back.
  Guarded<dos::MAXDRIVE> drive;
  Guarded<dos::MAXDIR> dir;
  Guarded<dos::MAXFILE> name;
  Guarded<dos::MAXEXT> ext;
  Guarded<dos::MAXPATH> path;
  drive.clear(), dir.clear(), name.clear(), ext.clear(), path.clear();
  int flags = dos::fnsplit(s.c_str(), drive.buf, dir.buf, name.buf, ext.buf);
  drive.check(), dir.check(), name.check(), ext.check();
  if (flags & ~0x1f) std::abort();
  dos::fnmerge(path.buf, drive.buf, dir.buf, name.buf, ext.buf);
  path.check();

  // Paths never resolve above a root.
  dos::chdir("C:\\");
  if (!inside(dos::host_path(s.c_str()))) std::abort();
  if (op & 1) {
    dos::chdir(s.c_str());
    if (!inside(dos::host_cwd())) std::abort();
    char cwd[200];
    if (dos::getcwd(cwd, sizeof cwd) && (cwd[1] != ':' || cwd[2] != '\\')) std::abort();
    if (!inside(dos::host_path(s.c_str()))) std::abort();
    // Drives count from 0 for A:, so 3 is D: and 2 is C:. The block ends back on C:, with D: at
    // its root, so the next input doesn't inherit this one's drive.
    dos::setdisk(3);
    dos::chdir(s.c_str());
    if (dos::host_cwd().compare(0, root_d.size(), root_d) != 0) std::abort();
    dos::chdir("\\");
    dos::setdisk(2);
  }

  // A search of any pattern; names are 8.3 and bounded.
  if (op & 2) {
    dos::ffblk f;
    int steps = 0;
    for (int r = dos::findfirst(s.c_str(), &f, op >> 2); r == 0 && steps < 50; r = dos::findnext(&f), ++steps)
      if (strnlen(f.ff_name, sizeof f.ff_name) >= sizeof f.ff_name) std::abort();
  }

  // Wildcards on random names, and aliases of random host names.
  size_t cut = s.find('|');
  // "a*|b.txt" matches b.txt against a*; without a bar the name is empty. The results are ignored,
  // as only a crash counts here.
  std::string pat = s.substr(0, cut), nm = cut == std::string::npos ? "" : s.substr(cut + 1);
  dos::detail::Pattern p = dos::detail::parse_pattern(pat);
  dos::detail::match(p, nm);
  dos::detail::match_dot_entry(p, op & 4);
  std::vector<dos::detail::Entry> entries;
  size_t at = 0;
  // Each piece between slashes becomes a host name, up to 16. Empty pieces are dropped, so "a//b"
  // gives a and b.
  while (at <= s.size() && entries.size() < 16) {
    size_t slash = s.find('/', at);
    std::string h = s.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (!h.empty() && h != "." && h != "..") entries.push_back({"", h, 0});
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  // A directory can't hold the same host name twice, so duplicates go before aliases are assigned.
  // Names differing in case stay.
  std::set<std::string> hosts;
  std::vector<dos::detail::Entry> unique;
  for (auto& e : entries)
    if (hosts.insert(e.host).second) unique.push_back(e);
  dos::detail::assign_dos_names(&unique);
  std::set<std::string> seen;
  for (auto& e : unique) {
    std::string canon;
    // An assigned name must already be in canonical form, and no two entries may share one.
    if (!dos::detail::canon_dos_name(e.dos, &canon) || canon != e.dos) std::abort();
    if (!seen.insert(e.dos).second) std::abort();
  }
  return 0;
}
