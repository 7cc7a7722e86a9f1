// A host read that fails part-way is an error (-1), never a short count: callers take a short
// block for the end of the file. The failing file is this process's own memory file on /proc,
// positioned so that its reads run from mapped memory into a hole: the host delivers the bytes
// up to the hole, then fails with EIO. Bytes read before the failure are still given while they
// fill whole requests.
#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "dos/dos_fixture.h"

namespace {

using namespace dostest;

struct FailCase {
  size_t before_hole;  // readable bytes between the start position and the hole
  unsigned block;      // size of each DOS read
  size_t delivered;    // bytes given before the error: every whole block the hole allows
};

TEST_F(DosDir, AReadThatFailsPartWayIsAnErrorNotTheEnd) {
  std::string why;
  ASSERT_TRUE(dos::map_drive('P', "/proc/self", "", true, &why)) << why;
  const std::string mem = "/proc/" + std::to_string(::getpid()) + "/mem";
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const FailCase cases[] = {
      {300, 200, 200},     // through the read-ahead: the second block would be short
      {300, 8192, 0},      // straight into the caller's buffer
      {5000, 1000, 5000},  // the read-ahead refilled once, the refill cut by the hole
      {5000, 200, 5000},
      {4096, 4096, 4096},  // the hole exactly at a block's end
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before_hole << " bytes then the hole, blocks of " << c.block);
    // Mapped pages of known bytes, then one page given back: the hole.
    size_t pages = (c.before_hole + page - 1) / page;
    char* area = static_cast<char*>(::mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    for (size_t i = 0; i < pages * page; ++i) area[i] = static_cast<char>('a' + i % 23);
    ASSERT_EQ(::munmap(area + pages * page, page), 0);
    const char* start = area + pages * page - c.before_hole;

    int h = dos::open("P:\\MEM", kRdOnly);
    ASSERT_GE(h, 5);
    int fd = fd_open_on(mem);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, static_cast<off_t>(reinterpret_cast<uintptr_t>(start)), SEEK_SET),
              static_cast<off_t>(reinterpret_cast<uintptr_t>(start)));

    std::vector<char> buf(c.block);
    std::string got;
    int r;
    while ((r = dos::read(h, buf.data(), c.block)) == static_cast<int>(c.block)) {
      got.append(buf.data(), c.block);
      ASSERT_LE(got.size(), c.before_hole);
    }
    EXPECT_EQ(r, -1) << "a failed read ended as a count of " << r << " after " << got.size();
    EXPECT_EQ(got.size(), c.delivered);
    EXPECT_EQ(got, std::string(start, got.size()));
    EXPECT_EQ(dos::read(h, buf.data(), c.block), -1);  // and stays failed
    EXPECT_EQ(dos::close(h), 0);
    ::munmap(area, pages * page);
  }
}

}  // namespace
