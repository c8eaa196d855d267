// The magic uniform bonus roulettes on the sample layouts: the pictures by
// kind and selector, the start, the decelerating timer as a Python
// reference counts it, the result and its 44, the show-at-once form, a
// form without candidates, and the event's extra in nation 5.
#include "client/screens/shop/magicbonus.h"

#include "client/core/app/nation.h"
#include "client/data/managers/session.h"
#include "client/handlers/rewardmessages.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"
#include "client/data/managers/shop.h"
#include "client/screens/login/login_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Python: v = 1; while max(v // 10000, 30) <= 850: count, v = max(v * 4 // 3, least)
// gives 54 restarts ending at 651 ms (3,781 ms in all) with least 3 and 45
// ending at 688 ms (3,651 ms) with least 30.
TEST(magicbonus_Timer, DeceleratesAsPythonCountsIt)
{
    // One row for each form's floor, with the expected restarts, last interval in milliseconds and
    // total time.
    for (auto [least, restarts, last, total] : {std::tuple {3u, 54, 651, 3781}, {30u, 45, 688, 3651}}) {
        std::uint32_t v = 1;
        int n = 0, interval = 0, sum = 0;
        // Follows the dialog's own order: the interval of the present value is counted first, then
        // the value grows. The value whose interval is -1 ends the loop uncounted, as it brings
        // the result instead of a restart.
        for (int i; (i = MagicBonusInterval(v)) >= 0; v = MagicBonusNextValue(v, least)) {
            ++n;
            interval = i;
            sum += i;
        }
        EXPECT_EQ(n, restarts) << least;
        EXPECT_EQ(interval, last) << least;
        EXPECT_EQ(sum, total) << least;
    }
    // 0 / 10000 is 0, which the shortest interval lifts to 30.
    EXPECT_EQ(MagicBonusInterval(0), 30);
    // These two neighbours pin the limit: 850 is still an interval, 851 is the end.
    EXPECT_EQ(MagicBonusInterval(8509999), 850);
    EXPECT_EQ(MagicBonusInterval(8510000), -1);
}

constexpr char kBonusShotsVariable[] = "OB2_BONUS_SHOTS";

// Sets up a root pane with the sample layouts, a connection that records what is sent, message
// boxes answered by the test and a shop that knows one item. Tests open dialogs through the
// registered openers or directly, then click and tick them by hand.
class magicbonus_Dialog : public TGrabSuite<kBonusShotsVariable> {
protected:
    void SetUp() override
    {
        shots = std::getenv(kBonusShotsVariable) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        // The third layout is not opened by name in the tests; it is loaded along with the two
        // dialog layouts.
        for (char const* name : {"_magicuniformbonus.xml", "_magicuniformbonus2.xml", "_magicbonusspin.xml"})
            files[std::string("xml/") + name] = shots ? ReadSampleLayout(name) : SampleLayoutWithTestImages(name);
        if (shots)
            for (char const* folder : {"sample", "roulette", "lottery", "shop", "waitingroom", "item"})
                AddSamplePictures(files, folder);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        // Collects outgoing messages so that a test can check the id, the number and the empty
        // body of the result report.
        SetClientConnectionForTesting(&connection);
        RegisterMagicBonusDialogs();
        SetHeadlessBoxAnswering(true);
        // Keeps each box's text and answers OK at once, so no test waits for a user.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        // Product 302 is the one item the shop knows; tests use 999 as the unknown one.
        OBItemInfo item;
        item.key = item.itemCode = 302;
        item.name = ZXStringW(u"에너지 드링크");
        item.iconName = ZXStringW(u"use_10020100");
        item.texts[10] = ZXStringW(u"병");
        // Writes the quantity 5 with its lowest byte first; the at-once text shows it as (5 병).
        for (int b = 0; b < 4; ++b)
            item.block[OBItemInfo::kQuantityAt + b] = static_cast<std::uint8_t>(b == 0 ? 5 : 0);
        shop.AddItemInfo(item);
    }
    void TearDown() override
    {
        // An empty function takes the place of each opener, so none from this test is left for the
        // next one.
        RegisterDialogOpener("CMagicUniformBonusDialog", {});
        RegisterDialogOpener("CMagicUniformBonusDialog2", {});
        SetMessageBoxResponder(nullptr);
        SetClientConnectionForTesting(nullptr);
        delete CMyInfo::Published();
        DeletePaneSingletons();
        region.reset();
    }
    template <class T = CMagicUniformBonusDialog>
    T* Shown()
    {
        // Looks the dialog up by type under the root and gives null when there is none, which is
        // how tests see that it closed.
        return pm->GetRoot()->GetNthDescendant<T>(0, true);
    }
    static bool Visible(CPane* p, int child) { return p->GetChildByIndex(child)->IsVisible(); }
    static std::u16string Text(CPane* p, int child) { return dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child))->GetText(); }
    void Click(CPane* p, int child)
    {
        // A path with one index stands for a direct child of the dialog.
        ZRef<CPaneID> id = CPaneID::Make({child});
        p->OnChildBtnClicked(id.get(), 0);
    }
    // Runs the timer from the start's value until the result.
    void Spin(CMagicUniformBonusDialog* d)
    {
        // Keeps its own copy of the timer value, beginning with the 1 that Start sets, and passes
        // it to OnTimer directly, so no real time goes by. The floors 30 and 3 must match the
        // dialog's. The guard of 100 leaves room for the longest spin, 54 restarts and the tick
        // that shows the result.
        std::uint32_t v = 1;
        for (int guard = 0; guard < 100 && !d->ResultShown(); ++guard) {
            d->OnTimer(kMagicBonusTimer, v);
            v = MagicBonusNextValue(v, d->Form() == 2 ? 30 : 3);
        }
    }
    bool shots = false;
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CShop shop;
    CRecordingConnection connection;
    std::vector<std::u16string> boxes;
};

