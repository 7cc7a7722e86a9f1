// Lines read from outside the program (the history file, start-up lines): UTF-8 becomes the code
// page's bytes with the code points beside them, and anything that is not UTF-8 is taken as the
// code page's bytes, as such files were written before.
#include <gtest/gtest.h>

#include <string>

#include "winio/line_text.h"

namespace {

struct Case {
  const char* name;
  std::string text;
  std::string bytes;      // the line in the ANSI code page
  std::u32string typed;   // 0 where the byte is all there is
  bool utf8 = false;      // the text is well-formed UTF-8
};

class LineText : public testing::TestWithParam<Case> {};

TEST_P(LineText, ReadsAsTheCodePageWithWhatWasTyped) {
  const Case& c = GetParam();
  std::string bytes;
  std::u32string typed;
  winio::utf8_to_line(c.text, &bytes, &typed);
  EXPECT_EQ(bytes, c.bytes);
  EXPECT_EQ(typed, c.typed);
  ASSERT_EQ(typed.size(), bytes.size());
  // Written back out, a UTF-8 line is the same text again; a line of page bytes is their UTF-8.
  const std::string back = winio::line_to_utf8(bytes.data(), bytes.size(), typed.data());
  if (c.utf8) {
    EXPECT_EQ(back, c.text);
  } else {
    EXPECT_NE(back, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineText,
    testing::Values(
        Case{"ascii", "dir /w", "dir /w", std::u32string(6, 0), true},
        Case{"in_the_page", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", {0, 0, 0, 0xE9, 0, 0x20AC}, true},
        Case{"beyond_the_page", "\xE6\x97\xA5\xF0\x9F\x99\x82", "??", {0x65E5, 0x1F642}, true},
        // Not UTF-8: the bytes stay as they are, with no code points.
        Case{"a_lone_page_byte", "na\xEFve", "na\xEFve", std::u32string(5, 0)},
        Case{"overlong", "a\xC0\xAF", "a\xC0\xAF", std::u32string(3, 0)},
        Case{"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", std::u32string(3, 0)},
        Case{"cut_short", "ok \xE6\x97", "ok \xE6\x97", std::u32string(5, 0)},
        Case{"past_the_last_code_point", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", std::u32string(4, 0)}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
