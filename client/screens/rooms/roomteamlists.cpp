// The room team management screen's player lists and the panes around them.
#include "client/screens/rooms/roomteamlists.h"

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
#include "client/screens/team/parts/tmtext.h"
#include "client/screens/squad/positionlist.h"
#include "client/ui/controls/btnctrl.h"
#include "client/screens/team/parts/matchentry.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/text/autofont.h"
#include "client/data/static/permanentdata.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/names.h"
#include "client/data/managers/newsboard.h"
#include "client/data/static/deckrecords.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/screens/squad/playerbuff.h"
#include "client/ui/common/deckevaluation.h"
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

// Gives null for a null item, a pane that is no control, or item data of another record type. The
// pointer refers to the data the item holds, so it must not be kept once that data is replaced.
template <class Record>
Record const* TmlRecordOf(CPane* item)
{
    auto* ctrl = dynamic_cast<CCtrl*>(item);
    return ctrl ? dynamic_cast<Record const*>(ctrl->m_itemData.get()) : nullptr;
}

// The child id equals the item index, which is what lets the lists find item i with
// GetChildByIndex(i).
template <class List>
void TmlRegisterItems(List& list, CPane* (*make)())
{
    for (int i = 0; i < kTmListItems; ++i)
        list.RegisterChildCreator(make, SStaticID {i});
}

std::u16string TmlText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The static data's name with its card-kind icon (data markup, as it
// stands). A player the static data does not know keeps the record's name,
// escaped, or his number.
std::u16string TmlName(INSTANTPLAYER const& p)
{
    const ZXStringW withIcon = GetPlayerNameWithIcon(static_cast<int>(p.PlayerId));
    if (!withIcon.IsEmpty())
        return TmlText(withIcon);
    if (!p.Name.IsEmpty())
        return EscapeMarkupText(p.Name.c_str());
    // The last resort when neither source has a name: player 1234 shows as "#1234".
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
void TmlSetLinePicture(CPane* item, std::u16string const& path);

// The line code is compared directly with the child index, so the line buttons' indexes must stay
// equal to the line codes. A code outside first to last hides all of the buttons.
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
    // A player the static data does not know is passed as class 0, so he still gets a background
    // chosen by his stat total.
    const std::u16string path = TmStarBackground(stat ? static_cast<std::uint32_t>(stat->playerClass) : 0,
                                                 SumPlayerStats(r.EffectiveStats, false), ownList);
    TmlSetLinePicture(item, path);
}

// The stamina bar (a progress bar; a plain text in older layouts).
void TmlShowStamina(CPane* child, STmStamina const& s)
{
    if (!child)
        return;
    if (auto* bar = dynamic_cast<CPrgCtrl*>(child)) {
        bar->SetRange(99);
        bar->SetState(s.state);
        // The bar's position is held at 0 or above, while the plain text below prints the value as
        // it stands, which can be negative for an opponent.
        bar->SetPos(std::max(s.value, 0), 500, 0);
    } else {
        SetPaneText(child, TmlNumber(s.value));
    }
    child->SetTooltipText(s.tooltip);
}

// The uniform card's frame and bonus text.
void TmlShowUniformCard(CPane* frame, CPane* bonus, INSTANTPLAYER const& r)
{
    // The mark decides everything shown here. Without a card the frame and bonus are hidden and
    // the frame keeps its old state, but the tooltips and bonus text are still overwritten, so
    // nothing of the item's previous player stays behind.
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

// A set-piece taker's name cut to the name text's width in its own font,
// with the card-kind icon again; a name that fits, or a player the static
// data does not know, keeps `shown`.
std::u16string TmlTakerName(CPane* nameText, INSTANTPLAYER const& r, std::u16string const& shown)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* stat = data ? data->FindPlayer(static_cast<std::int32_t>(r.PlayerId)) : nullptr;
    auto* ctrl = dynamic_cast<CFontCtrl*>(nameText);
    ZRef<CAutoFont> font = new CAutoFont();
    // Measuring needs the static player, a font control and a font that loads with the control's
    // own name, size and style; if one is missing, the name stays uncut.
    if (!stat || !ctrl || !font->SetFont(ctrl->m_fontName, ctrl->GetFontSize(), ctrl->m_fontColor, ctrl->m_style))
        return shown;
    // The name is measured without its icon markup, as the markup's characters would count towards
    // the width. The card kind goes to CutTakerName separately.
    const std::u16string raw = TmlText(GetPlayerDisplayName(static_cast<int>(r.PlayerId)));
    const int kind = stat->playerClass;
    const std::u16string cut =
        CutTakerName(raw, static_cast<std::uint32_t>(kind), [&](std::u16string const& t) { return font->GetTextWidth(t); });
    // An unchanged result means the name fitted, so the text already prepared with its icon is
    // kept.
    if (cut == raw)
        return shown;
    return TmlText(PrefixCardKindIcon(ZXStringW(cut.c_str()), &kind));
}


