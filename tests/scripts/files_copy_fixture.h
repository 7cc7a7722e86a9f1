// Shared by the copy, del, ren and answer script tests: drive C: over a fresh temporary
// directory (more drives as a test adds them), made the start directory, and runs of the real
// program on a script whose windows are read trimmed. A run may cap the size of files the
// program writes (RLIMIT_FSIZE, a full disk) or the simulated global heap (--heap).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/script_runner.h"
#include "support/temp_dir.h"

namespace filestest {

namespace fs = std::filesystem;
using scripttest::Lines;
using scripttest::Result;
using scripttest::RunOptions;
using scripttest::run_script;
using support::TempDir;

inline const char* const kMain = "Tarnbeck";
inline const char* const kHelp = "Tarnbeck 2.0 - Help Detail";

// Bytes 0 to 255 over and over (line feeds, CR, Ctrl+Z and NUL included).
inline std::string binary_bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * 7 + k / 256) & 0xFF);
  return s;
}

// One typed command line as a script line: the text, then Enter.
inline constexpr auto& cmd = scripttest::type_line;

// Single keys typed as answers.
inline std::string keys(const std::string& k) { return "type " + k + "\n"; }

// The option that maps drive letter to dir.
inline std::string drive(char letter, const TempDir& dir) {
  return std::string(1, letter) + ":=" + dir.path().string();
}

class FilesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(c.path().empty()); }

  // Runs the script over C: and the drives of more_drives; the run must end normally.
  Result run(const std::string& script, long fsize_limit = 0, long heap = 0) {
    RunOptions o;
    o.drives = {drive('C', c)};
    o.drives.insert(o.drives.end(), more_drives.begin(), more_drives.end());
    o.cwd = c.path().string();
    o.fsize_limit = fsize_limit;
    o.heap = heap;
    Result r = run_script(script, o);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  Lines main_of(const std::string& script) { return run(script).trimmed_window(kMain); }

  TempDir c;
  std::vector<std::string> more_drives;  // "B:=DIR", ...
};

}  // namespace filestest
