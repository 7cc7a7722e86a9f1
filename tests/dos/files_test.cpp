// Files: handles, raw bytes, read-ahead, writes straight through, a full disk as a short
// write, and the DOS rules the host would break for root.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

// Gives the permission bits alone, or -1 when stat fails. Since -1 has every bit set, a missing
// file can't pass for a read-only one in a test such as mode & 0222 == 0.
int mode_of(const std::string& path) {
  struct ::stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST_F(DosDir, CreatWriteReadRawBytes) {
  std::string data = "line1\r\nline2\nbin\x00\x1a\xff end";
  data.push_back('\0');
  int h = dos::creat("C:\\New.Txt", kIWrite);
  // Handles 0 to 4 are the standard devices of a DOS program, so the first file opened gets 5 or
  // higher.
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::write(h, data.data(), static_cast<unsigned>(data.size())), static_cast<int>(data.size()));
  EXPECT_EQ(content("new.txt"), data);  // straight through: on the host before close
  EXPECT_EQ(dos::close(h), 0);
  // The first close gave the handle up, so a second one on the same number must fail rather than
  // succeed silently.
  EXPECT_EQ(dos::close(h), -1);
  EXPECT_TRUE(exists("new.txt"));  // created in lower case
  EXPECT_FALSE(exists("New.Txt"));
  h = dos::open("NEW.TXT", kRdOnly | kBinary);
  ASSERT_GE(h, 5);
  std::vector<char> buf(100);
  // Asking for 100 bytes of a shorter file returns just the bytes there are; the end of the file
  // shows as 0 on the next read, not as an error.
  EXPECT_EQ(dos::read(h, buf.data(), 100), static_cast<int>(data.size()));
  EXPECT_EQ(std::string(buf.data(), data.size()), data);
  EXPECT_EQ(dos::read(h, buf.data(), 100), 0);
  EXPECT_EQ(dos::write(h, "x", 1), -1);  // opened for reading
  dos::close(h);
}

// Opening an existing entry by another spelling must empty that very host file and keep its host
// name. On a case-sensitive host a plain create would leave two files that DOS can't tell apart.
TEST_F(DosDir, ExistingEntryIsReusedCaseInsensitively) {
  make_file("a.txt", "old contents");
  int h = dos::creat("A.TXT", kIWrite);
  ASSERT_GE(h, 0);
  dos::write(h, "new", 3);
  dos::close(h);
  EXPECT_EQ(content("a.txt"), "new");
  EXPECT_FALSE(exists("A.TXT"));
  make_file("Mixed.C", "m");
  h = dos::creat("mixed.c", kIWrite);
  ASSERT_GE(h, 0);
  dos::close(h);
  EXPECT_EQ(content("Mixed.C"), "");
  EXPECT_FALSE(exists("mixed.c"));
}

// Root passes the host's permission checks, so these refusals can only hold if the DOS layer looks
// at the file's mode itself. The content is checked after each creat because a refusal that came
// after truncation would already have lost the data.
TEST_F(DosDir, CreatRefusesAReadOnlyFileEvenAsRoot) {
  make_file("ro.txt", "keep");
  make_readonly("ro.txt");
  EXPECT_EQ(dos::creat("ro.txt", kIWrite), -1);
  EXPECT_EQ(content("ro.txt"), "keep");
  EXPECT_EQ(dos::open("ro.txt", kWrOnly), -1);
  EXPECT_EQ(dos::open("ro.txt", kRdWr), -1);
  int h = dos::open("ro.txt", kRdOnly);
  EXPECT_GE(h, 0);
  dos::close(h);
  EXPECT_EQ(dos::_lcreat("ro.txt", 0), dos::HFILE_ERROR);
  EXPECT_EQ(content("ro.txt"), "keep");
}

// The permission passed to creat governs later opens, not the handle it returns: this handle still
// takes the write, while the file is left without a write bit and can't be erased.
TEST_F(DosDir, CreatWithoutWritePermissionMakesAReadOnlyFile) {
  int h = dos::creat("made.ro", kIRead);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::write(h, "abc", 3), 3);
  dos::close(h);
  EXPECT_EQ(mode_of(host("made.ro")) & 0222, 0);
  EXPECT_EQ(dos::unlink("made.ro"), -1);
}

