// Ctrl+C and Ctrl+Break, run headless: a command at work stops between two of its steps (the
// key comes as a busy action, at the command's own look for input), a question waiting for y/n
// stops, the prompt drops its line, and what was done stays done.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "script_runner.h"
#include "support/case_names.h"

namespace {

using scripttest::Lines;
using scripttest::Result;
using scripttest::ScriptTest;
using scripttest::type_line;

// Ten lines of 19 characters and a line feed: exactly the first block that type reads.
std::string ten_lines() {
  std::string s;
  for (int i = 1; i <= 10; ++i) s += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " of the file\n";
  return s;
}

Lines ten_lines_shown() {
  Lines l;
  for (int i = 1; i <= 10; ++i) l.push_back("line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " of the file");
  return l;
}

class ShellBreak : public ScriptTest {
 protected:
  // A file of `size` bytes that takes no room: the text, then a hole.
  void make_sparse(const std::string& rel, const std::string& text, off_t size) {
    make_file(rel, text);
    ASSERT_EQ(::truncate(host(rel).c_str(), size), 0);
  }
  off_t size_of(const std::string& rel) const {
    struct ::stat st {};
    return ::stat(host(rel).c_str(), &st) == 0 ? st.st_size : -1;
  }
};

// type looks for a break after each step of 4096 bytes of the file: the first step of this
// one is the ten lines and 3896 NUL bytes, shown as blanks in lines broken after 201 columns
// (two rows each in the window). What the step showed stays; nothing after it is shown.
constexpr int kStep = 4096;

// The rows after the ten lines up to the ^C: blank, and no more than one step can show.
void expect_one_step_of_blanks(const Lines& got, std::size_t from, std::size_t caret_c,
                               const std::string& numbered_prefix = "") {
  ASSERT_GT(caret_c, from);
  for (std::size_t k = from; k < caret_c; ++k) {
    const std::string& row = got[k];
    const bool numbered = !numbered_prefix.empty() && row.size() > 2 && row.compare(row.size() - 2, 2, ">>") == 0;
    EXPECT_TRUE(row.empty() || numbered) << "row " << k << ": " << row;
  }
  const std::size_t most = 2 * (kStep - 200) / 201 + 2;
  EXPECT_LE(caret_c - from, numbered_prefix.empty() ? most : 3 * most);
}

std::size_t index_of(const Lines& got, const std::string& line) {
  for (std::size_t k = 0; k < got.size(); ++k)
    if (got[k] == line) return k;
  return got.size();
}

TEST_F(ShellBreak, TypeOfAHugeSparseFileStopsAfterTheBlockShown) {
  ASSERT_EQ(ten_lines().size(), 200u);
  make_sparse("BIG.TXT", ten_lines(), off_t{200} << 30);  // 200 GiB
  const Result r = run(type_line("type big.txt") + "busy key Ctrl+C\n" + type_line("ver /?x"));
  ASSERT_EQ(r.status, 0) << r.err;
  Lines want{"C:\\>type big.txt"};
  for (const std::string& l : ten_lines_shown()) want.push_back(l);
  const Lines got = r.trimmed_window("Tarnbeck");
  ASSERT_GE(got.size(), want.size() + 2);
  EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<long>(want.size())), want);
  const std::size_t caret_c = index_of(got, "^C");
  ASSERT_LT(caret_c + 1, got.size());
  expect_one_step_of_blanks(got, want.size(), caret_c);
  EXPECT_EQ(got[caret_c + 1], "C:\\>ver /?x");
}

TEST_F(ShellBreak, CtrlBreakStopsTypeAsCtrlCDoes) {
  make_sparse("BIG.TXT", ten_lines(), off_t{1} << 30);
  const Result r = run(type_line("type big.txt /l") + "busy key Ctrl+Break\n");
  ASSERT_EQ(r.status, 0) << r.err;
  Lines want{"C:\\>type big.txt /l"};
  int k = 1;
  for (const std::string& l : ten_lines_shown()) want.push_back(std::to_string(k++) + ">>" + l);
  want.push_back("11>>");
  const Lines got = r.trimmed_window("Tarnbeck");
  ASSERT_GE(got.size(), want.size() + 2);
  EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<long>(want.size())), want);
  const std::size_t caret_c = index_of(got, "^C");
  ASSERT_LT(caret_c + 1, got.size());
  expect_one_step_of_blanks(got, want.size(), caret_c, ">>");
  EXPECT_EQ(got[caret_c + 1], "C:\\>");
  EXPECT_EQ(caret_c + 2, got.size());
}

TEST_F(ShellBreak, DirStopsBeforeItsTotals) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) make_file(n, "x");
  const Result r = run(type_line("dir") + "busy key Ctrl+C\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"), (Lines{"C:\\>dir", "Dir of *.*", "^C", "C:\\>"}));
}

