// Menus: menu bars and popups as data, the open menu driven by keyboard and mouse, and the
// system menu's commands.
#include <algorithm>
#include <cctype>

#include "platform/desktop_end.h"
#include "platform/wm/window_manager.h"

namespace platform {

namespace {

// The table of menus: a handle is the index of its slot. new_menu fills slots, menu_of looks them
// up and DestroyMenu empties them without moving the others, so live handles stay valid.
std::vector<std::unique_ptr<Menu>>& menus() { return wm().menus(); }

struct SysItem {
  const char* text;
  UINT cmd;
};
// In each text '&' stands before the mnemonic and a tab before the shortcut. The mnemonics must
// differ, because menu_track_key takes the first item whose letter matches.
constexpr SysItem kSystemMenu[] = {
    {"&Restore", SC_RESTORE}, {"&Move", SC_MOVE},         {"&Size", SC_SIZE},
    {"Mi&nimize", SC_MINIMIZE}, {"Ma&ximize", SC_MAXIMIZE}, {"&Close\tAlt+F4", SC_CLOSE},
    {"Mar&k", SC_MARK}, {"Cop&y\tCtrl+Ins", SC_COPY}, {"&Paste\tShift+Ins", SC_PASTE},
};
// Must equal the number of rows in kSystemMenu: system_item indexes the table with any i below it,
// so a larger value would read past the end.
constexpr int kSystemItems = 9;
// A desktop that can be detached has one item more.
int desktop_items() { return kSystemItems + (detach_available() ? 1 : 0); }

// Item i of a window's system menu: the desktop's own, then the window's.
bool system_item(const Window& w, int i, const char** text, UINT* cmd) {
  if (i < 0) return false;
  if (i < kSystemItems) {
    *text = kSystemMenu[i].text;
    *cmd = kSystemMenu[i].cmd;
    return true;
  }
  if (i < desktop_items()) {
    *text = "&Detach";
    *cmd = SC_DETACH;
    return true;
  }
  // The window's own items are numbered after the desktop's. With Detach present there are 10
  // desktop items, so i = 11 is system_extra[1].
  const size_t extra = static_cast<size_t>(i - desktop_items());
  if (extra >= w.system_extra.size()) return false;
  *text = w.system_extra[extra].text.c_str();
  *cmd = w.system_extra[extra].id;
  return true;
}

int system_count(const Window& w) { return desktop_items() + static_cast<int>(w.system_extra.size()); }

// Worked out from the window, selection and clipboard at each call, both for drawing and for
// choosing. Commands without a case, such as Close, Detach and the window's own items, are
// enabled.
bool system_item_enabled(const Window& w, UINT cmd) {
  switch (cmd) {
    case SC_RESTORE: return w.state != ShowState::Normal;
    case SC_MOVE: case SC_SIZE: return w.state == ShowState::Normal;
    case SC_MINIMIZE: return w.state != ShowState::Minimized && (w.style & WS_MINIMIZEBOX);
    case SC_MAXIMIZE: return w.state != ShowState::Maximized && (w.style & WS_MAXIMIZEBOX);
    case SC_MARK: return w.state != ShowState::Minimized;
    case SC_COPY: return selection_visible(w.hwnd);
    case SC_PASTE: return clipboard_has_text();
    default: return true;
  }
}

// The items of the popup that is open now, as (text, id or command, enabled).
struct PopupView {
  std::vector<const MenuItem*> items;  // menu-bar popups
  bool system = false;
};

Menu* bar_menu(HWND hwnd) {
  Window* w = wnd(hwnd);
  return w ? menu_of(w->menu) : nullptr;
}

// The Menu under the current bar entry. It is null for the system menu, whose items come from
// system_item and not from a Menu, and for a bar entry without a popup. It does not look at
// popup_open; callers that care must.
Menu* open_popup() {
  MenuTrack& t = wm().track();
  if (t.system) return nullptr;
  Menu* bar = bar_menu(t.hwnd);
  if (!bar || t.bar_index < 0 || t.bar_index >= static_cast<int>(bar->items.size())) return nullptr;
  return menu_of(bar->items[static_cast<size_t>(t.bar_index)].popup);
}

int popup_count() {
  MenuTrack& t = wm().track();
  if (t.system) {
    const Window* w = wnd(t.hwnd);
    return w ? system_count(*w) : 0;
  }
  Menu* p = open_popup();
  return p ? static_cast<int>(p->items.size()) : 0;
}

bool popup_item_selectable(int i) {
  MenuTrack& t = wm().track();
  if (t.system) return true;
  Menu* p = open_popup();
  if (!p || i < 0 || i >= static_cast<int>(p->items.size())) return false;
  return !(p->items[static_cast<size_t>(i)].flags & MF_SEPARATOR);
}

// Moves the highlight by dir (1 or -1), wrapping at the ends and passing over separators. Adding n
// keeps the remainder from going negative: from item 0 of 5, up gives (0 - 1 + 5) % 5 = 4. From
// -1, down gives item 0. The loop is bounded by n so that a popup of nothing but separators still
// ends.
void step_item(int dir) {
  MenuTrack& t = wm().track();
  int n = popup_count();
  if (n == 0) return;
  int i = t.item_index;
  for (int k = 0; k < n; ++k) {
    i = (i + dir + n) % n;
    if (popup_item_selectable(i)) break;
  }
  t.item_index = i;
  wm().damaged(wm().track().hwnd, Damage::Menu);
}

void step_bar(int dir) {
  MenuTrack& t = wm().track();
  Menu* bar = bar_menu(t.hwnd);
  if (t.system || !bar || bar->items.empty()) return;
  int n = static_cast<int>(bar->items.size());
  t.bar_index = (t.bar_index + dir + n) % n;
  // The item index belongs to the popup just left, so it starts afresh: the first selectable item
  // when a popup is showing, otherwise no item.
  t.item_index = t.popup_open ? 0 : -1;
  if (t.popup_open && !popup_item_selectable(0)) step_item(1);
  wm().damaged(wm().track().hwnd, Damage::Menu);
}

// Chooses item i of the open popup: grayed items do nothing and leave the menu open.
void choose(int i) {
  // A copy, not a reference: menu_close resets the shared track, and the window handle is still
  // needed afterwards to post the command.
  MenuTrack t = wm().track();
  if (t.system) {
    Window* w = wnd(t.hwnd);
    const char* text = nullptr;
    UINT cmd = 0;
    if (!w || !system_item(*w, i, &text, &cmd)) return;
    if (!system_item_enabled(*w, cmd)) return;
    menu_close();
    PostMessage(t.hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(cmd), 0);
    return;
  }
  Menu* p = open_popup();
  if (!p || i < 0 || i >= static_cast<int>(p->items.size())) return;
  const MenuItem& it = p->items[static_cast<size_t>(i)];
  if (it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) return;
  // The menu is closed before the command is posted, so it is no longer tracking when the program
  // handles the message. The item reference stays good, since closing resets the track and leaves
  // the Menu alone.
  menu_close();
  PostMessage(t.hwnd, WM_COMMAND, static_cast<WPARAM>(it.id), 0);
}

}  // namespace

Menu* menu_of(HMENU h) {
  auto& v = menus();
  if (h == 0 || h >= v.size()) return nullptr;
  return v[h].get();
}

// The text as shown: without the mnemonic mark and without the shortcut after the tab.
// "Cop&y\tCtrl+Ins" gives "Copy", and "A&&B" gives "A&B".
std::string menu_item_label(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  return out;
}

// The column in the shown label of the letter to mark, or -1 for none. In "Ma&ximize" two
// characters come before the '&', so the answer is 2, where the 'x' stands once the mark is gone.
int menu_mnemonic_column(const std::string& text) {
  int col = 0;
  for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&' && text[i + 1] != '&') return text[i + 1] == '\t' ? -1 : col;
    ++col;
  }
  return -1;
}

