// Runs the real program on a headless script and reads back its dump: every window as
// "=== TITLE" followed by its text lines (tabs shown as blanks to the next multiple of 8).
// run_script runs one script over the drives it is given; the ScriptTest fixture gives each
// test a fresh temporary directory mapped as drive C: (and made the start directory), removed
// afterwards.
//
//   ScriptTest fixture:  make_file("a.txt", "x");  Result r = run(type_line("type a.txt"));
//                        EXPECT_EQ(r.window("Tarnbeck"), (Lines{"C:\\>type a.txt", ...}));
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/lines.h"
#include "support/temp_dir.h"

namespace scripttest {

using support::Lines;

struct Window {
  std::string title;
  Lines lines;
};

struct Result {
  int status = -1;  // exit status, or 128 + signal, or -1 when it had to be killed
  std::string out;  // standard output (the dump)
  std::string err;
  // Every window of every dump in the order printed (a script's own "dump" line prints one
  // before the final one); each dump lists the bottom of the Z-order first.
  std::vector<Window> windows;

  // Lines of the last printed window with that title; a single "(no window TITLE)" line when
  // there is none, so a failed comparison shows what was missing.
  Lines window(const std::string& title) const {
    for (auto w = windows.rbegin(); w != windows.rend(); ++w)
      if (w->title == title) return w->lines;
    return {"(no window " + title + ")"};
  }
  bool has_window(const std::string& title) const {
    for (const Window& w : windows)
      if (w.title == title) return true;
    return false;
  }
  // The same lines trimmed (support::trimmed); empty when there is no such window.
  Lines trimmed_window(const std::string& title) const {
    return has_window(title) ? support::trimmed(window(title)) : Lines{};
  }
  // The index-th screen that the script's "screen" lines printed, when every one of them came
  // before any dump; rows is the screen height (80x25 unless --screen says otherwise).
  std::string screen(int index, int rows = 25) const {
    size_t pos = 0;
    for (int skip = 0; skip < index * rows && pos != std::string::npos; ++skip) {
      pos = out.find('\n', pos);
      if (pos != std::string::npos) ++pos;
    }
    if (pos == std::string::npos) return "";
    size_t end = pos;
    for (int row = 0; row < rows && end != std::string::npos; ++row) {
      end = out.find('\n', end);
      if (end != std::string::npos) ++end;
    }
    return out.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const Window& w : windows) t.push_back(w.title);
    return t;
  }
};

inline std::vector<Window> parse_dump(const std::string& out) {
  std::vector<Window> windows;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("=== ", 0) == 0)
      windows.push_back(Window{line.substr(4), {}});
    else if (!windows.empty())
      windows.back().lines.push_back(line);
  }
  return windows;
}

// Runs the program with args. Its HOME, XDG_CONFIG_HOME and XDG_STATE_HOME are a fresh empty
// directory of the run, so no file of the developer's (configuration, history) is read or
// written; env ("NAME=VALUE", "NAME=" unsets) is set over that.
inline Result run_program(const std::vector<std::string>& args, const std::string& cwd,
                       int timeout_seconds = 30, const std::vector<std::string>& env = {}) {
  Result r;
  const support::TempDir home("/tmp/tb_home_");
  int out_pipe[2], err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string h = home.path().string();
    ::setenv("HOME", h.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (h + "/state").c_str(), 1);
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos) continue;
      if (eq + 1 == e.size())
        ::unsetenv(e.substr(0, eq).c_str());
      else
        ::setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
    }
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_fds = 2;
  bool killed = false;
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? r.out : r.err).append(chunk, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (killed)
    r.status = -1;
  else if (WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    r.status = 128 + WTERMSIG(status);
  r.windows = parse_dump(r.out);
  return r;
}

// Escapes text for a script's "type" line: "\n" for a line end, "\\" for a backslash.
inline std::string typed(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '\n')
      s += "\\n";
    else if (c == '\\')
      s += "\\\\";
    else if (c == '\t')
      s += "\\t";
    else
      s += c;
  }
  return s;
}

// A script line that types the text and Enter.
inline std::string type_line(const std::string& text) { return "type " + typed(text) + "\\n\n"; }