TEST_F(DosDir, UnlinkRefusesReadOnlyFilesAndDirectories) {
  make_file("ro.txt");
  make_readonly("ro.txt");
  make_dir("sub");
  make_file("ok.txt");
  EXPECT_EQ(dos::unlink("ro.txt"), -1);
  EXPECT_TRUE(exists("ro.txt"));
  EXPECT_EQ(dos::unlink("sub"), -1);
  EXPECT_TRUE(exists("sub"));
  EXPECT_EQ(dos::unlink("nothere.txt"), -1);
  EXPECT_EQ(dos::unlink("OK.TXT"), 0);
  EXPECT_FALSE(exists("ok.txt"));
}

// Erasing what a walk found keeps unlink's rules, on every kind of entry a walk finds: no dot
// entry, directory, link to a directory or read-only file is erased; a file, a link to nothing
// and an aliased name are, each once; a read-only drive erases nothing.
TEST_F(DosDir, UnlinkFoundKeepsTheRulesOfUnlink) {
  make_dir("w");
  make_dir("w/sub");
  make_file("w/ro.txt");
  make_readonly("w/ro.txt");
  make_file("w/ok.txt");
  make_file("w/Long Name.text");
  ASSERT_EQ(::symlink("sub", host("w/tosub").c_str()), 0);
  ASSERT_EQ(::symlink("gone", host("w/dangle").c_str()), 0);
  // Expected outcome by host name. The walk reports DOS names, and "Long Name.text" doesn't fit
  // 8.3 and shows up under an alias, so the test identifies an erased entry by which host name
  // vanished, not by ff_name.
  const std::map<std::string, bool> erasable = {{"sub", false},   {"ro.txt", false},        {"tosub", false},
                                                {"ok.txt", true}, {"Long Name.text", true}, {"dangle", true}};
  // The host names still there. exists() uses lstat, so the link to nothing counts as present
  // until the link itself is erased.
  auto present = [&] {
    std::set<std::string> p;
    for (const auto& [h, e] : erasable)
      if (exists("w/" + h)) p.insert(h);
    return p;
  };
  int found = 0, dots = 0;
  dos::ffblk info{};
  // Directories and system entries are asked for as well, so that the walk also meets what
  // unlink_found has to refuse.
  for (int r = dos::findfirst("W\\*.*", &info, dos::FA_DIREC | dos::FA_SYSTEM); r == 0; r = dos::findnext(&info)) {
    const std::string name = info.ff_name;
    const std::set<std::string> before = present();
    const int got = dos::unlink_found(&info);
    const std::set<std::string> after = present();
    if (name == "." || name == "..") {
      ++dots;
      EXPECT_EQ(got, -1) << name;
      EXPECT_EQ(after, before) << name;
      continue;
    }
    ++found;
    std::vector<std::string> gone;
    // set_difference needs sorted ranges, which std::set provides. The result is what this one
    // call removed: exactly one name on success, none on failure.
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    if (got == 0) {
      ASSERT_EQ(gone.size(), 1u) << name;
      EXPECT_TRUE(erasable.at(gone[0])) << gone[0] << " erased as " << name;
    } else {
      EXPECT_TRUE(gone.empty()) << name;
    }
    // The same search record is used again. Whether the first call erased the entry or refused it,
    // the second must fail and take nothing else with it.
    EXPECT_EQ(dos::unlink_found(&info), -1) << name << " a second time";
    EXPECT_EQ(present(), after) << name;
  }
  EXPECT_EQ(dots, 2);
  // The six entries made in w, each met once although entries disappear while the walk is going
  // on.
  EXPECT_EQ(found, 6);
  for (const auto& [h, e] : erasable) EXPECT_EQ(exists("w/" + h), !e) << h;
  EXPECT_NE(dos::findfirst("W\\OK.TXT", &info, 0), 0);  // the listing took the change

  make_dir("ro");
  make_file("ro/f.txt", "F");
  std::string why;
  // R: is the host directory C:\RO mapped read-only. The file itself is writable, so the refusal
  // below comes from the drive and not from the file's mode.
  ASSERT_TRUE(dos::map_drive('R', host("ro"), "", true, &why)) << why;
  ASSERT_EQ(dos::findfirst("R:\\*.*", &info, 0), 0);
  EXPECT_EQ(dos::unlink_found(&info), -1);
  EXPECT_TRUE(exists("ro/f.txt"));
}

