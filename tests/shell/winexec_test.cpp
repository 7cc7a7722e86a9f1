// Starting host programs: how a name is found, the result codes, and how a started program
// is set apart from the desktop. Programs are small shell scripts made in the test's drive.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "dos/dos_fixture.h"
#include "platform/children.h"
#include "platform/desktop.h"
#include "platform/win.h"

namespace {

using win::UINT;
using win::WinExec;

class WinExecTest : public dostest::DosDir {
 protected:
  void SetUp() override {
    // A started program is shown in a window of the desktop.
    platform::desktop_start_headless();
    DosDir::SetUp();
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    make_dir("bin");
    // The test's programs come first; the host's tools stay reachable for the scripts.
    use_path(host("bin"));
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    wait_reaped();
    DosDir::TearDown();
  }

  void use_path(const std::string& dirs) {
    ::setenv("PATH", (dirs + ":" + saved_path_).c_str(), 1);
  }
  void make_program(const std::string& rel, const std::string& body, mode_t mode = 0755) {
    make_file(rel, body);
    ::chmod(host(rel).c_str(), mode);
  }
  // A program that writes its arguments and where it ran to `marker` in its directory.
  void make_recorder(const std::string& rel, const std::string& marker = "marker") {
    make_program(rel,
                 "#!/bin/sh\n"
                 "i=$(readlink /proc/$$/fd/0) o=$(readlink /proc/$$/fd/1) e=$(readlink /proc/$$/fd/2)\n"
                 "{ echo \"args:$*\"; pwd; echo \"$i\"; echo \"$o\"; echo \"$e\";\n"
                 "  set -- $(cat /proc/$$/stat); echo \"sid:$6 pid:$1\"; echo \"term:$TERM\";\n"
                 "  [ -e /proc/$$/fd/" + std::to_string(kProbeFd) + " ] && echo leaked; } > " +
                     marker + ".tmp\nmv " + marker + ".tmp " + marker + "\n");
  }
  bool wait_for(const std::string& rel) {
    for (int i = 0; i < 1000; ++i) {
      if (exists(rel)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static bool wait_reaped(bool call_reap = true) {
    for (int i = 0; i < 1000; ++i) {
      if (call_reap) platform::winexec_reap();
      if (platform::winexec_running() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static constexpr int kProbeFd = 57;
  std::string saved_path_;
};

TEST_F(WinExecTest, ReportsWhyANameCannotBeStarted) {
  make_dir("sub");
  make_file("plain.txt", "text");
  make_program("garbage.com", "\x01\x02not a program\n");
  make_program("noread.com", "#!/bin/sh\n", 0644);
  make_program("bin/tool", "#!/bin/sh\n");
  struct Case {
    const char* line;
    UINT result;
  };
  const Case cases[] = {
      {"", 2},
      {"   ", 2},
      {"nosuch", 2},
      {"nosuch.exe arg", 2},
      {"sub", 2},                 // a directory is "not found", so a directory line is entered
      {"SUB", 2},
      {"C:\\SUB", 2},
      {"C:\\NOSUCH\\FOO.EXE", 3},
      {"nosuch\\foo.exe", 3},
      {"Q:FOO.EXE", 3},           // drive not mapped
      {"C:\\NOSUCH.EXE", 2},
      {"plain.txt", 5},
      {"noread.com", 5},
      {"garbage.com", 11},
      {"TOOL", 2},                // host names on the PATH are case-sensitive
      {"C:\\GARBAGE.COM", 11},
  };
  for (const Case& c : cases) EXPECT_EQ(WinExec(c.line, win::SW_SHOWNORMAL), c.result) << c.line;
  EXPECT_EQ(platform::winexec_running(), 0);
}

TEST_F(WinExecTest, StartsAProgramDetachedInTheCurrentDosDirectory) {
  make_dir("work");
  make_recorder("prog.com");
  ASSERT_EQ(dos::chdir("WORK"), 0);
  // An open descriptor of the desktop must not reach the program.
  const int probe = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  ASSERT_EQ(::dup2(probe, kProbeFd), kProbeFd);
  ::close(probe);

  const UINT r = WinExec("C:\\PROG.COM one  two\tthree", win::SW_SHOWNORMAL);
  ::close(kProbeFd);
  EXPECT_GE(r, 32u);
  ASSERT_TRUE(wait_for("work/marker"));
  const std::string out = content("work/marker");
  EXPECT_NE(out.find("args:one two three\n"), std::string::npos) << out;
  EXPECT_NE(out.find(host("work") + "\n"), std::string::npos) << out;
  // Its standard input, output and error are one pseudo-terminal of its own.
  const size_t pts = out.find("/dev/pts/");
  ASSERT_NE(pts, std::string::npos) << out;
  const std::string tty = out.substr(pts, out.find('\n', pts) - pts + 1);
  EXPECT_NE(out.find(tty + tty + tty), std::string::npos) << out;
  EXPECT_NE(out.find("term:xterm-256color\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("leaked"), std::string::npos) << out;
  // A session of its own: the session id is the program's own pid.
  const size_t sid = out.find("sid:");
  ASSERT_NE(sid, std::string::npos);
  const size_t pid = out.find(" pid:", sid);
  EXPECT_EQ(out.substr(sid + 4, pid - sid - 4), out.substr(pid + 5, out.find('\n', pid) - pid - 5));
}

TEST_F(WinExecTest, LooksInTheCurrentDirectoryBeforeThePath) {
  make_recorder("tool.com", "here");
  make_recorder("bin/tool.com", "there");
  make_recorder("bin/other", "path");
  EXPECT_GE(WinExec("TOOL.COM", win::SW_SHOWNORMAL), 32u);
  EXPECT_TRUE(wait_for("here"));
  EXPECT_GE(WinExec("other", win::SW_SHOWNORMAL), 32u);
  // Host programs found through PATH run in the current DOS directory too.
  EXPECT_TRUE(wait_for("path"));
  EXPECT_FALSE(exists("there"));
  EXPECT_FALSE(exists("bin/there"));
}

TEST_F(WinExecTest, ADirectoryHereHidesAProgramOfTheSameNameOnThePath) {
  make_dir("other");
  make_recorder("bin/other", "path");
  EXPECT_EQ(WinExec("other", win::SW_SHOWNORMAL), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(exists("path"));
}

TEST_F(WinExecTest, PathEntriesThatCannotRunArePassedOver) {
  make_dir("bin2");
  make_program("bin/dup", "#!/bin/sh\n", 0644);
  make_recorder("bin2/dup", "ran");
  use_path(host("bin") + ":" + host("bin2"));
  EXPECT_GE(WinExec("dup", win::SW_SHOWNORMAL), 32u);
  EXPECT_TRUE(wait_for("ran"));
  use_path(host("bin"));
  EXPECT_EQ(WinExec("dup", win::SW_SHOWNORMAL), 5u);
}

// A relative PATH entry names a directory of the desktop's own host directory, while the
// program runs in the current DOS directory: it is passed over, like an empty entry, so the
// file started is never another one than the file found.
TEST_F(WinExecTest, RelativePathEntriesArePassedOver) {
  make_dir("desk");
  make_dir("desk/rel");
  make_dir("rel");
  make_recorder("desk/rel/tbrelprog", "desk_ran");
  make_recorder("rel/tbrelprog", "dos_ran");
  char saved_cwd[4096];
  ASSERT_NE(::getcwd(saved_cwd, sizeof saved_cwd), nullptr);
  ASSERT_EQ(::chdir(host("desk").c_str()), 0);
  use_path("rel:.");
  const UINT result = WinExec("tbrelprog", win::SW_SHOWNORMAL);
  ASSERT_EQ(::chdir(saved_cwd), 0);
  EXPECT_EQ(result, 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(exists("dos_ran"));
  EXPECT_FALSE(exists("desk/rel/desk_ran"));
  EXPECT_FALSE(exists("desk_ran"));
}

TEST_F(WinExecTest, QuotesGroupAProgramNameWithBlanks) {
  make_recorder("my prog");
  EXPECT_GE(WinExec("\"my prog\" x", win::SW_SHOWNORMAL), 32u);
  ASSERT_TRUE(wait_for("marker"));
  EXPECT_NE(content("marker").find("args:x\n"), std::string::npos);
}

TEST_F(WinExecTest, NoNameOrArgumentEverReachesAShell) {
  make_recorder("rec.com");
  EXPECT_EQ(WinExec("x;touch${IFS}pwned", win::SW_SHOWNORMAL), 2u);
  EXPECT_EQ(WinExec("$(touch${IFS}pwned)", win::SW_SHOWNORMAL), 2u);
  EXPECT_GE(WinExec("rec.com $(touch${IFS}pwned) ;touch pwned2", win::SW_SHOWNORMAL), 32u);
  ASSERT_TRUE(wait_for("marker"));
  EXPECT_NE(content("marker").find("args:$(touch${IFS}pwned) ;touch pwned2\n"), std::string::npos);
  EXPECT_FALSE(exists("pwned"));
  EXPECT_FALSE(exists("pwned2"));
}

TEST_F(WinExecTest, FinishedProgramsAreReapedByTheSignalHandlerAlone) {
  make_program("quick.com", "#!/bin/sh\nexit 0\n");
  for (int i = 0; i < 5; ++i) ASSERT_GE(WinExec("quick.com", win::SW_SHOWNORMAL), 32u);
  EXPECT_TRUE(wait_reaped(false));
  // No child of ours is left, zombie or not.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(WinExecTest, ReapingLeavesOtherChildrenAlone) {
  make_program("quick.com", "#!/bin/sh\nexit 0\n");
  const pid_t own = ::fork();
  if (own == 0) ::_exit(7);
  ASSERT_GT(own, 0);
  ASSERT_GE(WinExec("quick.com", win::SW_SHOWNORMAL), 32u);
  EXPECT_TRUE(wait_reaped());
  // The test's own child is still there for the test to wait for, with its status.
  int status = 0;
  ASSERT_EQ(::waitpid(own, &status, 0), own);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
