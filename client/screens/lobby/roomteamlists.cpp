// The room team management screen's player lists and the panes around them.
#include "client/screens/lobby/roomteamlists.h"

#include "client/screens/squad/playerbuff.h"
#include "client/ui/controls/fontctrl.h"

#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/core/app/clientapp.h"
#include "client/data/managers/instantteam.h"
#include "client/data/rules/squadplayer.h"
#include "client/core/app/nation.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/team/tmtext.h"
#include "client/screens/squad/positionlist.h"
#include "client/ui/controls/btnctrl.h"
#include "client/screens/team/matchentry.h"
#include "client/screens/team/tmitemmarks.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/text/autofont.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/screens/squad/playerbuff.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <string>

namespace {

std::u16string TmlNumber(long long n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The item (direct child) a notification's id names below a list.
int TmlItemIndex(CPaneID const* id) { return id ? id->Index() : -1; }

template <class Record>
Record const* TmlRecordOf(CPane* item)
{
    auto* ctrl = dynamic_cast<CCtrl*>(item);
    return ctrl ? dynamic_cast<Record const*>(ctrl->m_itemData.get()) : nullptr;
}

template <class List>
void TmlRegisterItems(List& list, CPane* (*make)())
{
    for (int i = 0; i < kTmListItems; ++i)
        list.RegisterChildCreator(make, SStaticID {i});
}

std::u16string TmlName(INSTANTPLAYER const& p)
{
    if (!p.Name.IsEmpty())
        return EscapeMarkupText(p.Name.c_str());
    return LobbyFormat(u"#%d", static_cast<int>(p.PlayerId));
}

} // namespace

std::u16string TmPositionText(int code)
{
    const ZXStringW name = GetPositionName(code, false);
    return std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength()));
}

namespace {

// Button k of the line backgrounds shows exactly for the player's own line
// (-1: none).
constexpr std::uint32_t kTmStarTextColour = 0xff000000;

void TmlShowLineMark(CPane* item, INSTANTPLAYER const& r);

void TmlShowLine(CPane* item, INSTANTPLAYER const& r)
{
    const int line = GetPositidaZuri(r.EffectiveStats.preferredPosition);
    for (int b = kTmItemLineFirst; b <= kTmItemLineLast; ++b)
        if (CPane* button = item->GetChildByIndex(b))
            button->Show(b == line ? 1 : 0, 0);
    TmlShowLineMark(item, r);
}

// The line mark's state: the line plus one (0 for a position outside the
// lines).
void TmlShowLineMark(CPane* item, INSTANTPLAYER const& r)
{
    if (auto* mark = dynamic_cast<CImgCtrl*>(item->GetChildByIndex(kTmItemLineMark)))
        mark->SetState(GetPositidaZuri(r.EffectiveStats.preferredPosition) + 1);
}

// The position's short name with its description as the tooltip.
void TmlShowPosition(CPane* text, std::int16_t code)
{
    SetPaneText(text, TmPositionText(code));
    if (text)
        text->SetTooltipText(GetLongPositionName(code));
}

// The star player's picture as the line buttons' normal state.
void TmlShowStarBackground(CPane* item, INSTANTPLAYER const& r, bool ownList)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* stat = data ? data->FindPlayer(static_cast<std::int32_t>(r.PlayerId)) : nullptr;
    const std::u16string path = TmStarBackground(stat ? static_cast<std::uint32_t>(stat->playerClass) : 0,
                                                 SumPlayerStats(r.EffectiveStats, false), ownList);
    for (int b = kTmItemLineFirst; b <= kTmItemLineLast; ++b)
        if (auto* button = dynamic_cast<CRawBtnCtrl*>(item->GetChildByIndex(b)))
            button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, new BTNSTATEDATA(path, kTmStarTextColour));
}

// The stamina bar (a progress bar; a plain text in older layouts).
void TmlShowStamina(CPane* child, STmStamina const& s)
{
    if (!child)
        return;
    if (auto* bar = dynamic_cast<CPrgCtrl*>(child)) {
        bar->SetRange(99);
        bar->SetState(s.state);
        bar->SetPos(std::max(s.value, 0), 500, 0);
    } else {
        SetPaneText(child, TmlNumber(s.value));
    }
    child->SetTooltipText(s.tooltip);
}

// The uniform card's frame and bonus text.
void TmlShowUniformCard(CPane* frame, CPane* bonus, INSTANTPLAYER const& r)
{
    const STmUniformCard m = UniformCardMark(r.Card, r.CardBonusResult);
    if (auto* img = dynamic_cast<CImgCtrl*>(frame)) {
        img->Show(m.shown ? 1 : 0, 0);
        if (m.shown)
            img->SetState(m.frame);
        img->SetTooltipText(m.title);
        img->SetTooltipDesc(m.description);
    }
    if (bonus) {
        bonus->Show(m.shown ? 1 : 0, 0);
        SetPaneText(bonus, m.bonusText);
        if (auto* text = dynamic_cast<CFontCtrl*>(bonus))
            text->SetFontColor(m.bonusColour);
    }
}

