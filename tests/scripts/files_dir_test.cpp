// dir, run headless over fixture drives: path rules, attribute masks, columns, totals and the
// free-space line.
#include <sys/stat.h>

#include <regex>

#include "files_dirs_fixture.h"
#include "support/case_names.h"

namespace {

using namespace dirstest;

// Entry lines as stored in the window (the tab after the name reaches column 16).
std::string pad(const std::string& s, size_t w) {
  // The sizes are unsigned, so without the test a string longer than w would give a huge count
  // instead of a negative one. Such a string comes back uncut.
  return s + std::string(w > s.size() ? w - s.size() : 0, ' ');
}
std::string rjust(const std::string& s, size_t w) {
  return std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
}
// Must agree with fixed_time() in the fixture header, as must the date written out in dline.
const std::string kWhen = "  03-07-1994  14:05:32";
// The size ends at column 25 and two blanks follow, so the date starts at column 27, counted from
// 0.
std::string fline(const std::string& name, long size) {
  return pad(name, 16) + rjust(std::to_string(size), 9) + kWhen;
}
// "<DIR>" and six blanks take 11 columns, as many as a file's size and the two blanks after it, so
// the dates of files and directories line up.
std::string dline(const std::string& name) {
  return pad(name, 16) + "<DIR>      03-07-1994  14:05:32";
}

// C: root: a.txt 10, b.txt 200, readme 5, ro.txt 7 (read-only), x.y 3, sub\ (inner.txt 1,
// deep\), .hid 4 (hidden), fifo (a system entry). A: root: e1.txt to e8.txt (1 to 8 bytes),
// adir\.
class DirFixture : public DirsTest {
 protected:
  void SetUp() override {
    DirsTest::SetUp();
    c_file("a.txt", std::string(10, 'a'));
    c_file("b.txt", std::string(200, 'b'));
    c_file("readme", "hello");
    c_file("ro.txt", "7 bytes");
    c_file("x.y", "xyz");
    c_file(".hid", "hide");
    c_file("sub/inner.txt", "i");
    c_dir("sub/deep");
    mkfifo(host("fifo").c_str(), 0644);
    ::chmod(host("ro.txt").c_str(), 0444);
    // The sizes 1 to 8 add up to 36, the total the column test expects.
    for (int k = 1; k <= 8; ++k) a_file("e" + std::to_string(k) + ".txt", std::string(k, 'e'));
    a_dir("adir");
    // The times are set last: a file written afterwards would carry the current time and also
    // change that of its directory.
    fix_times(drive_);
    fix_times(a_drive());
  }
};

// The first word of each listed line: what a double-click on it would take.
Lines names(const Lines& out) {
  Lines n;
  for (size_t k = 1; k < out.size(); ++k) {  // after the "Dir of" header
    // The entries end at an empty line or at the totals. A listing with nothing but a header gives
    // no names.
    if (out[k].empty() || out[k].find("File(s) in") != std::string::npos) break;
    // When a line holds no blank, find returns npos and substr takes the whole line. Of a row with
    // several columns just the first name is taken.
    n.push_back(out[k].substr(0, out[k].find(' ')));
  }
  return n;
}

TEST_F(DirFixture, PlainListingWithTotalsAndFreeSpace) {
  auto s = session({"dir"});
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0].prompt, "C:\\>dir");
  const Lines& out = s[0].out;
  // Header, six entries, totals and free space: .hid and fifo are in the directory but a plain dir
  // leaves them out.
  ASSERT_EQ(out.size(), 9u) << ::testing::PrintToString(out);
  EXPECT_EQ(out[0], "Dir of *.*");
  EXPECT_EQ(out[1], "a.txt                  10  03-07-1994  14:05:32");
  EXPECT_EQ(out[2], "b.txt                 200  03-07-1994  14:05:32");
  EXPECT_EQ(out[3], "readme                  5  03-07-1994  14:05:32");
  EXPECT_EQ(out[4], "ro.txt                  7  03-07-1994  14:05:32");
  EXPECT_EQ(out[5], "sub             <DIR>      03-07-1994  14:05:32");
  EXPECT_EQ(out[6], "x.y                     3  03-07-1994  14:05:32");
  // 10 + 200 + 5 + 7 + 3 = 225; sub counts as an entry but adds no bytes.
  EXPECT_EQ(out[7], "    6 File(s) in 225 bytes");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out[8], m, std::regex(R"( {16}(\d+) bytes free)"))) << out[8];
  long long shown = std::stoll(m[1]);
  long long host = host_free_bytes(drive_);
  // The figure is the host's, in full: past 4 GB it is not cut to 32 bits.
  long long slack = std::max(host / 100, 64LL << 20);
  // Other programs may use the disk between the listing and the call above, so the figures may
  // differ by 1 percent, or by 64 MB if that is more.
  EXPECT_NEAR(static_cast<double>(shown), static_cast<double>(host), static_cast<double>(slack));
  // Above 8 GB the figure still exceeds 32 bits after the allowed difference is taken off, so the
  // check cannot fail by chance.
  if (host > (8LL << 30)) {
    EXPECT_GT(shown, 0xFFFFFFFFLL);
  }
}

