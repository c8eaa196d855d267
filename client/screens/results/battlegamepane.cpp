// The battle game screen: line-up phase, the two boards and the hand-over
// to the battle simulation screen.
#include "client/screens/results/battlegamepane.h"

#include "client/bridge/battlecontext.h"
#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/soundman.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/net/packet.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlelineup.h"
#include "client/screens/league/battlepanes.h"
#include "client/screens/league/battletext.h"
#include "client/screens/results/battlesimulation.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"

#include "platform/base/clocks.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>

namespace {

// Row and column of the field position codes 0-31 on the position grid.
constexpr std::int8_t kPositionGrid[32][2] = {
    {0, 0}, {7, 4}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}, {5, 2}, {5, 3},
    {5, 4}, {5, 5}, {5, 6}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {3, 2},
    {3, 3}, {3, 4}, {3, 5}, {3, 6}, {2, 3}, {2, 4}, {2, 5}, {1, 3}, {1, 4}, {1, 5}};

// The header values of the league context the stamina recovery sends.
constexpr int kStaminaHeaderA = 497, kStaminaHeaderB = 38;
// The free data whose first number counts the key guide's showings.
constexpr std::int32_t kKeyGuideFreeData = 1018;
// The row controls of the line-up lists.
constexpr int kRowExchange = 18, kRowStamina = 16;
// The formation buttons of the team info's side-0 formation panel.
constexpr int kFormationPanel = 1, kFormationDown = 2, kFormationUp = 3;
// Number of attribute entries a position penalty is taken from. Taking and giving back both run
// over this count, so the two stay exact opposites.
constexpr int kStatCount = 23;

// Empty unless a sink is set; then the screen's notices and questions go to it instead of a
// message box.
BattleGameNotice g_notice;

// The result is the user's answer. RecoverStamina goes on only when it is true; the refusal
// notices ignore it.
bool Notice(std::u16string const& text, int kind)
{
    if (g_notice)
        return g_notice(text, kind);
    return ShowMessageBox(text, kind);
}

// The pool, meaning the players a side can bring in. The line-up is a different team object,
// reached through BattleSideTeamOf, and an exchange moves records between the two.
INSTANTTEAM& PoolTeam(int side) { return CBattleGameContext::GetInstance()->Team(side); }

// Gives null for a missing team, for id 0, for an unknown id and for an empty entry, so callers
// test one pointer for all four.
INSTANTPLAYER* PlayerOf(INSTANTTEAM* team, std::uint32_t id)
{
    if (!team || id == 0)
        return nullptr;
    auto* ref = team->Players.Lookup(static_cast<std::int32_t>(id));
    return ref && *ref ? &(*ref)->value : nullptr;
}

// Gives 0 for a missing list, a missing row or a row of another class. PlayerOf turns 0 into null,
// so an empty row leads to no action.
std::uint32_t RowPlayer(CPane* list, int row)
{
    auto* item = list ? dynamic_cast<PBattleBeginStartingItem*>(list->GetChildByIndex(row)) : nullptr;
    return item ? item->Row().player.PlayerId : 0;
}

// Puts the new id at the place the old one had, so the order of the others does not change.
void ReplaceInOrder(INSTANTTEAM& team, std::uint32_t from, std::uint32_t to)
{
    for (int i = 0; i < team.Order.GetCount(); ++i)
        if (team.Order[i] == static_cast<std::int32_t>(from))
            team.Order[i] = static_cast<std::int32_t>(to);
}

// P (in `pool`) and T (in `team`) change places: each record keeps the
// place it had (its position words), so P stands where T stood and T
// waits in the pool.
void ExchangeRecords(INSTANTTEAM& pool, INSTANTTEAM& team, std::uint32_t p, std::uint32_t t)
{
    // Both records are looked up before anything is changed, so a missing one leaves both teams as
    // they were.
    auto* pr = pool.Players.Lookup(static_cast<std::int32_t>(p));
    auto* tr = team.Players.Lookup(static_cast<std::int32_t>(t));
    if (!pr || !tr || !*pr || !*tr)
        return;
    // These copies hold the records while they are in neither map. RemoveKey gives up the map's
    // own reference, and pr and tr, which point into the maps, must not be used after it.
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> pRef = *pr, tRef = *tr;
    pool.Players.RemoveKey(static_cast<std::int32_t>(p));
    team.Players.RemoveKey(static_cast<std::int32_t>(t));
    INSTANTPLAYER& pv = pRef->value;
    INSTANTPLAYER& tv = tRef->value;
    // The codes are swapped so that the place stays with the team. With P at code 5 and T at code
    // 17, P enters the team at 17 and T goes to the pool with 5. The codes of the four tactic sets
    // move the same way.
    std::swap(pv.PositionCode, tv.PositionCode);
    for (int i = 0; i < 4; ++i) std::swap(pv.PositionCodes[i], tv.PositionCodes[i]);
    team.Players.GetOrAdd(static_cast<std::int32_t>(p)) = pRef;
    pool.Players.GetOrAdd(static_cast<std::int32_t>(t)) = tRef;
    ReplaceInOrder(pool, p, t);
    ReplaceInOrder(team, t, p);
    // Tactic slots name players by id, so T's slots in the team's sets pass to P. Otherwise they
    // would name a player who is now in the pool.
    for (int s = 0; s < INSTANTTEAM::kSets; ++s)
        for (auto& slot : team.TacticSets[s].slots)
            if (slot.a == t)
                slot.a = p;
}

// The three bytes in front of every edit message this screen sends: two zeros, then the command
// that tells the receiver how to read the rest.
void Write68Head(CSendPacket& out, std::uint8_t command)
{
    out.WriteU8(0);
    out.WriteU8(0);
    out.WriteU8(command);
}

// The first user whose key is not the local one. This fits a room of two; with the local user
// alone it gives null.
USERINFO* OpponentUser(CGameContext& ctx)
{
    for (auto const& e : ctx.users)
        if (e.key != ctx.LocalUsn())
            return ctx.FindUser(e.key);
    return nullptr;
}

void ReadCells(CInPacket& in, BattleCells& cells)
{
    for (auto& c : cells) c = static_cast<std::int32_t>(in.ReadU32());
}

}  // namespace

// Steps between two places on the grid, rows plus columns. Codes 5 (row 6, column 4) and 22 (row
// 3, column 3) give 3 + 1 = 4. A code outside 0 to 31 has no place on the grid and costs nothing.
int BattlePositionPenalty(int a, int b)
{
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return 0;
    return std::abs(kPositionGrid[a][0] - kPositionGrid[b][0]) + std::abs(kPositionGrid[a][1] - kPositionGrid[b][1]);
}