// A set-piece taker's name cut to the name text's width in its own font.
std::u16string TmlTakerName(CPane* nameText, INSTANTPLAYER const& r)
{
    if (r.Name.IsEmpty())
        return TmlName(r);
    const std::u16string raw(r.Name.c_str(), static_cast<std::size_t>(r.Name.GetLength()));
    auto* ctrl = dynamic_cast<CFontCtrl*>(nameText);
    ZRef<CAutoFont> font = new CAutoFont();
    if (!ctrl || !font->SetFont(ctrl->m_fontName, ctrl->GetFontSize(), ctrl->m_fontColor, ctrl->m_style))
        return TmlName(r);
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* stat = data ? data->FindPlayer(static_cast<std::int32_t>(r.PlayerId)) : nullptr;
    const std::uint32_t kind = stat ? static_cast<std::uint32_t>(stat->playerClass) : 0;
    return EscapeMarkupText(CutTakerName(raw, kind, [&](std::u16string const& t) { return font->GetTextWidth(t); }));
}

} // namespace

STmItemMarks TmItemMarks(INSTANTPLAYER const& r)
{
    STmItemMarks m;
    // The remaining contract matches are the effective block's last word.
    const std::int32_t contract = static_cast<std::int32_t>(r.EffectiveStats.termWord);
    m.contractWarning = r.PositionCodes[0] != ePOS_LOCK && contract <= kTmContractWarningMatches;
    const int days = r.Status.injury;
    m.injury = !m.contractWarning && days != 0;
    m.injuryState = GetInjuryIconState(days);
    m.injuryTooltip = m.injury ? LobbyFormat(Localized(u"부상(%d일 남음)").c_str(), days) : std::u16string();
    m.condition = std::min<int>(r.Status.condition, 4);
    static char16_t const* const kConditions[] = {u"컨디션 최악", u"컨디션 안좋음", u"컨디션 보통", u"컨디션 좋음",
                                                  u"컨디션 최고"};
    m.conditionTooltip = Localized(kConditions[m.condition]);
    return m;
}

bool TmSwapMarkerShown(ITmListHost const& host, int buttonState, std::uint32_t shown)
{
    const std::uint32_t pick = host.PendingPick();
    if (buttonState != BTN_STATE_ROLLOVER || pick == shown)
        return false;
    // The candidate rule of match entry: a leader, a pick not in team
    // record 0's locker, an unblocked leader record.
    return CandidateSwapShown(host.HoldsLeadSlot(), pick, host.TeamRecord0(), host.LeaderBlocks() ? 1u : 0u, false);
}

// ---- own lists

_PMyPlayerList::_PMyPlayerList(STmMyItemLayout const& layout) : m_layout(layout)
{
    TmlRegisterItems(*this, &NewPane<_PMyPlayerListItem>);
}

int _PMyPlayerList::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!TTmSortedList::LoadFromXml(element, parent))
        return 0;
    // The four line buttons of every item report their looks here.
    for (int i = 0; i < Rows(); ++i)
        if (CPane* item = GetChildByIndex(i))
            for (int b = kTmItemLineFirst; b <= kTmItemLineLast; ++b)
                if (auto* button = dynamic_cast<CRawBtnCtrl*>(item->GetChildByIndex(b)))
                    AddTrigger(button, false);
    return 1;
}

int _PMyPlayerList::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id || id->Next())
        return 1;
    CPane* item = GetChildByIndex(id->Index());
    auto const* record = reinterpret_cast<InstantPlayerAug const*>(param);
    if (item && record && record->PlayerId != 0)
        FillItem(item, *record);
    return 1;
}