TEST_F(magicbonus_Dialog, FormOneSpinsToTheBonusAndReportsIt)
{
    // Kind 2 shows child 3; the event fields are read only in nation 5.
    ASSERT_TRUE(OpenRegisteredDialog({"CMagicUniformBonusDialog", {2, 1100, 1, 100, 10}, {u"송크란"}}));
    CMagicUniformBonusDialog* d = Shown();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Form(), 1);
    // Kind 2 maps to child 1 + 2 = 3, so the other three pictures must stay hidden.
    for (int c : {1, 2, 4})
        EXPECT_FALSE(Visible(d, c)) << c;
    EXPECT_TRUE(Visible(d, 3));
    EXPECT_TRUE(Visible(d, 8));
    // Child 5 is the picture that shows before the start; the click hides it along with the
    // button.
    EXPECT_TRUE(Visible(d, 5));
    EXPECT_EQ(Text(d, 11), u"보너스 추가 LP를 확인 하세요!");
    Click(d, 8);
    EXPECT_FALSE(Visible(d, 8));
    EXPECT_FALSE(Visible(d, 5));
    EXPECT_TRUE(Visible(d, 6));
    EXPECT_EQ(Text(d, 11), u"당첨 금액을 확인 하고 있습니다.");
    Spin(d);
    ASSERT_TRUE(d->ResultShown());
    EXPECT_EQ(d->Restarts(), 54);
    EXPECT_EQ(d->LastInterval(), 651);
    // The request carries an event with an extra of 100, yet nothing is taken off because the
    // nation is not 5. The font tags are not part of the text read back.
    EXPECT_EQ(Text(d, 12), u"축하 합니다!\n 보너스로 1,100 LP 를 받았습니다.\n") << "Korea: the full amount";
    EXPECT_TRUE(Visible(d, 9));
    EXPECT_TRUE(Visible(d, 10));
    EXPECT_FALSE(Visible(d, 7));
    EXPECT_FALSE(Visible(d, 6));
    // One message for the whole spin: the restarts themselves send nothing.
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, kMagicBonusShownMessage);
    EXPECT_TRUE(connection.sent[0].fields.empty());
    if (shots)
        GrabRoot("magicbonus.png");
    Click(d, 9);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(boxes.empty()) << "no event outside nation 5";
}

TEST_F(magicbonus_Dialog, KindsOutsideTheTableShowNoPicture)
{
    // Kind 4 is the first one past the table. The request has just two values, so this also covers
    // opening without event fields.
    ASSERT_TRUE(OpenRegisteredDialog({"CMagicUniformBonusDialog", {4, 500}}));
    CMagicUniformBonusDialog* d = Shown();
    ASSERT_NE(d, nullptr);
    for (int c : {1, 2, 3, 4})
        EXPECT_FALSE(Visible(d, c)) << c;
}

