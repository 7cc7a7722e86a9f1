// A DOS test on real temporary directories: each test gets a fresh host directory (mkdtemp)
// mapped as drive C:, made current, and removed afterwards. Never the developer's own files.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace dostest {

// dos::S_IREAD, dos::S_IWRITE, dos::O_RDONLY, ... by value: <sys/stat.h> and <fcntl.h>, which
// these tests need for the host side, define macros of the same names.
constexpr int kIRead = 0x0100, kIWrite = 0x0080;
constexpr int kRdOnly = 0x0001, kWrOnly = 0x0002, kRdWr = 0x0004, kBinary = 0x8000;

class DosDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tb_dos_test.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dos::fresh_state();
    std::string why;
    ASSERT_TRUE(dos::map_drive('C', root_, "", false, &why)) << why;
    dos::set_start_directory(root_);
  }
  void TearDown() override {
    dos::fresh_state();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Host helpers, relative to the drive's root.
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  void make_file(const std::string& rel, const std::string& content = "") const {
    std::ofstream(host(rel), std::ios::binary) << content;
  }
  void make_dir(const std::string& rel) const { ::mkdir(host(rel).c_str(), 0755); }
  bool exists(const std::string& rel) const {
    struct ::stat st;
    return ::lstat(host(rel).c_str(), &st) == 0;
  }
  std::string content(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void make_readonly(const std::string& rel) const { ::chmod(host(rel).c_str(), 0444); }
  std::string cwd() const {
    char buf[200];
    return dos::getcwd(buf, sizeof buf) ? buf : "(null)";
  }
  // Every name a search of `path` finds, in order, blank-separated.
  std::string names(const char* path, int attrib = 0x37) const {
    dos::ffblk f;
    std::string out;
    for (int r = dos::findfirst(path, &f, attrib); r == 0; r = dos::findnext(&f)) {
      if (!out.empty()) out += ' ';
      out += f.ff_name;
    }
    return out;
  }
  // Same, walked to the end so that no search stays in the pool.
  std::string root_;
};

// The host descriptor open on `target`, found among this process's descriptors; -1 if none.
inline int fd_open_on(const std::string& target) {
  int found = -1;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  while (struct dirent* e = ::readdir(d)) {
    char link[256];
    std::string path = std::string("/proc/self/fd/") + e->d_name;
    ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n > 0 && std::string(link, static_cast<size_t>(n)) == target) found = std::atoi(e->d_name);
  }
  ::closedir(d);
  return found;
}

// How many of this process's descriptors are open on `target`.
inline int fds_open_on(const std::string& target) {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  while (struct dirent* e = ::readdir(d)) {
    char link[256];
    std::string path = std::string("/proc/self/fd/") + e->d_name;
    ssize_t len = ::readlink(path.c_str(), link, sizeof link - 1);
    n += len > 0 && std::string(link, static_cast<size_t>(len)) == target;
  }
  ::closedir(d);
  return n;
}

}  // namespace dostest
