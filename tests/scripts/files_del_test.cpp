// del, delete and erase, run headless over a fixture drive C:.
#include <algorithm>

#include "scripts/files_copy_fixture.h"

namespace {

using namespace filestest;

// Three small files, two .txt and one .dat, so a mask such as *.txt has something to leave behind.
// The tests compare the whole main window, so a missing, extra or reordered line fails them.
class FilesDel : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    c.write("a.txt", "a");
    c.write("b.txt", "b");
    c.write("c.dat", "c");
  }
};

// The q is echoed but is neither yes nor no, so the question stays open until the y; both keys end
// up on the prompt line.
TEST_F(FilesDel, AllFilesAskFirst) {
  EXPECT_EQ(main_of(cmd("del *.*") + keys("qy")),
            (Lines{"C:\\>del *.*", "Erasing *.*. Are you sure (y/n)?qy", "Erasing A.TXT",
                   "Erasing B.TXT", "Erasing C.DAT", "    3 File(s) erased.", "C:\\>"}));
  EXPECT_TRUE(c.list().empty());
}

// The count line here has a small f in "file(s)", as it has when a run is stopped with s. Runs
// that reach their end or meet an error print "File(s)", so the case matters in these
// expectations.
TEST_F(FilesDel, AllFilesAnsweredNo) {
  EXPECT_EQ(main_of(cmd("del *.*") + keys("N")),
            (Lines{"C:\\>del *.*", "Erasing *.*. Are you sure (y/n)?N", "    0 file(s) erased.",
                   "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"a.txt", "b.txt", "c.dat"}));
}

TEST_F(FilesDel, YesSwitchAndOtherAllMasksDoNotAsk) {
  for (const char* line : {"del *.* /y", "erase *", "delete ????????.???"}) {
    // Each round erases everything, so the files have to be put back before the next command.
    c.write("a.txt", "a");
    c.write("b.txt", "b");
    c.write("c.dat", "c");
    EXPECT_EQ(main_of(cmd(line)),
              (Lines{std::string("C:\\>") + line, "Erasing A.TXT", "Erasing B.TXT", "Erasing C.DAT",
                     "    3 File(s) erased.", "C:\\>"}))
        << line;
    EXPECT_TRUE(c.list().empty()) << line;
  }
}

// A bare directory name is taken as sub\*.*, and the question names that mask. The files in it go,
// while the directory inner and sub itself stay.
TEST_F(FilesDel, DirectoryArgumentErasesItsFilesAfterAsking) {
  c.write("sub/x.txt", "x");
  c.write("sub/y.txt", "y");
  c.mkdir("sub/inner");
  EXPECT_EQ(main_of(cmd("del sub") + keys("y")),
            (Lines{"C:\\>del sub", "Erasing sub\\*.*. Are you sure (y/n)?y", "Erasing sub\\X.TXT",
                   "Erasing sub\\Y.TXT", "    2 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list("sub"), (Lines{"inner"}));
  c.write("sub/x.txt", "x");
  // The trailing backslash is not doubled: "sub\" gives the same sub\*.* in the question as "sub"
  // does.
  EXPECT_EQ(main_of(cmd("del sub\\") + keys("n")),
            (Lines{"C:\\>del sub\\", "Erasing sub\\*.*. Are you sure (y/n)?n",
                   "    0 file(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list("sub"), (Lines{"inner", "x.txt"}));
}

// The mask is not *.*, so there is no question for the whole run, only one per file. Refusing each
// file still counts as a completed run, hence the capital F with a count of 0.
TEST_F(FilesDel, PauseAnsweredNoForEveryFile) {
  EXPECT_EQ(main_of(cmd("del *.txt /P") + keys("nN")),
            (Lines{"C:\\>del *.txt /P", "Erase A.TXT (y/n/s)?n", "Erase B.TXT (y/n/s)?N",
                   "    0 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"a.txt", "b.txt", "c.dat"}));
}

// /y wins over /p: it drops the question for the whole mask and also the one for each file.
TEST_F(FilesDel, PauseWithYesAsksNothing) {
  EXPECT_EQ(main_of(cmd("del *.* /p /y")),
            (Lines{"C:\\>del *.* /p /y", "Erasing A.TXT", "Erasing B.TXT", "Erasing C.DAT",
                   "    3 File(s) erased.", "C:\\>"}));
  EXPECT_TRUE(c.list().empty());
}

TEST_F(FilesDel, PauseStopAfterTwo) {
  // A fourth file gives the stop something to spare: s at C.DAT keeps that file and also D.DAT,
  // which is never asked about.
  c.write("d.dat", "d");
  // The first y answers the question for *.*; y, Y and s then answer for A.TXT, B.TXT and C.DAT in
  // turn.
  EXPECT_EQ(main_of(cmd("del *.* /p") + keys("y") + keys("yYs")),
            (Lines{"C:\\>del *.* /p", "Erasing *.*. Are you sure (y/n)?y", "Erase A.TXT (y/n/s)?y",
                   "Erasing A.TXT", "Erase B.TXT (y/n/s)?Y", "Erasing B.TXT",
                   "Erase C.DAT (y/n/s)?s", "    2 file(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"c.dat", "d.dat"}));
}

// /Q drops the "Erasing" line after a yes, but neither the questions nor the final count.
TEST_F(FilesDel, PauseQuietStillAsks) {
  EXPECT_EQ(main_of(cmd("del *.txt /P /Q") + keys("ny")),
            (Lines{"C:\\>del *.txt /P /Q", "Erase A.TXT (y/n/s)?n", "Erase B.TXT (y/n/s)?y",
                   "    1 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"a.txt", "c.dat"}));
}

// The run ends at the first failure instead of skipping it: c.dat could be erased but is left, and
// the count covers only A.TXT, erased before the error.
TEST_F(FilesDel, ReadOnlyFileInTheMiddleStops) {
  c.read_only("b.txt");
  EXPECT_EQ(main_of(cmd("del *.* /Y")),
            (Lines{"C:\\>del *.* /Y", "Erasing A.TXT", "Error in erasing file.",
                   "    1 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"b.txt", "c.dat"}));
  EXPECT_EQ(c.read("b.txt"), "b");
}

// Runs long enough for the host to let erased files go in the background stop as short ones do:
// at the first file that may not be erased, or at the break between two files. Every file from
// there on stays as it was, and only the files reported are gone.
class FilesDelMany : public FilesDel {
 protected:
  static constexpr int kFiles = 80;
  // Starting at 100 keeps the numbers three digits wide (f100 to f179), so name order is number
  // order. With plain numbers f10 would sort before f2, and the expected sequences would not hold.
  static std::string name(int i) { return "f" + std::to_string(100 + i) + ".txt"; }
  void SetUp() override {
    FilesDel::SetUp();
    // Each file holds its own name, so a file left with another's bytes would be noticed.
    for (int i = 0; i < kFiles; ++i) c.write(name(i), name(i));
  }
  static Lines erasing(int n) {
    Lines out;
    for (int i = 0; i < n; ++i) out.push_back("Erasing F" + std::to_string(100 + i) + ".TXT");
    return out;
  }
  // The files from `from` on, with the fixture's own, are there with their bytes.
  void expect_left_from(int from) {
    Lines left{"a.txt", "b.txt", "c.dat"};
    for (int i = from; i < kFiles; ++i) left.push_back(name(i));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(c.list(), left);
    for (int i = from; i < kFiles; ++i) EXPECT_EQ(c.read(name(i)), name(i)) << name(i);
  }
};

// name(50) is f150.txt, so the 50 files f100 to f149 go first. The count is set in five columns,
// which is why 50 has three blanks before it and a single digit has four.
TEST_F(FilesDelMany, AReadOnlyFileInTheMiddleStopsTheRest) {
  c.read_only(name(50));
  Lines want{"C:\\>del f*.txt /y"};
  for (const std::string& l : erasing(50)) want.push_back(l);
  for (const char* l : {"Error in erasing file.", "   50 File(s) erased.", "C:\\>"}) want.push_back(l);
  EXPECT_EQ(main_of(cmd("del f*.txt /y")), want);
  expect_left_from(50);
}

// After a break no count is printed, only ^C and the prompt. F100 to F129 are gone and f130.txt is
// the first one left.
TEST_F(FilesDelMany, ABreakStopsBetweenTwoFiles) {
  // del looks for a break once before each file: the 31st look comes before the 31st file.
  Lines want{"C:\\>del f*.txt /y"};
  for (const std::string& l : erasing(30)) want.push_back(l);
  for (const char* l : {"^C", "C:\\>"}) want.push_back(l);
  EXPECT_EQ(main_of(cmd("del f*.txt /y") + "busy 31 key Ctrl+C\n"), want);
  expect_left_from(30);
}

TEST_F(FilesDel, HiddenFilesAndDirectoriesStay) {
  c.write(".hidden", "h");
  c.write("sub/x.txt", "x");
  c.mkdir("empty.dir");
  EXPECT_EQ(main_of(cmd("del *.* /y /q")),
            (Lines{"C:\\>del *.* /y /q", "    3 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{".hidden", "empty.dir", "sub"}));
  EXPECT_EQ(c.list("sub"), (Lines{"x.txt"}));
  // Neither a mask that matches only a directory nor the exact name of a hidden file finds
  // anything.
  EXPECT_EQ(
      main_of(cmd("del *.dir") + cmd("del .hidden")),
      (Lines{"C:\\>del *.dir", "File not found.", "C:\\>del .hidden", "File not found.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{".hidden", "empty.dir", "sub"}));
}

TEST_F(FilesDel, QuestionMarkMaskWithADirectoryAmongItsMatches) {
  // 0DIR comes first in name order and matches the mask; the mask still means files here.
  c.write("0dir/inner.txt", "keep");
  // No question appears, as it would if the match 0DIR were taken for a directory argument.
  EXPECT_EQ(main_of(cmd("del ????????.???")),
            (Lines{"C:\\>del ????????.???", "Erasing A.TXT", "Erasing B.TXT", "Erasing C.DAT",
                   "    3 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"0dir"}));
  EXPECT_EQ(c.read("0dir/inner.txt"), "keep");
}

TEST_F(FilesDel, LongDirectoryNameIsCutAsDosCutsIt) {
  c.write("verylong/x.txt", "x");
  // The name is cut to its first eight letters, verylong, which is the directory that exists. /y
  // keeps the question for a directory out of the way.
  EXPECT_EQ(main_of(cmd("del verylongname /y")),
            (Lines{"C:\\>del verylongname /y", "Erasing verylong\\X.TXT", "    1 File(s) erased.",
                   "C:\\>"}));
  EXPECT_TRUE(c.list("verylong").empty());
  EXPECT_EQ(c.list(), (Lines{"a.txt", "b.txt", "c.dat", "verylong"}));
}

TEST_F(FilesDel, SystemEntriesStay) {
  // A named pipe is neither file nor directory: a system entry, which no search of del finds.
  ASSERT_EQ(mkfifo((c / "pipe").c_str(), 0644), 0);
  EXPECT_EQ(main_of(cmd("del pipe") + cmd("del *.* /y /q")),
            (Lines{"C:\\>del pipe", "File not found.", "C:\\>del *.* /y /q",
                   "    3 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"pipe"}));
}

// The second name is dropped without a message, and b.txt stays.
TEST_F(FilesDel, OnlyTheFirstWordIsErased) {
  EXPECT_EQ(main_of(cmd("del a.txt b.txt")),
            (Lines{"C:\\>del a.txt b.txt", "Erasing A.TXT", "    1 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"b.txt", "c.dat"}));
}

TEST_F(FilesDel, InAnotherDirectory) {
  c.write("sub/x.txt", "x");
  c.write("sub/y.dat", "y");
  // The path is printed as typed, in small letters, with only the file name found in capitals.
  EXPECT_EQ(main_of(cmd("del c:\\sub\\*.txt")),
            (Lines{"C:\\>del c:\\sub\\*.txt", "Erasing c:\\sub\\X.TXT", "    1 File(s) erased.",
                   "C:\\>"}));
  EXPECT_EQ(c.list("sub"), (Lines{"y.dat"}));
}

TEST_F(FilesDel, SwitchesAndHelp) {
  // A wrong switch is caught before anything else happens: no question for *.*, no erasing, just
  // the message with the switch in capitals and the help page.
  Result r = run(cmd("del *.* /x"));
  EXPECT_EQ(r.trimmed_window(kMain), (Lines{"C:\\>del *.* /x", "Invalid Parameter - /X", "C:\\>"}));
  Lines page = r.trimmed_window(kHelp);
  bool syntax = false;
  for (const std::string& l : page)
    syntax = syntax || l.find("del [file-name] [/Q] [/Y] [/P]") != std::string::npos;
  EXPECT_TRUE(syntax) << "the Del page is shown";
  // /? outranks /y even with *.*, and a command without a file name, with or without a switch,
  // also opens the same page. None of them prints a message in the main window.
  for (const char* line : {"del /?", "erase *.* /y /?", "delete", "del /y"}) {
    Result h = run(cmd(line));
    EXPECT_EQ(h.trimmed_window(kMain), (Lines{std::string("C:\\>") + line, "C:\\>"})) << line;
    EXPECT_EQ(h.trimmed_window(kHelp), page) << line;
  }
  EXPECT_EQ(main_of(cmd("del nothing.txt")),
            (Lines{"C:\\>del nothing.txt", "File not found.", "C:\\>"}));
  // Nothing was erased by any of the commands above, including the two given *.*.
  EXPECT_EQ(c.list(), (Lines{"a.txt", "b.txt", "c.dat"}));
}

// Erasing by the names dir showed erases exactly the files they were shown for, and a name
// whose file is gone names nothing, not a file that came later.
TEST_F(FilesDel, TheNamesDirShowedEraseTheirOwnFiles) {
  // The three long names begin alike, so their short forms differ only in the number after the
  // tilde.
  for (const char* n : {"1814", "2648", "3526"}) c.write(std::string("report-") + n + ".html", n);
  Lines out = main_of(cmd("dir report*.*") + cmd("del report~1.htm") + cmd("del REPORT~2.HTM") +
                      cmd("del report~1.htm") + cmd("dir report*.*"));
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[2].substr(0, 12), "report~1.htm");
  EXPECT_EQ(out[3].substr(0, 12), "report~2.htm");
  EXPECT_EQ(out[4].substr(0, 12), "report~3.htm");
  auto at = std::find(out.begin(), out.end(), "C:\\>del report~1.htm");
  ASSERT_NE(at, out.end());
  EXPECT_EQ((Lines(at, at + 9)),
            (Lines{"C:\\>del report~1.htm", "Erasing REPORT~1.HTM", "    1 File(s) erased.",
                   "C:\\>del REPORT~2.HTM", "Erasing REPORT~2.HTM", "    1 File(s) erased.",
                   "C:\\>del report~1.htm", "File not found.", "C:\\>dir report*.*"}));
  // The third file keeps its place as report~3.htm. If the numbers were dealt out afresh after
  // each erase, it would have become report~1.htm and gone with the last del.
  EXPECT_EQ(c.list(), (Lines{"a.txt", "b.txt", "c.dat", "report-3526.html"}));
}

}  // namespace
