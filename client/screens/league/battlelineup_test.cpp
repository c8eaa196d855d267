// The line-up and bench panels on the sample layouts: hidden rows past the
// players, the uniform card state of each list, the swap button.
#include "client/screens/league/battlelineup.h"

#include "client/bridge/battlecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/league/battle_test_support.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlepanes.h"
#include "client/ui/controls/templates.h"

namespace {

// Runs both panels on sample layouts against two squads with the same content. The line-up reads
// g_side through the Side0 hook, while the bench reads team 0 of the battle context, so SetUp has
// to fill both. Tests then fill the lists with ShowSide and ShowBench and look at the list records
// and at the visible controls. The hook is global state, so TearDown has to put the default back.
ZRef<INSTANTTEAM> g_side;
INSTANTTEAM* Side0(int side) { return side == 0 ? g_side.get() : nullptr; }

void FillTeam(INSTANTTEAM& team)
{
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t id = 44401 + i;
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        // The fourth entry keeps its key 44404 in the squad but has player id 0, which leaves
        // three players to show.
        p->value.PlayerId = i == 3 ? 0 : id;  // a row with no player is left out
        p->value.PositionCode = static_cast<std::int32_t>(i * 10);
        // Only the first player starts with state 2, the value the two lists treat differently.
        p->value.CardBonusResult = i == 0 ? 2 : -1;
        for (auto& a : p->value.EffectiveStats.attr) a = 50;
        team.Players.GetOrAdd(static_cast<std::int32_t>(id)) = p;
        team.Order.Add(static_cast<std::int32_t>(id));
    }
    // The card names player 44401, so his bench row can gain a bonus from the team's own cards.
    SCard card;
    card.cardId = 44950;
    card.playerId = 44401;
    card.grade = 4;
    card.remainingGames = 2;
    ZList<SCard> cards;
    cards.AddTail(card);
    team.SetCards(cards, 44401);
}

class BattleLineUp : public BattleSuite {
protected:
    void SetUp() override
    {
        SetUpWith(false, SampleBattleFiles());
        CBattleGameContext* b = CBattleGameContext::GetInstance();
        // The battle is started and named before any panel is filled, as ShowSide reads the side's
        // name from this context.
        b->Start(0);
        b->SetNames(ZXStringW(u"박감독"), ZXStringW(u"상대팀"));
        g_side = new INSTANTTEAM();
        FillTeam(*g_side);
        FillTeam(b->Team(0));
        SetBattleSideTeams(&Side0);
        begin = new PBattleBeginStarting();
        ASSERT_TRUE(LoadLayout(begin.get(), u"xml\\_battlebegin.xml", pm->GetRoot(), 0, -1, 0));
        best = new PBattlePlayerBest();
        ASSERT_TRUE(LoadLayout(best.get(), u"xml\\_battlebest.xml", pm->GetRoot(), 0, -1, 0));
        begin->InitialUpdateAll();
        best->InitialUpdateAll();
    }
    void TearDown() override
    {
        // The default source returns before g_side is released, so the hook is no longer in use
        // once the squad is gone.
        SetBattleSideTeams(nullptr);
        begin->Close();
        best->Close();
        begin = nullptr;
        best = nullptr;
        g_side = nullptr;
        BattleSuite::TearDown();
    }
    ZRef<PBattleBeginStarting> begin;
    ZRef<PBattlePlayerBest> best;
};

TEST_F(BattleLineUp, FewerPlayersLeaveTheOtherRowsHidden)
{
    begin->ShowSide(0);
    EXPECT_EQ(BattleTextOf(begin->GetChildByIndex(1)), u"박감독");
    ASSERT_EQ(begin->List()->ItemCount(), 3);
    EXPECT_TRUE(begin->List()->GetChildByIndex(2)->IsVisible());
    for (int r = 3; r < 11; ++r) EXPECT_FALSE(begin->List()->GetChildByIndex(r)->IsVisible()) << "row " << r;
    EXPECT_EQ(BattleTextOf(best->GetChildByIndex(1)), u"내 후보 선수들");
}