SBattlePenalty TakeBattlePenalty(INSTANTPLAYER& p, int penalty)
{
    SBattlePenalty t;
    // Leaving here for zero and below also keeps the clamp valid, as its upper bound must not lie
    // under its lower bound of 0.
    if (penalty <= 0)
        return t;
    for (int i = 0; i < kStatCount; ++i) {
        std::int16_t& a = p.EffectiveStats.attr[i];
        // Records what was really taken, which can be less than the penalty. With a penalty of 5,
        // a value of 3 loses 3 and ends at 0, and a value of 40 loses 5.
        t.taken[i] = static_cast<std::int16_t>(std::clamp<int>(a, 0, penalty));
        a = static_cast<std::int16_t>(a - t.taken[i]);
    }
    return t;
}

// Adds the recorded amounts, so a value that went from 3 to 0 comes back as 3 and not as 5. Each
// record may be given back once; the callers erase or replace it afterwards.
void GiveBackBattlePenalty(INSTANTPLAYER& p, SBattlePenalty const& t)
{
    for (int i = 0; i < kStatCount; ++i) p.EffectiveStats.attr[i] = static_cast<std::int16_t>(p.EffectiveStats.attr[i] + t.taken[i]);
}

// Charges 100 for each ten points begun: 0 costs 0, 1 and 10 cost 100, 11 costs 200 and 90 costs
// 900.
std::uint32_t BattleStaminaCost(std::uint32_t spent) { return (spent + 9) / 10 * 100; }

// Formation ids run from 1 to count, and 0 means there is no further one. With a count of 20, a
// step up from 20 reaches 21 and gives 0, while a step down from 1 is held at 1. The sum is made
// in 64 bits so that 0 minus 1 does not wrap.
std::uint32_t BattleFormationStep(std::uint32_t current, int d, std::uint32_t count)
{
    const std::int64_t next = std::clamp<std::int64_t>(static_cast<std::int64_t>(current) + d, 1, std::int64_t(count) + 1);
    return next > static_cast<std::int64_t>(count) ? 0u : static_cast<std::uint32_t>(next);
}

// Adds the point costs of the players standing on a grid place, codes 0 to 31. Players with
// another code are in the team but not counted.
float BattleFieldPoints(INSTANTTEAM const& team)
{
    float sum = 0;
    for (auto const& e : team.Players)
        if (e.value && e.value->value.PositionCode >= 0 && e.value->value.PositionCode < 32)
            sum += e.value->value.PointCost;
    return sum;
}

void SetBattleGameNoticeSink(BattleGameNotice sink) { g_notice = std::move(sink); }

// The creators are registered before the layout is built, so that these children are made as their
// own classes. Both line-ups share one class and so do both boards; which side they show is
// settled later by ShowSide and StartBoard.
CBattleGamePane::CBattleGamePane() : CPartedPane(kBattleGameLayout, kBattleGameFlags, 1, 0)
{
    RegisterChildCreator(&NewPane<PBattlePlayerBest>, SStaticID {kBgPool});
    RegisterChildCreator(&NewPane<PBattleBeginStarting>, SStaticID {kBgLineUp0});
    RegisterChildCreator(&NewPane<PBattleBeginStarting>, SStaticID {kBgLineUp1});
    RegisterChildCreator(&NewPane<PBattleTeamInfo>, SStaticID {kBgTeamInfo});
    RegisterChildCreator(&NewPane<PBattleGameInfo>, SStaticID {kBgGameInfo});
    RegisterChildCreator(&NewPane<PBattlePointTooltip>, SStaticID {kBgPointTip});
    RegisterChildCreator(&NewPane<PBattleBoardGame>, SStaticID {kBgBoard0});
    RegisterChildCreator(&NewPane<PBattleBoardGame>, SStaticID {kBgBoard1});
    RegisterChildCreator(&NewPane<PBattlePointTooltip2>, SStaticID {kBgPointTip2});
    RegisterChildCreator(&NewPane<PBattlePuzzleHint>, SStaticID {kBgHint});
}

// Looks the four panels up anew on each call. An entry is null when the child is not there, so
// callers test what they use.
SBattleBoardPanels CBattleGamePane::Panels()
{
    return {GetChild<PBattleBoardGame>(kBgBoard0), GetChild<PBattleBoardGame>(kBgBoard1),
            GetChild<PBattleGameInfo>(kBgGameInfo), GetChild<PBattleTeamInfo>(kBgTeamInfo)};
}

// The size of the penalty the player carries, 0 for none. What was taken from each attribute is
// kept apart in m_penalties, and the two maps are written and erased together.
int CBattleGamePane::PenaltyOf(std::uint32_t id) const
{
    auto it = m_penaltySize.find(id);
    return it == m_penaltySize.end() ? 0 : it->second;
}

bool CBattleGamePane::IsLocal(std::uint32_t serial) const
{
    return static_cast<long>(serial) == CGameContext::GetInstance()->LocalUsn();
}