// "&&" is a literal '&', not a mnemonic.
char menu_mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// Searches depth first and stops at the first match. An entry that opens a popup is searched
// through but its own label is not compared. *out points into the menu's own item list, so it must
// not be kept past a change to that menu.
bool menu_find_by_label(HMENU h, const std::string& label, const MenuItem** out) {
  Menu* m = menu_of(h);
  if (!m) return false;
  for (const MenuItem& it : m->items) {
    if (it.popup) {
      if (menu_find_by_label(it.popup, label, out)) return true;
    } else if (!(it.flags & MF_SEPARATOR) && menu_item_label(it.text) == label) {
      *out = &it;
      return true;
    }
  }
  return false;
}

void menu_open_bar(HWND hwnd, int index, bool open_popup_now) {
  Menu* bar = bar_menu(hwnd);
  if (!bar || bar->items.empty()) return;
  MenuTrack& t = wm().track();
  // The index is clamped, so 9 on a bar of three entries opens entry 2. The track is set before
  // the lines below because popup_item_selectable and step_item read it.
  t = MenuTrack{true, hwnd, false, std::clamp(index, 0, static_cast<int>(bar->items.size()) - 1),
                -1, open_popup_now};
  if (open_popup_now) {
    t.item_index = 0;
    if (!popup_item_selectable(0)) step_item(1);
  }
  wm().damaged(wm().track().hwnd, Damage::Menu);
}

