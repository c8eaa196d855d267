// The champions-league team management: the refused items with the
// mode's box and nothing sent, the season's copy of a team change (64) for
// the own user and for another, and the local user rebuilt from the season
// on 116 and 117.
#include "client/screens/worldcup/modeteammgmt.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/shop.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/screens/rooms/roomteamlists.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

class afcteammgmt_Screen : public QuestSuite {
protected:
    static constexpr std::uint32_t kOwn = 1001; // the test host's user number
    void SetUp() override
    {
        QuestSuite::SetUp();
        COBLeagueContext& c = *league->GetContext();
        c.m_afc.id = 78001;
        c.m_afcSquad.RemoveAll();
        for (std::uint32_t id : {78201u, 78202u}) {
            OBMMPlayer p;
            p.playerId = id;
            c.m_afcSquad.AddTail(p);
        }
    }
    COBLeagueContext& Context() { return *league->GetContext(); }
    // The season's squad at the codes and fatigues given in its order, the
    // local user built from it and the screen opened over it.
    ZRef<CAFCTeamMgmtPane> OpenOver(std::uint16_t const* codes, std::int32_t const* fatigue)
    {
        int k = 0;
        for (OBMMPlayer& p : Context().m_afcSquad) {
            std::fill(std::begin(p.positions), std::end(p.positions), codes[k]);
            p.status.fatigue = static_cast<std::uint16_t>(fatigue[k++]);
        }
        BuildAfcLocalUser();
        ZRef<CAFCTeamMgmtPane> pane = new CAFCTeamMgmtPane();
        EXPECT_TRUE(pane->Create(0));
        pane->Show(1, 0);
        pane->OnInitialUpdate();
        return pane;
    }
    static CSendPacket Takers(std::uint32_t user)
    {
        CSendPacket p(64);
        p.WriteU8(4);
        p.WriteU32(user);
        for (std::uint32_t v : {78201u, 78202u, 78201u, 78202u, 78202u})
            p.WriteU32(v);
        p.WriteU32(0);
        return p;
    }
};

TEST_F(afcteammgmt_Screen, ItemsOffTheShortListAreRefusedWithTheModesBoxAndNothingSent)
{
    OBItemInfo named;
    named.key = 78601;
    named.itemCode = 850100;
    named.name = ZXStringW(u"체력 회복제");
    named.saleState = u'O';
    CShop::GetInstance()->AddItemInfo(named);
    ZRef<CAFCTeamMgmtPane> pane = new CAFCTeamMgmtPane();
    connection.sent.clear();
    EXPECT_EQ(pane->OnUseItem(850100, 1), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"<font color='blue'>AFC 챔피언스리그</font> 팀관리창 에서는\n<font color='green'> 체력 "
                             u"회복제</font> 아이템을 사용 할 수 없습니다.");
    EXPECT_EQ(pane->OnUseItem(850300, 1), 1) << "an item the catalogue lacks";
    EXPECT_EQ(host.boxes.size(), 1u);
    // 622000 goes where the plain team management sends it, without the
    // refusal.
    ZRef<CTeamMgmtPane> plain = new CTeamMgmtPane(kTeamMgmtLayout, 0, kModeTeamMgmtMoveStyle);
    EXPECT_EQ(pane->OnUseItem(622000, 1), plain->OnUseItem(622000, 1));
    EXPECT_EQ(host.boxes.size(), 1u) << "no refusal for 622000";
    EXPECT_EQ(connection.sent.size(), 0u);
}

TEST_F(afcteammgmt_Screen, TheSeasonKeepsTheOwnUsersTakersAndIgnoresAnotherUsers)
{
    ZRef<CAFCTeamMgmtPane> pane = new CAFCTeamMgmtPane();
    CInPacket other = Incoming(Takers(2002));
    pane->OnPacket(64, other);
    EXPECT_EQ(Context().m_afc.tactics.roles[0], 0u) << "another user's (side 2) takers change nothing";
    CInPacket own = Incoming(Takers(kOwn));
    pane->OnPacket(64, own);
    EXPECT_EQ(Context().m_afc.tactics.roles[0], 78201u) << "captain";
    EXPECT_EQ(Context().m_afc.tactics.roles[1], 78202u) << "penalty taker, last on the wire";
}

