/*
 * Shows a team's players as pages of rows, with a header for one player, and lets the user page
 * and sort them. PMyPlayers copies players out of m_team into the SPlayerRow items of
 * PMyPlayerList2, and the row panes receive these through OnChildItemData and draw them in
 * FillRow. A sort fills m_records and rebuilds the list from it; while m_records is empty the
 * team's own order is used. m_shown holds the header's player, who changes as the mouse moves over
 * the rows. Without m_team no rows are built.
 */
#include "client/screens/trade/exchangelists.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/teamcrest.h"
#include "client/data/static/textrules.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <utility>

namespace {

// Values of a player's first position code that turn on the row's storage and training marks.
constexpr int kStoragePosition = 36, kTrainingPosition = 37;
constexpr std::uint32_t kRowInk = 0xff000000, kCardDark = 0xff000000, kCardLight = 0xffffffff;
constexpr std::uint32_t kNameColour = 0xff333333;
constexpr int kRowPositionFontChina = 10;
constexpr char16_t kRowLegendary[] = u"teamselect\\_list_legendary.tga";
constexpr char16_t kRowWorldEleven[] = u"teamselect\\_list_orbaworld11.tga";
constexpr char16_t kCardSpent[] = u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다.";
constexpr char16_t kCardOn[] = u"유니폼카드로 +%d 적용";
constexpr char16_t kCardTeam[] = u"유니폼카드로 +%d 적용(팀카드 효과 추가)";
constexpr char16_t kCardGames[] = u"남은경기수 : %d";

template <class... A>
std::u16string Format(char16_t const* source, A const&... args)
{
    return ToU16String(FormatLocalized(source, args...));
}

// Does nothing for a null pane or one that is not a text control, so callers can pass a child
// lookup's result unchecked.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void ShowPane(CPane* pane, bool on, int notify = 0)
{
    if (pane)
        pane->Show(on ? 1 : 0, notify);
}

void SetImageState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

// Gives -1 when no data is published or the player is unknown, which matches neither of the kinds
// that have a row picture.
int PlayerKind(std::uint32_t id)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(static_cast<std::int32_t>(id)) : nullptr;
    return p ? p->playerClass : -1;
}

// Null for a missing team, an unknown id or an empty holder. The result points into the team's own
// storage, so copy the player if it must outlast a change to the team.
INSTANTPLAYER const* Find(INSTANTTEAM const* team, std::uint32_t id)
{
    auto const* holder = team ? team->Players.Lookup(static_cast<std::int32_t>(id)) : nullptr;
    return holder && *holder ? &(*holder)->value : nullptr;
}

// A missing text compares as empty; otherwise by character code.
int CompareNames(std::u16string const& a, std::u16string const& b) { return a.compare(b); }

}  // namespace

// Takes a zero-based page and shows it one-based: page 0 of 3 reads 1 / 3, with the 1 in red.
std::u16string ExchangePagerText(int page, int pages)
{
    return Format(u"<font color=red> %d </font>/ %d", page + 1, pages);
}

// Both ends count: 1 and 10 show the mark, 0 and 11 do not.
bool ShowsLoanMark(std::uint8_t loan) { return loan >= 1 && loan <= 10; }

// ------------------------------------------------------------ rows

PMyPlayerList2ListItem::PMyPlayerList2ListItem()
{
    for (int b = 0; b < 4; ++b)
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kExRowLineFirst + b});
}

// A null id means the data is for the row itself. Player id 0 stands for an empty row, which is
// hidden and goes no further; any other player shows the row again, since the pane may have been
// hidden for an earlier item, and then goes on to the base class.
int PMyPlayerList2ListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id)
        if (auto* row = dynamic_cast<SPlayerRow*>(reinterpret_cast<CTRLDATA*>(param))) {
            if (row->player.PlayerId == 0) {
                Show(0, 0);
                return 1;
            }
            Show(1, 0);
            FillRow(row->player);
        }
    return CInrCtrl::OnChildItemData(id, param);
}

