// A directory listing changed in place, one entry at a time, must give exactly the names a
// fresh read of the same host names gives: plain names, case twins, alias groups with their
// numbering, plain names spelt like aliases, and groups numbered past 9.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dos/dos_fixture.h"
#include "platform/dos/internal.h"

namespace {

using dos::detail::Entry;
using dos::detail::Listing;

}  // namespace

std::vector<std::string> dostest::same_alias_basis(size_t count, std::string* basis) {
  std::vector<std::string> out;
  for (int i = 0; out.size() < count && i < 20000000; ++i) {
    std::string h = "co" + std::to_string(i) + " x";
    std::string b, e;
    dos::detail::alias_basis(h, &b, &e);
    if (out.empty()) *basis = b;
    if (b == *basis) out.push_back(h);
  }
  return out;
}

namespace {

std::vector<Entry> fresh(const std::set<std::string>& hosts, const std::vector<unsigned char>& types,
                         const std::vector<std::string>& pool) {
  std::vector<Entry> e;
  for (size_t i = 0; i < pool.size(); ++i)
    if (hosts.count(pool[i])) e.push_back(Entry{"", pool[i], types[i]});
  dos::detail::assign_dos_names(&e);
  return e;
}

void expect_same(const Listing& l, const std::vector<Entry>& want, const std::string& step) {
  auto got = l.snapshot();
  ASSERT_EQ(got->size(), want.size()) << step;
  ASSERT_EQ(l.size(), want.size()) << step;
  for (size_t i = 0; i < want.size(); ++i) {
    const Entry& g = (*got)[i];
    ASSERT_EQ(g.dos, want[i].dos) << step << " at " << want[i].host;
    ASSERT_EQ(g.host, want[i].host) << step;
    ASSERT_EQ(g.dtype, want[i].dtype) << step;
    ASSERT_EQ(g.aliased, want[i].aliased) << step;
    const Entry* by_host = l.find_host(g.host);
    ASSERT_TRUE(by_host && by_host->dos == g.dos) << step << " host " << g.host;
    const Entry* by_dos = l.find_dos(g.dos);
    ASSERT_TRUE(by_dos && by_dos->host == g.host) << step << " dos " << g.dos;
  }
}

class ListingInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::string basis;
    static const std::vector<std::string> group = dostest::same_alias_basis(12, &basis);  // past ~9
    ASSERT_EQ(group.size(), 12u);
    pool_ = {"readme.txt", "README.TXT", "Readme.Txt", "a.txt",   "b",          "x.html",
             "a long name.txt", ".bashrc", "trailing.", "tar.gz.bak", "FOO~1.TXT", "zz"};
    pool_.insert(pool_.end(), group.begin(), group.end());
    // Plain names spelt like aliases of that group: numbered ones, one of them twice (case),
    // and some of the cut form that only numbers of 10 and above make.
    std::string lower_basis = basis;
    for (char& c : lower_basis) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& p : {basis + "~1", basis + "~3", lower_basis + "~3", basis + "~9",
                                 basis.substr(0, 5) + "~10", basis.substr(0, 5) + "~12"})
      pool_.push_back(p);
    std::mt19937 rng(20240611);
    for (size_t i = 0; i < pool_.size(); ++i) types_.push_back(rng() % 3 == 0 ? DT_DIR : DT_REG);
  }

  // Toggles pool_[i] in both the listing and the reference set, then compares them.
  void toggle(Listing* l, size_t i, const std::string& why) {
    const std::string& h = pool_[i];
    if (present_.count(h)) {
      ASSERT_TRUE(l->remove(h)) << h;
      present_.erase(h);
    } else {
      ASSERT_TRUE(l->add(h, types_[i])) << h;
      present_.insert(h);
    }
    expect_same(*l, fresh(present_, types_, pool_), why + " " + h);
  }

  std::vector<std::string> pool_;
  std::vector<unsigned char> types_;
  std::set<std::string> present_;
};

TEST_F(ListingInPlace, EveryMixOfAddsAndRemovesEqualsAFreshRead) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    Listing l({});
    present_.clear();
    std::vector<size_t> order(pool_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i : order) toggle(&l, i, "filling");  // passes through the group going past ~9
    for (int k = 0; k < 200; ++k) toggle(&l, rng() % pool_.size(), "mixed");
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i : order)
      if (present_.count(pool_[i])) toggle(&l, i, "emptying");
    EXPECT_EQ(l.size(), 0u);
  }
}

TEST_F(ListingInPlace, StartsFromAReadAndRefusesDoublesAndMissingNames) {
  std::vector<Entry> start;
  for (size_t i = 0; i < pool_.size(); i += 2) {
    start.push_back(Entry{"", pool_[i], types_[i]});
    present_.insert(pool_[i]);
  }
  Listing l(start);
  expect_same(l, fresh(present_, types_, pool_), "read");
  auto before = l.snapshot();
  EXPECT_FALSE(l.add(pool_[0], DT_REG));  // already there
  EXPECT_FALSE(l.remove(pool_[1]));       // not there
  EXPECT_FALSE(l.add("", DT_REG));
  EXPECT_EQ(l.snapshot(), before);        // nothing changed, not even the snapshot
  for (size_t i = 1; i < pool_.size(); i += 2) toggle(&l, i, "after read");
  // A snapshot taken earlier is not reached by later changes.
  EXPECT_EQ(before->size(), start.size());
}

TEST(ListingAliases, AnAliasStaysWhileUnrelatedEntriesComeAndGo) {
  Listing l({Entry{"", "first long name.txt", DT_REG}, Entry{"", "Mixed.Case.Name", DT_REG}});
  std::string a = l.find_host("first long name.txt")->dos, b = l.find_host("Mixed.Case.Name")->dos;
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(l.add("f" + std::to_string(i) + ".txt", DT_REG));
    ASSERT_TRUE(l.add("another long file " + std::to_string(i) + ".txt", DT_REG));
  }
  for (int i = 0; i < 500; i += 2) ASSERT_TRUE(l.remove("another long file " + std::to_string(i) + ".txt"));
  EXPECT_EQ(l.find_host("first long name.txt")->dos, a);
  EXPECT_EQ(l.find_host("Mixed.Case.Name")->dos, b);
  EXPECT_EQ(l.find_dos(a)->host, "first long name.txt");
  EXPECT_EQ(l.find_dos("F499.TXT")->host, "f499.txt");
}

}  // namespace