void _PMyPlayerList::FillItem(CPane* item, InstantPlayerAug const& r)
{
    TmlShowLine(item, r);
    TmlShowPosition(item->GetChildByIndex(kTmItemPosition), r.PositionCodes[0]);
    // Man marking and set pieces: the takers are team record 0's, here the
    // own side's set 0.
    if (CPane* marking = item->GetChildByIndex(m_layout.manMarking)) {
        marking->Show(r.SlotValue != 0 ? 1 : 0, 0);
        marking->SetTooltipText(r.SlotValue && m_host ? ManMarkingTooltip(m_host->PlayerName(r.SlotValue))
                                                      : std::u16string());
    }
    SFormationSlots const* set0 = m_host ? m_host->OwnSetZero() : nullptr;
    const std::u16string duties = set0 ? SetPieceDuties(r.PlayerId, TakersOfBlock(*set0)) : std::u16string();
    if (CPane* setPiece = item->GetChildByIndex(m_layout.setPiece)) {
        setPiece->Show(duties.empty() ? 0 : 1, 0);
        setPiece->SetTooltipText(duties);
    }
    CPane* name = item->GetChildByIndex(kTmItemName);
    SetPaneText(name, duties.empty() ? TmlName(r) : TmlTakerName(name, r));
    if (name)
        name->SetTooltipDesc(TmText(u"참가 경기 수 : %d경기", "i", static_cast<int>(r.GamesPlayed)));
    TmShowItemBuff(item, name, item->GetChildByIndex(kTmItemPosition), r.PlayerId);
    TmlShowUniformCard(item->GetChildByIndex(m_layout.cardFrame), item->GetChildByIndex(m_layout.cardBonus), r);
    // Stamina shown is 99 - fatigue, within 0-99.
    TmlShowStamina(item->GetChildByIndex(m_layout.stamina), StaminaOf(r.Status.fatigue, 0, true));
    SetPaneText(item->GetChildByIndex(m_layout.total),
                TmlNumber(static_cast<std::int16_t>(SumPlayerStats(r.EffectiveStats, false))));
    const STmItemMarks marks = TmItemMarks(r);
    if (CPane* condition = item->GetChildByIndex(m_layout.condition)) {
        SetPaneText(condition, TmlNumber(marks.condition));
        condition->SetTooltipText(marks.conditionTooltip);
    }
    if (CPane* contract = item->GetChildByIndex(m_layout.contract))
        contract->Show(marks.contractWarning ? 1 : 0, 0);
    if (CPane* injury = item->GetChildByIndex(m_layout.injury)) {
        injury->Show(marks.injury ? 1 : 0, 0);
        injury->SetTooltipText(marks.injuryTooltip);
    }
    if (CPane* marker = item->GetChildByIndex(m_layout.swapMarker))
        marker->Show(0, 0);
    TmlShowStarBackground(item, r, true);
}

void _PMyPlayerList::RefillItems()
{
    for (int i = 0; i < Rows(); ++i)
        if (CPane* item = GetChildByIndex(i)) {
            InstantPlayerAug const* own = TmlRecordOf<InstantPlayerAug>(item);
            const InstantPlayerAug copy = own ? *own : InstantPlayerAug();
            if (copy.PlayerId != 0)
                FillItem(item, copy);
        }
}

InstantPlayerAug const* _PMyPlayerList::ItemRecord(int i)
{
    CPane* item = GetChildByIndex(i);
    InstantPlayerAug const* r = item && item->IsVisible() ? TmlRecordOf<InstantPlayerAug>(item) : nullptr;
    return r && r->PlayerId ? r : nullptr;
}

int _PMyPlayerList::ItemOfPlayer(std::uint32_t playerId)
{
    for (int i = 0; i < Rows(); ++i)
        if (InstantPlayerAug const* r = ItemRecord(i); r && r->PlayerId == playerId)
            return i;
    return -1;
}

void TmSelectInOwnLists(std::uint32_t player, std::initializer_list<_PMyPlayerList*> lists)
{
    for (_PMyPlayerList* list : lists) {
        if (!list)
            continue;
        const int item = player ? list->ItemOfPlayer(player) : -1;
        if (list->GetCurSel() != item)
            list->SelectItem(item, 0, 0);
    }
}

void _PMyPlayerList::OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(trigger);
    CPane* item = button ? ChildOnPath(this, button) : nullptr;
    if (!item)
        return;
    InstantPlayerAug const* r = TmlRecordOf<InstantPlayerAug>(item);
    if (!r || r->PlayerId == 0)
        return;
    const bool highlighted = state >= BTN_STATE_CHECKOVER && state <= BTN_STATE_CHECKED;
    if (CPane* lineMark = item->GetChildByIndex(kTmItemLineMark))
        lineMark->Show(highlighted ? 0 : 1, 0);
    // Back to normal leaves the marker: the pointer moved onto it, and
    // leaving the item hides it.
    if (state == BTN_STATE_NORMAL)
        return;
    if (CPane* marker = item->GetChildByIndex(m_layout.swapMarker))
        marker->Show(m_host && TmSwapMarkerShown(*m_host, state, r->PlayerId) ? 1 : 0, 0);
}

int _PMyPlayerList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kTmItemName);
    return TTmSortedList::OnChildMouseEnter(id, param);
}

