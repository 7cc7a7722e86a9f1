// type's switches and its line handling: byte mapping, column counting, breaks of long lines.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "shell/type_lines.h"
#include "support/case_names.h"

namespace {

using sh::type_options;
using sh::type_parse;
using sh::type_parse_result;

struct ParseCase {
  std::vector<const char*> words;
  type_parse_result result;
  int total, line_mode, page_mode, i;  // checked for run
  int bad;                             // checked for invalid
};

class TypeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TypeParse, Switches) {
  const ParseCase& c = GetParam();
  char words[sh::MAX_WORDS][sh::WORD_SIZE] = {};
  for (std::size_t k = 0; k < c.words.size(); ++k)
    std::snprintf(words[k], sh::WORD_SIZE, "%s", c.words[k]);
  type_options o;
  int bad = -1;
  type_parse_result r = type_parse(words, static_cast<int>(c.words.size()), &o, &bad);
  ASSERT_EQ(r, c.result);
  if (r == type_parse_result::invalid) {
    EXPECT_EQ(bad, c.bad);
  }
  if (r != type_parse_result::run) return;
  EXPECT_EQ(o.total, c.total);
  EXPECT_EQ(o.line_mode, c.line_mode);
  EXPECT_EQ(o.page_mode, c.page_mode);
  EXPECT_EQ(o.i, c.i);
}

constexpr auto RUN = type_parse_result::run;
constexpr auto INV = type_parse_result::invalid;

INSTANTIATE_TEST_SUITE_P(
    Table, TypeParse,
    ::testing::Values(
        // words                    result total L  P  i  bad
        ParseCase{{"f.txt"}, RUN, 200, 0, 0, 0, 0},
        ParseCase{{"/N11", "f.txt"}, RUN, 11, 0, 0, 1, 0},
        ParseCase{{"f.txt", "/n199"}, RUN, 199, 0, 0, 0, 0},
        ParseCase{{"f", "/N1000"}, RUN, 100, 0, 0, 0, 0},
        ParseCase{{"f", "/N50x"}, RUN, 50, 0, 0, 0, 0},
        ParseCase{{"f", "/N+50"}, RUN, 50, 0, 0, 0, 0},
        ParseCase{{"/l", "/p", "f", "g"}, RUN, 200, 1, 1, 2, 0},
        ParseCase{{"f", "/N10"}, INV, 0, 0, 0, 0, 1}, ParseCase{{"f", "/N200"}, INV, 0, 0, 0, 0, 1},
        ParseCase{{"f", "/N"}, INV, 0, 0, 0, 0, 1}, ParseCase{{"f", "/N5"}, INV, 0, 0, 0, 0, 1},
        ParseCase{{"f", "/N-50"}, INV, 0, 0, 0, 0, 1},
        ParseCase{{"f", "/N1x9"}, INV, 0, 0, 0, 0, 1}, ParseCase{{"/x", "f"}, INV, 0, 0, 0, 0, 0},
        ParseCase{{"/"}, INV, 0, 0, 0, 0, 0},
        ParseCase{{"/L"}, type_parse_result::no_file, 0, 0, 0, 0, 0},
        ParseCase{{}, type_parse_result::no_file, 0, 0, 0, 0, 0},
        ParseCase{{"/?", "/x"}, type_parse_result::help, 0, 0, 0, 0, 0},
        ParseCase{{"f", "/?"}, type_parse_result::help, 0, 0, 0, 0, 0}),
    support::case_names(
        [](const ParseCase& c) { return support::words_text(c.words, "no words"); }));

TEST(TypeParse, InvalidSwitchIsUpperCasedInPlace) {
  char words[sh::MAX_WORDS][sh::WORD_SIZE] = {"f.txt", "/n10"};
  type_options o;
  int bad = -1;
  ASSERT_EQ(type_parse(words, 2, &o, &bad), INV);
  EXPECT_STREQ(words[1], "/N10");
  EXPECT_STREQ(words[0], "f.txt");
}

// Runs a whole file through the line handling in blocks of `total` bytes, one scan a line,
// and returns the output lines: each ends where the handling starts a new line.
std::vector<std::string> run_lines(const std::string& file, int total, int* final_count = nullptr) {
  sh::type_lines lines{total};
  std::vector<std::string> out(1);
  for (std::size_t start = 0; start < file.size(); start += static_cast<std::size_t>(total)) {
    std::size_t n = std::min(file.size() - start, static_cast<std::size_t>(total));
    const auto* block = reinterpret_cast<const unsigned char*>(file.data() + start);
    std::size_t pos = 0;
    while (pos < n) {
      char seg[256];
      std::size_t len = 0;
      bool nl = lines.scan(block, n, &pos, seg, &len);
      out.back().append(seg, len);
      if (nl) out.emplace_back();
    }
  }
  if (final_count) *final_count = lines.char_count;
  return out;
}

