// Save Buffer: the file written from a window's stored lines, through the Save As dialog, on a
// DOS drive mapped to a temporary directory.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "winio_test.h"

namespace winio_test {
namespace {

namespace fs = std::filesystem;

class Save : public Desk {
 protected:
  support::TempDir temp_{"/tmp/winio_save_"};
  const fs::path& dir_ = temp_.path();
  HWND w_ = 0;
  void SetUp() override {
    Desk::SetUp();
    ASSERT_FALSE(dir_.empty());
    std::string why;
    ASSERT_TRUE(dos::map_drive('C', dir_.string(), "", false, &why)) << why;
    dos::set_start_directory(dir_.string());
    w_ = window("T");
    winio::winio_setpaint(w_, 0);
  }
  void TearDown() override {
    dos::fresh_state();
    Desk::TearDown();
  }
  // Chooses Save Buffer with the dialog answered by `answer` ("cancel" or a DOS path).
  void save(const std::string& answer) {
    actions_.push_back([answer] { EXPECT_TRUE(platform::answer_modal("saveas", answer)); });
    win::SendMessage(w_, win::WM_COMMAND, winio::WINIO_ID_SAVE, 0);
  }
  // The file's bytes; DOS names match host names in any case. "<none>" when it is missing.
  std::string file(const char* name) {
    for (auto& e : fs::directory_iterator(dir_)) {
      std::string host = e.path().filename().string();
      if (strcasecmp(host.c_str(), name) == 0) return support::read_file(e.path());
    }
    return "<none>";
  }
};

TEST_F(Save, FreshWindowSavesTitleAndEmptyLine) {
  save("C:\\OUT.LOG");
  EXPECT_EQ(file("OUT.LOG"), "T\r\n\r\n\r\n");
}

TEST_F(Save, StoredLinesWithCrLf) {
  winio::printf("A\nB\n");
  save("C:\\AB.TXT");
  EXPECT_EQ(file("AB.TXT"), "T\r\n\r\nA\r\nB\r\n\r\n");
  // Saving changes nothing in the window.
  EXPECT_EQ(lines_of(data(w_)), (std::vector<std::string>{"A", "B", ""}));
}

TEST_F(Save, AfterADiscardTheFileStartsWithTheOldestKeptLine) {
  for (int i = 0; i < 1200; ++i) winio::printf("line %04d\n", i);
  ASSERT_GT(data(w_)->cLinesDiscarded, 0);
  save("C:\\D.LOG");
  std::string text = file("D.LOG");
  std::string first = "line " + std::string(4 - std::to_string(data(w_)->cLinesDiscarded).size(), '0') +
                      std::to_string(data(w_)->cLinesDiscarded);
  EXPECT_EQ(text.substr(0, 5 + first.size()), "T\r\n\r\n" + first);
  EXPECT_NE(text.find("line 1199\r\n\r\n"), std::string::npos);
}

TEST_F(Save, TheProposalIsKeptPerWindow) {
  EXPECT_STREQ(data(w_)->strSaveFile.data(), "TB.LOG");
  save("C:\\FIRST.LOG");
  std::string chosen = data(w_)->strSaveFile.data();
  EXPECT_NE(chosen.find("FIRST.LOG"), std::string::npos);
  // The second dialog proposes it: accepting the proposal as it stands writes there again.
  winio::printf("more");
  actions_.push_back([] {
    std::string dump = platform::dump_text();
    EXPECT_NE(dump.find("FIRST.LOG"), std::string::npos) << dump;
    platform::answer_modal("saveas", "cancel");
  });
  win::SendMessage(w_, win::WM_COMMAND, winio::WINIO_ID_SAVE, 0);
}

TEST_F(Save, CancelWritesNothing) {
  save("cancel");
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Save, LinesLongerThan127AreWrittenWhole) {
  winio::printf("%s|\n", std::string(20, '\t').c_str());
  save("C:\\TAB.LOG");
  EXPECT_EQ(file("TAB.LOG"), "T\r\n\r\n" + std::string(160, ' ') + "\r\n|\r\n\r\n");
}

TEST_F(Save, FullDiskReportsTheFileAndKeepsWhatWasWritten) {
  for (int i = 0; i < 100; ++i) winio::printf("%0100d\n", i);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string box;
  actions_.push_back([] { platform::answer_modal("saveas", "C:\\FULL.LOG"); });
  actions_.push_back([&box] {
    box = platform::screen_dump();
    platform::answer_modal("answer", "ok");
  });
  win::SendMessage(w_, win::WM_COMMAND, winio::WINIO_ID_SAVE, 0);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_NE(box.find("Problem writing C:\\FULL.LOG"), std::string::npos) << box;
  EXPECT_NE(box.find("Insufficient disk space ?"), std::string::npos) << box;
  std::string text = file("FULL.LOG");
  EXPECT_EQ(text.substr(0, 5), "T\r\n\r\n");
  // The header and the lines before the one that did not fit; writing stopped there.
  ASSERT_LE(text.size(), 1000u);
  ASSERT_GE(text.size(), 5u + 9 * 102);
  int first = data(w_)->cLinesDiscarded;
  for (int i = 0; i < 9; ++i) {
    char line[110];
    std::snprintf(line, sizeof line, "%0100d\r\n", first + i);
    EXPECT_EQ(text.substr(5 + 102 * static_cast<size_t>(i), 102), line);
  }
}

TEST_F(Save, NoMemoryForTheWorkAreaLeavesAnEmptyFile) {
  winio::printf("kept\n");
  // Take every byte of the global heap.
  std::vector<win::HGLOBAL> taken;
  for (win::DWORD size = 1u << 20; size > 0; size /= 2)
    while (win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, size)) taken.push_back(h);
  std::string box;
  actions_.push_back([] { platform::answer_modal("saveas", "C:\\NOMEM.LOG"); });
  actions_.push_back([&box] {
    box = platform::screen_dump();
    platform::answer_modal("answer", "ok");
  });
  win::SendMessage(w_, win::WM_COMMAND, winio::WINIO_ID_SAVE, 0);
  for (win::HGLOBAL h : taken) win::GlobalFree(h);
  EXPECT_NE(box.find("Save Buffer"), std::string::npos) << box;
  EXPECT_NE(box.find("Cannot find 150 bytes available!"), std::string::npos) << box;
  EXPECT_EQ(file("NOMEM.LOG"), "");
  EXPECT_EQ(lines_of(data(w_)), (std::vector<std::string>{"kept", ""}));
}

TEST_F(Save, FileThatCannotBeCreatedShowsNothing) {
  save("C:\\NODIR\\X.LOG");
  EXPECT_FALSE(platform::answer_modal("answer", "ok"));  // no message box is open
  EXPECT_FALSE(fs::exists(dir_ / "NODIR"));
}

}  // namespace
}  // namespace winio_test
