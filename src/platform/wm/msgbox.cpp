// MessageBox: a modal window with the caption, the text lines and its buttons, driven by its
// own message loop; Enter takes the focused button, Esc the cancelling one, Tab and the arrows
// move between buttons, a button's first letter or a click takes it. MessageBeep rings the
// display's bell.
#include <algorithm>
#include <vector>

#include "platform/desktop_metrics.h"
#include "platform/wm/modal.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

struct Box {
  std::vector<std::string> lines;
  std::vector<int> buttons;  // IDOK, IDCANCEL, IDYES, IDNO
  UINT icon = 0;             // MB_ICON*, shown where the display draws pixels
  int text_x = 2;            // first column of the text: right of the icon when there is one
  int rows = 0;              // lines of text, or as many as the icon needs
  int focus = 0;
  int result = 0;
  bool done = false;
};

// A box's state lives on the stack of message_box; its window holds a pointer to it in the
// first slot of its storage (0 until the window is made and after the box is done).
Box* box_of(HWND hwnd) { return reinterpret_cast<Box*>(GetWindowLong(hwnd, 0)); }

const char* button_label(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

constexpr int kButtonWidth = 10;
constexpr int kIconSize = 32;  // in units: pixels where an icon is shown

// Centres the row of buttons, with two columns between neighbours. Two buttons take 2 * 10 + 2 =
// 22 columns, so in a client 40 wide they start at 9.
int buttons_left(const Box& b, int client_width) {
  int total = static_cast<int>(b.buttons.size()) * kButtonWidth + (static_cast<int>(b.buttons.size()) - 1) * 2;
  return std::max(0, (client_width - total) / 2);
}

// Leaves the window standing; run_modal sees done once the current message has been handled, and
// ends its loop.
void finish(Box& b, int id) {
  b.result = id;
  b.done = true;
}

// Cancel or No, whichever the box has, else its first button, so Esc on a plain OK box answers OK.
// The list must not be empty.
int cancel_button(const Box& b) {
  for (int id : b.buttons)
    if (id == IDCANCEL || id == IDNO) return id;
  return b.buttons.front();
}

void paint(HWND hwnd, Box& b) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  Window* w = wnd(hwnd);
  if (!w) return;
  surface_clear(hwnd, static_cast<int>(Role::Dialog));
  for (size_t i = 0; i < b.lines.size(); ++i)
    surface_text(hwnd, b.text_x, 1 + static_cast<int>(i), b.lines[i], static_cast<int>(Role::Dialog));
  w->dialog_icon = b.icon;
  int y = b.rows + 2;
  int x = buttons_left(b, w->surface.width);
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    std::string lab = button_label(b.buttons[i]);
    int pad = (kButtonWidth - 2 - static_cast<int>(lab.size())) / 2;
    std::string face = "<" + std::string(static_cast<size_t>(pad), ' ') + lab +
                       std::string(static_cast<size_t>(kButtonWidth - 2 - pad - static_cast<int>(lab.size())), ' ') + ">";
    Role role = static_cast<int>(i) == b.focus ? Role::ButtonFocused : Role::Button;
    surface_text(hwnd, x, y, face, static_cast<int>(role));
    // The focused button is the one Enter takes: the default.
    if (role == Role::ButtonFocused) w->default_x = x, w->default_y = y;
    x += kButtonWidth + 2;
  }
}

LRESULT box_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Box* box = box_of(hwnd);
  if (!box) return DefWindowProc(hwnd, msg, wParam, lParam);
  Box& b = *box;
  switch (msg) {
    case WM_PAINT:
      paint(hwnd, b);
      return 0;
    case WM_KEYDOWN: {
      int n = static_cast<int>(b.buttons.size());
      if (wParam == VK_RETURN || wParam == VK_SPACE) finish(b, b.buttons[static_cast<size_t>(b.focus)]);
      else if (wParam == VK_ESCAPE) finish(b, cancel_button(b));
      else if (wParam == VK_TAB || wParam == VK_RIGHT) b.focus = (b.focus + 1) % n;
      else if (wParam == VK_LEFT) b.focus = (b.focus + n - 1) % n;
      else
        for (int id : b.buttons)
          if (std::toupper(button_label(id)[0]) == static_cast<int>(wParam)) finish(b, id);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      Window* w = wnd(hwnd);
      const Metrics& m = metrics();
      int x = LOWORD(lParam) / std::max(1, m.cxFont), y = HIWORD(lParam) / std::max(1, m.cyFont);
      if (w && y == b.rows + 2) {
        int left = buttons_left(b, w->surface.width);
        for (size_t i = 0; i < b.buttons.size(); ++i) {
          int bx = left + static_cast<int>(i) * (kButtonWidth + 2);
          if (x >= bx && x < bx + kButtonWidth) finish(b, b.buttons[i]);
        }
      }
      return 0;
    }
    case WM_CLOSE:
      finish(b, cancel_button(b));
      return 0;
    case WM_TB_DUMPTEXT: {
      auto* out = reinterpret_cast<std::string*>(lParam);
      for (auto& l : b.lines) *out += l + "\n";
      std::string row;
      for (int id : b.buttons) row += std::string(row.empty() ? "" : " ") + "[" + button_label(id) + "]";
      *out += row + "\n";
      return 1;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

const char* kBoxClass = "#MessageBox";

void ensure_class() {
  WNDCLASS wc{};
  wc.lpfnWndProc = box_proc;
  // Room for the Box pointer that message_box stores, so LONG has to be as wide as a pointer.
  wc.cbWndExtra = sizeof(LONG);
  wc.lpszClassName = kBoxClass;
  RegisterClass(&wc);  // a second registration fails harmlessly
}

// Gives at least one line, an empty one for null text. "a\r\nb" becomes "a" and "b", and a tab
// turns into one space so that each character fills one cell.
std::vector<std::string> split_lines(const char* text) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n') {
      out.push_back(cur);
      cur.clear();
    } else if (*p != '\r') {
      cur += (*p == '\t') ? ' ' : *p;
    }
  }
  out.push_back(cur);
  return out;
}

}  // namespace