// The line buttons' normal-state picture (the star background or the
// deck's).
void TmlSetLinePicture(CPane* item, std::u16string const& path)
{
    // Each button gets its own state data object, so no two buttons share one. The last call wins:
    // a fill sets the star background first and the deck's picture, if it applies, afterwards.
    for (int b = kTmItemLineFirst; b <= kTmItemLineLast; ++b)
        if (auto* button = dynamic_cast<CRawBtnCtrl*>(item->GetChildByIndex(b)))
            button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, new BTNSTATEDATA(path, kTmStarTextColour));
}

void TmlShow(CPane* pane, bool shown)
{
    if (pane)
        pane->Show(shown ? 1 : 0, 0);
}

// A child the layout does not have counts as not visible, so callers can ask about optional marks
// without testing for them.
bool TmlVisible(CPane* item, int child)
{
    CPane* pane = item->GetChildByIndex(child);
    return pane && pane->IsVisible();
}

// A null pane, or one that is no font control, is ignored: the dynamic cast gives null for both.
void TmlColour(CPane* pane, std::uint32_t colour)
{
    if (auto* text = dynamic_cast<CFontCtrl*>(pane))
        text->SetFontColor(colour);
}

void TmlSetState(CPane* pane, int state)
{
    if (auto* image = dynamic_cast<CImgCtrl*>(pane))
        image->SetState(state);
}

// The position text: nation 1 writes it in a smaller font.
void TmlShowPositionText(CPane* text, std::int16_t code)
{
    if (GetNationCode() == 1)
        if (auto* font = dynamic_cast<CFontCtrl*>(text))
            font->SetFontSize(kTmNation1PositionFontSize, 1);
    TmlShowPosition(text, code);
}

// The attribute total's accessory bonus: red with "아이템+%d", else the
// tooltip empties (and the text takes `plain` when given).
void TmlShowItemBonus(CPane* total, INSTANTPLAYER const& r, std::uint32_t const* plain)
{
    if (!total)
        return;
    // The bonus is worked out from the accessories and the base stats, not the effective ones.
    const int n = GetItemBonusTotal(r.Accessories, r.BaseStats, static_cast<std::int32_t>(r.PlayerId));
    if (n > 0) {
        total->SetTooltipText(TmText(u"아이템+%d", "i", n));
        TmlColour(total, kTmItemBonusColour);
        return;
    }
    // Items are reused for other players, so the previous player's bonus text has to be cleared
    // here.
    total->SetTooltipText(std::u16string());
    // With a null plain the colour stays as the caller set it just before; the opponent list
    // relies on this to keep its card colour.
    if (plain)
        TmlColour(total, *plain);
}

// Adds to whatever the tooltip holds at that moment, so the pane's own tooltip has to be set
// first; a later SetTooltipText would drop the deck lines.
void TmlAppendDeckLines(CPane* pane, INSTANTPLAYER const& r)
{
    if (pane)
        pane->SetTooltipText(TmWithDeckLines(pane->GetTooltipText(), r));
}
} // namespace

STmItemMarks TmItemMarks(INSTANTPLAYER const& r, int conditionEffect)
{
    STmItemMarks m;
    // The remaining contract matches are the effective block's last word.
    const std::int32_t contract = static_cast<std::int32_t>(r.EffectiveStats.termWord);
    // A locked slot gives no contract warning, however few matches are left.
    m.contractWarning = r.PositionCodes[0] != ePOS_LOCK && contract <= kTmContractWarningMatches;
    const int days = r.Status.injury;
    // The contract warning takes precedence, so the two marks are never both set for one player.
    m.injury = !m.contractWarning && days != 0;
    m.injuryState = GetInjuryIconState(days);
    m.injuryTooltip = m.injury ? LobbyFormat(Localized(u"부상(%d일 남음)").c_str(), days) : std::u16string();
    // The record's condition is capped at 4 before the news effect is added: a 6 with an effect of
    // -1 gives 3, not 4. The outer clamp then keeps the result within 0 to 4, which the text table
    // below needs as its index.
    m.condition = std::clamp(std::min<int>(r.Status.condition, 4) + conditionEffect, 0, 4);
    static char16_t const* const kConditions[] = {u"컨디션 최악", u"컨디션 안좋음", u"컨디션 보통", u"컨디션 좋음",
                                                  u"컨디션 최고"};
    m.conditionTooltip = Localized(kConditions[m.condition]);
    return m;
}