using Lines = std::vector<std::string>;

TEST(TypeLines, CarriageReturnsShowAsBlanksAndTheLastLineFollowsTheFinalLineFeed) {
  EXPECT_EQ(run_lines("a\r\nb\r\n", 200), (Lines{"a \n", "b \n", ""}));
}

TEST(TypeLines, EmptyFileAndNoFinalLineFeed) {
  EXPECT_EQ(run_lines("", 200), (Lines{""}));
  EXPECT_EQ(run_lines("one\ntwo", 200), (Lines{"one\n", "two"}));
}

TEST(TypeLines, ControlAndHighBytesBecomeBlanks) {
  std::string in("a\0b\x01\x7f\x80\xff\x1b\x0c\rz", 11);
  EXPECT_EQ(run_lines(in, 200), (Lines{"a b       z"}));
}

TEST(TypeLines, TabsAndBackspacePassAndAreCounted) {
  int count = 0;
  EXPECT_EQ(run_lines("\t", 200, &count), (Lines{"\t"}));
  EXPECT_EQ(count, 8);
  run_lines("1234567\t", 200, &count);
  EXPECT_EQ(count, 16);
  run_lines("12345678\t", 200, &count);
  EXPECT_EQ(count, 16);
  EXPECT_EQ(run_lines("ab\bc", 200, &count), (Lines{"ab\bc"}));
  EXPECT_EQ(count, 3);
}

// The decision this checks: the column count is not reset when a block is read, so a long line
// breaks after total + 1 columns even when the file is read in blocks of exactly total bytes.
TEST(TypeLines, LongLineBreaksAfterTotalPlusOneColumnsAcrossBlocks) {
  std::string in(450, 'x');
  Lines out = run_lines(in, 200);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], std::string(201, 'x') + "\n");
  EXPECT_EQ(out[1], std::string(201, 'x') + "\n");
  EXPECT_EQ(out[2], std::string(48, 'x'));

  Lines small = run_lines(std::string(30, 'y') + "\n", 11);
  ASSERT_EQ(small.size(), 4u);
  EXPECT_EQ(small[0], std::string(12, 'y') + "\n");
  EXPECT_EQ(small[1], std::string(12, 'y') + "\n");
  EXPECT_EQ(small[2], std::string(6, 'y') + "\n");
  EXPECT_EQ(small[3], "");
}

TEST(TypeLines, BreakComesOnlyWhenAnotherByteFollows) {
  EXPECT_EQ(run_lines(std::string(200, 'x'), 200).size(), 1u);
  EXPECT_EQ(run_lines(std::string(201, 'x'), 200).size(), 1u);
  // The break test comes before every byte, a line feed included: a line of exactly 201
  // columns is broken before its line feed, which then ends an empty line.
  EXPECT_EQ(run_lines(std::string(201, 'x') + "\n", 200),
            (Lines{std::string(201, 'x') + "\n", "\n", ""}));
  EXPECT_EQ(run_lines(std::string(200, 'x') + "\n", 200),
            (Lines{std::string(200, 'x') + "\n", ""}));
  Lines two = run_lines(std::string(202, 'x'), 200);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1], "x");
}

TEST(TypeLines, TabsPushTheCountOverTheLimit) {
  // Count after the tabs: 8, 16 > 11, so the x goes on a new line.
  EXPECT_EQ(run_lines("\t\tx", 11), (Lines{"\t\t\n", "x"}));
}

TEST(TypeLines, LineFeedResetsTheCount) {
  std::string in = std::string(150, 'a') + "\n" + std::string(150, 'b');
  EXPECT_EQ(run_lines(in, 200), (Lines{std::string(150, 'a') + "\n", std::string(150, 'b')}));
}

TEST(TypeLines, EveryByteValueIsMappedAtEveryPlaceOfABlock) {
  // Bytes are mapped eight at a time: each value is tried at each lane and beside each other
  // kind of byte, against the rule taken one byte at a time.
  auto shown = [](unsigned char c) -> std::string {
    if (c >= 0x20 && c <= 0x7E) return std::string(1, static_cast<char>(c));
    if (c == '\t' || c == '\b' || c == '\n') return std::string(1, static_cast<char>(c));
    return " ";
  };
  for (int b = 0; b < 256; ++b)
    for (const char* next : {"a", "\t", "\x01", "\xff"})
      for (int at = 0; at < 16; ++at) {
        std::string in = std::string(static_cast<size_t>(at), 'q') + static_cast<char>(b) + next +
                         std::string(9, 'z');
        Lines expected(1);
        for (unsigned char c : in) {
          expected.back() += shown(c);
          if (c == '\n') expected.emplace_back();
        }
        ASSERT_EQ(run_lines(in, 199), expected) << "byte " << b << " at " << at << " before "
                                                 << static_cast<int>(next[0] & 0xFF);
      }
}

