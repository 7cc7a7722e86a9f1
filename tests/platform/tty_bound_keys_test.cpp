// The sequences of ncurses' key table read from the description's key strings: on real and
// compiled descriptions, exactly what a walk asking every code finds, with the names keyname()
// gives the extended keys, and where the table cannot be asked by string (a key that begins a
// longer one, a key holding a NUL), that walk itself.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/tty_terminfo.h"

namespace platform::tty {
namespace {

// kUP5 is an extended key; kend and kEND share a string, the later one losing it; kb2 is the
// prefix \EOP of kf13's \EOPx.
constexpr char kSource[] =
    "tb-keys|a few keys of each kind,\n"
    "\tam, cols#80, lines#24, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n"
    "\tkcuu1=\\EOA, kcud1=\\EOB, kf1=\\EOP, kend=\\EOF, kEND=\\EOF, kUP5=\\E[1;5A,\n"
    "tb-prefix|one key begins another,\n"
    "\tkf13=\\EOPx, use=tb-keys,\n"
    "tb-nul|a key holding a NUL,\n"
    "\tkf2=\\E\\0, use=tb-keys,\n";

class Compiled {
 public:
  Compiled() {
    char tmpl[] = "/tmp/tb-keys-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    std::ofstream(dir_ + "/src.ti") << kSource;
    const std::string cmd = "tic -x -o " + dir_ + " " + dir_ + "/src.ti 2>/dev/null";
    ok_ = std::system(cmd.c_str()) == 0;
  }
  ~Compiled() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

// A screen of type `term` writing to /dev/null, with its key table built as the terminal
// display builds it.
class KeyTable {
 public:
  explicit KeyTable(const char* term) {
    out_ = std::fopen("/dev/null", "w");
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm(term, out_, in_);
    if (!screen_) return;
    set_term(screen_);
    keypad(stdscr, TRUE);
    keypad(stdscr, FALSE);
  }
  ~KeyTable() {
    if (screen_) {
      endwin();
      delscreen(screen_);
    }
    std::fclose(out_);
    std::fclose(in_);
  }
  bool ok() const { return screen_ != nullptr; }

 private:
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

using Binding = std::pair<int, std::string>;

std::vector<Binding> pairs(const std::vector<BoundKey>& keys) {
  std::vector<Binding> out;
  for (const BoundKey& k : keys) out.emplace_back(k.code, k.seq);
  return out;
}

// Every code's sequences, asked code by code, in the table's own order.
std::vector<Binding> walk() {
  std::vector<Binding> out;
  for (int code = KEY_MIN; code < KEY_MAX + 0x400; ++code) {
    char* s = keybound(code, 0);
    for (int n = 1; s != nullptr; ++n) {
      out.emplace_back(code, s);
      std::free(s);
      s = keybound(code, n);
    }
  }
  return out;
}

std::vector<Binding> sorted(std::vector<Binding> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// An extended key's name is the one keyname() gives; a standard key comes without one.
void expect_names_of_keyname(const std::vector<BoundKey>& keys) {
  for (const BoundKey& k : keys) {
    SCOPED_TRACE(k.code);
    const char* name = k.code >= KEY_MAX ? keyname(k.code) : nullptr;
    EXPECT_EQ(k.name, name ? name : "");
  }
}

TEST(TtyBoundKeys, RealDescriptionsGiveTheTablesSequences) {
  for (const char* term : {"xterm-256color", "screen-256color", "linux", "vt100"}) {
    SCOPED_TRACE(term);
    KeyTable table(term);
    if (!table.ok()) continue;  // a description this machine lacks
    const std::vector<Binding> keys = pairs(bound_keys());
    const std::vector<Binding> all = walk();
    EXPECT_FALSE(all.empty());
    EXPECT_EQ(keys, sorted(all));
    expect_names_of_keyname(bound_keys());
  }
}

TEST(TtyBoundKeys, CompiledDescriptions) {
  static const Compiled compiled;
  ASSERT_TRUE(compiled.ok());
  setenv("TERMINFO", compiled.dir().c_str(), 1);
  {
    KeyTable table("tb-keys");
    ASSERT_TRUE(table.ok());
    const std::vector<Binding> keys = pairs(bound_keys());
    EXPECT_EQ(keys, sorted(walk()));
    // Up, Down, F1, End and the extended Ctrl+Up: kEND lost its string to kend.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0], Binding(KEY_DOWN, "\033OB"));
    EXPECT_EQ(keys.back(), Binding(keys.back().first, "\033[1;5A"));
    EXPECT_GE(keys.back().first, KEY_MAX);  // extended keys are numbered from KEY_MAX up
    EXPECT_EQ(bound_keys().back().name, "kUP5");
    expect_names_of_keyname(bound_keys());
  }
  for (const char* term : {"tb-prefix", "tb-nul"}) {
    SCOPED_TRACE(term);
    KeyTable table(term);
    ASSERT_TRUE(table.ok());
    const std::vector<Binding> all = walk();
    EXPECT_EQ(pairs(bound_keys()), all);
    EXPECT_EQ(all.size(), 6u);  // the five of tb-keys and the one added
    expect_names_of_keyname(bound_keys());
  }
  unsetenv("TERMINFO");
}

}  // namespace
}  // namespace platform::tty
