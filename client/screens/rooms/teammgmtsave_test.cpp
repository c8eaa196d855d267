// The stand-alone team management screen's player context menu: the
// captain and the four set-piece duties, in the block's roles, marked for
// the duties the player holds; the own team changed elsewhere (116, 117)
// and the recovery done (141) on the screen.
#include "client/screens/rooms/teammgmtsave.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/ui/common/panesearch.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/screens/rooms/matchentry_test_support.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/team/lockplayer.h"
#include "client/screens/team/playerlistpopup.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/screens/team/formationmain.h"
#include "client/data/managers/shop.h"
#include "client/ui/common/itemuse.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/team/teammgmtroad.h"

#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/polygongraph.h"

#include <gtest/gtest.h>

namespace {

TEST(teammgmt_WeeklyLeader, TheBoardBelongsToTheOwnTeamWhenItsLeaderIsTheLocalUser)
{
    CMyInfo& info = *CMyInfo::GetInstance();
    // Moving the record out leaves m_user null, which is already the first case checked below. The
    // user info and the board are singletons that outlive this test, so both the record and the
    // board's state are put back at the end.
    std::unique_ptr<SMyUserRecord> saved = std::move(info.m_user);
    CWeeklyLeaderBoardMgr& board = *CWeeklyLeaderBoardMgr::GetInstance();
    const CWeeklyLeaderBoardMgr::SState before = board.GetState();
    CWeeklyLeaderBoardMgr::SState state;
    state.values[kWeeklyLeaderUserValue] = 7001;
    board.SetState(state);
    EXPECT_FALSE(OwnTeamLeadsWeeklyBoard()) << "no local user";
    info.m_user = std::make_unique<SMyUserRecord>();
    info.m_user->userId = 7001;
    EXPECT_TRUE(OwnTeamLeadsWeeklyBoard());
    info.m_user->userId = 7002;
    EXPECT_FALSE(OwnTeamLeadsWeeklyBoard());
    // The other values of the state name no leader.
    state.values[kWeeklyLeaderUserValue] = 0;
    // The local user is 7002 by now and his serial does stand in the state, but at index 4 instead
    // of kWeeklyLeaderUserValue (5). A lookup that scanned all the values would wrongly answer
    // true here.
    state.values[4] = 7002;
    board.SetState(state);
    EXPECT_FALSE(OwnTeamLeadsWeeklyBoard());
    board.SetState(before);
    info.m_user = std::move(saved);
}

// Opens the screen on a team of two players that exists twice: as team record 0 in the game
// context (ownTeam) and as the league record the screen edits through OwnTeam(). Both copies start
// with the same ids and fatigue, so a test can tell when a reply was applied to one copy and
// missed in the other.
class teammgmt_SaveScreen : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetHeadlessBoxAnswering(true);
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.RemoveAllUsers();
        ctx.SetLocalUsn(1001);
        ctx.AddUser(1001).slot = 0;
        ctx.ownTeam = new INSTANTTEAM();
        SUserTeamRecord& own = CMyInfo::GetInstance()->m_teamRecord;
        // The league record belongs to a singleton, so it is copied here and written back in
        // TearDown; otherwise the next suite would start with these two players.
        saved = own;
        own = SUserTeamRecord {};
        // The team serial at offset 0 of the profile. The test of messages 116 and 117 expects
        // this 5001 as the csn of the rebuilt user record.
        own.profile.SetU32(0, 5001);
        // Different fatigue values, neither of them 0, let a test see which player was rested and
        // which was left alone.
        for (auto const& [id, fatigue] : {std::pair {1029u, 30}, std::pair {1030u, 45}}) {
            INSTANTPLAYER p;
            p.PlayerId = id;
            p.Status.fatigue = static_cast<std::int16_t>(fatigue);
            ctx.ownTeam->Players.SetAt(static_cast<std::int32_t>(id),
                                       ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(p)));
            OBMMPlayer q;
            q.playerId = id;
            q.status.fatigue = static_cast<std::int16_t>(fatigue);
            own.players.AddTail(q);
        }
        // The screen is made after both copies are filled, because it edits a record of its own
        // (m_own) that has to start out with these two players.
        screen = new CTeamMgmtPaneSave();
        ASSERT_TRUE(screen->Create(0));
        screen->Show(1, 0);
        screen->OnInitialUpdate();
        // Forgets whatever was sent while the screen opened, so that the tests count only the
        // messages they cause themselves.
        connection.sent.clear();
    }
    void TearDown() override
    {
        // The screen is let go first, while the team and the user it was built on are still there.
        screen = nullptr;
        CGameContext::GetInstance()->ownTeam = nullptr;
        CGameContext::GetInstance()->RemoveAllUsers();
        CMyInfo::GetInstance()->m_teamRecord = saved;
        LobbySuite::TearDown();
    }
    // Hands the screen a message the way it would arrive: the id in two bytes, low byte first
    // (0x0140 becomes 40 01), then the body. The id is read off again before OnPacket, because the
    // handlers expect the reader to stand at the first byte of the body.
    int Feed(WORD id, std::vector<std::uint8_t> const& body)
    {
        std::vector<std::uint8_t> payload {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
        payload.insert(payload.end(), body.begin(), body.end());
        CInPacket in = CInPacket::FromPayload(payload.data(), payload.size());
        in.ReadU16();
        return screen->OnPacket(id, in);
    }
    // The ids in the order they were sent. Comparing the whole list checks the order and also that
    // nothing else went out.
    std::vector<WORD> SentIds() const
    {
        std::vector<WORD> ids;
        for (auto const& s : connection.sent)
            ids.push_back(s.id);
        return ids;
    }
    // Reads the screen's copy of the team; the tests look at team record 0 separately. A player
    // who is not found gives -1, so that a lost player cannot pass for a rested one with fatigue
    // 0.
    int Fatigue(std::uint32_t id) const
    {
        for (OBMMPlayer const& p : screen->OwnTeam().players)
            if (p.playerId == id)
                return p.status.fatigue;
        return -1;
    }
    ZRef<CTeamMgmtPaneSave> screen;
    SUserTeamRecord saved;
};