bool TmSwapMarkerShown(ITmListHost const& host, int buttonState, std::uint32_t shown)
{
    const std::uint32_t pick = host.PendingPick();
    // The marker belongs to an item under the pointer, and the picked player is not offered as a
    // swap with himself.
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
    // The base load has to come first: the triggers are attached to the items and buttons found
    // right after it, and OnStateChanged depends on them.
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
    // An id with a further part names something inside an item, and only data for an item itself
    // is handled here.
    if (!id || id->Next())
        return 1;
    CPane* item = GetChildByIndex(id->Index());
    // The parameter is a record's address passed as an integer. Nothing checks its type, so
    // whoever sends item data to this list must send an InstantPlayerAug.
    auto const* record = reinterpret_cast<InstantPlayerAug const*>(param);
    if (item && record && record->PlayerId != 0)
        FillItem(item, *record);
    return 1;
}

void _PMyPlayerList::FillItem(CPane* item, InstantPlayerAug const& r)
{
    // The shared part has to run first: the code below reads the marks it has shown, adds to the
    // name's tooltip and replaces the line picture it has set.
    FillSharedItem(item, r);
    if (r.PlayerId == 0)
        return;
    // World-tour cards: hidden in a room that is no world-tour match.
    const bool tourCards = !(m_host && !m_host->WorldTourMatch() && m_host->OpenedFromRoom());
    const int tourState = r.Status.counters[5];
    // One state value drives both marks: 0 shows neither, 1 the warning, 2 or more the suspension.
    TmlShow(item->GetChildByIndex(kTmItemTourWarning), tourCards && tourState == 1);
    TmlShow(item->GetChildByIndex(kTmItemTourSuspension), tourCards && tourState >= 2);
    // The growth marker blinks beside a card or marking mark.
    if (CPane* growth = item->GetChildByIndex(m_layout.growth)) {
        // This reads the visibility just set above and in the shared part, so it must stay below
        // both. It decides the flash again because the shared part does not count the world-tour
        // marks.
        const bool marked = TmlVisible(item, kTmItemTourSuspension) || TmlVisible(item, kTmItemTourWarning) ||
                            TmlVisible(item, kTmItemLeagueSuspension) || TmlVisible(item, kTmItemLeagueWarning) ||
                            TmlVisible(item, kTmItemManMarking);
        if (growth->IsVisible() && marked)
            growth->SetFlash(1, kTmGrowthFlashPeriod, kTmGrowthFlashStep);
        else
            growth->SetFlash(0, kTmGrowthFlashPeriod, kTmGrowthFlashStep);
    }
    TmlAppendDeckLines(item->GetChildByIndex(kTmItemName), r);
    CPane* deckMark = item->GetChildByIndex(kTmItemDeckMark);
    // deckFlag is the index of the shown deck in DeckResults, where 0 and 1 are the values
    // accepted. With another value the star background stays and the deck mark goes to state 0.
    if (r.deckFlag == 0 || r.deckFlag == 1) {
        SDeckResult const& deck = r.DeckResults[r.deckFlag];
        // An inactive deck sets an empty path, so the star background from the shared part does
        // not survive in this case either.
        TmlSetLinePicture(item, deck.active != 0 ? std::u16string(kTmOwnDeckBackground) : std::u16string());
        TmlSetState(deckMark, deck.flag);
    } else {
        TmlSetState(deckMark, 0);
    }
}

