// ren and rename, run headless over fixture drives C: and D:.
#include "scripts/files_copy_fixture.h"

namespace {

using namespace filestest;

class FilesRen : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_FALSE(d.path().empty());
    more_drives = {drive('D', d)};
  }
  // Stands behind drive D:. As a member it lives until the test ends, so its content can still be
  // listed after a run.
  TempDir d;
};

TEST_F(FilesRen, ExtensionPattern) {
  c.write("x.exe", "x");
  c.write("y.exe", "y");
  c.write("z.com", "z");
  EXPECT_EQ(main_of(cmd("ren *.exe *.bat")),
            (Lines{"C:\\>ren *.exe *.bat", "x.exe -> x.bat", "y.exe -> y.bat", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"x.bat", "y.bat", "z.com"}));
  EXPECT_EQ(c.read("x.bat"), "x");
}

TEST_F(FilesRen, NamePatterns) {
  struct Case {
    const char* pattern;
    const char* result;
  };
  const Case cases[] = {{"x*", "xeport.txt"},
                        {"??x", "rex.txt"},
                        {"NEW", "new.txt"},
                        {"*.B*", "report.bxt"},
                        {"Re?o", "repo.txt"}};
  for (const Case& k : cases) {
    // Each pass needs a fresh source because the rename used up the last one. The removal at the
    // end of the pass keeps the next listing down to the one new name.
    c.write("report.txt", "r");
    Lines out = main_of(cmd(std::string("rename REPORT.TXT ") + k.pattern));
    EXPECT_EQ(out, (Lines{std::string("C:\\>rename REPORT.TXT ") + k.pattern,
                          std::string("report.txt -> ") + k.result, "C:\\>"}))
        << k.pattern;
    EXPECT_EQ(c.list(), (Lines{k.result})) << k.pattern;
    EXPECT_EQ(c.read(k.result), "r");
    fs::remove(c / k.result);
  }
}

TEST_F(FilesRen, MovesIntoTheCurrentDirectory) {
  c.write("temp/a.txt", "a");
  c.mkdir("work");
  // A new name without a path lands in the current directory, not beside the source. Renaming in
  // place would leave temp\b.txt and an empty work.
  EXPECT_EQ(main_of(cmd("cd work") + cmd("ren c:\\temp\\a.txt b.txt")),
            (Lines{"C:\\>cd work", "C:\\WORK>ren c:\\temp\\a.txt b.txt", "c:\\temp\\a.txt -> b.txt",
                   "C:\\WORK>"}));
  EXPECT_TRUE(c.list("temp").empty());
  EXPECT_EQ(c.read("work/b.txt"), "a");
}

TEST_F(FilesRen, WithoutNewNameMovesIntoTheCurrentDirectory) {
  c.write("temp/a.txt", "a");
  c.write("temp/b.txt", "b");
  c.write("temp/c.dat", "c");
  c.mkdir("work");
  EXPECT_EQ(
      main_of(cmd("cd work") + cmd("ren c:\\temp\\*.txt")),
      (Lines{"C:\\>cd work", "C:\\WORK>ren c:\\temp\\*.txt", "c:\\temp\\a.txt -> c:\\work\\a.txt",
             "c:\\temp\\b.txt -> c:\\work\\b.txt", "C:\\WORK>"}));
  EXPECT_EQ(c.list("temp"), (Lines{"c.dat"}));
  EXPECT_EQ(c.list("work"), (Lines{"a.txt", "b.txt"}));
}

TEST_F(FilesRen, IntoASubdirectory) {
  c.write("a.txt", "a");
  c.mkdir("sub");
  // sub is an existing directory, so it is taken as the destination and the file keeps its own
  // name inside it.
  EXPECT_EQ(main_of(cmd("ren a.txt sub")),
            (Lines{"C:\\>ren a.txt sub", "a.txt -> sub\\a.txt", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"sub"}));
  EXPECT_EQ(c.read("sub/a.txt"), "a");
}

TEST_F(FilesRen, AnotherDriveIsRefused) {
  c.write("a.txt", "a");
  EXPECT_EQ(
      main_of(cmd("ren a.txt d:\\b.txt")),
      (Lines{"C:\\>ren a.txt d:\\b.txt", "Error in renaming file a.txt to d:\\b.txt", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"a.txt"}));
  // D: must stay empty as well: a refused rename may not leave a copy there.
  EXPECT_TRUE(d.list().empty());
}

