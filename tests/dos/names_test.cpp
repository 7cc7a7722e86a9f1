// Pure logic of the DOS layer: fnsplit/fnmerge, 8.3 names, aliases and
// wildcard matching (DESIGN.md 2.5), as tables of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/internal.h"

namespace {

// The drive, dir, name and ext are the exact texts expected, with an empty string for a part the
// path lacks; flags is the expected return value.
struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  int flags;
};

using namespace dos;

// Case and the kind of slash are kept, and the last dot starts the extension: "a.b.c" gives "a.b"
// and ".c". A name is cut to 8 characters and an extension to its dot and 3 more, so
// "longfilename.text" gives "longfile" and ".tex". A final "." or ".." belongs to the directory,
// not to the name.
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
  // The directory is 1 + 64 + 1 = 66 characters, and the path is 2 + 66 + 12 = 80, just within the
  // part fnsplit looks at. The cut to 65 therefore comes from the size of dir, not from the limit
  // on the whole path.
  std::string dir66 = "\\" + std::string(64, 'd') + "\\";  // with the drive and name: 80
  // The members are all char arrays, so no padding lies between them, and a write one byte past a
  // part lands in the guard after it.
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
  // The string is now 84 characters. If the 4 blanks counted, only 76 characters of the path
  // itself would be read, ending inside the run of d's, and the name could not be "na".
  fnsplit(padded.c_str(), nullptr, dir, name, ext);
  EXPECT_STREQ(name, "na");
}

TEST(Fnsplit, NullPartsAreSkipped) {
  char name[MAXFILE];
  // The flags still report the drive, directory and extension, although no buffer was given for
  // them.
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

// fnmerge supplies the punctuation that is missing: a colon after the drive letter, a backslash
// after a directory that ends in neither slash, and a dot before the extension. Empty parts add
// nothing, so "b:" with "A" and ".TXT" gives "b:A.TXT" with no slash.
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
  // Uncut, the path would be 2 + 200 + 1 + 4 + 4 = 211 characters. The last byte of MAXPATH holds
  // the terminator, so the guard check starts at index MAXPATH.
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(MAXPATH - 1));
  for (int i = MAXPATH; i < MAXPATH + 8; ++i) EXPECT_EQ(out[i], 'G');
}

TEST(Fnsplit, RoundTripThroughFnmerge) {
  // Only paths already in merged form come back unchanged. One with leading blanks or an overlong
  // name would not, since fnsplit drops or cuts those.
  for (const char* p : {"C:\\WORK\\REPORT.TXT", "sub\\*.*", "a.txt", "..\\x"}) {
    char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT], path[MAXPATH];
    fnsplit(p, drive, dir, name, ext);
    fnmerge(path, drive, dir, name, ext);
    EXPECT_STREQ(path, p);
  }
}

TEST(Case, StruprStrlwr) {
  // An array, because both functions change the text in place. The byte 0xe9 must stay as it is:
  // only ASCII letters change case.
  char s[] = "Ab.c~1\xe9";
  EXPECT_STREQ(strupr(s), "AB.C~1\xe9");
  EXPECT_STREQ(strlwr(s), "ab.c~1\xe9");
}

struct NameCase {
  const char* in;
  const char* canon;  // null: refused
};

// An accepted name comes back in upper case, and a dot with nothing after it is dropped, so "x."
// gives "X". Too many characters, a second dot, an empty stem or a byte outside ASCII refuse the
// whole name; nothing is cut to fit.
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
    // The second test keeps a wrongly accepted name from being compared with a null pointer; the
    // line above has already reported it.
    if (ok && c.canon) {
      EXPECT_EQ(out, c.canon) << c.in;
    }
  }
}

