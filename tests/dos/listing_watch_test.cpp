// Watched listings: a cached listing is used without a stat of its directory, yet a change
// made by another process between two calls (an entry made, removed or renamed, the directory
// itself or one above it moved and another put in its place) is seen by the next call, and no
// alias comes to name another file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

// Runs `change` in a child process and waits for it.
void by_another_process(const std::function<bool()>& change) {
  // The change has to come from another process: made through this process's own DOS calls, it
  // would be taken into the cached listing directly and the test would prove nothing. A failed
  // ASSERT here leaves only this function, so the calling test runs on with the failure recorded.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit, so it runs no exit handlers and does not flush the stdio
  // buffers it got from the fork. Its status carries the result: 0 when the change worked, 1 when
  // it did not.
  if (pid == 0) ::_exit(change() ? 0 : 1);
  int status = 0;
  // Waiting here guarantees the change is complete before the parent makes its next call.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed";
}

// O_EXCL makes this fail when the name is already there, so a change that should create a file
// cannot pass by finding an old one.
bool touch(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  return fd >= 0 && ::close(fd) == 0;
}

// Unlike touch, this goes through the DOS layer, so the file counts as a change of our own.
bool make(const char* dos_name) {
  int h = dos::creat(dos_name, kIRead | kIWrite);
  return h >= 0 && dos::close(h) == 0;
}

TEST_F(DosDir, AListingStaysReadWhileNothingChangesAndTakesOurChangesInPlace) {
  make_file("one.txt");
  EXPECT_EQ(names("*.*"), "ONE.TXT");
  // Taken after the first search, which may have to read the directory. The count must still be
  // the same at the end, so the five searches, the create and the rename all have to be served
  // without another read.
  unsigned long long reads = dos::detail::dir_reads();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(names("*.*"), "ONE.TXT");
  ASSERT_TRUE(make("TWO.TXT"));
  ASSERT_EQ(dos::rename("ONE.TXT", "THREE.TXT"), 0);
  EXPECT_EQ(names("*.*"), "THREE.TXT TWO.TXT");
  EXPECT_EQ(dos::detail::dir_reads(), reads);
}

struct BehindTheBack {
  const char* what;
  const char* path;      // the search made before and after the change
  const char* before;    // what it finds before
  // Gets the host path of the drive's root, and returns false if a step fails; that becomes the
  // child's exit status.
  std::function<bool(const std::string& root)> change;
  const char* after;     // what it finds after
};

TEST_F(DosDir, ChangesByAnotherProcessBetweenTwoCallsAreSeen) {
  const BehindTheBack cases[] = {
      {"a file made", "*.*", "A.TXT", [](const std::string& r) { return touch(r + "/b.txt"); }, "A.TXT B.TXT"},
      {"a file removed", "*.*", "A.TXT", [](const std::string& r) { return ::unlink((r + "/a.txt").c_str()) == 0; }, ""},
      {"a file renamed", "*.*", "A.TXT",
       [](const std::string& r) { return ::rename((r + "/a.txt").c_str(), (r + "/c.txt").c_str()) == 0; }, "C.TXT"},
      {"a file moved out", "*.*", "A.TXT",
       [](const std::string& r) { return ::rename((r + "/a.txt").c_str(), (r + ".old").c_str()) == 0; }, ""},
      {"the directory renamed and another made in its place", "SUB\\*.*", ". .. DEEP IN.TXT",
       [](const std::string& r) {
         return ::rename((r + "/sub").c_str(), (r + "/old").c_str()) == 0 && ::mkdir((r + "/sub").c_str(), 0755) == 0 &&
                touch(r + "/sub/new.txt");
       },
       ". .. NEW.TXT"},
      {"the directory removed", "SUB\\*.*", ". .. DEEP IN.TXT",
       [](const std::string& r) {
         std::error_code ec;
         return std::filesystem::remove_all(r + "/sub", ec) == 4;
       },
       ""},
      {"a directory above renamed and another made in its place", "SUB\\DEEP\\*.*", ". .. LOW.TXT",
       [](const std::string& r) {
         return ::rename((r + "/sub").c_str(), (r + "/old").c_str()) == 0 && ::mkdir((r + "/sub").c_str(), 0755) == 0 &&
                ::mkdir((r + "/sub/deep").c_str(), 0755) == 0 && touch(r + "/sub/deep/other.txt");
       },
       ". .. OTHER.TXT"},
      {"the drive's root renamed and another made in its place", "*.*", "A.TXT",
       [](const std::string& r) {
         return ::rename(r.c_str(), (r + ".old").c_str()) == 0 && ::mkdir(r.c_str(), 0755) == 0 && touch(r + "/z.txt");
       },
       "Z.TXT"},
  };
  for (const BehindTheBack& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    std::filesystem::remove_all(root_ + ".old", ec);
    ::mkdir(root_.c_str(), 0755);
    dos::fresh_state();
    std::string why;
    ASSERT_TRUE(dos::map_drive('C', root_, "", false, &why)) << why;
    dos::set_start_directory(root_);
    if (std::string(c.path) == "*.*") {
      make_file("a.txt");
    } else {
      make_dir("sub");
      make_file("sub/in.txt");
      make_dir("sub/deep");
      make_file("sub/deep/low.txt");
    }
    std::string before = names(c.path);
    EXPECT_EQ(before, c.before);
    by_another_process([&] { return c.change(root_); });
    EXPECT_EQ(names(c.path), c.after);
  }
  std::error_code ec;
  std::filesystem::remove_all(root_ + ".old", ec);
}