// Fills what does not depend on the world-tour cards or the shown deck. Child indexes come from
// m_layout where layouts may differ and from fixed constants elsewhere, and most children are
// optional, so each is tested or passed to a helper that accepts null.
void _PMyPlayerList::FillSharedItem(CPane* item, InstantPlayerAug const& r)
{
    if (r.PlayerId == 0)
        return;
    TmlShowLine(item, r);
    TmlShowPositionText(item->GetChildByIndex(kTmItemPosition), r.PositionCodes[0]);
    CPane* name = item->GetChildByIndex(kTmItemName);
    // The name first as it stands, with the buff mark and the buff tooltip;
    // a taker's is cut below.
    const std::u16string shownName = TmlName(r);
    SetPaneText(name, shownName);
    TmShowItemBuffMark(item, name, r.PlayerId);
    if (name)
        name->SetTooltipDesc(TmText(u"참가 경기 수 : %d경기", "i", static_cast<int>(r.GamesPlayed)));
    // Man marking and set pieces: the takers are team record 0's, here the
    // own side's set 0.
    if (CPane* marking = item->GetChildByIndex(m_layout.manMarking)) {
        // A non-zero SlotValue is the id of the marked player. The mark shows even without a host;
        // only the tooltip needs one, to turn the id into a name.
        marking->Show(r.SlotValue != 0 ? 1 : 0, 0);
        marking->SetTooltipText(r.SlotValue && m_host ? ManMarkingTooltip(m_host->PlayerName(r.SlotValue))
                                                      : std::u16string());
    }
    // Without a host or its set 0 the duties are empty, which hides the set-piece mark and leaves
    // the name uncut.
    SFormationSlots const* set0 = m_host ? m_host->OwnSetZero() : nullptr;
    const std::u16string duties = set0 ? SetPieceDuties(r.PlayerId, TakersOfBlock(*set0)) : std::u16string();
    if (CPane* setPiece = item->GetChildByIndex(m_layout.setPiece)) {
        setPiece->Show(duties.empty() ? 0 : 1, 0);
        setPiece->SetTooltipText(duties);
    }
    TmlShowUniformCard(item->GetChildByIndex(m_layout.cardFrame), item->GetChildByIndex(m_layout.cardBonus), r);
    if (!duties.empty())
        SetPaneText(name, TmlTakerName(name, r, shownName));
    // The own total is the sum of the effective stats, while the opponent list prints the sum of
    // the base stats.
    SetPaneText(item->GetChildByIndex(m_layout.total),
                TmlNumber(static_cast<std::int16_t>(SumPlayerStats(r.EffectiveStats, false))));
    // The league news' effects, outside co-op play in a league setting.
    int fatigueEffect = 0, conditionEffect = 0;
    if (m_host && m_host->NewsApplies()) {
        SLeagueNewsBoard const& board = *SLeagueNewsBoard::GetInstance();
        const auto id = static_cast<std::int32_t>(r.PlayerId);
        fatigueEffect = board.SumFatigueEffect(id);
        conditionEffect = board.SumConditionEffect(id);
        const std::u16string lines = TmNewsLines(fatigueEffect, conditionEffect, board.HasGrowthEffect(id));
        // The lines are added to the tooltip already on the name, so this has to come after the
        // buff mark has been shown.
        if (name && !lines.empty())
            name->SetTooltipText(name->GetTooltipText() + lines);
    }
    // Stamina shown is 99 - fatigue - the news, within 0-99.
    TmlShowStamina(item->GetChildByIndex(m_layout.stamina), StaminaOf(r.Status.fatigue, fatigueEffect, true));
    const STmItemMarks marks = TmItemMarks(r, conditionEffect);
    if (CPane* contract = item->GetChildByIndex(m_layout.contract)) {
        contract->Show(marks.contractWarning ? 1 : 0, 0);
        if (marks.contractWarning)
            contract->SetFlash(0, kTmContractFlashPeriod, kTmContractFlashStep);
    }
    // Must follow TmShowItemBuffMark above, because it looks at whether the buff mark is visible
    // to decide the position text's colour.
    TmShowItemBuffRollover(item, name, item->GetChildByIndex(kTmItemPosition), r.PlayerId);
    if (CPane* condition = item->GetChildByIndex(m_layout.condition)) {
        // The layout may give the condition as an image, whose state is the level from 0 to 4, or
        // as a text, which gets the number.
        if (auto* image = dynamic_cast<CImgCtrl*>(condition))
            image->SetState(marks.condition);
        else
            SetPaneText(condition, TmlNumber(marks.condition));
        condition->SetTooltipText(marks.conditionTooltip);
    }
    if (CPane* injury = item->GetChildByIndex(m_layout.injury)) {
        injury->Show(marks.injury ? 1 : 0, 0);
        TmlSetState(injury, marks.injuryState);
        injury->SetTooltipText(marks.injuryTooltip);
    }
    // League cards: hidden in a world-tour room.
    const bool leagueCards = !(m_host && m_host->WorldTourMatch() && m_host->OpenedFromRoom());
    const int leagueState = r.Status.counters[4];
    TmlShow(item->GetChildByIndex(m_layout.leagueWarning), leagueCards && leagueState == 1);
    TmlShow(item->GetChildByIndex(m_layout.leagueSuspension), leagueCards && leagueState >= 2);
    if (CPane* growth = item->GetChildByIndex(m_layout.growth)) {
        // The marker is for the local user's own players with points left to spend in the host's
        // league; without a host it is hidden.
        const bool shown = m_host && m_host->IsLocalUsersPlayer(r.PlayerId) &&
                           HasPointsToSpend(m_host->League(), r.PlayerId);
        growth->Show(shown ? 1 : 0, 0);
        // The marks are asked for their visibility, not the record, so they have to be shown or
        // hidden before this point.
        const bool marked = TmlVisible(item, m_layout.leagueWarning) ||
                            TmlVisible(item, m_layout.leagueSuspension) || TmlVisible(item, m_layout.manMarking);
        growth->SetFlash(shown && marked ? 1 : 0, kTmGrowthFlashPeriod, kTmGrowthFlashStep);
    }
    TmlShow(item->GetChildByIndex(m_layout.total), true);
    // A new fill hides the swap marker, since the item may now hold another player; the next
    // rollover decides again.
    if (CPane* marker = item->GetChildByIndex(m_layout.swapMarker))
        marker->Show(0, 0);
    // Sets the default line picture, which FillItem may replace with the deck's.
    TmlShowStarBackground(item, r, true);
    TmlShow(item->GetChildByIndex(m_layout.markByte), r.SlotFlag != 0);
}