TEST_F(FilesRen, AnExistingNameIsRefusedAndNothingOverwritten) {
  c.write("a.txt", "a");
  c.write("b.txt", "b");
  c.write("c.txt", "c");
  EXPECT_EQ(main_of(cmd("ren a.txt b.txt")),
            (Lines{"C:\\>ren a.txt b.txt", "Error in renaming file a.txt to b.txt", "C:\\>"}));
  // The mask stops at its first failure: a.txt -> a.txt exists already.
  EXPECT_EQ(main_of(cmd("ren *.txt ?.txt")),
            (Lines{"C:\\>ren *.txt ?.txt", "Error in renaming file a.txt to a.txt", "C:\\>"}));
  // Each file holds its own letter, so an overwritten file would show in its content.
  EXPECT_EQ(c.read("a.txt"), "a");
  EXPECT_EQ(c.read("b.txt"), "b");
  EXPECT_EQ(c.read("c.txt"), "c");
}

TEST_F(FilesRen, PauseAnsweredNoForEachFile) {
  c.write("a.txt", "a");
  c.write("b.txt", "b");
  c.write("c.txt", "c");
  // Each key answers one question. Both n and N skip only the file asked about, so all three
  // questions appear and no renaming is reported.
  EXPECT_EQ(main_of(cmd("ren *.txt *.old /P") + keys("nNn")),
            (Lines{"C:\\>ren *.txt *.old /P", "Renaming a.txt to a.old. Are you sure (y/n/s)?n",
                   "Renaming b.txt to b.old. Are you sure (y/n/s)?N",
                   "Renaming c.txt to c.old. Are you sure (y/n/s)?n", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(FilesRen, PauseYesThenStopQuiet) {
  c.write("a.txt", "a");
  c.write("b.txt", "b");
  EXPECT_EQ(main_of(cmd("ren *.txt *.old /p /q") + keys("ys")),
            (Lines{"C:\\>ren *.txt *.old /p /q", "Renaming a.txt to a.old. Are you sure (y/n/s)?y",
                   "Renaming b.txt to b.old. Are you sure (y/n/s)?s", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"a.old", "b.txt"}));
}

TEST_F(FilesRen, HiddenFilesAreNotRenamed) {
  c.write(".hidden", "h");
  c.write("a.txt", "a");
  EXPECT_EQ(main_of(cmd("ren *.* *.x")), (Lines{"C:\\>ren *.* *.x", "a.txt -> a.x", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{".hidden", "a.x"}));
}

TEST_F(FilesRen, QuestionMarkMaskWithADirectoryAmongItsMatches) {
  // This makes 0.txt a directory that fits ?.txt and comes before a.txt in name order. It has to
  // be passed over silently, since treating it as a failure would stop the mask before a.txt.
  c.write("0.txt/inner.txt", "keep");
  c.write("a.txt", "a");
  EXPECT_EQ(main_of(cmd("ren ?.txt ?.old")),
            (Lines{"C:\\>ren ?.txt ?.old", "a.txt -> a.old", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"0.txt", "a.old"}));
  EXPECT_EQ(c.list("0.txt"), (Lines{"inner.txt"}));
}

TEST_F(FilesRen, SwitchesAndHelp) {
  c.write("a.txt", "a");
  Result r = run(cmd("ren a.txt b.txt /x"));
  EXPECT_EQ(r.trimmed_window(kMain),
            (Lines{"C:\\>ren a.txt b.txt /x", "Invalid Parameter - /X", "C:\\>"}));
  // This page is the reference for the four commands below. If it were empty, their comparisons
  // could pass with no page shown.
  Lines page = r.trimmed_window(kHelp);
  EXPECT_FALSE(page.empty()) << "the Ren/Rename page is shown";
  for (const char* line : {"ren /?", "rename a.txt b.txt /?", "ren", "ren /q"}) {
    Result h = run(cmd(line));
    EXPECT_EQ(h.trimmed_window(kMain), (Lines{std::string("C:\\>") + line, "C:\\>"})) << line;
    EXPECT_EQ(h.trimmed_window(kHelp), page) << line;
  }
  EXPECT_EQ(main_of(cmd("ren nothing.txt x.txt")),
            (Lines{"C:\\>ren nothing.txt x.txt", "File not found.", "C:\\>"}));
  // All runs above share this directory, so the listing shows that neither the bad switch nor the
  // rename with /? touched a.txt.
  EXPECT_EQ(c.list(), (Lines{"a.txt"}));
}

}  // namespace
