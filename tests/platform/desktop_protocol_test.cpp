// The words between a desktop's server and its clients: every message read back as written,
// every prefix of one awaited, and garbage, a wrong version, an oversized or misshapen payload
// refused at once.
#include <gtest/gtest.h>

#include <string>

#include "platform/server/protocol.h"

namespace {

using platform::server::encode_message;
using platform::server::Message;
using platform::server::MsgType;
using platform::server::Parse;
using platform::server::parse_message;

// Gives the verdict alone when called with just the bytes; the message and the used length then go
// to locals. Pass pointers to see them.
Parse parse(const std::string& bytes, Message* m = nullptr, size_t* used = nullptr) {
  Message local;
  size_t u = 0;
  return parse_message(bytes.data(), bytes.size(), m ? m : &local, used ? used : &u);
}

// One message of each type used here, with different numbers in neighbouring fields so that
// swapped ones are noticed. The round trip and the truncation test both run over this list, so a
// new type is covered by them only once it is added.
std::vector<Message> samples() {
  std::vector<Message> v;
  Message hello;
  hello.type = MsgType::Hello;
  hello.cols = 132;
  hello.rows = 43;
  // LANG has an empty value, which must come back as an entry and not be dropped.
  hello.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LANG", ""}};
  v.push_back(hello);
  Message resize;
  resize.type = MsgType::Resize;
  resize.cols = 80;
  resize.rows = 25;
  v.push_back(resize);
  Message info;
  info.type = MsgType::Info;
  info.pid = 4242;
  info.windows = 10;
  info.attached = true;
  info.started = 1700000000;
  v.push_back(info);
  Message ended;
  ended.type = MsgType::Ended;
  ended.status = 3;
  v.push_back(ended);
  Message refused;
  refused.type = MsgType::Refused;
  refused.text = "terminal type \"dumb\" cannot place the cursor";
  v.push_back(refused);
  // These carry nothing but their type.
  for (MsgType t : {MsgType::Query, MsgType::TakenOver, MsgType::Detached}) {
    Message m;
    m.type = t;
    v.push_back(m);
  }
  return v;
}

// Fields that a type does not carry are compared too: they must come back with the values of a
// fresh Message.
TEST(DesktopProtocol, EveryMessageReadsBackAsWritten) {
  for (const Message& m : samples()) {
    const std::string bytes = encode_message(m);
    ASSERT_FALSE(bytes.empty());
    Message back;
    size_t used = 0;
    // The extra bytes act as the start of whatever comes next in the stream; used must stop at the
    // message's own end and leave them.
    ASSERT_EQ(parse(bytes + "trailing", &back, &used), Parse::Ok) << static_cast<int>(m.type);
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(back.type, m.type);
    EXPECT_EQ(back.cols, m.cols);
    EXPECT_EQ(back.rows, m.rows);
    EXPECT_EQ(back.env, m.env);
    EXPECT_EQ(back.pid, m.pid);
    EXPECT_EQ(back.windows, m.windows);
    EXPECT_EQ(back.attached, m.attached);
    EXPECT_EQ(back.started, m.started);
    EXPECT_EQ(back.status, m.status);
    EXPECT_EQ(back.text, m.text);
  }
}

// Cuts at every length from 0 to one byte short, so both a broken header and a broken payload are
// met. Asking for more is the only right answer, since the bytes so far are good.
TEST(DesktopProtocol, EveryTruncationIsAwaitedNeverTaken) {
  for (const Message& m : samples()) {
    const std::string bytes = encode_message(m);
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_EQ(parse(bytes.substr(0, n)), Parse::NeedMore) << static_cast<int>(m.type) << " cut at " << n;
  }
}

// A valid header for type and payload length, with the payload after it.
std::string framed(uint8_t type, const std::string& payload, uint32_t len_said) {
  // The header has 12 bytes: four of magic, the version, the type, two reserved zeros and the
  // payload length, lowest byte first. len_said may differ from the real payload, so a row can
  // announce 4097 bytes and send none.
  std::string s = "TBDK";
  s += static_cast<char>(1);
  s += static_cast<char>(type);
  s += std::string(2, '\0');
  for (int i = 0; i < 4; ++i) s += static_cast<char>((len_said >> (8 * i)) & 0xFF);
  return s + payload;
}
// The honest form, whose announced length is that of the payload.
std::string framed(uint8_t type, const std::string& payload) {
  return framed(type, payload, static_cast<uint32_t>(payload.size()));
}
// Lowest byte first, as in the header: 80 becomes 50 00 00 00 in hex.
std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

struct BadCase {
  const char* what;
  // Rows with a NUL inside must give the length, as a plain literal would stop at the first one.
  std::string bytes;
};

class DesktopProtocolBad : public ::testing::TestWithParam<BadCase> {};

// Bad is wanted even where the input is shorter than a header: "X" is one byte long, but no more
// bytes could make it right, so waiting would be wrong.
TEST_P(DesktopProtocolBad, RefusedAtOnce) { EXPECT_EQ(parse(GetParam().bytes), Parse::Bad) << GetParam().what; }

// A good size for the start of a Hello payload, so that the rows using it can fail only in the
// environment after it.
const std::string kSize = le32(80) + le32(25);

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopProtocolBad,
    ::testing::Values(
        BadCase{"garbage", "GET / HTTP/1.1\r\n\r\n"}, BadCase{"one wrong byte", "X"},
        BadCase{"magic almost", "TBDX"}, BadCase{"a newer version", "TBDK\x02\x01"},
        BadCase{"unknown type", "TBDK\x01\x09"}, BadCase{"type zero", std::string("TBDK\x01\x00", 6)},
        BadCase{"reserved bytes set", "TBDK\x01\x03\x01"},
        BadCase{"payload longer than any", framed(3, "", 4097)},
        BadCase{"payload of 4 GiB", framed(3, "", 0xFFFFFFFFu)},
        BadCase{"query with a payload", framed(3, "x")},
        BadCase{"resize too short", framed(2, le32(80))},
        BadCase{"resize of zero rows", framed(2, le32(80) + le32(0))},
        BadCase{"resize too wide", framed(2, le32(100000) + le32(25))},
        BadCase{"negative size", framed(2, le32(0xFFFFFFFFu) + le32(25))},
        BadCase{"hello env unterminated", framed(1, kSize + "TERM=xterm")},
        BadCase{"hello env without =", framed(1, kSize + std::string("TERM\0", 5))},
        BadCase{"hello env not passed", framed(1, kSize + std::string("LD_PRELOAD=/x.so\0", 17))},
        BadCase{"info attached neither 0 nor 1", framed(4, le32(1) + le32(1) + "\x02" + std::string(8, '\0'))},
        BadCase{"ended too long", framed(5, le32(0) + "x")},
        BadCase{"refused text with NUL", framed(8, std::string("a\0b", 3))}));

// The text is the whole payload here. One character over the bound gives an empty string instead
// of a cut message, and exactly at the bound it must still be written and read.
TEST(DesktopProtocol, NoMessageLongerThanTheBound) {
  Message m;
  m.type = MsgType::Refused;
  m.text = std::string(platform::server::kMaxPayload + 1, 'x');
  EXPECT_TRUE(encode_message(m).empty());
  m.text.pop_back();
  EXPECT_EQ(parse(encode_message(m)), Parse::Ok);
}

}  // namespace