void menu_open_system(HWND hwnd) {
  if (!wnd(hwnd)) return;
  wm().track() = MenuTrack{true, hwnd, true, -1, 0, true};
  wm().damaged(wm().track().hwnd, Damage::Menu);
}

void menu_close() {
  wm().track() = MenuTrack{};
  wm().damaged(wm().track().hwnd, Damage::Menu);
}

void menu_track_key(const InputEvent& ev) {
  MenuTrack& t = wm().track();
  switch (ev.vk) {
    case VK_ESCAPE:
      // Escape goes back one level: an open bar popup closes and leaves the bar active, and a
      // second Escape ends the menu. The system menu has no bar to return to, so it closes at
      // once.
      if (t.popup_open && !t.system) {
        t.popup_open = false;
        t.item_index = -1;
        wm().damaged(wm().track().hwnd, Damage::Menu);
      } else {
        menu_close();
      }
      return;
    case VK_LEFT: step_bar(-1); return;
    case VK_RIGHT: step_bar(1); return;
    case VK_UP:
      if (t.popup_open) step_item(-1);
      return;
    case VK_DOWN:
      if (!t.popup_open) {
        t.popup_open = true;
        // Starting from -1 lets step_item land on the first selectable item, just as for Enter
        // below.
        t.item_index = -1;
      }
      step_item(1);
      return;
    case VK_RETURN:
      if (!t.popup_open) {
        t.popup_open = true;
        t.item_index = -1;
        step_item(1);
      } else {
        choose(t.item_index);
      }
      return;
    case VK_F10:
    case VK_MENU:
      menu_close();
      return;
    default:
      break;
  }
  char c = static_cast<char>(std::toupper(ev.ch));
  if (!c) return;
  // With no popup open the letter picks a bar entry; otherwise it picks an item of the popup.
  // menu_mnemonic returns upper case, hence the toupper above.
  if (!t.popup_open && !t.system) {
    Menu* bar = bar_menu(t.hwnd);
    if (!bar) return;
    for (size_t i = 0; i < bar->items.size(); ++i)
      if (menu_mnemonic(bar->items[i].text) == c) {
        menu_open_bar(t.hwnd, static_cast<int>(i), true);
        return;
      }
    return;
  }
  int n = popup_count();
  for (int i = 0; i < n; ++i) {
    std::string text;
    bool grayed = false, separator = false;
    if (!menu_popup_item(i, &text, &grayed, &separator)) return;
    if (menu_mnemonic(text) == c) {
      choose(i);
      return;
    }
  }
}

// Text and state of item i of the open popup, for drawing.
bool menu_popup_item(int i, std::string* text, bool* grayed, bool* separator) {
  MenuTrack& t = wm().track();
  if (t.system) {
    Window* w = wnd(t.hwnd);
    const char* label = nullptr;
    UINT cmd = 0;
    if (!w || !system_item(*w, i, &label, &cmd)) return false;
    *text = label;
    *grayed = !system_item_enabled(*w, cmd);
    *separator = false;
    return true;
  }
  Menu* p = open_popup();
  if (!p || i < 0 || i >= static_cast<int>(p->items.size())) return false;
  const MenuItem& it = p->items[static_cast<size_t>(i)];
  *text = it.text;
  *grayed = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
  *separator = (it.flags & MF_SEPARATOR) != 0;
  return true;
}

// Zero while only the bar is active, which popup_count alone would not tell.
int menu_popup_count() { return wm().track().active && wm().track().popup_open ? popup_count() : 0; }

