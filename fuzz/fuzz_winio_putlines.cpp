// putlines against putchars once a piece: the input is a pattern of output bytes (with marks for
// the caller's cuts and a page's " \b"), repeated until it is several text blocks long, and a
// small window to take it. Both ways must leave the same text, the same record and the block at
// the same place of the slide area, and every invariant must hold.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/win.h"
#include "winio/state.h"
#include "winio/winio.h"
#include "winio/wnddata.h"

namespace {

win::HWND g_hwnd = 0;

void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void setup() {
  platform::desktop_start_headless();
  platform::set_idle_hook([] {
    win::PostMessage(0, win::WM_NULL, 0, 0);
    return true;
  });
  std::snprintf(winio::__szModule.data(), winio::__szModule.size(), "FUZZ");
  if (!winio::winio_init()) std::abort();
  g_hwnd = winio::winio_window("fuzz", 4096, winio::WINIO_FLAG_MENU);
  if (g_hwnd == 0) std::abort();
  winio::winio_setcurrent(g_hwnd);
  std::atexit([] {
    platform::set_idle_hook(nullptr);
    winio::fresh_state();
  });
}

struct Output {
  std::string text;
  std::vector<uint32_t> cuts;
};

// Pattern bytes 0xF0 and 0xF1 mark a cut and a page's "\n \b"; the rest are output bytes, mostly
// kept plain (a byte below 0x20 but a tab or a line feed only where the pattern says 0xF2 first).
Output output_of(const uint8_t* p, size_t n, size_t at_least) {
  Output out;
  if (n == 0) return out;
  for (int round = 0; out.text.size() < at_least && round < 4096; ++round) {
    for (size_t k = 0; k < n; ++k) {
      const uint8_t b = p[k];
      if (b == 0xF0) {
        out.cuts.push_back(static_cast<uint32_t>(out.text.size()));
      } else if (b == 0xF1) {
        out.text += "\n";
        out.text += " \b";
        out.cuts.push_back(static_cast<uint32_t>(out.text.size()));
      } else if (b == 0xF2 && k + 1 < n) {
        out.text.push_back(static_cast<char>(p[++k]));  // any byte at all
      } else if (b < 0x20 && b != '\t' && b != '\n') {
        out.text.push_back(b % 3 == 0 ? '\n' : static_cast<char>(' ' + b));
      } else {
        out.text.push_back(static_cast<char>(b));
      }
    }
  }
  std::sort(out.cuts.begin(), out.cuts.end());
  out.cuts.erase(std::unique(out.cuts.begin(), out.cuts.end()), out.cuts.end());
  while (!out.cuts.empty() && (out.cuts.back() >= out.text.size() || out.cuts.back() == 0)) out.cuts.pop_back();
  return out;
}

std::string state_of(const winio::WINIO_WNDDATA* wd) {
  uint32_t size = 0;
  const char* area = winio::slide_area(wd, &size);
  char fields[400];
  std::snprintf(fields, sizeof fields,
                "used %u curr %u line %u top %u ytop %d ycurr %d x %d left %d gone %d soi %u ycl %d xcp %d bottom %d base %ld",
                wd->bufused, wd->fpCurr, wd->fpCurrLine, wd->fpTopOfWin, wd->yTopOfWin, wd->yCurrLine, wd->xCurrPos,
                wd->xLeftOfWin, wd->cLinesDiscarded, wd->fpSOI, wd->yCL, wd->xCP, wd->cScrollUD[win::SB_BOTTOM],
                area != nullptr ? static_cast<long>(wd->block - area) : -1L);
  return std::string(fields) + "|" + std::string(wd->block, wd->bufsize);
}

// The window emptied at its size, its text at home, its view of `lines` lines, holding `before`.
void fresh(win::WORD block, int lines, const std::string& before) {
  winio::winio_setbufsize(g_hwnd, block, 1);
  winio::winio_setpaint(g_hwnd, 0);
  winio::WINIO_HWND wd = winio::wnddata(g_hwnd);
  win::SendMessage(g_hwnd, win::WM_SIZE, 0, win::MAKELONG(300, static_cast<win::WORD>(lines * wd->cyChar)));
  winio::putchars(before.data(), static_cast<uint32_t>(before.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    setup();
    ready = true;
  }
  if (size < 4) return 0;
  const win::WORD block = static_cast<win::WORD>(4096 + (data[0] % 16) * 512);
  const int lines = data[1] % 64;
  const std::string before(static_cast<size_t>(data[2]) * 16, 'b');
  const bool popcnt = data[3] & 1;
  const Output out = output_of(data + 4, size - 4, 3u * block);
  if (out.text.empty()) return 0;

  fresh(block, lines, before + "\n");
  for (size_t at = 0, cut = 0; at < out.text.size();) {
    while (cut < out.cuts.size() && out.cuts[cut] <= at) ++cut;
    const size_t lf = out.text.find('\n', at);
    size_t end = lf == std::string::npos ? out.text.size() : lf + 1;
    if (cut < out.cuts.size()) end = std::min<size_t>(end, out.cuts[cut]);
    winio::putchars(out.text.data() + at, static_cast<uint32_t>(end - at));
    at = end;
  }
  const std::string want = state_of(winio::wnddata(g_hwnd));

  winio::past_buffer_allow_popcnt(popcnt);
  fresh(block, lines, before + "\n");
  winio::putlines(out.text.data(), static_cast<uint32_t>(out.text.size()), out.cuts.data(),
                  static_cast<uint32_t>(out.cuts.size()));
  winio::past_buffer_allow_popcnt(true);
  winio::WINIO_HWND wd = winio::wnddata(g_hwnd);
  const char* why = winio::check_invariants(wd);
  if (*why != 0) must(false, why);
  must(state_of(wd) == want, "putlines and putchars once a piece differ");
  return 0;
}
