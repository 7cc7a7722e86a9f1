// Per-window message handler tables: every window of a class that uses them carries its own
// table of handlers indexed by message number, and one shared window procedure dispatches
// through it. Window storage: slot 0 holds the WMTAB, slot 4 the window's own data.
#pragma once

#include "platform/win.h"

namespace winio {

using win::HWND;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WPARAM;

using WMHANDLER = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr int WMHANDLER_DIRECT = 1024;  // entries 0..1023 serve messages 0x0000..0x03FF
constexpr int WMHANDLER_EXTRA = 16;     // entries 1024..1039 serve messages of WM_USER and up

using WMHANDLERTABLE = WMHANDLER[WMHANDLER_DIRECT + WMHANDLER_EXTRA];

struct WMHANDLERDATA {
  WMHANDLERTABLE wmhandlertable;
  win::WORD wExtraMsg[WMHANDLER_EXTRA];  // message served by extra entry 1024+i; 0 = free
};
using WMTAB = WMHANDLERDATA*;

struct CREATEPARAMS {
  WMTAB wmTab;
  void* lpData;
};
using LPCREATEPARAMS = CREATEPARAMS*;

WMTAB wmhandler_create();
void wmhandler_destroy(HWND hwnd);
WMHANDLER wmhandler_get(HWND hwnd, UINT msg);
WMHANDLER wmhandler_set(HWND hwnd, UINT msg, WMHANDLER f);
WMHANDLER wmhandler_settab(WMTAB tab, UINT msg, WMHANDLER f);
int wmhandler_isextramsg(WMTAB tab, UINT msg, win::WORD* index);
WMHANDLER wmhandler_getextratab(WMTAB tab, UINT msg);
WMHANDLER wmhandler_setextratab(WMTAB tab, UINT msg, WMHANDLER f);
LRESULT defwmhandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT WMHANDLER_WNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
HWND wmhandler_hwnd(const char* name);
void wmhandler_yield();

}  // namespace winio
