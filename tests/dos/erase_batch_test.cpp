// Erasing inside an EraseBatch with the files held open across their unlinks and let go by
// workers (held on every file system here, whatever the host would choose): each name is gone
// when unlink_found returns, a file that may not be erased stops nothing but itself, and the
// batch's end leaves no erased file open and no worker behind.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

// The workers that let erased files go, by the name the host shows for them.
std::vector<std::string> workers() {
  std::vector<std::string> ids;
  DIR* d = ::opendir("/proc/self/task");
  if (!d) return ids;
  while (struct dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name == "erased-release") ids.push_back(e->d_name);
  }
  ::closedir(d);
  return ids;
}

// True when the thread blocks each signal a user or the terminal sends the process.
bool blocks_process_signals(const std::string& tid) {
  std::ifstream status("/proc/self/task/" + tid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGCHLD, SIGWINCH, SIGTSTP, SIGCONT})
      if (!(mask & (1ull << (sig - 1)))) return false;
    return true;
  }
  return false;
}

class EraseBatch : public DosDir {
 protected:
  void SetUp() override {
    DosDir::SetUp();
    dos::detail::hold_erased_always(true);
  }
  // Descriptors of this process open on erased files below the drive's root.
  int erased_held() const {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return -1;
    const std::string gone = " (deleted)";
    while (struct dirent* e = ::readdir(d)) {
      char link[512];
      std::string path = std::string("/proc/self/fd/") + e->d_name;
      ssize_t len = ::readlink(path.c_str(), link, sizeof link - 1);
      if (len <= 0) continue;
      std::string to(link, static_cast<size_t>(len));
      n += to.rfind(root_ + "/", 0) == 0 && to.size() > gone.size() &&
           to.compare(to.size() - gone.size(), gone.size(), gone) == 0;
    }
    ::closedir(d);
    return n;
  }
  std::string name(int i) const { return "f" + std::to_string(100 + i) + ".txt"; }
};

TEST_F(EraseBatch, NamesGoAtOnceAndTheEndLetsGoOfEveryFile) {
  for (int i = 0; i < 200; ++i) make_file(name(i), std::string(5000, 'x'));
  {
    dos::EraseBatch batch;
    dos::ffblk f;
    int erased = 0;
    for (int r = dos::findfirst("*.txt", &f, 0); r == 0; r = dos::findnext(&f)) {
      ASSERT_EQ(dos::unlink_found(&f), 0) << f.ff_name;
      EXPECT_FALSE(exists(name(erased))) << "the name is gone when the call returns";
      ++erased;
      if (erased == 100) {
        ASSERT_FALSE(workers().empty()) << "workers let go of the files";
        for (const std::string& tid : workers())
          EXPECT_TRUE(blocks_process_signals(tid)) << "a worker takes no signal";
      }
    }
    EXPECT_EQ(erased, 200);
  }
  EXPECT_EQ(erased_held(), 0);
  EXPECT_TRUE(workers().empty());
  EXPECT_EQ(names("*.*"), "");
}

// del stops at the first file it may not erase: the ones before it are gone, it and the ones
// after it stay as they were, and nothing of theirs is held.
TEST_F(EraseBatch, AReadOnlyFileInTheMiddleStopsTheRunAndKeepsWhatFollows) {
  for (int i = 0; i < 60; ++i) make_file(name(i), name(i));
  make_readonly(name(40));
  {
    dos::EraseBatch batch;
    dos::ffblk f;
    int r = dos::findfirst("*.txt", &f, 0);
    for (int i = 0; i < 40; ++i, r = dos::findnext(&f)) {
      ASSERT_EQ(r, 0);
      ASSERT_EQ(dos::unlink_found(&f), 0) << f.ff_name;
    }
    ASSERT_EQ(r, 0);
    EXPECT_STREQ(f.ff_name, "F140.TXT");
    EXPECT_EQ(dos::unlink_found(&f), -1);
  }
  EXPECT_EQ(erased_held(), 0);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(exists(name(i)), i >= 40) << name(i);
    if (i >= 40) {
      EXPECT_EQ(content(name(i)), name(i)) << name(i);
    }
  }
}

// Held open by O_PATH, a named pipe is not opened for reading (which would wait for a writer),
// and a link is held itself: its target stays.
TEST_F(EraseBatch, PipesAndLinksAreErasedAsThemselves) {
  make_file("target.dat", "kept");
  ASSERT_EQ(::mkfifo(host("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("target.dat", host("link").c_str()), 0);
  {
    dos::EraseBatch batch;
    dos::ffblk f;
    for (int r = dos::findfirst("*", &f, dos::FA_SYSTEM); r == 0; r = dos::findnext(&f))
      if (std::string(f.ff_name) != "TARGET.DAT") {
        EXPECT_EQ(dos::unlink_found(&f), 0) << f.ff_name;
      }
  }
  EXPECT_FALSE(exists("pipe"));
  EXPECT_FALSE(exists("link"));
  EXPECT_EQ(content("target.dat"), "kept");
  EXPECT_EQ(erased_held(), 0);
}

// Outside a batch the file is let go before unlink_found returns, as before.
TEST_F(EraseBatch, WithoutABatchNothingIsHeld) {
  for (int i = 0; i < 20; ++i) make_file(name(i));
  dos::ffblk f;
  for (int r = dos::findfirst("*.txt", &f, 0); r == 0; r = dos::findnext(&f)) {
    ASSERT_EQ(dos::unlink_found(&f), 0);
    EXPECT_EQ(erased_held(), 0) << f.ff_name;
    EXPECT_TRUE(workers().empty()) << f.ff_name;
  }
}

}  // namespace
