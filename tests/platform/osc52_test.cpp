// The host clipboard's sequence: base64 of every length's tail, and the sequence around it.
#include "platform/display/osc52.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::tty {
namespace {

TEST(Osc52, Base64OfEachTailLength) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},  // high bytes and NUL
  };
  for (const auto& c : cases) EXPECT_EQ(base64(c.in), c.out) << c.in;
}

TEST(Osc52, SequenceCarriesTheText) {
  EXPECT_EQ(osc52_sequence("C:\\>"), "\033]52;c;QzpcPg==\a");
}

}  // namespace
}  // namespace platform::tty
