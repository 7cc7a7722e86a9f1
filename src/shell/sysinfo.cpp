// mem, dosver, winver and ver: reports of the global heap, the versions and the shell itself.
#include "shell/sysinfo.h"

#include "shell/sh.h"

namespace sh {

namespace {

constexpr win::UINT GMEM_NOT_BANKED = 0x1000;

// The heap figures are unsigned 32-bit counts: printed unsigned, they never show as negative.
unsigned long figure(win::DWORD bytes) { return static_cast<unsigned long>(bytes); }

}  // namespace

void mem_report(win::DWORD under_ems, win::DWORD over_ems, win::DWORD biggest) {
  if (under_ems == over_ems) {
    printf("                    Free Memory:%lu (bytes)\n", figure(under_ems));
  } else {
    printf(" Memory free under the EMS line:%lu (bytes)\n", figure(under_ems));
    printf("  Memory free over the EMS line:%lu (bytes)\n", figure(over_ems));
  }
  printf("   Biggest free block of memory:%lu (bytes)\n", figure(biggest));
}

int mem() {
  win::DWORD FreeSpaceUnderEMS = win::GetFreeSpace(GMEM_NOT_BANKED);
  win::DWORD FreeSpaceOverEMS = win::GetFreeSpace(0);
  win::DWORD BiggestFreeBlock = win::GlobalCompact(0);
  mem_report(FreeSpaceUnderEMS, FreeSpaceOverEMS, BiggestFreeBlock);
  return 0;
}

int do_mem() { return mem(); }

int do_dosver() {
  printf("\n MS-DOS Version %d.%d\n\n", dos::_osmajor, dos::_osminor);
  return 0;
}

int do_winver() {
  win::WORD ver = win::LOWORD(static_cast<win::LPARAM>(win::GetVersion()));
  printf("\n MS-Windows Version %d.%d\n\n", ver & 0xFF, (ver >> 8) & 0xFF);
  return 0;
}

// ver takes no arguments and has no help request: "/?" prints the box too.
int do_ver() {
  printf("\n");
  printf("[]=======================================================[]\n");
  printf("||%-55s||\n", "Tarnbeck Version 2.0");
  printf("[]=======================================================[]\n\n");
  return 0;
}

}  // namespace sh
