// WinExec: starts a host program named by the first word of a command line, on a pseudo-terminal
// of its own shown in a program window, in the host directory of the current DOS directory.
// WinExecUTF8 does the same for a line as the user typed it, which, when it holds a shell
// operator, the host's shell runs once its first word names a program.
//
// Results: 2 file not found (also a directory), 3 path not found, 5 not executable, 11 not a
// program the host can run, 0 when the host has no room for another process, a value of 32 or
// more when the program started.
// Before the POSIX headers: their O_ and S_ macros would rewrite the DOS constants' names.
#include "platform/dos/dos.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/children.h"
#include "platform/command_line.h"
#include "platform/display/codepages.h"
#include "platform/progwin/progwin.h"
#include "platform/progwin/pty.h"
#include "platform/program_env.h"
#include "platform/win.h"

extern char** environ;

namespace platform {

namespace {

constexpr win::UINT kFileNotFound = 2;
constexpr win::UINT kPathNotFound = 3;
constexpr win::UINT kNotExecutable = 5;
constexpr win::UINT kNotAProgram = 11;
constexpr win::UINT kNoRoom = 0;

// What the child reports through the pipe before it gives up; exec errors come as errno.
constexpr int kChildChdirFailed = -1;

bool has_path_part(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

// The file a found entry names, checked as a program: 0 when it can be started.
win::UINT check_file(const std::string& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return kFileNotFound;
  if (S_ISDIR(st.st_mode)) return kFileNotFound;
  if (!S_ISREG(st.st_mode)) return kNotExecutable;
  if (::access(host.c_str(), X_OK) != 0) return kNotExecutable;
  return 0;
}

bool exists(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0;
}

// The directory part of a DOS path with a drive or directory ("C:", "C:\X\", "..\"), for telling
// a missing file from a missing directory.
std::string dos_dir_part(const std::string& name) {
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) return name.substr(0, slash + 1);
  if (name.size() >= 2 && name[1] == ':') return name.substr(0, 2);
  return "";
}

win::UINT resolve_dos_path(const std::string& utf8_name, std::string* host) {
  // DOS paths are in the code page.
  const std::string name = utf8_to_cp_text(CodePage::Ansi, utf8_name);
  *host = dos::host_path(name.c_str());
  if (host->empty() || !exists(*host)) {
    const std::string dir = dos_dir_part(name);
    const std::string dir_host = dir.empty() ? dos::host_cwd() : dos::host_path(dir.c_str());
    struct stat st {};
    if (dir_host.empty() || ::stat(dir_host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return kPathNotFound;
    return kFileNotFound;
  }
  return check_file(*host);
}

// A bare name: the current DOS directory first (any case, as DOS names go), then the host PATH
// (as typed: host names are case-sensitive, so a heading word like "Dir" starts nothing). A
// directory in the current DOS directory ends the search (so a double-clicked directory line
// is entered, not run from PATH); an entry that is not executable is passed over for a later
// one that is.
win::UINT resolve_bare(const std::string& name, std::string* host) {
  std::string here = dos::host_path(utf8_to_cp_text(CodePage::Ansi, name).c_str());
  if (here.empty() || !exists(here)) {
    here.clear();
    const std::string cwd = dos::host_cwd();
    if (!cwd.empty()) here = cwd + "/" + name;
  }
  if (!here.empty() && exists(here)) {
    *host = here;
    return check_file(here);
  }

  const char* path = std::getenv("PATH");
  if (path == nullptr) return kFileNotFound;
  win::UINT best = kFileNotFound;
  // An empty or relative PATH entry would be taken from the desktop's own host directory,
  // which is no DOS directory the user knows of, while the program is started from the
  // current DOS directory, where the same relative name may be another file: it is skipped.
  const std::string dirs(path);
  for (size_t start = 0; start <= dirs.size();) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string dir = dirs.substr(start, colon - start);
    start = colon + 1;
    if (dir.empty() || dir[0] != '/') continue;
    const std::string candidate = dir + "/" + name;
    const win::UINT r = check_file(candidate);
    if (r == 0) {
      *host = candidate;
      return 0;
    }
    if (r == kNotExecutable) best = kNotExecutable;
  }
  return best;
}

// Everything here runs between fork and exec: only async-signal-safe calls.
[[noreturn]] void child(int report, int slave, const char* dir, const char* file, char* const argv[],
                        char* const envp[]) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
  pty_attach_child(slave);
  int code = 0;
  if (::chdir(dir) != 0) {
    code = kChildChdirFailed;
    (void)!::write(report, &code, sizeof code);
    ::_exit(127);
  }
  // No descriptor of the desktop (files, the terminal) reaches the program.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    const long max = ::sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (max > 0 && max < 65536 ? max : 65536); ++fd)
      if (fd != report) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  }
  ::execve(file, argv, envp);
  code = errno;
  (void)!::write(report, &code, sizeof code);
  ::_exit(127);
}

win::UINT exec_error(int code) {
  if (code == kChildChdirFailed) return kPathNotFound;
  if (code == EACCES || code == EPERM) return kNotExecutable;
  return kNotAProgram;
}

// line is UTF-8; title, the program window's title, in the code page. Only a line the user
// typed (typed) may go to the host's shell: a line taken from a listing or a title holds names,
// which never reach one.
win::UINT exec_line(const char* line, const std::string& title, bool typed) {
  using namespace win;
  std::string program;
  std::vector<std::string> args;
  split_command_line(line, &program, &args);
  if (program.empty()) return kFileNotFound;

  std::string host;
  const UINT found = has_path_part(program) ? resolve_dos_path(program, &host)
                                            : resolve_bare(program, &host);
  if (found != 0) return found;
  const std::string dir = dos::host_cwd();
  if (dir.empty()) return kPathNotFound;

  // A line with an operator is the host shell's to run, once its program is known to exist.
  if (typed && has_shell_operator(line)) {
    host = "/bin/sh";
    args = {"-c", host_shell_line(line)};
  }
  std::vector<char*> argv;
  argv.push_back(host.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env = program_environment(environ);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  watch_children();
  winexec_reap();
  const int slot = free_child_slot();
  if (slot < 0) return kNoRoom;

  int cols = 80, rows = 24;
  program_text_size(&cols, &rows);
  int master = -1, slave = -1;
  if (!pty_open(cols, rows, &master, &slave)) return kNoRoom;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(master);
    ::close(slave);
    return kNoRoom;
  }
  // SIGCHLD stays blocked until the child is in the table or reaped here, so the handler
  // never meets a child it does not know.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  const pid_t pid = ::fork();
  if (pid == 0) child(report[1], slave, dir.c_str(), host.c_str(), argv.data(), envp.data());
  ::close(report[1]);
  ::close(slave);
  UINT result = kNoRoom;
  if (pid > 0) {
    int code = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof code)) {
      ::waitpid(pid, nullptr, 0);
      result = exec_error(code);
    } else {
      child_started(slot, pid);
      result = static_cast<UINT>(32 + pid % (65536 - 32));
    }
  }
  ::close(report[0]);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (result >= 32) program_started(title, master, pid);
  else ::close(master);
  return result;
}

}  // namespace
}  // namespace platform

namespace win {

UINT WinExec(const char* cmdline, UINT /*show*/) {
  if (cmdline == nullptr) return platform::kFileNotFound;
  return platform::exec_line(platform::cp_text_to_utf8(platform::CodePage::Ansi, cmdline).c_str(), cmdline,
                             false);
}

UINT WinExecUTF8(const char* cmdline, UINT /*show*/, BOOL typed) {
  if (cmdline == nullptr) return platform::kFileNotFound;
  return platform::exec_line(cmdline, platform::utf8_to_cp_text(platform::CodePage::Ansi, cmdline), typed != FALSE);
}

}  // namespace win
