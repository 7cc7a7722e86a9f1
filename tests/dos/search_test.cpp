// Directory search on real directories: name order, "." and "..", attributes, the attribute
// rule, dates, snapshots, the bounded pool, aliases in use, the volume label.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <map>
#include <set>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using namespace dostest;

// The files are made out of order to show that a listing is sorted by DOS name, whatever order the
// host gives.
TEST_F(DosDir, NameOrderWithDotEntriesFirstOutsideTheRoot) {
  make_dir("sub");
  for (const char* n : {"zeta.txt", "Alpha.c", "mid", "b.txt"}) make_file(std::string("sub/") + n);
  make_file("top.txt");
  EXPECT_EQ(names("*.*"), "SUB TOP.TXT");  // the root has no "." and ".."
  EXPECT_EQ(names("sub\\*.*"), ". .. ALPHA.C B.TXT MID ZETA.TXT");
  EXPECT_EQ(names("sub\\*"), ". .. ALPHA.C B.TXT MID ZETA.TXT");
  // With attribute 0 the "." and ".." entries drop out, because they count as directories.
  EXPECT_EQ(names("sub\\*", 0), "ALPHA.C B.TXT MID ZETA.TXT");
  EXPECT_EQ(names("sub\\.", dos::FA_DIREC), ".");
  EXPECT_EQ(names("sub\\..", dos::FA_DIREC), "..");
  EXPECT_EQ(names("sub\\*.txt"), "B.TXT ZETA.TXT");
  // A "?" also matches past the end of a name or extension, so this pattern finds MID, which has 3
  // letters and no extension. A lone "?" takes names of at most one character and no extension,
  // and there are none.
  EXPECT_EQ(names("sub\\????????.???"), "ALPHA.C B.TXT MID ZETA.TXT");
  EXPECT_EQ(names("sub\\?"), "");
  EXPECT_EQ(names("sub\\m?d"), "MID");
  ASSERT_EQ(dos::chdir("sub"), 0);
  EXPECT_EQ(names("..", dos::FA_DIREC), "..");
  // 0x31 is directory (0x10), archive (0x20) and read-only (0x01).
  EXPECT_EQ(names("*.*", 0x31), ". .. ALPHA.C B.TXT MID ZETA.TXT");
}

