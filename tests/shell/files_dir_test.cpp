// dir's switches, search path and entry lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/dir_list.h"
#include "support/case_names.h"

namespace {

using sh::dir_options;
using sh::dir_parse;
using sh::dir_parse_result;

// Which columns count depends on result: list uses the options and i, invalid uses only bad, and
// help uses neither. Unused columns are filled with zeros.
struct ParseCase {
  std::vector<const char*> words;
  dir_parse_result result;
  unsigned attrib;  // checked for list
  int col_num;
  int flag;
  int include_attrib;
  int upper_case;
  int i;    // first non-switch word
  int bad;  // checked for invalid
};

class DirParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DirParse, Switches) {
  const ParseCase& c = GetParam();
  // dir_parse upper-cases switch words where they stand, so the literals are copied into writable
  // slots first. The slots past the count stay empty.
  char words[sh::MAX_WORDS][sh::WORD_SIZE] = {};
  for (std::size_t k = 0; k < c.words.size(); ++k)
    std::snprintf(words[k], sh::WORD_SIZE, "%s", c.words[k]);
  dir_options o;
  // No word has index -1, so a bad index that was never written cannot pass for the expected 0.
  int bad = -1;
  dir_parse_result r = dir_parse(words, static_cast<int>(c.words.size()), &o, &bad);
  // ASSERT ends the test on a wrong result, since the fields below mean something only when the
  // result is the expected one.
  ASSERT_EQ(r, c.result);
  if (r == dir_parse_result::invalid) {
    EXPECT_EQ(bad, c.bad);
    return;
  }
  if (r != dir_parse_result::list) return;
  EXPECT_EQ(o.attrib, c.attrib);
  EXPECT_EQ(o.col_num, c.col_num);
  EXPECT_EQ(o.flag, c.flag);
  EXPECT_EQ(o.include_attrib, c.include_attrib);
  EXPECT_EQ(o.upper_case, c.upper_case);
  EXPECT_EQ(o.i, c.i);
}

constexpr auto L = dir_parse_result::list;
constexpr auto INV = dir_parse_result::invalid;
constexpr auto H = dir_parse_result::help;

// The mask starts at 0x31: read-only, directory and archive. Plain /A letters start from nothing
// and add up, so /AH with /AS gives 0x02 + 0x04 = 0x06. A minus form takes its bit from the full
// 0x37 instead, so /A-D gives 0x27. Only one letter is read: /ARH is /AR. For columns the last
// switch wins, and flag is set only above one column. Words are taken left to right, so whichever
// of /? and a bad switch comes first decides the result.
INSTANTIATE_TEST_SUITE_P(
    Table, DirParse,
    ::testing::Values(
        // words                 result attrib col flag T  C  i  bad
        ParseCase{{}, L, 0x31, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/AH", "/AS"}, L, 0x06, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/AR", "/A-H"}, L, 0x35, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/A-H", "/AH"}, L, 0x37, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/A-D"}, L, 0x27, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/A-D", "/AD"}, L, 0x37, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/a-r"}, L, 0x36, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/A-S"}, L, 0x33, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/A-A"}, L, 0x17, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/AR", "/AL"}, L, 0x37, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/ARH"}, L, 0x01, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/ad"}, L, 0x10, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/W"}, L, 0x31, 4, 1, 0, 0, -1, 0},
        ParseCase{{"/w", "/T"}, L, 0x31, 1, 0, 1, 0, -1, 0},
        ParseCase{{"/9", "/t"}, L, 0x31, 1, 0, 1, 0, -1, 0},
        ParseCase{{"/4"}, L, 0x31, 4, 1, 0, 0, -1, 0},
        ParseCase{{"/9x"}, L, 0x31, 9, 1, 0, 0, -1, 0},
        ParseCase{{"/1"}, L, 0x31, 1, 0, 0, 0, -1, 0},
        ParseCase{{"/W", "/2"}, L, 0x31, 2, 1, 0, 0, -1, 0},
        ParseCase{{"/c"}, L, 0x31, 1, 0, 0, 1, -1, 0},
        ParseCase{{"sub", "/W", "other"}, L, 0x31, 4, 1, 0, 0, 0, 0},
        ParseCase{{"/C", "*.txt"}, L, 0x31, 1, 0, 0, 1, 1, 0},
        ParseCase{{"/x"}, INV, 0, 0, 0, 0, 0, 0, 0}, ParseCase{{"/0"}, INV, 0, 0, 0, 0, 0, 0, 0},
        ParseCase{{"/A"}, INV, 0, 0, 0, 0, 0, 0, 0}, ParseCase{{"/A-"}, INV, 0, 0, 0, 0, 0, 0, 0},
        ParseCase{{"/A-X"}, INV, 0, 0, 0, 0, 0, 0, 0}, ParseCase{{"/AQ"}, INV, 0, 0, 0, 0, 0, 0, 0},
        ParseCase{{"/"}, INV, 0, 0, 0, 0, 0, 0, 0},
        ParseCase{{"sub", "/W", "/q"}, INV, 0, 0, 0, 0, 0, 0, 2},
        ParseCase{{"/x", "/?"}, INV, 0, 0, 0, 0, 0, 0, 0},
        ParseCase{{"/?", "/x"}, H, 0, 0, 0, 0, 0, 0, 0},
        ParseCase{{"/?x"}, H, 0, 0, 0, 0, 0, 0, 0}),
    support::case_names(
        [](const ParseCase& c) { return support::words_text(c.words, "no words"); }));

