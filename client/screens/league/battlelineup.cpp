// The line-up and bench panels of the battle's line-up phase.
#include "client/screens/league/battlelineup.h"

#include "client/bridge/battlecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlepanes.h"
#include "client/screens/league/battletext.h"

namespace {

// Fills the line-up and bench lists with row records and draws each record into its row's
// controls. Both show methods empty the list, add a new record for each visited player and then
// refresh the rows. Each row keeps a copy of its record, which ApplyState later compares with the
// picked player's id to decide on the swap button.
constexpr int kSwapButton = 18;

}  // namespace

int PBattleBeginStartingItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a null id carries the row's own record; data for a named child goes to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The number is read back as a CTRLDATA pointer first, as dynamic_cast needs a polymorphic
    // base to test the record's real type.
    auto* row = dynamic_cast<InstantBattleStartPlayer*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    m_row = *row;
    INSTANTPLAYER const& p = row->player;
    // m_row already holds the empty record here, but the controls stay as they were.
    if (p.PlayerId == 0)
        return 1;
    ShowBattlePlayerRow(this, p, EBattleRowKind::LineUp);
    // A zero StateFlag hides both availability marks, whatever the counter says.
    const bool eligible = p.StateFlag != 0;
    BattleShow(GetChildByIndex(16), p.PointCost > 0);
    // The availability byte: 1 one mark, 2 and more the other.
    const int state = p.Status.counters[5];
    BattleShow(GetChildByIndex(11), eligible && state == 1);
    BattleShow(GetChildByIndex(10), eligible && state >= 2);
    BattleShow(GetChildByIndex(17), p.PositionCode != 36 && p.EffectiveStats.termWord <= 10);
    // A refilled row starts without the button until ApplyState shows it.
    BattleShow(GetChildByIndex(kSwapButton), false);
    return 1;
}

void PBattleBeginStartingItem::Recolour(int s)
{
    const bool lit = s >= 2 && s <= 5;
    for (int t : {5, 6, 8, 9}) BattleSetColour(GetChildByIndex(t), lit ? 0xffffffffu : 0xff333333u);
    BattleShow(GetChildByIndex(4), !lit);
}

void PBattleBeginStartingItem::ApplyState(int s, std::uint32_t pickedId)
{
    Recolour(s);
    BattleShow(GetChildByIndex(kSwapButton), s == 1 && pickedId != 0 && pickedId != m_row.player.PlayerId);
}

PBattleBeginStarting::PBattleBeginStarting()
{
    RegisterChildCreator(&NewPane<PBattleBeginStartingList>, SStaticID {8});
}

void PBattleBeginStarting::ShowSide(int side)
{
    if (side != 0 && side != 1)
        return;
    BattleSetText(GetChildByIndex(1), ToU16String(CBattleGameContext::GetInstance()->sideNames[side]));
    PBattleBeginStartingList* list = List();
    INSTANTTEAM* team = BattleSideTeamOf(side);
    if (!list)
        return;
    // Emptied before the squad is tested, so a side without a squad shows no players instead of
    // the previous ones.
    list->Items().RemoveAll();
    if (team)
        ForEachBattlePlayer(*team, [&](INSTANTPLAYER& p) {
            list->Items().Add(ZRef<InstantBattleStartPlayer>(new InstantBattleStartPlayer(BattleLineUpRow(p))));
        });
    list->RefreshItems(1);
}

PBattlePlayerBest::PBattlePlayerBest()
{
    RegisterChildCreator(&NewPane<PBattlePlayerBestList>, SStaticID {2});
}

int PBattlePlayerBest::OnInitialUpdate()
{
    BattleSetText(GetChildByIndex(1), BattleText(u"내 후보 선수들"));
    return CInrCtrl::OnInitialUpdate();
}

void PBattlePlayerBest::ShowBench()
{
    PBattlePlayerBestList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    // The bench reads the battle context's own team, so a source set with SetBattleSideTeams has
    // no effect on it.
    INSTANTTEAM& team = CBattleGameContext::GetInstance()->Team(0);
    ForEachBattlePlayer(team, [&](INSTANTPLAYER& p) {
        list->Items().Add(ZRef<InstantBattleStartPlayer>(new InstantBattleStartPlayer(BattleBenchRow(p, team))));
    });
    list->RefreshItems(1);
}
