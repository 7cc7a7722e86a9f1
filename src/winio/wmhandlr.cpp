// Per-window handler tables, the shared window procedure, the pump step and the hidden object
// window.
#include "winio/wmhandlr.h"

#include <new>

#include "winio/state.h"

namespace winio {

namespace {

// Routes each window's messages through a handler table of its own. The table travels in
// CREATEPARAMS through CreateWindow, and the shared procedure stores it in the window's extra
// bytes at WM_CREATE. From then on a message below 1024 indexes the table directly, while a higher
// one is searched for among the extra entries. A window without a table gets the system's default
// handling.
constexpr int SLOT_TABLE = 0;
// Slots are byte offsets four apart, which is why the classes reserve 8 extra bytes.
constexpr int SLOT_DATA = 4;
const char object_class[] = "OBJECTWND";

WMTAB table_of(HWND hwnd) {
  return hwnd != 0 ? reinterpret_cast<WMTAB>(win::GetWindowLong(hwnd, SLOT_TABLE)) : nullptr;
}

}  // namespace

// The block stays locked, so the returned pointer holds until the table is freed. Null means
// memory was short.
WMTAB wmhandler_create() {
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, sizeof(WMHANDLERDATA));
  if (h == 0) return nullptr;
  void* mem = win::GlobalLock(h);
  if (mem == nullptr) {
    win::GlobalFree(h);
    return nullptr;
  }
  WMTAB tab = new (mem) WMHANDLERDATA;
  // The new expression leaves both arrays unset. Filling every entry lets the dispatcher call
  // through the table without a null test.
  for (auto& f : tab->wmhandlertable) f = defwmhandler;
  for (auto& m : tab->wExtraMsg) m = 0;
  return tab;
}

void wmhandler_destroy(HWND hwnd) {
  WMTAB tab = table_of(hwnd);
  if (tab == nullptr) return;
  win::HGLOBAL h = win::GlobalHandle(tab);
  // Cleared before the block is freed, so a later message finds no table and takes the default
  // path; a second destroy returns early.
  win::SetWindowLong(hwnd, SLOT_TABLE, 0);
  if (h != 0) {
    win::GlobalUnlock(h);
    win::GlobalFree(h);
  }
}

// Extra entry 2 is reported as index 1026. Zero marks a free entry, so msg must not be 0; the
// lookups in this library come here with 1024 and up.
int wmhandler_isextramsg(WMTAB tab, UINT msg, win::WORD* index) {
  for (int i = 0; i < WMHANDLER_EXTRA; ++i) {
    if (tab->wExtraMsg[i] == msg) {
      if (index != nullptr) *index = static_cast<win::WORD>(WMHANDLER_DIRECT + i);
      return 1;
    }
  }
  return 0;
}

// Null says the message has no extra entry, whereas a direct message without its own handler
// yields defwmhandler.
WMHANDLER wmhandler_getextratab(WMTAB tab, UINT msg) {
  win::WORD index = 0;
  return wmhandler_isextramsg(tab, msg, &index) ? tab->wmhandlertable[index] : nullptr;
}

WMHANDLER wmhandler_setextratab(WMTAB tab, UINT msg, WMHANDLER f) {
  int match = -1, free_entry = -1;
  for (int i = 0; i < WMHANDLER_EXTRA; ++i) {
    if (tab->wExtraMsg[i] == msg) {
      match = i;
      break;
    }
    // The first free entry is only remembered while the search for a match goes on; otherwise a
    // message could get two entries.
    if (tab->wExtraMsg[i] == 0 && free_entry < 0) free_entry = i;
  }
  int i = match >= 0 ? match : free_entry;
  if (i < 0) return nullptr;  // all 16 extra entries are taken
  WMHANDLER& entry = tab->wmhandlertable[WMHANDLER_DIRECT + i];
  WMHANDLER old = entry;
  entry = f != nullptr ? f : defwmhandler;
  // Setting null or defwmhandler gives the entry back for another message.
  tab->wExtraMsg[i] = (f == nullptr || f == defwmhandler) ? 0 : static_cast<win::WORD>(msg);
  return old;
}

// Message 1023 is the last direct one; 1024 goes to the extra entries. A null f restores the
// default, so an entry is never null.
WMHANDLER wmhandler_settab(WMTAB tab, UINT msg, WMHANDLER f) {
  if (tab == nullptr) return nullptr;
  if (msg >= WMHANDLER_DIRECT) return wmhandler_setextratab(tab, msg, f);
  WMHANDLER old = tab->wmhandlertable[msg];
  tab->wmhandlertable[msg] = f != nullptr ? f : defwmhandler;
  return old != nullptr ? old : defwmhandler;
}

// Null comes back when the window has no table or, for a high message, when no extra entry is
// free.
WMHANDLER wmhandler_set(HWND hwnd, UINT msg, WMHANDLER f) {
  return wmhandler_settab(table_of(hwnd), msg, f);
}

WMHANDLER wmhandler_get(HWND hwnd, UINT msg) {
  WMTAB tab = table_of(hwnd);
  if (tab == nullptr) return nullptr;
  if (msg < WMHANDLER_DIRECT) return tab->wmhandlertable[msg];
  return wmhandler_getextratab(tab, msg);
}

LRESULT defwmhandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT WMHANDLER_WNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The slots are filled before the lookup below, so WM_CREATE itself already reaches the window's
  // own handler.
  if (msg == win::WM_CREATE && hwnd != 0 && lParam != 0) {
    auto* cs = reinterpret_cast<const win::CREATESTRUCT*>(lParam);
    auto* cp = static_cast<LPCREATEPARAMS>(cs->lpCreateParams);
    if (cp != nullptr) {
      win::SetWindowLong(hwnd, SLOT_TABLE, reinterpret_cast<win::LONG>(cp->wmTab));
      win::SetWindowLong(hwnd, SLOT_DATA, reinterpret_cast<win::LONG>(cp->lpData));
    }
  }
  WMTAB tab = table_of(hwnd);
  if (tab == nullptr) return win::DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg < WMHANDLER_DIRECT) return tab->wmhandlertable[msg](hwnd, msg, wParam, lParam);
  win::WORD index = 0;
  if (wmhandler_isextramsg(tab, msg, &index)) return tab->wmhandlertable[index](hwnd, msg, wParam, lParam);
  return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Handles at most one message and waits when none is queued, so callers loop on their own
// condition.
void wmhandler_yield() {
  win::MSG msg;
  // A zero result is the quit message, which the system never posts: it is dropped.
  if (win::GetMessage(&msg, 0, 0, 0)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

// Makes a disabled window of zero size whose data slot stays null. Its table starts with default
// handlers only, to be replaced through wmhandler_set.
HWND wmhandler_hwnd(const char* name) {
  if (__hPrevInst == 0) {
    win::WNDCLASS wc{};
    wc.lpfnWndProc = WMHANDLER_WNDPROC;
    wc.cbWndExtra = 8;
    wc.hInstance = __hInst;
    wc.lpszClassName = object_class;
    win::RegisterClass(&wc);  // a second call finds the class registered already
  }
  WMTAB tab = wmhandler_create();
  if (tab == nullptr) return 0;
  CREATEPARAMS cp{tab, nullptr};
  HWND hwnd = win::CreateWindow(object_class, name, win::WS_DISABLED, 0, 0, 0, 0, 0, 0, __hInst, &cp);
  if (hwnd == 0) {
    // No window took the table over, so it is freed here.
    win::GlobalFree(win::GlobalHandle(tab));
    return 0;
  }
  return hwnd;
}

}  // namespace winio
