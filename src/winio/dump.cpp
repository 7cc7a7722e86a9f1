// The platform's request for a console window's text.
#include <string>

#include "winio/handlers.h"
#include "winio/state.h"

namespace winio {

LRESULT winio_wmdumptext(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
  WINIO_HWND wd = wnddata(hwnd);
  auto* out = reinterpret_cast<std::string*>(lParam);
  if (wd == nullptr || out == nullptr) return 0;
  // From the first line still stored to the current one.
  for (Pos p = fpBuffer;; p = nextline(wd, p)) {
    out->append(wd->block + p, line_length(wd, p));
    out->push_back('\n');
    if (p >= wd->fpCurrLine) break;
  }
  return 1;
}

}  // namespace winio
