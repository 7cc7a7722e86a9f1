#include "platform/progwin/input_encoder.h"

#include <string_view>

#include "platform/display/codepages.h"
#include "platform/display/utf8.h"
#include "platform/display/display.h"
#include "platform/win.h"

namespace platform {

namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

bool scalar_value(char32_t u) { return u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF); }

// xterm's modifier parameter: 1 plus shift 1, alt 2, ctrl 4; 1 means none held.
int modifier_param(int mods) {
  int p = 1;
  if (mods & MOD_SHIFT) p += 1;
  if (mods & MOD_ALT) p += 2;
  if (mods & MOD_CTRL) p += 4;
  return p;
}

// Keys whose plain form is a final letter after SS3 or CSI: the cursor keys, Home/End and
// F1-F4. `app` says whether the plain form is SS3 (cursor keys and Home/End follow DECCKM;
// F1-F4 always send SS3). With modifiers every one becomes CSI 1;m x.
void letter_key(char final, bool app, int mods, std::string* out) {
  const int p = modifier_param(mods);
  if (p > 1) {
    *out += kCsi;
    *out += "1;";
    *out += std::to_string(p);
  } else {
    *out += app ? kSs3 : kCsi;
  }
  out->push_back(final);
}

// Keys sent as CSI n ~, with modifiers CSI n;m ~.
void tilde_key(int n, int mods, std::string* out) {
  *out += kCsi;
  *out += std::to_string(n);
  const int p = modifier_param(mods);
  if (p > 1) {
    out->push_back(';');
    *out += std::to_string(p);
  }
  out->push_back('~');
}

// A key that sends one control byte (or a few), Alt adding an ESC before it.
void control_key(std::string_view bytes, int mods, std::string* out) {
  if (mods & MOD_ALT) out->push_back('\x1b');
  *out += bytes;
}

// The control character Ctrl makes of a character, or -1 when Ctrl leaves it as it is: '@' .. '~'
// keep their low five bits (Ctrl+Space and Ctrl+@ NUL, Ctrl+[ ESC), and the digits and '/' give
// the VT220 layout's controls that xterm keeps (Ctrl+2 NUL, Ctrl+3 .. Ctrl+7 ESC .. US, Ctrl+8
// DEL, Ctrl+/ US); Ctrl+? is DEL.
int ctrl_of(char32_t u) {
  if (u == ' ' || u == '2') return 0x00;
  if (u >= '@' && u <= '~') return static_cast<int>(u & 0x1F);
  if (u >= '3' && u <= '7') return static_cast<int>(u - '3' + 0x1B);
  if (u == '8' || u == '?') return 0x7F;
  if (u == '/') return 0x1F;
  return -1;
}

void append_char(char32_t u, int mods, std::string* out) {
  if (mods & MOD_ALT) out->push_back('\x1b');
  utf8::append(out, u);
}

// Appends a mouse coordinate or button code (already offset) in the default or UTF-8
// encoding; false when the encoding cannot carry it.
bool mouse_value(MouseEncoding enc, int v, std::string* out) {
  if (enc == MouseEncoding::Utf8) {
    if (v > 0x7FF) return false;  // xterm sends at most two UTF-8 bytes
    utf8::append(out, static_cast<char32_t>(v));
    return true;
  }
  if (v > 0xFF) return false;
  out->push_back(static_cast<char>(v));
  return true;
}

}  // namespace

