// Shared by the dir, type and directory-command script tests: a second fixture drive, fixed
// file times, and the main window of a run taken apart by command.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "script_runner.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace dirstest {

using scripttest::Lines;
using scripttest::Result;
namespace fs = std::filesystem;

inline const char* const MAIN = "Tarnbeck";
inline const char* const DETAIL = "Tarnbeck 2.0 - Help Detail";

inline bool is_prompt(const std::string& line) {
  static const std::regex prompt(R"(^[A-Z]:\\[^>]*>.*)");
  return std::regex_match(line, prompt);
}

// One command of the session: the prompt line with the echoed command, and what it printed
// (trailing blanks of each line dropped).
struct Step {
  std::string prompt;  // e.g. "C:\SUB>dir"
  Lines out;
};

// The main window split at its prompt lines; the last step is the prompt left waiting.
inline std::vector<Step> steps(const Lines& window) {
  std::vector<Step> s;
  for (const std::string& raw : window) {
    std::string l = support::rstrip(raw);
    if (is_prompt(l))
      s.push_back(Step{l, {}});
    else if (!s.empty())
      s.back().out.push_back(l);
  }
  return s;
}

inline bool contains_line(const Lines& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// 1994-03-07 14:05:32 local time, the time fixture entries are given.
inline time_t fixed_time() {
  struct tm tm {};
  tm.tm_year = 94;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_hour = 14;
  tm.tm_min = 5;
  tm.tm_sec = 32;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// Gives every entry under root, root included, the fixed time.
inline void fix_times(const fs::path& root) {
  struct utimbuf times {fixed_time(), fixed_time()};
  std::vector<fs::path> all{root};
  for (auto& e : fs::recursive_directory_iterator(root)) all.push_back(e.path());
  // Children first, so that setting a directory's time is not undone by its entries.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    ::utime(it->c_str(), &times);
}

inline long long host_free_bytes(const fs::path& dir) {
  struct statvfs v {};
  if (statvfs(dir.c_str(), &v) != 0) return -1;
  return static_cast<long long>(v.f_bavail) * static_cast<long long>(v.f_frsize);
}

// The fixture drive C: of ScriptTest, plus A: over a second fresh directory (mapped only when
// a_drive() was called, or with a label when a_label is set).
class DirsTest : public scripttest::ScriptTest {
 protected:
  std::string a_drive() {
    if (a_.empty()) {
      a_ = root_ + "/a";
      ::mkdir(a_.c_str(), 0755);
    }
    return a_;
  }
  void c_file(const std::string& rel, const std::string& bytes) {
    support::write_file(host(rel), bytes);
  }
  void c_dir(const std::string& rel) { fs::create_directories(host(rel)); }
  void a_file(const std::string& rel, const std::string& bytes) {
    support::write_file(a_drive() + "/" + rel, bytes);
  }
  void a_dir(const std::string& rel) { fs::create_directories(a_drive() + "/" + rel); }

  std::vector<std::string> drive_options(const std::vector<std::string>& extra) const {
    std::vector<std::string> o;
    if (!a_.empty()) {
      o.push_back("--drive");
      o.push_back("A:=" + a_ + (a_label.empty() ? "" : ",label=" + a_label));
    }
    o.insert(o.end(), extra.begin(), extra.end());
    return o;
  }

  // Types each command, then runs the script lines of after; keeps the whole result in last.
  std::vector<Step> session(const Lines& cmds, const std::string& after = "",
                            const std::vector<std::string>& extra = {}) {
    last = run(type_lines(cmds) + after, drive_options(extra));
    EXPECT_EQ(last.status, 0) << last.err;
    return steps(last.window(MAIN));
  }

  bool detail_shows(const std::string& part) const {
    return last.has_window(DETAIL) && contains_line(last.window(DETAIL), part);
  }

  std::string a_label;
  Result last;

 private:
  std::string a_;
};

}  // namespace dirstest
