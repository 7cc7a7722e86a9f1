// Free space: _dos_getdiskfree describes the file system of the drive's current directory with
// clusters, sectors and bytes chosen so that their product is right (to one cluster) for disks
// far beyond 4 GB; diskfree_bytes gives the exact figure.
#include <sys/statvfs.h>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"

namespace dos {
namespace {

bool stat_drive(unsigned drive, struct ::statvfs* vfs) {
  detail::settle_releases();  // the space of every file erased is counted free
  int n = drive == 0 ? detail::current_drive() : static_cast<int>(drive) - 1;
  const detail::Drive* d = detail::mapped(n);
  if (!d) return false;
  if (::statvfs(detail::host_of(*d, d->cwd).c_str(), vfs) == 0) return true;
  return ::statvfs(d->root.c_str(), vfs) == 0;
}

}  // namespace

unsigned _dos_getdiskfree(unsigned drive, diskfree_t* df) {
  struct ::statvfs vfs;
  if (!df || !stat_drive(drive, &vfs)) return 15;  // invalid drive
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  if (unit == 0) unit = 512;
  uint64_t blocks = vfs.f_blocks, avail = vfs.f_bavail;
  // A cluster is k units, k the least that brings the total under 65536 clusters.
  uint64_t k = blocks / 65535 + (blocks % 65535 ? 1 : 0);
  if (k == 0) k = 1;
  uint64_t cluster = unit * k;
  uint64_t bps = 512;
  while ((cluster / bps > 65535 || cluster % bps) && bps < 32768) bps *= 2;
  if (cluster % bps) cluster = (cluster / bps + 1) * bps;
  uint64_t spc = cluster / bps;
  if (spc > 65535) spc = 65535;
  cluster = bps * spc;
  uint64_t total_c = blocks * unit / cluster, avail_c = avail * unit / cluster;
  df->bytes_per_sector = static_cast<uint16_t>(bps);
  df->sectors_per_cluster = static_cast<uint16_t>(spc);
  df->total_clusters = static_cast<uint16_t>(total_c > 65535 ? 65535 : total_c);
  df->avail_clusters = static_cast<uint16_t>(avail_c > 65535 ? 65535 : avail_c);
  return 0;
}

long long diskfree_bytes(unsigned drive) {
  struct ::statvfs vfs;
  if (!stat_drive(drive, &vfs)) return -1;
  unsigned long long unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  return static_cast<long long>(vfs.f_bavail * unit);
}

}  // namespace dos