struct PathCase {
  std::vector<std::string> before;  // commands run first
  std::string command;
  std::string header;
  Lines names;  // empty: only the header is printed
};

class DirPaths : public DirFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DirPaths, SearchPathAndEntries) {
  const PathCase& p = GetParam();
  Lines cmds = p.before;
  cmds.push_back(p.command);
  auto s = session(cmds);
  // The session has one step more than there are commands, the prompt left waiting, so the command
  // under test is at cmds.size() - 1.
  ASSERT_GT(s.size(), cmds.size());
  const Lines& out = s[cmds.size() - 1].out;
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "Dir of " + p.header);
  if (p.names.empty()) {
    // When nothing is found, neither totals nor free space follow the header.
    EXPECT_EQ(out.size(), 1u) << ::testing::PrintToString(out);
  } else {
    EXPECT_EQ(names(out), p.names);
  }
}

// Directories and bare drives are searched with *.* below them; masks and names with an extension
// are searched as typed. readme is a file, but without an extension it is also given \*.* and so
// finds nothing. The two dots are kept as they are and list a single entry.
INSTANTIATE_TEST_SUITE_P(
    Table, DirPaths,
    ::testing::Values(PathCase{{}, "dir sub", "sub\\*.*", {".", "..", "deep", "inner.txt"}},
                      PathCase{{}, "dir sub\\", "sub\\*.*", {".", "..", "deep", "inner.txt"}},
                      PathCase{{}, "dir *.txt", "*.txt", {"a.txt", "b.txt", "ro.txt"}},
                      PathCase{{}, "dir x.y", "x.y", {"x.y"}},
                      PathCase{{"cd sub"}, "dir ..", "..", {".."}},
                      PathCase{{}, "dir readme", "readme\\*.*", {}},
                      PathCase{{}, "dir nothere.txt", "nothere.txt", {}},
                      PathCase{{}, "dir q:", "q:\\*.*", {}},
                      // The root of A, not its current directory.
                      PathCase{{"cd a:\\adir", "c:"},
                               "dir a:",
                               "a:\\*.*",
                               {"adir", "e1.txt", "e2.txt", "e3.txt", "e4.txt", "e5.txt", "e6.txt",
                                "e7.txt", "e8.txt"}},
                      PathCase{{}, "dir a:\\adir", "a:\\adir\\*.*", {".", ".."}}),
    support::case_names([](const PathCase& c) {
      return support::words_text(c.before, "") + " " + c.command;
    }));

// Attribute letters of each line under /T, keyed by name; the hidden file's name is an alias.
struct MaskCase {
  std::string switches;
  Lines names;  // "(hidden)" stands for the hidden file's alias
};

class DirMasks : public DirFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(DirMasks, ListedEntries) {
  // The hidden file is listed under an alias the table cannot know beforehand, so a first command
  // fetches it from the same session.
  auto s = session({"dir /AH /T", "dir " + GetParam().switches});
  ASSERT_GE(s.size(), 3u);
  // The hidden file alone, with its letters.
  Lines hidden = names(s[0].out);
  ASSERT_EQ(hidden.size(), 1u) << ::testing::PrintToString(s[0].out);
  // The four places stand for archive, read-only, hidden and system, with a dot where the
  // attribute is not set.
  EXPECT_NE(s[0].out[1].find("A.H."), std::string::npos) << s[0].out[1];
  Lines want;
  for (const std::string& n : GetParam().names) want.push_back(n == "(hidden)" ? hidden[0] : n);
  Lines got = names(s[1].out);
  // Both sides are sorted because the alias has no fixed place in the table's order.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want) << ::testing::PrintToString(s[1].out);
}

// Plain letters add up: /AH /AS lists both kinds. A letter with a minus starts again from
// everything, 0x37, and takes its own bit away: 0x37 - 0x02 = 0x35 for hidden, 0x37 - 0x10 = 0x27
// for directories. What stood before it is lost, but a letter after it adds its bit again, so /A-H
// /AH is back at 0x37.
INSTANTIATE_TEST_SUITE_P(
    Table, DirMasks,
    ::testing::Values(
        MaskCase{"/AH /AS", {"(hidden)", "fifo"}}, MaskCase{"/AS", {"fifo"}},
        MaskCase{"/AR", {"ro.txt"}},
        // 0x35: the /AR is discarded; everything but the hidden file.
        MaskCase{"/AR /A-H", {"a.txt", "b.txt", "fifo", "readme", "ro.txt", "sub", "x.y"}},
        // 0x37: everything.
        MaskCase{"/A-H /AH",
                 {"(hidden)", "a.txt", "b.txt", "fifo", "readme", "ro.txt", "sub", "x.y"}},
        MaskCase{"/AL", {"(hidden)", "a.txt", "b.txt", "fifo", "readme", "ro.txt", "sub", "x.y"}},
        // 0x27: directories carry no archive bit here, so none is listed.
        MaskCase{"/A-D", {"(hidden)", "a.txt", "b.txt", "fifo", "readme", "ro.txt", "x.y"}},
        MaskCase{"/AD", {"sub"}}),
    support::case_names([](const MaskCase& c) { return c.switches; }));

