// The stand-alone team management screen's accessory slots and 3D preview
// on the sample layout: a pick fills the slots from what the item pool
// holds on the player and builds the preview record (the squad listed
// captain first); equip, try-on and take-off with their refusals; a slot
// click; the item pool's answer shows the player again. The room screen
// hides these panes.
#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/rooms/teammgmtsave.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/team/teammgmtroad.h"

#include "client/screens/squad/playermgt.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Kind 1 single (slot 0), kind 2 paired (slots 1, 2), 13 the personal
// trainer, 11 with a ceremony.
std::map<std::uint32_t, SAccessoryInfo> const& Catalogue()
{
    static const std::map<std::uint32_t, SAccessoryInfo> m = [] {
        std::map<std::uint32_t, SAccessoryInfo> c;
        auto put = [&](std::uint32_t code, int kind, int model, char16_t const* name) {
            SAccessoryInfo& i = c[code];
            i.kind = kind;
            i.paired = IsPairedAccessoryKind(kind);
            i.model = model;
            i.colour = static_cast<std::uint32_t>(model % 7);
            i.base = code;
            i.name = name;
        };
        for (int s = 0; s < kAccessorySlots; ++s)
            put(kAccessoryDefaults[s], s + 1, 900 + s, u"기본");
        put(500001, 1, 11, u"모자");
        put(500002, 2, 22, u"<i>밴드");
        put(500003, 2, 33, u"다른 밴드");
        put(500004, 1, 44, u"다른 모자");
        return c;
    }();
    return m;
}

SAccessoryInfo const* Look(std::uint32_t code)
{
    auto it = Catalogue().find(code);
    return it == Catalogue().end() ? nullptr : &it->second;
}

void PutOnPlayer(std::uint32_t player, std::uint32_t serial, std::uint32_t code)
{
    OBUserPlayerInventory e;
    e.Set<std::uint32_t>(0, player);
    e.Set<std::uint32_t>(4, serial);
    e.Set<std::uint32_t>(8, code);
    SYSTEMTIME expiry {};
    expiry.wYear = 2099;
    expiry.wMonth = 1;
    expiry.wDay = 1;
    e.Set<SYSTEMTIME>(28, expiry);
    e.Set<std::int32_t>(60, 1);
    CUserItemPool::GetInstance()->own.SetPlayerInventory(e);
}

void EmptyPlayerItems()
{
    const std::uint8_t body[] = {0, 0, 0, 0};
    CInPacket in = CInPacket::FromPayload(body, sizeof body);
    in.ReadU16();
    CUserItemPool::GetInstance()->own.ReadPlayerInventories(in);
}

class teammgmt_Accessories : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetHeadlessBoxAnswering(true);
        // The owned items' products: worn items count while they run.
        for (std::uint32_t code : {500001u, 500002u, 500003u})
            items.Add(code, false);
        CTeamMgmtPaneSave::SetAccessoryLookup(&Look);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.ownTeam = new INSTANTTEAM();
        ctx.ownTeam->TeamId = 21;
        for (std::uint32_t id : {1029u, 1030u, 1031u}) {
            INSTANTPLAYER p;
            p.PlayerId = id;
            p.Name = ZXStringW(id == 1030 ? u"주장" : u"선수");
            ctx.ownTeam->Players.SetAt(static_cast<std::int32_t>(id),
                                       ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(p)));
        }
        // The captain, in the own league team that team record 0 follows.
        CMyInfo::GetInstance()->m_teamRecord.tacticSets[0].roles[0] = 1030;
        PutOnPlayer(1030, 71, 500001);
        PutOnPlayer(1030, 72, 500002);
        PutOnPlayer(1031, 73, 500003);
        screen = new CTeamMgmtPaneSave();
        ASSERT_TRUE(screen->Create(0));
        screen->Show(1, 0);
        screen->OnInitialUpdate();
    }
    void TearDown() override
    {
        screen = nullptr;
        EmptyPlayerItems();
        CGameContext::GetInstance()->ownTeam = nullptr;
        CMyInfo::GetInstance()->m_teamRecord.tacticSets[0].roles[0] = 0;
        CTeamMgmtPaneSave::SetAccessoryLookup(nullptr);
        SetMessageBoxResponder(nullptr);
        LobbySuite::TearDown();
    }
    static SAccessoryItem Owned(std::uint32_t code, std::uint32_t serial, std::uint32_t owner = 0)
    {
        return {code, serial, owner, kAccessoryPoolState, true};
    }
    std::u16string RowName(int slot)
    {
        CPane* row = screen->AccessoryList()->GetChildByIndex(slot);
        auto* name = row ? dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(PAccessorlist::kRowName)) : nullptr;
        return name ? std::u16string(name->GetText()) : u"?";
    }
    TestCatalogue items;
    ZRef<CTeamMgmtPaneSave> screen;
    std::vector<std::u16string> boxes;
};

