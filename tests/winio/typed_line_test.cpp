// The characters typed at gets beyond the code page: the line keeps '?' for them, and
// winio_lineutf8 gives them back as typed, through editing, the line template and recall.
#include <string>
#include <vector>

#include "winio_test.h"

namespace winio_test {
namespace {

// One key: a function key, text typed in the code page, or one character beyond ASCII (code
// point and the byte the code page gives it).
struct Key {
  win::WPARAM vk = 0;
  std::string text;
  char32_t typed = 0;
  char byte = 0;
};
Key F(int n) { return Key{static_cast<win::WPARAM>(win::VK_F1 + n - 1), "", 0, 0}; }
Key T(const std::string& s) { return Key{0, s, 0, 0}; }
Key U(char32_t u, char byte = '?') { return Key{0, "", u, byte}; }

class TypedLine : public Desk {
 protected:
  HWND w_ = 0;
  char buf_[2048];
  void SetUp() override {
    Desk::SetUp();
    w_ = window();
    winio::winio_setpaint(w_, 0);
  }
  std::string read(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      actions_.push_back([this, k] {
        if (k.vk != 0) {
          win::SendMessage(w_, win::WM_KEYDOWN, k.vk, 0);
        } else if (k.typed != 0) {
          const auto lp = static_cast<win::LPARAM>(static_cast<uint64_t>(k.typed) << win::TB_TYPED_SHIFT);
          win::SendMessage(w_, win::WM_CHAR, static_cast<uint8_t>(k.byte), lp);
        } else {
          type(w_, k.text);
        }
      });
    }
    actions_.push_back([this] { type(w_, "\r"); });
    reading_ = true;
    const char* r = winio::gets(buf_, sizeof buf_);
    reading_ = false;
    return r != nullptr ? std::string(buf_) : "(end of input)";
  }
  static std::string utf8(const char* line, int from = 0) {
    char out[256];
    return winio::winio_lineutf8(line, from, out, sizeof out) >= 0 ? out : "(too long)";
  }
};

TEST_F(TypedLine, CharactersBeyondTheCodePageComeBackAsTyped) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string bytes;  // what gets gives
    std::string utf8;
  };
  const Case cases[] = {
      {"BMP and beyond", {T("ls "), U(U'日'), U(U'本'), T(" "), U(U'🙂'), T(".txt")}, "ls ?? ?.txt", "ls 日本 🙂.txt"},
      {"code-page letters", {T("caf"), U(U'é', '\xE9')}, "caf\xE9", "café"},
      {"a question mark typed", {T("a?"), U(U'日')}, "a??", "a?日"},
      {"backspace drops one", {U(U'日'), U(U'本'), T("\b"), T("x")}, "?x", "日x"},
      {"escape drops all", {U(U'日'), T("\x1b"), T("?")}, "?", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.keys), c.bytes) << c.name;
    EXPECT_EQ(utf8(buf_), c.utf8) << c.name;
  }
}

TEST_F(TypedLine, TheRestOfTheLineFromAByteOn) {
  read({T("foo a"), U(U'日'), T(" "), U(U'é', '\xE9')});
  EXPECT_EQ(utf8(buf_, 4), "a日 é");
  EXPECT_EQ(utf8(buf_, 6), " é");
  EXPECT_EQ(utf8(buf_, 99), "");
}

TEST_F(TypedLine, AnotherLineIsReadInTheCodePage) {
  read({U(U'日'), T("x")});
  EXPECT_EQ(utf8("?x!"), "?x!");
  EXPECT_EQ(utf8("?\xE9"), "?é");
  // Only the last line is remembered.
  read({T("?x")});
  EXPECT_EQ(utf8("?x"), "?x");
}

TEST_F(TypedLine, TheTemplateAndRecallKeepWhatWasTyped) {
  read({T("a"), U(U'日'), U(U'🙂')});
  read({F(3)});
  EXPECT_EQ(utf8(buf_), "a日🙂");
  read({F(1), F(1)});
  EXPECT_EQ(utf8(buf_), "a日");
  read({T("zz")});
  // The newest line beginning with "a" is "a?" (日 alone), the one before it the whole line.
  read({T("a"), F(8), F(8)});
  EXPECT_EQ(std::string(buf_), "a??");
  EXPECT_EQ(utf8(buf_), "a日🙂");
}

TEST_F(TypedLine, AShortOutputIsRefused) {
  read({U(U'日')});
  char out[3];
  EXPECT_EQ(winio::winio_lineutf8(buf_, 0, out, sizeof out), -1);
  char fits[4];
  EXPECT_EQ(winio::winio_lineutf8(buf_, 0, fits, sizeof fits), 3);
  EXPECT_EQ(std::string(fits), "日");
}

}  // namespace
}  // namespace winio_test