// Resets the battle's state, draws the computer's side and sends it off. The lists stay unfilled
// here: they are shown when the reply arrives in OnPacket.
int CBattleGamePane::OnInitialUpdate()
{
    m_selectedPlayer = 0;
    // 2 means nothing is picked; 0 stands for the pool and 1 for the line-up.
    m_selectedFrom = 2;
    m_readySide[0] = m_readySide[1] = false;
    m_finished = false;
    m_hintsLeft = kBattleHints;
    m_startTime = 0;
    // No real time left is -1, so the first countdown tick is sure to write the display.
    m_lastShownSeconds = -1;
    m_penalties.clear();
    m_penaltySize.clear();

    // The computer's side: a random league and team of the static data,
    // three of its players kept out, and a random board.
    COBPermanentData* data = GetPermanentData();
    ZArray<std::int32_t> leagues;
    if (data)
        data->GetMainLeagueIds(leagues);
    // Missing static data also ends here, because the list then stays empty. Past this point data
    // is not null.
    if (leagues.GetCount() == 0) {
        LogInfo("[CBattleGamePane] no league for the computer team");
        return 0;
    }
    const std::int32_t leagueId = leagues[RandomInRange(static_cast<std::uint32_t>(leagues.GetCount()), 0)];
    ZArray<std::int32_t> teams;
    if (data->FindLeague(leagueId))
        data->GetTeamIds(leagueId, teams);
    const std::int32_t chosenTeam =
        teams.GetCount() ? teams[RandomInRange(static_cast<std::uint32_t>(teams.GetCount()), 0)] : 0;
    // Id 0 stands for no team, so an unknown league and a league without teams both end in the
    // check below.
    OBTeam* team = chosenTeam ? data->FindTeam(chosenTeam) : nullptr;
    if (!team) {
        LogInfo("[CBattleGamePane] league %d: no team for the computer team", leagueId);
        return 0;
    }
    std::int32_t drawn[3];
    for (auto& d : drawn) d = RandomInRange(11, 0);
    std::vector<std::pair<std::uint32_t, SBattleWireStats>> stats;
    int cursor = 0;
    for (int i = 0; i < team->squad.GetCount(); ++i) {
        SBattleWireStats s;
        s.level = static_cast<std::uint8_t>(RandomInRange(5, 0));
        s.staminaSpent = static_cast<std::uint16_t>(RandomInRange(90, 0));
        if (cursor < 3 && i == drawn[cursor]) {
            s.playable = 0;
            ++cursor;
        }
        stats.emplace_back(static_cast<std::uint32_t>(team->squad[i]), s);
    }
    std::uint32_t board[kBoardCells];
    for (int j = 0; j < kBoardSide; ++j)
        for (int i = 0; i < kBoardSide; ++i) board[8 * i + j] = static_cast<std::uint32_t>(RandomInRange(8, 0));

    // Body: league, team, number of players, then an id and the raw bytes of SBattleWireStats for
    // each, then the board. ReadSetup reads the reply in this same order. As the struct goes out
    // byte for byte, changing its fields or their order changes the message.
    CSendPacket p(kBattleSetupMessage);
    p.WriteU32(static_cast<std::uint32_t>(leagueId));
    p.WriteU32(static_cast<std::uint32_t>(chosenTeam));
    p.WriteU32(static_cast<std::uint32_t>(stats.size()));
    for (auto const& [id, s] : stats) {
        p.WriteU32(id);
        p.WriteBytes(&s, sizeof s);
    }
    for (std::uint32_t c : board) p.WriteU32(c);
    SendPacket(p, kBattleSetupReply, kBattleReplyTimeoutMs);
    LogInfo("[CBattleGamePane] computer team %d of league %d, %d players; 74 sent", chosenTeam, leagueId,
            static_cast<int>(stats.size()));

    // The hint panel stays hidden until the own board starts.
    BattleShow(GetChildByIndex(kBgHint), false);
    return CPartedPane::OnInitialUpdate();
}

// Drops the pick and the selection mark in both lists, then lets ShowPick bring the exchange
// buttons in line.
void CBattleGamePane::ClearPick()
{
    m_selectedPlayer = 0;
    m_selectedFrom = 2;
    if (auto* pool = GetChild<PBattlePlayerBest>(kBgPool))
        if (auto* l = pool->List())
            l->SetSelection(nullptr, 0, 0);
    if (auto* lineUp = GetChild<PBattleBeginStarting>(kBgLineUp0))
        if (auto* l = lineUp->List())
            l->SetSelection(nullptr, 0, 0);
    ShowPick();
}

int CBattleGamePane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    const int a = CPaneID::GetIndex(id, 0), b = CPaneID::GetIndex(id, 1);
    // A selection counts when it comes from the list inside the pool (child 2) or inside the own
    // line-up (child 8). Other selections go to the base class.
    const bool fromPool = a == kBgPool && b == 2, fromTeam = a == kBgLineUp0 && b == 8;
    if (CPaneID::Length(id) != 2 || (!fromPool && !fromTeam))
        return CPartedPane::OnChildSelChanged(id, param);
    auto* pool = GetChild<PBattlePlayerBest>(kBgPool);
    auto* lineUp = GetChild<PBattleBeginStarting>(kBgLineUp0);
    PBattlePlayerBestList* pl = pool ? pool->List() : nullptr;
    PBattleBeginStartingList* tl = lineUp ? lineUp->List() : nullptr;
    // A pick in one list clears the selection in the other, so there is one picked player for both
    // lists together.
    if (fromPool && pl) {
        m_selectedPlayer = pl->Current().player.PlayerId;
        m_selectedFrom = 0;
        if (tl)
            tl->SetSelection(nullptr, 0, 0);
    } else if (fromTeam && tl) {
        m_selectedPlayer = tl->Current().player.PlayerId;
        m_selectedFrom = 1;
        if (pl)
            pl->SetSelection(nullptr, 0, 0);
    }
    ShowPick();
    LogInfo("[CBattleGamePane] player %u picked from the %s", m_selectedPlayer, m_selectedFrom == 0 ? "pool" : "line-up");
    return 1;
}

void CBattleGamePane::ShowPick()
{
    // The exchange buttons: on the line-up's rows for any pick, on the
    // pool's rows for a pick from the line-up.
    auto* pool = GetChild<PBattlePlayerBest>(kBgPool);
    auto* lineUp = GetChild<PBattleBeginStarting>(kBgLineUp0);
    if (PBattlePlayerBestList* pl = pool ? pool->List() : nullptr) {
        // A pick made in the pool is passed to the pool's own list as 0, because two pool players
        // have nothing to exchange; the click handler has no branch for that pair either.
        pl->SetPicked(m_selectedFrom == 1 ? m_selectedPlayer : 0);
        for (int r = 0; r < pl->Rows(); ++r) pl->SetRowState(r, 1);
    }
    if (PBattleBeginStartingList* tl = lineUp ? lineUp->List() : nullptr) {
        tl->SetPicked(m_selectedPlayer);
        for (int r = 0; r < tl->Rows(); ++r) tl->SetRowState(r, 1);
    }
}