TEST_F(teammgmt_Accessories, APickFillsTheSlotsAndThePreviewRecordOfTheCaptainFirstSquad)
{
    ASSERT_NE(screen->AccessoryList(), nullptr);
    ASSERT_NE(screen->PreviewControl(), nullptr);
    // The squad of the preview: the captain first.
    ASSERT_EQ(screen->Preview3D().size(), 3u);
    EXPECT_EQ(screen->Preview3D()[0].playerId, 1030u);
    EXPECT_EQ(screen->PreviewIndex(), 0);
    // Before a pick: empty slots, the frame in the preview's place.
    EXPECT_EQ(screen->AccessorySlots().Slots()[0].code, 0u);
    EXPECT_TRUE(screen->GetChildByIndex(kTmAccessoryList)->IsVisible());
    EXPECT_TRUE(screen->GetChildByIndex(kTmPreviewFrame)->IsVisible());
    EXPECT_FALSE(screen->GetChildByIndex(kTmPreview3D)->IsVisible());

    screen->SelectPlayer(1030);
    CAccessorySlots const& slots = screen->AccessorySlots();
    EXPECT_EQ(slots.Slots()[0].code, 500001u);
    EXPECT_EQ(slots.Slots()[0].serial, 71u);
    EXPECT_EQ(slots.Slots()[1].code, 500002u);
    EXPECT_TRUE(slots.Equipped(1));
    // The second slot of the pair and the rest: the default look.
    EXPECT_EQ(slots.Slots()[2].code, kAccessoryDefaults[2]);
    EXPECT_FALSE(slots.Equipped(2));
    // The rows show the names as they are (escaped before the markup).
    EXPECT_EQ(RowName(0), u"모자");
    EXPECT_EQ(RowName(1), u"<i>밴드");
    EXPECT_EQ(RowName(13), u"기본");
    SPreviewRecord const& r = screen->PreviewRecord();
    EXPECT_EQ(r.player, 1030u);
    EXPECT_TRUE(r.captain);
    EXPECT_EQ(r.models[0], 11);
    EXPECT_EQ(r.models[1], 22);
    // No player viewer in the tests: the control stays hidden, the frame
    // stays shown.
    EXPECT_FALSE(screen->GetChildByIndex(kTmPreview3D)->IsVisible());
    EXPECT_TRUE(screen->GetChildByIndex(kTmPreviewFrame)->IsVisible());

    // Another player: his own items, not the captain.
    screen->SelectPlayer(1031);
    EXPECT_EQ(screen->PreviewIndex(), 2);
    EXPECT_EQ(screen->AccessorySlots().Slots()[1].code, 500003u);
    EXPECT_EQ(screen->AccessorySlots().Slots()[0].code, kAccessoryDefaults[0]);
    EXPECT_FALSE(screen->PreviewRecord().captain);
    EXPECT_EQ(screen->PreviewRecord().player, 1031u);
}

TEST_F(teammgmt_Accessories, EquipSendsKind5AndItsRefusalsSendNothing)
{
    // Without a pick nothing happens.
    screen->EquipItem(Owned(500003, 90));
    EXPECT_EQ(Sent(89), 0);
    EXPECT_TRUE(boxes.empty());

    screen->SelectPlayer(1030);
    // A second band of the paired kind: 89 {5, code, player, serial}.
    screen->EquipItem(Owned(500003, 90));
    ASSERT_EQ(Sent(89), 1);
    const std::vector<std::uint8_t> want {5, 0x23, 0xA1, 0x07, 0x00, 0x06, 0x04, 0, 0, 90, 0, 0, 0};
    EXPECT_EQ(LastBody(89), want);
    EXPECT_TRUE(boxes.empty());
    // The test server reads the body whole and answers it.
    EXPECT_TRUE(ob2test::AnswerItemPool(LastBody(89)));

    struct Case {
        SAccessoryItem item;
        char16_t const* text; // as shown, without the markup; nullptr: refused without a text
    } const cases[] = {
        // A second cap of a single kind, naming the worn one.
        {Owned(500004, 91), u"모자 는 하나만 장착할 수 있습니다.\n해제 후 장착 해주세요."},
        // An item worn by another player already.
        {Owned(500003, 73, 1031), u"다른 밴드 아이템 장착 실패 하였습니다."},
        // No serial.
        {Owned(500003, 0), u"다른 밴드 아이템 장착 실패 하였습니다."},
        // Not in the catalogue.
        {Owned(777, 92), nullptr},
    };
    for (Case const& c : cases) {
        boxes.clear();
        screen->EquipItem(c.item);
        EXPECT_EQ(Sent(89), 1) << c.item.code;
        if (c.text) {
            ASSERT_EQ(boxes.size(), 1u) << c.item.code;
            EXPECT_EQ(boxes[0], c.text);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.item.code;
        }
    }
}

