// A fresh DOS state is the layer as a run starts: what an earlier run set up or left open is
// gone, not just the drives.
#include <time.h>

#include "dos_fixture.h"

namespace {

using dostest::DosDir;

TEST_F(DosDir, AFreshStateGivesTheHostClockBack) {
  dos::date d = {1993, 23, 4};
  dos::setdate(&d);
  dos::fresh_state();
  dos::dosdate_t got;
  dos::_dos_getdate(&got);
  const time_t now = ::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  EXPECT_EQ(got.year, local.tm_year + 1900);
}

TEST_F(DosDir, AFreshStateClosesTheFilesOfTheRunBefore) {
  make_file("a.txt", "abc");
  const int h = dos::open("C:\\A.TXT", dostest::kRdOnly | dostest::kBinary);
  ASSERT_GE(h, 0);
  dos::fresh_state();
  ASSERT_TRUE(dos::map_drive('C', root_, "", false, nullptr));
  char c;
  EXPECT_EQ(dos::read(h, &c, 1), -1);  // the drive is back, the handle is not
}

}  // namespace
