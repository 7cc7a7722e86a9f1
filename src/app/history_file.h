// The file where the line history lasts across runs: one line each, oldest first, the last
// 100 distinct lines.
#pragma once

#include <string>
#include <vector>

namespace app {

class HistoryFile {
 public:
  static constexpr size_t MAX_LINES = 100;

  explicit HistoryFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The stored lines, oldest first; none when the file does not exist. False with a one-line
  // *why when it cannot be read, or is not a regular file (a symbolic link is not followed).
  bool load(std::vector<std::string>* lines, std::string* why) const;

  // Makes line the newest: an equal earlier line leaves, and the oldest beyond 100. The file is
  // read again first, so lines that another run stored meanwhile stay. Missing directories are
  // made, mode 0700. The whole file is written to a new file of mode 0600 beside it and renamed
  // over it: a kill at any moment leaves either the old file or the new one.
  bool add(const std::string& line, std::string* why) const;

 private:
  std::string path_;
};

// Lines made distinct, each kept at its last place, and cut to the newest max.
std::vector<std::string> distinct_newest(const std::vector<std::string>& lines, size_t max);

}  // namespace app
