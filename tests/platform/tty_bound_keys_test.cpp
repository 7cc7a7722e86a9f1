// The key codes asked of ncurses' key table: on real and compiled descriptions, exactly the
// codes that a walk over every code finds bound, in the same order, and every code where the
// table cannot be asked (a key that begins a longer one, a key holding a NUL).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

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

constexpr int kCodeEnd = KEY_MAX + 0x400;

bool has_sequence(int code) {
  char* s = keybound(code, 0);
  std::free(s);
  return s != nullptr;
}

std::vector<int> bound_by_walk() {
  std::vector<int> codes;
  for (int code = KEY_MIN; code < kCodeEnd; ++code)
    if (has_sequence(code)) codes.push_back(code);
  return codes;
}

std::vector<int> with_sequence(const std::vector<int>& codes) {
  std::vector<int> out;
  for (int c : codes)
    if (has_sequence(c)) out.push_back(c);
  return out;
}

TEST(TtyBoundKeys, RealDescriptionsGiveTheBoundCodesOnly) {
  for (const char* term : {"xterm-256color", "screen-256color", "linux", "vt100"}) {
    SCOPED_TRACE(term);
    KeyTable table(term);
    if (!table.ok()) continue;  // a description this machine lacks
    const std::vector<int> codes = bound_key_codes();
    const std::vector<int> walk = bound_by_walk();
    EXPECT_FALSE(walk.empty());
    EXPECT_EQ(codes, walk);
  }
}

TEST(TtyBoundKeys, CompiledDescriptions) {
  static const Compiled compiled;
  ASSERT_TRUE(compiled.ok());
  setenv("TERMINFO", compiled.dir().c_str(), 1);
  {
    KeyTable table("tb-keys");
    ASSERT_TRUE(table.ok());
    const std::vector<int> codes = bound_key_codes();
    EXPECT_EQ(codes, bound_by_walk());
    // Up, Down, F1, End and the extended Ctrl+Up: kEND lost its string to kend.
    EXPECT_EQ(codes.size(), 5u);
    EXPECT_GE(codes.back(), KEY_MAX);  // extended keys are numbered from KEY_MAX up
  }
  for (const char* term : {"tb-prefix", "tb-nul"}) {
    SCOPED_TRACE(term);
    KeyTable table(term);
    ASSERT_TRUE(table.ok());
    const std::vector<int> codes = bound_key_codes();
    ASSERT_EQ(codes.size(), static_cast<size_t>(kCodeEnd - KEY_MIN));
    EXPECT_EQ(codes.front(), KEY_MIN);
    EXPECT_EQ(with_sequence(codes), bound_by_walk());
  }
  unsetenv("TERMINFO");
}

}  // namespace
}  // namespace platform::tty
