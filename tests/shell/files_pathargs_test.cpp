// The path steps of copy, del and ren: the name-pattern table, the found-name merge, the path
// limits, directory arguments and the same-file test over a small fixture drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "shell/pathargs.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct PatternCase {
  const char* found;
  const char* pattern;
  const char* result;
};

class PathArgsPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(PathArgsPattern, Substitutes) {
  const PatternCase& c = GetParam();
  char buf[sh::PATH_SIZE];
  sh::copy_path(buf, sizeof buf, c.pattern);
  sh::apply_pattern(buf, sizeof buf, c.found);
  EXPECT_STREQ(buf, c.result) << c.found << " / " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathArgsPattern,
    testing::Values(PatternCase{"REPORT", "*", "REPORT"}, PatternCase{"REPORT", "A*", "AEPORT"},
                    PatternCase{"REPORT", "??X", "REX"}, PatternCase{"REPORT", "*B", "REPORT"},
                    PatternCase{"AB", "????????", "AB"}, PatternCase{".TXT", ".*", ".TXT"},
                    PatternCase{".TXT", ".B*", ".BXT"}, PatternCase{".EXE", ".?X?", ".EXE"},
                    PatternCase{"", ".*", "."},
                    // no wildcard: left as typed, even longer than the found part
                    PatternCase{"AB", "NEWNAME", "NEWNAME"}, PatternCase{".TXT", ".bak", ".bak"},
                    // '*' past the end of the found part takes nothing
                    PatternCase{"AB", "ABCD*", "ABCD"}, PatternCase{"AB", "?*", "AB"},
                    PatternCase{"REPORT", "X?", "XE"}, PatternCase{"", "?", ""}),
    support::case_names(
        [](const PatternCase& c) { return std::string(c.found) + " " + c.pattern; }));

TEST(PathArgsPattern, NeverWritesPastTheBuffer) {
  char buf[5] = "*";
  sh::apply_pattern(buf, sizeof buf, "REPORTXX");
  EXPECT_STREQ(buf, "REPO");
}

struct NamesCase {
  const char* found;
  const char* src;
  const char* dest;
  const char* actual_src;
  const char* actual_dest;
};

class PathArgsNames : public testing::TestWithParam<NamesCase> {};

TEST_P(PathArgsNames, Merge) {
  const NamesCase& c = GetParam();
  char s[sh::PATH_SIZE], d[sh::PATH_SIZE];
  sh::make_actual_names(c.found, c.src, c.dest, s, d);
  EXPECT_STREQ(s, c.actual_src);
  EXPECT_STREQ(d, c.actual_dest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathArgsNames,
    testing::Values(NamesCase{"A.TXT", "a.txt", "b:\\*.*", "A.TXT", "b:\\A.TXT"},
                    NamesCase{"NAME.EXE", "c:\\dos\\*.exe", "C:\\WORK\\*.*", "c:\\dos\\NAME.EXE",
                              "C:\\WORK\\NAME.EXE"},
                    NamesCase{"X.TXT", "*.txt", "*.bak", "X.TXT", "X.bak"},
                    NamesCase{"A.TXT", "a.txt", "new", "A.TXT", "new.TXT"},
                    NamesCase{"A.TXT", "sub\\*.*", "C:\\WORK\\*.*", "sub\\A.TXT",
                              "C:\\WORK\\A.TXT"},
                    NamesCase{"A.TXT", "a.txt", "b:", "A.TXT", "b:A.TXT"},
                    NamesCase{"B.TXT", "*.txt", "all.dat", "B.TXT", "all.dat"},
                    NamesCase{"report.txt", "report.txt", "x*", "report.txt", "xeport.txt"},
                    NamesCase{"report.txt", "report.txt", "??x", "report.txt", "rex.txt"},
                    NamesCase{"a.txt", "c:\\temp\\a.txt", "b.txt", "c:\\temp\\a.txt", "b.txt"},
                    NamesCase{"README", "*.*", "sub\\*.*", "README", "sub\\README."},
                    NamesCase{"X.EXE", "/dos/*.exe", "*.bat", "/dos/X.EXE", "X.bat"},
                    // a typed name longer than 8.3 is cut as DOS cuts it
                    NamesCase{"A.TXT", "a.txt", "longername.text", "A.TXT", "longerna.tex"}),
    support::case_names([](const NamesCase& c) { return std::string(c.src) + " " + c.dest; }));

struct FitsCase {
  std::string path;
  bool fits;
};

class PathArgsFits : public testing::TestWithParam<FitsCase> {};

TEST_P(PathArgsFits, Limits) {
  EXPECT_EQ(sh::path_fits(GetParam().path.c_str()), GetParam().fits) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathArgsFits,
    testing::Values(FitsCase{"", true}, FitsCase{"a.txt", true}, FitsCase{"C:\\WORK\\*.*", true},
                    FitsCase{std::string(79, 'a'), true}, FitsCase{std::string(80, 'a'), false},
                    // directory part of exactly 65, and of 66, with and without a drive
                    FitsCase{std::string(64, 'd') + "\\x", true},
                    FitsCase{std::string(65, 'd') + "\\x", false},
                    FitsCase{"C:" + std::string(64, 'd') + "\\x", true},
                    FitsCase{"C:" + std::string(65, 'd') + "\\x", false},
                    FitsCase{std::string(64, 'd') + "\\..", false},
                    FitsCase{std::string(62, 'd') + "\\..", true},
                    // a long last name is cut by fnsplit, not refused
                    FitsCase{"sub\\" + std::string(30, 'n'), true}),
    support::case_names([](const FitsCase& c) { return c.path; }));

// A drive C: over a fresh temporary directory:
//   a.txt  b.txt  sub/ (c.txt)  x.dir/  and a deep chain of directories.
class PathArgsDrive : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    write("a.txt", "alpha");
    write("b.txt", "beta");
    fs::create_directory(root_ / "sub");
    write("sub/c.txt", "gamma");
    fs::create_directory(root_ / "x.dir");
    fs::path deep = root_;
    for (int k = 0; k < 8; ++k) deep /= "dddddddd";
    fs::create_directories(deep);
    std::string why;
    ASSERT_TRUE(dos::map_drive('C', root_.string(), "", false, &why)) << why;
    dos::set_start_directory(root_.string());
  }
  void TearDown() override { dos::fresh_state(); }
  void write(const char* name, const char* text) { support::write_file(root_ / name, text); }
  support::TempDir dir_{"/tmp/tb_pathargs_"};
  const fs::path& root_ = dir_.path();
};