// The path length tells the buttons apart: four steps for a control in a list row (panel, list,
// row, control), three for a formation button.
int CBattleGamePane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int n = CPaneID::Length(id);
    const int a = CPaneID::GetIndex(id, 0), b = CPaneID::GetIndex(id, 1), c = CPaneID::GetIndex(id, 2),
              d = CPaneID::GetIndex(id, 3);
    if (n == 4 && ((a == kBgPool && b == 2) || (a == kBgLineUp0 && b == 8)) && d == kRowExchange) {
        CPane* list = GetChildByIndex(a) ? GetChildByIndex(a)->GetChildByIndex(b) : nullptr;
        const std::uint32_t row = RowPlayer(list, c);
        // The picked player and the clicked row decide what happens. A pool row with a line-up
        // pick, or the reverse, is an exchange, and Exchange takes the pool player first in both
        // cases. Two line-up players swap places within the team.
        if (m_selectedPlayer != 0 && row != 0) {
            if (a == kBgPool && m_selectedFrom == 1)
                Exchange(row, m_selectedPlayer);
            else if (a == kBgLineUp0 && m_selectedFrom == 0)
                Exchange(m_selectedPlayer, row);
            else if (a == kBgLineUp0 && m_selectedFrom == 1)
                SwapInTeam(m_selectedPlayer, row);
        }
        // The pick is dropped even if the exchange was refused, so the next one starts with a new
        // selection.
        ClearPick();
        return 1;
    }
    if (n == 3 && a == kBgTeamInfo && b == kFormationPanel && (c == kFormationDown || c == kFormationUp)) {
        ChangeFormation(c == kFormationDown ? -1 : 1);
        return 1;
    }
    if (n == 4 && a == kBgPool && b == 2 && d == kRowStamina) {
        RecoverStamina(RowPlayer(GetChildByIndex(a)->GetChildByIndex(b), c));
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

void CBattleGamePane::ShowPointsLeft()
{
    if (auto* tip = GetChild<PBattlePointTooltip>(kBgPointTip))
        if (INSTANTTEAM* team = BattleSideTeamOf(0))
            tip->SetUsedPoints(BattleFieldPoints(*team));
}

// Redraws what depends on the own teams: the pool, the line-up, the formations and the attributes.
// It reads the records as they are, so it has to run after they were changed and arranged.
void CBattleGamePane::RefreshLists()
{
    if (auto* pool = GetChild<PBattlePlayerBest>(kBgPool))
        pool->ShowBench();
    if (auto* lineUp = GetChild<PBattleBeginStarting>(kBgLineUp0))
        lineUp->ShowSide(0);
    if (auto* info = GetChild<PBattleTeamInfo>(kBgTeamInfo)) {
        info->RefreshFormations(0);
        info->RefreshAttributes(0);
    }
}

// Brings a pool player in for a line-up player. All refusals come first, so a refused exchange
// leaves records, penalties and lists untouched. The change is then made locally and reported
// without waiting, which is why OnEdit skips the echo for the own side.
void CBattleGamePane::Exchange(std::uint32_t poolId, std::uint32_t teamId)
{
    INSTANTTEAM& pool = PoolTeam(0);
    INSTANTTEAM* team = BattleSideTeamOf(0);
    INSTANTPLAYER* p = PlayerOf(&pool, poolId);
    INSTANTPLAYER* t = PlayerOf(team, teamId);
    // Each must be in its own team only: a player on both sides has no
    // place to change.
    if (!p || !t || PlayerOf(team, poolId) || PlayerOf(&pool, teamId)) {
        LogInfo("[CBattleGamePane] exchange of %u and %u: not a pool and a team player", poolId, teamId);
        return;
    }
    // A state flag of 0 marks a player who cannot play. OnStart refuses a line-up that contains
    // one.
    if (p->StateFlag == 0) {
        Notice(BattleText(kBattleUnavailableText), 3);
        return;
    }
    const float used = BattleFieldPoints(*team);
    if (used + p->PointCost > kBattlePointBudget) {
        Notice(BattleText(kBattleBudgetText, static_cast<double>(used)), 3);
        return;
    }
    // A player whose position code maps to 0 may change places only with another such player. A
    // mixed pair is refused with the keeper text.
    if ((GetPositidaZuri(p->PositionCode) == 0) != (GetPositidaZuri(t->PositionCode) == 0)) {
        Notice(BattleText(kBattleKeeperText), 1);
        return;
    }
    // Taken before the records change hands, since ExchangeRecords swaps the codes. The message
    // carries the places the two held before the exchange.
    const auto pCode = static_cast<std::uint16_t>(p->PositionCode);
    const auto tCode = static_cast<std::uint16_t>(t->PositionCode);
    if (p->PointCost != 0) {
        // Also measured before the swap, while each player still has his old code. Coming from
        // code 5 to the place of code 22, the player loses up to 4 on each attribute.
        const int penalty = BattlePositionPenalty(p->PositionCode, t->PositionCode);
        m_penalties[poolId] = TakeBattlePenalty(*p, penalty);
        m_penaltySize[poolId] = penalty;
    }
    if (t->PointCost != 0) {
        // The player leaving the line-up gets back what an earlier move cost him. Erasing the
        // record keeps it from being given back again the next time.
        auto it = m_penalties.find(teamId);
        if (it != m_penalties.end()) {
            GiveBackBattlePenalty(*t, it->second);
            m_penalties.erase(it);
            m_penaltySize.erase(teamId);
        }
    }
    ExchangeRecords(pool, *team, poolId, teamId);
    // Both teams have a changed player map, so both are arranged again before the lists read them.
    team->ArrangeSquad(true, 0);
    pool.ArrangeSquad(true, 0);
    RefreshLists();
    CSendPacket out(kBattleEditMessage);
    Write68Head(out, kBattleEditSwap);
    out.WriteU32(poolId);
    out.WriteU16(pCode);
    out.WriteU32(teamId);
    out.WriteU16(tCode);
    // 0 marks an exchange with the pool and 1 a swap inside the team. OnEdit picks its way of
    // applying the change by this byte.
    out.WriteU8(0);
    SendPacket(out, 0, 0);
    LogInfo("[CBattleGamePane] exchange: %u in for %u", poolId, teamId);
    ShowPointsLeft();
}

// Swaps two players of the own line-up. Unlike an exchange, it involves neither the pool nor the
// point budget.
void CBattleGamePane::SwapInTeam(std::uint32_t a, std::uint32_t b)
{
    INSTANTTEAM* team = BattleSideTeamOf(0);
    INSTANTPLAYER* pa = PlayerOf(team, a);
    INSTANTPLAYER* pb = PlayerOf(team, b);
    if (!pa || !pb || a == b)
        return;
    if ((GetPositidaZuri(pa->PositionCode) == 0) != (GetPositidaZuri(pb->PositionCode) == 0)) {
        Notice(BattleText(kBattleKeeperText), 1);
        return;
    }
    // The exchange's rule with A as the incoming player and B as the
    // outgoing one: A pays the distance between the two places, B gets back
    // what he paid. A penalty A still carries is given back first, so that
    // repeated swaps never stack two.
    if (pa->PointCost != 0) {
        // An attribute of 50 with an old penalty of 4 stands at 46. It goes back to 50 first, and
        // a new distance of 2 then leaves 48 instead of 44.
        if (auto it = m_penalties.find(a); it != m_penalties.end())
            GiveBackBattlePenalty(*pa, it->second);
        // The distance has to be taken before SwapPlayers, while the two codes are still the old
        // ones.
        const int penalty = BattlePositionPenalty(pa->PositionCode, pb->PositionCode);
        m_penalties[a] = TakeBattlePenalty(*pa, penalty);
        m_penaltySize[a] = penalty;
    }
    if (pb->PointCost != 0)
        if (auto it = m_penalties.find(b); it != m_penalties.end()) {
            GiveBackBattlePenalty(*pb, it->second);
            m_penalties.erase(it);
            m_penaltySize.erase(b);
        }
    team->SwapPlayers(a, b, 0);
    team->ArrangeSquad(true, 0);
    // Looked up again after the swap, so the message carries the places the two hold now. Exchange
    // does the reverse and sends the earlier ones.
    pa = PlayerOf(team, a);
    pb = PlayerOf(team, b);
    RefreshLists();
    CSendPacket out(kBattleEditMessage);
    Write68Head(out, kBattleEditSwap);
    out.WriteU32(a);
    out.WriteU16(static_cast<std::uint16_t>(pa ? pa->PositionCode : 38));
    out.WriteU32(b);
    out.WriteU16(static_cast<std::uint16_t>(pb ? pb->PositionCode : 38));
    out.WriteU8(1);
    SendPacket(out, 0, 0);
    LogInfo("[CBattleGamePane] swap in the team: %u and %u", a, b);
}

// Steps the own formation by d, applies it at once and sends it with each player's new code.
void CBattleGamePane::ChangeFormation(int d)
{
    INSTANTTEAM* team = BattleSideTeamOf(0);
    COBPermanentData* data = GetPermanentData();
    if (!team || !data)
        return;
    const std::uint32_t next =
        BattleFormationStep(team->TacticSets[0].formationId, d, static_cast<std::uint32_t>(data->m_formations.GetCount()));
    // 0 means the step went past the last formation, and nothing is changed or sent. A step down
    // from formation 1 gives 1 again and does go through.
    if (next == 0)
        return;
    team->TacticSets[0].formationId = next;
    // Has to come before the message is written, because the body lists the code each player gets
    // from the new formation.
    team->ApplyFormationPositions(0);
    CSendPacket out(kBattleEditMessage);
    Write68Head(out, kBattleEditFormation);
    out.WriteU32(next);
    out.WriteU8(static_cast<std::uint8_t>(team->Players.GetCount()));
    for (auto const& e : team->Players) {
        out.WriteU32(static_cast<std::uint32_t>(e.key));
        out.WriteU8(static_cast<std::uint8_t>(e.value ? e.value->value.PositionCode : 38));
    }
    SendPacket(out, 0, 0);
    team->ArrangeSquad(true, 0);
    if (auto* lineUp = GetChild<PBattleBeginStarting>(kBgLineUp0))
        lineUp->ShowSide(0);
    LogInfo("[CBattleGamePane] formation %u sent", next);
    // The screen takes no input until the formation echo arrives; OnEdit enables it again.
    Enable(0);
}

void CBattleGamePane::RecoverStamina(std::uint32_t poolId)
{
    INSTANTPLAYER* p = PlayerOf(&PoolTeam(0), poolId);
    if (!p)
        return;
    // A negative fatigue is raised to 0 first, as the cast would turn it into a huge unsigned
    // number. A fatigue of 35 costs 400.
    const std::uint32_t cost = BattleStaminaCost(static_cast<std::uint32_t>(std::max<int>(0, p->Status.fatigue)));
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    const std::uint32_t a = league ? league->TeamBlockU32(kStaminaHeaderA) : 0;
    const std::uint32_t b = league ? league->TeamBlockU32(kStaminaHeaderB) : 0;
    // A rested player costs nothing and needs no recovery. Without a league context both header
    // values are 0, which also ends here.
    if (cost == 0 || a == 0 || b == 0)
        return;
    if (!Notice(BattleText(kBattleStaminaText, ToU16String(FormatNumberWithCommas(static_cast<int>(cost)))), 3))
        return;
    CSendPacket out(kBattleEditMessage);
    Write68Head(out, kBattleEditStamina);
    out.WriteU32(a);
    out.WriteU32(poolId);
    out.WriteU32(b);
    // The player's fatigue is not touched yet. OnEdit sets it to 0 when the server's echo comes
    // in.
    SendPacket(out, 0, 0);
}

// Asks the server to start the boards. Nothing on screen changes to the board phase here;
// OnBoardStart does that on the answer.
void CBattleGamePane::OnStart()
{
    INSTANTTEAM* team = BattleSideTeamOf(0);
    if (!team)
        return;
    // The order list is brought up to date first, because the check below walks it.
    team->ArrangeSquad(true, 0);
    for (int i = 0; i < team->Order.GetCount(); ++i) {
        INSTANTPLAYER* p = PlayerOf(team, static_cast<std::uint32_t>(team->Order[i]));
        if (p && p->PlayerId != 0 && p->StateFlag == 0) {
            Notice(BattleText(kBattleElevenText), 1);
            return;
        }
    }
    CSendPacket out(kBattleStartMessage);
    out.WriteU32(static_cast<std::uint32_t>(CGameContext::GetInstance()->LocalUsn()));
    SendPacket(out, kBattleBoardStart, kBattleReplyTimeoutMs);
    // Takes the action button off the main bar once the start is on its way.
    ScreenServices().SetMainBarAction(0, 0);
    LogInfo("[CBattleGamePane] start: 100 sent");
}

int CBattleGamePane::OnAppEvent2050(std::uint32_t)
{
    OnStart();
    return 1;
}

// Keys other than 0x70 go to the own puzzle while its board is visible, and to the base class
// before that. Key 0x70 asks for a hint and counts as handled even when none is given.
int CBattleGamePane::OnKeyDown(SInputEvent& e)
{
    if (e.x != 0x70) {
        if (PBattleBoardGame* own = Panels().own)
            if (own->IsVisible())
                if (PBattleBoardPuzzle* p = own->Puzzle())
                    return p->OnKeyDown(e);
        return CPartedPane::OnKeyDown(e);
    }
    PBattleBoardGame* own = Panels().own;
    // ShowHint stands last in the condition, so it runs only while hints are left, and a hint is
    // used up only if the board could show one.
    if (own && own->IsVisible() && m_hintsLeft > 0 && own->ShowHint()) {
        --m_hintsLeft;
        if (auto* h = GetChild<PBattlePuzzleHint>(kBgHint))
            h->SetHints(m_hintsLeft);
    }
    return 1;
}

// Called by the own board, which got this screen through SetScreen. ReportOwnBreak works on the
// panels and returns the body to send; no reply is awaited.
void CBattleGamePane::OnBoardGameBreak(PBattleBoardGame*, std::vector<SBrokenCell> const& cells)
{
    const std::vector<std::uint8_t> body = ReportOwnBreak(Panels(), cells);
    CSendPacket p(kBoardBreakMessage);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    SendPacket(p, 0, 0);
}

// Reads the battle's team, the player values and the start board, then builds both sides' teams.
// False means the body was refused before any shared data was changed.
bool CBattleGamePane::ReadSetup(CInPacket& in)
{
    m_setupValues[0] = in.ReadU32();
    m_setupValues[1] = in.ReadU32();
    const std::uint32_t n = in.ReadU32();
    // The count comes from the packet, so it is held against the bytes left before the loop runs.
    // Dividing the remainder avoids the overflow that multiplying a huge count could bring.
    if (n > in.GetRemaining() / (4 + sizeof(SBattleWireStats))) {
        LogInfo("[CBattleGamePane] 69: %u records do not fit the body", n);
        return false;
    }
    CGameContext* ctx = CGameContext::GetInstance();
    // Values of an earlier battle go first, so players who are not in this message do not keep old
    // ones.
    ctx->battlePlayerInfos.RemoveAll();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t id = in.ReadU32();
        SBattleWireStats w;
        in.ReadBytes(&w, sizeof w);
        SBattlePlayerStats& s = ctx->battlePlayerInfos.GetOrAdd(static_cast<long>(id));
        s.values[0] = w.status;
        s.values[1] = w.level;
        s.values[2] = w.staminaSpent;
        s.values[3] = w.further;
        s.values[4] = static_cast<std::int32_t>(w.playable);
    }
    BattleCells board {};
    ReadCells(in, board);
    CBattleGameContext* battle = CBattleGameContext::GetInstance();
    if (USERINFO* me = ctx->FindMyUser())
        if (USERINFO* opponent = OpponentUser(*ctx)) {
            // The pools: each user's own team, built while the room records
            // still name the users' own base teams.
            battle->FillSides(*ctx, *me, *opponent);
            // The battle's team (league and team the server settled on)
            // starts for both users: the room teams are rebuilt from it,
            // with the battle values just read.
            for (USERINFO* u : {me, opponent}) {
                // Both users get the same league and team, so the two line-ups start equal; what
                // sets the sides apart is the pools filled above.
                u->teamAttribute = static_cast<std::int32_t>(m_setupValues[0]);
                u->baseTeamId = static_cast<std::int32_t>(m_setupValues[1]);
            }
            ctx->BuildMatchTeams();
            // The builders place the players in their first tactic set only:
            // the code the rows, points and exchange rules read is that place.
            for (int side = 0; side < 2; ++side)
                for (INSTANTTEAM* t : {BattleSideTeamOf(side), &battle->Team(side)})
                    if (t)
                        ForEachBattlePlayer(*t, [](INSTANTPLAYER& p) { p.PositionCode = p.PositionCodes[0] & 0xFF; });
        }
    // The start time stays 0 until OnPacket has shown the lists and starts the clock.
    battle->startTime = 0;
    battle->battleValue = 0;
    // The copy below takes its size from board, so the two arrays must match; a change to one
    // stops the build here.
    static_assert(sizeof battle->scratch == sizeof board);
    std::memcpy(battle->scratch, board.data(), sizeof board);
    return true;
}

