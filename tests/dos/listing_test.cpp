// A directory listing changed in place, one entry at a time, against the rule that matters
// most: a DOS name once shown for a host name never names another host name in the same run.
// Plain names, case twins, plain names spelt like aliases, one stem numbered past 9, and a
// listing read again (evicted from the cache) with the same alias table.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/internal.h"

namespace {

using dos::detail::AliasTable;
using dos::detail::Entry;
using dos::detail::Listing;

bool tilde(const std::string& dos) { return dos.find('~') != std::string::npos; }

class ListingInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = {"readme.txt", "README.TXT", "Readme.Txt", "a.txt",      "A.txt",  "b",
             "x.html",     "X.HTML",     ".bashrc",    "trailing.",  "tar.gz.bak", "zz",
             "report~1.htm", "REPORT~3.HTM", "repor~10.htm", "Long File Name.txt", "longfi~2.txt"};
    for (int i = 0; i < 14; ++i) pool_.push_back("report-" + std::to_string(1000 + i * 7) + ".html");
    std::mt19937 rng(20240611);
    for (size_t i = 0; i < pool_.size(); ++i) types_.push_back(rng() % 3 == 0 ? DT_DIR : DT_REG);
  }

  std::vector<Entry> present_entries() const {
    std::vector<Entry> e;
    for (size_t i = 0; i < pool_.size(); ++i)
      if (present_.count(pool_[i])) e.push_back(Entry{"", pool_[i], types_[i]});
    return e;
  }

  // Every rule that must hold after each step of a run.
  void check(const Listing& l, const std::shared_ptr<AliasTable>& table, const std::string& step) {
    auto snap = l.snapshot();
    ASSERT_EQ(snap->size(), present_.size()) << step;  // every host name is listed
    for (size_t i = 0; i < snap->size(); ++i) {
      const Entry& e = (*snap)[i];
      if (i) {
        ASSERT_LT((*snap)[i - 1].dos, e.dos) << step;
      }
      ASSERT_TRUE(present_.count(e.host)) << step;
      std::optional<Entry> by_host = l.find_host(e.host);
      ASSERT_TRUE(by_host && by_host->dos == e.dos) << step << " host " << e.host;
      std::optional<Entry> by_dos = l.find_dos(e.dos);
      ASSERT_TRUE(by_dos && by_dos->host == e.host) << step << " dos " << e.dos;
      // A name of the alias form shown once is shown for no other host name later. (A plain
      // name is the host name itself, case aside.)
      if (tilde(e.dos)) {
        auto [seen, fresh] = shown_.emplace(e.dos, e.host);
        ASSERT_EQ(seen->second, e.host) << step << ": " << e.dos << " named " << seen->second;
      } else {
        ASSERT_EQ(dos::detail::upper(e.host), e.dos) << step;
      }
      if (e.aliased) {
        auto [had, first] = alias_of_.emplace(e.host, e.dos);
        ASSERT_EQ(had->second, e.dos) << step << ": " << e.host << " was " << had->second;
      }
      // A plain name that no other host name shares (case aside) and that the run gave to
      // no one else shows as itself.
      std::string canon;
      if (dos::detail::plain_name(e.host, &canon)) {
        int same = 0;
        for (const std::string& h : present_) {
          std::string c;
          same += dos::detail::plain_name(h, &c) && c == canon;
        }
        bool given_away = tilde(canon) && shown_.count(canon) && shown_[canon] != e.host;
        ASSERT_EQ(!e.aliased, same == 1 && !given_away) << step << " " << e.host << " as " << e.dos;
      }
    }
    // Every name shown before still finds its own host name, or nothing.
    for (const auto& [dos, host] : shown_) {
      std::optional<Entry> e = l.find_dos(dos);
      ASSERT_TRUE(!e || e->host == host) << step << ": " << dos << " finds " << e->host << ", not " << host;
      ASSERT_EQ(e.has_value(), present_.count(host) == 1) << step << " " << dos;
    }
    // Read again (the cache let it go): the same names.
    Listing again(present_entries(), table);
    ASSERT_EQ(*again.snapshot(), *snap) << step;
  }

  void toggle(Listing* l, const std::shared_ptr<AliasTable>& table, size_t i, const std::string& why) {
    const std::string& h = pool_[i];
    if (present_.count(h)) {
      ASSERT_TRUE(l->remove(h)) << h;
      present_.erase(h);
    } else {
      ASSERT_TRUE(l->add(h, types_[i])) << h;
      present_.insert(h);
    }
    check(*l, table, why + " " + h);
  }

  std::vector<std::string> pool_;
  std::vector<unsigned char> types_;
  std::set<std::string> present_;
  std::map<std::string, std::string> shown_;     // DOS name -> host name it was shown for
  std::map<std::string, std::string> alias_of_;  // host name -> its alias
};