TEST_F(DosDir, ADirectoryOpenedAsAFileFails) {
  make_dir("sub");
  EXPECT_EQ(dos::open("sub", kRdOnly), -1);
  EXPECT_EQ(dos::open("sub\\", kRdOnly), -1);
  EXPECT_EQ(dos::open(".", kRdOnly), -1);
  EXPECT_EQ(dos::open("C:\\", kRdOnly), -1);
  EXPECT_EQ(dos::creat("sub", kIWrite), -1);
  // A null buffer with length 0 leaves nothing to transfer, so the -1 has to come from the check
  // of the handle.
  EXPECT_EQ(dos::read(-1, nullptr, 0), -1);
  EXPECT_EQ(dos::read(5, nullptr, 0), -1);  // no such handle
}

TEST_F(DosDir, AFifoIsNotOpened) {
  ASSERT_EQ(::mkfifo(host("pipe").c_str(), 0644), 0);
  EXPECT_EQ(dos::open("pipe", kRdOnly), -1);  // and does not hang
  // On the host, opening a pipe for writing waits for a reader, so creat has to refuse it without
  // blocking, as open does for reading.
  EXPECT_EQ(dos::creat("pipe", kIWrite), -1);
}

TEST_F(DosDir, SmallReadsAreServedFromTheReadAhead) {
  std::string data;
  for (int i = 0; i < 100000; ++i) data += static_cast<char>('a' + i % 26);
  make_file("big.txt", data);
  int h = dos::open("big.txt", kRdOnly);
  ASSERT_GE(h, 0);
  auto before = dos::detail::host_read_calls();
  std::string got;
  char buf[200];
  int n;
  while ((n = dos::read(h, buf, 200)) > 0) got.append(buf, n);
  // The loop ends on 0 as well as on -1; this tells the end of the file from a read error.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(got, data);
  auto calls = dos::detail::host_read_calls() - before;
  // 100000 bytes in reads of 200 make 500 DOS reads; the limit is 500 / 4 = 125 host reads, so on
  // average one host read must serve more than four DOS reads.
  EXPECT_LT(calls, 100000u / 200u / 4u) << calls << " host reads for 500 DOS reads";
  dos::close(h);
}

TEST_F(DosDir, MixedReadSizesAndWritesAfterReads) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += static_cast<char>(i * 7);
  make_file("mix.bin", data);
  int h = dos::open("mix.bin", kRdWr);
  ASSERT_GE(h, 0);
  std::vector<char> buf(40000);
  std::string got;
  // Sizes chosen to mix small and large requests: the first four take 1 + 10 + 5000 + 3 = 5014
  // bytes, and the last asks for 40000 but gets the remaining 14986. A large read must first hand
  // out what the read-ahead still holds, or bytes would be lost or repeated.
  for (unsigned size : {1u, 10u, 5000u, 3u, 40000u}) {
    int n = dos::read(h, buf.data(), size);
    ASSERT_GE(n, 0);
    got.append(buf.data(), n);
  }
  EXPECT_EQ(got, data);
  dos::close(h);
  // A write after a small read lands right after the bytes read, not after the read-ahead.
  h = dos::open("mix.bin", kRdWr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(dos::read(h, buf.data(), 10), 10);
  ASSERT_EQ(dos::write(h, "XYZ", 3), 3);
  dos::close(h);
  std::string after = content("mix.bin");
  EXPECT_EQ(after.substr(0, 10), data.substr(0, 10));
  EXPECT_EQ(after.substr(10, 3), "XYZ");
  // The write replaces bytes 10 to 12 in place; the file is neither cut off there nor shifted.
  EXPECT_EQ(after.substr(13), data.substr(13));
}