// Row panes are reused for other players, so whatever one player turns on must be turned off or
// overwritten for the next. A new mark needs both cases here.
void PMyPlayerList2ListItem::FillRow(INSTANTPLAYER const& p)
{
    const int own = p.EffectiveStats.preferredPosition;
    const int line = GetPositidaZuri(own);
    const int kind = PlayerKind(p.PlayerId);
    const std::u16string background = kind == 3 ? kRowLegendary : kind == 4 ? kRowWorldEleven : u"";
    // The row has four overlapping choices of button, of which only the one numbered line is
    // shown; a line outside 0 to 3 would hide them all. The background is set on every one of
    // them, shown or not.
    for (int b = 0; b < 4; ++b) {
        CPane* button = GetChildByIndex(kExRowLineFirst + b);
        ShowPane(button, b == line, 1);
        if (auto* btn = dynamic_cast<CRawBtnCtrl*>(button)) {
            btn->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, new BTNSTATEDATA(background, kRowInk));
            btn->UpdateState();
        }
    }
    SetImageState(GetChildByIndex(kExRowLine), line + 1);
    CPane* position = GetChildByIndex(kExRowPosition);
    SetText(position, ToU16String(GetPositionName(own, true)));
    if (position)
        position->SetTooltipText(GetLongPositionName(own));
    // The Chinese region's short names take the smaller type.
    if (auto* t = dynamic_cast<CFontCtrl*>(position); t && GetNationCode() == 1)
        t->SetFontSize(kRowPositionFontChina, 1);
    CPane* name = GetChildByIndex(kExRowName);
    SetText(name, ToU16String(GetPlayerNameWithIcon(static_cast<int>(p.PlayerId))));
    SetText(GetChildByIndex(kExRowTotal), Format(u"%d", static_cast<int>(SumPlayerStats(p.EffectiveStats, false))));

    CPane* card = GetChildByIndex(kExRowCard);
    CPane* bonus = GetChildByIndex(kExRowCardBonus);
    // Hidden first, so a player with a negative card result shows nothing left over from the row's
    // previous player.
    ShowPane(card, false);
    ShowPane(bonus, false);
    const int state = p.CardBonusResult;
    if (state >= 0) {
        ShowPane(card, true);
        ShowPane(bonus, true);
        SetImageState(card, GetCardFrameIndex(p.Card.grade, p.Card.kind, p.Card.remainingGames, state == 2));
        // Result 2 adds 2 for the team card: a grade worth 3 shows +5 with result 2 and +3 with
        // result 1. Result 0 still shows the grade's number, while its tooltip says no games are
        // left.
        const int plus = UniformCardBonus(p.Card.grade) + (state == 2 ? 2 : 0);
        SetText(bonus, Format(u"+%d", plus));
        if (auto* t = dynamic_cast<CFontCtrl*>(bonus))
            t->SetFontColor(state == 1 ? kCardDark : kCardLight);
        if (card) {
            // Both tooltip parts are emptied first because result 0 sets only the text; otherwise
            // the games count of an earlier player would stay in the description.
            card->SetTooltipText(u"");
            card->SetTooltipDesc(u"");
            if (state == 0) {
                card->SetTooltipText(Format(kCardSpent));
            } else if (state == 1 || state == 2) {
                card->SetTooltipText(Format(state == 2 ? kCardTeam : kCardOn, plus));
                card->SetTooltipDesc(Format(kCardGames, static_cast<int>(p.Card.remainingGames)));
            }
        }
    }
    ShowPane(GetChildByIndex(kExRowStorage), p.PositionCodes[0] == kStoragePosition);
    if (ShowsLoanMark(p.SpecialKind)) {
        ShowPane(GetChildByIndex(kExRowLoan), true, 1);
    } else {
        ShowPane(GetChildByIndex(kExRowLoan), false);
        const PANERECT r = GetRect();
        SetRect(0, r.left, r.top, kExchangeRowRightNoLoan, r.bottom);
    }
    ShowPane(GetChildByIndex(kExRowTraining), p.PositionCodes[0] == kTrainingPosition, 1);
    FillRowPlayerBuff(static_cast<std::int32_t>(p.PlayerId), *this, GetChildByIndex(kExRowBuff), name, position);
}

