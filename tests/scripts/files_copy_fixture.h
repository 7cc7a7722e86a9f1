// Shared by the copy, del and ren script tests: fixture drives over fresh temporary
// directories, and a run of the real program on a script with its dump taken apart by window.
// A run may cap the size of files the program writes (RLIMIT_FSIZE, a full disk) or the
// simulated global heap (--heap). Running and reading the dump are script_runner.h's.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scripts/script_runner.h"

namespace filestest {

namespace fs = std::filesystem;

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/tb_files_XXXXXX";
    if (mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // Read-only entries the tests made must not block the removal.
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

  void write(const std::string& rel, const std::string& bytes) const {
    fs::create_directories((path_ / rel).parent_path());
    std::ofstream(path_ / rel, std::ios::binary) << bytes;
  }
  void mkdir(const std::string& rel) const { fs::create_directories(path_ / rel); }
  std::string read(const std::string& rel) const {
    std::ifstream in(path_ / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool exists(const std::string& rel) const { return fs::exists(fs::symlink_status(path_ / rel)); }
  void read_only(const std::string& rel) const {
    fs::permissions(path_ / rel,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  // The entries of a directory, host names, sorted.
  std::vector<std::string> list(const std::string& rel = "") const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(rel.empty() ? path_ : path_ / rel))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

// Bytes 0 to 255 over and over (line feeds, CR, Ctrl+Z and NUL included).
inline std::string binary_bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * 7 + k / 256) & 0xFF);
  return s;
}

// One typed command line as a script line: backslashes escaped, Enter at the end.
inline std::string cmd(const std::string& line) {
  std::string out = "type ";
  for (char c : line) {
    if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out + "\\n\n";
}

// Single keys typed as answers.
inline std::string keys(const std::string& k) { return "type " + k + "\n"; }

struct RunResult {
  int status = -1;       // exit status, or 128 + signal, or -1 when it had to be killed
  std::string out, err;  // standard output (the dump) and error
  scripttest::Result run;
  // The stored lines of the last window titled title, trailing blanks and trailing empty
  // lines dropped; empty when there is none.
  std::vector<std::string> window(const std::string& title) const {
    std::vector<std::string> lines;
    if (!run.has_window(title)) return lines;
    lines = run.window(title);
    for (std::string& l : lines)
      while (!l.empty() && l.back() == ' ') l.pop_back();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  bool has_window(const std::string& title) const { return run.has_window(title); }
};

struct RunOptions {
  std::vector<std::string> drives;  // "C:=DIR", ...
  std::string cwd;                  // where the program starts
  long fsize_limit = 0;             // largest file the program may write, 0 = no limit
  long heap = 0;                    // --heap, 0 = default
};

// Runs the program headless on script with --dump. A file-size limit runs it under prlimit,
// so a write past the limit comes back short, as on a full disk.
inline RunResult run_script(const std::string& script, const RunOptions& o) {
  TempDir io;
  io.write("script.txt", script);
  std::vector<std::string> args;
  if (o.fsize_limit) {
    args = {"/usr/bin/prlimit", "--fsize=" + std::to_string(o.fsize_limit)};
  }
  args.insert(args.end(), {TB_BINARY, "--display=headless",
                           "--script=" + (io / "script.txt").string(), "--dump"});
  for (const std::string& d : o.drives) args.insert(args.end(), {"--drive", d});
  if (o.heap) args.push_back("--heap=" + std::to_string(o.heap));
  RunResult r;
  r.run = scripttest::run_program(args, o.cwd, 120);
  r.status = r.run.status;
  r.out = r.run.out;
  r.err = r.run.err;
  return r;
}

using Lines = std::vector<std::string>;

}  // namespace filestest
