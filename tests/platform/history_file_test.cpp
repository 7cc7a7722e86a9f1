// The history file: the last 100 distinct lines, its modes, a planted link, and a kill while
// it is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/history_file.h"
#include "support/temp_dir.h"

namespace {

using Vs = std::vector<std::string>;

class HistoryFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& rel) const { return (dir_ / rel).string(); }
  static mode_t mode_of(const std::string& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
  Vs load(const app::HistoryFile& f) const {
    Vs lines;
    std::string why;
    EXPECT_TRUE(f.load(&lines, &why)) << why;
    return lines;
  }
  support::TempDir dir_{"/tmp/tb_history_test."};
};

TEST_F(HistoryFileTest, AMissingFileHoldsNoLines) {
  const app::HistoryFile f(path("none/history"));
  EXPECT_EQ(load(f), Vs{});
  EXPECT_FALSE(dir_.exists("none"));  // reading makes nothing
}

TEST_F(HistoryFileTest, AddMakesTheDirectoriesAndAFileOnlyTheUserReads) {
  const mode_t old_mask = ::umask(0);  // the modes come from the program, not the mask
  const app::HistoryFile f(path("state/tarnbeck/history"));
  std::string why;
  ASSERT_TRUE(f.add("dir", &why)) << why;
  ASSERT_TRUE(f.add("ver", &why)) << why;
  ::umask(old_mask);
  EXPECT_EQ(mode_of(path("state")), 0700u);
  EXPECT_EQ(mode_of(path("state/tarnbeck")), 0700u);
  EXPECT_EQ(mode_of(path("state/tarnbeck/history")), 0600u);
  EXPECT_EQ(dir_.read("state/tarnbeck/history"), "dir\nver\n");
  // Nothing but the file is left beside it.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "state/tarnbeck")) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(HistoryFileTest, KeepsTheLast100DistinctLinesANewerCopyReplacingAnOlder) {
  const app::HistoryFile f(path("history"));
  std::string why;
  for (int i = 0; i < 130; ++i) ASSERT_TRUE(f.add("line " + std::to_string(i), &why)) << why;
  ASSERT_TRUE(f.add("line 129", &why));  // equal to the newest: nothing changes
  EXPECT_EQ(load(f).front(), "line 30");
  ASSERT_TRUE(f.add("line 50", &why));  // again: moves to the end, kept once
  const Vs lines = load(f);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.front(), "line 30");  // the old place of 50 made the room
  EXPECT_EQ(lines[19], "line 49");
  EXPECT_EQ(lines[20], "line 51");
  EXPECT_EQ(lines[98], "line 129");
  EXPECT_EQ(lines.back(), "line 50");
  ASSERT_TRUE(f.add("new", &why));  // now the oldest goes
  EXPECT_EQ(load(f).front(), "line 31");
}

TEST_F(HistoryFileTest, AFileWrittenByHandIsReadAsDistinctLines) {
  dir_.write("history", "a\n\nb\na\nc");  // a blank line, a repeat, no last line end
  const app::HistoryFile f(path("history"));
  EXPECT_EQ(load(f), (Vs{"b", "a", "c"}));
}

TEST_F(HistoryFileTest, LinesOfAnotherRunStoredMeanwhileStay) {
  const app::HistoryFile one(path("history")), two(path("history"));
  std::string why;
  ASSERT_TRUE(one.add("from one", &why));
  ASSERT_TRUE(two.add("from two", &why));
  ASSERT_TRUE(one.add("one again", &why));
  EXPECT_EQ(load(one), (Vs{"from one", "from two", "one again"}));
}

TEST_F(HistoryFileTest, APlantedLinkIsNeitherFollowedNorReplaced) {
  dir_.write("elsewhere", "precious\n");
  ASSERT_EQ(::symlink(path("elsewhere").c_str(), path("history").c_str()), 0);
  const app::HistoryFile f(path("history"));
  Vs lines;
  std::string why;
  EXPECT_FALSE(f.load(&lines, &why));
  EXPECT_EQ(why, "cannot read history " + path("history") + ": a symbolic link, not followed");
  EXPECT_FALSE(f.add("dir", &why));
  EXPECT_EQ(dir_.read("elsewhere"), "precious\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "history"));
}

TEST_F(HistoryFileTest, ADirectoryInTheWayIsReported) {
  dir_.write("file", "");
  const app::HistoryFile under_file(path("file/history"));
  Vs lines;
  std::string why;
  EXPECT_FALSE(under_file.load(&lines, &why));
  EXPECT_EQ(why, "cannot read history " + path("file/history") + ": Not a directory");
  dir_.mkdir("history");
  const app::HistoryFile at_dir(path("history"));
  EXPECT_FALSE(at_dir.add("dir", &why));
  EXPECT_EQ(why, "cannot read history " + path("history") + ": not a regular file");
}

// A writer killed at any moment leaves a file of whole lines: the old one or the new one.
TEST_F(HistoryFileTest, AKillWhileWritingLeavesAValidFile) {
  const app::HistoryFile f(path("history"));
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string why;
      for (int i = 0;; ++i) f.add("round " + std::to_string(round) + " line " + std::to_string(i), &why);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + 700 * round));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const Vs lines = load(f);
    EXPECT_LE(lines.size(), 100u);
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("round ", 0), 0u) << l;
  }
  EXPECT_FALSE(load(f).empty());
}

}  // namespace