// The title of clip window n made by a command line whose text up to the end of the command
// word is head.
inline std::string clip_title(int n, const std::string& head) {
  return "Tarnbeck Clipboard " + std::to_string(n) + " (" + head + ")";
}

struct RunOptions {
  std::vector<std::string> drives;  // "C:=DIR", ...
  std::string cwd;                  // where the program starts
  long fsize_limit = 0;             // largest file the program may write, 0 = no limit
  long heap = 0;                    // --heap, 0 = default
  std::vector<std::string> extra;   // more options, after all of these
  int timeout_seconds = 60;         // then the run is killed (status -1)
  std::vector<std::string> env;     // for run_program
};

// Runs the program headless on the script text (script language lines, each ended by "\n")
// with --dump. A file-size limit runs it under prlimit, so a write past the limit comes back
// short, as on a full disk.
inline Result run_script(const std::string& script, const RunOptions& o) {
  support::TempDir io("/tmp/tb_script_");
  io.write("script.txt", script);
  std::vector<std::string> args;
  if (o.fsize_limit) args = {"/usr/bin/prlimit", "--fsize=" + std::to_string(o.fsize_limit)};
  args.insert(args.end(), {TB_BINARY, "--display=headless",
                           "--script=" + (io / "script.txt").string(), "--dump"});
  for (const std::string& d : o.drives) args.insert(args.end(), {"--drive", d});
  if (o.heap) args.push_back("--heap=" + std::to_string(o.heap));
  args.insert(args.end(), o.extra.begin(), o.extra.end());
  return run_program(args, o.cwd, o.timeout_seconds, o.env);
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    root_ = dir_.path().string();
    drive_ = root_ + "/c";
    ::mkdir(drive_.c_str(), 0755);
  }

  // Runs the script over drive C:, started in its root. extra options come after the drive.
  Result run(const std::string& script, const std::vector<std::string>& extra = {},
             long fsize_limit = 0, const std::vector<std::string>& env = {}) {
    RunOptions o;
    o.drives = {"C:=" + drive_};
    o.cwd = drive_;
    o.extra = extra;
    o.fsize_limit = fsize_limit;
    o.env = env;
    return run_script(script, o);
  }
 public:
  // A script line that types each line and Enter after it, all at once into the window that
  // has the focus: the lines wait in that window's keyboard queue, so the shell reads every one
  // there even after a command has given the focus to another window (a new clip window).
  static std::string type_lines(const Lines& lines) {
    std::string s = "type ";
    for (const std::string& l : lines) s += typed(l) + "\\n";
    return s + "\n";
  }
  // The same, after giving the focus back to the main window.
  static std::string type_in_main(const Lines& lines) {
    return "activate \"Tarnbeck\"\n" + type_lines(lines);
  }

 protected:
  std::string host(const std::string& rel) const { return drive_ + "/" + rel; }
  void make_file(const std::string& rel, const std::string& content = "", mode_t mode = 0644) {
    support::write_file(host(rel), content);
    ::chmod(host(rel).c_str(), mode);
  }
  // A program that writes its arguments to marker (by a rename, so the file appears whole).
  void make_recorder(const std::string& name, const std::string& marker) {
    make_file(name,
              "#!/bin/sh\necho \"$*\" > " + marker + ".tmp\nmv " + marker + ".tmp " + marker + "\n",
              0755);
  }
  void make_dir(const std::string& rel) const { ::mkdir(host(rel).c_str(), 0755); }
  bool exists(const std::string& rel) const {
    struct ::stat st;
    return ::lstat(host(rel).c_str(), &st) == 0;
  }
  std::string content(const std::string& rel) const { return support::read_file(host(rel)); }
  // Waits up to about ten seconds for a file that a started program writes.
  bool wait_for(const std::string& rel) const {
    for (int i = 0; i < 1000; ++i) {
      if (exists(rel)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // For a file that must not appear: whether it shows within about half a second.
  bool wait_for_briefly(const std::string& rel) const {
    for (int i = 0; i < 50; ++i) {
      if (exists(rel)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  support::TempDir dir_{"/tmp/tb_script_test."};
  std::string root_;   // dir_, with C:'s directory and room for more beside it
  std::string drive_;  // host directory of drive C:
};

}  // namespace scripttest
