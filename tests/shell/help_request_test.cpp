// A command's help request, as the command loop runs a line: the page it shows in the detail
// window and what, if anything, the command did besides. Most commands see "/?" anywhere among
// their words; cls only in its first word (or a first word starting with '?'); cd, md and rd
// also show their page for a line without words; copy, del, ren, dir and type read it among
// their switches, in order; ver, help and the drive change take none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/helpid.h"
#include "shell/sh.h"
#include "support/case_names.h"
#include "support/lines.h"
#include "sysinfo_console.h"

namespace {

using Lines = std::vector<std::string>;

struct HelpRequest {
  const char* line;
  int topic;   // the page shown; 0: none
  Lines main;  // the console window afterwards, which held "before" when the line ran
};

class HelpRequests : public systest::ConsoleTest,
                     public testing::WithParamInterface<HelpRequest> {
 protected:
  // The first line of the detail window: the heading of the page shown, "" when none was.
  static std::string heading() {
    if (!win::IsWindow(sh::help_detail_window)) return "";
    std::string text;
    win::SendMessage(sh::help_detail_window, win::WM_TB_DUMPTEXT, 0,
                     reinterpret_cast<win::LPARAM>(&text));
    const Lines shown = support::split_lines(text);
    return shown.empty() ? "" : shown.front();
  }
};

TEST_P(HelpRequests, ShowTheCommandsPage) {
  const HelpRequest& c = GetParam();
  winio::printf("before\n");
  run(c.line);
  const std::string want =
      c.topic == 0 ? "" : "(" + std::string(sh::help_topic[c.topic - 1]) + ")";
  EXPECT_EQ(heading(), want);
  EXPECT_EQ(lines(), c.main);
}

const std::string kBorder = "[]" + std::string(55, '=') + "[]";
const std::string kVersion = "||Tarnbeck Version 2.0" + std::string(35, ' ') + "||";

INSTANTIATE_TEST_SUITE_P(
    Commands, HelpRequests,
    testing::Values(
        // "/?" anywhere among the words; the command does nothing else.
        HelpRequest{"ACTIVATE Tarnbeck /?", sh::HELP_ACTIVATE, {"before"}},
        HelpRequest{"chdir sub /?", sh::HELP_CD, {"before"}},
        HelpRequest{"close /all /?", sh::HELP_CLOSE, {"before"}},
        HelpRequest{"date 4-23-93 /?", sh::HELP_DATE, {"before"}},
        HelpRequest{"dosver /?", sh::HELP_DOSVER, {"before"}},
        HelpRequest{"exit /?", sh::HELP_EXIT, {"before"}},
        HelpRequest{"listclip /?", sh::HELP_LISTCLIP, {"before"}},
        HelpRequest{"memory /?", sh::HELP_MEM, {"before"}},
        HelpRequest{"mkdir x /?", sh::HELP_MD, {"before"}},
        HelpRequest{"rmdir x /?", sh::HELP_RD, {"before"}},
        HelpRequest{"shutdown /?", sh::HELP_SHUTDOWN, {"before"}},
        HelpRequest{"switch 1 /?", sh::HELP_SWITCH, {"before"}},
        HelpRequest{"tasks /?", sh::HELP_TASKS, {"before"}},
        HelpRequest{"time 4:23:00 /?", sh::HELP_TIME, {"before"}},
        HelpRequest{"up /?", sh::HELP_UP, {"before"}},
        HelpRequest{"vol a: /?", sh::HELP_VOL, {"before"}},
        HelpRequest{"winver x /?", sh::HELP_WINVER, {"before"}},
        // Only the word "/?" itself.
        HelpRequest{"dosver /??", 0, {"before", "", " MS-DOS Version 6.20"}},
        // No words at all.
        HelpRequest{"cd", sh::HELP_CD, {"before"}},
        HelpRequest{"md", sh::HELP_MD, {"before"}},
        HelpRequest{"rd", sh::HELP_RD, {"before"}},
        // cls: the first word only, and any first word starting with '?'.
        HelpRequest{"cls /?", sh::HELP_CLS, {"before"}},
        HelpRequest{"cls ?x", sh::HELP_CLS, {"before"}},
        HelpRequest{"cls x /?", 0, {}},  // it clears the window
        // Among the switches, in order: an unknown switch before "/?" is reported first.
        HelpRequest{"copy /? /x", sh::HELP_COPY, {"before"}},
        HelpRequest{"copy /x /?", sh::HELP_COPY, {"before", "Invalid Parameter - /X"}},
        HelpRequest{"del a.txt /?", sh::HELP_DEL, {"before"}},
        HelpRequest{"ren /?x", sh::HELP_REN, {"before"}},
        HelpRequest{"dir /? /x", sh::HELP_DIR, {"before"}},
        HelpRequest{"type f.txt /?", sh::HELP_TYPE, {"before"}},
        // No page at all.
        HelpRequest{"ver /?", 0, {"before", "", kBorder, kVersion, kBorder}}),
    support::case_names([](const HelpRequest& c) { return c.line; }));

}  // namespace
