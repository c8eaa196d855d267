// The battle game screen's gauges, info, combo, key guide, attribute,
// formation and team info panels, tooltips and hint panel.
#include "client/screens/league/battlegamepanels.h"

#include "client/bridge/battlecontext.h"
#include "client/bridge/gamecontext.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/screens/league/battleboard.h"
#include "client/screens/league/battlepanes.h"
#include "client/screens/league/battlerules.h"
#include "client/screens/league/battletext.h"
#include "client/screens/squad/positionlist.h"

#include <algorithm>
#include <vector>

namespace {

// Turns battle events into what the panels show, by writing to child controls picked by index.
// Reward counts live in PBattleBoardGauge, while battle points, star levels and star gauges live
// in the shared CBattleGameContext and are changed there before the controls are updated. The
// attribute and formation panels hold no squad: they ask BattleSideTeamOf on every ShowSide, so a
// changed squad appears with the next refresh. Constructors register child classes under the ids
// that the later GetChild calls use.
INSTANTTEAM* GameContextSide(int side)
{
    CGameContext* g = CGameContext::GetInstance();
    return g ? &g->SideTeam(side) : nullptr;
}

BattleSideTeam g_sides = &GameContextSide;

}  // namespace

// Null puts the default source back, so g_sides is never null and BattleSideTeamOf can call it
// without a check.
void SetBattleSideTeams(BattleSideTeam source) { g_sides = source ? source : &GameContextSide; }

// A source is only called with side 0 or 1. The result can still be null, as GameContextSide gives
// null without a game context, so callers have to test it.
INSTANTTEAM* BattleSideTeamOf(int side) { return side == 0 || side == 1 ? g_sides(side) : nullptr; }

std::u16string BattleTimeText(int seconds) { return BattleText(u"%d 초", seconds); }

std::u16string BattlePointsLeftText(float used)
{
    return BattleText(u"남은선수배점 :<font color='red'> %2.1f</font>", static_cast<double>(20.0f - used));
}

std::u16string BattleHintsText(int n) { return BattleText(u"(<font color='green'>%d 회</font> 남음)", n); }

// ---- gauges

int PBattleBoardGauge::OnInitialUpdate()
{
    // Children 0 to 6 are side 0's bars and 7 to 13 side 1's. Add relies on the same order: kind 3
    // of side 1 is child 3 + 7 = 10.
    for (int k = 0; k < kBattleGauges; ++k) {
        BattleSetBarMax(GetChildByIndex(k), kBattleGaugeMax[k]);
        BattleSetBarMax(GetChildByIndex(k + kBattleGauges), kBattleGaugeMax[k]);
    }
    return CInrCtrl::OnInitialUpdate();
}

int PBattleBoardGauge::Add(int kind, int side)
{
    // SBattleGauges::Add makes the same test, but value[side][kind] is also indexed here, so bad
    // input has to leave first.
    if (kind < 0 || kind >= kBattleGauges || (side != 0 && side != 1))
        return 0;
    // The count changes before the bar is set, so a filled gauge moves to its remainder: kind 2 at
    // 8 of 9 takes one block, returns 1 and the bar goes to 0.
    const int full = m_gauges.Add(kind, side);
    BattleSetBar(GetChildByIndex(kind + side * kBattleGauges), m_gauges.value[side][kind], 500);
    return full;
}

PBattleGameInfo::PBattleGameInfo()
{
    RegisterChildCreator(&NewPane<PBattleBoardGauge>, SStaticID {1});
}

int PBattleGameInfo::AddBlock(int side, int kind)
{
    // Star blocks have no gauge and would be refused by Add, so they branch off first. The side is
    // not looked at, since both share one battleValue: 2980 becomes 3000, not 3030.
    if (kind == kStarBlock) {
        CBattleGameContext* b = CBattleGameContext::GetInstance();
        b->battleValue = AddStarBlockPoints(b->battleValue);
        BattleSetText(GetChildByIndex(2), ToU16String(FormatNumberWithCommas(b->battleValue)));
        return 0;
    }
    PBattleBoardGauge* g = Gauge();
    return g ? g->Add(kind, side) : 0;
}

void PBattleGameInfo::SetTime(int seconds)
{
    CPane* t = GetChildByIndex(4);
    BattleSetText(t, BattleTimeText(seconds));
    BattleSetColour(t, 0xffffff00u);
}

// ---- combo and key guide

void PBattleBoardCombo::SetCombo(int n) { BattleSetNumber(GetChildByIndex(1), n - 1, 2, 1); }

int PBattleKeyGuide::OnInitialUpdate()
{
    BattleSetText(GetChildByIndex(4),
                  BattleText(u"<font color='blue'>스페이스바</font>와 <font color='blue'> 이동키</font>를 이용하여\n"
                             u"<font color='green'>블럭</font>을 선택하고 이동시킬수 있습니다."));
    return CInrCtrl::OnInitialUpdate();
}

void PBattleKeyGuide::ShowFor(int ms)
{
    Show(1, 0);
    // Dropping a running countdown lets a repeated call show the guide for the full new time.
    KillTimer(kTimerKill);
    SetTimer(kTimerKill, ms, 0);
}

void PBattleKeyGuide::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerKill) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    KillTimer(kTimerKill);
    Show(0, 0);
}

// ---- attributes and formation

