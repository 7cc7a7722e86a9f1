// Pure logic of the DOS layer: fnsplit/fnmerge, 8.3 names, aliases and
// wildcard matching (DESIGN.md 2.5), as tables of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/internal.h"

namespace {

struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  int flags;
};

using namespace dos;

const SplitCase kSplit[] = {
    {"C:\\WORK\\REPORT.TXT", "C:", "\\WORK\\", "REPORT", ".TXT", DRIVE | DIRECTORY | FILENAME | EXTENSION},
    {"a.txt", "", "", "a", ".txt", FILENAME | EXTENSION},
    {"sub\\*.*", "", "sub\\", "*", ".*", DIRECTORY | FILENAME | EXTENSION | WILDCARDS},
    {"c:/dos/x.exe", "c:", "/dos/", "x", ".exe", DRIVE | DIRECTORY | FILENAME | EXTENSION},
    {"b:", "b:", "", "", "", DRIVE},
    {"   lead.c", "", "", "lead", ".c", FILENAME | EXTENSION},
    {".", "", ".", "", "", DIRECTORY},
    {"..", "", "..", "", "", DIRECTORY},
    {"c:..", "c:", "..", "", "", DRIVE | DIRECTORY},
    {"sub\\..", "", "sub\\..", "", "", DIRECTORY},
    {"\\", "", "\\", "", "", DIRECTORY},
    {"longfilename.text", "", "", "longfile", ".tex", FILENAME | EXTENSION},
    {"a.b.c", "", "", "a.b", ".c", FILENAME | EXTENSION},
    {"name.", "", "", "name", ".", FILENAME | EXTENSION},
    {"????????.???", "", "", "????????", ".???", FILENAME | EXTENSION | WILDCARDS},
    {"dir.d\\file", "", "dir.d\\", "file", "", DIRECTORY | FILENAME},
    {"", "", "", "", "", 0},
};

TEST(Fnsplit, Table) {
  for (const SplitCase& c : kSplit) {
    char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
    int flags = fnsplit(c.path, drive, dir, name, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
    EXPECT_EQ(flags, c.flags) << c.path;
  }
}

TEST(Fnsplit, LongDirectoryIsCutAndNothingWrittenPastTheParts) {
  std::string dir66 = "\\" + std::string(64, 'd') + "\\";  // with the drive and name: 80
  struct {
    char drive[MAXDRIVE];
    char guard1[8];
    char dir[MAXDIR];
    char guard2[8];
    char name[MAXFILE];
    char guard3[8];
    char ext[MAXEXT];
    char guard4[8];
  } b;
  std::memset(&b, 'G', sizeof b);
  fnsplit(("C:" + dir66 + "abcdefghij.k").c_str(), b.drive, b.dir, b.name, b.ext);
  EXPECT_EQ(std::strlen(b.dir), 65u);
  EXPECT_STREQ(b.name, "abcdefgh");
  EXPECT_STREQ(b.ext, ".k");
  for (char g : b.guard1) EXPECT_EQ(g, 'G');
  for (char g : b.guard2) EXPECT_EQ(g, 'G');
  for (char g : b.guard3) EXPECT_EQ(g, 'G');
  for (char g : b.guard4) EXPECT_EQ(g, 'G');
}

TEST(Fnsplit, OnlyTheFirst80CharactersAreLookedAt) {
  // 78 characters of directory, then the name: the name starts past the 80 looked at.
  std::string path = "\\" + std::string(76, 'd') + "\\" + "name.txt";
  char dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
  int flags = fnsplit(path.c_str(), nullptr, dir, name, ext);
  EXPECT_STREQ(name, "na");  // characters 79 and 80
  EXPECT_STREQ(ext, "");
  EXPECT_EQ(flags, DIRECTORY | FILENAME);
  // Leading blanks do not count towards the 80.
  std::string padded = "    " + path.substr(0, 80);
  fnsplit(padded.c_str(), nullptr, dir, name, ext);
  EXPECT_STREQ(name, "na");
}

TEST(Fnsplit, NullPartsAreSkipped) {
  char name[MAXFILE];
  EXPECT_EQ(fnsplit("c:\\x\\y.z", nullptr, nullptr, name, nullptr), DRIVE | DIRECTORY | FILENAME | EXTENSION);
  EXPECT_STREQ(name, "y");
}

struct MergeCase {
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  const char* path;
};

const MergeCase kMerge[] = {
    {"C:", "\\WORK\\", "REPORT", ".TXT", "C:\\WORK\\REPORT.TXT"},
    {"C:", "\\WORK", "REPORT", "TXT", "C:\\WORK\\REPORT.TXT"},
    {"", "sub/", "a", ".b", "sub/a.b"},
    {"b:", "", "A", ".TXT", "b:A.TXT"},
    {"", "", "new", ".", "new."},
    {"", "..", "*", ".*", "..\\*.*"},
    {"c", "", "x", "", "c:x"},
    {"", "", "", "", ""},
};

TEST(Fnmerge, Table) {
  for (const MergeCase& c : kMerge) {
    char path[MAXPATH];
    fnmerge(path, c.drive, c.dir, c.name, c.ext);
    EXPECT_STREQ(path, c.path) << c.drive << "|" << c.dir << "|" << c.name << "|" << c.ext;
  }
}

TEST(Fnmerge, CutToMaxpath) {
  std::string dir(200, 'd');
  char out[MAXPATH + 8];
  std::memset(out, 'G', sizeof out);
  fnmerge(out, "C:", dir.c_str(), "name", ".ext");
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(MAXPATH - 1));
  for (int i = MAXPATH; i < MAXPATH + 8; ++i) EXPECT_EQ(out[i], 'G');
}