TEST_F(teammgmt_SaveScreen, RecoveryDoneRestsThePlayersThenSavesAndTellsTheServer)
{
    // One player: only he rests.
    EXPECT_EQ(Feed(kRecoveryReply, {0x06, 0x04, 0, 0}), 0); // 1030
    EXPECT_EQ(Fatigue(1030), 0);
    EXPECT_EQ(Fatigue(1029), 30);
    EXPECT_EQ(CGameContext::GetInstance()->ownTeam->GetPlayer(1030)->Status.fatigue, 0);
    EXPECT_EQ(CGameContext::GetInstance()->ownTeam->GetPlayer(1029)->Status.fatigue, 30);
    // The team saved (68/9), then 16.
    EXPECT_EQ(SentIds(), (std::vector<WORD> {kTeamEditMessage, kTmFatigueResetMessage}));
    // Byte 0 of a team edit body is the game kind, byte 1 the apply flag and byte 2 the sub code,
    // which is why the tests look at index 2 to tell one edit from another.
    EXPECT_EQ(LastBody(kTeamEditMessage).at(2), kSaveTeamSubCode);
    EXPECT_TRUE(LastBody(kTmFatigueResetMessage).empty());
    // 0: everybody.
    Feed(kRecoveryReply, {0, 0, 0, 0});
    EXPECT_EQ(Fatigue(1029), 0);
    EXPECT_EQ(CGameContext::GetInstance()->ownTeam->GetPlayer(1029)->Status.fatigue, 0);
    // A short body changes nothing and sends nothing more.
    const std::size_t before = connection.sent.size();
    // Two bytes cannot hold the four-byte player id. Everybody is already rested at this point, so
    // a body that was acted on by mistake would show only in the number of messages sent.
    Feed(kRecoveryReply, {1, 0});
    EXPECT_EQ(connection.sent.size(), before);
}