// Where the open popup is drawn: below its menu bar entry, or below the system-menu box.
RECT menu_popup_rect() {
  MenuTrack& t = wm().track();
  Window* w = wnd(t.hwnd);
  if (!w) return RECT{0, 0, 0, 0};
  Layout l = layout_of(*w);
  int n = popup_count();
  const Metrics& m = metrics();
  int width = 8;  // in characters, then in units
  for (int i = 0; i < n; ++i) {
    std::string text;
    bool g, s;
    menu_popup_item(i, &text, &g, &s);
    std::string lab = menu_item_label(text);
    size_t tab = text.find('\t');
    // Label, then the shortcut with its tab, then a gap of two. "&Paste\tShift+Ins" is 5 + 10 + 2
    // = 17, and the 4 added below makes 21 columns.
    int wtext = static_cast<int>(lab.size()) + (tab != std::string::npos ? static_cast<int>(text.size() - tab) + 2 : 0);
    width = std::max(width, wtext + 4);
  }
  // A border round the items, a character of room either side of the text.
  width = (width - 2) * m.cxFont + 2 * m.cxBorder;
  const int height = n * m.cyMenuItem + 2 * m.cyBorder;
  int x, y;
  if (t.system || w->state == ShowState::Minimized) {
    x = w->rect.left;
    // A minimized window's popup opens upwards from its top edge; the checks at the end bring it
    // back if that runs off the screen.
    y = (w->state == ShowState::Minimized) ? w->rect.top - height : l.caption.bottom;
  } else {
    x = l.menubar.left + m.cxFont;
    Menu* bar = bar_menu(t.hwnd);
    // Each bar entry takes its label and two columns more, so with File and Edit before it the
    // third popup starts 12 characters further right.
    for (int i = 0; bar && i < t.bar_index; ++i)
      x += (static_cast<int>(menu_item_label(bar->items[static_cast<size_t>(i)].text).size()) + 2) * m.cxFont;
    y = l.menubar.bottom;
  }
  // A popup that would cross the right or bottom edge is moved back by the overlap. One larger
  // than the screen starts at 0, so its first items remain in view.
  if (x + width > m.cxScreen) x = std::max(0, m.cxScreen - width);
  if (y + height > m.cyScreen) y = std::max(0, m.cyScreen - height);
  if (y < 0) y = 0;
  return RECT{x, y, x + width, y + height};
}

// Mouse on an open menu: a press on an item chooses it, a press elsewhere closes the menu.
bool menu_mouse(const InputEvent& ev) {
  MenuTrack& t = wm().track();
  if (!t.active) return false;
  // Other mouse events are swallowed while a menu is active, so they do not reach the windows
  // beneath.
  if (ev.kind != InputEvent::MouseDown && ev.kind != InputEvent::MouseUp) return true;
  if (t.popup_open) {
    RECT r = menu_popup_rect();
    if (in_rect(r, ev.x, ev.y)) {
      const Metrics& m = metrics();
      int dy = ev.y - r.top - m.cyBorder;
      // The negative case is tested apart because integer division rounds towards zero: a point on
      // the top border, with dy = -1, would otherwise count as item 0 when items are taller than
      // one unit.
      int i = dy < 0 ? -1 : dy / std::max(1, m.cyMenuItem);
      // The release chooses the item; the press only moves the highlight to it.
      if (ev.kind == InputEvent::MouseUp && i >= 0 && i < popup_count()) choose(i);
      else if (i >= 0 && i < popup_count() && popup_item_selectable(i)) {
        t.item_index = i;
        wm().damaged(wm().track().hwnd, Damage::Menu);
      }
      return true;
    }
  }
  // A release outside the popup is ignored, so letting go of the button after opening a menu
  // leaves it open.
  if (ev.kind == InputEvent::MouseUp) return true;
  Window* w = wnd(t.hwnd);
  if (w && t.system && w->state != ShowState::Minimized) {
    int detail = 0;
    if (hit_test(*w, ev.x, ev.y, &detail) == Hit::SysMenu) return false;  // input.cpp: closes it, or the window
  }
  if (w && !t.system) {
    Layout l = layout_of(*w);
    if (in_rect(l.menubar, ev.x, ev.y)) return false;  // input.cpp switches to that entry
  }
  menu_close();
  return true;
}

void system_menu_append(HWND hwnd, UINT cmd, const char* text) {
  Window* w = wnd(hwnd);
  if (!w || !text) return;
  MenuItem it;
  // The id comes back as the wParam of WM_SYSCOMMAND. DefWindowProc clears its low four bits, and
  // system_command ignores ids it does not know, so the window's own procedure has to act on it.
  it.id = cmd;
  it.text = text;
  w->system_extra.push_back(it);
}