void _PMyPlayerList::RefillItems()
{
    for (int i = 0; i < Rows(); ++i)
        if (CPane* item = GetChildByIndex(i)) {
            InstantPlayerAug const* own = TmlRecordOf<InstantPlayerAug>(item);
            // The fill works on a copy, so it does not depend on the item's own data staying in
            // place meanwhile. An item without a record gets an empty one with PlayerId 0 and is
            // skipped, keeping what it shows.
            const InstantPlayerAug copy = own ? *own : InstantPlayerAug();
            if (copy.PlayerId != 0)
                FillItem(item, copy);
        }
}

InstantPlayerAug const* _PMyPlayerList::ItemRecord(int i)
{
    CPane* item = GetChildByIndex(i);
    // A hidden row counts as empty even if it still holds a record, so a search does not find
    // players the list no longer shows.
    InstantPlayerAug const* r = item && item->IsVisible() ? TmlRecordOf<InstantPlayerAug>(item) : nullptr;
    return r && r->PlayerId ? r : nullptr;
}

// Searches just the rows on show, so a player of the list on another page gives -1. So does id 0,
// because ItemRecord returns no record with that id.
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
        // Player 0, or one not in this list, gives -1 and clears the selection. Passing all own
        // lists together thus leaves the player selected only where he is found.
        const int item = player ? list->ItemOfPlayer(player) : -1;
        // SelectItem is called on a real change alone, so repeating the call with the same player
        // does nothing.
        if (list->GetCurSel() != item)
            list->SelectItem(item, 0, 0);
    }
}

// Reached through the triggers added in LoadFromXml: a line button's state stands for the whole
// row, so its change recolours the item's texts and decides the swap marker.
void _PMyPlayerList::OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(trigger);
    // The trigger sits inside an item, so the path from the list down to the button tells which
    // row it belongs to.
    CPane* item = button ? ChildOnPath(this, button) : nullptr;
    if (!item)
        return;
    InstantPlayerAug const* r = TmlRecordOf<InstantPlayerAug>(item);
    if (!r || r->PlayerId == 0)
        return;
    // This depends on the order of the enum: the values from BTN_STATE_CHECKOVER to
    // BTN_STATE_CHECKED must stay together as the highlighted ones.
    const bool highlighted = state >= BTN_STATE_CHECKOVER && state <= BTN_STATE_CHECKED;
    const std::uint32_t colour = highlighted ? kTmItemLitColour : kTmItemTextColour;
    SetPlayerBuffIcon(item->GetChildByIndex(kTmItemPosition), item->GetChildByIndex(kTmItemBuffMark),
                      item->GetChildByIndex(kTmItemLineMark), highlighted, colour);
    TmlColour(item->GetChildByIndex(kTmItemName), colour);
    // The total takes the row's colour unless it has an accessory bonus, which keeps it red even
    // in a highlighted row. In this list the bonus tooltip is set here and not by the fill.
    TmlShowItemBonus(item->GetChildByIndex(m_layout.total), *r, &colour);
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
    // A null id names no item. Without a pending pick the event ends here and the base class does
    // not see it.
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