TEST_F(teammgmt_SaveScreen, TheOwnTeamChangedElsewhereRebuildsTheRecordAndSavesTheTeam)
{
    for (WORD id : {kTmOwnTeamChanged, kTmOwnTeamChanged2}) {
        // Cleared in each round, so that the second message id cannot pass on the serial which the
        // first one wrote.
        CGameContext::GetInstance()->FindMyUser()->csn = 0;
        connection.sent.clear();
        EXPECT_EQ(Feed(id, {}), 0);
        USERINFO* me = CGameContext::GetInstance()->FindMyUser();
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->csn, 5001u) << id;
        // The rebuild has to replace the team record, not add to it: after the second round a
        // record that was appended would make the count 2.
        EXPECT_EQ(me->teamRecords.size(), 1u) << id;
        EXPECT_EQ(SentIds(), std::vector<WORD> {kTeamEditMessage}) << id;
        EXPECT_EQ(LastBody(kTeamEditMessage).at(2), kSaveTeamSubCode) << id;
    }
}

TEST_F(teammgmt_SaveScreen, ThePickedPlayerShowsOnTheCardInDetailUnlessTheGameKindIsTwo)
{
    PPlayerInfo2* card = screen->PlayerCard();
    ASSERT_NE(card, nullptr);
    CPane* name = card->GetChildByIndex(kInfoName);
    CPane* value = card->GetChildByIndex(kInfoValue);
    ASSERT_TRUE(name && value);
    EXPECT_EQ(card->Shown(), 0u);
    CGameContext& ctx = *CGameContext::GetInstance();
    // The game kind sits in the shared context, so it is kept here and restored after the loop for
    // the tests that follow.
    const std::int32_t kind = ctx.gameType;
    struct Case {
        std::int32_t gameType;
        bool detail;
    };
    // The detail flag swaps two children of the card: with kind 0 the value pane is visible and
    // the name pane hidden, with kind 2 it is the other way round.
    for (Case c : {Case {0, true}, Case {2, false}}) {
        ctx.gameType = c.gameType;
        screen->SelectPlayer(1029);
        EXPECT_EQ(card->Shown(), 1029u) << c.gameType;
        EXPECT_EQ(card->Side(), 0) << c.gameType;
        EXPECT_EQ(value->IsVisible(), c.detail) << c.gameType;
        EXPECT_EQ(name->IsVisible(), !c.detail) << c.gameType;
        // Picking the other player also makes the pick of 1029 in the next round a real change, so
        // the card has to be filled again under the new game kind.
        screen->SelectPlayer(1030);
        EXPECT_EQ(card->Shown(), 1030u) << c.gameType;
    }
    ctx.gameType = kind;
    // A player the own team does not hold empties the card.
    screen->ShowSelectedPlayer(4242);
    EXPECT_EQ(card->Shown(), 0u);
}

TEST_F(teammgmt_SaveScreen, TheFormationPageAsksTheNextFormationAndShowsItWithTheAnswer)
{
    std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
    // Formation 3 is stored a second time under key 2 with another name. That gives the neighbours
    // 1, 2 and 3: Next from 1 must ask for 2, and on 2 both buttons have somewhere to go.
    OBFormation f = *data->FindFormation(3);
    f.name = ZXStringW(u"3-5-2");
    data->m_formations.SetAt(2, f);
    CGameContext& ctx = *CGameContext::GetInstance();
    // Both copies start on formation 1, so that the check after the answer proves that each of
    // them was moved to 2.
    ctx.ownTeam->TacticSets[0].formationId = 1;
    screen->OwnTeam().tacticSets[0].formationId = 1;
    screen->ShowOwnSideView();
    EXPECT_FALSE(screen->GetChildByIndex(kTmTacticPage)->IsVisible());
    auto* page = dynamic_cast<PManageTeamMgmt*>(screen->GetChildByIndex(kTmFormationPage));
    ASSERT_NE(page, nullptr);
    PFormationEx* formation = page->Formation();
    ASSERT_NE(formation, nullptr);
    auto name = [&] { return static_cast<CTxtCtrl*>(formation->GetChildByIndex(PFormationEx::kName))->GetText(); };
    CPane* nav = formation->GetChildByIndex(PFormationEx::kNav);
    EXPECT_EQ(name(), u"4-3-3");
    // Formation 1 has nothing before it, so Previous is greyed.
    EXPECT_FALSE(nav->GetChildByIndex(PFormationEx::kPrevious)->IsEnabled());
    ZRef<CPaneID> next = CPaneID::Make({kTmFormationPage, 0, PFormationEx::kNav, PFormationEx::kNext});
    screen->OnChildBtnClicked(next.get(), 0);
    // The stand-alone screen's request applies at once (apply 1).
    const std::vector<std::uint8_t> body = LastBody(kTeamEditMessage);
    ASSERT_GE(body.size(), 7u);
    EXPECT_EQ(body[1], 1);
    EXPECT_EQ(body[2], kSetFormationSubCode);
    EXPECT_EQ(body[3], 2);
    // The screen takes no input while it waits for the reply, so a second click cannot ask again
    // from a formation that is about to change.
    EXPECT_FALSE(screen->IsEnabled());
    // The answer: formation 2 for the own team, shown with both buttons.
    Feed(kTeamEditReply, {kSetFormationSubCode, 0xE9, 0x03, 0, 0, 2, 0, 0, 0});
    // After the sub code come two four-byte numbers, low byte first: E9 03 00 00 is 0x3E9 = 1001,
    // the local user set in SetUp, and 02 00 00 00 is the formation.
    EXPECT_TRUE(screen->IsEnabled());
    EXPECT_EQ(screen->OwnTeam().tacticSets[0].formationId, 2u);
    EXPECT_EQ(ctx.ownTeam->TacticSets[0].formationId, 2u);
    EXPECT_EQ(name(), u"3-5-2");
    EXPECT_TRUE(nav->GetChildByIndex(PFormationEx::kPrevious)->IsEnabled());
    EXPECT_TRUE(nav->GetChildByIndex(PFormationEx::kNext)->IsEnabled());
}

