// Drives, current directories and path resolution on real temporary directories.
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using dostest::DosDir;

TEST_F(DosDir, StartsAtTheRootAndGetcwdShowsDriveAndBackslash) {
  EXPECT_EQ(dos::getdisk(), 2);
  EXPECT_EQ(cwd(), "C:\\");
  EXPECT_EQ(dos::host_cwd(), root_);
}

// The directory below the root has a space in its name, so this also covers a start directory that
// cannot be shown as it is spelled on the host.
TEST_F(DosDir, StartDirectoryFromTheHostDirectoryInsideARoot) {
  make_dir("work");
  make_dir("work/Sub Dir");
  dos::set_start_directory(host("work/Sub Dir"));
  // Only the eight characters of "C:\WORK\" are compared, since the part after them is an alias;
  // host_cwd below proves that it stands for the right directory.
  EXPECT_EQ(cwd().substr(0, 8), "C:\\WORK\\");
  EXPECT_EQ(dos::host_cwd(), host("work/Sub Dir"));
  // Outside every root: the root of C:.
  dos::set_start_directory("/");
  EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(DosDir, StartDirectoryPicksTheDriveWithTheDeepestRoot) {
  make_dir("d");
  make_dir("d/x");
  std::string why;
  // The root of D: lies inside the root of C:, so d/x is below both. The longer root wins and the
  // rest is shown relative to it: D:\X, not C:\D\X.
  ASSERT_TRUE(dos::map_drive('D', host("d"), "", false, &why)) << why;
  dos::set_start_directory(host("d/x"));
  EXPECT_EQ(dos::getdisk(), 3);
  EXPECT_EQ(cwd(), "D:\\X");
}

TEST_F(DosDir, EveryDriveHasItsOwnCurrentDirectory) {
  make_dir("a");
  make_dir("b");
  make_dir("b/inner");
  std::string why;
  ASSERT_TRUE(dos::map_drive('D', host("b"), "", false, &why));
  EXPECT_EQ(dos::chdir("a"), 0);
  EXPECT_EQ(dos::chdir("D:inner"), 0);  // D's directory; the current drive stays C
  EXPECT_EQ(cwd(), "C:\\A");
  // D: opens where the chdir with its letter left it, and going back finds C: still in \A, so
  // neither drive's directory is lost by a change of drive.
  dos::setdisk(3);
  EXPECT_EQ(cwd(), "D:\\INNER");
  dos::setdisk(2);
  EXPECT_EQ(cwd(), "C:\\A");
}

TEST_F(DosDir, SetdiskToAnUnmappedLetterChangesNothing) {
  // Letters count from A = 0, so 16 is Q. The result is 26 for a refused letter too and tells
  // nothing about success; only getdisk shows that the drive stayed.
  EXPECT_EQ(dos::setdisk(16), 26);  // Q:
  EXPECT_EQ(dos::getdisk(), 2);
  EXPECT_EQ(dos::setdisk(-1), 26);
  EXPECT_EQ(dos::setdisk(99), 26);
  EXPECT_EQ(dos::getdisk(), 2);
}

// Rows for the two table tests below. An empty host means the root itself in PathResolutionTable
// only; the loop of the other test has no such case.
struct ResolveCase {
  const char* start;  // chdir first ("" = root)
  const char* path;
  const char* host;   // relative to the root; null = fails
};

TEST_F(DosDir, PathResolutionTable) {
  make_dir("dir");
  make_dir("dir/sub");
  make_file("dir/file.txt", "x");
  make_file("top.txt");
  // All parts but the last must exist; a last part that does not is still resolved, in lower case,
  // so NEW.TXT gives dir/new.txt. From \DIR\SUB, "c:..\..\..\top.txt" reaches the root with its
  // second "..", stays there on the third and finds top.txt.
  const ResolveCase cases[] = {
      {"", "top.txt", "top.txt"},
      {"", "TOP.TXT", "top.txt"},
      {"", "\\dir\\file.txt", "dir/file.txt"},
      {"", "/dir/FILE.TXT", "dir/file.txt"},
      {"", "c:/dir\\sub", "dir/sub"},
      {"", "C:dir", "dir"},
      {"", ".", ""},
      {"", "..", ""},
      {"", "..\\..\\top.txt", "top.txt"},
      {"", "c:\\..\\..", ""},
      {"", "\\..\\dir\\..\\..\\dir", "dir"},
      {"dir\\sub", "..\\file.txt", "dir/file.txt"},
      {"dir\\sub", "\\top.txt", "top.txt"},
      {"dir\\sub", "c:..\\..\\..\\top.txt", "top.txt"},
      {"dir", "sub\\.\\..\\.\\file.txt", "dir/file.txt"},
      {"dir", "new.txt", "dir/new.txt"},
      {"dir", "NEW.TXT", "dir/new.txt"},
      {"", "dir\\file.txt\\x", nullptr},   // a path through a file
      {"", "nothere\\x", nullptr},         // a part that does not exist
      {"", "q:\\x", nullptr},              // a drive that is not mapped
      {"", "1:\\x", nullptr},
      {"", "a*b", nullptr},                // characters DOS forbids
      {"", "a b", nullptr},
      {"", "toolongname.txt", nullptr},
      {"", "x.y.z", nullptr},
      {"", "...", nullptr},
      {"", "", nullptr},
  };
  for (const ResolveCase& c : cases) {
    // The current directory outlasts a row, so each one goes back to the root before its own start
    // directory is entered.
    ASSERT_EQ(dos::chdir("\\"), 0);
    if (*c.start) {
      ASSERT_EQ(dos::chdir(c.start), 0) << c.start;
    }
    std::string got = dos::host_path(c.path);
    if (!c.host) {
      EXPECT_EQ(got, "") << c.path;
    } else {
      std::string want = *c.host ? host(c.host) : root_;
      EXPECT_EQ(got, want) << c.path << " from " << c.start;
    }
  }
}

// A directory part longer than 8.3 is cut as DOS cuts a typed name (name to 8, extension to 3),
// as the last part of a search pattern is, in every call that takes a path; the last part of a
// file or directory call is still refused (callers cut it with fnsplit).
TEST_F(DosDir, LongDirectoryPartsAreCutInEveryCall) {
  // The name is exactly eight characters long, so "verylongname" and "verylongxyz" both cut to it,
  // as "x.directory" cuts to x.dir.
  make_dir("verylong");
  make_dir("verylong/x.dir");
  make_file("verylong/x.txt", "x");
  make_file("verylong/x.dir/deep.txt", "d");
  // The cut does not excuse a bad name: "verylongn+me" would be VERYLONG after it, yet the tenth
  // character gets it refused.
  const ResolveCase cases[] = {
      {"", "verylongname\\x.txt", "verylong/x.txt"},
      {"", "C:\\VeryLongName\\x.directory\\deep.txt", "verylong/x.dir/deep.txt"},
      {"", "verylongname.\\x.txt", "verylong/x.txt"},
      {"", "verylongname\\new.txt", "verylong/new.txt"},
      {"verylongname\\x.directory", "..\\..\\verylongxyz\\x.txt", "verylong/x.txt"},
      {"", "verylongname\\toolongname.txt", nullptr},  // the last part: refused
      {"", "verylongn+me\\x.txt", nullptr},           // a forbidden character past the cut
      {"", "very longname\\x.txt", nullptr},
      {"", "verylong.d.x\\x.txt", nullptr},
      {"", ".verylong\\x.txt", nullptr},
      {"", "verylonx\\x.txt", nullptr},               // cut or not, a name that is not there
  };
  for (const ResolveCase& c : cases) {
    ASSERT_EQ(dos::chdir("\\"), 0);
    if (*c.start) {
      ASSERT_EQ(dos::chdir(c.start), 0) << c.start;
    }
    std::string got = dos::host_path(c.path);
    EXPECT_EQ(got, c.host ? host(c.host) : "") << c.path << " from " << c.start;
  }
  ASSERT_EQ(dos::chdir("\\"), 0);
  EXPECT_EQ(names("verylongname\\*.txt"), "X.TXT");
  EXPECT_EQ(names("verylongname\\x.directory\\deep.txt"), "DEEP.TXT");
  EXPECT_EQ(names("verylongname\\x.txt"), names("verylong\\x.txt"));
  int h = dos::open("verylongname\\x.txt", dostest::kRdOnly);
  // Handles 0 to 4 are the standard ones of DOS, so a newly opened file gets 5 or more.
  ASSERT_GE(h, 5);
  dos::close(h);
  h = dos::creat("verylongname\\made.txt", dostest::kIWrite);
  ASSERT_GE(h, 5);
  dos::close(h);
  EXPECT_EQ(dos::rename("verylongname\\made.txt", "verylongname\\moved.txt"), 0);
  EXPECT_EQ(dos::unlink("verylongname\\moved.txt"), 0);
  EXPECT_EQ(dos::mkdir("verylongname\\sub"), 0);
  // Looked up on the host, to show that the new directory went into verylong.
  EXPECT_TRUE(exists("verylong/sub"));
  EXPECT_EQ(dos::rmdir("verylongname\\sub"), 0);
  EXPECT_FALSE(exists("verylong/sub"));
  // For chdir the last part is a directory part too and is cut, unlike the last part given to
  // mkdir below.
  EXPECT_EQ(dos::chdir("verylongname\\x.directory"), 0);
  EXPECT_EQ(cwd(), "C:\\VERYLONG\\X.DIR");
  EXPECT_EQ(dos::chdir("\\verylongname.texts"), -1);  // VERYLONG.TEX is not there
  EXPECT_EQ(cwd(), "C:\\VERYLONG\\X.DIR");
  ASSERT_EQ(dos::chdir("\\"), 0);
  EXPECT_EQ(dos::mkdir("verylongname"), -1);  // the last part: refused, not cut
  EXPECT_EQ(dos::rmdir("verylongname\\x.directory"), -1);
  EXPECT_TRUE(exists("verylong/x.dir"));
}

TEST_F(DosDir, DotDotNeverClimbsAboveTheRoot) {
  make_dir("a");
  EXPECT_EQ(dos::chdir("\\..\\..\\.."), 0);
  EXPECT_EQ(cwd(), "C:\\");
  EXPECT_EQ(dos::chdir(".."), 0);
  EXPECT_EQ(cwd(), "C:\\");
  // Down to A, up to the root, held there by the second "..", then down to A again.
  EXPECT_EQ(dos::chdir("a\\..\\..\\a"), 0);
  EXPECT_EQ(cwd(), "C:\\A");
  EXPECT_EQ(dos::host_path("..\\..\\.."), root_);
}

TEST_F(DosDir, ChdirFailuresChangeNothing) {
  make_dir("a");
  make_file("f.txt");
  ASSERT_EQ(dos::chdir("a"), 0);
  // Starting in \A rather than the root makes a failed call that reset the directory visible. A
  // bare "c:" is refused here, although host_path accepts it.
  for (const char* bad : {"", "nothere", "..\\f.txt", "q:\\", "a*", "\\a\\b\\c", "c:"}) {
    EXPECT_EQ(dos::chdir(bad), -1) << bad;
    EXPECT_EQ(cwd(), "C:\\A") << bad;
  }
}

TEST_F(DosDir, ChdirTakesAliasesAndAnyCase) {
  make_dir("Program Files");
  std::string alias;
  ASSERT_EQ(dos::chdir("\\"), 0);
  dos::ffblk f;
  // The directory is the only entry in the root, so the first match is its alias, read from the
  // listing instead of being written into the test.
  ASSERT_EQ(dos::findfirst("*.*", &f, dos::FA_DIREC), 0);
  alias = f.ff_name;
  EXPECT_NE(alias.find('~'), std::string::npos);
  // This changes ff_name in place; the copy in alias keeps the upper-case form that cwd is
  // compared with.
  dos::strlwr(f.ff_name);
  EXPECT_EQ(dos::chdir(f.ff_name), 0);
  EXPECT_EQ(cwd(), "C:\\" + alias);
  EXPECT_EQ(dos::host_cwd(), host("Program Files"));
}

TEST_F(DosDir, CurrentDirectoryIsAtMost64Characters) {
  std::string path;
  for (int i = 0; i < 8; ++i) {
    // Each pass makes a directory inside the one before. The path starts with a slash, which
    // substr drops to make it relative to the root.
    path += "/dirname" + std::to_string(i);
    ::mkdir(host(path.substr(1)).c_str(), 0755);
  }
  // \DIRNAME0\...\DIRNAME6 is 7 * 9 = 63 characters; DIRNAME7 would make 72.
  EXPECT_EQ(dos::chdir("dirname0\\dirname1\\dirname2\\dirname3\\dirname4\\dirname5\\dirname6"), 0);
  // dirname7 exists on the host, so its length alone is the reason for the refusal.
  EXPECT_EQ(dos::chdir("dirname7"), -1);
  EXPECT_EQ(cwd().size(), 2u + 63u);
}

TEST_F(DosDir, GetcwdBufferTooSmall) {
  make_dir("abc");
  ASSERT_EQ(dos::chdir("abc"), 0);
  char buf[7];
  EXPECT_EQ(dos::getcwd(buf, 6), nullptr);  // "C:\ABC" needs 7
  EXPECT_EQ(dos::getcwd(buf, 7), buf);
  EXPECT_EQ(dos::getcwd(nullptr, 100), nullptr);
}

TEST_F(DosDir, GetcwdFailsWhenTheCurrentDirectoryVanished) {
  make_dir("gone");
  ASSERT_EQ(dos::chdir("gone"), 0);
  ::rmdir(host("gone").c_str());
  char buf[100];
  EXPECT_EQ(dos::getcwd(buf, sizeof buf), nullptr);
  // The vanished directory can still be left through "..", so a program is not stuck in it.
  EXPECT_EQ(dos::chdir(".."), 0);
  EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(DosDir, ParseDriveOption) {
  make_dir("data");
  std::string why;
  // The letter may be in lower case, and the label is stored in upper case, as the search for it
  // shows.
  EXPECT_TRUE(dos::parse_drive_option("e:=" + host("data") + ",label=Backup,ro", &why)) << why;
  dos::find_t info;
  EXPECT_EQ(dos::_dos_findfirst("E:*.*", dos::FA_LABEL, &info), 0u);
  EXPECT_STREQ(info.name, "BACKUP");
  EXPECT_EQ(dos::mkdir("E:\\new"), -1);  // read-only drive
  EXPECT_TRUE(dos::parse_drive_option("F:=" + host("data"), &why)) << why;
  // The label in the last row but one has 12 characters, one more than a DOS volume label can
  // hold.
  const char* bad[] = {"", "E:", "E:=", "E=" , "5:=/tmp", "E:=/no/such/dir", "E:=/tmp,rw",
                       "E:=/tmp,label=TWELVECHARSX", "EE:=/tmp"};
  for (const char* b : bad) {
    // Without this, a reason left by the previous row would satisfy the check that this one gave
    // its own.
    why.clear();
    EXPECT_FALSE(dos::parse_drive_option(b, &why)) << b;
    EXPECT_FALSE(why.empty()) << b;
  }
  EXPECT_FALSE(dos::map_drive('C', host("nothere"), "", false, &why));
  EXPECT_FALSE(dos::map_drive('C', host("data/../nothere"), "", false, &why));
}

TEST_F(DosDir, MapDriveToAFileFails) {
  make_file("plain");
  std::string why;
  EXPECT_FALSE(dos::map_drive('D', host("plain"), "", false, &why));
  EXPECT_FALSE(why.empty());
}

TEST_F(DosDir, HostPathOfTheRootAndOfDirectories) {
  make_dir("sub");
  EXPECT_EQ(dos::host_path("C:\\"), root_);
  // A drive without a path means its current directory, which is the root here.
  EXPECT_EQ(dos::host_path("C:"), root_);
  EXPECT_EQ(dos::host_path("sub\\"), host("sub"));
  EXPECT_EQ(dos::host_path(nullptr), "");
}

// A plain TEST, since the other tests get their C: from the DosDir fixture; fresh_state drops
// whatever an earlier test left mapped.
TEST(DosNoDrives, EverythingFailsWithoutAMapping) {
  dos::fresh_state();
  char buf[100];
  EXPECT_EQ(dos::getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(dos::chdir("\\"), -1);
  EXPECT_EQ(dos::host_path("C:\\x"), "");
  EXPECT_EQ(dos::host_cwd(), "");
  dos::ffblk f;
  EXPECT_NE(dos::findfirst("*.*", &f, 0), 0);
  EXPECT_EQ(dos::creat("x", dostest::kIWrite), -1);
  dos::diskfree_t df;
  // Drive 0 is the current drive in this call and A: is 1, unlike the numbers of getdisk.
  EXPECT_NE(dos::_dos_getdiskfree(0, &df), 0u);
  EXPECT_EQ(dos::diskfree_bytes(0), -1);
}

}  // namespace
