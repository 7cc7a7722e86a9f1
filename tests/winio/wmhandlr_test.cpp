// Per-window handler tables and the shared window procedure.
#include "winio_test.h"

namespace winio_test {
namespace {

using winio::WMHANDLER;

// Exercises the table that maps a window's messages to handlers, both through the library's calls
// and by looking into the table itself. The shared window procedure finds the table through the
// window's long at offset 0 and falls back to the default procedure when there is none. Messages
// below 0x400 index their slot directly, while higher ones share 16 extra slots found by searching
// wExtraMsg. The stub handlers return distinct numbers, so a reply tells which one ran.
win::LRESULT h1(HWND, win::UINT, win::WPARAM, win::LPARAM) { return 101; }
win::LRESULT h2(HWND, win::UINT, win::WPARAM, win::LPARAM) { return 202; }

// Works on the "object" window, which has a handler table but no console record, so no console
// handlers are in the way.
class Tables : public Desk {
 protected:
  winio::WMTAB tab_ = nullptr;
  HWND obj_ = 0;
  void SetUp() override {
    Desk::SetUp();
    obj_ = winio::wmhandler_hwnd("object");
    ASSERT_NE(obj_, 0);
    tab_ = reinterpret_cast<winio::WMTAB>(win::GetWindowLong(obj_, 0));
    ASSERT_NE(tab_, nullptr);
  }
};

TEST_F(Tables, FreshTableAnswersAsTheDefaultProcedure) {
  for (win::UINT msg : {win::WM_NULL, win::WM_NCCREATE, win::WM_ERASEBKGND, win::WM_QUERYENDSESSION,
                        win::WM_MOVE, win::WM_CHAR, win::WM_TB_DUMPTEXT, static_cast<win::UINT>(0x03FF),
                        win::WM_USER, static_cast<win::UINT>(0x7FFF)}) {
    EXPECT_EQ(winio::WMHANDLER_WNDPROC(obj_, msg, 0, 0), win::DefWindowProc(obj_, msg, 0, 0)) << msg;
    // An unbound message below 0x400 still has a slot, holding defwmhandler; a higher one has no
    // slot until it is bound, hence nullptr.
    if (msg < 0x400) EXPECT_EQ(winio::wmhandler_get(obj_, msg), &winio::defwmhandler) << msg;
    else EXPECT_EQ(winio::wmhandler_get(obj_, msg), nullptr) << msg;
  }
  EXPECT_EQ(win::GetWindowLong(obj_, 4), 0);  // the object window has no data of its own
}

// Checks the border between both kinds: 0x03FF is slot 1023 and uses no extra entry, while 0x0400
// takes extra entry 0, which is slot 1024 + 0.
TEST_F(Tables, LastDirectEntryAndFirstExtraEntry) {
  winio::wmhandler_set(obj_, 0x03FF, h1);
  EXPECT_EQ(tab_->wmhandlertable[1023], &h1);
  EXPECT_EQ(tab_->wExtraMsg[0], 0);
  winio::wmhandler_set(obj_, 0x0400, h2);
  EXPECT_EQ(tab_->wmhandlertable[1024], &h2);
  EXPECT_EQ(tab_->wExtraMsg[0], 0x0400);
  win::WORD index = 0;
  EXPECT_EQ(winio::wmhandler_isextramsg(tab_, 0x0400, &index), 1);
  EXPECT_EQ(index, 1024);
  EXPECT_EQ(win::SendMessage(obj_, 0x03FF, 0, 0), 101);
  EXPECT_EQ(win::SendMessage(obj_, 0x0400, 0, 0), 202);
}

// Setting returns the previous handler, which is defwmhandler for a message not bound before. A
// full table answers nullptr instead, and the refused message keeps going to the default
// procedure.
TEST_F(Tables, SeventeenthExtraMessageIsRefusedUntilOneIsFreed) {
  for (win::UINT i = 0; i < 16; ++i)
    EXPECT_EQ(winio::wmhandler_set(obj_, static_cast<win::UINT>(0x0500 + i), h1), &winio::defwmhandler) << i;
  EXPECT_EQ(winio::wmhandler_set(obj_, 0x0600, h2), nullptr);
  EXPECT_EQ(winio::wmhandler_get(obj_, 0x0600), nullptr);
  EXPECT_EQ(win::SendMessage(obj_, 0x0600, 0, 0), 0);
  // Message 0x0507 was the eighth bound and sits in entry 7. Setting nullptr zeroes that entry,
  // and as the single free one it is then taken by 0x0600.
  EXPECT_EQ(winio::wmhandler_set(obj_, 0x0507, nullptr), &h1);  // frees entry 7
  EXPECT_EQ(tab_->wExtraMsg[7], 0);
  EXPECT_EQ(winio::wmhandler_set(obj_, 0x0600, h2), &winio::defwmhandler);
  EXPECT_EQ(tab_->wExtraMsg[7], 0x0600);
  EXPECT_EQ(win::SendMessage(obj_, 0x0600, 0, 0), 202);
}

TEST_F(Tables, SettingTwiceReturnsTheFirstHandler) {
  EXPECT_EQ(winio::wmhandler_set(obj_, win::WM_CHAR, h1), &winio::defwmhandler);
  EXPECT_EQ(winio::wmhandler_set(obj_, win::WM_CHAR, h2), &h1);
  EXPECT_EQ(winio::wmhandler_set(obj_, 0x0450, h1), &winio::defwmhandler);
  EXPECT_EQ(winio::wmhandler_set(obj_, 0x0450, h2), &h1);
  EXPECT_EQ(winio::wmhandler_getextratab(tab_, 0x0450), &h2);
  // Removal puts defwmhandler back in a direct slot, so the slot is never left null.
  EXPECT_EQ(winio::wmhandler_set(obj_, win::WM_CHAR, nullptr), &h2);
  EXPECT_EQ(winio::wmhandler_get(obj_, win::WM_CHAR), &winio::defwmhandler);
}

TEST_F(Tables, RemovingAnUnboundExtraMessageLeavesTheEntryFree) {
  EXPECT_EQ(winio::wmhandler_settab(tab_, 0x0777, nullptr), &winio::defwmhandler);
  for (auto m : tab_->wExtraMsg) EXPECT_EQ(m, 0);
  // Binding defwmhandler counts as removal too and must not use up one of the 16 entries.
  EXPECT_EQ(winio::wmhandler_settab(tab_, 0x0778, winio::defwmhandler), &winio::defwmhandler);
  EXPECT_EQ(tab_->wExtraMsg[0], 0);
}

TEST_F(Tables, DestroyedTableSendsMessagesToTheDefaultProcedure) {
  winio::wmhandler_set(obj_, win::WM_CHAR, h1);
  winio::wmhandler_destroy(obj_);
  EXPECT_EQ(win::GetWindowLong(obj_, 0), 0);
  EXPECT_EQ(win::SendMessage(obj_, win::WM_CHAR, 0, 0), 0);
  // Without a table even a message below 0x400 yields nullptr, unlike an unbound one in a live
  // table.
  EXPECT_EQ(winio::wmhandler_get(obj_, win::WM_CHAR), nullptr);
}

TEST_F(Tables, MessagesBeforeCreationGoToTheDefaultProcedure) {
  // A window whose storage was never bound answers through the default procedure.
  win::WNDCLASS wc{};
  wc.lpfnWndProc = winio::WMHANDLER_WNDPROC;
  // Room for the longs at offsets 0 and 4; both start as zero, which the procedure reads as having
  // no table.
  wc.cbWndExtra = 8;
  wc.lpszClassName = "UNBOUND";
  ASSERT_NE(win::RegisterClass(&wc), 0);
  HWND h = win::CreateWindow("UNBOUND", "u", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ASSERT_NE(h, 0);
  EXPECT_EQ(win::GetWindowLong(h, 0), 0);
  // Creation depends on this answer, because a window whose WM_NCCREATE returns FALSE is not
  // created.
  EXPECT_EQ(winio::WMHANDLER_WNDPROC(h, win::WM_NCCREATE, 0, 0), win::TRUE);
  EXPECT_EQ(winio::WMHANDLER_WNDPROC(0, win::WM_ERASEBKGND, 0, 0), win::DefWindowProc(0, win::WM_ERASEBKGND, 0, 0));
}

TEST_F(Tables, ConsoleWindowTableHoldsItsHandlers) {
  HWND w = window();
  EXPECT_NE(winio::wmhandler_get(w, win::WM_PAINT), &winio::defwmhandler);
  EXPECT_NE(winio::wmhandler_get(w, win::WM_CHAR), &winio::defwmhandler);
  // WM_MOVE has no console handler, which shows that the rest of the table keeps its default.
  EXPECT_EQ(winio::wmhandler_get(w, win::WM_MOVE), &winio::defwmhandler);
  // A console window keeps its record at offset 4, beside the table at offset 0.
  EXPECT_EQ(reinterpret_cast<winio::WINIO_HWND>(win::GetWindowLong(w, 4)), data(w));
  // Closing through the default procedure destroys the window and frees its record.
  win::SendMessage(w, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::IsWindow(w));
  EXPECT_EQ(winio::winio_openwindows(), 0);
}

}  // namespace
}  // namespace winio_test
