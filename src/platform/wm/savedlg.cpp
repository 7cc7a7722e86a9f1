// GetSaveFileName: a modal dialog with a file-name field proposing the caller's name, OK and
// Cancel. Names are DOS paths; the chosen name goes back to the caller as a full DOS name.
// With OFN_OVERWRITEPROMPT an existing file is replaced only after a yes to the question.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/desktop_metrics.h"
#include "platform/dos/dos.h"
#include "platform/wm/modal.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

struct SaveDialog {
  std::string field;
  size_t cursor = 0;     // insertion point in field
  bool proposal = true;  // the field still holds the proposed name: typing replaces it
  int focus = 0;         // 0 field, 1 OK, 2 Cancel
  bool done = false;
  bool ok = false;
  DWORD flags = 0;
  std::string chosen;
  HWND hwnd = 0;
};

constexpr char kDialogClass[] = "#SaveAs";

// The dialog's state lives on the stack of GetSaveFileName; its window holds a pointer to it
// in the first slot of its storage.
SaveDialog* dialog_of(HWND hwnd) { return reinterpret_cast<SaveDialog*>(GetWindowLong(hwnd, 0)); }
constexpr int kFieldWidth = 40;

// The full DOS name of what the user typed: drive and current directory put in front of a
// relative name, upper case. Empty when the name cannot be a file name.
std::string full_name(const std::string& typed) {
  std::string t = typed;
  while (!t.empty() && (t.back() == ' ')) t.pop_back();
  size_t start = t.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  t = t.substr(start);
  for (char& c : t)
    if (c == '/') c = '\\';
  std::string drive, rest = t;
  if (t.size() >= 2 && t[1] == ':') {
    drive = t.substr(0, 2);
    rest = t.substr(2);
  }
  char cwd[256] = {0};
  if (!dos::getcwd(cwd, sizeof cwd)) return "";
  std::string cur(cwd);
  if (drive.empty()) drive = cur.substr(0, 2);
  std::string full;
  if (!rest.empty() && rest[0] == '\\') {
    full = drive + rest;
  } else {
    std::string base = (toupper(static_cast<unsigned char>(drive[0])) == toupper(static_cast<unsigned char>(cur[0])))
                           ? cur
                           : drive + "\\";
    if (base.back() != '\\') base += '\\';
    full = base + rest;
  }
  if (full.empty() || full.back() == '\\') return "";
  for (char& c : full) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return full;
}

bool file_exists(const std::string& name) {
  dos::ffblk ff{};
  return dos::findfirst(name.c_str(), &ff, dos::FA_RDONLY | dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_ARCH) == 0;
}