// Carries out a command without asking system_item_enabled; that test is made in choose, before
// the message is posted.
void system_command(HWND hwnd, UINT cmd) {
  Window* w = wnd(hwnd);
  if (!w) return;
  switch (cmd) {
    // Posted so that the window's procedure decides: DefWindowProc destroys the window, while a
    // message box takes it as its cancelling button.
    case SC_CLOSE: PostMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MARK: selection_mark(hwnd); break;
    case SC_COPY:
      // The selection is kept when the copy fails.
      if (selection_copy()) selection_clear();
      break;
    case SC_PASTE: paste_clipboard(hwnd); break;
    case SC_DETACH: request_detach(); break;
    case SC_MOVE:
    case SC_SIZE:
      // Nothing moves yet: this records the window and its present rectangle in the shared drag
      // state.
      wm().drag() = Drag{cmd == SC_MOVE ? Drag::Move : Drag::Size, hwnd, -1, -1, w->rect, 2 | 8};
      break;
    default: break;
  }
}

}  // namespace platform

namespace win {
using namespace platform;

// Takes the lowest empty slot before growing the table, so handles are reused: with 1, 2 and 3 in
// use, destroying 2 makes the next menu 2. A handle kept after DestroyMenu may thus come to name
// another menu. Returns 0, which menu_of rejects, when the table is full.
static HMENU new_menu(bool popup) {
  auto& v = menus();
  for (size_t i = 1; i < v.size(); ++i)
    if (!v[i]) {
      v[i] = std::make_unique<Menu>(Menu{static_cast<HMENU>(i), popup, {}});
      return static_cast<HMENU>(i);
    }
  if (v.size() >= 65535) return 0;
  // The size is read before the push, so the handle stored in the menu equals the index it is
  // about to get.
  v.push_back(std::make_unique<Menu>(Menu{static_cast<HMENU>(v.size()), popup, {}}));
  return static_cast<HMENU>(v.size() - 1);
}

HMENU CreateMenu() { return new_menu(false); }
HMENU CreatePopupMenu() { return new_menu(true); }

BOOL AppendMenu(HMENU h, UINT flags, UINT idOrPopup, const char* text) {
  Menu* m = menu_of(h);
  if (!m) return FALSE;
  MenuItem it;
  it.flags = flags;
  if (flags & MF_POPUP) {
    // Checked before anything is added, so a bad popup handle leaves the menu unchanged.
    if (!menu_of(idOrPopup)) return FALSE;
    it.popup = idOrPopup;
  } else {
    it.id = idOrPopup;
  }
  it.text = (flags & MF_SEPARATOR) || !text ? "" : text;
  m->items.push_back(it);
  wm().damaged(wm().track().hwnd, Damage::Menu);
  return TRUE;
}

// Finds a command by id through all nested popups, first match first. Separators and entries that
// open a popup are never matched themselves.
static MenuItem* find_item(HMENU h, UINT id) {
  Menu* m = menu_of(h);
  if (!m) return nullptr;
  for (MenuItem& it : m->items) {
    if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == id) return &it;
    if (it.popup)
      if (MenuItem* sub = find_item(it.popup, id)) return sub;
  }
  return nullptr;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT flags) {
  MenuItem* it = find_item(h, id);
  // -1 means no such item, to be told apart from 0, the old state of an enabled item.
  if (!it) return -1;
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  // Replaces just the two state bits and keeps the rest; flags with neither bit set enables the
  // item.
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  wm().damaged(wm().track().hwnd, Damage::Menu);
  return static_cast<BOOL>(old);
}

// The third parameter is ignored: the lookup is by id, never by position. 0xFFFF means not found.
UINT GetMenuState(HMENU h, UINT id, UINT) {
  MenuItem* it = find_item(h, id);
  return it ? it->flags : 0xFFFF;
}

// Destroys the popups below it too, so a popup must not be shared with a menu that is to live on.
// The menu itself goes last, because the loop is walking its items. A popup already destroyed just
// returns FALSE.
BOOL DestroyMenu(HMENU h) {
  Menu* m = menu_of(h);
  if (!m) return FALSE;
  for (MenuItem& it : m->items)
    if (it.popup) DestroyMenu(it.popup);
  menus()[h].reset();
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = wnd(hwnd);
  return w ? w->menu : 0;
}

}  // namespace win