// The saving screen's marking popup: the variant offers no opponent to
// mark, even given one; the penalty goes to the player, the close sends the
// takers at once (apply 1).
TEST_F(teammgmt_SaveScreen, TheMarkingPopupSetsTheRolesWithoutAMarkingAndEachChangeAndTheCloseSendThem)
{
    SUserTeamRecord other;
    OBMMPlayer p;
    p.playerId = 2071;
    for (std::uint16_t& c : p.positions)
        c = 3;
    other.players.AddTail(p);
    // The opponent is given with a player in his list, so a hidden marking combo comes from this
    // screen's kind of popup and not from having nobody to offer.
    screen->OpenMarkingPopup(nullptr, 1029, screen->OwnTeam(), &other);
    CPlayerListPopupMenu* popup = screen->MarkingPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->OffersMarking());
    EXPECT_FALSE(popup->GetChildByIndex(CPlayerListPopupMenu::kCombo)->IsVisible());
    // The click goes through the pane manager, so the popup's own handling and its report to the
    // screen are both exercised, which a direct call to the screen would skip.
    CPaneMan::GetInstance()->RouteNotify(popup->GetChildByIndex(CPlayerListPopupMenu::kPenalty)->GetPaneID(),
                                         NK_BTN_CLICKED, nullptr, 0);
    EXPECT_EQ(screen->OwnTeam().tacticSets[0].roles[1], 1029u);
    // A change (command 2) sends the takers as they stand, and so does the
    // close (command 1), which lets the popup go.
    ASSERT_EQ(Sent(kTeamEditMessage), 1);
    EXPECT_NE(screen->MarkingPopup(), nullptr);
    CPaneMan::GetInstance()->RouteNotify(popup->GetChildByIndex(CPlayerListPopupMenu::kClose)->GetPaneID(),
                                         NK_BTN_CLICKED, nullptr, 0);
    // The popup is gone after the close, so the raw pointer `popup` must not be used from here on.
    EXPECT_EQ(screen->MarkingPopup(), nullptr);
    ASSERT_EQ(Sent(kTeamEditMessage), 2);
    const std::vector<std::uint8_t> t = LastBody(kTeamEditMessage);
    ASSERT_GE(t.size(), 23u);
    EXPECT_EQ(t[1], 1) << "applied at once";
    EXPECT_EQ(t[2], kKickTakersSubCode);
    // The low two bytes of the four-byte player id at 19 to 22: 1029 is 0x0405, sent as 05 04, and
    // 5 + 4 * 256 gives 1029 again.
    EXPECT_EQ(t[19] | t[20] << 8, 1029) << "the penalty taker";
}

