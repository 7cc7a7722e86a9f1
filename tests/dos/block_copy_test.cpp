// A copy made of reads and writes in 40000-byte blocks, of small and large files. Each DOS call
// means what it says, and a write only writes: the destination holds exactly the bytes
// written, at the position written, and nothing ahead of them; a full disk gives the short
// count with the partial file kept, a read error comes from the read that meets it, changed
// bytes are written as changed, and a copy stopped (or a process ending) part-way leaves
// exactly the blocks written.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

constexpr unsigned kBlock = 40000;
constexpr size_t kLarge = 20u << 20;  // larger than the first step the host makes in a copy_file

std::string pattern_bytes(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = static_cast<char>(x);
  }
  return s;
}

// A copy loop of reads and writes. `before_write(k, block, dst)` runs before the write of block k and may
// change the block, write to the destination handle itself, or return false to stop the copy.
// The result: -1 after a failed read or write, else the number of blocks written.
struct CopyRun {
  int src = -1, dst = -1;
  int result = 0;
  int failed_write_count = -2;  // what the failing write returned
};

CopyRun copy_blocks(const char* from, const char* to,
                    const std::function<bool(int, char*, int)>& before_write = nullptr, bool close = true) {
  CopyRun run;
  run.src = dos::open(from, kRdOnly | kBinary);
  run.dst = dos::creat(to, kIRead | kIWrite);
  if (run.src < 0 || run.dst < 0) {
    run.result = -1;
    return run;
  }
  std::vector<char> buf(kBlock);
  for (int k = 0;; ++k) {
    int n = dos::read(run.src, buf.data(), kBlock);
    if (n < 0) {
      run.result = -1;
      break;
    }
    if (before_write && !before_write(k, buf.data(), run.dst)) {
      run.result = k;
      break;
    }
    int w = dos::write(run.dst, buf.data(), static_cast<unsigned>(n));
    if (w != n) {
      run.failed_write_count = w;
      run.result = -1;
      break;
    }
    if (static_cast<unsigned>(n) != kBlock) {
      run.result = k + 1;
      break;
    }
  }
  if (close) {
    dos::close(run.src);
    dos::close(run.dst);
  }
  return run;
}

off_t host_size(const std::string& path) {
  struct ::stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST_F(DosDir, CopiesOfEverySizeHoldTheSourceBytes) {
  const size_t sizes[] = {0, 1, 39999, 40000, 40001, 3 * 40000 + 17, kLarge, kLarge + 40000, 64u << 20};
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    std::string data = pattern_bytes(size);
    make_file("src.bin", data);
    auto copies = dos::detail::kernel_copies();
    auto writes = dos::detail::host_write_calls();
    CopyRun run = copy_blocks("src.bin", "dst.bin");
    EXPECT_EQ(run.result, static_cast<int>(size / kBlock + 1));
    EXPECT_TRUE(content("dst.bin") == data) << "the copy differs";
    // No copy starts behind the writes: each block with bytes is one write of its own.
    EXPECT_EQ(dos::detail::kernel_copies() - copies, 0u);
    EXPECT_EQ(dos::detail::host_write_calls() - writes, (size + kBlock - 1) / kBlock);
  }
}

// The descriptor open on a file: where the host position shows, and a host-level way to make
// the source's next read fail.
int host_fd(const std::string& host_path) {
  for (int fd = 3; fd < 1024; ++fd) {
    char link[512];
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
    if (n > 0 && std::string(link, static_cast<size_t>(n)) == host_path) return fd;
  }
  return -1;
}

TEST_F(DosDir, AWriteOfABlockJustReadLeavesTheFileExactlyAtItsBytes) {
  // After each write of a block just read, the host file ends at the bytes written and its
  // position is there: nothing was moved ahead, nothing is left to be cut back.
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  make_file("dst.bin");
  const std::string dst_host = std::filesystem::canonical(host("dst.bin")).string();
  int fd = -1;
  off_t written = 0;
  CopyRun run = copy_blocks("src.bin", "dst.bin", [&](int k, char*, int) {
    if (k == 0) fd = host_fd(dst_host);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), written) << "before block " << k;
    EXPECT_EQ(host_size(dst_host), written) << "before block " << k;
    written += kBlock;
    return k < 300;  // past 8 MB, the first step the host makes in a copy_file
  });
  EXPECT_EQ(run.result, 300);
  EXPECT_GE(fd, 0);
  EXPECT_TRUE(content("dst.bin") == data.substr(0, 300 * kBlock));
}

TEST_F(DosDir, ABlockChangedBetweenReadAndWriteIsWrittenAsChanged) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  const int changed[] = {0, 5, 200};  // the first block, one in the middle, one far ahead
  CopyRun run = copy_blocks("src.bin", "dst.bin", [&](int k, char* block, int) {
    for (int c : changed)
      if (k == c) block[123] = static_cast<char>(~block[123]);
    return true;
  });
  EXPECT_EQ(run.result, static_cast<int>(kLarge / kBlock + 1));
  std::string want = data;
  for (int c : changed) want[c * kBlock + 123] = static_cast<char>(~want[c * kBlock + 123]);
  EXPECT_TRUE(content("dst.bin") == want);
}

