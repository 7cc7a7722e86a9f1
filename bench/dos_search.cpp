// bench_dos_search DIR: maps C: to DIR and walks findfirst("C:\*.*", all attributes) /
// findnext to the end, as `dir /al` does (every match is stat'ed for its attributes, size and
// date). Prints the number of entries, the total size and the seconds the walk took.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/dos/dos.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_dos_search DIR\n");
    return 2;
  }
  std::string why;
  if (!dos::map_drive('C', argv[1], "", false, &why)) {
    std::fprintf(stderr, "bench_dos_search: %s\n", why.c_str());
    return 2;
  }
  dos::set_start_directory(argv[1]);
  auto start = std::chrono::steady_clock::now();
  dos::ffblk f;
  unsigned long entries = 0, bytes = 0;
  for (int r = dos::findfirst("C:\\*.*", &f, 0x37); r == 0; r = dos::findnext(&f)) {
    ++entries;
    bytes += static_cast<unsigned long>(f.ff_fsize);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%lu entries, %lu bytes, %.3f s\n", entries, bytes, secs);
  return entries ? 0 : 1;
}
