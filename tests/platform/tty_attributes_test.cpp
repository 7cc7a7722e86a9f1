// Program output on real terminal descriptions: each attribute as the description writes it
// (or not at all where it lacks it), direct colour where the terminal takes it and the nearest
// palette colour where not, and combining marks after their base. Descriptions of direct-colour
// terminals are compiled here (tic) so that the test does not hang on which extra descriptions
// the machine has.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/display/tty_colors.h"
#include "platform/display/tty_program_cell.h"
#include "platform/display/tty_terminfo.h"
#include "platform/display/tty_writer.h"

namespace platform::tty {
namespace {

constexpr char kDirectSource[] =
    "tb-direct|setaf takes the colour's value,\n"
    "\tRGB, colors#0x1000000, pairs#0x10000,\n"
    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/%{255}%&%d\\:%p1%{255}%&%d%;m,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38\\:2\\:\\:%p1%{65536}%/%d\\:%p1%{256}%/%{255}%&%d\\:%p1%{255}%&%d%;m,\n"
    "\tuse=xterm-256color,\n"
    "tb-setrgb|direct colour from setrgbf and setrgbb,\n"
    "\tsetrgbb=\\E[48\\:2\\:%p1%d\\:%p2%d\\:%p3%dm, setrgbf=\\E[38\\:2\\:%p1%d\\:%p2%d\\:%p3%dm,\n"
    "\tuse=xterm-256color,\n"
    "tb-tc|direct colour said by the Tc flag,\n"
    "\tTc, use=xterm-256color,\n";

// The directory of the compiled descriptions above, made once and removed at the end.
class Compiled {
 public:
  Compiled() {
    char tmpl[] = "/tmp/tb-terminfo-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    std::ofstream(dir_ + "/src.ti") << kDirectSource;
    const std::string cmd = "tic -x -o " + dir_ + " " + dir_ + "/src.ti 2>/dev/null";
    ok_ = std::system(cmd.c_str()) == 0;
  }
  ~Compiled() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return ok_ ? dir_ : empty_; }

 private:
  std::string dir_, empty_;
  bool ok_ = false;
};

const std::string& compiled_dir() {
  static const Compiled compiled;
  return compiled.dir();
}

bool caps_named(const std::string& term, const char* colorterm, TermCaps* caps) {
  const bool ours = term.rfind("tb-", 0) == 0;
  if (ours) {
    if (compiled_dir().empty()) return false;
    setenv("TERMINFO", compiled_dir().c_str(), 1);
  }
  const bool ok = caps_of_type(term.c_str(), colorterm, caps);
  if (ours) unsetenv("TERMINFO");
  return ok;
}

Cell program(char32_t ch, uint16_t attrs = 0, uint32_t fg = kColorRole, uint32_t bg = kColorRole) {
  Cell c{ch, CodePage::Unicode, Role::Client, attrs, fg, bg};
  return c;
}

// The bytes that write `cell` at column 1 of a terminal where column 0 was just written with a
// plain cell: what the cell adds to the look, and its character.
class OnTerminal {
 public:
  bool open(const std::string& term, const char* colorterm = nullptr, bool utf8 = true) {
    if (!caps_named(term, colorterm, &caps_)) return false;
    auto ascii = [](char32_t u) { return u < 0x80; };
    outer_ = outer_terminal(caps_, caps_.colors, utf8, ascii);
    return true;
  }
  TermCell term_cell(const Cell& c) {
    bool wide = false;
    return program_cell(c, role_look(Role::Client, caps_.colors), outer_, true, &wide);
  }
  std::string first_bytes() {
    RowWriter w(caps_);
    w.cleared(8, 1);
    TermCell r[1] = {term_cell(program('a'))};
    w.row(0, r, 1);
    return w.take();
  }
  std::string bytes_of(const Cell& c) {
    RowWriter w(caps_);
    w.cleared(8, 1);
    TermCell r[2] = {term_cell(program('a')), term_cell(c)};
    w.row(0, r, 1);
    w.take();
    w.row(0, r, 2);
    return w.take();
  }
  const TermCaps& caps() const { return caps_; }