// Gives the item only for an id that names a direct child and a record with a player. The record
// may be written even when the result is null, so callers have to test the returned item and not
// the record.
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
    // The line buttons stay as the layout and their state machine leave
    // them: only the line mark follows the player.
    TmlShowLineMark(item, *r);
    CPane* position = item->GetChildByIndex(kTmItemPosition);
    CPane* name = item->GetChildByIndex(kTmYrItemName);
    CPane* total = item->GetChildByIndex(kTmYrItemTotal);
    TmlShowPositionText(position, r->PositionCodes[0]);
    SetPaneText(name, TmlName(*r));
    // Both item kinds keep the buff mark and the position at the same child indexes, so the own
    // lists' helpers and constants serve here; name and total have their own.
    TmShowItemBuffMark(item, name, r->PlayerId);
    // The condition is shown as the record has it, without the cap and news effect of TmItemMarks.
    if (auto* condition = dynamic_cast<CImgCtrl*>(item->GetChildByIndex(kTmYrItemCondition)))
        condition->SetState(r->Status.condition);
    else
        SetPaneText(item->GetChildByIndex(kTmYrItemCondition), TmlNumber(r->Status.condition));
    // The opponent's stamina as it stands, not clamped.
    TmlShowStamina(item->GetChildByIndex(kTmYrItemStamina), StaminaOf(r->Status.fatigue, 0, false));
    // A uniform card writes the position, name and total in blue; its frame
    // keeps only the title.
    CPane* bonus = item->GetChildByIndex(kTmYrItemCardBonus);
    SetPaneText(bonus, std::u16string());
    TmlShowUniformCard(item->GetChildByIndex(kTmYrItemCardFrame), bonus, *r);
    const bool card = r->CardBonusResult >= 0;
    // The shared helper has just written a description to the frame, so it has to be emptied after
    // that call, not before.
    if (CPane* frame = item->GetChildByIndex(kTmYrItemCardFrame))
        frame->SetTooltipDesc(std::u16string());
    if (bonus) {
        CPane* frame = item->GetChildByIndex(kTmYrItemCardFrame);
        // The bonus text repeats the frame's title, read back from the frame, so this too must
        // follow the helper.
        bonus->SetTooltipText(card && frame ? frame->GetTooltipText() : std::u16string());
    }
    // The colours come before the next two calls: the rollover saves and may restore the
    // position's colour, and an accessory bonus turns the total red over the card's blue.
    for (CPane* text : {position, name, total})
        TmlColour(text, card ? kTmYrCardTextColour : kTmYrTextColour);
    TmShowItemBuffRollover(item, name, position, r->PlayerId);
    TmlShowItemBonus(total, *r, nullptr);
    if (CPane* injury = item->GetChildByIndex(kTmYrItemInjury)) {
        injury->Show(r->Status.injury != 0 ? 1 : 0, 0);
        TmlSetState(injury, GetInjuryIconState(r->Status.injury));
    }
    SetPaneText(total, TmlNumber(static_cast<std::int16_t>(SumPlayerStats(r->BaseStats, false))));
    TmlShowStarBackground(item, *r, false);
    TmlShow(item->GetChildByIndex(kTmYrItemSpare), false);
    // The deck lines on the name and the item's eighth child; the shown
    // deck's players in its picture.
    TmlAppendDeckLines(name, *r);
    TmlAppendDeckLines(item->GetChildByIndex(7), *r);
    // Replaces the star background set above, with an empty path if the deck is not active.
    // Another deckFlag leaves the star background in place.
    if (r->deckFlag == 0 || r->deckFlag == 1)
        TmlSetLinePicture(item, r->DeckResults[r->deckFlag].active != 0 ? std::u16string(kTmYrDeckBackground)
                                                                         : std::u16string());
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
    // As in the own lists, a hidden row counts as empty whatever record it still holds.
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
    // The pitch and the column button are looked up once the layout is loaded; a layout without
    // them is accepted.
    if (auto* pitch = GetChild<PPositionList>(kTmYrPitch))
        pitch->SetSmall(true);
    const int nation = GetNationCode();
    // Nations 4 to 7 get their own caption for the fatigue column; the others keep the layout's.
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
    // The ids are plain numbers here: child 0 is the starting pane and child 1 the bench, each of
    // which registers its own list.
    RegisterChildCreator(&NewPane<_PMyStarting>, SStaticID {0});
    RegisterChildCreator(&NewPane<_PMyBenchPane>, SStaticID {1});
}