// Comes for one user at a time. The local serial turns the own half of the screen from line-up to
// board, and any other serial turns the opponent's half.
void CBattleGamePane::OnBoardStart(CInPacket& in)
{
    const std::uint32_t serial = in.ReadU32();
    BattleCells cells {};
    ReadCells(in, cells);
    SBattleBoardPanels p = Panels();
    if (IsLocal(serial)) {
        CSoundMan* sound = CSoundMan::GetInstance();
        sound->StopMusic();
        sound->PlayMusic(kBattleMusic);
        for (int c : {kBgPool, kBgLineUp0, kBgPointTip, kBgPointTip2, kBgBackground}) BattleShow(GetChildByIndex(c), false);
        if (p.own) {
            p.own->Show(1, 0);
            // The screen is set before the board starts, so that its first break already has
            // somewhere to report to.
            p.own->SetScreen(this);
            p.own->StartBoard(0, cells);
        }
        // With the board running the line-up is settled, so the formation buttons go as well.
        if (CPane* info = GetChildByIndex(kBgTeamInfo))
            if (CPane* formation = info->GetChildByIndex(kFormationPanel))
                for (int b : {kFormationDown, kFormationUp}) BattleShow(formation->GetChildByIndex(b), false);
        if (auto* h = GetChild<PBattlePuzzleHint>(kBgHint)) {
            h->Show(1, 0);
            h->SetHints(m_hintsLeft);
        }
        LogInfo("[CBattleGamePane] 109: the own board starts");
    } else {
        BattleShow(GetChildByIndex(kBgLineUp1), false);
        if (p.opponent) {
            p.opponent->Show(1, 0);
            p.opponent->StartBoard(1, cells);
            // The opponent's board is for watching: it is moved by the messages about the other
            // side and takes no input.
            p.opponent->Enable(0);
        }
        LogInfo("[CBattleGamePane] 109: the opponent's board starts");
    }
}