TEST_F(DirFixture, AttributeLettersReplaceDateAndTimeAndOverrideWide) {
  // /T wins over /W: each entry keeps a line of its own. The second command also shows that
  // switches may be typed in lower case.
  auto s = session({"dir /W /T", "dir /as /t"});
  ASSERT_GE(s.size(), 3u);
  const Lines& out = s[0].out;
  ASSERT_GE(out.size(), 7u);
  EXPECT_EQ(out[1], pad("a.txt", 16) + rjust("10", 9) + "  A...");
  EXPECT_EQ(out[4], pad("ro.txt", 16) + rjust("7", 9) + "  AR..");
  // A directory has none of the four letters set, so just dots appear where its date would start.
  EXPECT_EQ(out[5], pad("sub", 16) + "<DIR>      ....");
  EXPECT_EQ(s[1].out[1], pad("fifo", 16) + rjust("0", 9) + "  ...S");
}

TEST_F(DirFixture, EightEntriesInFourColumnsLeaveAnEmptyLineBeforeTheTotals) {
  auto s = session({"dir a:*.txt /W", "dir a:*.txt /4", "dir a:*.txt /3", "dir a:*.txt /1"});
  ASSERT_GE(s.size(), 5u);
  // Each name takes "%-13s\t " from where the last one ended: the tab stops fall at 16, 32, 48.
  const std::string row1 = "e1.txt           e2.txt          e3.txt          e4.txt";
  const std::string row2 = "e5.txt           e6.txt          e7.txt          e8.txt";
  for (int k : {0, 1}) {
    const Lines& out = s[k].out;
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[1], row1);
    EXPECT_EQ(out[2], row2);
    // The eighth name fills its row, which ends the line, and the totals still begin with a line
    // break of their own.
    EXPECT_EQ(out[3], "");
    EXPECT_EQ(out[4], "    8 File(s) in 36 bytes");
  }
  // Eight names in three columns make rows of 3, 3 and 2. The last row is not full, so here the
  // totals follow without an empty line.
  const Lines& three = s[2].out;
  ASSERT_GE(three.size(), 5u);
  EXPECT_EQ(three[1], "e1.txt           e2.txt          e3.txt");
  EXPECT_EQ(three[3], "e7.txt           e8.txt");
  EXPECT_EQ(three[4], "    8 File(s) in 36 bytes");
  // A single column is the ordinary listing, with size and date.
  EXPECT_EQ(s[3].out[1], fline("e1.txt", 1));
}

TEST_F(DirFixture, UpperCaseSwitch) {
  auto s = session({"dir sub /c"});
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(names(s[0].out), (Lines{".", "..", "DEEP", "INNER.TXT"}));
  EXPECT_EQ(s[0].out[3], dline("DEEP"));
}

TEST_F(DirFixture, InvalidSwitchesShowTheWordAndTheHelpPage) {
  // An unknown letter, a column count of zero, /A without a letter and /A- with an unknown one.
  for (const char* sw : {"/x", "/0", "/A", "/A-X"}) {
    auto s = session({std::string("dir ") + sw + " sub"});
    ASSERT_GE(s.size(), 2u);
    std::string up = sw;
    for (char& ch : up) ch = static_cast<char>(toupper(ch));
    // The valid path after the switch is not listed: the message, with the switch in upper case,
    // is the whole output.
    EXPECT_EQ(s[0].out, (Lines{"Invalid Parameter - " + up})) << sw;
    EXPECT_TRUE(detail_shows("Syntax: dir [path]")) << sw;
  }
}

TEST_F(DirFixture, HelpRequestPrintsNothing) {
  // The /? comes first and settles the matter, so the invalid /x after it brings no message.
  auto s = session({"dir /? /x"});
  ASSERT_GE(s.size(), 2u);
  EXPECT_TRUE(s[0].out.empty());
  EXPECT_TRUE(detail_shows("Syntax: dir [path]"));
}

