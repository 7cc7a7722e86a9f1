// A DOS name that the listing does not show reaches no host entry. Host names that differ only
// in case are all listed under aliases, so "a.txt" names none of them: no call may open,
// replace, erase or enter one through it, and no new entry is made that would not show under
// the name it was made with. The aliases still reach them.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

class CaseTwins : public DosDir {
 protected:
  void SetUp() override {
    DosDir::SetUp();
    make_file("A.TXT", "upper");
    make_file("a.txt", "lower");
    make_file("s.txt", "source");
    make_dir("Dir");
    make_dir("dir");
    make_file("dir/in.txt", "inside");
  }
  // Every host path below the root with its contents, for "nothing changed".
  std::string tree() const {
    std::string s;
    for (auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      s += e.path().string();
      if (e.is_regular_file()) s += "=" + content(e.path().string().substr(root_.size() + 1));
      s += "\n";
    }
    return s;
  }
  // The DOS name the listing shows for a host name.
  std::string alias_of(const std::string& dir, const std::string& host_name) const {
    dos::detail::ListingPtr l = dos::detail::list_dir(dir.empty() ? root_ : host(dir));
    std::optional<dos::detail::Entry> e;
    if (l) e = l->find_host(host_name);
    return e ? e->dos : "";
  }
};

TEST_F(CaseTwins, TheTwinsShowOnlyUnderAliases) {
  EXPECT_EQ(names("a.txt"), "");
  EXPECT_EQ(names("dir", dos::FA_DIREC), "");
  EXPECT_NE(alias_of("", "A.TXT").find('~'), std::string::npos);
  EXPECT_NE(alias_of("", "a.txt").find('~'), std::string::npos);
}

TEST_F(CaseTwins, NoCallReachesATwinThroughTheNameNotShown) {
  struct Call {
    const char* what;
    std::function<bool()> refused;
  };
  const Call calls[] = {
      {"creat a.txt", [] { return dos::creat("a.txt", kIWrite) == -1; }},
      {"creat A.TXT", [] { return dos::creat("A.TXT", kIWrite) == -1; }},
      {"_lcreat a.txt", [] { return dos::_lcreat("a.txt", 0) == dos::HFILE_ERROR; }},
      {"mkdir a.txt", [] { return dos::mkdir("a.txt") == -1; }},
      {"rename s.txt a.txt", [] { return dos::rename("s.txt", "a.txt") == -1; }},
      {"open a.txt", [] { return dos::open("a.txt", kRdOnly) == -1; }},
      {"open a.txt rw", [] { return dos::open("a.txt", kRdWr) == -1; }},
      {"unlink a.txt", [] { return dos::unlink("a.txt") == -1; }},
      {"rename a.txt b.txt", [] { return dos::rename("a.txt", "b.txt") == -1; }},
      {"chdir dir", [] { return dos::chdir("dir") == -1; }},
      {"rmdir dir", [] { return dos::rmdir("dir") == -1; }},
      {"mkdir dir", [] { return dos::mkdir("DIR") == -1; }},
      {"creat dir", [] { return dos::creat("dir", kIWrite) == -1; }},
      {"open dir\\in.txt", [] { return dos::open("dir\\in.txt", kRdOnly) == -1; }},
      {"creat dir\\new.txt", [] { return dos::creat("dir\\new.txt", kIWrite) == -1; }},
      {"rename s.txt dir\\s.txt", [] { return dos::rename("s.txt", "dir\\s.txt") == -1; }},
  };
  const std::string before = tree();
  for (const Call& c : calls) {
    EXPECT_TRUE(c.refused()) << c.what;
    EXPECT_EQ(tree(), before) << c.what;
    EXPECT_EQ(cwd(), "C:\\") << c.what;
  }
  EXPECT_EQ(dos::host_path("a.txt"), "");
  EXPECT_EQ(dos::host_path("dir\\in.txt"), "");
}

TEST_F(CaseTwins, TheAliasesReachTheirOwnEntries) {
  std::string lower_alias = alias_of("", "a.txt");
  int h = dos::creat(lower_alias.c_str(), kIWrite);  // listed under that name: reused
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::write(h, "new", 3), 3);
  dos::close(h);
  EXPECT_EQ(content("a.txt"), "new");
  EXPECT_EQ(content("A.TXT"), "upper");
  std::string dir_alias = alias_of("", "dir");
  ASSERT_EQ(dos::chdir(dir_alias.c_str()), 0);
  EXPECT_EQ(dos::host_cwd(), host("dir"));
  h = dos::open("in.txt", kRdOnly);
  EXPECT_GE(h, 5);
  dos::close(h);
}

TEST_F(CaseTwins, ANameFreedOfItsTwinIsShownAndReusedAgain) {
  ASSERT_EQ(dos::unlink(alias_of("", "A.TXT").c_str()), 0);
  EXPECT_EQ(names("a.txt"), "A.TXT");
  int h = dos::creat("A.TXT", kIWrite);
  ASSERT_GE(h, 5);
  dos::close(h);
  EXPECT_EQ(content("a.txt"), "");
  EXPECT_FALSE(exists("A.TXT"));
}

TEST_F(DosDir, NoNewEntryIsMadeThatWouldHideUnderAnAlias) {
  // Two twins, neither in lower case: a new "b.txt" would be a third alias, not B.TXT.
  make_file("B.TXT", "1");
  make_file("B.txt", "2");
  make_file("s.txt", "s");
  EXPECT_EQ(dos::creat("b.txt", kIWrite), -1);
  EXPECT_EQ(dos::mkdir("B.TXT"), -1);
  EXPECT_EQ(dos::rename("s.txt", "b.txt"), -1);
  EXPECT_FALSE(exists("b.txt"));
  EXPECT_TRUE(exists("s.txt"));
  EXPECT_EQ(content("B.TXT"), "1");
  EXPECT_EQ(content("B.txt"), "2");
}

}  // namespace