// Applies an edit the server sends back. Own formation changes and swaps were made when they were
// sent, so those are applied for side 1 only. Stamina is applied for both sides, as RecoverStamina
// leaves it to this echo.
void CBattleGamePane::OnEdit(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    const std::uint32_t serial = in.ReadU32();
    const int side = IsLocal(serial) ? 0 : 1;
    auto* info = GetChild<PBattleTeamInfo>(kBgTeamInfo);
    INSTANTTEAM* team = BattleSideTeamOf(side);
    if (kind == kBattleEditFormation) {
        const std::uint32_t formation = in.ReadU32();
        // Undoes the Enable(0) of ChangeFormation. It runs before the side is looked at, so an
        // opponent's formation change enables the screen too.
        Enable(1);
        LogInfo("[CBattleGamePane] 64: formation %u of side %d", formation, side);
        if (side == 1 && team) {
            team->TacticSets[0].formationId = formation;
            team->ApplyFormationPositions(0);
            team->ArrangeSquad(true, 0);
            if (auto* l = GetChild<PBattleBeginStarting>(kBgLineUp1))
                l->ShowSide(1);
        }
        if (info)
            info->RefreshFormations(side);
        return;
    }
    if (kind == kBattleEditStamina) {
        const std::uint32_t id = in.ReadU32();
        if (INSTANTPLAYER* p = PlayerOf(&PoolTeam(side), id))
            p->Status.fatigue = 0;
        if (side == 0)
            if (auto* pool = GetChild<PBattlePlayerBest>(kBgPool))
                pool->ShowBench();
        return;
    }
    if (kind == kBattleEditSwap) {
        const std::uint32_t a = in.ReadU32();
        // The two position codes are read to step over them. The places follow from swapping the
        // local records, so the codes are not needed.
        in.ReadU16();
        const std::uint32_t b = in.ReadU32();
        in.ReadU16();
        const std::uint8_t swapKind = in.ReadU8();
        LogInfo("[CBattleGamePane] 64: exchange of side %d (%u, %u, kind %u)", side, a, b, swapKind);
        if (side != 1 || !team)
            return;
        // For an exchange, a is the pool player and b the one in the line-up, the order in which
        // Exchange writes them.
        if (swapKind == 1)
            team->SwapPlayers(a, b, 0);
        else
            ExchangeRecords(PoolTeam(1), *team, a, b);
        team->ArrangeSquad(true, 0);
        if (auto* l = GetChild<PBattleBeginStarting>(kBgLineUp1))
            l->ShowSide(1);
        if (info)
            info->RefreshAttributes(1);
        return;
    }
    LogInfo("[CBattleGamePane] 64: kind %u not handled", kind);
}