// The formation page: its graph follows the picked player, and its third
// tab shows the skill slots, one page at a time.
TEST_F(teammgmt_SaveScreen, TheFormationPagesGraphAndItsSkillTab)
{
    auto* page = dynamic_cast<PManageTeamMgmt*>(screen->GetChildByIndex(kTmFormationPage));
    ASSERT_NE(page, nullptr);
    PPlayerPentagonGraph* graph = page->Formation() ? page->Formation()->Pentagon() : nullptr;
    ASSERT_NE(graph, nullptr);
    screen->SelectPlayer(1030);
    INSTANTPLAYER const* p = CGameContext::GetInstance()->ownTeam->GetPlayer(1030);
    ASSERT_NE(p, nullptr);
    // The graph is compared with the effective stats of team record 0, the copy in the game
    // context, and not with the screen's league record.
    EXPECT_EQ(graph->LastValues(), PentagonGraphValues(p->EffectiveStats));
    ASSERT_NE(graph->Graph(), nullptr);
    EXPECT_FALSE(graph->Graph()->Series().empty());
    screen->ClearPlayerCard();
    EXPECT_TRUE(graph->Graph()->Series().empty());

    ASSERT_NE(page->Skills(), nullptr);
    auto* tabs = dynamic_cast<CSelCtrl*>(page->GetChildByIndex(PManageTeamMgmt::kTabs));
    ASSERT_NE(tabs, nullptr);
    for (int tab : {2, 1, 0}) {
        tabs->SelectItem(tab, 1, 0);
        // The page's child indexes double as the tab numbers, so `child == tab` is the whole rule.
        // Renumbering these children without the tabs would show the wrong page.
        for (int child : {PManageTeamMgmt::kFormation, PManageTeamMgmt::kLocker, PManageTeamMgmt::kSkills})
            EXPECT_EQ(page->GetChildByIndex(child)->IsVisible(), child == tab) << tab << "/" << child;
    }
}

TEST_F(teammgmt_SaveScreen, AnItemUsedOnTheOwnTeamGoesOutAndItsAnswerRestsBothCopies)
{
    // The path names no existing catalogue, so the shop knows just the one item added below.
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    OBItemInfo p;
    p.key = p.itemCode = 610500;
    shop.AddItemInfo(p);
    // The whole-team rest: the request goes out as offered and the answer
    // rests team record 0 and the screen's league team alike.
    EXPECT_EQ(UseItem(screen.get(), 610500, 1), 1);
    ASSERT_EQ(Sent(kItemUseMessage), 1);
    // The answer is made from the body that was really sent, so the request and the reply are
    // checked against each other. The first two payload bytes are the message id and are cut off,
    // since Feed adds them itself.
    auto rested = ob2test::AnswerItemPool(LastBody(kItemUseMessage));
    ASSERT_TRUE(rested);
    std::vector<std::uint8_t> answer(rested->payload.begin() + 2, rested->payload.end());
    // The answer reads as the item-use handler reads it: the code, the
    // count used and the result, then the item's fields. A refusal (a
    // negative result) rests nobody.
    ASSERT_EQ(answer.size(), 29u);
    std::vector<std::uint8_t> refused = answer;
    // The result is the last four of the 29 bytes, 25 to 28. All set to 0xFF they read as -1, a
    // refusal, while the code and the count stay as they were.
    for (int i = 25; i < 29; ++i)
        refused[static_cast<std::size_t>(i)] = 0xFF;
    Feed(kItemUseMessage, refused);
    EXPECT_EQ(Fatigue(1029), 30);
    EXPECT_EQ(CGameContext::GetInstance()->ownTeam->GetPlayer(1029)->Status.fatigue, 30);
    Feed(kItemUseMessage, answer);
    for (std::uint32_t id : {1029u, 1030u}) {
        EXPECT_EQ(Fatigue(id), 0) << id;
        EXPECT_EQ(CGameContext::GetInstance()->ownTeam->GetPlayer(id)->Status.fatigue, 0) << id;
    }
    // Nobody tired now: the box, and the request is dropped.
    std::u16string box;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        box = std::u16string(text);
        return IDOK;
    });
    EXPECT_EQ(UseItem(screen.get(), 610500, 1), 0);
    // The responder holds `box` by reference, so it is taken out before that string goes out of
    // scope.
    SetMessageBoxResponder(nullptr);
    EXPECT_EQ(box, u"이미 모든 선수의 체력이 회복되어있습니다.");
    EXPECT_EQ(Sent(kItemUseMessage), 1);
}