TEST_F(magicbonus_Dialog, NationFiveShowsTheAmountWithoutTheExtraAndExplainsIt)
{
    // The record is built by hand and goes straight to the constructor. The nation is checked in
    // the opener, so no nation code has to be set here.
    CMagicUniformBonusDialog::SBonus b;
    b.picture = 0;
    b.lp = 1100;
    b.eventOn = true;
    b.eventName = u"송크란";
    b.extraLp = 100;
    b.extraPercent = 10;
    ZRef<CMagicUniformBonusDialog> d = new CMagicUniformBonusDialog(b);
    ASSERT_TRUE(d->Create());
    // 1,100 less the extra of 100.
    EXPECT_EQ(d->ShownAmount(), 1000u);
    Click(d.get(), 8);
    Spin(d.get());
    EXPECT_EQ(Text(d.get(), 12), u"축하 합니다!\n 보너스로 1,000 LP 를 받았습니다.\n");
    Click(d.get(), 9);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"송크란이벤트를 진행중입니다. \n 나온 LP금액에 10%를 추가지급해드립니다.\n 추가된LP 100를받았습니다.");
}

TEST_F(magicbonus_Dialog, FormTwoFlipsCandidatesAndNamesTheItem)
{
    // spin 1, image mode 0, selector 3 (child 5), 2,000 LP, 2 of product
    // 302, no event, candidates 302 and 999 (unknown: the picture stays).
    ASSERT_TRUE(OpenRegisteredDialog({"CMagicUniformBonusDialog2", {1, 0, 3, 0 + 2000, 302, 2, 0, 0, 0, 2, 302, 999}}));
    auto* d = Shown<CMagicUniformBonusDialog2>();
    ASSERT_NE(d, nullptr);
    // Selector 3 goes through the crossed end of the picture table to child 5, while child 4
    // belongs to selector 4.
    EXPECT_TRUE(Visible(d, 5));
    EXPECT_FALSE(Visible(d, 4));
    EXPECT_EQ(Text(d, 15), u"보너스 추가 LP와 아이템을 확인 하세요!");
    Click(d, 11);
    // The item picture appears with the start, before a result is known.
    EXPECT_TRUE(Visible(d, 14));
    Spin(d);
    EXPECT_EQ(d->Restarts(), 45);
    EXPECT_EQ(d->LastInterval(), 688);
    // The two spaces before the count come from the format, one inside the font tag and one after
    // it.
    EXPECT_EQ(Text(d, 16), u"축하 합니다!\n 보너스로 2,000 LP와 에너지 드링크  2개를 받았습니다.\n");
    // Holds whichever candidates came up, because the result sets the picture of item 302 once
    // more.
    EXPECT_EQ(d->GetChildByIndex(14)->GetLastImagePath(), u"item\\use_10020100.tga");
    EXPECT_EQ(connection.sent.size(), 1u);
}

TEST_F(magicbonus_Dialog, FormTwoAtOnceAndWithoutCandidatesOrItem)
{
    // At once: the result without a start, the start hidden and disabled.
    ASSERT_TRUE(OpenRegisteredDialog({"CMagicUniformBonusDialog2", {0, 1, 0, 3000, 302, 1, 0, 0, 0, 0}}));
    auto* d = Shown<CMagicUniformBonusDialog2>();
    ASSERT_NE(d, nullptr);
    // True straight after opening, with no click and no tick.
    EXPECT_TRUE(d->ResultShown());
    EXPECT_TRUE(Visible(d, 6)) << "image mode with selector 0";
    EXPECT_FALSE(Visible(d, 11));
    EXPECT_FALSE(d->GetChildByIndex(11)->IsEnabled());
    // The same children as the dialog's own list for the at-once form, written out so that a
    // change there is noticed.
    for (int c : {7, 9, 10, 15, 18, 19, 20})
        EXPECT_FALSE(Visible(d, c)) << c;
    for (int c : {12, 13, 14, 16, 17})
        EXPECT_TRUE(Visible(d, c)) << c;
    EXPECT_EQ(Text(d, 16), u"축하 합니다!\n 보너스로 3,000 LP와 에너지 드링크 (5 병) 1개를 받았습니다.\n");
    // Closes this dialog so that the next lookup finds the second one.
    Click(d, 12);

    // No candidates, no tier data, an unknown item: the spin ends on the LP.
    ASSERT_TRUE(OpenRegisteredDialog({"CMagicUniformBonusDialog2", {1, 0, 9, 700, 999, 1, 0, 0, 0, 0}}));
    // Selector 9 is outside the picture table and item 999 is unknown, so the dialog falls back to
    // the LP text of the first form.
    d = Shown<CMagicUniformBonusDialog2>();
    ASSERT_NE(d, nullptr);
    Click(d, 11);
    Spin(d);
    ASSERT_TRUE(d->ResultShown());
    EXPECT_EQ(Text(d, 16), u"축하 합니다!\n 보너스로 700 LP 를 받았습니다.\n");
}

} // namespace

