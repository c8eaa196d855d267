// Message 180 from the test server's writer: the state record stored, and
// what the user is told for each server event.
#include "client/handlers/safetylockmessage.h"

#include "client/data/managers/safetylock.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "tools/testserver/shop/shopmessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps what the handler asks of the screen. A secret text goes into shown like any other and also
// raises secrets, so a case can compare the wording and the kind of box apart.
struct Recorder : ISafetyLockMessageUi {
    std::vector<std::u16string> shown;
    int refreshed = 0, authPopups = 0, secrets = 0;
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    void ShowSecretMessage(const std::u16string& text) override
    {
        shown.push_back(text);
        ++secrets;
    }
    void RefreshMainScreen() override { ++refreshed; }
    void OpenAuthCodePopup() override { ++authPopups; }
};

class SafetyLockMessage : public ::testing::Test {
protected:
    void SetUp() override { SetSafetyLockMessageUi(&ui); }
    void TearDown() override { SetSafetyLockMessageUi(nullptr); }
    // Frames the message as the server sends it, unpacks it and takes off the id, since the
    // handler expects the stream at the first body byte. The remaining count must be 0: a handler
    // that leaves part of a body fails here, whatever the case checks.
    int Receive(const ob2test::OutMessage& m)
    {
        ob2test::Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false, 0);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        in.ReadCompressedTable();
        EXPECT_EQ(in.ReadU16(), 180);
        const int r = OnSafetyLockMessage(in);
        EXPECT_EQ(in.GetRemaining(), 0u);
        return r;
    }
    Recorder ui;
    // The handler is passed neither the lock nor the shop, yet the tests see their effect, so both
    // must be alive during Receive.
    CSafetyLockClient lock;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
};

ob2test::Bytes StringTail(const std::u16string& s)
{
    ob2test::Writer w;
    w.Str(s);
    return w.bytes();
}

} // namespace

TEST_F(SafetyLockMessage, EachKindTellsTheUser)
{
    // The missing-item text takes its name from the shop, so the entry must be there before the
    // 109 case runs.
    OBItemInfo item;
    item.key = 77;
    item.itemCode = 10050100;
    item.name = ZXStringW(u"안전 아이템");
    shop.AddItemInfo(item);

    // The password tail is a little-endian u32: 39 30 00 00 is 0x3039, shown as 12345.
    struct Case {
        const char* name;
        std::uint8_t kind, result;
        ob2test::Bytes tail;
        std::vector<std::u16string> shown;
        int refreshed, authPopups;
    } const cases[] = {
        {"activated", 0, 0, {}, {u"안전계정 기능이 정상적으로 활성화 되었습니다."}, 1, 0},
        {"activation needs the item", 0, 109, {}, {u"안전 아이템 아이템이 필요합니다."}, 1, 0},
        {"already active", 0, 102, {}, {u"이미 안전계정 기능이 활성화 되어있습니다."}, 1, 0},
        {"phone refused", 6, 1, StringTail(u"번호 오류"), {u"번호 오류"}, 0, 0},
        {"phone accepted", 6, 0, {}, {}, 0, 1},
        {"code refused", 7, 3, StringTail(u"코드 오류"), {u"코드 오류"}, 0, 0},
        {"code accepted", 7, 0, {}, {}, 0, 0},
        {"lock reset", 8, 0, {}, {u"안전계정 초기화 요청에 따라 \n안전계정 기능이 해제되었습니다."}, 1, 0},
        {"password reset",
         9,
         0,
         {0x39, 0x30, 0, 0},
         {u"안전계정 비밀번호 초기화 요청에 따라 \n비밀번호가 변경되었습니다.\n새로운 패스워드는 [<font color = "
          u"'red'>12345</font>]입니다.\n감독선택 화면에서 안전계정 설정하기를 통해 \n비밀번호를 재설정 후 사용해 "
          u"주시기 바랍니다."},
         0,
         0},
        {"failures reset", 14, 0, {}, {u"안전계정 실패 횟수 초기화 요청에 따라 \n안전계정 실패 횟수가 초기화 되었습니다."},
         1, 0},
        {"a popup's answer", 2, 102, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        ob2test::SafetyLockState s;
        // Derives the record from the case so that a value left by the previous one is noticed:
        // kind 6 with result 1 gives 6 failures and a block time of 3601.
        s.enabled = 1, s.wrongCount = c.kind, s.restrictSeconds = 3600u + c.result, s.functionMask = 3;
        EXPECT_EQ(Receive(ob2test::MakeSafetyLockMessage(c.kind, c.result, s, c.tail)), 0);
        EXPECT_EQ(ui.shown, c.shown);
        EXPECT_EQ(ui.refreshed, c.refreshed);
        EXPECT_EQ(ui.authPopups, c.authPopups);
        // Only the box carrying the new password keeps its text out of logs.
        EXPECT_EQ(ui.secrets, c.kind == kSafetyLockPasswordReset ? 1 : 0);
        // The state record is stored whatever the kind.
        EXPECT_EQ(lock.enabled, 1);
        EXPECT_EQ(lock.failures, c.kind);
        EXPECT_EQ(lock.blockTime, 3600 + c.result);
        EXPECT_EQ(lock.lockType, 3);
    }
}

TEST_F(SafetyLockMessage, NoItemNameNoBox)
{
    // The shop holds no items here, so there is no name to put in the text. The box is dropped,
    // but the main screen is still refreshed.
    Receive(ob2test::MakeSafetyLockMessage(0, kSafetyLockNeedsItem, {}));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(ui.refreshed, 1);
}