TEST_F(DosDir, AWriteOfOtherBytesBetweenBlocksLandsWhereItWasWritten) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  int dst = -1;
  CopyRun run = copy_blocks("src.bin", "dst.bin", [&](int k, char*, int) {
    if (k == 3) {
      dst = dos::creat("other.txt", kIWrite);  // another file between blocks changes nothing
      dos::write(dst, "no", 2);
      dos::close(dst);
    }
    return true;
  }, false);
  ASSERT_GT(run.result, 0);
  EXPECT_EQ(dos::write(run.dst, "XYZ", 3), 3);  // after the last block
  dos::close(run.src);
  dos::close(run.dst);
  EXPECT_TRUE(content("dst.bin") == data + "XYZ");
  EXPECT_EQ(content("other.txt"), "no");

  // Bytes of its own written into the middle of the copy.
  run = copy_blocks("src.bin", "mid.bin", [&](int k, char*, int to) {
    if (k == 2) {
      EXPECT_EQ(dos::write(to, "XYZ", 3), 3);
    }
    return true;
  });
  EXPECT_EQ(run.result, static_cast<int>(kLarge / kBlock + 1));
  EXPECT_TRUE(content("mid.bin") == data.substr(0, 2 * kBlock) + "XYZ" + data.substr(2 * kBlock));
}

TEST_F(DosDir, ACopyStoppedAfterSomeBlocksHoldsExactlyThoseBlocks) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  for (int stop_at : {1, 3, 100}) {
    SCOPED_TRACE(stop_at);
    CopyRun run = copy_blocks("src.bin", "dst.bin", [&](int k, char*, int) { return k < stop_at; });
    EXPECT_EQ(run.result, stop_at);
    EXPECT_EQ(host_size(host("dst.bin")), static_cast<off_t>(stop_at) * kBlock);
    ::usleep(20000);  // nothing moves on after the close
    EXPECT_TRUE(content("dst.bin") == data.substr(0, static_cast<size_t>(stop_at) * kBlock));
  }
}

TEST_F(DosDir, AProcessEndingMidCopyLeavesExactlyTheBlocksWritten) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  for (bool through_exit : {true, false}) {
    SCOPED_TRACE(through_exit ? "exit" : "settle_writes, then _exit");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CopyRun run = copy_blocks("src.bin", "dst.bin", [](int k, char*, int) { return k < 4; }, false);
      int code = run.result == 4 ? 0 : 1;  // the handles are still open
      if (through_exit) std::exit(code);
      dos::settle_writes();
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(content("dst.bin") == data.substr(0, 4 * kBlock));
  }
}

TEST_F(DosDir, AFullDiskMidCopyGivesTheShortCountAndKeepsThePartialFile) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  const off_t limits[] = {12345, 40000, 12 * 1024 * 1024 + 4321};
  for (off_t limit : limits) {
    SCOPED_TRACE(limit);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      ::setrlimit(RLIMIT_FSIZE, &lim);
      CopyRun run = copy_blocks("src.bin", "dst.bin");
      // The write that meets the limit writes what fits and says so.
      int want = static_cast<int>(limit % kBlock);
      if (run.result != -1) ::_exit(10);
      if (run.failed_write_count != want) ::_exit(11);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(content("dst.bin") == data.substr(0, static_cast<size_t>(limit)));
  }
}

TEST_F(DosDir, AReadErrorMidCopyComesFromTheReadAndKeepsTheBlocksWritten) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  bool direct = false;
  CopyRun run = copy_blocks("src.bin", "dst.bin", [&](int k, char*, int) {
    if (k == 5) {
      // Unbuffered reads take only aligned blocks: the next read of 40000 bytes fails.
      int fd = host_fd(std::filesystem::canonical(host("src.bin")).string());
      direct = fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_DIRECT) == 0;
    }
    return true;
  });
  if (!direct) GTEST_SKIP() << "this file system takes no unbuffered reads";
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.failed_write_count, -2);  // no write failed: the read did
  EXPECT_TRUE(content("dst.bin") == data.substr(0, 6 * kBlock));
}

TEST_F(DosDir, ASourceCutShortByAnotherProgramIsCopiedAsTheReadsSawIt) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  CopyRun run = copy_blocks("src.bin", "dst.bin", [&](int k, char*, int) {
    // After this block was read, the source loses all its bytes: the block is still written
    // as read, and the next read finds the end.
    if (k == 7) {
      EXPECT_EQ(::truncate(host("src.bin").c_str(), 0), 0);
    }
    return true;
  });
  EXPECT_EQ(run.result, 9);
  EXPECT_TRUE(content("dst.bin") == data.substr(0, 8 * kBlock));
}

}  // namespace