TEST_F(DosDir, AFullDiskShowsAsAShortWrite) {
  // The size limit applies to a whole process and can't be raised again without privilege once the
  // hard limit is lowered, so a child takes it. The child leaves by _exit with a different code
  // for each step, which skips the parent's test cleanup and tells the parent what failed.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write that crosses this limit is cut short and a write starting at
    // it fails, which stands in for a disk with 1000 bytes free.
    struct rlimit lim = {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::vector<char> block(600, 'z');
    int h = dos::creat("full.dat", kIWrite);
    if (h < 0) ::_exit(10);
    if (dos::write(h, block.data(), 600) != 600) ::_exit(11);
    // 600 bytes are in the file, so 1000 - 600 = 400 of the next 600 fit.
    if (dos::write(h, block.data(), 600) != 400) ::_exit(12);  // short: the disk is full
    // The host reports an error here, but the DOS caller must see 0 bytes written, not -1.
    if (dos::write(h, block.data(), 600) != 0) ::_exit(13);    // nothing more fits
    if (dos::close(h) != 0) ::_exit(14);
    // The limit counts per file, so the second file starts with 1000 bytes of its own and the _l
    // calls must show the same 600 and 400.
    int l = dos::_lcreat("full2.dat", 0);
    if (l < 0) ::_exit(15);
    if (dos::_lwrite(l, block.data(), 600) != 600) ::_exit(16);
    if (dos::_lwrite(l, block.data(), 600) != 400) ::_exit(17);
    if (dos::_lclose(l) != 0) ::_exit(18);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(content("full.dat").size(), 1000u);
  EXPECT_EQ(content("full2.dat").size(), 1000u);
}

TEST_F(DosDir, AFullDiskDoesNotKillTheProcessWithoutItsOwnHandler) {
  // The DOS layer ignores SIGXFSZ itself once a file is open for writing.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    // One write of 300 bytes against a limit of 100 must return 100 and leave the process alive.
    struct rlimit lim = {100, 100};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    char block[300] = {};
    int h = dos::creat("f.dat", kIWrite);
    ::_exit(h >= 0 && dos::write(h, block, 300) == 100 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DosDir, RenameNeverReplacesAnExistingName) {
  make_file("a.txt", "A");
  make_file("B.TXT", "B");
  // b.txt and the host's B.TXT are one name to DOS. The host's own rename would see two names and
  // leave both files side by side.
  EXPECT_EQ(dos::rename("a.txt", "b.txt"), -1);
  EXPECT_EQ(content("a.txt"), "A");
  EXPECT_EQ(content("B.TXT"), "B");
  EXPECT_EQ(dos::rename("a.txt", "A.TXT"), -1);  // its own name exists too
  EXPECT_EQ(dos::rename("a.txt", "c.txt"), 0);
  EXPECT_FALSE(exists("a.txt"));
  EXPECT_EQ(content("c.txt"), "A");
}

TEST_F(DosDir, RenameMovesWithinADriveAndRefusesAnotherDrive) {
  make_dir("sub");
  make_dir("other");
  make_file("a.txt", "A");
  std::string why;
  // D: lies inside C:, at C:\OTHER, so one host file can be reached through both drives. A move
  // into that directory is refused when the target is spelled with D: and accepted when it is
  // spelled with C:.
  ASSERT_TRUE(dos::map_drive('D', host("other"), "", false, &why));
  EXPECT_EQ(dos::rename("a.txt", "D:\\a.txt"), -1);  // same host file system, other DOS drive
  EXPECT_EQ(dos::rename("a.txt", "C:\\OTHER\\A.TXT"), 0);
  EXPECT_EQ(content("other/a.txt"), "A");
  EXPECT_EQ(dos::rename("D:\\a.txt", "D:\\b.txt"), 0);
  EXPECT_EQ(content("other/b.txt"), "A");
  // The file renamed through D: is found here through C:, and the new name is stored in lower case
  // whatever its spelling in the call.
  EXPECT_EQ(dos::rename("other\\b.txt", "sub\\Renamed.Txt"), 0);
  EXPECT_EQ(content("sub/renamed.txt"), "A");
  EXPECT_EQ(dos::rename("sub\\renamed.txt", "nothere\\x.txt"), -1);
  EXPECT_EQ(dos::rename("sub\\renamed.txt", "sub\\bad*.txt"), -1);
  EXPECT_EQ(content("sub/renamed.txt"), "A");
}

TEST_F(DosDir, RenameOfAReadOnlyFileAndOfADirectory) {
  make_file("ro.txt", "R");
  make_readonly("ro.txt");
  EXPECT_EQ(dos::rename("ro.txt", "ro2.txt"), 0);  // DOS renames read-only files
  make_dir("d1");
  EXPECT_EQ(dos::rename("d1", "d2"), 0);
  EXPECT_TRUE(exists("d2"));
  ASSERT_EQ(dos::chdir("d2"), 0);
  // Renaming the directory the drive stands in would leave its current path pointing at a name
  // that is gone.
  EXPECT_EQ(dos::rename("\\d2", "\\d3"), -1);  // the current directory
}

TEST_F(DosDir, RmdirRules) {
  make_dir("empty");
  make_dir("full");
  make_file("full/x.txt");
  make_dir("hidden");
  // A directory holding just a dot file still counts as not empty.
  make_file("hidden/.dot");
  make_dir("cur");
  make_dir("other");
  make_file("file.txt");
  std::string why;
  // Makes C:\OTHER the root of another drive, so removing it through C: would take D: away.
  ASSERT_TRUE(dos::map_drive('D', host("other"), "", false, &why));
  ASSERT_EQ(dos::chdir("cur"), 0);
  EXPECT_EQ(dos::rmdir("\\cur"), -1);   // the current directory of C:
  EXPECT_EQ(dos::rmdir("."), -1);
  EXPECT_EQ(dos::rmdir("\\"), -1);
  EXPECT_EQ(dos::rmdir("\\other"), -1);  // the root of D:
  EXPECT_EQ(dos::rmdir("\\full"), -1);   // not empty
  EXPECT_EQ(dos::rmdir("\\hidden"), -1);
  EXPECT_EQ(dos::rmdir("\\file.txt"), -1);
  EXPECT_EQ(dos::rmdir("\\nothere"), -1);
  EXPECT_TRUE(exists("cur") && exists("full") && exists("hidden") && exists("other"));
  EXPECT_EQ(dos::rmdir("\\EMPTY"), 0);
  EXPECT_FALSE(exists("empty"));
  // The current directory of another drive.
  make_dir("other/in");
  // Each drive keeps its own current directory: C: stays in \CUR while D: moves to \IN. That
  // directory must then be refused under either drive's path to it.
  ASSERT_EQ(dos::chdir("D:\\in"), 0);
  EXPECT_EQ(dos::rmdir("C:\\other\\in"), -1);
  EXPECT_EQ(dos::rmdir("D:\\in"), -1);
  EXPECT_TRUE(exists("other/in"));
}

TEST_F(DosDir, MkdirRules) {
  EXPECT_EQ(dos::mkdir("NewDir"), 0);
  EXPECT_TRUE(exists("newdir"));
  EXPECT_EQ(dos::mkdir("newdir"), -1);  // exists
  EXPECT_EQ(dos::mkdir("NEWDIR"), -1);
  EXPECT_EQ(dos::mkdir("nothere\\x"), -1);
  EXPECT_EQ(dos::mkdir("c:\\newdir\\Inner"), 0);
  EXPECT_TRUE(exists("newdir/inner"));
  EXPECT_EQ(dos::mkdir("."), -1);
  EXPECT_EQ(dos::mkdir(".."), -1);
  EXPECT_EQ(dos::mkdir("C:\\"), -1);
}

TEST_F(DosDir, EveryBadNameFailsAndChangesNothing) {
  make_dir("sub");
  make_file("file.txt", "F");
  // One or more names for each rule: empty, wildcards, characters DOS reserves, a base over 8 or
  // an extension over 3 characters, two dots, no base, an unmapped or impossible drive, a missing
  // directory, a file used as a directory, and non-ASCII or control characters.
  const char* bad[] = {"",        "a*b.txt", "a?.txt",   "a b.txt",       "a|b",     "a<b",    "a>b",
                       "a\"b",    "a+b",     "a,b",      "a;b",           "a=b",     "a[b]",   "toolongname.txt",
                       "a.toolong", "a.b.c", "q:\\x.txt", "1:x",          "nothere\\x.txt",   "file.txt\\x.txt",
                       "\xe9t\xe9.txt", "sub\\\x01.txt", ".txt"};
  // Lists paths and not contents, so it catches entries added, removed or renamed; the bytes of
  // file.txt are compared separately at the end.
  auto snapshot = [&] {
    std::string s;
    for (auto& e : std::filesystem::recursive_directory_iterator(root_)) s += e.path().string() + "\n";
    return s;
  };
  std::string before = snapshot();
  for (const char* b : bad) {
    EXPECT_EQ(dos::creat(b, kIWrite), -1) << b;
    EXPECT_EQ(dos::_lcreat(b, 0), dos::HFILE_ERROR) << b;
    EXPECT_EQ(dos::open(b, kRdOnly), -1) << b;
    EXPECT_EQ(dos::mkdir(b), -1) << b;
    EXPECT_EQ(dos::rmdir(b), -1) << b;
    EXPECT_EQ(dos::unlink(b), -1) << b;
    // The bad name is tried as the target of a good source and then as the source of a good
    // target, since either side alone must stop the rename.
    EXPECT_EQ(dos::rename("file.txt", b), -1) << b;
    EXPECT_EQ(dos::rename(b, "new.txt"), -1) << b;
    EXPECT_EQ(dos::chdir(b), -1) << b;
    dos::ffblk f;
    // The empty name is left out because adding \*.* to it gives a valid search of the root
    // directory.
    if (*b) {
      EXPECT_NE(dos::findfirst((std::string(b) + "\\*.*").c_str(), &f, 0x37), 0) << b;
    }
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(content("file.txt"), "F");
  // Every chdir above failed, so the drive must still stand in its root.
  EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(DosDir, AReadOnlyDriveRefusesEveryChange) {
  make_dir("ro");
  make_dir("ro/sub");
  make_dir("ro/empty");
  make_file("ro/f.txt", "F");
  std::string why;
  // The host directory and its files stay writable, so each refusal below has to come from the
  // drive's read-only flag.
  ASSERT_TRUE(dos::map_drive('R', host("ro"), "", true, &why));
  EXPECT_EQ(dos::creat("R:\\new.txt", kIWrite), -1);
  // Creating over an existing file would empty it, so this must fail before the host file is
  // touched; its content is checked below.
  EXPECT_EQ(dos::creat("R:\\f.txt", kIWrite), -1);
  EXPECT_EQ(dos::_lcreat("R:\\new.txt", 0), dos::HFILE_ERROR);
  EXPECT_EQ(dos::open("R:\\f.txt", kWrOnly), -1);
  EXPECT_EQ(dos::open("R:\\f.txt", kRdWr), -1);
  EXPECT_EQ(dos::unlink("R:\\f.txt"), -1);
  EXPECT_EQ(dos::rename("R:\\f.txt", "R:\\g.txt"), -1);
  EXPECT_EQ(dos::mkdir("R:\\new"), -1);
  EXPECT_EQ(dos::rmdir("R:\\empty"), -1);
  EXPECT_EQ(content("ro/f.txt"), "F");
  EXPECT_TRUE(exists("ro/empty"));
  EXPECT_FALSE(exists("ro/new.txt") || exists("ro/new") || exists("ro/g.txt"));
  // Reading and walking work, and files show as read-only.
  int h = dos::open("R:\\f.txt", kRdOnly);
  ASSERT_GE(h, 0);
  char c;
  EXPECT_EQ(dos::read(h, &c, 1), 1);
  dos::close(h);
  dos::ffblk f;
  ASSERT_EQ(dos::findfirst("R:\\f.txt", &f, 0), 0);
  EXPECT_EQ(f.ff_attrib, dos::FA_RDONLY | dos::FA_ARCH);
  EXPECT_EQ(dos::chdir("R:\\sub"), 0);
}

TEST_F(DosDir, HandlesAreBoundedAndReused) {
  make_file("f.txt", "x");
  std::vector<int> hs;
  for (int i = 0; i < 100; ++i) {
    int h = dos::open("f.txt", kRdOnly);
    // The first refusal marks the end of the handle table. The checks after the loop want it to
    // come after at least 15 opens and before the hundredth.
    if (h < 0) break;
    hs.push_back(h);
  }
  EXPECT_GE(hs.size(), 15u);
  EXPECT_LT(hs.size(), 100u);
  for (int h : hs) EXPECT_EQ(dos::close(h), 0);
  int h = dos::open("f.txt", kRdOnly);
  // Closed handles are given out again from the lowest, so the next open gets the number the first
  // one had.
  EXPECT_EQ(h, hs.front());
  dos::close(h);
}

}  // namespace