int message_box(HWND, const char* text, const char* caption, UINT type) {
  ensure_class();
  const Metrics& m = metrics();
  Box b;
  b.lines = split_lines(text);
  switch (type & 0x0F) {
    case MB_OKCANCEL: b.buttons = {IDOK, IDCANCEL}; break;
    case MB_YESNO: b.buttons = {IDYES, IDNO}; break;
    default: b.buttons = {IDOK}; break;
  }
  // Sizes in characters and lines become units through the font.
  const int fw = std::max(1, m.cxFont), fh = std::max(1, m.cyFont);
  b.rows = static_cast<int>(b.lines.size());
  // The icon is a picture of kIconSize units square, so only a display whose units are pixels
  // (a font wider than one unit) shows it; the text stands right of it, a cell apart.
  if ((type & MB_ICONMASK) != 0 && fw > 1) {
    b.icon = type & MB_ICONMASK;
    b.text_x += (kIconSize + fw + fw - 1) / fw;
    b.rows = std::max(b.rows, (kIconSize + fh - 1) / fh);
  }
  const int margin = b.text_x + 2;  // columns beside the text
  int inner_w = static_cast<int>(b.buttons.size()) * (kButtonWidth + 2) + 2;
  for (auto& l : b.lines) inner_w = std::max(inner_w, static_cast<int>(l.size()) + margin);
  inner_w = std::max(inner_w, static_cast<int>(std::string(caption ? caption : "").size()) + 8);
  int width = std::min(m.cxScreen, inner_w * fw + 2 * m.cxBorder);
  const int chars = (width - 2 * m.cxBorder) / fw;
  for (auto& l : b.lines)
    if (static_cast<int>(l.size()) > chars - margin) l.resize(static_cast<size_t>(std::max(0, chars - margin)));
  int height = std::min(m.cyScreen, (b.rows + 4) * fh + m.cyCaption + 2 * m.cyBorder);
  int x = std::max(0, (m.cxScreen - width) / 2), y = std::max(0, (m.cyScreen - height) / 2);
  HWND opener = wm().active();
  HWND h = CreateWindow(kBoxClass, caption ? caption : "Error", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER,
                        x, y, width, height, 0, 0, 0, nullptr);
  if (!h) return 0;
  SetWindowLong(h, 0, reinterpret_cast<LONG>(&b));
  ShowWindow(h, SW_SHOWNORMAL);
  InvalidateRect(h, nullptr, TRUE);
  auto answer = [&b](const std::string& verb, const std::string& value) {
    if (verb != "answer") return false;
    int id = value == "ok" ? IDOK : value == "cancel" ? IDCANCEL : value == "yes" ? IDYES : value == "no" ? IDNO : 0;
    if (std::find(b.buttons.begin(), b.buttons.end(), id) == b.buttons.end()) return false;
    finish(b, id);
    return true;
  };
  run_modal(h, opener, &b.done, answer);
  if (IsWindow(h)) SetWindowLong(h, 0, 0);
  if (IsWindow(h)) DestroyWindow(h);
  return b.done ? b.result : cancel_button(b);
}

}  // namespace platform

namespace win {

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return platform::message_box(owner, text, caption, type);
}

// The requested sound is ignored, and the result is TRUE even when there is no display to ring.
BOOL MessageBeep(UINT) {
  if (platform::Display* d = platform::display()) d->bell();
  return TRUE;
}

}  // namespace win
