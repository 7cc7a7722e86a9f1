// copy, run headless over fixture drives C: and B:.
#include "scripts/files_copy_fixture.h"

namespace {

using namespace filestest;

// Each test types command lines into a fresh run of the program, compares the whole trimmed
// window, then reads the host directories, so screen text and bytes on disk are checked
// separately. C: starts with two files of different content, so the bytes at a destination tell
// which source was written there last. B: starts empty, so its listing is just what the test put
// there.
class FilesCopy : public FilesTest {
 protected:
  // The base goes first because it checks that C: has a directory. more_drives must be filled
  // before the first run(), which reads it when it builds the program's options.
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_FALSE(b.path().empty());
    more_drives = {drive('B', b)};
    c.write("a.txt", "alpha\r\n");
    c.write("b.txt", "beta\n");
  }
  TempDir b;
};

TEST_F(FilesCopy, ToTheRootOfAnotherDrive) {
  // The report joins the destination as typed to the found name in capitals, while the host file
  // stays lower case, as the two checks below show.
  EXPECT_EQ(main_of(cmd("copy a.txt b:\\")), (Lines{"C:\\>copy a.txt b:\\", "A.TXT => b:\\A.TXT",
                                                    "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(b.read("a.txt"), "alpha\r\n");
  EXPECT_EQ(b.list(), (Lines{"a.txt"}));
}

TEST_F(FilesCopy, ToTheCurrentDirectoryOfAnotherDrive) {
  b.mkdir("deep");
  // A drive letter without a backslash means that drive's own current directory. B: must still
  // remember DEEP after the shell has gone back to C:. The report says only b:A.TXT, so reading
  // deep/a.txt is what proves the place.
  EXPECT_EQ(main_of(cmd("b:") + cmd("cd deep") + cmd("c:") + cmd("copy a.txt b:")),
            (Lines{"C:\\>b:", "B:\\>cd deep", "B:\\DEEP>c:", "C:\\>copy a.txt b:",
                   "A.TXT => b:A.TXT", "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(b.read("deep/a.txt"), "alpha\r\n");
}

TEST_F(FilesCopy, WithoutDestinationIntoTheCurrentDirectory) {
  c.write("dos/x.exe", "x-program");
  c.write("dos/y.exe", "y-program");
  c.write("dos/z.com", "not this");
  c.mkdir("work");
  // With no destination the report spells out the full current directory, while the source keeps
  // its path as typed. Z.COM lies beside the two programs to show that the mask is applied.
  EXPECT_EQ(
      main_of(cmd("cd work") + cmd("copy c:\\dos\\*.exe")),
      (Lines{"C:\\>cd work", "C:\\WORK>copy c:\\dos\\*.exe", "c:\\dos\\X.EXE => C:\\WORK\\X.EXE",
             "c:\\dos\\Y.EXE => C:\\WORK\\Y.EXE", "    2 File(s) copyed.", "C:\\WORK>"}));
  EXPECT_EQ(c.read("work/x.exe"), "x-program");
  EXPECT_EQ(c.read("work/y.exe"), "y-program");
  EXPECT_EQ(c.list("work"), (Lines{"x.exe", "y.exe"}));
}

TEST_F(FilesCopy, MaskOntoAnExtensionPattern) {
  // The star is filled from the found name and the rest is taken as typed, hence the mixed case: A
  // from A.TXT plus .bak gives A.bak.
  EXPECT_EQ(main_of(cmd("copy *.txt *.bak")),
            (Lines{"C:\\>copy *.txt *.bak", "A.TXT => A.bak", "B.TXT => B.bak",
                   "    2 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("a.bak"), "alpha\r\n");
  EXPECT_EQ(c.read("b.bak"), "beta\n");
}

TEST_F(FilesCopy, NameWithoutExtensionTakesTheFoundOne) {
  // No entry is called new, so it is a file name; having no dot, it takes .TXT from the source. A
  // name ending in a dot takes no extension, which the alias test further down relies on.
  EXPECT_EQ(main_of(cmd("copy a.txt new")),
            (Lines{"C:\\>copy a.txt new", "A.TXT => new.TXT", "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("new.txt"), "alpha\r\n");
}

TEST_F(FilesCopy, DirectorySourceCopiesItsFiles) {
  c.write("sub/c.txt", "gamma");
  c.write("sub/d.dat", "delta");
  c.mkdir("sub/inner");
  // Only the files directly in sub are taken: inner is a directory, so it is neither copied nor
  // counted.
  EXPECT_EQ(main_of(cmd("copy sub")),
            (Lines{"C:\\>copy sub", "sub\\C.TXT => C:\\C.TXT", "sub\\D.DAT => C:\\D.DAT",
                   "    2 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("c.txt"), "gamma");
  EXPECT_EQ(c.read("d.dat"), "delta");
}

TEST_F(FilesCopy, QuestionMarkMaskAndLongDirectoryNames) {
  // 0DIR matches the mask and comes first: the mask still means files. A typed directory
  // name longer than 8.3 names the directory DOS finds by cutting it.
  c.write("0dir/inner.txt", "inner");
  c.write("verylong/v.txt", "v");
  // verylongname has 12 characters and is cut to 8, which gives the existing directory verylong.
  // The listing of B: also proves that inner.txt was not picked up through 0DIR.
  EXPECT_EQ(main_of(cmd("copy ????????.??? b:\\") + cmd("copy verylongname b:\\")),
            (Lines{"C:\\>copy ????????.??? b:\\", "A.TXT => b:\\A.TXT", "B.TXT => b:\\B.TXT",
                   "    2 File(s) copyed.", "C:\\>copy verylongname b:\\",
                   "verylong\\V.TXT => b:\\V.TXT", "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(b.list(), (Lines{"a.txt", "b.txt", "v.txt"}));
}

TEST_F(FilesCopy, DirectoryDestination) {
  c.mkdir("sub");
  // The same form of command as with a plain new name, but sub exists as a directory, so the file
  // goes into it under its own name.
  EXPECT_EQ(main_of(cmd("copy a.txt sub")), (Lines{"C:\\>copy a.txt sub", "A.TXT => sub\\A.TXT",
                                                   "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("sub/a.txt"), "alpha\r\n");
}

TEST_F(FilesCopy, ManyOntoOneAsksWithR) {
  // Both copies land on all.dat: the second one asks, y then replaces it.
  Result r = run(cmd("copy *.txt all.dat /R") + keys("y"));
  EXPECT_EQ(r.trimmed_window(kMain), (Lines{"C:\\>copy *.txt all.dat /R", "A.TXT => all.dat",
                                    "all.dat exists. Overwrite (y/n)?y", "B.TXT => all.dat",
                                    "    2 File(s) copyed.", "C:\\>"}));
  // Only beta is left: the second source replaces the first and is not appended to it.
  EXPECT_EQ(c.read("all.dat"), "beta\n");
}

TEST_F(FilesCopy, OverwriteAnsweredNoKeepsTheFile) {
  c.write("all.dat", "keep");
  // Keys other than y and n are ignored, in either case.
  EXPECT_EQ(main_of(cmd("copy a.txt all.dat /r") + keys("xN")),
            (Lines{"C:\\>copy a.txt all.dat /r", "all.dat exists. Overwrite (y/n)?xN",
                   "    0 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("all.dat"), "keep");
}

// The name DOS shows for an entry of the current directory, from a dir listing.
std::string dos_name_from_dir(const Lines& dir_out, size_t row) {
  // A listing that is too short gives an empty name, so the caller's check for a tilde fails
  // instead of the row being read out of range.
  if (row >= dir_out.size()) return "";
  // Without a blank in the row, find returns npos and substr then takes the whole row.
  return dir_out[row].substr(0, dir_out[row].find(' '));
}

TEST_F(FilesCopy, ReplaceAsksAlsoForFilesTheSearchDoesNotShow) {
  // A hidden file, reached through its alias; and a host file a.txt that its twin A.TXT
  // leaves under an alias: the name a.txt reaches neither twin, and no third file can be made
  // under it, so that copy fails and changes nothing.
  c.write(".hidden", "secret");
  Lines listing = main_of(cmd("dir /ah"));
  ASSERT_GE(listing.size(), 3u);
  // Row 0 is the typed command and row 1 the heading, so row 2 is the first entry.
  std::string hidden = dos_name_from_dir(listing, 2);
  ASSERT_NE(hidden.find('~'), std::string::npos) << listing[2];
  TempDir twin;
  // Two names that differ only in case need a temporary directory on a case-sensitive file system.
  twin.write("a.txt", "lower");
  twin.write("A.TXT", "upper");
  // The options are built by hand because run() would map B: to the fixture's own directory, and
  // here the twins must have that letter.
  RunOptions o;
  o.drives = {drive('C', c), drive('B', twin)};
  o.cwd = c.path().string();
  // The dot after the alias keeps copy from adding .TXT from b.txt, which would name another file
  // and raise no question. One n is enough for both commands, since the second fails on opening
  // without asking.
  Result r = run_script(cmd("copy b.txt " + hidden + ". /R") + keys("n") +
                            cmd("copy b.txt b:\\a.txt /R"),
                        o);
  EXPECT_EQ(r.trimmed_window(kMain),
            (Lines{"C:\\>copy b.txt " + hidden + ". /R", hidden + ". exists. Overwrite (y/n)?n",
                   "    0 File(s) copyed.", "C:\\>copy b.txt b:\\a.txt /R",
                   "Error opening destination file b:\\a.txt", "C:\\>"}));
  EXPECT_EQ(c.read(".hidden"), "secret");
  EXPECT_EQ(twin.read("a.txt"), "lower");
  EXPECT_EQ(twin.read("A.TXT"), "upper");
}

TEST_F(FilesCopy, WithoutRAnExistingFileIsReplaced) {
  // The old content is 26 bytes and the new one 5, so a copy that did not cut the file first would
  // leave a tail behind.
  c.write("all.dat", "old content that is longer");
  EXPECT_EQ(
      main_of(cmd("copy b.txt all.dat")),
      (Lines{"C:\\>copy b.txt all.dat", "B.TXT => all.dat", "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("all.dat"), "beta\n");
}

TEST_F(FilesCopy, PauseAnsweredNoForEveryFile) {
  // Each n passes over one file only, so two are needed, and the count is still printed at the
  // end.
  EXPECT_EQ(main_of(cmd("copy *.txt b:\\ /P") + keys("nn")),
            (Lines{"C:\\>copy *.txt b:\\ /P", "Copy A.TXT to b:\\A.TXT (y/n/s)?n",
                   "Copy B.TXT to b:\\B.TXT (y/n/s)?n", "    0 File(s) copyed.", "C:\\>"}));
  EXPECT_TRUE(b.list().empty());
}

TEST_F(FilesCopy, PauseAnsweredYesThenStop) {
  // Unlike n, s ends the whole command, and no count line follows even though one file was copied.
  EXPECT_EQ(main_of(cmd("copy *.txt b:\\ /p") + keys("Ys")),
            (Lines{"C:\\>copy *.txt b:\\ /p", "Copy A.TXT to b:\\A.TXT (y/n/s)?Y",
                   "A.TXT => b:\\A.TXT", "Copy B.TXT to b:\\B.TXT (y/n/s)?s", "C:\\>"}));
  EXPECT_EQ(b.list(), (Lines{"a.txt"})) << "files copied before a stop stay copied";
}

TEST_F(FilesCopy, PauseStopAtTheFirstFile) {
  EXPECT_EQ(main_of(cmd("copy *.txt b:\\ /P") + keys("s")),
            (Lines{"C:\\>copy *.txt b:\\ /P", "Copy A.TXT to b:\\A.TXT (y/n/s)?s", "C:\\>"}));
  EXPECT_TRUE(b.list().empty());
}

TEST_F(FilesCopy, QuietCopiesWithoutLines) {
  // /Q drops the line for each file but keeps the total.
  EXPECT_EQ(main_of(cmd("copy *.txt b:\\ /Q")),
            (Lines{"C:\\>copy *.txt b:\\ /Q", "    2 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(b.list(), (Lines{"a.txt", "b.txt"}));
}

TEST_F(FilesCopy, HiddenFilesAndDirectoriesAreNotCopied) {
  c.write(".hidden", "secret");
  c.mkdir("sub");
  EXPECT_EQ(main_of(cmd("copy *.* b:\\")),
            (Lines{"C:\\>copy *.* b:\\", "A.TXT => b:\\A.TXT", "B.TXT => b:\\B.TXT",
                   "    2 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(b.list(), (Lines{"a.txt", "b.txt"}));
  // A pattern that matches only a directory finds no file.
  EXPECT_EQ(main_of(cmd("copy s* b:\\")), (Lines{"C:\\>copy s* b:\\", "File not found.", "C:\\>"}));
  EXPECT_EQ(main_of(cmd("copy nothing.txt b:\\")),
            (Lines{"C:\\>copy nothing.txt b:\\", "File not found.", "C:\\>"}));
}

TEST_F(FilesCopy, SystemEntriesAreNotCopied) {
  // A named pipe is a system entry: never found, so never opened (which would wait forever).
  ASSERT_EQ(mkfifo((c / "pipe").c_str(), 0644), 0);
  // The pipe is tried by its exact name and through a mask; both must pass over it, or the run
  // would hang.
  EXPECT_EQ(main_of(cmd("copy pipe b:\\") + cmd("copy *.* b:\\ /q")),
            (Lines{"C:\\>copy pipe b:\\", "File not found.", "C:\\>copy *.* b:\\ /q",
                   "    2 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(b.list(), (Lines{"a.txt", "b.txt"}));
}

TEST_F(FilesCopy, SizesAndBinaryContent) {
  struct Case {
    const char* name;
    size_t size;
  };
  // 40000 is one whole buffer (a second read returns 0); the others cross block edges. The
  // largest is moved by the host, not through the buffer.
  const Case cases[] = {{"zero.bin", 0},
                        {"one.bin", 1},
                        {"full.bin", 40000},
                        {"more.bin", 40001},
                        {"big.bin", 200123},
                        {"huge.bin", 12 * 1024 * 1024 + 7}};
  // Bytes 40000 apart in this pattern differ by 92 or 93 modulo 256, so a buffer written twice or
  // in the wrong order shows up in the comparison.
  for (const Case& k : cases) c.write(std::string("in/") + k.name, binary_bytes(k.size));
  Lines out = main_of(cmd("copy in b:\\"));
  ASSERT_FALSE(out.empty());
  // The last line is the prompt, so the count is the one before it.
  EXPECT_EQ(out[out.size() - 2], "    6 File(s) copyed.");
  for (const Case& k : cases) {
    EXPECT_EQ(fs::file_size(b / k.name), k.size) << k.name;
    // EXPECT_TRUE on the comparison keeps a failure from printing megabytes of binary data, as
    // EXPECT_EQ would.
    EXPECT_TRUE(b.read(k.name) == binary_bytes(k.size)) << k.name << " differs";
  }
}

TEST_F(FilesCopy, OntoItself) {
  const std::string self = "File cannot be copied onto itself";
  c.mkdir("sub");
  // A hard link is the same file under another name. Comparing paths would miss it, and opening it
  // for writing would empty the source.
  ASSERT_EQ(link((c / "a.txt").c_str(), (c / "sub/hard.txt").c_str()), 0);
  // The refusal does not end the command: the mask reports both files in turn and still prints its
  // count.
  EXPECT_EQ(main_of(cmd("copy a.txt") + cmd("copy a.txt .") + cmd("copy A.TXT c:\\a.txt") +
                    cmd("copy *.txt") + cmd("copy a.txt sub\\hard.txt")),
            (Lines{"C:\\>copy a.txt", self, "    0 File(s) copyed.", "C:\\>copy a.txt .", self,
                   "    0 File(s) copyed.", "C:\\>copy A.TXT c:\\a.txt", self,
                   "    0 File(s) copyed.", "C:\\>copy *.txt", self, self, "    0 File(s) copyed.",
                   "C:\\>copy a.txt sub\\hard.txt", self, "    0 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("a.txt"), "alpha\r\n");
  EXPECT_EQ(c.read("b.txt"), "beta\n");
}

TEST_F(FilesCopy, MaskWhoseFilesIncludeTheDestination) {
  // A.TXT is the destination itself and is left alone; B.TXT then replaces it, as asked.
  EXPECT_EQ(main_of(cmd("copy *.txt a.txt")),
            (Lines{"C:\\>copy *.txt a.txt", "File cannot be copied onto itself", "B.TXT => a.txt",
                   "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("a.txt"), "beta\n");
  EXPECT_EQ(c.read("b.txt"), "beta\n");
}

TEST_F(FilesCopy, FilesTheWalkMakesAreNotWalked) {
  // Z.TXT is made during the walk and matches the mask; the walk goes over what it found
  // at its start, so it is not copied onto itself afterwards.
  EXPECT_EQ(main_of(cmd("copy *.txt z*.txt")),
            (Lines{"C:\\>copy *.txt z*.txt", "A.TXT => z.txt", "B.TXT => z.txt",
                   "    2 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(c.read("z.txt"), "beta\n");
}

TEST_F(FilesCopy, FullDiskLeavesThePartialCopyAndStops) {
  c.write("big.bin", binary_bytes(100000));
  // The limit applies to the size of each file, not to the total. One buffer of 40000 fits and
  // 10000 bytes of the next, while the 7 bytes of a.txt still fit in the following command.
  Result r = run(cmd("copy big.bin b:\\") + cmd("copy a.txt b:\\"), 50000);
  EXPECT_EQ(
      r.trimmed_window(kMain),
      (Lines{"C:\\>copy big.bin b:\\", "Error writting destination file b:\\BIG.BIN",
             "C:\\>copy a.txt b:\\", "A.TXT => b:\\A.TXT", "    1 File(s) copyed.", "C:\\>"}));
  EXPECT_EQ(fs::file_size(b / "big.bin"), 50000u);
  EXPECT_TRUE(b.read("big.bin") == binary_bytes(100000).substr(0, 50000));
  EXPECT_EQ(c.read("big.bin"), binary_bytes(100000));
}

TEST_F(FilesCopy, FullDiskPartWayThroughALargeFileKeepsExactlyWhatFitted) {
  // The limit is an odd number of bytes, 10498105, so a copy that stopped at a whole block or
  // buffer would leave a different size.
  const size_t size = 12 * 1024 * 1024, limit = 10 * 1024 * 1024 + 12345;
  c.write("huge.bin", binary_bytes(size));
  Result r = run(cmd("copy huge.bin b:\\"), static_cast<long>(limit));
  EXPECT_EQ(r.trimmed_window(kMain),
            (Lines{"C:\\>copy huge.bin b:\\", "Error writting destination file b:\\HUGE.BIN", "C:\\>"}));
  EXPECT_EQ(fs::file_size(b / "huge.bin"), limit);
  EXPECT_TRUE(b.read("huge.bin") == binary_bytes(size).substr(0, limit));
}

TEST_F(FilesCopy, ReadOnlyDestinationIsNotTouched) {
  b.write("a.txt", "protected");
  b.read_only("a.txt");
  // c.txt sorts after the file that fails. Its absence from B:, with that of b.txt, shows that an
  // open error ends the walk, unlike a refusal to copy a file onto itself.
  c.write("c.txt", "gamma");
  EXPECT_EQ(main_of(cmd("copy *.txt b:\\")),
            (Lines{"C:\\>copy *.txt b:\\", "Error opening destination file b:\\A.TXT", "C:\\>"}));
  EXPECT_EQ(b.read("a.txt"), "protected");
  EXPECT_EQ(b.list(), (Lines{"a.txt"})) << "the command stops at the error";
}

TEST_F(FilesCopy, MissingDestinationDirectory) {
  EXPECT_EQ(main_of(cmd("copy a.txt b:\\nodir\\x.txt")),
            (Lines{"C:\\>copy a.txt b:\\nodir\\x.txt",
                   "Error opening destination file b:\\nodir\\x.txt", "C:\\>"}));
  // The missing directory is not made along the way either.
  EXPECT_TRUE(b.list().empty());
}

TEST_F(FilesCopy, MemoryShort) {
  // How much the windows take is learnt from mem on a roomy heap; then the heap is made so
  // small that 40000 bytes cannot be had.
  long roomy = 4L << 20;
  Lines mem = run(cmd("mem"), 0, roomy).trimmed_window(kMain);
  // Stays negative if mem prints no such line, which the assertion below turns into a clear
  // failure.
  long free_bytes = -1;
  for (const std::string& l : mem) {
    size_t p = l.find("Free Memory:");
    // 12 is the length of "Free Memory:"; atol then skips blanks and stops after the digits.
    if (p != std::string::npos) free_bytes = std::atol(l.c_str() + p + 12);
  }
  ASSERT_GT(free_bytes, 0) << "no free-memory line in mem's report";
  // What the program itself uses is roomy minus free, and 20000 is added to that. If mem reported
  // 4000000 free of 4194304, the heap would be 214304, with about half the needed buffer left. The
  // buffer is asked for whole, even for the 7 bytes of a.txt.
  long heap = roomy - free_bytes + 20000;
  Result r = run(cmd("copy a.txt b:\\"), 0, heap);
  EXPECT_EQ(r.trimmed_window(kMain),
            (Lines{"C:\\>copy a.txt b:\\",
                   "Not enough memory for copy operation. Close one or more applications and "
                   "try agian.",
                   "C:\\>"}));
  EXPECT_TRUE(b.list().empty());
}

TEST_F(FilesCopy, SwitchesAndHelp) {
  Result r = run(cmd("copy a.txt b:\\ /x"));
  EXPECT_EQ(r.trimmed_window(kMain),
            (Lines{"C:\\>copy a.txt b:\\ /x", "Invalid Parameter - /X", "C:\\>"}));
  ASSERT_TRUE(r.has_window(kHelp));
  // This page becomes the reference for the loop below, so it is first checked to be the one with
  // copy's syntax.
  Lines page = r.trimmed_window(kHelp);
  ASSERT_FALSE(page.empty());
  bool syntax = false;
  for (const std::string& l : page)
    syntax = syntax || l.find("copy [src-file] [dest-file] [/Q][/R][/P]") != std::string::npos;
  EXPECT_TRUE(syntax) << "the Copy page is shown";
  EXPECT_TRUE(b.list().empty());

  // Asking for help and giving no source both open the same page, with no message in the main
  // window. /? wins even when the names are complete, so nothing is copied.
  for (const char* line : {"copy /?", "copy a.txt b:\\ /?", "copy", "copy /q"}) {
    Result h = run(cmd(line));
    EXPECT_EQ(h.trimmed_window(kMain), (Lines{std::string("C:\\>") + line, "C:\\>"})) << line;
    EXPECT_EQ(h.trimmed_window(kHelp), page) << line;
  }
  EXPECT_TRUE(b.list().empty());
}

TEST_F(FilesCopy, TypedNamesLongerThanDosNamesAreCut) {
  // A name part is cut to 8 characters and an extension to 3, as DOS does; del and ren read
  // the same names.
  EXPECT_EQ(main_of(cmd("copy a.txt verylongname.text") +
                    cmd("ren verylong.tex anotherlongname.txt") + cmd("del anotherlongname.txtx")),
            (Lines{"C:\\>copy a.txt verylongname.text", "A.TXT => verylong.tex",
                   "    1 File(s) copyed.", "C:\\>ren verylong.tex anotherlongname.txt",
                   "verylong.tex -> anotherl.txt", "C:\\>del anotherlongname.txtx",
                   "Erasing ANOTHERL.TXT", "    1 File(s) erased.", "C:\\>"}));
  EXPECT_EQ(c.list(), (Lines{"a.txt", "b.txt"}));
}

TEST_F(FilesCopy, IntoTheDeepestCurrentDirectory) {
  // Seven levels of eight-letter names: C:\DDDDDDDD\...\DDDDDDDD is 65 characters, the
  // longest current directory DOS holds; its mask C:\...\*.* still fits the path parts whole.
  std::string rel;
  // The host path is relative to the drive's directory, so only the later levels get a slash in
  // front.
  for (int k = 0; k < 7; ++k) rel += (k ? "/" : "") + std::string("dddddddd");
  c.mkdir(rel);
  std::string dos_dir = "C:";
  for (int k = 0; k < 7; ++k) dos_dir += "\\DDDDDDDD";
  // Four levels and then three make the seven. The length is 2 for the drive plus 7 times 9, which
  // is 65.
  Lines out = main_of(cmd("cd dddddddd\\dddddddd\\dddddddd\\dddddddd") +
                      cmd("cd dddddddd\\dddddddd\\dddddddd") + cmd("copy c:\\a.txt"));
  // Two cd lines, the copy line, its report, the count and the prompt. The check also guards the
  // indexing below.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[2], dos_dir + ">copy c:\\a.txt");
  EXPECT_EQ(out[3], "c:\\A.TXT => " + dos_dir + "\\A.TXT");
  EXPECT_EQ(c.read(rel + "/a.txt"), "alpha\r\n");
}

}  // namespace
