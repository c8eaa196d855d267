// The card screen's capsule advertisement: the previews' draw (never two
// alike, and it ends on an empty model or a single machine), the opening's
// 145, the lines, and the button's refusal on a test server and its bingo
// question.
#include "client/screens/cards/cardcapsule.h"

#include "client/screens/cards/carddialog_test_support.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"
#include "client/screens/shop/capsule.h"
#include "client/ui/common/cardfaceicon.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Machines as message 96 gives them: per machine its capsules (slot, type,
// id, and optionally bonus LP and the plus value), 16 bytes each.
void LoadMachines(std::vector<std::vector<std::vector<std::uint32_t>>> const& machines)
{
    // The body is a machine count, then for each machine a capsule count and its capsules. One
    // capsule is 1 + 1 + 1 + 4 + 4 + 1 + 2 + 2 = 16 bytes, and the order of the writes must match
    // what ReadMachines expects.
    CSendPacket p;
    p.WriteU32(static_cast<std::uint32_t>(machines.size()));
    for (auto const& m : machines) {
        p.WriteU32(static_cast<std::uint32_t>(m.size()));
        for (auto const& c : m) {
            p.WriteU8(0);
            p.WriteU8(static_cast<std::uint8_t>(c[0]));
            p.WriteU8(static_cast<std::uint8_t>(c[1]));
            p.WriteU32(c[2]);
            // A row may stop after the id: {2, 1, 1001} is slot 2, type 1, id 1001 with no LP and
            // no plus value. The plus value is the fifth entry, so a row that sets it must also
            // give the LP, as {1, 1, 1011, 0, 4} does.
            p.WriteU32(c.size() > 3 ? c[3] : 0);
            p.WriteU8(static_cast<std::uint8_t>(c.size() > 4 ? c[4] : 0));
            p.WriteU16(0);
            p.WriteU16(0);
        }
    }
    // Goes through the manager's own reader, so the tests fill the model the same way the pane
    // does on a message.
    CInPacket in = CInPacket::FromPayload(p.GetPayload(), p.GetLength());
    CCapsuleMachineMan::GetInstance()->ReadMachines(in);
}

// A draw that answers from a list, then 0; counts its calls.
struct Draws {
    std::deque<int> next;
    int calls = 0;
    int operator()(int range)
    {
        ++calls;
        // An exhausted list answers 0, which as a redraw means the lowest colour not tried yet.
        int v = next.empty() ? 0 : next.front();
        if (!next.empty())
            next.pop_front();
        // Keeps a listed value inside the range asked for, as a real draw would be: 5 with a range
        // of 3 gives 2.
        return v % range;
    }
};

class cardcapsule_Preview : public ::testing::Test {
protected:
    // The model reads the region's feature switches.
    void SetUp() override { region = std::make_unique<TextTestRegion>("korea", TestDialogFiles()); }
    void TearDown() override
    {
        // The manager outlives a single test unless it is deleted, and its machines would then
        // show up in the next one. It goes while the region it reads is still there.
        delete CCapsuleMachineMan::Published();
        region.reset();
    }
    std::unique_ptr<TextTestRegion> region;
};

TEST_F(cardcapsule_Preview, AnEmptyModelEndsTheSearch)
{
    Draws d;
    // std::function copies its target. Without std::ref the draw would work on a copy, and d.calls
    // would stay 0 here.
    SCardCapsulePreview p = DrawCardCapsulePreview({}, std::ref(d));
    EXPECT_EQ(p.type, -1);
    // The ranges asked for are 4 and 3 for the colour and slot, then 3, 2 and 1 as the colours run
    // out.
    EXPECT_LE(d.calls, 2 + 3) << "one colour and slot, then at most three more colours";
}