void PBattleAttr::ShowSide(int side)
{
    // Without a squad the controls and m_shown keep their last values.
    INSTANTTEAM* team = BattleSideTeamOf(side);
    if (!team)
        return;
    SShown s;
    // The current blocks and codes: the line averages are rated from the
    // attributes as they stand, so a board reward moves the bars.
    std::vector<PlayerStatBlock const*> blocks;
    std::vector<std::int16_t> codes;
    // Blocks and codes are pushed in pairs, so one index means one player in both arrays. The
    // total leaves out codes of 32 and above, but the strength calculation receives every visited
    // player with his code. The stored pointers refer into the squad's own players and are used
    // only within this call.
    ForEachBattlePlayer(*team, [&](INSTANTPLAYER& p) {
        if (p.PositionCode < 32)
            s.total += BattleStatTotal(p);
        blocks.push_back(&p.EffectiveStats);
        codes.push_back(static_cast<std::int16_t>(p.PositionCode));
    });
    const STeamStrength strength = ComputeTeamStrength(blocks.data(), codes.data(), static_cast<int>(blocks.size()));
    s.attack = strength.attack;
    s.midfield = strength.midfield;
    s.defence = strength.defence;
    // Shown() gives the final figures at once, while the bars are still moving towards them.
    m_shown = s;
    BattleSetNumber(GetChildByIndex(0), s.total, 0, 1);
    BattleSetBar(GetChildByIndex(4), s.attack, 500);
    BattleSetBar(GetChildByIndex(5), s.midfield, 500);
    BattleSetBar(GetChildByIndex(6), s.defence, 500);
}

PBattleFormation::PBattleFormation()
{
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {0});
}

void PBattleFormation::ShowSide(int side)
{
    INSTANTTEAM* team = BattleSideTeamOf(side);
    if (!team)
        return;
    if (auto* list = GetChild<PPositionList>(0)) {
        list->Enable(0);  // read-only
        list->SetSmall(true);
        list->ShowFormation(team, 0, side == 1);
    }
    BattleSetText(GetChildByIndex(1), BattleFormationName(*team));
    BattleShow(GetChildByIndex(2), side == 0);
    BattleShow(GetChildByIndex(3), side == 0);
}

// ---- team info

PBattleTeamInfo::PBattleTeamInfo()
{
    // The ids follow the side: formation panels are 1 + side and attribute panels 3 + side, as the
    // refresh methods compute them.
    RegisterChildCreator(&NewPane<PBattleFormation>, SStaticID {1});
    RegisterChildCreator(&NewPane<PBattleFormation>, SStaticID {2});
    RegisterChildCreator(&NewPane<PBattleAttr>, SStaticID {3});
    RegisterChildCreator(&NewPane<PBattleAttr>, SStaticID {4});
}

int PBattleTeamInfo::OnInitialUpdate()
{
    for (int c : {5, 6}) {
        CPane* bar = GetChildByIndex(c);
        if (BattleBarMax(bar) != kStarGaugeMax)
            BattleSetBarMax(bar, kStarGaugeMax);
        BattleSetBar(bar, 0, 500);
    }
    return CInrCtrl::OnInitialUpdate();
}

void PBattleTeamInfo::RefreshFormations(int which)
{
    if (which < 0 || which > 2)
        return;
    for (int side = 0; side < 2; ++side)
        if (which == 2 || which == side)
            if (auto* f = GetChild<PBattleFormation>(1 + side))
                f->ShowSide(side);
}

void PBattleTeamInfo::RefreshAttributes(int which)
{
    if (which < 0 || which > 2)
        return;
    for (int side = 0; side < 2; ++side)
        if (which == 2 || which == side)
            if (auto* a = GetChild<PBattleAttr>(3 + side))
                a->ShowSide(side);
}

void PBattleTeamInfo::AddGauge(int side, std::int64_t amount, int flag)
{
    if (flag > 1 || (side != 0 && side != 1))
        return;
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    // Level and gauge are passed by reference, so this call updates the context and the level read
    // below is the new one. Level 4 with gauge 50 and amount 300 becomes level 5 with 250 stored
    // and 100 on the bar.
    const SStarGaugeChange c = AddStarGauge(b->starLevel[side], b->starGauge[side], amount, flag);
    if (c.levelUp)
        BattleSetState(GetChildByIndex(7 + side), b->starLevel[side]);
    BattleSetBar(GetChildByIndex(5 + side), c.shown, 500);
}

// ---- tooltips and hints

int PBattlePointTooltip::OnInitialUpdate()
{
    SetUsedPoints(0);
    return CInrCtrl::OnInitialUpdate();
}

void PBattlePointTooltip::SetUsedPoints(float used) { BattleSetText(GetChildByIndex(2), BattlePointsLeftText(used)); }

int PBattlePointTooltip2::OnInitialUpdate()
{
    BattleSetText(GetChildByIndex(1), BattleText(u"선수 교체가 끝나면\n시작 버튼을 눌러서\n"
                                                 u"<font color='blue'>미니게임</font>을 하세요."));
    m_raised = false;
    return CInrCtrl::OnInitialUpdate();
}

void PBattlePointTooltip2::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerBob) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    KillTimer(kTimerBob);
    // The resting position is read once, before the first glide. Reading it on later ticks could
    // pick up the raised position and let the tooltip drift upwards.
    if (!m_based) {
        GetPosition(m_baseX, m_baseY);
        m_based = true;
    }
    m_raised = !m_raised;
    // With a base y of 200 the ticks aim at 197, 200, 197 and so on.
    GlideTo(m_baseX, m_raised ? m_baseY - 3 : m_baseY, 100);
    // Each tick sets the next one, so the bobbing goes on until the timer is killed elsewhere.
    SetTimer(kTimerBob, 400, 0);
}

void PBattlePuzzleHint::SetHints(int n) { BattleSetText(GetChildByIndex(3), BattleHintsText(n)); }
