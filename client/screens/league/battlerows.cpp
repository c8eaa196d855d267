// The shared display of a battle player row.
#include "client/screens/league/battlerows.h"

#include "client/data/managers/names.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/screens/league/battlepanes.h"
#include "client/screens/league/battletext.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/controls/btnctrl.h"

SBattleRowLayout const& BattleRowLayout(EBattleRowKind kind)
{
    // posIcon posName name stamina stat points condition injury uniformIcon uniformText marker
    static const SBattleRowLayout kLineUp {4, 5, 6, 7, 8, 9, 12, 13, 15, 14, -1};
    static const SBattleRowLayout kStarter {4, 5, 6, 7, 8, -1, 9, 10, 11, 13, 12};
    static const SBattleRowLayout kSimulation {4, 5, 6, 7, 8, -1, 13, 10, 11, 12, 9};
    switch (kind) {
    case EBattleRowKind::LineUp: return kLineUp;
    case EBattleRowKind::Starter: return kStarter;
    default: return kSimulation;
    }
}

void ShowBattlePlayerRow(CPane* row, INSTANTPLAYER const& p, EBattleRowKind kind)
{
    if (!row || p.PlayerId == 0)
        return;
    SBattleRowLayout const& l = BattleRowLayout(kind);
    auto child = [&](int i) { return i < 0 ? nullptr : row->GetChildByIndex(i); };
    const int group = BattlePositionGroup(p.PositionCode);
    const bool simulation = kind == EBattleRowKind::Simulation;
    // The simulation's line-up shows every player's state; the battle's own
    // rows only an eligible player's.
    const bool eligible = p.StateFlag != 0 || simulation;
    // Position: the group's marker, the name, the line icon.
    for (int m = 0; m < 4; ++m)
        if (kind != EBattleRowKind::Simulation)
            BattleShow(row->GetChildByIndex(m), m == group);
    BattleSetState(child(l.posIcon), group + 1);
    BattleSetText(child(l.posName), ToU16String(GetPositionName(p.PositionCode, false)));
    if (simulation)
        BattleSetTooltip(child(l.posName), GetLongPositionName(p.PositionCode));
    CPane* name = child(l.name);
    // The static data's display name (with the card kind's icon on the
    // simulation's line-up); the record's own name where the static data
    // lack the player.
    std::u16string shown = ToU16String(simulation ? GetPlayerNameWithIcon(static_cast<int>(p.PlayerId))
                                                  : GetPlayerDisplayName(static_cast<int>(p.PlayerId)));
    if (shown.empty())
        shown = ToU16String(p.Name);
    BattleSetText(name, shown);
    BattleShow(name, eligible);
    // Condition and stamina.
    CPane* cond = child(l.condition);
    BattleSetState(cond, BattleCondition(p.Status.condition));
    BattleSetTooltip(cond, BattleConditionTip(p.Status.condition));
    BattleShow(cond, eligible);
    const int s = BattleStamina(p.Status.fatigue);
    CPane* bar = child(l.stamina);
    BattleSetState(bar, BattleStaminaState(s));
    BattleSetBar(bar, s > 0 ? s : 0, 500);
    BattleSetTooltip(bar, BattleStaminaTip(s));
    BattleShow(bar, eligible);
    // The uniform card.
    const SBattleUniformBadge u = BattleUniformBadge(p);
    CPane* icon = child(l.uniformIcon);
    CPane* badge = child(l.uniformText);
    BattleShow(icon, u.shown && eligible);
    BattleShow(badge, u.shown && eligible);
    if (u.shown) {
        BattleSetState(icon, u.iconState);
        BattleSetTooltip(icon, u.tip, u.tip2);
        BattleSetText(badge, u.text);
        BattleSetColour(badge, u.colour);
    }
    // Injury.
    CPane* inj = child(l.injury);
    BattleShow(inj, p.Status.injury != 0 && eligible);
    if (p.Status.injury != 0) {
        BattleSetState(inj, GetInjuryIconState(p.Status.injury));
        BattleSetTooltip(inj, BattleText(u"부상(%d일 남음)", static_cast<int>(p.Status.injury)));
    }
    // Stat total and points.
    const int total = simulation ? static_cast<int>(p.PositionRating) : BattleStatTotal(p);
    CPane* stat = child(l.stat);
    BattleSetText(stat, BattleText(u"%d", total));
    BattleShow(stat, eligible);
    if (CPane* points = child(l.points)) {
        BattleSetText(points, BattleText(u"%2.1f", static_cast<double>(p.PointCost)));
        BattleShow(points, eligible);
    }
    BattleShow(child(l.marker), p.SpecialKind == 1);
    // Background of the four row buttons' normal look.
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* sp = data ? data->FindPlayer(static_cast<std::int32_t>(p.PlayerId)) : nullptr;
    const std::u16string bg = BattleRowBackground(kind, sp && sp->playerClass == 3, BattleStatTotal(p));
    for (int b = 0; b < 4; ++b)
        if (auto* btn = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(b)))
            static_cast<TStateMachine<BTN_STATE>*>(btn)->SetStateData(BTN_STATE_NORMAL,
                                                                       new BTNSTATEDATA(bg, 0xff000000u));
}
