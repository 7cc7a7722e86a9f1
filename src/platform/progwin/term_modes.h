// The modes a program sets on its terminal that decide how input is sent to it. The terminal
// core keeps them as the program's output sets them; the input encoder reads them.
#pragma once

namespace platform {

enum class MouseMode { Off, X10 /* 9 */, Press /* 1000 */, Drag /* 1002 */, Any /* 1003 */ };
enum class MouseEncoding { Default, Utf8 /* 1005 */, Sgr /* 1006 */, Urxvt /* 1015 */ };

struct TermModes {
  bool app_cursor = false;       // DECCKM: cursor keys send ESC O x
  bool app_keypad = false;       // DECKPAM / DECKPNM
  bool newline = false;          // LNM: Enter sends CR LF
  bool bracketed_paste = false;  // 2004
  bool focus_events = false;     // 1004
  MouseMode mouse = MouseMode::Off;
  MouseEncoding mouse_encoding = MouseEncoding::Default;
};

}  // namespace platform