TEST_F(PathArgsDrive, ExpandDirArg) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"sub", "sub\\*.*"},         {"SUB", "SUB\\*.*"},
      {"sub\\", "sub\\*.*"},       {"sub/", "sub/*.*"},
      {"x.dir", "x.dir\\*.*"},     {"sub\\.", "sub\\.\\*.*"},
      {"C:\\SUB", "C:\\SUB\\*.*"}, {"\\", "\\*.*"},
      {"C:\\", "C:\\*.*"},         {"a.txt", "a.txt"},
      {"*.txt", "*.txt"},          {"sub\\*", "sub\\*"},
      {"nothing", "nothing"},      {"nothing\\", "nothing\\*.*"},
      {"sub\\..", "sub\\..\\*.*"},   {"C:", "C:"},
      // A mask with '?' stays a mask, even when a directory is among what it matches.
      {"s?b", "s?b"},              {"x.di?", "x.di?"},
      {"????????.???", "????????.???"},
      // A typed directory name longer than 8.3 is cut as the search cut it to find it.
      {"ddddddddxx", "dddddddd\\*.*"}, {"C:\\X.DIRECTORY", "C:\\X.DIR\\*.*"},
  };
  for (const Case& c : cases) {
    char buf[sh::PATH_SIZE];
    sh::copy_path(buf, sizeof buf, c.in);
    EXPECT_EQ(sh::expand_dir_arg(buf, sizeof buf), 0) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST_F(PathArgsDrive, ExpandDirArgRefusesWhatWouldNotFit) {
  // The buffer: "sub\*.*" needs 8 bytes.
  char small[8] = "sub";
  EXPECT_EQ(sh::expand_dir_arg(small, 7), -1);
  EXPECT_STREQ(small, "sub");
  EXPECT_EQ(sh::expand_dir_arg(small, 8), 0);
  EXPECT_STREQ(small, "sub\\*.*");

  // A real directory whose mask has a directory part of 73 characters: cut to 65 it would
  // name another directory, so it is refused and left alone.
  std::string deep = "C:";
  for (int k = 0; k < 8; ++k) deep += "\\DDDDDDDD";
  char buf[sh::PATH_SIZE];
  sh::copy_path(buf, sizeof buf, deep.c_str());
  EXPECT_EQ(sh::expand_dir_arg(buf, sizeof buf), -1);
  EXPECT_EQ(std::string(buf), deep);
}

TEST_F(PathArgsDrive, SameHostFile) {
  ASSERT_EQ(link((root_ / "a.txt").c_str(), (root_ / "sub/hard.txt").c_str()), 0);
  ASSERT_EQ(symlink((root_ / "b.txt").c_str(), (root_ / "sub/soft.txt").c_str()), 0);
  EXPECT_TRUE(sh::same_host_file("a.txt", "a.txt"));
  EXPECT_TRUE(sh::same_host_file("a.txt", "C:\\A.TXT"));
  EXPECT_TRUE(sh::same_host_file("a.txt", "sub\\..\\a.txt"));
  EXPECT_TRUE(sh::same_host_file("a.txt", "sub\\hard.txt"));
  EXPECT_TRUE(sh::same_host_file("b.txt", "sub\\soft.txt"));
  EXPECT_FALSE(sh::same_host_file("a.txt", "b.txt"));
  EXPECT_FALSE(sh::same_host_file("sub\\c.txt", "c.txt"));
  EXPECT_FALSE(sh::same_host_file("a.txt", "missing.txt"));
  EXPECT_FALSE(sh::same_host_file("a.txt", "??x\\A.TXT"));
}

}  // namespace