TEST_F(afcteammgmt_Screen, TheRoomStateMessagesRebuildTheLocalUserFromTheSeason)
{
    Context().m_afc.tactics.formationId = 5;
    ZRef<CAFCTeamMgmtPane> pane = new CAFCTeamMgmtPane();
    connection.sent.clear();
    for (int id : {116, 117}) {
        CSendPacket p(static_cast<WORD>(id));
        CInPacket in = Incoming(p);
        EXPECT_EQ(pane->OnPacket(id, in), 1) << id;
    }
    USERINFO const* me = CGameContext::GetInstance()->FindMyUser();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->baseTeamId, 78001);
    EXPECT_EQ(me->teamAttribute, 0);
    SFormationSlots tactics;
    std::memcpy(&tactics, me->tactics, std::min(sizeof tactics, sizeof me->tactics));
    EXPECT_EQ(tactics.formationId, 5u);
    EXPECT_EQ(Sent(18), 0) << "no line-up upload";
}

// The move button sends the season's takers, as the local user's side holds
// them, with the starters as markers: the screen keeps no takers of its own.
TEST_F(afcteammgmt_Screen, TheMoveButtonSendsTheSeasonsTakersAndStartersAsMarkers)
{
    SFormationSlots& t = Context().m_afc.tactics;
    // captain, penalty, free kick, left corner, right corner
    const std::uint32_t roles[5] = {78201u, 78202u, 78202u, 78201u, 78202u};
    std::copy(std::begin(roles), std::end(roles), std::begin(t.roles));
    std::uint16_t codes[2] = {5, 32}; // a starter and a substitute
    int k = 0;
    for (OBMMPlayer& p : Context().m_afcSquad)
        std::fill(std::begin(p.positions), std::end(p.positions), codes[k++]);
    ZRef<CAFCTeamMgmtPane> pane = new CAFCTeamMgmtPane();
    CSendPacket state(116);
    CInPacket in = Incoming(state);
    pane->OnPacket(116, in);
    connection.sent.clear();
    pane->OnAppEvent2049(0);
    ASSERT_EQ(Sent(68), 1);
    std::vector<std::uint8_t> expected {CGameContext::GetInstance()->gameType, 1, 4};
    for (std::uint32_t v : {78201u, 78201u, 78202u, 78202u, 78202u, 78201u, 0u, 0u})
        for (int b = 0; b < 4; ++b)
            expected.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    EXPECT_EQ(LastBody(68), expected);
}

// The screen's own lists are the season's club as the local user's record
// holds it: the starters and the bench in their lists, a pick shows his
// card, the notices' predicate picks the first starter, then the bench,
// and the swap marker asks the swap of the pick (68/2, applied at once).
TEST_F(afcteammgmt_Screen, TheOwnListsShowTheSeasonsClubAndThePickSwapsWithAnotherItem)
{
    // Two starters and a substitute; the second starter is tired.
    const std::uint16_t codes[3] = {0, 5, 32};
    const std::int32_t fatigue[3] = {0, 85, 0};
    OBMMPlayer sub;
    sub.playerId = 78203;
    Context().m_afcSquad.AddTail(sub);
    ZRef<CAFCTeamMgmtPane> pane = OpenOver(codes, fatigue);
    _PMyPlayerList* starting = pane->OwnStartingList();
    _PMyPlayerList* bench = pane->OwnBenchList();
    ASSERT_NE(starting, nullptr);
    ASSERT_NE(bench, nullptr);
    ASSERT_EQ(starting->Items().GetCount(), 2);
    EXPECT_EQ(starting->ItemRecord(0)->PlayerId, 78201u) << "the goalkeeper first";
    EXPECT_EQ(starting->ItemRecord(1)->PlayerId, 78202u);
    ASSERT_EQ(bench->Items().GetCount(), 1);
    EXPECT_EQ(bench->ItemRecord(0)->PlayerId, 78203u);

    auto tired = [](INSTANTPLAYER const& p) { return p.Status.fatigue >= 80; };
    EXPECT_TRUE(pane->SelectFirstPlayerWhere(tired));
    EXPECT_EQ(pane->SelectedPlayer(), 78202u) << "the starting list before the bench";
    EXPECT_EQ(starting->GetCurSel(), 1);
    EXPECT_EQ(bench->GetCurSel(), -1);
    EXPECT_FALSE(pane->SelectFirstPlayerWhere([](INSTANTPLAYER const&) { return false; }));
    EXPECT_EQ(pane->SelectedPlayer(), 78202u) << "no match changes nothing";
    EXPECT_TRUE(pane->SelectFirstPlayerWhere([](INSTANTPLAYER const& p) { return p.PositionCodes[0] >= 32; }));
    EXPECT_EQ(pane->SelectedPlayer(), 78203u);
    EXPECT_EQ(bench->GetCurSel(), 0);
    EXPECT_EQ(starting->GetCurSel(), -1);

    connection.sent.clear();
    EXPECT_TRUE(pane->TrySwap(78202u));
    ASSERT_EQ(Sent(68), 1);
    const std::vector<std::uint8_t> body = LastBody(68);
    ASSERT_EQ(body.size(), 20u);
    EXPECT_EQ(body[1], 1) << "the season's edits apply at once";
    EXPECT_EQ(body[2], 2);
    EXPECT_EQ(body[3] | body[4] << 8 | body[5] << 16, 78203) << "the pick";
    EXPECT_EQ(body[7] | body[8] << 8 | body[9] << 16, 78202) << "the target";
    EXPECT_EQ(pane->SelectedPlayer(), 0u) << "the pick is let go when the swap goes out";

    // The answer exchanges their places, and the lists show it.
    CSendPacket reply(64);
    reply.WriteU8(2);
    for (std::uint32_t v : {kOwn, 78203u, 78202u})
        reply.WriteU32(v);
    CInPacket in = Incoming(reply);
    EXPECT_EQ(pane->OnPacket(64, in), 1);
    ASSERT_EQ(starting->Items().GetCount(), 2);
    EXPECT_EQ(starting->ItemRecord(1)->PlayerId, 78203u);
    ASSERT_EQ(bench->Items().GetCount(), 1);
    EXPECT_EQ(bench->ItemRecord(0)->PlayerId, 78202u);
}