// Entries start with an empty DOS name, which assign_dos_names fills in. It also leaves them
// sorted by DOS name, so callers must look them up by host name and not by their place in the
// input.
std::vector<detail::Entry> named(const std::vector<std::string>& hosts) {
  std::vector<detail::Entry> e;
  for (const auto& h : hosts) e.push_back({"", h, 0});
  detail::assign_dos_names(&e);
  return e;
}

std::string dos_of(const std::vector<detail::Entry>& e, const std::string& host) {
  for (const auto& x : e)
    if (x.host == host) return x.dos;
  // A '?' cannot occur in a valid DOS name, so a host name that was lost fails any comparison with
  // an expected one.
  return "?";
}

// An alias is the upper-cased stem without blanks and inner dots, cut to make room for "~1", plus
// 3 characters of extension: "Long File Name.txt" gives LONGFI~1.TXT. Characters DOS refuses
// become '_', one for each byte, so the two-byte letters in the .doc name give "__T__". A host
// name ending in a dot is not shown as itself, although canon_dos_name accepts such a spelling.
TEST(Aliases, PlainNamesShowAsThemselvesOthersGetAliases) {
  struct Case {
    const char* host;
    const char* dos;
  };
  // One directory: the first name of each stem takes ~1.
  const Case cases[] = {
      {"readme.txt", "README.TXT"},          {"Makefile", "MAKEFILE"},
      {"CAPS.TXT", "CAPS.TXT"},              {"Long File Name.txt", "LONGFI~1.TXT"},
      {".secret", "SECRET~1"},               {"verylongname.c", "VERYLO~1.C"},
      {"x.html", "X~1.HTM"},                 {"tar.gz.bak", "TARGZ~1.BAK"},
      {"semi;colon", "SEMI_C~1"},            {"trailing.", "TRAILI~1"},
      {"a+b", "A_B~1"},                      {"\xc3\xa9t\xc3\xa9.doc", "__T__~1.DOC"},
      {"...", "_~1"},                        {"name.with.many.dots.jpeg", "NAMEWI~1.JPE"},
      {"ext.a b", "EXT~1.AB"},
  };
  std::vector<std::string> hosts;
  for (const Case& c : cases) hosts.push_back(c.host);
  auto e = named(hosts);
  for (const Case& c : cases) EXPECT_EQ(dos_of(e, c.host), c.dos) << c.host;
  // A strict comparison, so it also proves that no DOS name occurs twice.
  for (size_t i = 1; i < e.size(); ++i) EXPECT_LT(e[i - 1].dos, e[i].dos);  // sorted by DOS name
}

TEST(Aliases, TheStemShortensWhenTheNumberNeedsMoreDigits) {
  const struct {
    unsigned n;
    const char* alias;
  } cases[] = {{1, "REPORT~1.HTM"},    {9, "REPORT~9.HTM"},     {10, "REPOR~10.HTM"},
               {99, "REPOR~99.HTM"},   {100, "REPO~100.HTM"},   {10000, "RE~10000.HTM"},
               {9999999, "~9999999.HTM"}, {10000000, ""},       {0, ""}};
  // The stem keeps 8 - 1 - digits characters: 5 for number 10 (REPOR~10), 2 for 10000 (RE~10000)
  // and none for 9999999. An eight-digit number no longer fits beside the '~', and 0 is not a
  // number in use; both give an empty string.
  for (const auto& c : cases) EXPECT_EQ(detail::alias_name("REPORT", "HTM", c.n), c.alias) << c.n;
  EXPECT_EQ(detail::alias_name("AB", "", 12), "AB~12");  // a short stem is not cut
}