TEST_F(DosDir, AnAliasNeverNamesAFileAnotherProcessPutInItsEntrysPlace) {
  make_file("Long Name One.txt", "one");
  EXPECT_EQ(names("*.*"), "LONGNA~1.TXT");
  by_another_process([&] {
    // Both names give the stem LONGNA, so a table that reused numbers would hand ~1 to the second
    // file. Since ~1 was already shown for the first, the newcomer gets ~2 and opening ~1 must
    // fail.
    return ::unlink(host("Long Name One.txt").c_str()) == 0 && touch(host("Long Name Two.txt"));
  });
  EXPECT_EQ(names("*.*"), "LONGNA~2.TXT");
  EXPECT_EQ(dos::open("LONGNA~1.TXT", kRdOnly | kBinary), -1);
}

TEST_F(DosDir, AFileAnotherProcessMadeUnderTheNameOfOursIsNotDoubled) {
  ASSERT_TRUE(make("A.TXT"));
  EXPECT_EQ(names("*.*"), "A.TXT");
  // On the host these are two different names, but both are A.TXT to DOS. If the old entry stayed
  // beside the new one, they would be case twins and both show as aliases.
  by_another_process([&] { return ::unlink(host("a.txt").c_str()) == 0 && touch(host("A.TXT")); });
  EXPECT_EQ(names("*.*"), "A.TXT");
  ASSERT_TRUE(make("A.TXT"));  // replaces the host's A.TXT, the only entry of that name
  EXPECT_TRUE(exists("A.TXT"));
  EXPECT_FALSE(exists("a.txt"));
  EXPECT_EQ(names("*.*"), "A.TXT");
}

TEST_F(DosDir, AChangeMadeDuringOneLookIsSeenByTheFirstLookupAfterIt) {
  make_file("a.txt");
  {
    // The look is still open when the other process makes b.txt and ends with this block, so the
    // search below is the first one outside it.
    dos::OneLook look;
    EXPECT_EQ(names("*.*"), "A.TXT");
    by_another_process([&] { return touch(host("b.txt")); });
  }
  EXPECT_EQ(names("*.*"), "A.TXT B.TXT");
}

// Watches this process holds, as the host tells them for each inotify descriptor.
int watches_held() {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  while (struct dirent* e = ::readdir(d)) {
    char link[64];
    std::string fd = std::string("/proc/self/fd/") + e->d_name;
    ssize_t len = ::readlink(fd.c_str(), link, sizeof link - 1);
    if (len <= 0 || std::string(link, static_cast<size_t>(len)) != "anon_inode:inotify") continue;
    std::ifstream info(std::string("/proc/self/fdinfo/") + e->d_name);
    for (std::string line; std::getline(info, line);) n += line.rfind("inotify wd:", 0) == 0;
  }
  ::closedir(d);
  return n;
}

// At its end a run gives its watches back before the process ends; what is listed after that
// is checked by stat, takes no watch, and still sees a change made by another process.
TEST_F(DosDir, AfterTheWatchesAreGivenBackListingsAreCheckedByStat) {
  make_file("one.txt");
  EXPECT_EQ(names("*.*"), "ONE.TXT");
  EXPECT_GT(watches_held(), 0);
  dos::drop_dir_watches();
  EXPECT_EQ(watches_held(), 0);
  EXPECT_EQ(names("*.*"), "ONE.TXT");
  EXPECT_EQ(watches_held(), 0);
  by_another_process([&] { return touch(host("two.txt")); });
  EXPECT_EQ(names("*.*"), "ONE.TXT TWO.TXT");
}

}  // namespace
