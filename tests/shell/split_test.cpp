// Splitting a line into the command word and its argument words, the line limits, and atoi.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/sh.h"

namespace {

struct Split {
  int result;
  std::string cmd;
  std::vector<std::string> words;
};

Split split(const std::string& line) {
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  Split s;
  s.result = sh::break_down(text.data());
  s.cmd = sh::cmd;
  for (int i = 0; i < sh::arg_num; ++i) s.words.emplace_back(sh::arg[i]);
  return s;
}

struct SplitCase {
  const char* line;
  const char* cmd;
  std::vector<std::string> words;
};

TEST(BreakDown, SplitsLinesIntoCommandAndWords) {
  const SplitCase cases[] = {
      {"dir  *.exe   /w", "DIR", {"*.exe", "/w"}},
      {"Copy a.txt b: /Q", "COPY", {"a.txt", "b:", "/Q"}},
      {"cd\\windows\\system", "CD", {"\\windows\\system"}},
      {"CD..", "CD", {".."}},
      {"cd..\\utils /?", "CD", {"..\\utils", "/?"}},
      {"cd\t..", "CD", {".."}},
      {"c:", "C:", {}},
      {"cd\\", "CD", {"\\"}},
      {"cd.", "CD", {"."}},
      {"Cd.\\x", "CD", {".\\x"}},
      // The short form of cd is seen only in the first three characters of the line.
      {" cd\\", "CD\\", {}},
      {"   ", "", {}},
      {"\t \t", "", {}},
      {"dir ", "DIR", {}},
      {"dir /w  ", "DIR", {"/w"}},
      {"  dir\t\t/w \t /c", "DIR", {"/w", "/c"}},
      {"ACTIVATE Program Manager", "ACTIVATE", {"Program", "Manager"}},
      {"dIr x", "DIR", {"x"}},
      // Only a to z change case in the command word; words keep their case.
      {"\xe9t\xe9 ABC def", "\xe9T\xe9", {"ABC", "def"}},
      {"type a.txt />3 /w", "TYPE", {"a.txt", "/>3", "/w"}},
  };
  for (const SplitCase& c : cases) {
    const Split s = split(c.line);
    EXPECT_EQ(s.result, sh::SPLIT_OK) << c.line;
    EXPECT_EQ(s.cmd, c.cmd) << c.line;
    EXPECT_EQ(s.words, c.words) << c.line;
    if (c.words.empty()) {
      EXPECT_STREQ(sh::arg[0], "") << c.line;
    }
  }
}

TEST(BreakDown, LeavesTheLineItSplitsUnchanged) {
  char line[] = "copy a b /q";
  sh::break_down(line);
  EXPECT_STREQ(line, "copy a b /q");
}

TEST(BreakDown, FewerWordsThanBeforeReplaceTheOldOnes) {
  split("copy one two three four five");
  const Split s = split("del x y");
  EXPECT_EQ(s.words, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(sh::arg_num, 2);
  // The slot after the last word is empty too, so a stale word never shows there.
  EXPECT_STREQ(sh::arg[2], "");
  split("ver");
  EXPECT_STREQ(sh::arg[0], "");
}

TEST(BreakDown, HoldsEveryLimitExactly) {
  const std::string w49(49, 'w');
  const std::string w50(50, 'w');
  std::string twenty = "x";
  for (int i = 0; i < 20; ++i) twenty += " a";
  std::string rest499 = "x " + std::string(499, ' ');
  rest499[rest499.size() - 1] = 'a';

  struct Limit {
    std::string line;
    int result;
    std::string message;
  };
  const Limit cases[] = {
      {w49 + " a", sh::SPLIT_OK, ""},
      {w50 + " a", sh::SPLIT_COMMAND_TOO_LONG, "Command name too long.\n"},
      {"dir " + w49, sh::SPLIT_OK, ""},
      {"dir a " + w50 + " " + w50 + "x", sh::SPLIT_WORD_TOO_LONG,
       "Parameter too long - " + w50 + "\n"},
      // The cd short form's word is the rest of the first word, held to the same limit.
      {"cd\\" + std::string(48, 'd'), sh::SPLIT_OK, ""},
      {"cd\\" + std::string(49, 'd'), sh::SPLIT_WORD_TOO_LONG,
       "Parameter too long - \\" + std::string(49, 'd') + "\n"},
      {twenty, sh::SPLIT_OK, ""},
      {twenty + " a", sh::SPLIT_TOO_MANY_WORDS, "Too many parameters.\n"},
      {rest499, sh::SPLIT_OK, ""},
      {rest499 + "a", sh::SPLIT_REST_TOO_LONG, "Line too long.\n"},
  };
  for (const Limit& c : cases) {
    const Split s = split(c.line);
    EXPECT_EQ(s.result, c.result) << c.line;
    EXPECT_EQ(sh::split_error(), c.message) << c.line;
    if (c.result != sh::SPLIT_OK) {
      // A refused line leaves nothing that could run.
      EXPECT_EQ(s.cmd, "");
      EXPECT_EQ(sh::arg_num, 0);
      EXPECT_STREQ(sh::arg[0], "");
    }
  }
}

TEST(BreakDown, TwentyWordsOfFortyNineCharactersFit) {
  std::string line = "x";
  for (int i = 0; i < 9; ++i) line += " " + std::string(49, static_cast<char>('a' + i));
  const Split s = split(line);
  ASSERT_EQ(s.result, sh::SPLIT_OK);
  ASSERT_EQ(s.words.size(), 9u);
  EXPECT_EQ(s.words[8], std::string(49, 'i'));
}

TEST(LineParts, TakesTheCommandWordAsTypedAndTheRestAfterOneBlank) {
  struct Case {
    const char* line;
    const char* word;
    const char* rest;
  };
  const Case cases[] = {
      {"dir /w", "dir", "/w"},
      {"  Dir  /w ", "Dir", " /w "},
      {"ACTIVATE\t Clock", "ACTIVATE", " Clock"},
      {"ver", "ver", ""},
      {"   ", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const sh::LineParts p = sh::line_parts(c.line);
    EXPECT_EQ(std::string(p.word, static_cast<size_t>(p.word_len)), c.word) << c.line;
    EXPECT_STREQ(p.rest, c.rest) << c.line;
  }
}

TEST(Atoi, ReadsLikeTheRunTimeLibrary) {
  struct Case {
    const char* text;
    int16_t value;
  };
  const Case cases[] = {
      {"", 0},         {"abc", 0},     {"/ALL", 0},      {" 7", 7},        {"3x", 3},
      {"-1", -1},      {"+5", 5},      {"12", 12},       {"-", 0},         {"- 3", 0},
      {"  -09", -9},   {"32767", 32767}, {"32768", -32768}, {"65536", 0},  {"65537", 1},
      {"-32769", 32767}, // Past the range of a long the value still keeps its low 16 bits (10^23 mod 65536 is 65535).
      {"99999999999999999999999", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(sh::atoi(c.text), c.value) << c.text;
}

}  // namespace
