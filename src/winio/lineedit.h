// The line editor behind gets, the line history and the break key. Private to the library.
#pragma once

#include <string>
#include <vector>

#include "winio/wnddata.h"

namespace winio {

// The line gets is reading. Its characters are stored before they are echoed: the echo's pump
// step may run an editing key nested, which then finds the line as the screen shows it.
struct LineInput {
  HWND hwnd = 0;
  char* buf = nullptr;
  // Beside each stored byte, the code point typed for it when that lies beyond ASCII, else 0
  // (the byte is all there is); as many as buf has room for.
  std::vector<char32_t> typed;
  int n = 0;        // characters stored
  int size = 0;     // bytes of buf
  bool overflowed = false;
  bool recalling = false;  // the last key was F8
  std::string prefix;      // what was typed before the first F8 of a row
  int recall = 0;          // history index of the line the last F8 put in
};

// The editing keys F1, F3, F7 and F8 pressed in hwnd: true when hwnd is reading a line (it is
// the current window and its gets waits) and the key was one of them, which then did its work.
bool line_key(HWND hwnd, WPARAM vk);

// chInput, and in *typed the code point typed for the character when kb_put was told one.
int ch_input(char32_t* typed);

// Adds a line entered at gets, with the code points typed for its bytes (0 where the byte is
// all there is): empty lines and a line equal to the newest are not added; the oldest goes
// beyond 100 lines.
void history_add(const char* line, const char32_t* typed);
// Loads the store's lines before this run's, once, at the first gets.
void history_open();
// The next line typed ahead at start, if one is left.
bool typeahead_next(std::string* line);
// The typed code points kept with history line i, one for each of its bytes.
const std::u32string& history_typed(int i);

// The character 3 came to a console window: the break is set. What was typed ahead stays.
void break_raise();
bool break_pending();
void break_reset();

}  // namespace winio