// The own lists' recovery buttons: an item's ([6/0/12/i/20]) asks the LP
// of its player's fatigue, all ([6/0/13]) the sum, each confirmed before
// 135 goes out as the stand-alone screen's (apply 1) with the player (0:
// all); nothing to recover is told and sends nothing.
TEST_F(afcteammgmt_Screen, TheRecoveryButtonsAskTheirLpAndSend135)
{
    const std::uint16_t codes[2] = {0, 5};
    const std::int32_t fatigue[2] = {11, 0};
    ZRef<CAFCTeamMgmtPane> pane = OpenOver(codes, fatigue);
    connection.sent.clear();
    struct Case {
        int item; // -1: recover all
        std::uint32_t player;
        bool sent;
        char16_t const* box;
    };
    for (Case const& c : {Case {0, 78201, true, u"200 LP"}, Case {1, 78202, false, u"회복할 체력이 없습니다."},
                          Case {-1, 0, true, u"전체 선수의 체력을 회복하는 데"}}) {
        const int before = Sent(kRecoveryMessage);
        // The box answered with its OK (the question's yes).
        std::u16string asked;
        loop.Then([&asked] {
            CPane* box = questdata::TopPane();
            ASSERT_NE(box, nullptr);
            if (auto* t = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(kMsgText)))
                asked = t->GetText();
            ZRef<CPaneID> ok = CPaneID::Make({kMsgButton2});
            box->OnChildBtnClicked(ok.get(), 0);
        });
        ZRef<CPaneID> id = c.item < 0 ? CPaneID::Make({kTmOwn, kTmOwnStarting, kTmRecoverAll})
                                      : CPaneID::Make({kTmOwn, kTmOwnStarting, kTmStartingList, c.item, kTmItemRecover});
        EXPECT_EQ(pane->OnChildBtnClicked(id.get(), 0), 1) << c.item;
        EXPECT_TRUE(loop.script.empty()) << c.item;
        EXPECT_NE(asked.find(c.box), std::u16string::npos) << c.item;
        ASSERT_EQ(Sent(kRecoveryMessage), before + (c.sent ? 1 : 0)) << c.item;
        if (!c.sent)
            continue;
        const std::vector<std::uint8_t> rq = LastBody(kRecoveryMessage);
        ASSERT_EQ(rq.size(), 14u);
        EXPECT_EQ(rq[1], 1) << "the stand-alone screen's";
        EXPECT_EQ(static_cast<std::uint32_t>(rq[6] | rq[7] << 8 | rq[8] << 16 | rq[9] << 24), c.player);
    }
}