void try_accept(SaveDialog& d) {
  std::string name = full_name(d.field);
  if (name.empty()) {
    MessageBeep(0);
    return;
  }
  if ((d.flags & OFN_OVERWRITEPROMPT) && file_exists(name)) {
    std::string q = name + " already exists.\nDo you want to replace it?";
    if (MessageBox(d.hwnd, q.c_str(), "Save As", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  }
  d.chosen = name;
  d.ok = true;
  d.done = true;
}

void paint(HWND hwnd, SaveDialog& d) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  surface_clear(hwnd, static_cast<int>(Role::Dialog));
  surface_text(hwnd, 2, 1, "File Name:", static_cast<int>(Role::Dialog));
  // The field shows a window of the name that keeps the insertion point in view.
  size_t width = static_cast<size_t>(kFieldWidth - 1);
  size_t first = d.cursor > width ? d.cursor - width : 0;
  std::string shown = d.field.substr(first, static_cast<size_t>(kFieldWidth));
  shown.resize(static_cast<size_t>(kFieldWidth), ' ');
  surface_text(hwnd, 2, 2, shown, static_cast<int>(d.proposal ? Role::MenuSelected : Role::Field));
  surface_text(hwnd, 8, 4, "<   OK   >", static_cast<int>(d.focus == 1 ? Role::ButtonFocused : Role::Button));
  surface_text(hwnd, 22, 4, "< Cancel >", static_cast<int>(d.focus == 2 ? Role::ButtonFocused : Role::Button));
  // Enter takes OK unless Cancel has the focus: that one is the default button.
  if (Window* w = wnd(hwnd)) w->default_x = d.focus == 2 ? 22 : 8, w->default_y = 4;
  if (d.focus == 0) {
    // A cell on cell displays, a bar of the font's height on the pixel display.
    const Metrics& m = metrics();
    CreateCaret(hwnd, 0, std::max(1, m.cxFont / 4), m.cyFont);
    SetCaretPos((2 + static_cast<int>(d.cursor - first)) * m.cxFont, 2 * m.cyFont);
    ShowCaret(hwnd);
  } else {
    DestroyCaret();
  }
}

LRESULT dialog_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SaveDialog* dialog = dialog_of(hwnd);
  if (!dialog) return DefWindowProc(hwnd, msg, wParam, lParam);
  SaveDialog& d = *dialog;
  switch (msg) {
    case WM_PAINT:
      paint(hwnd, d);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        if (d.focus == 2) d.done = true;
        else try_accept(d);
      } else if (wParam == VK_ESCAPE) {
        d.done = true;
      } else if (wParam == VK_TAB) {
        d.focus = (d.focus + 1) % 3;
      } else if (d.focus == 0 && (wParam == VK_END || wParam == VK_RIGHT || wParam == VK_LEFT ||
                                  wParam == VK_HOME || wParam == VK_DELETE)) {
        d.proposal = false;  // the user means to edit the proposed name, not replace it
        if (wParam == VK_HOME) d.cursor = 0;
        if (wParam == VK_END) d.cursor = d.field.size();
        if (wParam == VK_LEFT && d.cursor > 0) --d.cursor;
        if (wParam == VK_RIGHT && d.cursor < d.field.size()) ++d.cursor;
        if (wParam == VK_DELETE && d.cursor < d.field.size()) d.field.erase(d.cursor, 1);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_CHAR:
      if (d.focus == 0) {
        if (d.proposal && (wParam == 8 || (wParam >= 32 && wParam != 127))) {
          d.field.clear();
          d.cursor = 0;
        }
        if (wParam == 8) {
          if (d.cursor > 0) d.field.erase(--d.cursor, 1);
          d.proposal = false;
        } else if (wParam >= 32 && wParam != 127 && d.field.size() < 200) {
          d.proposal = false;
          d.field.insert(d.cursor++, 1, static_cast<char>(wParam));
        }
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      const Metrics& m = metrics();
      int x = LOWORD(lParam) / std::max(1, m.cxFont), y = HIWORD(lParam) / std::max(1, m.cyFont);
      if (y == 4 && x >= 8 && x < 18) try_accept(d);
      else if (y == 4 && x >= 22 && x < 32) d.done = true;
      else if (y == 2) d.focus = 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_CLOSE:
      d.done = true;
      return 0;
    case WM_TB_DUMPTEXT: {
      auto* out = reinterpret_cast<std::string*>(lParam);
      *out += "File Name: " + d.field + "\n[OK] [Cancel]\n";
      return 1;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

}  // namespace platform

namespace win {
using namespace platform;

BOOL GetSaveFileName(OPENFILENAME* ofn) {
  // One Save As at a time.
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || FindWindow(kDialogClass, nullptr)) return FALSE;
  WNDCLASS wc{};
  wc.lpfnWndProc = dialog_proc;
  wc.cbWndExtra = sizeof(LONG);
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);
  SaveDialog d;
  d.flags = ofn->Flags;
  d.field.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  d.cursor = d.field.size();
  const Metrics& m = metrics();
  // Six lines of kFieldWidth + 4 characters inside the border and caption.
  const int width = std::min(m.cxScreen, (kFieldWidth + 4) * std::max(1, m.cxFont) + 2 * m.cxBorder);
  const int height = std::min(m.cyScreen, 6 * std::max(1, m.cyFont) + m.cyCaption + 2 * m.cyBorder);
  HWND opener = wm().active();
  HWND h = CreateWindow(kDialogClass, ofn->lpstrTitle ? ofn->lpstrTitle : "Save As",
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, std::max(0, (m.cxScreen - width) / 2),
                        std::max(0, (m.cyScreen - height) / 2), width, height, 0, 0, 0, nullptr);
  if (!h) return FALSE;
  d.hwnd = h;
  SetWindowLong(h, 0, reinterpret_cast<LONG>(&d));
  ShowWindow(h, SW_SHOWNORMAL);
  auto answer = [&d](const std::string& verb, const std::string& value) {
    if (verb != "saveas") return false;
    if (value == "cancel") {
      d.done = true;
      return true;
    }
    d.field = value;
    d.cursor = d.field.size();
    d.proposal = false;
    d.focus = 0;
    try_accept(d);
    return true;
  };
  run_modal(h, opener, &d.done, answer);
  if (IsWindow(h)) DestroyWindow(h);
  if (!d.ok) return FALSE;
  if (d.chosen.size() + 1 > ofn->nMaxFile) return FALSE;
  memcpy(ofn->lpstrFile, d.chosen.c_str(), d.chosen.size() + 1);
  size_t slash = d.chosen.rfind('\\');
  ofn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = d.chosen.rfind('.');
  ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos || dot < ofn->nFileOffset ? d.chosen.size() : dot + 1);
  return TRUE;
}

}  // namespace win
