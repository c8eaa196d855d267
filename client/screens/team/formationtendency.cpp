// The formation place's tendency sliders.
#include "client/screens/team/formationtendency.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/net/packet.h"
#include "client/screens/team/formationcard.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationrules.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/teameditmsg.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneman.h"

#include <cstdlib>

namespace {

char16_t const* const kAttackTexts[] = {
    u"[1/5] 공격 시에도 원래 위치를 지킵니다.",    u"[2/5] 공격에 많이 가담하지 않습니다.",
    u"[3/5] 공격에 가담합니다. (표준)",           u"[4/5] 더 적극적으로 공격에 가담합니다.",
    u"[5/5] 매우 적극적으로 공격에 가담합니다.",
};
char16_t const* const kDefenceTexts[] = {
    u"[1/5] 수비 상황 시에도 공격을 준비합니다.", u"[2/5] 수비에 많이 가담하지 않습니다.",
    u"[3/5] 수비에 참여합니다. (표준)",           u"[4/5] 더 적극적으로 수비에 참여합니다.",
    u"[5/5] 매우 적극적으로 수비에 참여합니다.",
};

int Width(CPane* p)
{
    const PANERECT r = p ? p->GetRect() : PANERECT {};
    return r.right - r.left;
}

// A place's levels in a tactic set: the attack at byte 32 + 10 p of the
// record, the defence after it.
std::int8_t AttackOf(SFormationSlots const& block, int place) { return static_cast<std::int8_t>(block.slots[place].c); }
std::int8_t DefenceOf(SFormationSlots const& block, int place) { return static_cast<std::int8_t>(block.slots[place].d); }

} // namespace

std::u16string TendencyLevelText(bool attack, int level)
{
    if (level < kTendencyMin || level > kTendencyMax)
        return {};
    return Localized((attack ? kAttackTexts : kDefenceTexts)[level - kTendencyMin]);
}

int TendencyLevelAt(int distance) { return std::abs(distance) / kTendencyStepPx + kTendencyMin; }

int NextTendencyLevel(int level) { return level >= kTendencyMax ? kTendencyMin : level + 1; }

// ------------------------------------------------------------ the arrow

int CArrowCtrl::OnMouseMove(SInputEvent& e)
{
    if (IsDragging() && (e.modifiers & IEM_LBUTTON))
        m_moved = 1;
    return TMovingPane<CBtnCtrl, 1>::OnMouseMove(e);
}

int CArrowCtrl::OnLButtonUp(SInputEvent& e)
{
    ZRef<CPane> keep(this);
    const int r = TMovingPane<CBtnCtrl, 1>::OnLButtonUp(e);
    auto* slider = dynamic_cast<CTeamFormationFieldListItemTendency*>(GetParent());
    if (slider && !m_moved)
        slider->StepLevel();
    m_moved = 0;
    if (slider)
        CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_MENU_COMMAND, nullptr, kTendencyMoveEnded);
    return r;
}

void CArrowCtrl::MoveDuringDrag(int x, int y)
{
    const PANERECT r = GetRect();
    if (IsDragging())
        ShiftDragStart(x - r.left, y - r.top);
    SetPosition(x, y, 0);
}

// ------------------------------------------------------------ a slider

CTeamFormationFieldListItemTendency::CTeamFormationFieldListItemTendency()
{
    RegisterChildCreator(&NewPane<CArrowCtrl>, SStaticID {kArrow});
}

int CTeamFormationFieldListItemTendency::ArrowX(int level)
{
    const int step = (level - kTendencyMin) * kTendencyStepPx;
    return Attack() ? step : Width(this) - Width(Arrow()) - step;
}

void CTeamFormationFieldListItemTendency::SetLevel(int level)
{
    m_level = static_cast<std::int8_t>(level);
    if (CArrowCtrl* arrow = Arrow()) {
        arrow->MoveDuringDrag(ArrowX(level), arrow->GetRect().top);
        arrow->SetTooltipText(TendencyLevelText(Attack(), level));
    }
    const int index = level - kTendencyMin;
    for (int k = kFirstStep; k < kLastStep; ++k)
        if (CPane* step = GetChildByIndex(k))
            step->Show(index > k - 1 ? 1 : 0, 0);
}

int CTeamFormationFieldListItemTendency::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    CArrowCtrl* arrow = Arrow();
    if (!arrow || !CPaneID::IsDirect(id, kArrow))
        return CInrCtrl::OnChildMoved(id, param);
    // The distance from the track's start: the left end for the attack, the
    // right end for the defence.
    const PANERECT r = arrow->GetRect();
    const int distance = Attack() ? r.left : Width(this) - r.right;
    const int level = TendencyLevelAt(distance);
    if (level != m_level)
        SetLevel(level);
    return 1;
}

