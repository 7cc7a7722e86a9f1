// What typed keys make of the line the shell reads: a typed NUL ends it as Enter does and shows
// nothing, however it is typed; keys that come with a paste are typed after the paste's text.
#include <string>

#include "scripts/script_runner.h"

namespace {

using scripttest::Lines;
using scripttest::Result;

constexpr const char* kMain = "Tarnbeck";
const Lines kDosver = {"", " MS-DOS Version 6.20", "", "C:\\>"};

Lines with_dosver(Lines head) {
  head.insert(head.end(), kDosver.begin(), kDosver.end());
  return head;
}

class ShellTyping : public scripttest::ScriptTest {};

TEST_F(ShellTyping, ATypedNulEndsTheLineAndShowsNothing) {
  struct Case {
    const char* name;
    const char* nul;  // script lines that type the NUL
  };
  const Case cases[] = {
      {"as the terminal sends it", "type \\x00\n"},
      {"Ctrl+Space", "key Ctrl+Space\n"},
      {"Ctrl+2", "key Ctrl+2\n"},
  };
  for (const Case& c : cases) {
    // "abc" runs alone (no such command); its message follows the line, on which the NUL's
    // echo left the caret; "dosver" is a line of its own.
    const Result r = run(std::string("type abc\n") + c.nul + "type dosver\\n\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.window(kMain), with_dosver({"C:\\>abcUnknown command or file not found.", "C:\\>dosver"}))
        << c.name;
  }
}

TEST_F(ShellTyping, KeysTypedWithAPasteComeAfterIt) {
  struct Case {
    const char* name;
    const char* typed;  // one read from the terminal: a bracketed paste and keys
    Lines main;
  };
  const Case cases[] = {
      {"keys after the paste", "type \\e[200~dos\\e[201~ver\\n\n", with_dosver({"C:\\>dosver"})},
      {"Enter after the paste", "type \\e[200~dosver\\e[201~\\n\n", with_dosver({"C:\\>dosver"})},
      {"a line after a pasted line", "type \\e[200~abc\\n\\e[201~dosver\\n\n",
       with_dosver({"C:\\>abc", "Unknown command or file not found.", "C:\\>dosver"})},
      {"a paste after keys after a paste", "type \\e[200~d\\e[201~os\\e[200~ver\\e[201~\\n\n",
       with_dosver({"C:\\>dosver"})},
  };
  for (const Case& c : cases) {
    const Result r = run(c.typed);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.window(kMain), c.main) << c.name;
  }
}

}  // namespace