TEST_F(cardcapsule_Preview, TwoPreviewsNeverShowTheSameCapsule)
{
    // Machine 0 holds player 1001 at slot 2; machine 2 item 50001 at slot
    // 2; the others nothing there.
    LoadMachines({{{2, 1, 1001}}, {}, {{2, 2, 50001}}, {}});
    Draws d;
    // The slot is 1 + draw(3), so a listed 1 means slot 2.
    d.next = {0, 1};  // colour 0, slot 2
    SCardCapsulePreview first = DrawCardCapsulePreview({}, std::ref(d));
    EXPECT_EQ(first.colour, 0);
    EXPECT_EQ(first.slot, 2);
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.id, 1001u);
    // The second draws colour 0 again: redrawn among the colours left
    // (1, 2, 3) until machine 2's item differs.
    d.next = {0, 1, 1};
    SCardCapsulePreview second = DrawCardCapsulePreview(first, std::ref(d));
    EXPECT_EQ(second.colour, 2);
    EXPECT_EQ(second.type, 2);
    EXPECT_EQ(second.id, 50001u);
    // A single machine: the second preview can only repeat it, and the
    // search still ends.
    LoadMachines({{{1, 0, 0}}});
    // Colour 0 and slot 1, where the one capsule has type 0 and id 0. That still differs from the
    // default preview's type of -1, so the first draw is accepted at once.
    d.next = {0, 0};
    SCardCapsulePreview only = DrawCardCapsulePreview({}, std::ref(d));
    // A fresh counter, because d.calls already includes the draws made above.
    Draws again;
    again.next = {0, 0};
    SCardCapsulePreview repeat = DrawCardCapsulePreview(only, std::ref(again));
    EXPECT_LE(again.calls, 2 + 3);
    EXPECT_NE(repeat.colour, -1);
}

class cardcapsule_Pane : public TCardDialogSuite<GraphSuite> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files = TestDialogFiles();
        for (char const* name : {"_cardcapsule.xml", "_cardcapsulepreview.xml"})
            files[std::string("xml/") + name] = SampleLayoutWithTestImages(name);
        // The capsule layout is nested in a small host pane as its child 0, so it is created
        // through a parent instead of standing alone.
        files["xml/_probe.xml"] = "<pane name='probe' width='700' height='80'><inr pane='_cardcapsule' x='0' y='0' visible='1'/></pane>";
        OpenRigOn(files);
        host = new TPartedInitPane<CPane>(u"xml\\_probe.xml", 0);
        // Must come before Create, which is when child 0 is built; the cast below checks that it
        // became a PCardCapsule.
        host->RegisterChildCreator(&NewPane<PCardCapsule>, SStaticID {0});
        ASSERT_TRUE(host->Create());
        pane = dynamic_cast<PCardCapsule*>(host->GetChildByIndex(0));
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        // One test switches this feature on; it is removed here so that the others start without
        // it.
        GetFeatureMap()->RemoveKey(static_cast<eFeatures>(kTestServerFeature));
        // The panes are let go before the managers are deleted and the rig is closed. `pane` is a
        // plain pointer into the host's tree and must not be used after this.
        host = nullptr;
        delete CCapsuleMachineMan::Published();
        delete CMyInfo::Published();
        CloseRig();
    }
    void Click(int child)
    {
        // Calls the handler directly with a one-level id, so no mouse position or hit test is
        // involved.
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    ZRef<TPartedInitPane<CPane>> host;
    PCardCapsule* pane = nullptr;
};

TEST_F(cardcapsule_Pane, AsksForTheMachinesAndInvites)
{
    ASSERT_EQ(sent.sent.size(), 1u);
    // Creating the pane is enough to send the request. The bytes are the message id 145, low byte
    // first, and then the one-byte body 1.
    EXPECT_EQ(sent.Wire(0), (std::vector<std::uint8_t> {145, 0, 1}));
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(1))->GetText(), u"캡슐 아이템으로 행운을 잡아 보세요.");
    // One machine with one capsule, in the same 16-byte form as LoadMachines: slot 1, type 0, id
    // 0, bonus LP 30000.
    CSendPacket p;
    p.WriteU32(1);
    p.WriteU32(1);
    for (std::uint8_t b : {0, 1, 0})
        p.WriteU8(b);
    p.WriteU32(0);
    p.WriteU32(30000);
    p.WriteU8(0);
    p.WriteU16(0);
    p.WriteU16(0);
    CInPacket in = CInPacket::FromPayload(p.GetPayload(), p.GetLength());
    EXPECT_EQ(pane->OnPacket(kCapsuleMachinesMessage, in), 1);
    EXPECT_EQ(CCapsuleMachineMan::GetInstance()->MachineCount(), 1);
}