TEST(Fnsplit, RoundTripThroughFnmerge) {
  for (const char* p : {"C:\\WORK\\REPORT.TXT", "sub\\*.*", "a.txt", "..\\x"}) {
    char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT], path[MAXPATH];
    fnsplit(p, drive, dir, name, ext);
    fnmerge(path, drive, dir, name, ext);
    EXPECT_STREQ(path, p);
  }
}

TEST(Case, StruprStrlwr) {
  char s[] = "Ab.c~1\xe9";
  EXPECT_STREQ(strupr(s), "AB.C~1\xe9");
  EXPECT_STREQ(strlwr(s), "ab.c~1\xe9");
}

struct NameCase {
  const char* in;
  const char* canon;  // null: refused
};

const NameCase kNames[] = {
    {"a.txt", "A.TXT"},     {"README", "README"},   {"x.", "X"},          {"12345678.123", "12345678.123"},
    {"123456789", nullptr}, {"a.1234", nullptr},    {"a b", nullptr},     {"a*b", nullptr},
    {"a?", nullptr},        {"a.b.c", nullptr},     {".txt", nullptr},    {"", nullptr},
    {"a\"b", nullptr},      {"a+b", nullptr},       {"a|b", nullptr},     {"a<b", nullptr},
    {"a;b", nullptr},       {"a,b", nullptr},       {"a=b", nullptr},     {"a[b]", nullptr},
    {"\xe9t\xe9", nullptr}, {"FOO~1.{}", "FOO~1.{}"}, {"$#@!%&'(", "$#@!%&'("},
};

TEST(Names, ValidEightDotThree) {
  for (const NameCase& c : kNames) {
    std::string out;
    bool ok = detail::canon_dos_name(c.in, &out);
    EXPECT_EQ(ok, c.canon != nullptr) << c.in;
    if (ok && c.canon) {
      EXPECT_EQ(out, c.canon) << c.in;
    }
  }
}

std::vector<detail::Entry> named(const std::vector<std::string>& hosts) {
  std::vector<detail::Entry> e;
  for (const auto& h : hosts) e.push_back({"", h, 0});
  detail::assign_dos_names(&e);
  return e;
}

std::string dos_of(const std::vector<detail::Entry>& e, const std::string& host) {
  for (const auto& x : e)
    if (x.host == host) return x.dos;
  return "?";
}

bool alias_form(const std::string& dos) {
  size_t tilde = dos.find('~');
  if (tilde == std::string::npos) return false;
  std::string c;
  return detail::canon_dos_name(dos, &c) && c == dos;
}

TEST(Aliases, PlainNamesShowAsThemselvesOthersGetAliases) {
  auto e = named({"readme.txt", "Makefile", "a long name.txt", "verylongname.c", "x.html", "\xc3\xa9t\xc3\xa9.doc",
                  ".bashrc", "tar.gz.bak", "CAPS.TXT", "semi;colon", "trailing.", "a+b"});
  EXPECT_EQ(dos_of(e, "readme.txt"), "README.TXT");
  EXPECT_EQ(dos_of(e, "Makefile"), "MAKEFILE");
  EXPECT_EQ(dos_of(e, "CAPS.TXT"), "CAPS.TXT");
  for (const char* h : {"a long name.txt", "verylongname.c", "x.html", "\xc3\xa9t\xc3\xa9.doc", ".bashrc",
                        "tar.gz.bak", "semi;colon", "trailing.", "a+b"}) {
    std::string a = dos_of(e, h);
    EXPECT_TRUE(alias_form(a)) << h << " -> " << a;
  }
  EXPECT_EQ(dos_of(e, "a long name.txt").substr(0, 2), "AL");
  EXPECT_EQ(dos_of(e, "a long name.txt").substr(8), ".TXT");
  EXPECT_EQ(dos_of(e, "x.html").substr(dos_of(e, "x.html").size() - 4), ".HTM");
  EXPECT_EQ(dos_of(e, ".bashrc").substr(0, 2), "BA");
  // Sorted by DOS name.
  for (size_t i = 1; i < e.size(); ++i) EXPECT_LT(e[i - 1].dos, e[i].dos);
}