namespace {

// Reads two hex digits a byte. An odd digit at the end is dropped, since the loop needs both
// characters.
ob2test::Bytes FromHex(char const* hex)
{
    ob2test::Bytes out;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

void Receive(std::uint16_t id, char const* hex, int (*handler)(CInPacket&))
{
    // Declared before the packet so that the buffer is destroyed after it.
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(ob2test::OutMessage::Make(id, FromHex(hex)), id, wire);
    handler(in);
    // The handler must read the body to its last byte; a remainder means its field order differs
    // from the one written here.
    EXPECT_EQ(in.GetRemaining(), 0u) << id;
}

// Bodies as Python's struct writes them, apart from the test server:
//   100: '<IIIB' (2, 0, 1100, 1), the event name "송크란" (u16 count,
//        UTF-16LE), '<II' (100, 10)
//   101: '<BBIIIIIB' (1, 0, 3, 0, 2000, 302, 2, 2 candidates), '<II' (302,
//        999), '<B' event flag 1; in nation 5 then the name and '<II' (200, 10)
constexpr char k100[] = "02000000000000004c040000010300a1c16cd080b7640000000a000000";
// Ends right after the event flag, although the flag is 1: outside nation 5 no event fields
// follow.
constexpr char k101[] = "01000300000000000000d00700002e01000002000000022e010000e703000001";
// The same body with the event name, extra LP and percent added, the form nation 5 reads.
constexpr char k101Event[] =
    "01000300000000000000d00700002e01000002000000022e010000e7030000010300a1c16cd080b7c80000000a000000";

} // namespace

TEST_F(magicbonus_Dialog, BodiesAsPythonWritesThemInBothNationForms)
{
    // Set before the message comes in, because the nation decides how the body is read and whether
    // the opener keeps the event.
    SetNationCodeForTesting(kMagicBonusEventNation);
    Receive(100, k100, OnUniformBonus);
    CMagicUniformBonusDialog* d = Shown();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Visible(d, 3));
    EXPECT_EQ(d->ShownAmount(), 1000u);
    EXPECT_NE(d->EventText().find(u"송크란이벤트"), std::u16string::npos);
    Click(d, 8);
    Spin(d);
    Click(d, 9);
    ASSERT_EQ(boxes.size(), 1u) << "closing explains the event";

    Receive(101, k101Event, OnUniformBonusList);
    auto* d2 = Shown<CMagicUniformBonusDialog2>();
    ASSERT_NE(d2, nullptr);
    // 2,000 less the extra of 200 in the second body.
    EXPECT_EQ(d2->ShownAmount(), 1800u);
    // Closed without a spin, so that the lookup below finds the dialog of the next message.
    Click(d2, 12);

    // Elsewhere the event flag brings no fields: the body ends after it.
    SetNationCodeForTesting(0);
    // The flag is still set in this body, so the full 2,000 and the empty event text come from the
    // nation alone.
    Receive(101, k101, OnUniformBonusList);
    d2 = Shown<CMagicUniformBonusDialog2>();
    ASSERT_NE(d2, nullptr);
    EXPECT_TRUE(Visible(d2, 5)) << "selector 3";
    EXPECT_EQ(d2->ShownAmount(), 2000u);
    EXPECT_TRUE(d2->EventText().empty());
    // Keeps the nation set above from carrying over into later tests.
    SetNationCodeForTesting(-1);
}