int _PMyPlayerList::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        if (!m_host || m_host->PendingPick() == 0)
            return 1;
    } else if (!id->Next()) {
        // Leaving the item itself (not a control inside it).
        if (CPane* item = GetChildByIndex(TmlItemIndex(id)))
            if (CPane* marker = item->GetChildByIndex(m_layout.swapMarker))
                marker->Show(0, 0);
    }
    return TTmSortedList::OnChildMouseLeave(id, param);
}

// ---- opponent list

_PYrPlayerList::_PYrPlayerList()
{
    TmlRegisterItems(*this, &NewPane<_PyrPlayerListItem>);
}

CPane* _PYrPlayerList::BoundItem(CPaneID* id, std::intptr_t param, InstantYrPlayerAug const*& record)
{
    if (!id || id->Next())
        return nullptr;
    CPane* item = GetChildByIndex(id->Index());
    record = reinterpret_cast<InstantYrPlayerAug const*>(param);
    return item && record && record->PlayerId != 0 ? item : nullptr;
}

int _PYrPlayerList::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    InstantYrPlayerAug const* r = nullptr;
    CPane* item = BoundItem(id, param, r);
    if (!item)
        return 1;
    TmlShowLine(item, *r);
    TmlShowPosition(item->GetChildByIndex(kTmItemPosition), r->PositionCodes[0]);
    SetPaneText(item->GetChildByIndex(kTmYrItemName), TmlName(*r));
    TmShowItemBuff(item, item->GetChildByIndex(kTmYrItemName), item->GetChildByIndex(kTmItemPosition), r->PlayerId);
    // The opponent's stamina as it stands, not clamped.
    TmlShowStamina(item->GetChildByIndex(kTmYrItemStamina), StaminaOf(r->Status.fatigue, 0, false));
    TmlShowUniformCard(item->GetChildByIndex(kTmYrItemCardFrame), item->GetChildByIndex(kTmYrItemCardBonus), *r);
    SetPaneText(item->GetChildByIndex(kTmYrItemTotal),
                TmlNumber(static_cast<std::int16_t>(SumPlayerStats(r->BaseStats, false))));
    SetPaneText(item->GetChildByIndex(kTmYrItemCondition), TmlNumber(r->Status.condition));
    TmlShowStarBackground(item, *r, false);
    return 1;
}

int _PYrPlayerList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kTmYrItemName);
    return TTmSortedList::OnChildMouseEnter(id, param);
}

InstantYrPlayerAug const* _PYrPlayerList::ItemRecord(int i)
{
    CPane* item = GetChildByIndex(i);
    InstantYrPlayerAug const* r = item && item->IsVisible() ? TmlRecordOf<InstantYrPlayerAug>(item) : nullptr;
    return r && r->PlayerId ? r : nullptr;
}

int _PYrPlayerList::ItemOfPlayer(std::uint32_t playerId)
{
    for (int i = 0; i < Rows(); ++i)
        if (InstantYrPlayerAug const* r = ItemRecord(i); r && r->PlayerId == playerId)
            return i;
    return -1;
}

// ---- panes around the lists

_PMyStarting::_PMyStarting()
{
    RegisterChildCreator(&NewPane<_PMyPlayerList>, SStaticID {kTmStartingList});
}

_PYrStarting::_PYrStarting()
{
    RegisterChildCreator(&NewPane<_PYrPlayerList>, SStaticID {kTmOpponentList});
}

void _PYrStarting::OnLayoutLoaded()
{
    if (auto* pitch = GetChild<PPositionList>(kTmYrPitch))
        pitch->SetSmall(true);
    const int nation = GetNationCode();
    if (nation >= 4 && nation <= 7)
        if (auto* column = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kTmYrFatigueColumn)))
            column->SetText(Localized(u"For Central : 체력"), 0);
}

_PMyBenchPane::_PMyBenchPane()
{
    RegisterChildCreator(&NewPane<_PMyPlayerList>, SStaticID {kTmBenchList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kTmBenchPager});
}

_PMyPlayer::_PMyPlayer()
{
    RegisterChildCreator(&NewPane<_PMyStarting>, SStaticID {0});
    RegisterChildCreator(&NewPane<_PMyBenchPane>, SStaticID {1});
}

void TmShowItemBuff(CPane* item, CPane* name, CPane* colourText, std::uint32_t playerId)
{
    const auto id = static_cast<std::int32_t>(playerId);
    CPane* mark = item->GetChildByIndex(kTmItemBuffMark);
    SetPlayerBuffMark(mark, id);
    GetPlayerBuffName(name, id);
    auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(item);
    if (!info)
        return;
    auto* colour = dynamic_cast<CFontCtrl*>(colourText);
    const std::uint32_t saved = colour ? colour->m_fontColor : 0;
    ShowPlayerBuffRollover(id, *info, name, colourText);
    if (colour && !(mark && mark->IsVisible()))
        colour->SetFontColor(saved);
}
