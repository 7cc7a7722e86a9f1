// Host files for tests: a fresh temporary directory that is removed with everything in it at
// the end, and whole-file reads and writes.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace support {

namespace fs = std::filesystem;

// The bytes of a file; "" when it cannot be read.
inline std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes, making the directories on the way.
inline void write_file(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary) << bytes;
}

// A fresh directory made by mkdtemp; path() is empty when it could not be made. Entries made
// read-only do not block the removal.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "/tmp/tb_test_") {
    std::string tmpl = prefix + "XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

  void write(const std::string& rel, const std::string& bytes) const {
    write_file(path_ / rel, bytes);
  }
  void mkdir(const std::string& rel) const { fs::create_directories(path_ / rel); }
  std::string read(const std::string& rel) const { return read_file(path_ / rel); }
  // Whether the entry is there, a dangling link included.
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

}  // namespace support