TEST(Aliases, NamesDifferingOnlyInCaseBothGetAliases) {
  auto e = named({"a.txt", "A.TXT", "b.txt"});
  EXPECT_EQ(dos_of(e, "b.txt"), "B.TXT");
  EXPECT_TRUE(alias_form(dos_of(e, "a.txt")));
  EXPECT_TRUE(alias_form(dos_of(e, "A.TXT")));
  EXPECT_NE(dos_of(e, "a.txt"), dos_of(e, "A.TXT"));
}

TEST(Aliases, StableWhenOtherEntriesComeAndGo) {
  std::vector<std::string> base = {"first long name.txt", "second long name.txt", "Mixed.Case.Name", "x.html"};
  auto before = named(base);
  auto more = base;
  for (int i = 0; i < 300; ++i) more.push_back("another long file " + std::to_string(i) + ".txt");
  more.push_back("short.txt");
  auto after = named(more);
  std::vector<std::string> fewer = {"x.html"};
  auto less = named(fewer);
  for (const auto& h : base) EXPECT_EQ(dos_of(before, h), dos_of(after, h)) << h;
  EXPECT_EQ(dos_of(before, "x.html"), dos_of(less, "x.html"));
}

TEST(Aliases, UniqueInADirectoryOfManyAndDeterministic) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 20000; ++i) hosts.push_back("long file name number " + std::to_string(i) + ".text");
  hosts.push_back("lo0000~1.tex");  // a plain name that looks like an alias
  auto e = named(hosts);
  std::set<std::string> seen;
  for (const auto& x : e) EXPECT_TRUE(seen.insert(x.dos).second) << x.dos;
  auto again = named(hosts);
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].dos, again[i].dos);
}

TEST(Aliases, CollisionsSettledByHostNameOrder) {
  // Find two host names with the same basis, then check ~1 goes to the smaller host name.
  std::string b1, e1;
  std::vector<std::string> same;
  detail::alias_basis("collide seed", &b1, &e1);
  for (int i = 0; same.size() < 2 && i < 2000000; ++i) {
    std::string h = "co" + std::to_string(i) + " x";
    std::string b, e;
    detail::alias_basis(h, &b, &e);
    if (b == b1) same.push_back(h);
  }
  ASSERT_EQ(same.size(), 2u);
  auto e = named({same[1], same[0]});
  std::string lo = std::min(same[0], same[1]), hi = std::max(same[0], same[1]);
  EXPECT_EQ(dos_of(e, lo), b1 + "~1");
  EXPECT_EQ(dos_of(e, hi), b1 + "~2");
}

struct WildCase {
  const char* pattern;
  const char* name;
  bool match;
};

const WildCase kWild[] = {
    {"*", "A.TXT", true},          {"*", "README", true},        {"*.*", "A.TXT", true},
    {"*.*", "README", true},       {"????????.???", "A.TXT", true}, {"????????.???", "README", true},
    {"????????.???", "12345678.123", true}, {"*.txt", "A.TXT", true}, {"*.TXT", "A.TX", false},
    {"*.txt", "README", false},    {"a?.*", "A.TXT", true},      {"a?.*", "AB.C", true},
    {"a?.*", "ABC.C", false},      {"a?.*", "B.TXT", false},     {"?", "A", true},
    {"?", "AB", false},            {"?", "A.TXT", false},        {"??", "A", true},
    {"*B", "XYZ", true},           {"*B", "XYZ.C", true},       {"A*Z.T*Q", "ABC.TXT", true},
    {"*.", "README", true},        {"*.", "A.TXT", false},       {"readme", "README", true},
    {"readme", "README.TXT", false}, {"x.y", "X.Y", true},       {"?.?", "A", true},
    {"A.?", "A.B", true},          {"A.?", "A.BC", false},       {".txt", "A.TXT", false},
    {"verylongname.text", "VERYLONG.TEX", true},
};

TEST(Wildcards, Table) {
  for (const WildCase& c : kWild) {
    detail::Pattern p = detail::parse_pattern(c.pattern);
    EXPECT_EQ(detail::match(p, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST(Wildcards, DotEntries) {
  struct {
    const char* pattern;
    bool dot, dotdot;
  } cases[] = {{".", true, false}, {"..", false, true}, {"*", true, true},       {"*.*", true, true},
               {"*.txt", false, false}, {"?", false, false}, {"????????.???", false, false}};
  for (const auto& c : cases) {
    detail::Pattern p = detail::parse_pattern(c.pattern);
    EXPECT_EQ(detail::match_dot_entry(p, false), c.dot) << c.pattern;
    EXPECT_EQ(detail::match_dot_entry(p, true), c.dotdot) << c.pattern;
  }
  EXPECT_FALSE(detail::match(detail::parse_pattern("."), "A"));
}

TEST(Wildcards, BadPatternsMatchNothing) {
  for (const char* p : {"", "a.b.c", "a b", "a|b", "a\"", "x.y.*"}) {
    EXPECT_FALSE(detail::parse_pattern(p).valid) << p;
  }
}

}  // namespace