// The line handling one byte at a time, as a user reads it: a tab, a line feed and a backspace
// are shown as they are, printable ASCII too, every other byte as a blank; the column count
// goes up by one a byte, a tab then rounds it up to a multiple of 8 (a whole 8 more when it is
// one already), a backspace takes its column back, a line feed starts again from 0; once the
// count passes total, a line break comes before the next byte.
std::string model_output(const std::string& file, int total) {
  std::string out;
  int count = 0;
  for (unsigned char c : file) {
    if (count > total) {
      out += '\n';
      count = 0;
    }
    ++count;
    if (c == '\t') {
      out += '\t';
      count += 8 - count % 8;
    } else if (c == '\n') {
      out += '\n';
      count = 0;
    } else if (c == '\b') {
      out += '\b';
      --count;
    } else {
      out += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : ' ';
    }
  }
  return out;
}

std::string random_file(uint32_t seed, std::size_t bytes) {
  std::mt19937 r(seed);
  std::string out;
  while (out.size() < bytes) {
    if (r() % 8 == 0) {
      // Tabs where each adds nine columns, the most a tab can, ending near the break length.
      for (unsigned k = r() % 26; k > 0; --k) out += "1234567\t";
      out += std::string(r() % 9, 'x') + "\n";
      continue;
    }
    const unsigned len = r() % 4 == 0 ? 150 + r() % 400 : r() % 70;
    for (unsigned k = 0; k < len; ++k) {
      const unsigned pick = r() % 100;
      out += pick < 75 ? static_cast<char>(' ' + r() % 95) : pick < 88 ? '\t' : pick < 91 ? '\b' : static_cast<char>(r() % 256);
    }
    out += '\n';
  }
  return out;
}

struct ManyCase {
  int total;
  std::size_t block;  // bytes read at a time
  int max_lines;      // lines asked of each scan
  bool popcnt;        // the processor's bit count allowed (where it has one)
};

class TypeLinesMany : public ::testing::TestWithParam<ManyCase> {
 protected:
  void TearDown() override { sh::type_lines_allow_popcnt(true); }
};

// However many lines a scan is asked for, however the file is read and whichever way bits are
// counted, the output is the model's, and no scan ends more lines than it was asked for.
TEST_P(TypeLinesMany, ScansOfManyLinesShowWhatTheRuleSays) {
  const ManyCase& c = GetParam();
  sh::type_lines_allow_popcnt(c.popcnt);
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const std::string file = random_file(seed, 60000);
    sh::type_lines lines{c.total};
    std::string got;
    std::vector<char> out(c.block + static_cast<std::size_t>(c.max_lines) + 16);
    for (std::size_t start = 0; start < file.size(); start += c.block) {
      const std::size_t n = std::min(file.size() - start, c.block);
      const auto* block = reinterpret_cast<const unsigned char*>(file.data() + start);
      std::size_t pos = 0;
      while (pos < n) {
        std::size_t len = 0;
        const int ended = lines.scan_lines(block, n, &pos, out.data(), &len, c.max_lines);
        ASSERT_LE(ended, c.max_lines);
        const std::string piece(out.data(), len);
        ASSERT_EQ(static_cast<int>(std::count(piece.begin(), piece.end(), '\n')), ended);
        got += piece;
      }
    }
    EXPECT_TRUE(got == model_output(file, c.total)) << "seed " << seed << ", total " << c.total;
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, TypeLinesMany,
                         ::testing::Values(ManyCase{200, 32768, 25, true}, ManyCase{200, 32768, 25, false},
                                           ManyCase{200, 4096, 1, true}, ManyCase{57, 4096, 25, true},
                                           ManyCase{62, 4096, 25, true}, ManyCase{62, 4096, 25, false},
                                           ManyCase{127, 8192, 7, true}, ManyCase{11, 200, 3, false},
                                           ManyCase{199, 65, 1000, true}, ManyCase{200, 200, 1, true}),
                         [](const auto& p) {
                           return "total" + std::to_string(p.param.total) + "_block" +
                                  std::to_string(p.param.block) + "_lines" + std::to_string(p.param.max_lines) +
                                  (p.param.popcnt ? "" : "_portable");
                         });

}  // namespace