TEST_F(ShellBreak, CopyStoppedInsideAFileKeepsThePartCopiedClosed) {
  make_sparse("BIG.BIN", "head", off_t{1} << 30);
  // The first look is before the file, the second after its first 40000-byte block.
  const Result r = run(type_line("copy big.bin part.bin") + "busy 2 key Ctrl+C\n" + type_line("del part.bin"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"),
            (Lines{"C:\\>copy big.bin part.bin", "^C", "C:\\>del part.bin", "Erasing PART.BIN",
                   "    1 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(size_of("BIG.BIN"), off_t{1} << 30);
  EXPECT_FALSE(exists("PART.BIN"));  // closed: del could erase it
}

TEST_F(ShellBreak, CopyOfManyFilesStopsBetweenFiles) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) make_file(n, n);
  make_dir("OUT");
  // Looks: before A, before B.
  const Result r = run(type_line("copy *.txt out") + "busy 2 key Ctrl+C\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"),
            (Lines{"C:\\>copy *.txt out", "A.TXT => out\\A.TXT", "^C", "C:\\>"}));
  EXPECT_EQ(content("OUT/a.txt"), "A.TXT");  // new files take lower-case host names
  EXPECT_FALSE(exists("OUT/b.txt"));
}

struct QuestionCase {
  std::string name;
  std::string command;
  std::string keys;  // script lines after the command
  Lines out;         // after the command's prompt line
  std::vector<std::string> left;  // files still there
  std::vector<std::string> gone;
};

class ShellBreakQuestion : public ShellBreak, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ShellBreakQuestion, StopsTheCommandAndLeavesTheRest) {
  const QuestionCase& c = GetParam();
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) make_file(n, n);
  make_dir("OUT");
  const Result r = run(type_line(c.command) + c.keys);
  ASSERT_EQ(r.status, 0) << r.err;
  Lines want{"C:\\>" + c.command};
  for (const std::string& l : c.out) want.push_back(l);
  want.push_back("C:\\>");
  EXPECT_EQ(r.trimmed_window("Tarnbeck"), want);
  for (const std::string& f : c.left) EXPECT_TRUE(exists(f)) << f;
  for (const std::string& f : c.gone) EXPECT_FALSE(exists(f)) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellBreakQuestion,
    ::testing::Values(
        QuestionCase{"DelPAtTheSecondFile", "del /p *.txt", "key y\nkey Ctrl+C\n",
                     {"Erase A.TXT (y/n/s)?y", "Erasing A.TXT", "Erase B.TXT (y/n/s)?^C"},
                     {"B.TXT", "C.TXT"}, {"A.TXT"}},
        QuestionCase{"DelAllAtAreYouSure", "del *.*", "key Ctrl+C\n",
                     {"Erasing *.*. Are you sure (y/n)?^C"}, {"A.TXT", "B.TXT", "C.TXT"}, {}},
        QuestionCase{"CopyPAtTheFirstFile", "copy /p *.txt out", "key Ctrl+Break\n",
                     {"Copy A.TXT to out\\A.TXT (y/n/s)?^C"}, {"A.TXT"}, {"OUT/a.txt"}},
        QuestionCase{"CopyROverwrite", "copy /r a.txt b.txt", "key Ctrl+C\n",
                     {"b.txt exists. Overwrite (y/n)?^C"}, {"B.TXT"}, {}},
        QuestionCase{"ShutdownAsks", "shutdown", "key Ctrl+C\n",
                     {"This command will shut down windows!", "Are You Sure(Y/N)?^C"}, {"A.TXT"}, {}},
        QuestionCase{"RenPAtTheFirstFile", "ren /p a.txt d.txt", "key Ctrl+C\n",
                     {"Renaming a.txt to d.txt. Are you sure (y/n/s)?^C"}, {"A.TXT"}, {"d.txt"}}),
    support::case_names([](const QuestionCase& c) { return c.name; }));

TEST_F(ShellBreak, CopyROverwriteStopLeavesTheFileAsItWas) {
  make_file("A.TXT", "new");
  make_file("B.TXT", "old");
  const Result r = run(type_line("copy /r a.txt b.txt") + "key Ctrl+C\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(content("B.TXT"), "old");
}

TEST_F(ShellBreak, AtThePromptTheTypedLineIsDropped) {
  const Result r = run("type dir /w\nkey Ctrl+C\n" + type_line("ver /?x"));
  ASSERT_EQ(r.status, 0) << r.err;
  Lines got = r.trimmed_window("Tarnbeck");
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "C:\\>dir /w^C");
  EXPECT_EQ(got[1], "C:\\>ver /?x");
}

TEST_F(ShellBreak, AtThePagingPauseItStops) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "row " + std::to_string(i) + "\n";
  make_file("ROWS.TXT", text);
  const Result r = run(type_line("type rows.txt /p") + "key Ctrl+C\n");
  ASSERT_EQ(r.status, 0) << r.err;
  Lines got = r.trimmed_window("Tarnbeck");
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[got.size() - 2], "(Pause) Press any key to continue, or (S) to stop...^C");
  EXPECT_EQ(got.back(), "C:\\>");
}

TEST_F(ShellBreak, TasksStopsBeforeItsList) {
  const Result r = run(type_line("tasks") + "busy key Ctrl+C\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.trimmed_window("Tarnbeck"), (Lines{"C:\\>tasks", std::string(24, ' ') + "Task List", "", "^C", "C:\\>"}));
}

struct BadBusy {
  std::string name;
  std::string script;
  std::string why;
};

class ShellBreakBadScript : public ShellBreak, public ::testing::WithParamInterface<BadBusy> {};

TEST_P(ShellBreakBadScript, IsRefusedWithItsLine) {
  const BadBusy& c = GetParam();
  const Result r = run(c.script);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellBreakBadScript,
    ::testing::Values(
        // A busy key while no command works: the run would otherwise go on without it.
        BadBusy{"NoCommandAtWork", "# the prompt waits\nbusy key Ctrl+C\n", "script line 2: the program waits"},
        BadBusy{"NotAKey", "busy dump\n", "script line 1: busy takes a key, type, screen or shot action"},
        BadBusy{"ZeroLooks", "busy 0 key Ctrl+C\n", "script line 1: busy counts looks"}),
    support::case_names([](const BadBusy& c) { return c.name; }));

}  // namespace
