// type, run headless over a fixture drive: the byte mapping, line numbers, breaks of long
// lines, the paging stop and the error paths.
#include <string>

#include "files_dirs_fixture.h"
#include "support/case_names.h"

namespace {

using namespace dirstest;

std::string rep(char c, size_t n) { return std::string(n, c); }

Lines numbered(int from, int to) {
  Lines l;
  for (int k = from; k <= to; ++k)
    l.push_back("line" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  return l;
}

std::string text_of(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

const char* const kPause = "(Pause) Press any key to continue, or (S) to stop...";

class TypeScript : public DirsTest {
 protected:
  // The output of one type command run alone.
  Lines type_out(const std::string& command, const std::string& after = "") {
    auto s = session({command}, after);
    EXPECT_GE(s.size(), 2u) << last.out;
    if (s.size() < 2) return {"(no output)"};
    EXPECT_EQ(s[0].prompt, "C:\\>" + command);
    return s[0].out;
  }
};

struct Case {
  std::string name;
  std::string content;
  std::string command;
  Lines out;
};

class TypeCases : public TypeScript, public ::testing::WithParamInterface<Case> {};

TEST_P(TypeCases, Output) {
  const Case& c = GetParam();
  c_file(c.name, c.content);
  EXPECT_EQ(type_out(c.command), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypeCases,
    ::testing::Values(
        Case{"empty.txt", "", "type empty.txt", {""}},
        Case{"empty.txt", "", "type empty.txt /l", {"1>>"}},
        Case{"nolf.txt", "abc\ndef", "type nolf.txt", {"abc", "def"}},
        Case{"lf.txt", "abc\ndef\n", "type lf.txt", {"abc", "def", ""}},
        // Exactly one block of 200 bytes, then an empty one.
        Case{"two00.txt",
             text_of({rep('w', 49), rep('x', 49), rep('y', 49), rep('z', 49)}),
             "type two00.txt",
             {rep('w', 49), rep('x', 49), rep('y', 49), rep('z', 49), ""}},
        Case{"crlf.txt", "a\r\nb\r\n", "type crlf.txt /L", {"1>>a", "2>>b", "3>>"}},
        Case{"tabs.txt",
             "a\tb\n\tc\n1234567\td",
             "type tabs.txt",
             {"a       b", "        c", "1234567 d"}},
        Case{"ctl.txt",
             std::string("a\x01"
                         "b\x80"
                         "c\0d\x7f"
                         "e\x1b"
                         "f\xff"
                         "g\fh",
                         15) +
                 "ij\bk",
             "type ctl.txt",
             {"a b c d e f g hik"}},
        // Broken after total + 1 columns; the continuation is a new, numbered line.
        Case{"long.txt",
             rep('y', 30) + "\n",
             "type long.txt /N11",
             {rep('y', 12), rep('y', 12), rep('y', 6), ""}},
        Case{"long.txt",
             rep('y', 30) + "\n",
             "type /l /n11 long.txt",
             {"1>>" + rep('y', 12), "2>>" + rep('y', 12), "3>>" + rep('y', 6), "4>>"}},
        // /N1000 is /N100.
        Case{"long.txt",
             rep('z', 250) + "\n",
             "type long.txt /N1000",
             {rep('z', 101), rep('z', 101), rep('z', 48), ""}},
        // 200 columns and the rest; the window itself wraps at 127.
        Case{"long.txt",
             rep('z', 250) + "\n",
             "type long.txt /N199",
             {rep('z', 127), rep('z', 73), rep('z', 50), ""}},
        // The default: the column count runs on across the 200-byte blocks.
        Case{"long.txt",
             rep('x', 450) + "\n",
             "type long.txt",
             {rep('x', 127), rep('x', 74), rep('x', 127), rep('x', 74), rep('x', 48), ""}}),
    support::case_names([](const Case& c) { return c.command; }));

TEST_F(TypeScript, CarriageReturnsShowAsBlanksAtTheEndOfEachLine) {
  c_file("dos.txt", "one\r\ntwo\r\n");
  session({"type dos.txt"});
  const Lines w = last.window(MAIN);
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(w[1], "one ");
  EXPECT_EQ(w[2], "two ");
}

TEST_F(TypeScript, InvalidSwitchesAndMissingFileShowTheHelpPage) {
  c_file("f.txt", "text\n");
  for (const char* sw : {"/N10", "/n200", "/N", "/N5", "/x"}) {
    std::string up = sw;
    for (char& ch : up) ch = static_cast<char>(toupper(ch));
    EXPECT_EQ(type_out(std::string("type f.txt ") + sw), (Lines{"Invalid Parameter - " + up}))
        << sw;
    EXPECT_TRUE(detail_shows("Syntax: type [file-name]")) << sw;
  }
  for (const char* c : {"type", "type /L", "type f.txt /?"}) {
    EXPECT_EQ(type_out(c), Lines{}) << c;
    EXPECT_TRUE(detail_shows("Syntax: type [file-name]")) << c;
  }
}

TEST_F(TypeScript, AcceptedLineLengths) {
  c_file("f.txt", "text\n");
  EXPECT_EQ(type_out("type f.txt /N11"), (Lines{"text", ""}));
  EXPECT_EQ(type_out("type f.txt /N199"), (Lines{"text", ""}));
}

TEST_F(TypeScript, OpenErrors) {
  c_dir("sub");
  EXPECT_EQ(type_out("type nothere.txt"), (Lines{"Error opening file nothere.txt"}));
  EXPECT_EQ(type_out("type sub"), (Lines{"Error opening file sub"}));
}

TEST_F(TypeScript, LongestNameIsShownWhole) {
  const std::string name = std::string(45, 'n') + ".txt";
  EXPECT_EQ(type_out("type " + name), (Lines{"Error opening file " + name}));
}

TEST_F(TypeScript, ReadError) {
  // The program's own memory file opens as a regular file and fails to read at offset 0.
  auto s = session({"type a:\\mem", "dir"}, "", {"--drive", "A:=/proc/self"});
  ASSERT_GE(s.size(), 3u) << last.out;
  EXPECT_EQ(s[0].out, (Lines{"Error reading source file a:\\mem"}));
  // Painting was resumed and the shell goes on.
  EXPECT_EQ(s[1].prompt, "C:\\>dir");
}

TEST_F(TypeScript, PageStopAtLine25AndStopAnswer) {
  c_file("thirty.txt", text_of(numbered(1, 30)));
  Lines want = numbered(1, 24);
  want.push_back(std::string(kPause) + "s");
  EXPECT_EQ(type_out("type thirty.txt /p", "type s\n"), want);
  // A capital S stops too.
  want.back() = std::string(kPause) + "S";
  EXPECT_EQ(type_out("type thirty.txt /P", "type S\n"), want);
}

TEST_F(TypeScript, PageStopGoesOnWithAnyOtherKey) {
  c_file("thirty.txt", text_of(numbered(1, 30)));
  Lines want = numbered(1, 24);
  want.push_back(std::string(kPause) + "xline25");
  for (const std::string& l : numbered(26, 30)) want.push_back(l);
  want.push_back("");
  EXPECT_EQ(type_out("type thirty.txt /P", "type x\n"), want);
}

TEST_F(TypeScript, PageStopsEvery25LinesWithNumbers) {
  c_file("sixty.txt", text_of(numbered(1, 60)));
  Lines want;
  for (int k = 1; k <= 60; ++k) {
    std::string l = std::to_string(k) + ">>line" + (k < 10 ? "0" : "") + std::to_string(k);
    if (k == 25 || k == 50) l = std::string(kPause) + (k == 25 ? "a" : " ") + l;
    want.push_back(l);
  }
  want.push_back("61>>");
  EXPECT_EQ(type_out("type sixty.txt /P /L", "type a\ntype \\x20\n"), want);
}

// What the composed screen shows when the program next waits: only a window that paints again
// shows the command's last output and the prompt after it.
struct PaintCase {
  std::string command;
  std::string after;   // script lines run after the command is typed, "screen" among them
  std::string marker;  // text on the screen
  bool prompt_after;   // a prompt follows the marker on the screen
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.command << " then " << c.after; }

class TypePainting : public TypeScript, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(TypePainting, ShownOnTheScreen) {
  const PaintCase& c = GetParam();
  c_file("thirty.txt", text_of(numbered(1, 30)));
  c_file("short.txt", "last line of short\n");
  session({c.command}, c.after, {"--drive", "A:=/proc/self"});
  const std::string screen = last.screen(0);
  const size_t at = screen.find(c.marker);
  ASSERT_NE(at, std::string::npos) << screen;
  if (c.prompt_after) {
    EXPECT_NE(screen.find("C:\\>", at), std::string::npos) << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, TypePainting,
    ::testing::Values(PaintCase{"type short.txt", "screen\n", "last line of short", true},
                      PaintCase{"type a:\\mem", "screen\n", "Error reading source file", true},
                      PaintCase{"type thirty.txt /p", "type s\nscreen\n", "to stop...s", true},
                      PaintCase{"type thirty.txt /p", "type x\nscreen\n", "line30", true},
                      // The stop prompt itself is shown while the key is awaited.
                      PaintCase{"type thirty.txt /p", "screen\ntype s\n", "to stop...", false}),
    support::case_names([](const PaintCase& c) { return c.command + " " + c.after; }));

TEST_F(TypeScript, WithoutPagingThereIsNoStop) {
  c_file("sixty.txt", text_of(numbered(1, 60)));
  Lines want = numbered(1, 60);
  want.push_back("");
  EXPECT_EQ(type_out("type sixty.txt"), want);
}

}  // namespace
