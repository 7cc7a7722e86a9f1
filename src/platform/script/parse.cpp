// The script's lines as actions: a table of verbs, each with the parser of what follows it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/script/action.h"
#include "platform/win.h"

namespace platform::script {

using namespace win;

namespace {

// Turns one script line into an Action or a reason for refusing it. parse_line splits off the
// verb, finds its row in kVerbs, takes the quoted title from the rest when the row asks for one,
// and hands what remains to the row's parser, which fills the fields its verb uses. The parsers
// may write before they fail, so an Action is usable only after true. parse_key makes a display
// event from a key name; a key line uses it only as a check and keeps the name.
bool unescape(const std::string& in, std::string* out, std::string* why) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i >= in.size()) {
      *why = "a lone \\ at the end of the text";
      return false;
    }
    switch (in[i]) {
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      case 'b': *out += '\b'; break;
      case 'e': *out += '\x1b'; break;
      case '\\': *out += '\\'; break;
      case 'x': {
        // i stands on the x, so both digits, at i + 1 and i + 2, must lie inside the text. \x41
        // gives 'A', and in \x414 the last 4 is plain text, because exactly two digits are taken.
        if (i + 2 >= in.size() + 0 || !isxdigit(static_cast<unsigned char>(in[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(in[i + 2]))) {
          *why = "\\x needs two hex digits";
          return false;
        }
        *out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
        // Leaves i on the second digit; the loop's own ++i then steps past it.
        i += 2;
        break;
      }
      default:
        *why = std::string("unknown escape \\") + in[i];
        return false;
    }
  }
  return true;
}

// Reads a double-quoted title at *pos (\" and \\ escapes); moves *pos past it and one blank.
bool take_title(const std::string& s, size_t* pos, std::string* title) {
  // Works on a copy, so *pos moves only when the closing quote is found. The title may be partly
  // filled on false.
  size_t i = *pos;
  if (i >= s.size() || s[i] != '"') return false;
  title->clear();
  for (++i; i < s.size(); ++i) {
    // A backslash before another character stays as it is, so "C:\dir" keeps its backslash. A
    // title that ends in a backslash must double it, or its closing quote is read as part of the
    // title.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
      *title += s[++i];
    } else if (s[i] == '"') {
      ++i;
      // Only one blank is dropped; a second one stays at the front of what the verb's parser gets.
      if (i < s.size() && s[i] == ' ') ++i;
      *pos = i;
      return true;
    } else {
      *title += s[i];
    }
  }
  return false;
}

// A ch of 0 marks a key that types no character.
struct KeyName {
  const char* name;
  uint16_t vk;
  uint8_t ch;
};
constexpr KeyName kKeys[] = {
    {"Enter", VK_RETURN, 13}, {"Esc", VK_ESCAPE, 27}, {"Tab", VK_TAB, 9}, {"Backspace", VK_BACK, 8},
    {"Space", VK_SPACE, ' '}, {"Home", VK_HOME, 0},   {"End", VK_END, 0},  {"PgUp", VK_PRIOR, 0},
    {"PgDn", VK_NEXT, 0},     {"Left", VK_LEFT, 0},   {"Right", VK_RIGHT, 0}, {"Up", VK_UP, 0},
    {"Down", VK_DOWN, 0},     {"Insert", VK_INSERT, 0}, {"Delete", VK_DELETE, 0}, {"Alt", VK_MENU, 0},
    {"Ins", VK_INSERT, 0},    {"Del", VK_DELETE, 0},
    {"Break", VK_CANCEL, 0},
};

}  // namespace

