/*
 * Splits typing between SDL's two kinds of event so that a character is not delivered twice. A key
 * press is tried as a fixed key, then a named one, then a keypad movement, and last as a letter,
 * digit or space held with Ctrl or Alt. Plain characters are refused there and come from the text
 * event, decoded from UTF-8. The window's event translation calls both halves and drops the text
 * when the press already gave a Ctrl or Alt key.
 */
#include "platform/display/sdl/sdl_keys.h"

#include "platform/display/tty_keys.h"
#include "platform/win.h"

namespace platform::sdl {

namespace {

int mods_of(uint16_t mod) {
  int m = 0;
  if (mod & KMOD_SHIFT) m |= MOD_SHIFT;
  if (mod & KMOD_CTRL) m |= MOD_CTRL;
  if (mod & KMOD_ALT) m |= MOD_ALT;
  return m;
}

void set(InputEvent* ev, uint16_t vk, uint8_t ch, int mods) {
  *ev = InputEvent{};
  ev->kind = InputEvent::Key;
  ev->vk = vk;
  ev->ch = ch;
  ev->mods = mods;
}

// Keys that type no character of their own.
uint16_t named_vk(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return win::VK_UP;
    case SDLK_DOWN: return win::VK_DOWN;
    case SDLK_LEFT: return win::VK_LEFT;
    case SDLK_RIGHT: return win::VK_RIGHT;
    case SDLK_HOME: return win::VK_HOME;
    case SDLK_END: return win::VK_END;
    case SDLK_PAGEUP: return win::VK_PRIOR;
    case SDLK_PAGEDOWN: return win::VK_NEXT;
    case SDLK_INSERT: return win::VK_INSERT;
    case SDLK_DELETE: return win::VK_DELETE;
    default: break;
  }
  // SDL numbers F1 to F12 in sequence, so F5 becomes VK_F1 + 4.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<uint16_t>(win::VK_F1 + (sym - SDLK_F1));
  return 0;
}

// The keypad without Num Lock: its keys move, as the keys printed under their digits say.
uint16_t keypad_vk(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_1: return win::VK_END;
    case SDLK_KP_2: return win::VK_DOWN;
    case SDLK_KP_3: return win::VK_NEXT;
    case SDLK_KP_4: return win::VK_LEFT;
    case SDLK_KP_6: return win::VK_RIGHT;
    case SDLK_KP_7: return win::VK_HOME;
    case SDLK_KP_8: return win::VK_UP;
    case SDLK_KP_9: return win::VK_PRIOR;
    case SDLK_KP_0: return win::VK_INSERT;
    case SDLK_KP_PERIOD: return win::VK_DELETE;
    default: return 0;
  }
}

}  // namespace

// ev is written only when the result is true.
bool key_from_press(const SDL_KeyboardEvent& k, InputEvent* ev) {
  const SDL_Keycode sym = k.keysym.sym;
  const int mods = mods_of(k.keysym.mod);
  const bool ctrl = mods & MOD_CTRL, alt = mods & MOD_ALT;
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: set(ev, win::VK_RETURN, 13, mods); return true;
    case SDLK_TAB: set(ev, win::VK_TAB, 9, mods); return true;
    case SDLK_BACKSPACE: set(ev, win::VK_BACK, 8, mods); return true;
    case SDLK_ESCAPE: set(ev, win::VK_ESCAPE, 27, mods); return true;
    case SDLK_PAUSE:
    case SDLK_CANCEL:
      if (!ctrl && sym == SDLK_PAUSE) return false;
      set(ev, static_cast<uint16_t>(win::VK_CANCEL), 3, mods);  // Ctrl+Break types what Ctrl+C does
      return true;
    default: break;
  }
  if (uint16_t vk = named_vk(sym)) {
    set(ev, vk, 0, mods);
    return true;
  }
  // With Num Lock on, keypad digits fall through and arrive as text.
  if (!(k.keysym.mod & KMOD_NUM)) {
    if (uint16_t vk = keypad_vk(sym)) {
      set(ev, vk, 0, mods);
      return true;
    }
  }
  if (!ctrl && !alt) return false;  // a typed character: its text event carries it
  if (sym == SDLK_SPACE) {
    set(ev, win::VK_SPACE, ctrl ? 0 : ' ', mods);
    return true;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    // SDL gives letters in lower case whatever Shift does: Ctrl+C yields vk 'C' and ch 3, Alt+C
    // the same vk and ch 'c'.
    uint16_t vk = static_cast<uint16_t>('A' + (sym - SDLK_a));
    uint8_t ch = ctrl ? static_cast<uint8_t>(sym - SDLK_a + 1) : static_cast<uint8_t>(sym);
    set(ev, vk, ch, mods);
    return true;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    set(ev, static_cast<uint16_t>(sym), ctrl ? 0 : static_cast<uint8_t>(sym), mods);
    return true;
  }
  // Other keys held with Ctrl or Alt, such as punctuation, give no event here.
  return false;
}

int keys_from_text(const char* utf8, InputEvent* out, int max) {
  tty::Utf8Input in;
  for (const char* p = utf8; *p; ++p) in.push(static_cast<uint8_t>(*p));
  in.cut();
  int n = 0;
  char32_t c = 0;
  // A character decode_char refuses does not advance n, so the next one reuses its slot; text
  // beyond max is dropped.
  while (n < max && in.next(&c))
    if (tty::decode_char(static_cast<uint32_t>(c), &out[n])) ++n;
  return n;
}

}  // namespace platform::sdl