TEST(Aliases, NumberedInHostNameOrderWhateverOrderTheyComeIn) {
  std::vector<std::string> hosts = {"report-3526.html", "report-1814.html", "report-2648.html",
                                    "Report-0001.html", "report-99.htm"};
  // Extensions html and htm both come out as HTM, so all five names share one series of numbers.
  // The order is by bytes, which puts report-99.htm after report-3526.html because '9' is above
  // '3'.
  auto e = named(hosts);
  EXPECT_EQ(dos_of(e, "Report-0001.html"), "REPORT~1.HTM");  // 'R' sorts before 'r'
  EXPECT_EQ(dos_of(e, "report-1814.html"), "REPORT~2.HTM");
  EXPECT_EQ(dos_of(e, "report-2648.html"), "REPORT~3.HTM");
  EXPECT_EQ(dos_of(e, "report-3526.html"), "REPORT~4.HTM");
  EXPECT_EQ(dos_of(e, "report-99.htm"), "REPORT~5.HTM");
  std::reverse(hosts.begin(), hosts.end());
  auto again = named(hosts);
  for (const auto& x : e) EXPECT_EQ(dos_of(again, x.host), x.dos) << x.host;
}

TEST(Aliases, NamesDifferingOnlyInCaseBothGetAliases) {
  // The upper-case name gets ~1 because 'A' sorts before 'a'. Neither twin keeps A.TXT, so that
  // name cannot mean the wrong file, and b.txt is not affected.
  auto e = named({"a.txt", "A.TXT", "b.txt"});
  EXPECT_EQ(dos_of(e, "b.txt"), "B.TXT");
  EXPECT_EQ(dos_of(e, "A.TXT"), "A~1.TXT");
  EXPECT_EQ(dos_of(e, "a.txt"), "A~2.TXT");
}

TEST(Aliases, APlainNameSpeltLikeAnAliasKeepsItsName) {
  // The plain name holds ~1 wherever it stands in the input, and the numbering steps over it.
  // "Long File Name 2.txt" comes before "Long File Name.txt" because a blank sorts before a dot,
  // so they take ~2 and ~3.
  auto e = named({"Long File Name.txt", "longfi~1.txt", "Long File Name 2.txt"});
  EXPECT_EQ(dos_of(e, "longfi~1.txt"), "LONGFI~1.TXT");
  EXPECT_EQ(dos_of(e, "Long File Name 2.txt"), "LONGFI~2.TXT");
  EXPECT_EQ(dos_of(e, "Long File Name.txt"), "LONGFI~3.TXT");
}

TEST(Aliases, UniqueInADirectoryOfManyAndDeterministic) {
  std::vector<std::string> hosts;
  // These names all share the stem LONGFI and the extension TEX, so the numbers must run into five
  // digits and the stem must shrink to LO along the way.
  for (int i = 0; i < 20000; ++i) hosts.push_back("long file name number " + std::to_string(i) + ".text");
  hosts.push_back("lo0000~1.tex");  // a plain name that looks like an alias
  hosts.push_back("longfi~7.tex");
  auto e = named(hosts);
  ASSERT_EQ(e.size(), hosts.size());
  std::set<std::string> seen;
  for (const auto& x : e) {
    EXPECT_TRUE(seen.insert(x.dos).second) << x.dos;
    std::string canon;
    // Each name must be valid 8.3 and already in its final form, so that a program can hand it
    // back to the DOS layer unchanged.
    EXPECT_TRUE(detail::canon_dos_name(x.dos, &canon) && canon == x.dos) << x.dos;
  }
  EXPECT_EQ(dos_of(e, "longfi~7.tex"), "LONGFI~7.TEX");
  auto again = named(hosts);
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].dos, again[i].dos);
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
  // The pattern "." stands for the dot entry alone and must not act as an empty name that matches
  // files without an extension.
  EXPECT_FALSE(detail::match(detail::parse_pattern("."), "A"));
}

TEST(Wildcards, BadPatternsMatchNothing) {
  // A second dot spoils a pattern even when a wildcard follows it, as in "x.y.*". Such patterns
  // are marked invalid, not cut down to a part that would match.
  for (const char* p : {"", "a.b.c", "a b", "a|b", "a\"", "x.y.*"}) {
    EXPECT_FALSE(detail::parse_pattern(p).valid) << p;
  }
}

}  // namespace
