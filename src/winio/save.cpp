// Save Buffer: a window's stored text written to a file chosen in the Save As dialog.
#include <algorithm>
#include <cstring>

#include "platform/dos/dos.h"
#include "winio/state.h"

namespace winio {

namespace {
constexpr uint32_t WORK_BYTES = 129;  // one 127-character line and CR LF, or the header
constexpr int HEADER_TITLE = 125;     // GetWindowText's limit: 124 characters and the NUL
}  // namespace

void winio_dosave(HWND hwnd, int) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return;
  win::OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd;
  ofn.hInstance = __hInst;
  ofn.lpstrFile = wd->strSaveFile.data();
  ofn.nMaxFile = SAVE_NAME_SIZE;
  ofn.Flags = win::OFN_OVERWRITEPROMPT | win::OFN_SHOWHELP;
  if (!win::GetSaveFileName(&ofn)) return;
  // The dialog runs its own message loop: the window may be gone now.
  wd = wnddata(hwnd);
  if (wd == nullptr) return;
  wd->strSaveFile.back() = 0;
  int fh = dos::_lcreat(wd->strSaveFile.data(), 0);
  if (fh == dos::HFILE_ERROR) return;
  // Lines longer than 127 characters (tab expansion) are written whole: the area grows to
  // the longest stored line.
  uint32_t size = std::max(WORK_BYTES, longest_line(wd) + 2);
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
  char* area = h != 0 ? static_cast<char*>(win::GlobalLock(h)) : nullptr;
  if (area == nullptr) {
    if (h != 0) win::GlobalFree(h);
    winio_warn(0, "Save Buffer", "Cannot find 150 bytes available!");
    dos::_lclose(fh);
    return;
  }
  int n = std::max(0, win::GetWindowText(hwnd, area, HEADER_TITLE));
  std::memcpy(area + n, "\r\n\r\n", 4);
  dos::_lwrite(fh, area, static_cast<unsigned>(n + 4));
  std::array<char, SAVE_NAME_SIZE> name = wd->strSaveFile;
  for (Pos p = fpBuffer; p <= wd->fpCurrLine; p = nextline(wd, p)) {
    uint32_t len = line_length(wd, p);
    std::memcpy(area, wd->block + p, len);
    area[len] = '\r';
    area[len + 1] = '\n';
    unsigned written = dos::_lwrite(fh, area, len + 2);
    if (written == static_cast<unsigned>(-1) || written < len + 2) {
      winio_warn(0, "Save Buffer", "Problem writing %s\nInsufficient disk space ?", name.data());
      break;
    }
  }
  dos::_lclose(fh);
  win::GlobalUnlock(h);
  win::GlobalFree(h);
}

}  // namespace winio