PMyPlayerList2::PMyPlayerList2()
{
    // The ids run from 0, so a row's child index is also its place on the page. LoadFromXml and
    // PMyPlayers' hover code count on that.
    for (int r = 0; r < kExchangeRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PMyPlayerList2ListItem(); }, SStaticID {r});
}

int PMyPlayerList2::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!TSelCtrl<SPlayerRow>::LoadFromXml(element, parent))
        return 0;
    // The row buttons exist only after the base class has loaded. All four in each row are
    // watched, because the player's line decides later which of them is visible, and their changes
    // arrive in OnStateChanged.
    for (int i = 0; i < Rows(); ++i)
        if (CPane* row = GetChildByIndex(i))
            for (int b = 0; b < 4; ++b)
                if (auto* button = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(kExRowLineFirst + b)))
                    AddTrigger(button, false);
    return 1;
}

// Works back from the button to the row that contains it and from there to the row's record. Rows
// without a record or with player id 0 are left as they are.
void PMyPlayerList2::OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(trigger);
    CPane* row = button ? ChildOnPath(this, button) : nullptr;
    auto* ctrl = dynamic_cast<CCtrl*>(row);
    auto const* record = ctrl ? dynamic_cast<SPlayerRow const*>(ctrl->m_itemData.get()) : nullptr;
    if (!record || record->player.PlayerId == 0)
        return;
    // Checked counts as lit with or without the mouse over it; hovering over an unchecked row does
    // not light it.
    const bool lit = state == BTN_STATE_CHECKOVER || state == BTN_STATE_CHECKED;
    const std::uint32_t colour = lit ? kRowLitInk : kRowPlainInk;
    SetPlayerBuffIcon(row->GetChildByIndex(kExRowPosition), row->GetChildByIndex(kExRowBuff),
                      row->GetChildByIndex(kExRowLine), lit, colour);
    for (int t : {kExRowName, kExRowTotal})
        if (auto* text = row->GetChild<CTxtCtrl>(t))
            text->SetFontColor(colour);
}

int PMyPlayerList2::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kExRowName);
    return TSelCtrl::OnChildMouseEnter(id, param);
}

// ------------------------------------------------------------ panel

PMyPlayers::PMyPlayers()
{
    RegisterChildCreator([]() -> CPane* { return new PMyPlayerList2(); }, SStaticID {kExList});
}

// Null when the header or the child is missing from the layout.
CPane* PMyPlayers::Header(int child)
{
    CPane* header = GetChildByIndex(kExHeader);
    return header ? header->GetChildByIndex(child) : nullptr;
}

int PMyPlayers::OnInitialUpdate()
{
    if (m_team) {
        if (auto* crest = dynamic_cast<CImgCtrl*>(Header(kExCrest)))
            SetTeamCrest(crest, static_cast<std::int32_t>(m_team->TeamId), 0);
        // The squad's arranged order, or its plain order before the first
        // arrangement.
        ZArray<std::int32_t> const& order = m_team->CodeOrder.GetCount() > 0 ? m_team->CodeOrder : m_team->Order;
        // Opens on the first player in the order. An empty team leaves the header alone, and a
        // player already shown is not loaded again.
        if (order.GetCount() > 0 && static_cast<std::uint32_t>(order[0]) != m_shown)
            ShowPlayer(static_cast<std::uint32_t>(order[0]));
    }
    return CInrCtrl::OnInitialUpdate();
}

void PMyPlayers::OnUpdate()
{
    // The list comes first, as the pager reads its page count from the new items. The header is
    // filled again even for the same player, whose data may have changed.
    RebuildList();
    ShowPlayer(m_shown);
    UpdatePager();
    CInrCtrl::OnUpdate();
}

std::vector<std::uint32_t> PMyPlayers::ListedIds()
{
    std::vector<std::uint32_t> ids;
    if (PMyPlayerList2* list = List())
        for (ZRef<SPlayerRow> const& r : list->Items()) ids.push_back(r->player.PlayerId);
    return ids;
}