TEST_F(DosDir, AttributesAndTheAttributeRule) {
  make_dir("d");
  make_file("plain.txt", "12345");
  make_file("ro.txt");
  make_readonly("ro.txt");
  make_file(".hidden");
  make_dir(".hdir");
  // These are host entries without a plain DOS counterpart. A pipe and a link that leads nowhere
  // show as system entries, while a link to a file shows with that file's attributes.
  ASSERT_EQ(::mkfifo(host("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("nowhere", host("broken").c_str()), 0);
  ASSERT_EQ(::symlink("plain.txt", host("link.txt").c_str()), 0);
  std::map<std::string, int> attr;
  std::map<std::string, long> size;
  dos::ffblk f;
  // 0x37 asks for read-only, hidden, system, directory and archive entries: every standard
  // attribute bit except the volume label, 0x08.
  for (int r = dos::findfirst("*.*", &f, 0x37); r == 0; r = dos::findnext(&f)) {
    attr[f.ff_name] = static_cast<unsigned char>(f.ff_attrib);
    size[f.ff_name] = f.ff_fsize;
  }
  EXPECT_EQ(attr["D"], dos::FA_DIREC);
  EXPECT_EQ(attr["PLAIN.TXT"], dos::FA_ARCH);
  EXPECT_EQ(size["PLAIN.TXT"], 5);
  EXPECT_EQ(attr["RO.TXT"], dos::FA_ARCH | dos::FA_RDONLY);
  EXPECT_EQ(attr["FIFO"], dos::FA_SYSTEM);
  EXPECT_EQ(attr["BROKEN"], dos::FA_SYSTEM);
  EXPECT_EQ(attr["LINK.TXT"], dos::FA_ARCH);
  EXPECT_EQ(size["D"], 0);
  int hidden = 0, hidden_dirs = 0;
  // The names that begin with a dot are not valid DOS names and show under aliases, so they are
  // counted by their attributes and not looked up by name.
  for (auto& [name, a] : attr) {
    if (a == dos::FA_HIDDEN + dos::FA_ARCH) ++hidden;
    if (a == dos::FA_HIDDEN + dos::FA_DIREC) ++hidden_dirs;
  }
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(hidden_dirs, 1);
  // Attribute 0: only entries that are neither hidden, system nor directory.
  std::set<std::string> plain;
  for (int r = dos::findfirst("*.*", &f, 0); r == 0; r = dos::findnext(&f)) plain.insert(f.ff_name);
  // RO.TXT is in the set: the read-only and archive bits do not keep an entry out of a search,
  // only hidden, system and directory do.
  EXPECT_EQ(plain, (std::set<std::string>{"LINK.TXT", "PLAIN.TXT", "RO.TXT"}));
  // A hidden directory needs both bits.
  int n = 0;
  for (int r = dos::findfirst("*.*", &f, dos::FA_DIREC); r == 0; r = dos::findnext(&f))
    n += (static_cast<unsigned char>(f.ff_attrib) & dos::FA_HIDDEN) != 0;
  EXPECT_EQ(n, 0);
  // The hidden bit alone brings in the hidden file but not the hidden directory, which also needs
  // the directory bit.
  for (int r = dos::findfirst("*.*", &f, dos::FA_HIDDEN); r == 0; r = dos::findnext(&f))
    EXPECT_FALSE(f.ff_attrib & dos::FA_DIREC) << f.ff_name;
}

TEST_F(DosDir, DatesBefore1980ShowAs01011980AndPackingIsDos) {
  make_file("old.txt");
  make_file("new.txt");
  // 365 days after the start of 1970 is 1 January 1971, earlier than a DOS date can hold.
  struct utimbuf old_t = {0, 86400 * 365};  // 1971
  ASSERT_EQ(::utime(host("old.txt").c_str(), &old_t), 0);
  struct tm tm = {};
  tm.tm_year = 1993 - 1900;
  tm.tm_mon = 3;
  tm.tm_mday = 23;
  tm.tm_hour = 14;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  // -1 lets mktime work out whether daylight saving applies, so the hour read back below is the
  // same local 14.
  tm.tm_isdst = -1;
  struct utimbuf new_t = {mktime(&tm), mktime(&tm)};
  ASSERT_EQ(::utime(host("new.txt").c_str(), &new_t), 0);
  dos::ffblk f;
  ASSERT_EQ(dos::findfirst("old.txt", &f, 0), 0);
  // A DOS date holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
  // bits 0 to 4. 1 January 1980 is therefore 0 + 32 + 1 = 33.
  EXPECT_EQ(f.ff_fdate, (0 << 9) | (1 << 5) | 1);
  ASSERT_EQ(dos::findfirst("new.txt", &f, 0), 0);
  // 1993 is 13 years after 1980; with month 4 and day 23 the whole word is 13 * 512 + 4 * 32 + 23
  // = 6807.
  EXPECT_EQ(f.ff_fdate >> 9, 13);
  EXPECT_EQ((f.ff_fdate >> 5) & 15, 4);
  EXPECT_EQ(f.ff_fdate & 31, 23);
  EXPECT_EQ(f.ff_ftime >> 11, 14);
  EXPECT_EQ((f.ff_ftime >> 5) & 63, 5);
  // Seconds are stored in steps of two: 9 is kept as 4 and reads back as 8.
  EXPECT_EQ((f.ff_ftime & 31) * 2, 8);
}

TEST_F(DosDir, DeletingDuringAWalkNeitherSkipsNorRepeats) {
  for (int i = 0; i < 50; ++i) make_file("f" + std::to_string(100 + i) + ".txt");
  dos::ffblk f;
  std::vector<std::string> seen;
  // findfirst takes a snapshot of the names and findnext walks that, so unlinking the entry just
  // returned does not shift the ones still to come.
  for (int r = dos::findfirst("*.txt", &f, 0); r == 0; r = dos::findnext(&f)) {
    seen.push_back(f.ff_name);
    EXPECT_EQ(dos::unlink(f.ff_name), 0) << f.ff_name;
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(names("*.*"), "");
}

TEST_F(DosDir, RenamingDuringAWalkNeitherSkipsNorRepeats) {
  for (int i = 0; i < 30; ++i) make_file("a" + std::to_string(10 + i) + ".txt");
  dos::ffblk f;
  std::vector<std::string> seen;
  for (int r = dos::findfirst("*.*", &f, 0); r == 0; r = dos::findnext(&f)) {
    seen.push_back(f.ff_name);
    // A10.TXT becomes z10.TXT, which sorts after every name still to be visited and matches *.* as
    // well. A walk over the live directory would meet the renamed files a second time.
    std::string to = "z" + std::string(f.ff_name).substr(1);
    EXPECT_EQ(dos::rename(f.ff_name, to.c_str()), 0);
  }
  EXPECT_EQ(seen.size(), 30u);
  // The plain count could hide one name skipped and another repeated; the set shows that all 30
  // are different.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 30u);
}

TEST_F(DosDir, SearchesNeverFinishedDoNotLeak) {
  for (int i = 0; i < 5; ++i) make_file("x" + std::to_string(i));
  dos::ffblk f;
  // None of these searches is walked to its end, so nothing gives its slot back. The pool has to
  // take slots from older searches to stay within 8.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(dos::findfirst("*.*", &f, 0), 0);
  EXPECT_LE(dos::detail::searches_in_use(), 8);
  // The latest one still walks.
  int n = 1;
  while (dos::findnext(&f) == 0) ++n;
  // One name came from the last findfirst and four from findnext.
  EXPECT_EQ(n, 5);
  // A walk to the end gives its slot back; findnext past the end keeps failing.
  EXPECT_NE(dos::findnext(&f), 0);
  dos::ffblk g;
  std::memset(&g, 0, sizeof g);
  EXPECT_NE(dos::findnext(&g), 0);  // never started
}

TEST_F(DosDir, NestedSearchesWalkIndependently) {
  for (int i = 0; i < 3; ++i) make_file("n" + std::to_string(i));
  dos::ffblk outer, inner;
  int pairs = 0;
  for (int r = dos::findfirst("*", &outer, 0); r == 0; r = dos::findnext(&outer))
    for (int s = dos::findfirst("*", &inner, 0); s == 0; s = dos::findnext(&inner)) ++pairs;
  // Three outer steps with a full inner walk of three each. If the records shared a position, the
  // inner walk would use up the outer one and the count would fall short.
  EXPECT_EQ(pairs, 9);
}

TEST_F(DosDir, AStaleSearchRecordFailsCleanly) {
  for (int i = 0; i < 3; ++i) make_file("s" + std::to_string(i));
  dos::ffblk old;
  ASSERT_EQ(dos::findfirst("*", &old, 0), 0);
  // Eight new searches are as many as the pool holds, so the oldest one, in old, loses its slot.
  dos::ffblk others[8];
  for (auto& o : others) ASSERT_EQ(dos::findfirst("*", &o, 0), 0);  // the pool reuses old's slot
  // The record must notice that its slot now belongs to another search and fail; going on would
  // return names from a walk that is not its own.
  EXPECT_NE(dos::findnext(&old), 0);
  EXPECT_EQ(dos::findnext(&others[7]), 0);
}

TEST_F(DosDir, FindfirstFailures) {
  make_file("f.txt");
  make_dir("d");
  dos::ffblk f;
  EXPECT_NE(dos::findfirst("nothere.txt", &f, 0x37), 0);
  EXPECT_NE(dos::findfirst("nothere\\*.*", &f, 0x37), 0);
  EXPECT_NE(dos::findfirst("f.txt\\*.*", &f, 0x37), 0);
  EXPECT_NE(dos::findfirst("q:*.*", &f, 0x37), 0);
  EXPECT_NE(dos::findfirst("C:", &f, 0x37), 0);    // names no entry
  EXPECT_NE(dos::findfirst("C:\\", &f, 0x37), 0);
  EXPECT_NE(dos::findfirst("d\\", &f, 0x37), 0);
  EXPECT_NE(dos::findfirst("*.a.b", &f, 0x37), 0);
  EXPECT_NE(dos::findfirst("d", &f, 0), 0);       // a directory needs its bit
  EXPECT_EQ(dos::findfirst("d", &f, dos::FA_DIREC), 0);
  EXPECT_EQ(f.ff_attrib, dos::FA_DIREC);
  dos::find_t t;
  // The _dos_ calls return DOS error codes: 2 when the last part matches nothing, 3 when a
  // directory on the way is missing, and 18 when a started search has no more entries.
  EXPECT_EQ(dos::_dos_findfirst("nothere.txt", 0, &t), 2u);
  EXPECT_EQ(dos::_dos_findfirst("nothere\\x", 0, &t), 3u);
  EXPECT_EQ(dos::_dos_findfirst("f.txt", 0, &t), 0u);
  EXPECT_STREQ(t.name, "F.TXT");
  EXPECT_EQ(dos::_dos_findnext(&t), 18u);
}

TEST_F(DosDir, VolumeLabel) {
  dos::find_t t;
  EXPECT_NE(dos::_dos_findfirst("C:*.*", dos::FA_LABEL, &t), 0u);  // no label=
  make_dir("l");
  std::string why;
  // A label comes from the mapping, not from an entry in the directory, which is empty here. It is
  // returned in upper case with FA_LABEL as its attribute.
  ASSERT_TRUE(dos::map_drive('A', host("l"), "Floppy", false, &why));
  EXPECT_EQ(dos::_dos_findfirst("a:*.*", dos::FA_LABEL, &t), 0u);
  EXPECT_STREQ(t.name, "FLOPPY");
  EXPECT_EQ(t.attrib, dos::FA_LABEL);
  EXPECT_NE(dos::_dos_findfirst("Q:*.*", dos::FA_LABEL, &t), 0u);
}

TEST_F(DosDir, AliasesWorkEverywhereAndStayStableOnTheDisk) {
  make_file("a long file name.txt", "long");
  make_file("Report 1993.doc", "r");
  dos::ffblk f;
  std::map<std::string, std::string> before;
  ASSERT_EQ(dos::findfirst("*.*", &f, 0), 0);
  do {
    before[f.ff_name] = "";
  } while (dos::findnext(&f) == 0);
  ASSERT_EQ(before.size(), 2u);
  // This is whichever alias sorts first; which host file it stands for is worked out further down
  // from the contents.
  std::string alias = before.begin()->first;
  EXPECT_NE(alias.find('~'), std::string::npos);
  // Entries come and go; the aliases stay.
  for (int i = 0; i < 40; ++i) make_file("another long name " + std::to_string(i) + ".txt");
  make_file("x.txt");
  std::set<std::string> after;
  for (int r = dos::findfirst("*.*", &f, 0); r == 0; r = dos::findnext(&f)) after.insert(f.ff_name);
  // Only presence is checked, since the new files add names of their own to the listing.
  for (auto& [name, _] : before) EXPECT_TRUE(after.count(name)) << name;
  // Open, rename and unlink through the alias, in any case.
  std::string lower_alias = alias;
  dos::strlwr(lower_alias.data());
  int h = dos::open(lower_alias.c_str(), kRdOnly);
  ASSERT_GE(h, 0);
  char buf[10];
  int n = dos::read(h, buf, 10);
  dos::close(h);
  EXPECT_TRUE(std::string(buf, n) == "long" || std::string(buf, n) == "r");
  // "long" has 4 bytes and "r" has 1, so the read of up to 10 returns the whole file and tells the
  // two apart.
  std::string host_name = std::string(buf, n) == "long" ? "a long file name.txt" : "Report 1993.doc";
  EXPECT_EQ(dos::rename(alias.c_str(), "short.txt"), 0);
  // The rename through the alias moved the host file itself, so its long name is gone.
  EXPECT_FALSE(exists(host_name));
  EXPECT_TRUE(exists("short.txt"));
}

TEST_F(DosDir, TwoHostNamesDifferingOnlyInCase) {
  // This needs a host file system that tells upper from lower case; on another, the second file
  // would overwrite the first.
  make_file("readme.txt", "lower");
  make_file("README.TXT", "upper");
  std::set<std::string> found;
  dos::ffblk f;
  for (int r = dos::findfirst("*.*", &f, 0); r == 0; r = dos::findnext(&f)) found.insert(f.ff_name);
  ASSERT_EQ(found.size(), 2u);
  // Neither file gets the plain README.TXT: both show under aliases, so neither hides the other.
  for (auto& n : found) EXPECT_NE(n.find('~'), std::string::npos) << n;
  std::set<std::string> contents;
  for (auto& n : found) {
    int h = dos::open(n.c_str(), kRdOnly);
    ASSERT_GE(h, 0);
    char buf[10];
    int k = dos::read(h, buf, 10);
    contents.insert(std::string(buf, k));
    dos::close(h);
  }
  // Both contents must turn up. If the two aliases led to one file, the set would hold a single
  // string.
  EXPECT_EQ(contents, (std::set<std::string>{"lower", "upper"}));
}

TEST_F(DosDir, DiskFreeFiguresMultiplyToTheFreeBytes) {
  dos::diskfree_t df;
  ASSERT_EQ(dos::_dos_getdiskfree(0, &df), 0u);
  long long bytes = dos::diskfree_bytes(0);
  ASSERT_GT(bytes, 0);
  // The leading 1ull makes the product 64 bits wide; multiplied in the fields' own type it could
  // overflow.
  unsigned long long product = 1ull * df.avail_clusters * df.sectors_per_cluster * df.bytes_per_sector;
  unsigned long long cluster = 1ull * df.sectors_per_cluster * df.bytes_per_sector;
  EXPECT_LE(product, static_cast<unsigned long long>(bytes));
  // The figures count whole clusters, so they may fall short of the free bytes by a part of one;
  // the test allows up to one full cluster.
  EXPECT_LT(static_cast<unsigned long long>(bytes) - product, cluster + 1);
  EXPECT_LE(df.avail_clusters, df.total_clusters);
  // Here 0 is the current drive and letters count from 1, so C: is 3 and Q: is 17, one more than
  // the numbers getdisk and setdisk use.
  EXPECT_EQ(dos::_dos_getdiskfree(3, &df), 0u);   // C: by number
  EXPECT_NE(dos::_dos_getdiskfree(17, &df), 0u);  // Q: not mapped
  EXPECT_EQ(dos::diskfree_bytes(17), -1);
}

TEST(DosClock, OffsetNeverTheHostClock) {
  time_t before = ::time(nullptr);
  // The fields run year, day, month: this is 23 April 1993.
  dos::date d = {1993, 23, 4};
  dos::setdate(&d);
  dos::dosdate_t got;
  dos::_dos_getdate(&got);
  EXPECT_EQ(got.year, 1993);
  EXPECT_EQ(got.month, 4);
  EXPECT_EQ(got.day, 23);
  EXPECT_EQ(got.dayofweek, 5);  // a Friday
  EXPECT_LE(std::abs(::time(nullptr) - before), 5);  // the host clock is untouched
  dos::time t = {};
  t.ti_hour = 14;
  t.ti_min = 5;
  t.ti_sec = 9;
  dos::settime(&t);
  dos::dostime_t now;
  dos::_dos_gettime(&now);
  EXPECT_EQ(now.hour, 14);
  EXPECT_EQ(now.minute, 5);
  EXPECT_GE(now.second, 9);
  // Two seconds of slack, because the DOS clock runs on between settime and this reading.
  EXPECT_LE(now.second, 11);
  dos::_dos_getdate(&got);
  EXPECT_EQ(got.year, 1993);  // setting the time keeps the date
  // Dates and times DOS refuses change nothing.
  dos::date bad[] = {{1993, 31, 2}, {1979, 1, 1}, {1993, 0, 1}, {1993, 1, 13}, {2100, 1, 1}};
  for (auto& b : bad) {
    dos::setdate(&b);
    dos::_dos_getdate(&got);
    EXPECT_EQ(got.month, 4);
    EXPECT_EQ(got.day, 23);
  }
  // 1992 is a leap year, so 29 February must be accepted.
  dos::date leap = {1992, 29, 2};
  dos::setdate(&leap);
  dos::_dos_getdate(&got);
  EXPECT_EQ(got.day, 29);
  // The fields run minute, hour, hundredths, second, so this asks for hour 24.
  dos::time bad_t = {0, 24, 0, 0};
  dos::settime(&bad_t);
  dos::_dos_gettime(&now);
  EXPECT_EQ(now.hour, 14);
  // Back to the host's date for the other tests.
  struct tm tm;
  // The DOS clock set above is shared by the whole process and would reach tests that run later,
  // so it is set back to the host's present time.
  time_t host_now = ::time(nullptr);
  localtime_r(&host_now, &tm);
  // struct tm counts years from 1900 and months from 0, while the DOS date wants the full year and
  // months from 1.
  dos::date today = {tm.tm_year + 1900, static_cast<char>(tm.tm_mday), static_cast<char>(tm.tm_mon + 1)};
  dos::setdate(&today);
  dos::time time_now = {static_cast<unsigned char>(tm.tm_min), static_cast<unsigned char>(tm.tm_hour), 0,
                        static_cast<unsigned char>(tm.tm_sec)};
  dos::settime(&time_now);
}

TEST(DosVersion, Is620) {
  EXPECT_EQ(dos::_osmajor, 6);
  EXPECT_EQ(dos::_osminor, 20);
}

}  // namespace

namespace {

using namespace dostest;

// What a walk may find in all, known from its first step: names that match, dot entries too.
TEST_F(DosDir, SearchSizeCountsTheSnapshotsMatchingNames) {
  make_dir("sub");
  for (const char* n : {"a.txt", "b.txt", "c.c", "d"}) make_file(std::string("sub/") + n);
  dos::ffblk f{};
  ASSERT_EQ(dos::findfirst("sub\\*.txt", &f, 0), 0);
  // The name findfirst has already returned is counted too.
  EXPECT_EQ(dos::search_size(&f), 2u);
  ASSERT_EQ(dos::findfirst("sub\\*.*", &f, 0), 0);
  // The walk itself leaves out "." and ".." with attribute 0 and gives four names, so the size is
  // an upper limit and not the exact number of steps.
  EXPECT_EQ(dos::search_size(&f), 6u);  // ".", ".." and four names, attributes aside
  make_file("sub/e.txt");               // the snapshot is taken: a later name is not counted
  EXPECT_EQ(dos::search_size(&f), 6u);
  ASSERT_EQ(dos::findfirst("sub\\c.c", &f, 0), 0);
  EXPECT_EQ(dos::search_size(&f), 1u);
  // One name matched and findfirst returned it, so this step runs off the end and closes the
  // search.
  EXPECT_NE(dos::findnext(&f), 0);
  EXPECT_EQ(dos::search_size(&f), 0u);  // the walk is over
  dos::ffblk none{};
  EXPECT_EQ(dos::search_size(&none), 0u);
}

}  // namespace