TEST_F(cardcapsule_Pane, TheButtonOnATestServerOnlyRefuses)
{
    GetFeatureMap()->SetAt(static_cast<eFeatures>(kTestServerFeature), 1);
    Click(4);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"테스트 서버에서 이용할 수 없는 기능입니다."});
    // The single message is the request from the pane's creation, so the click added none.
    EXPECT_EQ(sent.sent.size(), 1u);
}

TEST_F(cardcapsule_Pane, APendingBingoCardAsksFirst)
{
    CMyInfo::GetInstance()->m_bingoCardOffer = 1;
    CSendPacket boards;
    // Three boards just reach kCardCapsuleOpenBingoCards; with two, the click would go on without
    // a question. Each board here takes 1 + 24 * 4 + 1 = 98 bytes.
    boards.WriteU32(3);
    for (int b = 0; b < 3; ++b) {
        boards.WriteU8(static_cast<std::uint8_t>(b));
        for (int i = 0; i < 1 + 11 + 11 + 1; ++i)
            boards.WriteU32(0);
        boards.WriteU8(0);
    }
    CInPacket in = CInPacket::FromPayload(boards.GetPayload(), boards.GetLength());
    CMyBingoPool::GetInstance()->ReadBoards(in);
    ASSERT_EQ(CMyBingoPool::GetInstance()->CountOpenBoards(), 3);
    boxAnswer = IDNO;
    Click(4);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"이동할 경우 빙고카드를 획득할 수 없습니다.\n이동하시겠습니까?"});
    EXPECT_EQ(sent.sent.size(), 1u) << "no stays on the card screen and sends nothing";
    // The offer survives a no, which is why the second click below asks again.
    EXPECT_EQ(CMyInfo::GetInstance()->m_bingoCardOffer, 1);
    boxAnswer = IDYES;
    Click(4);
    ASSERT_EQ(sent.sent.size(), 2u);
    // Index 0 is the request from the pane's creation, so the bingo message is the second one
    // sent.
    EXPECT_EQ(sent.sent[1].id, kCardCapsuleBingoMessage);
    EXPECT_TRUE(sent.sent[1].fields.empty());
    EXPECT_EQ(CMyInfo::GetInstance()->m_bingoCardOffer, 0);
    // The fixture's TearDown does not delete this pool, so the test does it itself.
    delete CMyBingoPool::Published();
}

} // namespace

TEST_F(cardcapsule_Pane, ThePreviewsAreCardFaceIconsFilledByTheCapsulesType)
{
    // Machine 0: a +4 card of player 1011 at slot 1 without LP; machine 1:
    // an item at slot 1 with LP, nothing at slot 2; machine 2: type 7.
    LoadMachines({{{1, 1, 1011, 0, 4}}, {{1, 2, 700100, 500}, {2, 0, 0}}, {{1, 7, 5}}, {}});
    struct Case {
        int colour, slot;
        std::int32_t type;
        std::uint32_t id;
        // The expected return value: false only for the type 7 capsule, whose other fields must
        // then all be zero.
        bool filled;
        std::uint32_t player;
        int plus;
        std::int32_t item;
        bool lp;
    } const cases[] = {
        {0, 1, 1, 1011, true, 1011, 4, 0, false},
        {1, 1, 2, 700100, true, 0, 0, 700100, true},
        {1, 2, 0, 0, true, 0, 0, 0, true}, // the machine's slot-1 capsule gives the LP flag
        {2, 1, 7, 5, false, 0, 0, 0, false},
    };
    for (Case const& c : cases) {
        // Built by hand, with no draw. Type and id are taken from the preview while the LP flag
        // and the plus value come from the loaded machines, so each row has to agree with the
        // model above.
        SCardCapsulePreview preview;
        preview.colour = c.colour;
        preview.slot = c.slot;
        preview.type = c.type;
        preview.id = c.id;
        SCardCapsuleIconContent content;
        EXPECT_EQ(CardCapsuleIconContent(preview, content), c.filled) << c.colour << " " << c.slot;
        EXPECT_EQ(content.player, c.player);
        EXPECT_EQ(content.plus, c.plus);
        EXPECT_EQ(content.item, c.item);
        EXPECT_EQ(content.isLP, c.lp) << c.colour << " " << c.slot;
    }
    for (int i : {2, 3})
        EXPECT_NE(dynamic_cast<CPlayerCardFaceIconPane*>(pane->GetChildByIndex(i)), nullptr) << i;
}