// Replaces all items with fresh copies from the team. The rows do not follow later changes to the
// team by themselves: RefreshRows only redraws the copies, so new player data needs this method.
void PMyPlayers::RebuildList()
{
    PMyPlayerList2* list = List();
    if (!list || !m_team)
        return;
    m_team->ArrangeSquad(true, 0);
    list->Items().RemoveAll();
    auto add = [&](std::uint32_t id) {
        // An id the team no longer holds is left out, so a record kept from an earlier sort cannot
        // bring back a player who has gone.
        if (INSTANTPLAYER const* p = Find(m_team, id)) {
            ZRef<SPlayerRow> row = new SPlayerRow();
            row->player = *p;
            list->Items().Add(row);
        }
    };
    // Records from the last sort take precedence, so the chosen order survives the rebuild in
    // OnUpdate.
    if (!m_records.empty())
        for (SSortRecord const& r : m_records) add(r.id);
    else
        for (std::int32_t id : m_team->Order) add(static_cast<std::uint32_t>(id));
    list->RefreshItems(1);
    // The items have been replaced, so the old selection is dropped with them.
    list->SetSelection(nullptr, 0, 0);
}

void PMyPlayers::BuildSortRecords()
{
    m_records.clear();
    if (!m_team)
        return;
    // Starts from the team's order each time, so an earlier sort has no effect on the next. The
    // total is the same sum that FillRow shows, which keeps the sorted order in step with the
    // visible numbers.
    for (std::int32_t id : m_team->Order)
        if (INSTANTPLAYER const* p = Find(m_team, static_cast<std::uint32_t>(id)))
            m_records.push_back({p->PlayerId, static_cast<std::int16_t>(p->EffectiveStats.preferredPosition),
                                 ToU16String(p->Name), static_cast<std::int32_t>(SumPlayerStats(p->EffectiveStats, false))});
}

void PMyPlayers::RefreshRows()
{
    if (PMyPlayerList2* list = List())
        list->RefreshItems(1);
}

void PMyPlayers::UpdatePager()
{
    RefreshRows();
    PMyPlayerList2* list = List();
    CPane* pager = GetChildByIndex(kExPager);
    if (!list || !pager)
        return;
    if (CPane* prev = pager->GetChildByIndex(kExPrev))
        prev->Enable(list->HasPrevPage() ? 1 : 0);
    if (CPane* next = pager->GetChildByIndex(kExNext))
        next->Enable(list->HasNextPage() ? 1 : 0);
    if (CPane* text = pager->GetChildByIndex(kExPageText)) {
        text->Enable(1);
        SetText(text, ExchangePagerText(list->GetPage(), list->GetPageCount()));
    }
}

// Id 0 or an id unknown to the published data blanks the face. The name and stat change only when
// the team holds the player.
void PMyPlayers::ShowPlayer(std::uint32_t id)
{
    m_shown = id;
    COBPermanentData const* data = COBPermanentData::Published();
    CPane* face = Header(kExFace);
    if (data && id && data->FindPlayer(static_cast<std::int32_t>(id)))
        SetPlayerFaceImage(face, static_cast<std::int32_t>(id), 0, 0, false);
    else if (face)
        face->SetBkImage(u"", 0, 0);
    if (INSTANTPLAYER const* p = Find(m_team, id)) {
        if (auto* name = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kExName))) {
            name->SetFontColor(kNameColour);
            name->SetText(ToU16String(p->Name), 1);
            name->SetTooltipText(ToU16String(GetPlayerFullName(static_cast<int>(id))));
        }
        SetText(Header(kExStat), Format(u"%d", static_cast<int>(p->EffectiveStats.extra[0])));
    }
    CGameContext* gc = CGameContext::Published();
    INSTANTTEAM const* own = gc ? gc->ownTeam.get() : nullptr;
    // The captain is read from the local user's own team in the game context, not from m_team. The
    // test for a nonzero id keeps an empty role from matching an empty header.
    ShowPane(Header(kExCaptain), own && id && own->TacticSets[0].roles[0] == id, 1);
}