bool encode_key(const TermModes& m, uint16_t vk, uint8_t ch, int mods, std::string* out) {
  switch (vk) {
    case win::VK_UP: letter_key('A', m.app_cursor, mods, out); return true;
    case win::VK_DOWN: letter_key('B', m.app_cursor, mods, out); return true;
    case win::VK_RIGHT: letter_key('C', m.app_cursor, mods, out); return true;
    case win::VK_LEFT: letter_key('D', m.app_cursor, mods, out); return true;
    case win::VK_HOME: letter_key('H', m.app_cursor, mods, out); return true;
    case win::VK_END: letter_key('F', m.app_cursor, mods, out); return true;
    case win::VK_INSERT: tilde_key(2, mods, out); return true;
    case win::VK_DELETE: tilde_key(3, mods, out); return true;
    case win::VK_PRIOR: tilde_key(5, mods, out); return true;
    case win::VK_NEXT: tilde_key(6, mods, out); return true;
    case win::VK_RETURN: control_key(m.newline ? "\r\n" : "\r", mods, out); return true;
    case win::VK_TAB:
      if (mods & MOD_SHIFT) {
        control_key("\x1b[Z", mods, out);
      } else {
        control_key("\t", mods, out);
      }
      return true;
    case win::VK_BACK: control_key((mods & MOD_CTRL) ? "\b" : "\x7f", mods, out); return true;
    case win::VK_ESCAPE: control_key("\x1b", mods, out); return true;
    case win::VK_CANCEL: control_key("\x03", mods, out); return true;
    default: break;
  }
  if (vk >= win::VK_F1 && vk <= win::VK_F12) {
    const int n = vk - static_cast<int>(win::VK_F1);  // 0 for F1
    if (n < 4) {
      letter_key(static_cast<char>('P' + n), true, mods, out);
      return true;
    }
    // F5 .. F12: xterm skips 16 and 22, as the VT220 did.
    static constexpr int kTilde[] = {15, 17, 18, 19, 20, 21, 23, 24};
    tilde_key(kTilde[n - 4], mods, out);
    return true;
  }

  if (ch == 0) {
    if (!(mods & MOD_CTRL)) return false;
    // A display that gives no character for Ctrl with a letter, digit or Space.
    const bool named = vk == win::VK_SPACE || (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    const int c = named ? ctrl_of(vk) : -1;
    if (c < 0) return false;
    append_char(static_cast<char32_t>(c), mods, out);
    return true;
  }

  // A control character already carries its Ctrl; only Alt is added to it.
  if (ch < 0x20 || ch == 0x7F) {
    append_char(ch, mods, out);
    return true;
  }
  const char32_t u = cp_to_unicode(CodePage::Ansi, ch);
  if (!scalar_value(u)) return false;  // a byte Windows ANSI leaves undefined
  if (mods & MOD_CTRL) {
    const int c = ctrl_of(u);
    if (c >= 0) {
      append_char(static_cast<char32_t>(c), mods, out);
      return true;
    }
  }
  append_char(u, mods, out);
  return true;
}

bool encode_char(const TermModes&, char32_t u, int mods, std::string* out) {
  if (!scalar_value(u)) return false;
  append_char(u, mods, out);
  return true;
}

bool encode_mouse(const TermModes& m, MouseAction action, int button, int row, int col, int mods, std::string* out) {
  if (row < 0 || col < 0) return false;
  const bool wheel = action == MouseAction::WheelUp || action == MouseAction::WheelDown;
  switch (m.mouse) {
    case MouseMode::Off: return false;
    case MouseMode::X10:
      if (action != MouseAction::Press && !wheel) return false;
      mods = 0;
      break;
    case MouseMode::Press:
      if (action == MouseAction::Move) return false;
      break;
    case MouseMode::Drag:
      if (action == MouseAction::Move && button == 0) return false;
      break;
    case MouseMode::Any: break;
  }

  int code = 0;
  bool release = false;
  switch (action) {
    case MouseAction::Press:
    case MouseAction::Release:
      if (button < 1 || button > 3) return false;
      release = action == MouseAction::Release;
      // Only SGR names the released button; the older encodings send 3 for any release.
      code = release && m.mouse_encoding != MouseEncoding::Sgr ? 3 : button - 1;
      break;
    case MouseAction::Move:
      if (button < 0 || button > 3) return false;
      code = (button == 0 ? 3 : button - 1) + 32;
      break;
    case MouseAction::WheelUp: code = 64; break;
    case MouseAction::WheelDown: code = 65; break;
  }
  if (mods & MOD_SHIFT) code += 4;
  if (mods & MOD_ALT) code += 8;
  if (mods & MOD_CTRL) code += 16;

  const int x = col + 1;
  const int y = row + 1;
  std::string s;
  switch (m.mouse_encoding) {
    case MouseEncoding::Default:
    case MouseEncoding::Utf8:
      s = "\x1b[M";
      if (!mouse_value(m.mouse_encoding, code + 32, &s) || !mouse_value(m.mouse_encoding, x + 32, &s) ||
          !mouse_value(m.mouse_encoding, y + 32, &s))
        return false;
      break;
    case MouseEncoding::Sgr:
      s = "\x1b[<" + std::to_string(code) + ';' + std::to_string(x) + ';' + std::to_string(y);
      s.push_back(release ? 'm' : 'M');
      break;
    case MouseEncoding::Urxvt:
      s = "\x1b[" + std::to_string(code + 32) + ';' + std::to_string(x) + ';' + std::to_string(y) + 'M';
      break;
  }
  *out += s;
  return true;
}

void encode_paste(const TermModes& m, const std::string& utf8, std::string* out) {
  // Marks are taken out as the text is copied, each looked for where the copy ends, so that
  // taking one out cannot leave another behind ("\e[20\e[201~0~").
  std::string text;
  text.reserve(utf8.size());
  for (char c : utf8) {
    text.push_back(c);
    if (m.bracketed_paste && c == '~' && text.size() >= kPasteStart.size()) {
      const std::string_view tail(text.data() + text.size() - kPasteStart.size(), kPasteStart.size());
      if (tail == kPasteStart || tail == kPasteEnd) text.resize(text.size() - kPasteStart.size());
    }
  }
  std::string pasted;
  pasted.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    pasted.push_back(text[i] == '\n' ? '\r' : text[i]);
  }
  if (pasted.empty()) return;
  if (m.bracketed_paste) *out += kPasteStart;
  *out += pasted;
  if (m.bracketed_paste) *out += kPasteEnd;
}

bool encode_focus(const TermModes& m, bool focused, std::string* out) {
  if (!m.focus_events) return false;
  *out += focused ? "\x1b[I" : "\x1b[O";
  return true;
}

}  // namespace platform
