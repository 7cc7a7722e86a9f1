// Typed characters, double-clicked lines and menu commands of a console window.
#include <string>

#include "winio/handlers.h"
#include "winio/lineedit.h"
#include "winio/state.h"

namespace winio {

LRESULT winio_wmchar(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam) {
  WINIO_HWND wd = wnddata(hwnd);
  // Every character is queued, control characters included; the echo comes when the program
  // reads it. A window without a queue ignores it. The character 3 (Ctrl+C, Ctrl+Break) is
  // the break instead, in every window.
  if ((wParam & 0xFF) == 3) {
    break_raise();
    return 0;
  }
  if (mark_char(hwnd, static_cast<uint8_t>(wParam & 0xFF))) return 0;
  if (wd != nullptr) kb_put(wd, static_cast<uint8_t>(wParam & 0xFF), win::TypedCodePoint(lParam));
  return 0;
}

LRESULT winio_wmldblclk(HWND hwnd, UINT, WPARAM, LPARAM lParam) {
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr || wd->pfnLine == nullptr || wd->cyChar <= 0) return 0;
  int yRel = static_cast<int>(win::HIWORD(lParam)) / wd->cyChar;
  int cLine = wd->yTopOfWin + yRel;
  if (cLine > wd->yCurrLine) return 0;  // below the last stored line
  Pos p = wd->fpTopOfWin;
  for (int i = 0; i < yRel; ++i) p = nextline(wd, p);
  // A copy of the whole line, however long tabs made it; it lives for the call only, so a
  // nested double-click cannot overwrite it.
  std::string line(wd->block + p, line_length(wd, p));
  wd->pfnLine(hwnd, line.c_str(), cLine + 1);
  return 0;
}

LRESULT winio_wmcommand(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam) {
  if (win::LOWORD(lParam) != 0) return 0;  // a control's notification
  int id = wParam;
  if (id < 1 || id > MENU_IDS) return 0;
  WINIO_HWND wd = wnddata(hwnd);
  if (wd == nullptr) return 0;
  MENU_FUNC f = wd->menu_func[id - 1];
  if (f != nullptr) f(hwnd, id);
  return 1;
}

}  // namespace winio