TEST_F(ListingInPlace, NoNameEverComesToNameAnotherHostName) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    auto table = std::make_shared<AliasTable>();
    present_.clear();
    shown_.clear();
    alias_of_.clear();
    std::vector<size_t> order(pool_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<Entry> start;
    for (size_t k = 0; k < order.size() / 2; ++k) {
      start.push_back(Entry{"", pool_[order[k]], types_[order[k]]});
      present_.insert(pool_[order[k]]);
    }
    Listing l(start, table);
    check(l, table, "read");
    for (int k = 0; k < 300; ++k) toggle(&l, table, rng() % pool_.size(), "mixed");
    for (size_t i : order)
      if (present_.count(pool_[i])) toggle(&l, table, i, "emptying");
    EXPECT_EQ(l.size(), 0u);
    for (size_t i : order) toggle(&l, table, i, "refilling");
  }
}

TEST_F(ListingInPlace, RefusesDoublesAndMissingNamesAndKeepsSnapshots) {
  auto table = std::make_shared<AliasTable>();
  std::vector<Entry> start;
  for (size_t i = 0; i < pool_.size(); i += 2) {
    start.push_back(Entry{"", pool_[i], types_[i]});
    present_.insert(pool_[i]);
  }
  Listing l(start, table);
  check(l, table, "read");
  auto before = l.snapshot();
  EXPECT_FALSE(l.add(pool_[0], DT_REG));  // already there
  EXPECT_FALSE(l.remove(pool_[1]));       // not there
  EXPECT_FALSE(l.add("", DT_REG));
  EXPECT_EQ(l.snapshot(), before);        // nothing changed, not even the snapshot
  for (size_t i = 1; i < pool_.size(); i += 2) toggle(&l, table, i, "after read");
  EXPECT_EQ(before->size(), start.size());  // a snapshot taken earlier is not reached
}

TEST(ListingAliases, TheReportedCaseKeepsEveryNumber) {
  auto table = std::make_shared<AliasTable>();
  Listing l({Entry{"", "report-1814.html", DT_REG}, Entry{"", "report-2648.html", DT_REG},
             Entry{"", "report-3526.html", DT_REG}},
            table);
  EXPECT_EQ(l.find_dos("REPORT~1.HTM")->host, "report-1814.html");
  EXPECT_EQ(l.find_dos("REPORT~2.HTM")->host, "report-2648.html");
  EXPECT_EQ(l.find_dos("REPORT~3.HTM")->host, "report-3526.html");
  ASSERT_TRUE(l.remove("report-1814.html"));
  EXPECT_FALSE(l.find_dos("REPORT~1.HTM"));  // retired
  EXPECT_EQ(l.find_dos("REPORT~2.HTM")->host, "report-2648.html");
  // A newcomer, even one that sorts first, takes a number never used.
  ASSERT_TRUE(l.add("report-0001.html", DT_REG));
  EXPECT_EQ(l.find_host("report-0001.html")->dos, "REPORT~4.HTM");
  EXPECT_FALSE(l.find_dos("REPORT~1.HTM"));
  // The same host name back again is the same entry to the user: it takes its own alias back.
  ASSERT_TRUE(l.add("report-1814.html", DT_REG));
  EXPECT_EQ(l.find_host("report-1814.html")->dos, "REPORT~1.HTM");
}

TEST(ListingAliases, ATwinThatShowsAsItselfAgainIsStillReachedByItsAlias) {
  auto table = std::make_shared<AliasTable>();
  Listing l({Entry{"", "a.txt", DT_REG}, Entry{"", "A.TXT", DT_REG}}, table);
  EXPECT_EQ(l.find_host("A.TXT")->dos, "A~1.TXT");
  EXPECT_EQ(l.find_host("a.txt")->dos, "A~2.TXT");
  EXPECT_FALSE(l.find_dos("A.TXT"));
  EXPECT_TRUE(l.name_blocked("A.TXT"));
  ASSERT_TRUE(l.remove("A.TXT"));
  EXPECT_EQ(l.find_host("a.txt")->dos, "A.TXT");
  EXPECT_EQ(l.find_dos("A~2.TXT")->host, "a.txt");
  EXPECT_FALSE(l.find_dos("A~1.TXT"));
  EXPECT_FALSE(l.name_blocked("B.TXT"));
  // A retired alias may not come back as a new plain file of another host name.
  EXPECT_TRUE(l.name_blocked("A~1.TXT"));
  ASSERT_TRUE(l.add("a~1.txt", DT_REG));
  EXPECT_NE(l.find_host("a~1.txt")->dos, "A~1.TXT");
}

}  // namespace

