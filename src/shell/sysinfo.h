// The memory report of mem, apart from the heap it reads, so that both of its forms can be
// shown from any figures.
#pragma once

#include "platform/win.h"

namespace sh {

// Prints the report for the given byte counts: one free-memory line when the figures below
// and over the EMS line are equal, else one line for each; then the biggest free block. Every
// colon stands in column 32; the figures are unsigned, so they never print as negative.
void mem_report(win::DWORD under_ems, win::DWORD over_ems, win::DWORD biggest);

// mem itself: reads the three figures from the global heap and reports them.
int mem();

}  // namespace sh