// The predicate answers whether the first record must go behind the second. Ascending totals 70,
// 50, 60 become 50, 70, 60 and then 50, 60, 70. Equal records can trade places: of two 60s
// followed by a 50, the first 60 is swapped with the 50 and ends up last.
template <class Swap>
void PMyPlayers::SortBy(Swap swap)
{
    BuildSortRecords();
    // A selection swap: not stable, as the players expect it.
    for (std::size_t i = 0; i < m_records.size(); ++i)
        for (std::size_t j = i + 1; j < m_records.size(); ++j)
            if (swap(m_records[i], m_records[j]))
                std::swap(m_records[i], m_records[j]);
    RebuildList();
}

// Ascending uses greater-than because the predicate names the pairs that are out of order. The
// comparisons are strict, so equal records are not swapped with each other.
void PMyPlayers::SortPositionAscending() { SortBy([](auto& a, auto& b) { return a.position > b.position; }); }
void PMyPlayers::SortPositionDescending() { SortBy([](auto& a, auto& b) { return a.position < b.position; }); }
void PMyPlayers::SortNameAscending() { SortBy([](auto& a, auto& b) { return CompareNames(a.name, b.name) > 0; }); }
void PMyPlayers::SortNameDescending() { SortBy([](auto& a, auto& b) { return CompareNames(a.name, b.name) < 0; }); }
void PMyPlayers::SortStatAscending() { SortBy([](auto& a, auto& b) { return a.total > b.total; }); }
void PMyPlayers::SortStatDescending() { SortBy([](auto& a, auto& b) { return a.total < b.total; }); }

// Each click on a column turns its direction round. The first finds nothing recorded and sorts
// ascending, the second finds that and sorts descending, the third ascending again. Every key
// keeps only its own last command, so sorting by name in between does not reset the stat column.
void PMyPlayers::RunSortCommand(int button)
{
    struct SButton {
        unsigned key;
        Command first, second;
    };
    // Indexed by the button's child number, so the entries must stay in the buttons' order: 0 is
    // the stat, 1 the name, 2 the position. The range check below has to grow with the table.
    static const SButton kButtons[] = {
        {2, &PMyPlayers::SortStatAscending, &PMyPlayers::SortStatDescending},
        {1, &PMyPlayers::SortNameAscending, &PMyPlayers::SortNameDescending},
        {0, &PMyPlayers::SortPositionAscending, &PMyPlayers::SortPositionDescending},
    };
    if (button < 0 || button > 2)
        return;
    SButton const& b = kButtons[button];
    std::list<Command>& recorded = m_commands[b.key];
    Command run = b.first;
    if (std::find(recorded.begin(), recorded.end(), b.first) != recorded.end()) {
        recorded.remove(b.first);
        run = b.second;
    } else {
        recorded.remove(b.second);
    }
    recorded.push_back(run);
    (this->*run)();
}

int PMyPlayers::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only paths of exactly two steps, a group and a button in it, are handled here; row clicks
    // and the rest go to the base class.
    if (CPaneID::Length(id) == 2) {
        const int parent = CPaneID::GetIndex(id, 0), child = CPaneID::GetIndex(id, 1);
        PMyPlayerList2* list = List();
        if (parent == kExPager && list && (child == kExPrev || child == kExNext)) {
            child == kExPrev ? list->PrevPage() : list->NextPage();
            UpdatePager();
            return 1;
        }
        if (parent == kExSortButtons) {
            RunSortCommand(child);
            return 1;
        }
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PMyPlayers::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PMyPlayerList2* list = List();
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kExList) {
        // Turns the row on the page into an item of the whole list: with first index 20, row 3 is
        // item 23. The check after it drops rows past the end of a short last page.
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        if (item >= 0 && item < list->ItemCount()) {
            const std::uint32_t player = list->Items()[item]->player.PlayerId;
            // Moving between children of the same row raises the event again; the check avoids
            // loading the same face each time.
            if (player != m_shown)
                ShowPlayer(player);
        }
    }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PMyPlayers::OnMouseWheel(SInputEvent& e)
{
    UpdatePager();
    return CInrCtrl::OnMouseWheel(e);
}