void TmShowItemBuff(CPane* item, CPane* name, CPane* colourText, std::uint32_t playerId)
{
    // The mark goes first, because the rollover step reads its visibility.
    TmShowItemBuffMark(item, name, playerId);
    TmShowItemBuffRollover(item, name, colourText, playerId);
}

void TmShowItemBuffMark(CPane* item, CPane* name, std::uint32_t playerId)
{
    const auto id = static_cast<std::int32_t>(playerId);
    // The item must not be null: it is used without a test, unlike in the rollover step, where a
    // null item just returns.
    SetPlayerBuffMark(item->GetChildByIndex(kTmItemBuffMark), id);
    GetPlayerBuffName(name, id);
}

void TmShowItemBuffRollover(CPane* item, CPane* name, CPane* colourText, std::uint32_t playerId)
{
    // Items that are no SpecialPlayerBuffInfo have no place for the rollover's data and are left
    // alone.
    auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(item);
    if (!info)
        return;
    CPane* mark = item->GetChildByIndex(kTmItemBuffMark);
    auto* colour = dynamic_cast<CFontCtrl*>(colourText);
    // The colour is saved before ShowPlayerBuffRollover because that call is given the text and
    // may recolour it. If the buff mark is not visible, the caller's colour is put back; with a
    // visible mark the new colour stays.
    const std::uint32_t saved = colour ? colour->m_fontColor : 0;
    ShowPlayerBuffRollover(static_cast<std::int32_t>(playerId), *info, name, colourText);
    if (colour && !(mark && mark->IsVisible()))
        colour->SetFontColor(saved);
}

// Co-op play rules the news out. Otherwise the league screen is enough by itself, even in a
// multi-play room; elsewhere neither the screen nor the room may be multi-play.
bool TmNewsApplies(bool coop, bool leagueScreen, bool multiPlayScreen, bool multiPlayRoom)
{
    return !coop && (leagueScreen || (!multiPlayScreen && !multiPlayRoom));
}

std::u16string TmNewsLines(int fatigueEffect, int conditionEffect, bool growth)
{
    // Each line starts with a line break, so the result can be added straight to an existing
    // tooltip.
    static char16_t const* const kLines[] = {
        u"\n<font color=blue>ㆍ뉴스 효과가 선수 체력에 영향을 주고 있습니다.(리그 경기 진행 시)</font>",
        u"\n<font color=blue>ㆍ뉴스 효과가 선수 컨디션에 영향을 주고 있습니다.(리그 경기 진행 시)</font>",
        u"\n<font color=blue>ㆍ뉴스 효과가 선수 성장 속도에 영향을 주고 있습니다.(리그 경기 진행 시)</font>",
    };
    std::u16string out;
    // The sign does not matter: an effect of -3 adds the same line as one of 3. With no effect and
    // no growth the result is empty, and the caller then leaves the tooltip alone.
    if (fatigueEffect != 0)
        out += Localized(kLines[0]);
    if (conditionEffect != 0)
        out += Localized(kLines[1]);
    if (growth)
        out += Localized(kLines[2]);
    return out;
}

std::u16string TmWithDeckLines(std::u16string const& tooltip, INSTANTPLAYER const& r, COBPermanentData const* data)
{
    // Both decks' a and b values are passed, deck 0's pair before deck 1's, whichever deck
    // deckFlag selects and whether or not it is active.
    return AppendDeckEffectText(tooltip, {r.DeckResults[0].a, r.DeckResults[0].b, r.DeckResults[1].a, r.DeckResults[1].b},
                                EDeckEffectLine::Name, data);
}