TEST_F(teammgmt_SaveScreen, ALockerMoveSavesThePositionsAndAUniformCardReportsAndShowsItsResult)
{
    // The locker move's answer (through the test server's item road): the
    // player takes code 36 in every set, the screen saves the positions
    // (68/9) and drops the pick.
    screen->SelectPlayer(1030);
    // The fields behind the item code for a locker move: the player in four bytes, then the
    // position code in two.
    std::vector<std::uint8_t> locker;
    TmPutU32(locker, 1030);
    TmPutU16(locker, 36);
    auto moved = ob2test::AnswerItemPool(BuildItemUseBody(110100, 1, false, locker));
    ASSERT_TRUE(moved);
    Feed(kItemUseMessage, std::vector<std::uint8_t>(moved->payload.begin() + 2, moved->payload.end()));
    for (std::int16_t code : CGameContext::GetInstance()->ownTeam->GetPlayer(1030)->PositionCodes)
        EXPECT_EQ(code, 36);
    // Exactly one message: the save follows from the item's answer, with no further click by the
    // user.
    ASSERT_EQ(SentIds(), (std::vector<WORD> {kTeamEditMessage}));
    EXPECT_EQ(LastBody(kTeamEditMessage).at(2), kSaveTeamSubCode);
    EXPECT_EQ(screen->SelectedPlayer(), 0u);

    // The uniform card's answer: 179 goes out empty and the result dialog
    // opens for the player and the card value; nothing is saved.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shown;
    // Takes the place of the dialog and notes each call, so the test sees the player and the value
    // without a window. It refers to `shown` and is therefore removed again right after the
    // answer.
    SetUniformCardResultOpener([&](std::uint32_t player, std::uint32_t value) { shown.push_back({player, value}); });
    connection.sent.clear();
    std::vector<std::uint8_t> card;
    TmPutU32(card, 1029);
    TmPutU32(card, 3);
    auto converted = ob2test::AnswerItemPool(BuildItemUseBody(470200, 1, false, card));
    ASSERT_TRUE(converted);
    Feed(kItemUseMessage, std::vector<std::uint8_t>(converted->payload.begin() + 2, converted->payload.end()));
    SetUniformCardResultOpener(nullptr);
    EXPECT_EQ(SentIds(), (std::vector<WORD> {kUniformCardReportMessage}));
    EXPECT_TRUE(LastBody(kUniformCardReportMessage).empty());
    EXPECT_EQ(shown, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{1029u, 3u}}));
}

} // namespace

