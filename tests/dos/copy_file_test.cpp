// dos::copy_file on real files: the blocks it reports and the bytes it leaves are those of
// reads and writes in turn, whether the host moves the bytes (a long rest of the source, a
// fresh destination on the same file system) or they pass through the caller's buffer; a
// stop, a full disk, a read error and a process ending inside a step leave exactly the blocks
// reported.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

constexpr unsigned kBlock = 40000;
constexpr size_t kStep = 8u << 20;  // the host's first step in kcopy.cpp
constexpr size_t kLarge = 20u << 20;

std::string pattern_bytes(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 88172645u;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = static_cast<char>(x);
  }
  return s;
}

off_t host_size(const std::string& path) {
  struct ::stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// One copy_file call between two open handles. The step records what it is told and answers
// `go(k)` for the k-th block (counted from 0); it may also look at the destination.
struct CopyRun {
  dos::CopyResult result = dos::COPY_READ_ERROR;
  std::vector<unsigned long long> done;  // per step
  int lasts = 0;                         // steps told that their block was the last
  bool last_was_last = false;            // the final step was the one told so
};

CopyRun copy_between(int src, int dst, const std::function<bool(int)>& go = nullptr,
                 const std::function<void(int)>& inside = nullptr) {
  CopyRun run;
  std::vector<char> buf(kBlock);
  run.result = dos::copy_file(src, dst, buf.data(), kBlock, [&](unsigned long long done, bool last) {
    int k = static_cast<int>(run.done.size());
    run.done.push_back(done);
    if (last) ++run.lasts;
    run.last_was_last = last;
    if (inside) inside(k);
    return go ? go(k) : true;
  });
  return run;
}

// The steps of a whole copy of `size` bytes: one per full block, then the short last one.
std::vector<unsigned long long> steps_of(size_t size) {
  std::vector<unsigned long long> v;
  for (size_t at = kBlock; at <= size; at += kBlock) v.push_back(at);
  v.push_back(size);
  return v;
}

TEST_F(DosDir, CopyFileOfEverySizeReportsTheBlocksAndHoldsTheSourceBytes) {
  struct Case {
    size_t size;
    bool host_moves;  // large enough for the host to move the bytes
  };
  const Case cases[] = {{0, false},         {1, false},         {kBlock - 1, false},
                        {kBlock, false},    {kBlock + 1, false}, {(1u << 20) - 1, false},
                        {1u << 20, true},   {kStep, true},      {kStep + 1, true},
                        {kLarge + 17, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string data = pattern_bytes(c.size);
    make_file("src.bin", data);
    int src = dos::open("src.bin", kRdOnly | kBinary);
    int dst = dos::creat("dst.bin", kIRead | kIWrite);
    ASSERT_GE(src, 0);
    ASSERT_GE(dst, 0);
    auto copies = dos::detail::kernel_copies();
    auto writes = dos::detail::host_write_calls();
    CopyRun run = copy_between(src, dst, [](int) { return false; });  // a stop is only asked between blocks
    EXPECT_EQ(run.result, c.size < kBlock ? dos::COPY_DONE : dos::COPY_STOPPED);
    dos::close(src);
    dos::close(dst);

    src = dos::open("src.bin", kRdOnly | kBinary);
    dst = dos::creat("dst.bin", kIRead | kIWrite);
    run = copy_between(src, dst);
    EXPECT_EQ(run.result, dos::COPY_DONE);
    EXPECT_EQ(run.done, steps_of(c.size));
    EXPECT_EQ(run.lasts, 1);
    EXPECT_TRUE(run.last_was_last);
    // Both handles stand after the bytes copied.
    char probe;
    EXPECT_EQ(dos::read(src, &probe, 1), 0);
    EXPECT_EQ(dos::write(dst, "END", 3), 3);
    dos::close(src);
    dos::close(dst);
    EXPECT_TRUE(content("dst.bin") == data + "END") << "the copy differs";
    if (c.host_moves) {
      EXPECT_EQ(dos::detail::kernel_copies() - copies, 2u);
      EXPECT_EQ(dos::detail::host_write_calls() - writes, 1u) << "only the END went through write";
    } else {
      EXPECT_EQ(dos::detail::kernel_copies() - copies, 0u);
    }
  }
}

TEST_F(DosDir, CopyFileStartsWhereTheHandlesStand) {
  // The source partly read (through its read-ahead), the destination already written to.
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  for (size_t read_first : {size_t{0}, size_t{100}, size_t{kBlock + 5}}) {
    SCOPED_TRACE(read_first);
    int src = dos::open("src.bin", kRdOnly | kBinary);
    int dst = dos::creat("dst.bin", kIRead | kIWrite);
    std::vector<char> head(read_first + 1);
    ASSERT_EQ(dos::read(src, head.data(), static_cast<unsigned>(read_first)), static_cast<int>(read_first));
    ASSERT_EQ(dos::write(dst, "HEAD", 4), 4);
    CopyRun run = copy_between(src, dst);
    EXPECT_EQ(run.result, dos::COPY_DONE);
    EXPECT_EQ(run.done, steps_of(kLarge - read_first));
    dos::close(src);
    dos::close(dst);
    EXPECT_TRUE(content("dst.bin") == "HEAD" + data.substr(read_first));
  }
}

TEST_F(DosDir, CopyFileOntoAFileSystemTheKernelCannotCopyToGoesThroughTheBuffer) {
  struct ::stat here, shm;
  if (::stat(root_.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  char tmpl[] = "/dev/shm/tb_copy_file.XXXXXX";
  if (!::mkdtemp(tmpl)) GTEST_SKIP() << "/dev/shm takes no directory";
  const std::string other = tmpl;
  std::string why;
  ASSERT_TRUE(dos::map_drive('D', other, "", false, &why)) << why;
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  int src = dos::open("src.bin", kRdOnly | kBinary);
  int dst = dos::creat("D:\\dst.bin", kIRead | kIWrite);
  auto writes = dos::detail::host_write_calls();
  CopyRun run = copy_between(src, dst);
  auto written = dos::detail::host_write_calls() - writes;
  dos::close(src);
  dos::close(dst);
  std::ifstream in(other + "/dst.bin", std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove_all(other);
  EXPECT_EQ(run.result, dos::COPY_DONE);
  EXPECT_EQ(run.done, steps_of(kLarge));
  EXPECT_TRUE(got == data) << "the copy differs";
  // Most blocks were written (the kernel of this machine may have moved a few first).
  EXPECT_GE(written, kLarge / kBlock / 2);
}

TEST_F(DosDir, CopyFileToAnOpenedFileWritesOverItThroughTheBuffer) {
  // A destination that was not made by creat may hold bytes past its position: they stay.
  std::string data = pattern_bytes(2 * kLarge);
  make_file("src.bin", data.substr(0, kLarge));
  make_file("dst.bin", data);
  int src = dos::open("src.bin", kRdOnly | kBinary);
  int dst = dos::open("dst.bin", kWrOnly | kBinary);
  auto copies = dos::detail::kernel_copies();
  CopyRun run = copy_between(src, dst);
  dos::close(src);
  dos::close(dst);
  EXPECT_EQ(run.result, dos::COPY_DONE);
  EXPECT_EQ(dos::detail::kernel_copies() - copies, 0u);
  EXPECT_TRUE(content("dst.bin") == data);
}

TEST_F(DosDir, CopyFileStoppedBetweenBlocksHoldsExactlyTheBlocksReported) {
  struct Case {
    size_t size;
    int stop_after;  // blocks reported before the stop
  };
  // Through the buffer; inside the host's first step; past it.
  const Case cases[] = {{200000, 2}, {kLarge, 1}, {kLarge, 3}, {kLarge, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, stop after " << c.stop_after);
    std::string data = pattern_bytes(c.size);
    make_file("src.bin", data);
    int src = dos::open("src.bin", kRdOnly | kBinary);
    int dst = dos::creat("dst.bin", kIRead | kIWrite);
    CopyRun run = copy_between(src, dst, [&](int k) { return k + 1 < c.stop_after; });
    const off_t kept = static_cast<off_t>(c.stop_after) * kBlock;
    EXPECT_EQ(run.result, dos::COPY_STOPPED);
    EXPECT_EQ(run.done.size(), static_cast<size_t>(c.stop_after));
    EXPECT_EQ(run.done.back(), static_cast<unsigned long long>(kept));
    EXPECT_EQ(host_size(host("dst.bin")), kept) << "still open";
    // Both handles stand after the blocks reported: a read and a write go on from there.
    char next[4];
    ASSERT_EQ(dos::read(src, next, 4), 4);
    EXPECT_EQ(std::string(next, 4), data.substr(static_cast<size_t>(kept), 4));
    EXPECT_EQ(dos::write(dst, "XY", 2), 2);
    dos::close(src);
    dos::close(dst);
    ::usleep(20000);  // nothing moves on after the close
    EXPECT_TRUE(content("dst.bin") == data.substr(0, static_cast<size_t>(kept)) + "XY");
  }
}

TEST_F(DosDir, AProcessEndingInsideACopyStepLeavesExactlyTheBlocksReported) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  for (bool through_exit : {true, false}) {
    SCOPED_TRACE(through_exit ? "exit" : "settle_writes, then _exit");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int src = dos::open("src.bin", kRdOnly | kBinary);
      int dst = dos::creat("dst.bin", kIRead | kIWrite);
      // The handles are still open, and the host has moved more than the blocks reported.
      copy_between(src, dst, nullptr, [&](int k) {
        if (k < 4) return;
        if (through_exit) std::exit(0);
        dos::settle_writes();
        ::_exit(0);
      });
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(content("dst.bin") == data.substr(0, 5 * kBlock));
  }
}

TEST_F(DosDir, CopyFileOntoAFullDiskWritesWhatFitsAndSaysSo) {
  std::string data = pattern_bytes(kLarge);
  make_file("src.bin", data);
  // Inside the first block, at a block's end, inside and past the host's first step.
  const off_t limits[] = {12345, 40000, 3 * 1024 * 1024 + 4321, 12 * 1024 * 1024 + 4321};
  for (off_t limit : limits) {
    SCOPED_TRACE(limit);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      ::setrlimit(RLIMIT_FSIZE, &lim);
      int src = dos::open("src.bin", kRdOnly | kBinary);
      int dst = dos::creat("dst.bin", kIRead | kIWrite);
      CopyRun run = copy_between(src, dst);
      if (run.result != dos::COPY_WRITE_ERROR) ::_exit(10);
      // Every whole block that fitted was reported, the one that met the limit was not.
      unsigned long long whole = static_cast<unsigned long long>(limit / kBlock) * kBlock;
      if (run.done.size() != whole / kBlock || (!run.done.empty() && run.done.back() != whole)) ::_exit(11);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(content("dst.bin") == data.substr(0, static_cast<size_t>(limit)));
  }
}

TEST_F(DosDir, CopyFileFromASourceThatFailsToReadKeepsTheBlocksBefore) {
  // This process's memory file, read from mapped pages into a hole: the host delivers the
  // bytes up to the hole, then fails.
  std::string why;
  ASSERT_TRUE(dos::map_drive('P', "/proc/self", "", true, &why)) << why;
  const std::string mem = "/proc/" + std::to_string(::getpid()) + "/mem";
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t before_hole = 2 * kBlock + 1000;
  size_t pages = (before_hole + page - 1) / page;
  char* area = static_cast<char*>(::mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(area, MAP_FAILED);
  for (size_t i = 0; i < pages * page; ++i) area[i] = static_cast<char>('a' + i % 23);
  ASSERT_EQ(::munmap(area + pages * page, page), 0);
  const char* start = area + pages * page - before_hole;

  int src = dos::open("P:\\MEM", kRdOnly);
  ASSERT_GE(src, 5);
  int fd = fd_open_on(mem);
  ASSERT_GE(fd, 0);
  const off_t at = static_cast<off_t>(reinterpret_cast<uintptr_t>(start));
  ASSERT_EQ(::lseek(fd, at, SEEK_SET), at);
  int dst = dos::creat("dst.bin", kIRead | kIWrite);
  CopyRun run = copy_between(src, dst);
  dos::close(src);
  dos::close(dst);
  EXPECT_EQ(run.result, dos::COPY_READ_ERROR);
  EXPECT_EQ(run.done, (std::vector<unsigned long long>{kBlock, 2 * kBlock}));
  EXPECT_EQ(content("dst.bin"), std::string(start, 2 * kBlock));
  ::munmap(area, pages * page);
}

}  // namespace
