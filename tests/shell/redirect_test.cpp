// Finding the "/>n" redirection word among the words of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/sh.h"

namespace {

TEST(Redirection, FindsTheFirstWordStartingWithTheMarker) {
  struct Case {
    const char* line;
    int index;  // -1: no redirection word
    int num;    // -1: no clip number
  };
  const Case cases[] = {
      {"dir /w />1", 1, 1},
      {"dir />12", 0, 1},       // only the first digit counts
      {"dir />", 0, -1},        // no digit: the line is not run
      {"dir />x", 0, -1},
      {"dir /w/>1", -1, -1},    // not at the start of the word
      {"dir />3 /w", 0, 3},     // words after it are dropped by the caller
      {"dir a />4 />5", 1, 4},  // the first one wins
      {"dir", -1, -1},
      {"dir >1", -1, -1},
      {"/>1", -1, -1},          // the command word is not searched
      {"ACTIVATE Clock />2", 1, 2},
      {"type a />9x", 1, 9},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    ASSERT_EQ(sh::break_down(text.data()), sh::SPLIT_OK);
    int num = 77;
    EXPECT_EQ(sh::find_redirection(&num), c.index) << c.line;
    EXPECT_EQ(num, c.num) << c.line;
  }
}

}  // namespace