// The own squad's commands through the screen's buttons: recovery of all
// ([6/0/13]) with the test server's answer, best position ([6/1/4]) refused
// without substitutes enough, and the tactic-set menu's saves and loads.
TEST_F(teammgmt_SaveScreen, TheSquadButtonsRecoverArrangeAndStoreOrLoadTheSets)
{
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
    CGameContext& ctx = *CGameContext::GetInstance();
    // Any number that is easy to recognise will do; it has to come back in bytes 10 and 11 of the
    // recovery request.
    ctx.ownTeam->TeamId = 77;
    ZRef<CPaneID> all = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmRecoverAll});
    EXPECT_EQ(screen->OnChildBtnClicked(all.get(), 0), 1);
    ASSERT_EQ(Sent(kRecoveryMessage), 1);
    const std::vector<std::uint8_t> rq = LastBody(kRecoveryMessage);
    ASSERT_EQ(rq.size(), 14u);
    EXPECT_EQ(rq[1], 1) << "stand-alone";
    EXPECT_EQ(rq[6] | rq[7] << 8 | rq[8] << 16 | rq[9] << 24, 0) << "every player";
    EXPECT_EQ(rq[10] | rq[11] << 8, 77) << "team record 0's team";
    std::optional<ob2test::OutMessage> done = ob2test::AnswerRecovery(rq);
    ASSERT_TRUE(done);
    EXPECT_EQ(Feed(kRecoveryReply, std::vector<std::uint8_t>(done->payload.begin() + 2, done->payload.end())), 0);
    EXPECT_EQ(Fatigue(1029), 0);
    EXPECT_EQ(Fatigue(1030), 0);
    // Nothing left to recover: the box, no request.
    EXPECT_EQ(screen->OnChildBtnClicked(all.get(), 0), 1);
    // The click still counts as handled (1), but the number of requests stays at one because both
    // players now have fatigue 0.
    EXPECT_EQ(Sent(kRecoveryMessage), 1);

    connection.sent.clear();
    ZRef<CPaneID> best = CPaneID::Make({kTmOwn, kTmOwnBench, kTmBestPosition});
    EXPECT_EQ(screen->OnChildBtnClicked(best.get(), 0), 1);
    EXPECT_EQ(Sent(kTeamEditMessage), 0) << "two players are no squad";

    // The menu: the saves first, the loads greyed while the stored sets
    // are empty; nothing without the own league team.
    EXPECT_TRUE(screen->StoredSetMenu(true).empty());
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    // The source works on `store` through a plain pointer, and m_league is then pointed at the
    // source. Both are locals, so m_league has to be put back before the test ends.
    CLeagueContextSource source(store.get(), [] { return false; });
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    CMyInfo::GetInstance()->m_league = &source;
    // Index 8 is stored set B. Only this one gets a formation, so the menu must offer the load of
    // B and grey the load of A.
    CMyInfo::GetInstance()->m_teamRecord.tacticSets[8].formationId = 2;
    const std::vector<STacticSetMenuEntry> menu = screen->StoredSetMenu(true);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].text, u"A 저장하기");
    EXPECT_EQ(menu[1].text, u"B 저장하기");
    EXPECT_FALSE(menu[2].enabled) << "stored set A is empty";
    EXPECT_TRUE(menu[3].enabled);
    EXPECT_TRUE(screen->RunTacticSetEntry(ETacticSetCommand::SaveB));
    // The last byte names the stored set, 2 for B. The save goes out with apply 1, whereas the
    // load below carries 0 and then waits for reply 64.
    EXPECT_EQ(LastBody(kTeamEditMessage), (std::vector<std::uint8_t> {ctx.gameType, 1, kStoreSetSubCode, 2}));
    EXPECT_TRUE(screen->RunTacticSetEntry(ETacticSetCommand::LoadB));
    EXPECT_EQ(LastBody(kTeamEditMessage), (std::vector<std::uint8_t> {ctx.gameType, 0, kLoadSetSubCode, 2}));
    EXPECT_TRUE(screen->IsAwaiting(64));
    CMyInfo::GetInstance()->m_league = previous;
    SetMessageBoxResponder(nullptr);
}

// The player under the mouse is the focus: the header names him and the
// formation page marks him, unless a player is picked.
TEST_F(teammgmt_SaveScreen, TheFocusNamesThePlayerAndThePickTakesPrecedence)
{
    for (OBMMPlayer& p : screen->OwnTeam().players)
        p.displayName = ZXStringW(p.playerId == 1029 ? u"김선수" : u"박선수");
    CPane* header = ChildAtPath(screen.get(), {kTmOwn, kTmOwnStarting, kTmOwnFocusName});
    ASSERT_NE(dynamic_cast<CTxtCtrl*>(header), nullptr);
    screen->FocusPlayer(1030);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(header)->GetText(), u"박선수");
    screen->SelectPlayer(1029);
    screen->FocusPlayer(1029);
    // Without the precedence of the pick this last call would put 박선수 back into the header.
    screen->FocusPlayer(1030);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(header)->GetText(), u"김선수") << "the pick";
}

