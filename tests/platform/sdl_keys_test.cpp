// SDL key presses and typed text as the platform's key events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/sdl/sdl_keys.h"
#include "platform/win.h"

namespace {

using platform::InputEvent;
using platform::MOD_ALT;
using platform::MOD_CTRL;
using platform::MOD_SHIFT;

// A key press and the text it types reach the desktop by two routes, and these tests fix which
// route yields the event. key_from_press returns true for keys such as Enter, arrows and Ctrl or
// Alt combinations, and false for a plain letter. keys_from_text then turns UTF-8 text into an
// array of key events, one for each character, up to the limit it is given. If both routes
// answered for the same key, it would arrive twice.
struct PressCase {
  const char* name;
  SDL_Keycode sym;
  uint16_t mod;
  bool gives;  // false: the press waits for its text, or is no key of the desktop
  uint16_t vk;
  // Zero when the key has no character, as with Up or F5. Ctrl with a letter gives its control
  // code, so Ctrl+A is 1 and Ctrl+Z is 26, while Alt+F keeps the plain 'f'.
  uint8_t ch;
  int mods;
};

// The keypad depends on Num Lock: without it 8 is the Up arrow, with it the press gives nothing.
// Left and right modifier keys count alike, as Ctrl+Home with the right Ctrl shows.
TEST(SdlKeys, PressesGiveKeysThatTypeNoCharacterOrComeWithCtrlOrAlt) {
  const PressCase cases[] = {
      {"Enter", SDLK_RETURN, 0, true, win::VK_RETURN, 13, 0},
      {"keypad Enter", SDLK_KP_ENTER, 0, true, win::VK_RETURN, 13, 0},
      {"Esc", SDLK_ESCAPE, 0, true, win::VK_ESCAPE, 27, 0},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, true, win::VK_TAB, 9, MOD_SHIFT},
      {"Backspace", SDLK_BACKSPACE, 0, true, win::VK_BACK, 8, 0},
      {"Up", SDLK_UP, 0, true, win::VK_UP, 0, 0},
      {"Ctrl+Home", SDLK_HOME, KMOD_RCTRL, true, win::VK_HOME, 0, MOD_CTRL},
      {"PgDn", SDLK_PAGEDOWN, 0, true, win::VK_NEXT, 0, 0},
      {"F5", SDLK_F5, 0, true, static_cast<uint16_t>(win::VK_F1 + 4), 0, 0},
      {"Alt+F4", SDLK_F4, KMOD_LALT, true, win::VK_F4, 0, MOD_ALT},
      {"Alt+Space", SDLK_SPACE, KMOD_LALT, true, win::VK_SPACE, ' ', MOD_ALT},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, true, 'A', 1, MOD_CTRL},
      {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, true, 'Z', 26, MOD_CTRL | MOD_SHIFT},
      {"Alt+F", SDLK_f, KMOD_LALT, true, 'F', 'f', MOD_ALT},
      {"Ctrl+2", SDLK_2, KMOD_LCTRL, true, '2', 0, MOD_CTRL},
      {"Ctrl+Break", SDLK_PAUSE, KMOD_LCTRL, true, 0x03, 3, MOD_CTRL},
      {"a alone", SDLK_a, 0, false, 0, 0, 0},
      {"Shift+a", SDLK_a, KMOD_LSHIFT, false, 0, 0, 0},
      {"Space alone", SDLK_SPACE, 0, false, 0, 0, 0},
      {"Pause alone", SDLK_PAUSE, 0, false, 0, 0, 0},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, false, 0, 0, 0},
      {"keypad 8 without Num Lock", SDLK_KP_8, 0, true, win::VK_UP, 0, 0},
      {"keypad . without Num Lock", SDLK_KP_PERIOD, 0, true, win::VK_DELETE, 0, 0},
      {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, false, 0, 0, 0},
  };
  for (const PressCase& c : cases) {
    SDL_KeyboardEvent k{};
    k.type = SDL_KEYDOWN;
    k.keysym.sym = c.sym;
    k.keysym.mod = c.mod;
    InputEvent ev;
    ASSERT_EQ(platform::sdl::key_from_press(k, &ev), c.gives) << c.name;
    // When the press gives no key, the contents of ev are not part of the contract and are not
    // compared.
    if (!c.gives) continue;
    EXPECT_EQ(ev.kind, InputEvent::Key) << c.name;
    EXPECT_EQ(ev.vk, c.vk) << c.name;
    EXPECT_EQ(ev.ch, c.ch) << c.name;
    EXPECT_EQ(ev.mods, c.mods) << c.name;
  }
}

TEST(SdlKeys, TypedTextBecomesKeysInWindowsAnsi) {
  InputEvent ev[16];
  // a, Z, 1, space, e acute, the euro sign, a character 1252 lacks, a broken sequence.
  int n = platform::sdl::keys_from_text("aZ1 \xC3\xA9\xE2\x82\xAC\xE2\x86\x92\xC3", ev, 16);
  // The 13 bytes hold eight characters, counting the cut-off sequence at the end as one. The loop
  // below relies on this count to stay inside chars.
  ASSERT_EQ(n, 8);
  const uint8_t chars[] = {'a', 'Z', '1', ' ', 0xE9, 0x80, '?', '?'};
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(ev[i].kind, InputEvent::Key) << i;
    EXPECT_EQ(ev[i].ch, chars[i]) << i;
  }
  EXPECT_EQ(ev[0].vk, 'A');
  EXPECT_EQ(ev[1].vk, 'Z');
  // The text carries no modifier state, so Shift is worked out from the capital letter itself.
  EXPECT_EQ(ev[1].mods, MOD_SHIFT);
  EXPECT_EQ(ev[3].vk, win::VK_SPACE);
  // No more than asked for.
  EXPECT_EQ(platform::sdl::keys_from_text("abcdef", ev, 2), 2);
}

TEST(SdlKeys, TypedTextKeepsEachCodePointWhole) {
  InputEvent ev[4];
  // A smiling face and a double-struck X (beyond sixteen bits), an arrow, a plain letter.
  ASSERT_EQ(platform::sdl::keys_from_text("\xF0\x9F\x99\x82\xF0\x9D\x95\x8F\xE2\x86\x92q", ev, 4), 4);
  const char32_t code_points[] = {U'\U0001F642', U'\U0001D54F', U'\u2192', 0};
  // A character without a Windows-1252 byte keeps its code point in uch and shows '?' in ch. The
  // plain q has 0 in uch, since ch already holds it.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint32_t>(ev[i].uch), static_cast<uint32_t>(code_points[i])) << i;
  EXPECT_EQ(ev[0].ch, '?');
  EXPECT_EQ(ev[3].ch, 'q');
}

}  // namespace