static bool BattleLocalIsMaster() { return ResultHost().LocalSide() == 1; }

// Sends whether both sides are ready, whether the local side is the master, the state, and both
// star levels.
void CBattleGamePane::SendReady(bool bothReady, std::uint32_t state)
{
    CBattleGameContext* battle = CBattleGameContext::GetInstance();
    CSendPacket out(kBattleReadyMessage);
    out.WriteU8(bothReady ? 1 : 0);
    out.WriteU8(BattleLocalIsMaster() ? 1 : 0);
    out.WriteU32(state);
    out.WriteU32(static_cast<std::uint32_t>(battle->starLevel[0]));
    out.WriteU32(static_cast<std::uint32_t>(battle->starLevel[1]));
    SendPacket(out, 0, 0);
}

// Notes which side is ready and decides who answers. Once both are, the master alone sends, with
// the flag set. With one side ready, a state of 0 or 1 is answered at once with the flag clear. In
// state 2, with the opponent still missing, a timer is started that sends later.
void CBattleGamePane::OnReady(CInPacket& in)
{
    const std::uint32_t serial = in.ReadU32();
    const std::uint32_t state = in.ReadU32();
    // Until the countdown has ended a ready message has no effect; its side is not even noted.
    if (!m_finished)
        return;
    CGameContext* ctx = CGameContext::GetInstance();
    int side = -1;
    // A serial that belongs to neither the local user nor the opponent leaves side at -1, and the
    // message is dropped.
    if (IsLocal(serial))
        side = 0;
    else if (USERINFO* opponent = OpponentUser(*ctx); opponent && ctx->FindUser(static_cast<long>(serial)) == opponent)
        side = 1;
    if (side < 0)
        return;
    m_readySide[side] = true;
    const bool both = m_readySide[0] && m_readySide[1];
    if ((both && BattleLocalIsMaster()) || (!both && state <= 1)) {
        SendReady(both, state);
    } else if (!both && !m_readySide[1] && state == 2) {
        SetTimer(kBattleReadyTimer, kBattleReadyMs, 0);
    }
}

int CBattleGamePane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t body = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    // The base class may have read part of the body before it declined the message, so reading
    // starts again from the saved position.
    packet.SetReadPos(body);
    try {
        switch (type) {
        case kBattleLeaveReply: {
            CSoundMan* sound = CSoundMan::GetInstance();
            if (CDynOptions* o = CDynOptions::Instance()) {
                sound->SetMusicVolume(10 * o->menu);
                sound->SetEffectVolume(10 * o->effect);
            }
            // The countdown must not run on after the battle is left, as its end would send a team
            // or another leave request.
            KillTimer(kBattleCountdownTimer);
            SwitchToMainScreen(EMainScreen::MultiPlay);
            return 1;
        }
        case kBattleMatchSetup: {
            // The room's number and its four bytes, as the waiting room
            // keeps them; the rest is the room's and goes unread.
            CGameContext* ctx = CGameContext::GetInstance();
            ctx->roomNumber = packet.ReadU32();
            ctx->roomAttribute = packet.ReadU8();
            ctx->roomKind = packet.ReadU8();
            ctx->roomSize = packet.ReadU8();
            ctx->matchTime = packet.ReadU8();
            // Read to step over them: the difficulty comes after these fields and would otherwise
            // be taken from the wrong place.
            packet.ReadString();
            packet.ReadString();
            packet.ReadU32();
            packet.ReadU32();
            packet.ReadU32();
            packet.ReadU8();
            ctx->SetDifficulty(static_cast<std::int32_t>(packet.ReadU32()));
            return 1;
        }
        case kBattleEditEcho: OnEdit(packet); return 1;
        case kBattleReadyState: OnReady(packet); return 1;
        case kBattleSetupReply: {
            // A refused set-up is still a handled message, but no list is filled and no countdown
            // starts.
            if (!ReadSetup(packet))
                return 1;
            for (int s = 0; s < 2; ++s)
                if (auto* l = GetChild<PBattleBeginStarting>(s == 0 ? kBgLineUp0 : kBgLineUp1))
                    l->ShowSide(s);
            RefreshLists();
            if (auto* info = GetChild<PBattleTeamInfo>(kBgTeamInfo)) {
                info->RefreshFormations(2);
                info->RefreshAttributes(2);
            }
            ShowPointsLeft();
            // The clock starts after the lists are filled. OnTimer works out the time left from
            // this value, not from the number of ticks.
            m_startTime = timeGetTime();
            CBattleGameContext::GetInstance()->startTime = m_startTime;
            SetTimer(kBattleCountdownTimer, kBattleCountdownMs, 0);
            if (INSTANTTEAM* team = BattleSideTeamOf(0)) {
                // The own team goes out once at the start in the same message EndCountdown uses
                // when the time runs out in the line-up phase.
                CSendPacket out(kBoardEndMessage);
                team->Write(out);
                SendPacket(out, 0, 0);
            }
            // The waiting tooltip bobs from where it stands.
            if (auto* tip = GetChild<PBattlePointTooltip2>(kBgPointTip2))
                tip->SetTimer(PBattlePointTooltip2::kTimerBob, kBattleTipMs, 0);
            {
                // The rows as shown, for the walks that pick them.
                std::string rows;
                auto* lineUp = GetChild<PBattleBeginStarting>(kBgLineUp0);
                for (int r = 0; r < 11; ++r)
                    rows += (r ? " " : "") + std::to_string(RowPlayer(lineUp ? lineUp->List() : nullptr, r));
                std::string poolRows;
                auto* pool = GetChild<PBattlePlayerBest>(kBgPool);
                for (int r = 0; r < 11; ++r)
                    poolRows += (r ? " " : "") + std::to_string(RowPlayer(pool ? pool->List() : nullptr, r));
                INSTANTTEAM* team = BattleSideTeamOf(0);
                LogInfo("[CBattleGamePane] 69: line-up of team %u (rows %s), pool of %d (rows %s)",
                        team ? team->TeamId : 0u, rows.c_str(), static_cast<int>(PoolTeam(0).Players.GetCount()),
                        poolRows.c_str());
            }
            LogInfo("[CBattleGamePane] 69: the battle is set up; the countdown runs");
            return 1;
        }
        case kBattleResultMessage:
            ReadBattleResult(packet);
            LogInfo("[CBattleGamePane] 70: to the battle simulation");
            SwitchToBattleSimulationPane();
            return 1;
        case kBattleBoardStart: OnBoardStart(packet); return 1;
        case kOpponentBreakMessage: {
            std::vector<std::uint8_t> b(packet.GetRemaining());
            if (!b.empty())
                packet.ReadBytes(b.data(), static_cast<std::uint32_t>(b.size()));
            // The own serial is skipped, since the own break was dealt with when the board
            // reported it. A body that could not be read gives an empty result and is ignored.
            if (auto m = ReadOpponentBreak(b.data(), b.size()); m && !IsLocal(m->serial))
                ApplyOpponentBreak(Panels(), *m);
            return 1;
        }
        case kOpponentBoardMessage: {
            std::vector<std::uint8_t> b(packet.GetRemaining());
            if (!b.empty())
                packet.ReadBytes(b.data(), static_cast<std::uint32_t>(b.size()));
            // Replaces the opponent's board and its snapshot as a whole, where the break message
            // above applies a single move.
            if (auto m = ReadOpponentBoards(b.data(), b.size()); m && !IsLocal(m->serial))
                if (PBattleBoardGame* g = Panels().opponent)
                    if (PBattleBoardPuzzle* board = g->Puzzle())
                        board->SetBoards(m->board, m->snapshot);
            return 1;
        }
        default: return 0;
        }
    } catch (ZException const& e) {
        // A body that fails to read is logged and counts as handled, so the exception does not
        // reach the caller.
        LogError("[CBattleGamePane::OnPacket] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
        return 1;
    }
}