TEST(DirParse, SwitchWordsAreUpperCasedInPlaceExceptColumnDigits) {
  char words[sh::MAX_WORDS][sh::WORD_SIZE] = {"/x", "sub"};
  dir_options o;
  int bad = -1;
  // The bad word is already in capitals when it is refused, so a message built from it shows "/X",
  // not what was typed.
  ASSERT_EQ(dir_parse(words, 2, &o, &bad), INV);
  EXPECT_STREQ(words[0], "/X");

  char ok[sh::MAX_WORDS][sh::WORD_SIZE] = {"/3abc", "/a-h", "Sub"};
  dir_options o2;
  // A switch that begins with a digit is left as typed, and so is a word that is no switch.
  ASSERT_EQ(dir_parse(ok, 3, &o2, &bad), L);
  EXPECT_STREQ(ok[0], "/3abc");
  EXPECT_STREQ(ok[1], "/A-H");
  EXPECT_STREQ(ok[2], "Sub");
}

TEST(DirParse, WordsAfterAnInvalidSwitchAreNotLookedAt) {
  char words[sh::MAX_WORDS][sh::WORD_SIZE] = {"/q", "/w"};
  dir_options o;
  int bad = -1;
  ASSERT_EQ(dir_parse(words, 2, &o, &bad), INV);
  // The small "w" proves that parsing stopped at the first word, since a visited switch would have
  // become "/W".
  EXPECT_STREQ(words[1], "/w");
}

// An entry is listed when it shares at least one bit with the mask. 0x27 and 0x30 share the
// archive bit 0x20, while 0x27 and 0x10 share nothing. Attribute 0 has no bit to share, so even
// the full mask leaves such a file out.
TEST(DirListed, AttributeZeroIsNeverListed) {
  EXPECT_FALSE(sh::dir_listed(0x31, 0x00));
  EXPECT_FALSE(sh::dir_listed(0x37, 0x00));
  EXPECT_TRUE(sh::dir_listed(0x31, 0x21));
  EXPECT_TRUE(sh::dir_listed(0x31, 0x10));
  // /A-D still lists a directory that carries the archive bit.
  EXPECT_TRUE(sh::dir_listed(0x27, 0x30));
  EXPECT_FALSE(sh::dir_listed(0x27, 0x10));
  EXPECT_FALSE(sh::dir_listed(0x02, 0x20));
  EXPECT_TRUE(sh::dir_listed(0x02, 0x22));
}

struct WildCase {
  const char* path;
  const char* wildcard;
};

class DirWildcard : public ::testing::TestWithParam<WildCase> {};

TEST_P(DirWildcard, SearchPath) {
  char out[80];
  sh::dir_wildcard(GetParam().path, out, sizeof out);
  EXPECT_STREQ(out, GetParam().wildcard);
}

// A path holding a dot or a star is searched for as typed; other text is taken as a directory and
// gets "*.*" after a backslash, unless it already ends in a slash of either kind. A bare "a:" gets
// the backslash too and so searches the root of the drive. A null path and an empty one both mean
// "*.*".
INSTANTIATE_TEST_SUITE_P(Table, DirWildcard,
                         ::testing::Values(WildCase{nullptr, "*.*"}, WildCase{"", "*.*"},
                                           WildCase{"sub", "sub\\*.*"},
                                           WildCase{"sub\\", "sub\\*.*"},
                                           WildCase{"sub/", "sub/*.*"}, WildCase{"a:", "a:\\*.*"},
                                           WildCase{"a:\\", "a:\\*.*"}, WildCase{"\\", "\\*.*"},
                                           WildCase{"*.txt", "*.txt"}, WildCase{"x.y", "x.y"},
                                           WildCase{"..", ".."}, WildCase{"readme", "readme\\*.*"},
                                           WildCase{"a:\\sub\\deep", "a:\\sub\\deep\\*.*"}),
    support::case_names([](const WildCase& c) { return c.path != nullptr ? c.path : "no path"; }));

