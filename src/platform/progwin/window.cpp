// The program window: a top-level window showing a program's terminal. Keys go to the program
// (the desktop keeps its own), the scroll bar and the wheel move through the scrollback, a
// double-click acts on a line as on a listing line, the File menu saves the text, and closing
// a window whose program still runs asks first.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

// Before anything that brings in the POSIX headers, whose macros would rename the DOS calls.
#include "platform/dos/dos.h"

#include "platform/desktop_state.h"
#include "platform/progwin/program.h"
#include "platform/progwin/progwin.h"
#include "platform/progwin/pty.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

constexpr char kClass[] = "#Program";
constexpr UINT kSaveBuffer = 1;
constexpr UINT kExit = 2;
// Save Buffer on the system menu too: while the program runs, F10 and Alt are its own.
constexpr UINT kSysSaveBuffer = 0x0010;

int cx() { return std::max(1, metrics().cxFont); }
int cy() { return std::max(1, metrics().cyFont); }

int scrollback_size(const Program* p) { return static_cast<int>(p->term->scrollback().size()); }

// The cells of view row y: a scrollback line while scrolled back, else a row of the screen.
void view_row(const Program* p, int y, Cell* out, int cols) {
  const int sb = scrollback_size(p);
  const int line = sb - p->view_back + y;
  if (line < sb) {
    p->term->scrollback().cells(static_cast<size_t>(line), out, cols);
    return;
  }
  const int row = line - sb;
  for (int x = 0; x < cols; ++x)
    out[x] = (row < p->term->rows() && x < p->term->cols()) ? p->term->cell(row, x)
                                                             : Cell{' ', CodePage::Unicode, Role::Client};
}

std::string view_text(const Program* p, int y) {
  const int sb = scrollback_size(p);
  const int line = sb - p->view_back + y;
  if (line < 0) return "";
  if (line < sb) return p->term->scrollback().text(static_cast<size_t>(line));
  return line - sb < p->term->rows() ? p->term->row_text(line - sb) : "";
}

// Every stored line and the screen, trailing empty screen rows left out.
std::vector<std::string> all_text(const Program* p) {
  std::vector<std::string> lines;
  const auto& sb = p->term->scrollback();
  for (size_t i = 0; i < sb.size(); ++i) lines.push_back(sb.text(i));
  int last = p->term->rows();
  while (last > 0 && p->term->row_text(last - 1).empty()) --last;
  for (int r = 0; r < last; ++r) lines.push_back(p->term->row_text(r));
  return lines;
}

void update_scroll_bar(HWND hwnd, const Program* p) {
  const int sb = scrollback_size(p);
  SetScrollRange(hwnd, SB_VERT, 0, std::max(0, sb), FALSE);
  SetScrollPos(hwnd, SB_VERT, sb - p->view_back, TRUE);
}

void place_caret(HWND hwnd, Program* p) {
  if (GetFocus() != hwnd) return;
  const bool show = p->running && p->view_back == 0 && p->term->cursor_visible();
  if (show) SetCaretPos(p->term->cursor_col() * cx(), p->term->cursor_row() * cy());
  if (show != p->caret_shown) {
    if (show) ShowCaret(hwnd);
    else HideCaret(hwnd);
    p->caret_shown = show;
  }
}

void paint(HWND hwnd, Program* p) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  Window* w = wnd(hwnd);
  // Lines that went to the scrollback keep a scrolled-back view where it was.
  const int scrolled = p->term->take_scrolled();
  if (p->view_back > 0) p->view_back = std::clamp(p->view_back + scrolled, 0, scrollback_size(p));
  // A full-screen program's own screen is always shown live.
  if (p->term->alt_screen()) p->view_back = 0;
  p->term->take_damage();
  if (w) {
    // The surface holds one cell per font cell, on every display.
    const int cols = std::max(0, w->surface.width);
    const int rows = std::max(0, w->surface.height);
    std::vector<Cell> row(static_cast<size_t>(cols));
    for (int y = 0; y < rows; ++y) {
      view_row(p, y, row.data(), cols);
      std::copy(row.begin(), row.end(), w->surface.at(0, y));
    }
    surface_written(*w);
  }
  EndPaint(hwnd, &ps);
  p->last_paint_ms = now_ms();
  p->paint_pending = false;
  update_scroll_bar(hwnd, p);
  place_caret(hwnd, p);
}