// Ends the phase the screen is in. With the own board visible, both visible boards are ended. If
// the line-up is still on screen, the team is sent as it stands when every player in its order can
// play; otherwise the screen asks to leave.
void CBattleGamePane::EndCountdown()
{
    KillTimer(kBattleCountdownTimer);
    SBattleBoardPanels p = Panels();
    const bool ownShown = p.own && p.own->IsVisible();
    if (ownShown) {
        // Set before the board ends, because OnReady drops ready messages as long as it is false.
        m_finished = true;
        p.own->EndGame();
    }
    if (p.opponent && p.opponent->IsVisible())
        p.opponent->EndGame();
    if (ownShown)
        return;
    m_finished = true;
    INSTANTTEAM* team = BattleSideTeamOf(0);
    bool playable = team != nullptr;
    if (team)
        for (int i = 0; i < team->Order.GetCount(); ++i)
            if (INSTANTPLAYER* pl = PlayerOf(team, static_cast<std::uint32_t>(team->Order[i])); pl && pl->StateFlag == 0)
                playable = false;
    if (playable) {
        CSendPacket out(kBoardEndMessage);
        team->Write(out);
        SendPacket(out, 0, 0);
    } else {
        // The answer is the leave reply, on which OnPacket goes back to the multi-play screen.
        SendPacket(CSendPacket(kBattleLeaveRequest), kBattleLeaveReply, kBattleReplyTimeoutMs);
    }
}

void CBattleGamePane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kBattleCountdownTimer) {
        // The difference is unsigned, so it stays right when timeGetTime wraps. From 0xFFFFFF00 to
        // 0x00000300 is 1024 milliseconds, which gives 1 second.
        const std::uint32_t elapsed = (timeGetTime() - m_startTime) / 1000;
        // The comparison comes before the subtraction, so a late tick gives 0 and not a negative
        // time.
        const int left = elapsed >= static_cast<std::uint32_t>(kBattleGameSeconds) ? 0 : kBattleGameSeconds - static_cast<int>(elapsed);
        // Several ticks can fall in one second; the display is written when the number changes.
        if (left != m_lastShownSeconds) {
            m_lastShownSeconds = left;
            if (auto* info = GetChild<PBattleGameInfo>(kBgGameInfo))
                info->SetTime(left);
        }
        if (left == 0)
            EndCountdown();
        return;
    }
    if (id == kBattleReadyTimer) {
        // This timer is used once per start, so it is stopped before the message goes out.
        KillTimer(id);
        SendReady(false, 0);
        return;
    }
    CPartedPane::OnTimer(id, value);
}

namespace {

// Gives null when the pane cannot be created; the local reference then lets it go.
CPane* NewBattleGame()
{
    ZRef<CBattleGamePane> s = new CBattleGamePane();
    return s->Create(0) ? s.get() : nullptr;
}

}  // namespace

CBattleGamePane* SwitchToBattleGamePane()
{
    // The cast relies on the two arguments: the test accepts panes of this class, and the maker
    // builds one.
    return static_cast<CBattleGamePane*>(SwitchMainScreen(&IsPaneOfClass<CBattleGamePane>, &NewBattleGame));
}

void RegisterBattleGameScreen()
{
    RegisterMainScreenSwitch(EMainScreen::BattleGame, &IsPaneOfClass<CBattleGamePane>, &NewBattleGame);
    // Hands the key guide two functions that keep its count in the user's free data. Without a
    // record the count reads as 0, so a new user starts from the beginning.
    SetBattleKeyGuideStore({[] {
                                FreeData const* d = CMyInfo::GetInstance()->FindFreeData(kKeyGuideFreeData);
                                return d ? d->m_nArg1 : 0;
                            },
                            [](std::int32_t v) {
                                FreeData d;
                                // Starts from the existing record, so that its other numbers
                                // survive when the count is written. The id is set afterwards for
                                // the case where there was none.
                                if (FreeData const* old = CMyInfo::GetInstance()->FindFreeData(kKeyGuideFreeData))
                                    d = *old;
                                d.id = kKeyGuideFreeData;
                                d.m_nArg1 = v;
                                CMyInfo::GetInstance()->SetFreeData(d);
                            }});
}