TEST(DirWildcard, LongPathIsCutInsideTheBuffer) {
  std::string path(200, 'x');
  // The buffer is two bytes larger than the size passed on. The "#" marks in those bytes show a
  // write past the limit, while 79 characters and the terminator fill the 80 allowed.
  char out[82];
  std::memset(out, '#', sizeof out);
  sh::dir_wildcard(path.c_str(), out, 80);
  EXPECT_EQ(std::strlen(out), 79u);
  EXPECT_EQ(out[80], '#');
  EXPECT_EQ(out[81], '#');
}

// Packs the values as DOS stores them: the date holds years since 1980 from bit 9, the month from
// bit 5 and the day below; the time holds hours from bit 11, minutes from bit 5 and half seconds
// below. 7 March 1994 gives 14 * 512 + 3 * 32 + 7 = 7271. An odd second would lose one, so callers
// pass even ones.
dos::ffblk entry(const char* name, int attrib, long size, int year, int month, int day, int hour,
                 int minute, int second) {
  dos::ffblk f{};
  std::snprintf(f.ff_name, sizeof f.ff_name, "%s", name);
  f.ff_attrib = static_cast<char>(attrib);
  f.ff_fsize = size;
  f.ff_fdate = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  f.ff_ftime = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  return f;
}

struct EntryCase {
  const char* name;
  int attrib;
  long size;
  int flag, include_attrib, upper_case;
  const char* line;
};

class FormatEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FormatEntry, Line) {
  const EntryCase& c = GetParam();
  // Every row shares this date and time, so the expected lines differ only by name, attributes,
  // size and options. The entry is built anew for each row because formatting changes its name.
  dos::ffblk f = entry(c.name, c.attrib, c.size, 1994, 3, 7, 14, 5, 32);
  char line[96];
  sh::format_entry(line, sizeof line, &f, c.flag, c.include_attrib, c.upper_case);
  EXPECT_STREQ(line, c.line);
}

// Names are padded to 13 columns and sizes to 9; a ten-digit size widens the line instead of being
// cut. With include_attrib the letters A, R, H and S replace the date and time, with a dot for
// each bit not set: 0x32 is a directory with archive and hidden, so "A.H.". With flag set the line
// has only the name, a tab and a blank, and no newline, so that the next entry can follow on the
// same row.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatEntry,
    ::testing::Values(EntryCase{"README.TXT", 0x20, 1234, 0, 0, 0,
                                "readme.txt   \t     1234  03-07-1994  14:05:32\n"},
                      EntryCase{"README.TXT", 0x20, 1234, 0, 0, 1,
                                "README.TXT   \t     1234  03-07-1994  14:05:32\n"},
                      EntryCase{"SUB", 0x10, 0, 0, 0, 0,
                                "sub          \t<DIR>\t   03-07-1994  14:05:32\n"},
                      EntryCase{"ABCDEFGH.TXT", 0x21, 4000000000L, 0, 0, 0,
                                "abcdefgh.txt \t4000000000  03-07-1994  14:05:32\n"},
                      EntryCase{"A.B", 0x21, 7, 0, 1, 0, "a.b          \t        7  AR..\n"},
                      EntryCase{"H.SYS", 0x06, 7, 0, 1, 0, "h.sys        \t        7  ..HS\n"},
                      EntryCase{"PLAIN", 0x00, 0, 0, 1, 0, "plain        \t        0  ....\n"},
                      EntryCase{"SUB", 0x32, 0, 0, 1, 0, "sub          \t<DIR>\t   A.H.\n"},
                      EntryCase{"WIDE.TXT", 0x20, 99, 1, 0, 0, "wide.txt     \t "},
                      EntryCase{"WIDEDIR", 0x10, 0, 1, 0, 1, "WIDEDIR      \t "}),
    support::case_names([](const EntryCase& c) { return c.line; }));

// The case change is made in ff_name itself, not in a copy. The second call therefore starts from
// "mixed.txt", and the mixed case of the original name is gone.
TEST(FormatEntry, ConvertsTheNameInPlace) {
  dos::ffblk f = entry("MiXeD.TxT", 0x20, 1, 1980, 1, 1, 0, 0, 0);
  char line[96];
  sh::format_entry(line, sizeof line, &f, 0, 0, 0);
  EXPECT_STREQ(f.ff_name, "mixed.txt");
  EXPECT_STREQ(line, "mixed.txt    \t        1  01-01-1980  00:00:00\n");
  sh::format_entry(line, sizeof line, &f, 0, 0, 1);
  EXPECT_STREQ(f.ff_name, "MIXED.TXT");
}

TEST(FormatEntry, LatestDateAndTimeFields) {
  // These are the largest values the packed fields can show: seven bits of year reach 1980 + 127 =
  // 2107, and second 58 is stored as 29.
  dos::ffblk f = entry("X", 0x20, 0, 2107, 12, 31, 23, 59, 58);
  char line[96];
  sh::format_entry(line, sizeof line, &f, 0, 0, 0);
  EXPECT_STREQ(line, "x            \t        0  12-31-2107  23:59:58\n");
}

}  // namespace
