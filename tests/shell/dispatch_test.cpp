// Which handler a command line selects: names, aliases, case, ACTIVATE as typed, drive words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/sh.h"

namespace {

// Splits line as the command loop does and looks up the command word as typed.
sh::BUILTIN handler_for(const std::string& line) {
  // break_down gets a writable copy of its own, which leaves line as typed for line_parts. The
  // string's iterators do not cover its terminator, so that is added by hand.
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  EXPECT_EQ(sh::break_down(text.data()), sh::SPLIT_OK) << line;
  const sh::LineParts p = sh::line_parts(line.c_str());
  // The word comes as a pointer and a length; copying it gives find_builtin a terminated string.
  const std::string word(p.word, static_cast<size_t>(p.word_len));
  return sh::find_builtin(word.c_str());
}

TEST(Dispatch, EveryNameAndAliasSelectsItsHandler) {
  struct Case {
    const char* line;
    sh::BUILTIN handler;
  };
  // "cd\\x" and "CD.." show that the command word can end without a blank. Aliases are checked by
  // comparing function pointers, so both names must lead to the very same handler.
  const Case cases[] = {
      {"ACTIVATE Clock", sh::do_activate},
      {"c:", sh::do_chdrive},
      {"cd x", sh::do_cd},
      {"chdir x", sh::do_cd},
      {"cd\\x", sh::do_cd},
      {"CD..", sh::do_cd},
      {"close", sh::do_close},
      {"copy a b", sh::do_copy},
      {"cls", sh::do_cls},
      {"date", sh::do_date},
      {"del *.bak /Q", sh::do_del},
      {"delete x", sh::do_del},
      {"erase *.bak /Q", sh::do_del},
      {"dir", sh::do_dir},
      {"dosver", sh::do_dosver},
      {"exit", sh::do_exit},
      {"help", sh::do_help},
      {"listclip", sh::do_listclip},
      {"md x", sh::do_md},
      {"mkdir x", sh::do_md},
      {"mem", sh::do_mem},
      {"memory", sh::do_mem},
      {"ren a b", sh::do_ren},
      {"rename a b", sh::do_ren},
      {"rd x", sh::do_rd},
      {"rmdir x", sh::do_rd},
      {"shutdown", sh::do_shutdown},
      {"switch 1", sh::do_switch},
      {"tasks", sh::do_task},
      {"time", sh::do_time},
      {"type a", sh::do_type},
      {"up", sh::do_up},
      {"vol", sh::do_vol},
      {"ver", sh::do_ver},
      {"winver", sh::do_winver},
  };
  for (const Case& c : cases) EXPECT_EQ(handler_for(c.line), c.handler) << c.line;
}

TEST(Dispatch, CommandWordsMatchInAnyCaseExceptActivate) {
  for (const char* line : {"dir", "DIR", "Dir", "dIR", "  dir /w", "\tDiR"})
    EXPECT_EQ(handler_for(line), sh::do_dir) << line;
  // ACTIVATE is compared as typed: in small letters it is a program name.
  for (const char* line : {"activate Clock", "Activate Clock", "ACTIVATe Clock"})
    EXPECT_EQ(handler_for(line), nullptr) << line;
  // Leading blanks do not hide the word, even where case matters.
  EXPECT_EQ(handler_for("  ACTIVATE Clock"), sh::do_activate);
}

// Length and the final colon decide, and the first character may be anything, as "1:" and "::"
// show. In "z: /x" the word ends at the blank.
TEST(Dispatch, AnyTwoCharacterWordEndingInAColonChangesDrive) {
  for (const char* line : {"c:", "C:", "a:", "1:", "::", "z: /x"})
    EXPECT_EQ(handler_for(line), sh::do_chdrive) << line;
  // These words have one character or more than two. The check only rules out do_chdrive and does
  // not say what they select instead.
  for (const char* line : {"c:\\", "c:dir", ":", "c:: x"})
    EXPECT_NE(handler_for(line), sh::do_chdrive) << line;
}

// A longer or shorter word does not match by its beginning, and a blank line selects nothing. The
// leading blank in " cd\\" matters: unlike "cd\\x" above, it finds no handler.
TEST(Dispatch, OtherWordsAreNoBuiltin) {
  for (const char* line : {"di", "dirx", "notepad readme.txt", "cdx", "   ", " cd\\", "ACTIVATE2",
                           "exit2", "d ir"})
    EXPECT_EQ(handler_for(line), nullptr) << line;
}

}  // namespace