// An own item unchecked while it holds the pick clears the pick; another
// item's uncheck leaves it.
TEST_F(teammgmt_SaveScreen, AnOwnItemUncheckedWhileItHoldsThePickClearsIt)
{
    for (OBMMPlayer& p : screen->OwnTeam().players)
        for (std::uint16_t& c : p.positions)
            c = p.playerId == 1029 ? 0 : 12;
    screen->RefreshOwnSide();
    _PMyPlayerList* lists[] = {screen->OwnStartingList(), screen->OwnBenchList()};
    // Which list shows 1029 is left to the screen, so both are searched. `item` stays -1 if
    // neither has him, and `other` stays -1 if 1030 is not in the same list, in which case the
    // check with another item is left out.
    int page = -1, item = -1, other = -1;
    for (int k = 0; k < 2; ++k)
        if (lists[k] && lists[k]->ItemOfPlayer(1029) >= 0) {
            page = k;
            item = lists[k]->ItemOfPlayer(1029);
            other = lists[k]->ItemOfPlayer(1030);
        }
    ASSERT_GE(item, 0);
    // The loop index k is also the child index of the page below kTmOwn, so `page` can go straight
    // into the pane path; only the list's index differs between the two pages.
    const int list = page == kTmOwnStarting ? kTmStartingList : kTmBenchList;
    screen->SelectPlayer(1029);
    if (other >= 0) {
        ZRef<CPaneID> id = CPaneID::Make({kTmOwn, page, list, other, kTmItemName});
        screen->OnChildCheckChanged(id.get(), 0);
        EXPECT_EQ(screen->SelectedPlayer(), 1029u);
    }
    ZRef<CPaneID> id = CPaneID::Make({kTmOwn, page, list, item, kTmItemName});
    // A notification with checked 1 must leave the pick alone; only the uncheck that follows
    // clears it.
    screen->OnChildCheckChanged(id.get(), 1);
    EXPECT_EQ(screen->SelectedPlayer(), 1029u);
    screen->OnChildCheckChanged(id.get(), 0);
    EXPECT_EQ(screen->SelectedPlayer(), 0u);
}

// A kept player picked in the locker list is the focus: the header names
// him.
TEST_F(teammgmt_SaveScreen, AKeptPlayerPickedInTheLockerIsTheFocus)
{
    for (OBMMPlayer& p : screen->OwnTeam().players) {
        p.displayName = ZXStringW(p.playerId == 1030 ? u"보관선수" : u"주전");
        for (std::uint16_t& c : p.positions)
            c = p.playerId == 1029 ? 0 : 36;
    }
    // The lists are built from the positions, so they have to be refreshed before 1030, now on
    // code 36, can be found in the locker.
    screen->RefreshOwnSide();
    _PLockPlayerPane* locker = screen->Locker();
    _PLockPlayerList* list = locker ? locker->List() : nullptr;
    ASSERT_NE(list, nullptr);
    const int row = list->RowOfPlayer(1030);
    ASSERT_GE(row, 0);
    // The row is selected in the list before the screen's handler is called with it, so the list
    // and the notification name the same player.
    list->SelectItem(row, 0, 0);
    ZRef<CPaneID> id = CPaneID::Make({kTmFormationPage, PManageTeamMgmt::kLocker, _PLockPlayerPane::kList});
    screen->OnChildSelChanged(id.get(), row);
    EXPECT_EQ(ChildText(ChildAtPath(screen.get(), {kTmOwn, kTmOwnStarting}), kTmOwnFocusName), u"보관선수");
}

// The stand-alone screen on a pack that holds a numbered crest.
class teammgmt_SaveScreenCrest : public teammgmt_SaveScreen {
protected:
    std::map<std::string, std::string> SuiteFiles() override
    {
        std::map<std::string, std::string> files = SampleLayoutFiles();
        // The file name carries the crest number in two digits, 04, and must match the LinkA of 4
        // which the test gives the team.
        files["img/newcrest/c04b.tga"] = Image(40, 40, 0xff2050c0);
        return files;
    }
};

TEST_F(teammgmt_SaveScreenCrest, TheHeaderShowsTeamRecord0sBigCrest)
{
    // A user-made team: a negative id and its own numbered crest.
    CGameContext::GetInstance()->ownTeam->TeamId = static_cast<std::uint32_t>(-1);
    CGameContext::GetInstance()->ownTeam->LinkA = 4;
    // SetUp has already run this once with the former team, so it is run again to make the header
    // take up the new id and crest.
    screen->OnInitialUpdate();
    CPane* crest = screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting)->GetChildByIndex(kTmHeaderCrest);
    ASSERT_NE(crest, nullptr);
    // The pane reports the path without the img folder and with a backslash, unlike the key under
    // which the pack holds the file.
    EXPECT_EQ(crest->GetLastImagePath(), u"newcrest\\c04b.tga");
    EXPECT_TRUE(crest->IsVisible());
}