// Names of entries gone are dropped from the listing's string once they are most of it; the
// entries left, and snapshots taken before, still read their own names.
TEST(ListingNames, DroppingDeadNamesKeepsEveryEntryAndEarlierSnapshots) {
  auto table = std::make_shared<AliasTable>();
  std::vector<Entry> start;
  auto plain = [](int k) { return "f" + std::to_string(10000 + k) + ".txt"; };
  auto longer = [](int k) { return "Long Name " + std::to_string(k) + ".text"; };
  for (int k = 0; k < 2000; ++k) start.push_back(Entry{"", k % 2 ? longer(k) : plain(k), DT_REG});
  Listing l(start, table);
  auto before = l.snapshot();
  ASSERT_EQ(before->size(), 2000u);
  std::map<std::string, std::string> dos_of;  // host name -> DOS name, as first shown
  for (size_t i = 0; i < before->size(); ++i) dos_of[(*before)[i].host] = (*before)[i].dos;
  for (int k = 0; k < 1800; ++k) ASSERT_TRUE(l.remove(k % 2 ? longer(k) : plain(k)));
  for (int k = 2000; k < 2100; ++k) ASSERT_TRUE(l.add(longer(k), DT_REG));
  ASSERT_EQ(l.size(), 300u);
  for (int k = 1800; k < 2000; ++k) {
    std::string host = k % 2 ? longer(k) : plain(k);
    auto e = l.find_host(host);
    ASSERT_TRUE(e) << host;
    EXPECT_EQ(e->dos, dos_of[host]);
    auto back = l.find_dos(e->dos);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->host, host);
  }
  for (int k = 2000; k < 2100; ++k) ASSERT_TRUE(l.find_host(longer(k))) << k;
  // The snapshot taken first is the directory as it was then.
  ASSERT_EQ(before->size(), 2000u);
  for (size_t i = 0; i < before->size(); ++i) EXPECT_EQ(dos_of[(*before)[i].host], (*before)[i].dos);
  EXPECT_EQ(dos_of.size(), 2000u);
  // A removed alias is retired: the same host name back takes its own alias again.
  ASSERT_TRUE(l.add(longer(1), DT_REG));
  EXPECT_EQ(l.find_host(longer(1))->dos, dos_of[longer(1)]);
}

// A listing far larger than the runs it is kept in, changed in every part of its order (and at
// both ends), against a plain model: every snapshot is in DOS name order, finds what the model
// holds, and stays as it was when taken.
TEST(ListingNames, ALargeListingChangedThroughoutKeepsItsOrderAndItsSnapshots) {
  auto table = std::make_shared<AliasTable>();
  auto name = [](int k) { return (k % 3 ? "n" : "Long Entry ") + std::to_string(100000 + k) + (k % 3 ? ".dat" : ".data"); };
  std::vector<Entry> start;
  std::set<std::string> present;
  for (int k = 0; k < 6000; k += 2) {
    start.push_back(Entry{"", name(k), DT_REG});
    present.insert(name(k));
  }
  Listing l(start, table);
  std::vector<std::pair<dos::detail::Listing::Snapshot, std::vector<Entry>>> taken;
  std::mt19937 rng(7);
  for (int step = 0; step < 4; ++step) {
    auto snap = l.snapshot();
    std::vector<Entry> copy;
    for (size_t i = 0; i < snap->size(); ++i) copy.push_back((*snap)[i]);
    ASSERT_EQ(copy.size(), present.size());
    for (size_t i = 1; i < copy.size(); ++i) ASSERT_LT(copy[i - 1].dos, copy[i].dos) << step;
    for (const Entry& e : copy) {
      ASSERT_TRUE(present.count(e.host)) << e.host;
      auto back = l.find_dos(e.dos);
      ASSERT_TRUE(back && back->host == e.host) << e.dos;
    }
    taken.emplace_back(snap, std::move(copy));
    for (int n = 0; n < 2500; ++n) {
      std::string host = name(static_cast<int>(rng() % 6000));
      if (present.count(host)) {
        ASSERT_TRUE(l.remove(host)) << host;
        present.erase(host);
      } else {
        ASSERT_TRUE(l.add(host, DT_REG)) << host;
        present.insert(host);
      }
    }
  }
  for (const auto& [snap, copy] : taken) {
    ASSERT_EQ(snap->size(), copy.size());
    for (size_t i = 0; i < copy.size(); ++i) ASSERT_EQ((*snap)[i], copy[i]) << i;
  }
}