void scroll_to(HWND hwnd, Program* p, int back) {
  // Lines that went by while the view was live do not move the view the user now chooses.
  if (p->view_back == 0) p->term->take_scrolled();
  back = std::clamp(back, 0, p->term->alt_screen() ? 0 : scrollback_size(p));
  if (back == p->view_back) return;
  p->view_back = back;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void vscroll(HWND hwnd, Program* p, WPARAM code, LPARAM lParam) {
  const int page = std::max(1, p->term->rows() - 1);
  const int sb = scrollback_size(p);
  switch (code) {
    case SB_LINEUP: scroll_to(hwnd, p, p->view_back + 1); break;
    case SB_LINEDOWN: scroll_to(hwnd, p, p->view_back - 1); break;
    case SB_PAGEUP: scroll_to(hwnd, p, p->view_back + page); break;
    case SB_PAGEDOWN: scroll_to(hwnd, p, p->view_back - page); break;
    case SB_TOP: scroll_to(hwnd, p, sb); break;
    case SB_BOTTOM: scroll_to(hwnd, p, 0); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scroll_to(hwnd, p, sb - static_cast<int>(LOWORD(lParam))); break;
    default: break;
  }
}

// The name Save Buffer proposes, as console windows do: the program's module name and ".LOG".
void propose_name(std::array<char, 260>* name) {
  std::string base = start_info().module_path;
  const size_t slash = base.find_last_of('/');
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const size_t dot = base.find('.');
  if (dot != std::string::npos) base.erase(dot);
  std::snprintf(name->data(), name->size(), "%s.LOG", base.empty() ? "PROGRAM" : base.c_str());
}

void save_buffer(HWND hwnd) {
  std::array<char, 260> name{};
  propose_name(&name);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.Flags = OFN_OVERWRITEPROMPT;
  if (!GetSaveFileName(&ofn)) return;
  // The dialog ran a message loop of its own: the window may have gone meanwhile.
  Program* p = program_of(hwnd);
  if (!p) return;
  name.back() = 0;
  const int fh = dos::_lcreat(name.data(), 0);
  if (fh == dos::HFILE_ERROR) {
    MessageBox(hwnd, (std::string("Cannot create ") + name.data()).c_str(), "Save Buffer", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  std::string out;
  char title[256];
  GetWindowText(hwnd, title, sizeof title);
  out += std::string(title) + "\r\n\r\n";
  for (const std::string& line : all_text(p)) out += line + "\r\n";
  const unsigned written = dos::_lwrite(fh, out.data(), static_cast<unsigned>(out.size()));
  dos::_lclose(fh);
  if (written != out.size())
    MessageBox(hwnd, (std::string("Problem writing ") + name.data() + "\nInsufficient disk space ?").c_str(),
               "Save Buffer", MB_OK | MB_ICONEXCLAMATION);
}

void close_window(HWND hwnd, Program* p) {
  if (p->running) {
    const std::string text = p->name + " is still running.\nEnd it?";
    if (MessageBox(hwnd, text.c_str(), p->name.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    p = program_of(hwnd);
    if (!p) return;
    program_hangup(p);
  }
  const HWND back = p->prev_focus;
  DestroyWindow(hwnd);
  // The keyboard goes back to the window that had it before the program came.
  if (back && IsWindow(back) && IsWindowVisible(back) && !IsIconic(back)) BringWindowToTop(back);
}

void key(HWND hwnd, Program* p, WPARAM vk, LPARAM lParam) {
  const auto lp = static_cast<uintptr_t>(lParam);
  const uint8_t ch = static_cast<uint8_t>((lp >> 16) & 0xFF);
  int mods = 0;
  if (lp & (uintptr_t{1} << 29)) mods |= MOD_ALT;
  if (lp & kKeyCtrlBit) mods |= MOD_CTRL;
  if (lp & kKeyShiftBit) mods |= MOD_SHIFT;
  if (!p->running || p->master < 0) {
    if (vk == VK_ESCAPE || vk == VK_RETURN) PostMessage(hwnd, WM_CLOSE, 0, 0);
    else if (vk == VK_PRIOR) vscroll(hwnd, p, SB_PAGEUP, 0);
    else if (vk == VK_NEXT) vscroll(hwnd, p, SB_PAGEDOWN, 0);
    return;
  }
  // Shift with the page keys looks back through the scrollback, as terminals do.
  if ((mods & MOD_SHIFT) && (vk == VK_PRIOR || vk == VK_NEXT) && !p->term->alt_screen()) {
    vscroll(hwnd, p, vk == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
    return;
  }
  // Text typed beyond the desktop's code page goes as its code point, not as its ANSI byte.
  if (const char32_t typed = TypedCodePoint(lParam); typed != 0 && vk == 0) {
    p->term->unichar(typed, mods);
    scroll_to(hwnd, p, 0);
    return;
  }
  if (p->term->key(static_cast<uint16_t>(vk), ch, mods)) scroll_to(hwnd, p, 0);
}

// The program's mouse: false when it did not ask for it (or the view is in the scrollback).
bool mouse(HWND hwnd, Program* p, LPARAM lParam, MouseAction action, int button) {
  if (!p->running || !p->term->mouse_wanted() || p->view_back != 0) return false;
  const int row = HIWORD(lParam) / cy(), col = LOWORD(lParam) / cx();
  if (action == MouseAction::Move) {
    if (row == p->mouse_row && col == p->mouse_col) return true;
    button = p->mouse_held;
  }
  p->mouse_row = row;
  p->mouse_col = col;
  if (action == MouseAction::Press) {
    p->mouse_held = button;
    SetCapture(hwnd);
  } else if (action == MouseAction::Release) {
    p->mouse_held = 0;
    ReleaseCapture();
  }
  p->term->mouse(action, button, row, col, 0);
  return true;
}

void wheel(HWND hwnd, Program* p, WPARAM wParam, LPARAM lParam) {
  const bool up = static_cast<int16_t>(HIWORD(wParam)) > 0;
  if (mouse(hwnd, p, lParam, up ? MouseAction::WheelUp : MouseAction::WheelDown, 0)) return;
  for (int i = 0; i < 3; ++i) vscroll(hwnd, p, up ? SB_LINEUP : SB_LINEDOWN, 0);
}

void double_click(HWND hwnd, Program* p, LPARAM lParam) {
  if (mouse(hwnd, p, lParam, MouseAction::Press, 1)) return;
  const std::string line = view_text(p, HIWORD(lParam) / cy());
  if (const LINEPROC proc = platform_state().line_proc) proc(hwnd, line.c_str());
}

LRESULT program_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Program* p = program_of(hwnd);
  if (!p) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      paint(hwnd, p);
      return 0;
    case WM_SIZE: {
      const int cols = std::max(1, static_cast<int>(LOWORD(lParam)) / cx());
      const int rows = std::max(1, static_cast<int>(HIWORD(lParam)) / cy());
      if (wParam != 1 && (cols != p->term->cols() || rows != p->term->rows())) {
        p->term->resize(cols, rows);
        if (p->master >= 0) pty_resize(p->master, p->term->cols(), p->term->rows());
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_KEYDOWN:
      key(hwnd, p, wParam, lParam);
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      return 0;  // the key message has given the program its character already
    case WM_VSCROLL:
      vscroll(hwnd, p, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      mouse(hwnd, p, lParam, MouseAction::Press, msg == WM_LBUTTONDOWN ? 1 : msg == WM_MBUTTONDOWN ? 2 : 3);
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      mouse(hwnd, p, lParam, MouseAction::Release, msg == WM_LBUTTONUP ? 1 : msg == WM_MBUTTONUP ? 2 : 3);
      return 0;
    case WM_MOUSEMOVE:
      mouse(hwnd, p, lParam, MouseAction::Move, 0);
      return 0;
    case WM_MOUSEWHEEL:
      wheel(hwnd, p, wParam, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      double_click(hwnd, p, lParam);
      return 0;
    case WM_SETFOCUS:
      if (p->running && p->master >= 0) p->term->focus(true);
      CreateCaret(hwnd, 0, cx(), cy());
      p->caret_shown = false;
      place_caret(hwnd, p);
      return 0;
    case WM_KILLFOCUS:
      if (p->running && p->master >= 0) p->term->focus(false);
      DestroyCaret();
      p->caret_shown = false;
      return 0;
    case WM_COMMAND:
      if (wParam == kSaveBuffer) save_buffer(hwnd);
      else if (wParam == kExit) PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == kSysSaveBuffer) {
        save_buffer(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CLOSE:
      close_window(hwnd, p);
      return 0;
    case WM_QUERYENDSESSION:
      return p->running ? FALSE : TRUE;
    case WM_DESTROY:
      program_window_closed(p);
      return 0;
    case WM_TB_PASTE:
      // A paste goes to the program whole; an ended program takes none (Enter would close).
      if (p->running && p->master >= 0) {
        p->term->paste(*reinterpret_cast<const std::string*>(lParam));
        scroll_to(hwnd, p, 0);
      }
      return 1;
    case WM_TB_DUMPTEXT: {
      auto* out = reinterpret_cast<std::string*>(lParam);
      for (const std::string& line : all_text(p)) *out += line + "\n";
      return 1;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void register_class() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = program_proc;
  wc.lpszClassName = kClass;
  RegisterClass(&wc);  // fails harmlessly when this desktop has it already
}

HMENU make_menu() {
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, kSaveBuffer, "&Save Buffer...");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, kExit, "E&xit");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, file, "&File");
  return bar;
}

}  // namespace

HWND program_create_window(Program* p) {
  register_class();
  const Metrics& m = metrics();
  const int width = p->term->cols() * cx() + 2 * m.cxFrame + m.cxVScroll;
  const int height = p->term->rows() * cy() + m.cyCaption + m.cyMenu + 2 * m.cyFrame;
  // Cascaded from the top left, each new one a step further, wrapping before it would leave
  // the screen.
  int& step = desk().program_window_step;
  int x = (step % 8) * 2 * cx(), y = (step % 8) * cy();
  ++step;
  if (x + width > m.cxScreen) x = std::max(0, m.cxScreen - width);
  if (y + height > m.cyScreen - m.cyIcon) y = std::max(0, m.cyScreen - m.cyIcon - height);
  p->prev_focus = GetFocus();
  const std::string title = p->title();
  // The window's procedure finds its program by the handle, known only once it exists.
  const HWND hwnd = CreateWindow(kClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VSCROLL, x, y, width, height, 0,
                                 make_menu(), 0, nullptr);
  if (!hwnd) return 0;
  p->hwnd = hwnd;
  if (Window* w = wnd(hwnd)) w->raw_keys = p->running;  // an ended program leaves the keys to the desktop
  system_menu_append(hwnd, kSysSaveBuffer, "Save &Buffer...");
  ShowWindow(hwnd, SW_SHOWNORMAL);
  BringWindowToTop(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  return hwnd;
}

}  // namespace platform

namespace win {

LINEPROC SetProgramLineProc(LINEPROC proc) {
  const LINEPROC old = platform::platform_state().line_proc;
  platform::platform_state().line_proc = proc;
  return old;
}

int GetNumTasks() { return 1 + platform::program_window_count(); }

}  // namespace win