bool parse_key(const std::string& name, InputEvent* ev) {
  *ev = InputEvent{};
  ev->kind = InputEvent::Key;
  std::string rest = name;
  // Takes the prefixes off in whatever order they come. They need their plus sign, so a bare "Alt"
  // is left whole and is found in kKeys as a key of its own.
  for (;;) {
    if (rest.rfind("Alt+", 0) == 0) ev->mods |= MOD_ALT, rest = rest.substr(4);
    else if (rest.rfind("Ctrl+", 0) == 0) ev->mods |= MOD_CTRL, rest = rest.substr(5);
    else if (rest.rfind("Shift+", 0) == 0) ev->mods |= MOD_SHIFT, rest = rest.substr(6);
    else break;
  }
  for (const KeyName& k : kKeys)
    if (rest == k.name) {
      ev->vk = k.vk;
      ev->ch = k.ch;
      if (k.vk == VK_CANCEL && (ev->mods & MOD_CTRL)) ev->ch = 3;  // Ctrl+Break types what Ctrl+C does
      if (k.vk == VK_SPACE && (ev->mods & MOD_CTRL)) ev->ch = 0;    // Ctrl+Space types NUL
      return true;
    }
  // Needs at least one digit, so a lone F falls through to the letters below. F10 gives VK_F1 + 9;
  // F0 and F05 are refused by the test for a leading zero.
  if (rest.size() >= 2 && rest[0] == 'F' && rest[1] != '0' &&
      rest.find_first_not_of("0123456789", 1) == std::string::npos) {
    int n = std::atoi(rest.c_str() + 1);
    if (n < 1 || n > 12) return false;
    ev->vk = static_cast<uint16_t>(VK_F1 + n - 1);
    return true;
  }
  if (rest.size() == 1 && isalnum(static_cast<unsigned char>(rest[0]))) {
    char c = rest[0];
    // The virtual-key codes of letters and digits are their uppercase ASCII codes.
    ev->vk = static_cast<uint16_t>(toupper(static_cast<unsigned char>(c)));
    // Ctrl wins over Shift: Ctrl+c and Ctrl+Shift+c both give 'C' - 'A' + 1 = 3, and a digit with
    // Ctrl types nothing. Without Ctrl the case written in the name does not count: "A" types 'a',
    // and only Shift+a types 'A'.
    if (ev->mods & MOD_CTRL) ev->ch = isalpha(static_cast<unsigned char>(c)) ? static_cast<uint8_t>(toupper(c) - 'A' + 1) : 0;
    else ev->ch = static_cast<uint8_t>((ev->mods & MOD_SHIFT) ? toupper(c) : tolower(c));
    return true;
  }
  return false;
}