TEST_F(DirsTest, FreeSpaceIsThatOfTheCurrentDrive) {
  // A on a file system other than C's, when the host has one with a clearly other figure.
  const support::TempDir other_dir("/dev/shm/tb_files_");
  if (other_dir.path().empty()) GTEST_SKIP() << "no second file system";
  const fs::path& other = other_dir.path();
  c_file("c.txt", "c");
  other_dir.write("a.txt", "a");
  long long fc = host_free_bytes(drive_), fa = host_free_bytes(other);
  long long slack = std::max(fc / 100, 64LL << 20);
  // With the figures at least four margins apart, the ranges accepted for the two drives cannot
  // overlap, and the figure of the wrong drive would fail the checks below.
  if (std::llabs(fc - fa) < 4 * slack)
    GTEST_SKIP() << "both file systems report about the same free space";
  // The first dir lists A while C is current and must show C's free space; the last one runs after
  // the change to A. The drive is mapped by hand because a_drive() is not called here.
  auto s = session({"dir a:\\", "a:", "dir"}, "", {"--drive", "A:=" + other.string()});
  ASSERT_GE(s.size(), 4u);
  auto figure = [](const Lines& out) {
    std::smatch m;
    for (const std::string& l : out)
      if (std::regex_match(l, m, std::regex(R"( {16}(\d+) bytes free)"))) return std::stoll(m[1]);
    // Marks a listing that has no free-space line.
    return -1LL;
  };
  EXPECT_EQ(s[0].out[0], "Dir of a:\\*.*");
  EXPECT_NEAR(static_cast<double>(figure(s[0].out)), static_cast<double>(fc),
              static_cast<double>(slack));
  EXPECT_NEAR(static_cast<double>(figure(s[2].out)), static_cast<double>(fa),
              static_cast<double>(slack));
}

TEST_F(DirsTest, TotalsCountDirectoriesAndSumSizesPast4GB) {
  c_dir("big");
  // Sparse files: no disk space is used.
  for (const char* n : {"big/one.bin", "big/two.bin"}) {
    c_file(n, "");
    std::error_code ec;
    // 3 GB is 3221225472 bytes, which still fits in 32 bits unsigned; two of them make 6442450944,
    // which does not.
    fs::resize_file(host(n), 3LL << 30, ec);
    if (ec) GTEST_SKIP() << "cannot make a 3 GB sparse file: " << ec.message();
  }
  // Resizing changes a file's time, so the fixed time has to be set after it.
  fix_times(drive_);
  auto s = session({"dir big"});
  ASSERT_GE(s.size(), 2u);
  // Ten digits overrun the nine columns of the size, so the number starts right at column 16.
  EXPECT_TRUE(contains_line(s[0].out, pad("one.bin", 16) + "3221225472  03-07-1994"));
  // The two files and the entries . and .. make four.
  EXPECT_TRUE(contains_line(s[0].out, "    4 File(s) in 6442450944 bytes"))
      << ::testing::PrintToString(s[0].out);
}

}  // namespace

TEST_F(DirFixture, LongestPathFitsTheSearchPath) {
  // 49 characters, the longest word the shell takes: the search path grows to 53.
  const std::string path = "sub\\" + std::string(45, 'p');
  auto s = session({"dir " + path});
  ASSERT_GE(s.size(), 2u);
  // No such directory exists, so the header is all there is; it must show the 49 characters and
  // the added \*.* without a cut.
  EXPECT_EQ(s[0].out, (Lines{"Dir of " + path + "\\*.*"}));
}

TEST_F(DirFixture, ListingAndPromptAreShownOnTheScreen) {
  for (const char* command : {"dir sub", "dir nothere.txt"}) {
    session({command}, "screen\n");
    const std::string screen = last.screen(0);
    // The search for the prompt starts at the listing's own text; from the top of the screen it
    // would find the prompt the command was typed at.
    const size_t at =
        screen.find(std::string(command) == "dir sub" ? "File(s) in 1 bytes" : "Dir of nothere");
    ASSERT_NE(at, std::string::npos) << command << "\n" << screen;
    EXPECT_NE(screen.find("C:\\>", at), std::string::npos) << command << "\n" << screen;
  }
}

TEST_F(DirFixture, RedirectedListingGoesToTheClipWindow) {
  auto s = session({"dir sub />1"});
  ASSERT_GE(s.size(), 2u);
  // Nothing of the redirected listing may show up in the main window.
  EXPECT_EQ(s[0].out, Lines{});
  Lines clip;
  // session() trims just the main window's lines, so those of this window are trimmed here before
  // they are compared.
  for (const std::string& l : last.window("Tarnbeck Clipboard 1 (dir)"))
    clip.push_back(support::rstrip(l));
  ASSERT_GE(clip.size(), 5u) << last.out;
  EXPECT_EQ(clip[0], "Dir of sub\\*.*");
  EXPECT_EQ(names(clip), (Lines{".", "..", "deep", "inner.txt"}));
  EXPECT_EQ(clip[5], "    4 File(s) in 1 bytes");
}
