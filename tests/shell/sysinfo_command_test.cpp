// mem, dosver, winver, ver and shutdown run as typed on a console window.
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/sysinfo.h"
#include "sysinfo_console.h"

namespace {

using systest::ConsoleTest;
using Lines = std::vector<std::string>;

// Both rows of the box are 59 characters wide. The border is 2 + 55 + 2, and the version row is 2
// + 20 for the text + 35 blanks + 2.
const std::string kBorder = "[]" + std::string(55, '=') + "[]";
const std::string kVersion = "||Tarnbeck Version 2.0" + std::string(35, ' ') + "||";

TEST_F(ConsoleTest, VerPrintsTheBoxWhateverItsArguments) {
  for (const char* line : {"ver", "ver /?", "ver 1 2"}) {
    winio::winio_clear(hwnd_);
    run(line);
    EXPECT_EQ(lines(), (Lines{"", kBorder, kVersion, kBorder})) << line;
  }
  EXPECT_EQ(kVersion.size(), 59u);
}

TEST_F(ConsoleTest, DosverAndWinverReportThePlatformVersions) {
  run("dosver");
  run("winver");
  // The window is not cleared between the two commands. The two empty strings in the middle are
  // the line dosver leaves after its text and the one winver prints before its own.
  EXPECT_EQ(lines(), (Lines{"", " MS-DOS Version 6.20", "", "", " MS-Windows Version 3.10"}));
}

TEST_F(ConsoleTest, VersionHelpRequestsPrintNothingHere) {
  // The request counts in any position, as "winver x /?" shows. Without a clear between the runs,
  // output from one command would also fail the ones after it.
  for (const char* line : {"dosver /?", "winver x /?", "mem /?", "memory /?", "shutdown /?"}) {
    run(line);
    EXPECT_EQ(lines(), Lines{}) << line;
  }
}

// The figure after the colon of a mem line; -1 when the line is not "label:N (bytes)".
long long figure(const std::string& line, const std::string& label) {
  if (line.rfind(label, 0) != 0) return -1;
  const std::string rest = line.substr(label.size());
  const size_t end = rest.find(" (bytes)");
  // The suffix is 8 characters long and must end the line: for "1000 (bytes)" end is 4, and 4 + 8
  // is the whole length of 12. An end of 0 means there is no number.
  if (end == std::string::npos || end == 0 || end + 8 != rest.size()) return -1;
  // A minus sign is not a digit, so a figure printed as negative comes back as -1 and fails the
  // checks for values above 0.
  for (size_t i = 0; i < end; ++i)
    if (rest[i] < '0' || rest[i] > '9') return -1;
  return std::atoll(rest.substr(0, end).c_str());
}

void expect_mem_report(const Lines& got, uint32_t heap_bytes) {
  ASSERT_EQ(got.size(), 2u) << systest::joined(got);
  const long long free_bytes = figure(got[0], "                    Free Memory:");
  const long long biggest = figure(got[1], "   Biggest free block of memory:");
  EXPECT_GT(free_bytes, 0) << got[0];
  EXPECT_LE(free_bytes, static_cast<long long>(heap_bytes));
  EXPECT_GT(biggest, 0) << got[1];
  EXPECT_LE(biggest, free_bytes);
  // Nothing was allocated or freed since the report.
  EXPECT_EQ(free_bytes, static_cast<long long>(win::GetFreeSpace(0)));
  EXPECT_EQ(biggest, static_cast<long long>(win::GlobalCompact(0)));
}

TEST_F(ConsoleTest, MemReportsTheGlobalHeapOnTwoLines) {
  run("mem");
  expect_mem_report(lines(), 64u << 20);
  winio::winio_clear(hwnd_);
  run("MEMORY");
  expect_mem_report(lines(), 64u << 20);
}

TEST_F(ConsoleTest, MemFiguresPastTwoGigabytesStayPositive) {
  // SetUp has already opened a desktop with the usual heap, so its windows are closed before a
  // second one starts.
  winio::winio_closeall();
  // This is 4026531840 bytes, above the signed 32-bit limit of 2147483647, so a figure printed as
  // signed could turn negative.
  const uint32_t heap = 0xF0000000u;
  start(heap);
  run("mem");
  expect_mem_report(lines(), heap);
}

// Where the heap tells the memory below the EMS line from the rest, the report has three lines;
// where it does not, two. The colons line up in column 32 and no figure prints negative.
TEST_F(ConsoleTest, MemReportTakesThreeLinesWhenTheEmsFiguresDiffer) {
  const struct {
    win::DWORD under, over, biggest;
    Lines want;
  } cases[] = {
      {1000, 1000, 600,
       {"                    Free Memory:1000 (bytes)",
        "   Biggest free block of memory:600 (bytes)"}},
      {1000, 5000, 600,
       {" Memory free under the EMS line:1000 (bytes)",
        "  Memory free over the EMS line:5000 (bytes)",
        "   Biggest free block of memory:600 (bytes)"}},
      {0x80000000u, 0xFFFFFFFFu, 0,
       {" Memory free under the EMS line:2147483648 (bytes)",
        "  Memory free over the EMS line:4294967295 (bytes)",
        "   Biggest free block of memory:0 (bytes)"}},
  };
  for (const auto& c : cases) {
    winio::winio_clear(hwnd_);
    // Calling mem_report directly allows figures that the heap of this desktop need not produce.
    // Equal under and over values give the two-line form, different ones the three-line form.
    sh::mem_report(c.under, c.over, c.biggest);
    const Lines got = lines();
    EXPECT_EQ(got, c.want) << systest::joined(got);
    for (const std::string& l : got) EXPECT_EQ(l.find(':'), 31u) << l;
  }
}

TEST_F(ConsoleTest, ShutdownAnsweredOtherwiseCancels) {
  for (const char* key : {"n", "N", "\n", "x", "1"}) {
    winio::winio_clear(hwnd_);
    run("shutdown", key);
    // Enter ends the answer without leaving a visible character, so nothing follows the question
    // mark in that case.
    const std::string echo = key[0] == '\n' ? "" : key;
    EXPECT_EQ(lines(), (Lines{"This command will shut down windows!", "Are You Sure(Y/N)?" + echo}))
        << "key " << int(key[0]);
  }
  winio::winio_clear(hwnd_);
  // With no answers, run queues only its Ctrl+Z, and the prompt has to take that as a no.
  run("shutdown", "");  // end of input
  EXPECT_EQ(lines(), (Lines{"This command will shut down windows!", "Are You Sure(Y/N)?"}));
}

// A top-level window that answers no when asked whether the session may end.
win::LRESULT refusing_proc(win::HWND hwnd, win::UINT msg, win::WPARAM wp, win::LPARAM lp) {
  // A single FALSE to this message is enough to stop the session from ending, which lets the test
  // below answer yes and still look at the output.
  if (msg == win::WM_QUERYENDSESSION) return win::FALSE;
  return win::DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(ConsoleTest, ShutdownWithARefusingWindowReportsItAndGoesOn) {
  win::WNDCLASS wc{};
  wc.lpfnWndProc = refusing_proc;
  wc.lpszClassName = "RefuseEnd";
  ASSERT_NE(win::RegisterClass(&wc), 0);
  const win::HWND refuser = win::CreateWindow("RefuseEnd", "refuser", win::WS_OVERLAPPEDWINDOW,
                                              0, 0, 20, 5, 0, 0, 0, nullptr);
  ASSERT_NE(refuser, 0);
  // The command prints to the current window while lines() reads hwnd_, so the two must be the
  // same window.
  winio::winio_setcurrent(hwnd_);
  for (const char* key : {"y", "Y"}) {
    winio::winio_clear(hwnd_);
    run("shutdown", key);
    // No line break comes between the echoed key and the message, so the line reads "Are You
    // Sure(Y/N)?yOne of the applications refused to terminate."
    EXPECT_EQ(lines(), (Lines{"This command will shut down windows!",
                              std::string("Are You Sure(Y/N)?") + key +
                                  "One of the applications refused to terminate."}));
    // A refused shutdown must leave both windows standing, and the second pass with "Y" shows that
    // it can be tried again.
    EXPECT_TRUE(win::IsWindow(hwnd_));
    EXPECT_TRUE(win::IsWindow(refuser));
  }
  win::DestroyWindow(refuser);
}

}  // namespace