 private:
  TermCaps caps_;
  OuterTerminal outer_;
};

class TtyAttributes : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

struct AttrCase {
  const char* term;
  uint16_t attrs;
  std::string bytes;  // with the character
};

TEST_F(TtyAttributes, EachAttributeAsTheDescriptionWritesIt) {
  const AttrCase cases[] = {
      {"xterm-256color", CELL_BOLD, "\033[1ma"},
      {"xterm-256color", CELL_DIM, "\033[2ma"},
      {"xterm-256color", CELL_ITALIC, "\033[3ma"},
      {"xterm-256color", CELL_UNDERLINE, "\033[4ma"},
      {"xterm-256color", CELL_BLINK, "\033[5ma"},
      {"xterm-256color", CELL_REVERSE, "\033[7ma"},
      {"xterm-256color", CELL_CONCEAL, "\033[8ma"},
      {"xterm-256color", CELL_STRIKE, "\033[9ma"},
      {"xterm-256color", CELL_BOLD | CELL_ITALIC | CELL_STRIKE, "\033[1m\033[3m\033[9ma"},
      // Without italic, conceal or strike-through: those are left out, concealed text blanked.
      {"screen", CELL_BOLD, "\033[1ma"},
      {"screen", CELL_DIM, "\033[2ma"},
      {"screen", CELL_ITALIC, "a"},
      {"screen", CELL_UNDERLINE, "\033[4ma"},
      {"screen", CELL_BLINK, "\033[5ma"},
      {"screen", CELL_REVERSE, "\033[7ma"},
      {"screen", CELL_CONCEAL, " "},
      {"screen", CELL_STRIKE, "a"},
      // Padding marks dropped; no dim either.
      {"vt100", CELL_BOLD, "\033[1ma"},
      {"vt100", CELL_DIM, "a"},
      {"vt100", CELL_ITALIC, "a"},
      {"vt100", CELL_UNDERLINE, "\033[4ma"},
      {"vt100", CELL_BLINK, "\033[5ma"},
      {"vt100", CELL_REVERSE, "\033[7ma"},
      {"vt100", CELL_CONCEAL, " "},
      {"vt100", CELL_STRIKE, "a"},
  };
  for (const AttrCase& c : cases) {
    OnTerminal t;
    ASSERT_TRUE(t.open(c.term)) << c.term;
    EXPECT_EQ(t.bytes_of(program('a', c.attrs)), c.bytes) << c.term << " attrs " << c.attrs;
  }
}

TEST_F(TtyAttributes, TakingAnyAttributeAwayResetsAndSetsTheColoursAgain) {
  OnTerminal t;
  ASSERT_TRUE(t.open("xterm-256color"));
  for (uint16_t a : {CELL_DIM, CELL_ITALIC, CELL_BLINK, CELL_CONCEAL, CELL_STRIKE}) {
    RowWriter w(t.caps());
    w.cleared(8, 1);
    TermCell r[2] = {t.term_cell(program('a', a)), t.term_cell(program('b'))};
    w.row(0, r, 2);
    const std::string out = w.take();
    const std::string plain_b = "\033(B\033[m\033[38;5;16m\033[48;5;231mb";
    ASSERT_GE(out.size(), plain_b.size());
    EXPECT_EQ(out.substr(out.size() - plain_b.size()), plain_b) << "attrs " << a;
  }
  // Another attribute added on top costs that attribute alone.
  RowWriter w(t.caps());
  w.cleared(8, 1);
  TermCell r[2] = {t.term_cell(program('a', CELL_ITALIC)), t.term_cell(program('b', CELL_ITALIC | CELL_STRIKE))};
  w.row(0, r, 1);
  w.take();
  w.row(0, r, 2);
  EXPECT_EQ(w.take(), "\033[9mb");
}

struct ColourCase {
  const char* term;
  const char* colorterm;
  uint32_t fg, bg;
  std::string bytes;
};

TEST_F(TtyAttributes, DirectColourWhereTheTerminalTakesItTheNearestWhereNot) {
  const uint32_t rgb = kColorRgb | 0x123456, red = kColorRgb | 0xFF0000;
  const ColourCase cases[] = {
      {"xterm-256color", nullptr, red, kColorRole, "\033[38;5;196ma"},
      {"xterm-256color", "yes", red, kColorRole, "\033[38;5;196ma"},
      {"xterm-256color", "truecolor", rgb, kColorRole, "\033[38;2;18;52;86ma"},
      {"xterm-256color", "24bit", kColorRole, rgb, "\033[48;2;18;52;86ma"},
      {"xterm-256color", "truecolor", kColorIndexed | 196, kColorRole, "\033[38;5;196ma"},
      {"tb-direct", nullptr, rgb, rgb, "\033[38:2::18:52:86m\033[48:2::18:52:86ma"},
      {"tb-direct", nullptr, kColorIndexed | 196, kColorRole, "\033[38:2::255:0:0ma"},
      {"tb-direct", nullptr, kColorIndexed | 3, kColorRole, "\033[33ma"},
      {"tb-direct", nullptr, kColorRgb | 0x000005, kColorRole, "\033[38:2::0:0:8ma"},  // not ANSI 5
      {"tb-setrgb", nullptr, rgb, rgb, "\033[38:2:18:52:86m\033[48:2:18:52:86ma"},
      {"tb-tc", nullptr, rgb, kColorRole, "\033[38;2;18;52;86ma"},
      {"screen", nullptr, kColorRgb | 0x00C000, kColorRole, "\033[32ma"},
      {"screen", "truecolor", kColorRgb | 0x00C000, kColorRole, "\033[38;2;0;192;0ma"},
      {"vt100", "truecolor", rgb, rgb, "a"},  // no colours at all
  };
  for (const ColourCase& c : cases) {
    OnTerminal t;
    ASSERT_TRUE(t.open(c.term, c.colorterm)) << c.term;
    EXPECT_EQ(t.bytes_of(program('a', 0, c.fg, c.bg)), c.bytes)
        << c.term << " COLORTERM=" << (c.colorterm ? c.colorterm : "(unset)") << std::hex << " fg " << c.fg;
  }
}

TEST_F(TtyAttributes, TheRolesColoursGoAsTheirValuesWhereSetafTakesOnlyValues) {
  OnTerminal t;
  ASSERT_TRUE(t.open("tb-direct"));
  EXPECT_TRUE(t.caps().setaf_rgb);
  // The client's black on white (palette 16 and 231); black as the one value that is no
  // ANSI colour.
  const std::string first = t.first_bytes();
  EXPECT_NE(first.find("\033[38:2::0:0:8m\033[48:2::255:255:255ma"), std::string::npos) << first;
}

TEST_F(TtyAttributes, CombiningMarksFollowTheirBaseAndTakeNoColumn) {
  OnTerminal t;
  ASSERT_TRUE(t.open("xterm-256color"));
  Cell e = program('e');
  e.marks[0] = 0x0301;  // acute
  e.marks[1] = 0x0323;  // dot below
  RowWriter w(t.caps());
  w.cleared(8, 1);
  TermCell r[3] = {t.term_cell(e), t.term_cell(program('x')), TermCell{}};  // the third as cleared
  w.row(0, r, 3);
  const std::string out = w.take();
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out.substr(out.size() - 6), "e\u0301\u0323x");
  // The cursor is known to stand after the x: the next cell costs its character alone.
  r[2] = t.term_cell(program('y'));
  w.row(0, r, 3);
  EXPECT_EQ(w.take(), "y");
  // A change of marks alone writes the cell again.
  r[0] = t.term_cell(program('e'));
  w.row(0, r, 3);
  EXPECT_EQ(w.take(), "\re");
}

TEST_F(TtyAttributes, MarksAreLeftOutWhereTheyCannotBeShown) {
  Cell e = program('e');
  e.marks[0] = 0x0301;
  OnTerminal utf8, latin;
  ASSERT_TRUE(utf8.open("xterm-256color"));
  ASSERT_TRUE(latin.open("xterm-256color", nullptr, /*utf8=*/false));
  EXPECT_EQ(latin.term_cell(e).marks[0], 0);
  EXPECT_EQ(utf8.term_cell(e).marks[0], L'\u0301');
  // Over a character shown as '?', and a "mark" that takes a column of its own.
  Cell unknown = program(0x10FFFF);
  unknown.marks[0] = 0x0301;
  EXPECT_EQ(utf8.term_cell(unknown).ch, L'?');
  EXPECT_EQ(utf8.term_cell(unknown).marks[0], 0);
  Cell spacing = program('e');
  spacing.marks[0] = 'x';
  spacing.marks[1] = 0x0301;
  EXPECT_EQ(utf8.term_cell(spacing).marks[0], L'\u0301');
  EXPECT_EQ(utf8.term_cell(spacing).marks[1], 0);
}

}  // namespace
}  // namespace platform::tty
