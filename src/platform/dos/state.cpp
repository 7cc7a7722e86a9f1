// The one DosState and the layer's fresh start.
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"
#include "platform/dos/state.h"

namespace dos {
namespace detail {

DosStateHome::DosStateHome() : s() {}
DosStateHome::~DosStateHome() {}

DosStateHome g_dos;

}  // namespace detail

void fresh_state() {
  detail::DosState& st = detail::g_dos.s;
  detail::settle_releases();
  // The host's descriptors are given back first: the new state knows nothing of them. Closing
  // the inotify descriptor drops every watch taken through it.
  for (const detail::Handle& h : st.handles)
    if (h.used) ::close(h.fd);
  if (st.watches.fd >= 0) ::close(st.watches.fd);
  for (const detail::Search& s : st.pool.slots)
    if (s.dir_fd >= 0) ::close(s.dir_fd);
  st = detail::DosState{};
}

}  // namespace dos