TEST_F(BattleLineUp, UniformStateTwoIsOneInTheLineUpAndTwoOnTheBench)
{
    begin->ShowSide(0);
    best->ShowBench();
    EXPECT_EQ(begin->List()->Items()[0]->player.CardBonusResult, 1);
    EXPECT_EQ(best->List()->Items()[0]->player.CardBonusResult, 2);
    // The room records keep their state, and the bench's bonus is on its copy.
    EXPECT_EQ(g_side->GetPlayer(44401)->CardBonusResult, 2);
    // 50 is the value from FillTeam and 5 + 2 the bonus, which the row shows as +7 below.
    EXPECT_EQ(best->List()->Items()[0]->player.EffectiveStats.attr[0], 50 + 5 + 2);
    // A second fill starts again from the team's records. Had the bonus been written to them, this
    // would give 64 instead of 57.
    best->ShowBench();
    EXPECT_EQ(best->List()->Items()[0]->player.EffectiveStats.attr[0], 50 + 5 + 2);
    auto* row = dynamic_cast<PBattleBeginStartingItem*>(best->List()->GetChildByIndex(0));
    EXPECT_EQ(BattleTextOf(row->GetChildByIndex(14)), u"+7");
}

TEST_F(BattleLineUp, ThePickedPlayersRowNeverShowsTheSwapButton)
{
    begin->ShowSide(0);
    PBattleBeginStartingList* list = begin->List();
    list->SetPicked(44401);
    auto* picked = dynamic_cast<PBattleBeginStartingItem*>(list->GetChildByIndex(0));
    auto* other = dynamic_cast<PBattleBeginStartingItem*>(list->GetChildByIndex(1));
    // Row 0 holds the picked player 44401 and row 1 player 44402, so in state 1 only row 1 may
    // offer the swap.
    for (int s = 0; s < 7; ++s) {
        list->SetRowState(0, s);
        list->SetRowState(1, s);
        EXPECT_FALSE(picked->GetChildByIndex(18)->IsVisible()) << "state " << s;
        EXPECT_EQ(other->GetChildByIndex(18)->IsVisible(), s == 1) << "state " << s;
        EXPECT_EQ(other->GetChildByIndex(4)->IsVisible(), s < 2 || s > 5) << "state " << s;
    }
    // An id of 0 means nobody is picked, so even state 1 keeps the button hidden.
    list->SetPicked(0);
    list->SetRowState(1, 1);
    EXPECT_FALSE(other->GetChildByIndex(18)->IsVisible());
}

std::uint32_t BattleColourOf(CPane* p)
{
    // A control that is not a font control gives 0, which matches neither expected colour and
    // fails the check.
    auto* f = dynamic_cast<CFontCtrl*>(p);
    return f ? f->m_fontColor : 0u;
}

// The rows' look follows their position-group button: pointed or pressed
// (2 to 5) white texts without image 4, else dark grey with it.
TEST_F(BattleLineUp, ARowsButtonStateRecoloursItsRow)
{
    // The two lists are different template instances, so the loop reaches them through their
    // common base.
    for (CSelCtrlBase* list : {static_cast<CSelCtrlBase*>(begin->List()), static_cast<CSelCtrlBase*>(best->List())}) {
        begin->ShowSide(0);
        best->ShowBench();
        CPane* row = list->GetChildByIndex(1);
        auto* button = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(0));
        ASSERT_NE(button, nullptr);
        for (BTN_STATE s : {BTN_STATE_PRESSED, BTN_STATE_NORMAL, BTN_STATE_CHECKED, BTN_STATE_ROLLOVER,
                            BTN_STATE_CHECKOVER, BTN_STATE_DISABLED}) {
            // Nothing calls Recolour directly here: the button was registered as a trigger when
            // the layout loaded, and its change reaches the row through the list's OnStateChanged.
            button->SetBtnState(s);
            const bool lit = s >= 2 && s <= 5;
            EXPECT_EQ(BattleColourOf(row->GetChildByIndex(6)), lit ? 0xffffffffu : 0xff333333u) << s;
            EXPECT_EQ(BattleColourOf(row->GetChildByIndex(9)), lit ? 0xffffffffu : 0xff333333u) << s;
            EXPECT_EQ(row->GetChildByIndex(4)->IsVisible(), !lit) << s;
        }
        // Another row keeps its look.
        EXPECT_EQ(BattleColourOf(list->GetChildByIndex(0)->GetChildByIndex(6)), 0xff333333u);
    }
}

}  // namespace