void CTeamFormationFieldListItemTendency::Highlight(bool on)
{
    m_highlighted = on;
    for (int k = kFirstStep; k <= kLastStep; ++k)
        if (auto* step = dynamic_cast<CImgCtrl*>(GetChildByIndex(k)))
            step->TStateTrigger<int>::SetState(on ? 1 : 0);
    // The place's own marker takes no press meanwhile, unless he is the
    // screen's selected player.
    auto* card = FindParentOf<CTeamFormationFieldListItemMain>(this);
    auto* marker = card ? dynamic_cast<CTeamFormationFieldListItemPos*>(card->GetChildByIndex(kCardMarker)) : nullptr;
    CPane* button = marker ? marker->GetChildByIndex(kMarkerButton) : nullptr;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    const bool selected = marker && screen && marker->PlayerId() > 0 &&
                          static_cast<std::uint32_t>(marker->PlayerId()) == screen->SelectedPlayer();
    if (button && !selected)
        button->Enable(on ? 0 : 1);
}

int CTeamFormationFieldListItemTendency::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kArrow) || param != kTendencyMoveEnded)
        return CInrCtrl::OnChildMenuCommand(id, param);
    ZRef<CPane> keep(this);
    if (auto* item = dynamic_cast<CTeamFormationFieldListItemArrow*>(GetParent()))
        SendTendencyChange(*item);
    CArrowCtrl* arrow = Arrow();
    const BTN_STATE state = arrow ? arrow->GetBtnState() : BTN_STATE_NORMAL;
    if (state == BTN_STATE_NORMAL || state == BTN_STATE_DISABLED)
        Highlight(false);
    return 1;
}

int CTeamFormationFieldListItemTendency::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kArrow))
        Highlight(true);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int CTeamFormationFieldListItemTendency::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kArrow) && !(Arrow() && Arrow()->IsDragging()))
        Highlight(false);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

int CTeamFormationFieldListItemTendency::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kArrow))
        return CInrCtrl::OnChildBtnClicked(id, param);
    Highlight(true);
    return 1;
}

// ------------------------------------------------------------ the pair

CTeamFormationFieldListItemArrow::CTeamFormationFieldListItemArrow()
{
    RegisterChildCreator(&NewPane<CTeamFormationFieldListItemDefense>, SStaticID {kDefense});
    RegisterChildCreator(&NewPane<CTeamFormationFieldListItemOffense>, SStaticID {kOffense});
}

void LoadTendencyLevels(int place, SFormationSlots const& block, CTeamFormationFieldListItemArrow& item)
{
    if (place < 0 || place > 10)
        return;
    if (CTeamFormationFieldListItemTendency* d = item.Defense())
        d->SetLevel(DefenceOf(block, place));
    if (CTeamFormationFieldListItemTendency* a = item.Offense())
        a->SetLevel(AttackOf(block, place));
}

bool SendTendencyChange(CTeamFormationFieldListItemArrow& item)
{
    auto* row = FindParentOf<CTeamFormationFieldListItem>(&item);
    CTeamFormationMain* screen = FindTeamFormationMain(&item);
    if (!row || !screen)
        return false;
    const int place = row->SlotIndex();
    // The goalkeeper's place has no tendencies.
    if (place < 1 || place > 10)
        return false;
    const int set = screen->GetTacticSet();
    INSTANTTEAM const* team = screen->GetTeam();
    if (set > 3) {
        if (team)
            LoadTendencyLevels(place, team->TacticSets[0], item);
        return false;
    }
    CTeamFormationFieldListItemTendency* a = item.Offense();
    CTeamFormationFieldListItemTendency* d = item.Defense();
    if (!a || !d)
        return false;
    const int attack = a->Level(), defence = d->Level();
    const auto holds = [&](SFormationSlots const* block) {
        return block && AttackOf(*block, place) == attack && DefenceOf(*block, place) == defence;
    };
    COBLeagueContext const* league = screen->LeagueContext();
    if (holds(league ? &league->m_tactics[set] : nullptr) && holds(team ? &team->TacticSets[set] : nullptr))
        return false;
    const std::vector<std::uint8_t> body =
        BuildSlotInstructionBody(screen->GameKind(), 1, static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(place),
                                 static_cast<std::int8_t>(attack), static_cast<std::int8_t>(defence));
    CSendPacket out(kFormationEditMessage);
    out.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    FormationSend(&item, out);
    LogInfo("[CTeamFormationFieldListItemArrow] place %d of set %d: attack %d, defence %d (68/23)", place, set, attack,
            defence);
    return true;
}