TEST_F(teammgmt_Accessories, TryOnShowsACopySendingNothingAndASlotClickTakesItOffAgain)
{
    screen->SelectPlayer(1031);
    // 1031 wears 500003 in slot 1: a tried band goes to slot 2.
    screen->PreviewItem(Owned(500002, 95));
    EXPECT_EQ(screen->AccessorySlots().Slots()[2].code, 500002u);
    EXPECT_FALSE(screen->AccessorySlots().Equipped(2));
    EXPECT_EQ(screen->PreviewRecord().models[2], 22);
    EXPECT_EQ(Sent(89), 0);
    // The tried copy's button: back to the default look.
    ZRef<CPaneID> id = CPaneID::Make({kTmAccessoryList, 2, PAccessorlist::kRowButton});
    screen->OnChildBtnClicked(id.get(), 0);
    EXPECT_EQ(screen->AccessorySlots().Slots()[2].code, kAccessoryDefaults[2]);
    EXPECT_EQ(Sent(89), 0);
}

TEST_F(teammgmt_Accessories, TakeOffSendsKind6ForTheSelectedPlayersItemOnly)
{
    screen->SelectPlayer(1030);
    // Another player's item: the failure text, nothing sent.
    screen->UnequipItem(Owned(500003, 73, 1031));
    EXPECT_EQ(Sent(89), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"다른 밴드 아이템 해제 실패 하였습니다.");
    // His own cap through its slot's button: 89 {6, code, player, serial}.
    ZRef<CPaneID> id = CPaneID::Make({kTmAccessoryList, 0, PAccessorlist::kRowButton});
    screen->OnChildBtnClicked(id.get(), 0);
    ASSERT_EQ(Sent(89), 1);
    const std::vector<std::uint8_t> want {6, 0x21, 0xA1, 0x07, 0x00, 0x06, 0x04, 0, 0, 71, 0, 0, 0};
    EXPECT_EQ(LastBody(89), want);

    // The server's answer names the player: he is shown again, now without
    // the cap the pool no longer holds on him.
    EmptyPlayerItems();
    PutOnPlayer(1030, 72, 500002);
    const auto answer = ob2test::AnswerItemPool(LastBody(89));
    ASSERT_TRUE(answer);
    // Meanwhile the page shows someone else; the answer brings him back
    // on the player management page too.
    auto* page = dynamic_cast<PPlayerMangement*>(screen->GetChildByIndex(kTmPlayerManagementPage));
    ASSERT_NE(page, nullptr);
    page->SetPlayer(1031);
    CInPacket in = CInPacket::FromPayload(answer->payload.data(), answer->payload.size());
    in.ReadU16();
    EXPECT_EQ(screen->OnPacket(89, in), 0);
    EXPECT_EQ(screen->AccessorySlots().Slots()[0].code, kAccessoryDefaults[0]);
    EXPECT_TRUE(screen->AccessorySlots().Equipped(1));
    EXPECT_EQ(page->Player(), 1030u);
}

TEST_F(teammgmt_Accessories, TheRoomScreenHidesThePreviewAndTheSlots)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.RemoveAllUsers();
    ctx.SetLocalUsn(1001);
    ctx.AddUser(1001).slot = 0;
    ZRef<CRoomTeamMgmtPane> room = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
    ASSERT_TRUE(room->Create(0));
    for (int page : {kTmPreview3D, kTmPreviewFrame, kTmAccessoryList, kTmFirstItemMark, kTmLastItemMark})
        if (CPane* p = room->GetChildByIndex(page))
            p->Show(1, 0);
    room->Show(1, 0);
    room->OnInitialUpdate();
    for (int page : {kTmPreview3D, kTmPreviewFrame, kTmAccessoryList, kTmFirstItemMark, kTmLastItemMark}) {
        ASSERT_NE(room->GetChildByIndex(page), nullptr) << page;
        EXPECT_FALSE(room->GetChildByIndex(page)->IsVisible()) << page;
    }
    room->OnClose();
    room = nullptr;
    ctx.RemoveAllUsers();
}

} // namespace