namespace {

// An action's text, which must not be empty; missing says what is wanted.
bool take_text(const std::string& text, Action* a, std::string* why, const char* missing) {
  if (text.empty()) {
    *why = missing;
    return false;
  }
  // Taken as written: the escapes of a type line are not resolved here, so a backslash in a path
  // needs no doubling.
  a->text = text;
  return true;
}

// wait "TITLE" ["TEXT"] [SECONDS]
bool parse_wait(const std::string& rest, Action* a, std::string* why) {
  size_t pos = 0;
  if (!take_title(rest, &pos, &a->title)) {
    *why = "wait needs a window title in double quotes";
    return false;
  }
  // The default number of seconds, kept when the line gives none.
  a->a = 10;
  // An opening quote tells the optional text from the seconds: "Log" "done" 30 gives title Log,
  // text done and 30, while "Log" 30 leaves the text empty.
  if (pos < rest.size() && rest[pos] == '"') {
    if (!take_title(rest, &pos, &a->text)) {
      *why = "wait: the text needs its closing double quote";
      return false;
    }
  }
  const std::string tail = rest.substr(pos);
  if (!tail.empty()) {
    char* end = nullptr;
    const long seconds = std::strtol(tail.c_str(), &end, 10);
    // strtol stops at the first character that is no digit, so *end catches a tail such as 5s.
    if (*end != 0 || seconds < 1 || seconds > 3600) {
      *why = "wait takes the seconds as a whole number from 1 to 3600";
      return false;
    }
    a->a = static_cast<int>(seconds);
  }
  return true;
}

// Always false, so that a parser can set the reason and fail in one expression, as in check ||
// refuse(...).
bool refuse(std::string* why, const std::string& reason) {
  *why = reason;
  return false;
}

bool parse_key_line(const std::string& rest, Action* a, std::string* why) {
  InputEvent ev;
  a->text = rest;
  // The event is thrown away; parsing it here makes a wrong key name fail at its line instead of
  // during the run.
  return parse_key(rest, &ev) || refuse(why, "unknown key '" + rest + "'");
}

bool parse_nothing(const std::string& verb, const std::string& rest, std::string* why) {
  return rest.empty() || refuse(why, verb + " takes nothing after it");
}

bool parse_answer(const std::string& rest, Action* a, std::string* why) {
  if (rest != "ok" && rest != "cancel" && rest != "yes" && rest != "no")
    return refuse(why, "answer takes ok, cancel, yes or no");
  a->text = rest;
  return true;
}

// mouse press|release|move X Y: the left button, at a point of the screen in display units.
bool parse_mouse(const std::string& rest, Action* a, std::string* why) {
  char what[16] = {0}, extra = 0;
  int x = 0, y = 0;
  // extra is there to be left unread: "press 10 20" converts three items, while "press 10 20 5"
  // converts a fourth and is refused. Trailing blanks do no harm. The width 15 leaves room in what
  // for the ending zero.
  if (std::sscanf(rest.c_str(), "%15s %d %d %c", what, &x, &y, &extra) != 3 ||
      (strcmp(what, "press") != 0 && strcmp(what, "release") != 0 && strcmp(what, "move") != 0) || x < 0 || y < 0)
    return refuse(why, "mouse needs press, release or move and a point X Y");
  a->text = what;
  a->a = x;
  a->b = y;
  return true;
}

bool parse_row(const std::string& tail, Action* a, std::string* why) {
  char* end = nullptr;
  const long row = std::strtol(tail.c_str(), &end, 10);
  if (tail.empty() || *end != 0 || row < 1 || row > 10000) return refuse(why, "dblclick needs a row number from 1");
  a->a = static_cast<int>(row);
  return true;
}

bool parse_part(const std::string& tail, Action* a, std::string* why) {
  static const char* const parts[] = {"close", "minimize", "maximize", "vscroll-up", "vscroll-down",
                                      "hscroll-left", "hscroll-right"};
  // The whole tail must match, so even a trailing blank is refused.
  for (const char* p : parts)
    if (tail == p) {
      a->text = tail;
      return true;
    }
  return refuse(why,
                "click needs a part: close, minimize, maximize, vscroll-up, vscroll-down, hscroll-left, hscroll-right");
}

bool parse_drag(const std::string& tail, Action* a, std::string* why) {
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  char extra = 0;
  // A fifth item converted means something follows the two cells. Their order is not checked, so a
  // drag may run up or to the left.
  if (std::sscanf(tail.c_str(), "%d %d %d %d %c", &r0, &c0, &r1, &c1, &extra) != 4 || r0 < 1 || c0 < 1 || r1 < 1 ||
      c1 < 1)
    return refuse(why, "drag needs two cells: ROW COL ROW COL, from 1");
  a->a = r0;
  a->b = c0;
  a->c = r1;
  a->d = c1;
  return true;
}

bool parse_size(const std::string& tail, Action* a, std::string* why) {
  int w = 0, h = 0;
  char extra = 0;
  // Exactly two conversions, by the same use of extra as in parse_mouse; zero and negative sizes
  // are refused.
  if (std::sscanf(tail.c_str(), "%d %d %c", &w, &h, &extra) != 2 || w < 1 || h < 1)
    return refuse(why, "resize needs a width and a height");
  a->a = w;
  a->b = h;
  return true;
}

// What follows the verb (after the title, for a window verb) into the action.
using ParseRest = bool (*)(const std::string& verb, const std::string& rest, Action* a, std::string* why);

// A new verb needs only a row in kVerbs. Its parser is a plain function pointer, so a lambda given
// there must not capture anything.
struct Verb {
  const char* name;
  bool titled;  // the rest starts with a window title in double quotes
  ParseRest parse;
};

// Verbs without arguments have a parser too, so that stray text after them is refused and not
// silently dropped.
constexpr Verb kVerbs[] = {
    {"type", false, [](const std::string&, const std::string& r, Action* a, std::string* w) { return unescape(r, &a->text, w); }},
    {"key", false, [](const std::string&, const std::string& r, Action* a, std::string* w) { return parse_key_line(r, a, w); }},
    {"dump", false, [](const std::string& v, const std::string& r, Action*, std::string* w) { return parse_nothing(v, r, w); }},
    {"screen", false, [](const std::string& v, const std::string& r, Action*, std::string* w) { return parse_nothing(v, r, w); }},
    {"answer", false, [](const std::string&, const std::string& r, Action* a, std::string* w) { return parse_answer(r, a, w); }},
    {"shot", false, [](const std::string&, const std::string& r, Action* a, std::string* w) { return take_text(r, a, w, "shot needs a file name"); }},
    {"mouse", false, [](const std::string&, const std::string& r, Action* a, std::string* w) { return parse_mouse(r, a, w); }},
    {"saveas", false, [](const std::string&, const std::string& r, Action* a, std::string* w) { return take_text(r, a, w, "saveas takes a path or cancel"); }},
    {"wait", false, [](const std::string&, const std::string& r, Action* a, std::string* w) { return parse_wait(r, a, w); }},
    {"dblclick", true, [](const std::string&, const std::string& t, Action* a, std::string* w) { return parse_row(t, a, w); }},
    {"click", true, [](const std::string&, const std::string& t, Action* a, std::string* w) { return parse_part(t, a, w); }},
    {"menu", true, [](const std::string&, const std::string& t, Action* a, std::string* w) { return take_text(t, a, w, "menu needs an item"); }},
    {"activate", true, [](const std::string& v, const std::string& t, Action*, std::string* w) { return t.empty() || refuse(w, v + " takes only a title"); }},
    {"close", true, [](const std::string& v, const std::string& t, Action*, std::string* w) { return t.empty() || refuse(w, v + " takes only a title"); }},
    {"minimize", true, [](const std::string& v, const std::string& t, Action*, std::string* w) { return t.empty() || refuse(w, v + " takes only a title"); }},
    {"restore", true, [](const std::string& v, const std::string& t, Action*, std::string* w) { return t.empty() || refuse(w, v + " takes only a title"); }},
    {"resize", true, [](const std::string&, const std::string& t, Action* a, std::string* w) { return parse_size(t, a, w); }},
    {"drag", true, [](const std::string&, const std::string& t, Action* a, std::string* w) { return parse_drag(t, a, w); }},
};

}  // namespace

// The action is not reset here, so pass a fresh one: fields that the verb does not set keep what
// they held.
bool parse_line(const std::string& raw, int lineno, Action* a, std::string* why) {
  std::string s = raw;
  // Lines from a file with CR LF ends may still carry the CR; left on, "dump" would match no verb.
  if (!s.empty() && s.back() == '\r') s.pop_back();
  a->line = lineno;
  // Only the first blank separates, so further blanks belong to the rest: type followed by two
  // blanks and a types a blank and then a. Without a blank the whole line is the verb.
  const size_t sp = s.find(' ');
  a->verb = s.substr(0, sp);
  const std::string rest = sp == std::string::npos ? "" : s.substr(sp + 1);
  for (const Verb& v : kVerbs) {
    if (a->verb != v.name) continue;
    if (!v.titled) return v.parse(a->verb, rest, a, why);
    size_t pos = 0;
    if (!take_title(rest, &pos, &a->title)) return refuse(why, a->verb + " needs a window title in double quotes");
    return v.parse(a->verb, rest.substr(pos), a, why);
  }
  // An empty line ends here as well, with an empty verb, so a caller that allows blank lines must
  // skip them first.
  return refuse(why, "unknown action '" + a->verb + "'");
}

}  // namespace platform::script
