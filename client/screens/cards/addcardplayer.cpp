// The add-card item's player choice.
#include "client/screens/cards/addcardplayer.h"

#include "client/core/app/log.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/rules/card.h"
#include "client/data/static/itemrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardtransferdialog.h"
#include "client/screens/squad/playerbuff.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

// A null argument falls back to the published table, and the result can still be null when nothing
// is published, so callers test it before use.
COBPermanentData const* Data(COBPermanentData const* data) { return data ? data : COBPermanentData::Published(); }

constexpr std::uint32_t kRowTextColour = 0xff666666;
constexpr char16_t kLegendaryRowImage[] = u"cardauction\\starplayer_bg_legendary.tga";
constexpr char16_t kTopRowImage[] = u"cardauction\\starplayer_bg.tga";
constexpr char16_t kSecondRowImage[] = u"cardauction\\starplayer_bg1.tga";
constexpr char16_t kRentedTip[] = u"임대 선수는 선택할 수 없습니다.";
constexpr char16_t kChooseOne[] = u"선수를 선택해 주세요.";
constexpr char16_t kOrdinaryOnly[] = u"%s은 일반 타입 선수의 유니폼 카드로만 변경할 수 있습니다.";
constexpr char16_t kOrdinaryAndW[] = u"%s은 일반 타입과 W 타입 선수의 유니폼 카드로만 변경할 수 있습니다.";
// Takes two strings, the player's name and then the item's, so it is filled with "ss" in Confirm;
// Formatted fills a single %s.
constexpr char16_t kAskOpen[] = u"<font color='green'>%s</font> 선수의 <font color='blue'> %s</font> 를\n 오픈 하시겠습니까?";
constexpr char16_t kTitle[] = u"%s를 오픈합니다.";
constexpr char16_t kRuleOrdinary[] =
    u"선택한 선수의 +10 유니폼 카드를 획득하게 됩니다. 일반 타입의 선수만 선택할 수 있습니다.";
constexpr char16_t kRuleOrdinaryAndW[] =
    u"선택한 일반 선수와 W선수의 +10 유니폼 카드를 획득하게 됩니다. 일반과 W 타입의 선수만 선택할 수 있습니다.";
constexpr char16_t kRuleEvery[] = u"선택한 선수의 +10 유니폼 카드를 획득하게 됩니다. 모든 타입의 선수를 선택할 수 있습니다.";
constexpr char16_t kRuleQuestion[] = u"선택한 선수의 %s를 획득하게 됩니다. 일반 선수 뿐 아니라, <font color='blue'> "
                                     u"W선수, 시즌 선수,\n전설의 선수</font> 모두 선택할 수 있습니다.";

std::u16string Formatted(char16_t const* source, std::u16string const& a)
{
    std::u16string out;
    FormatTranslated(out, source, "s", a.c_str());
    return out;
}

// An unknown player or a null table gives 0, which passes every limit in AddCardAcceptsPlayer.
// Callers therefore look the player up first and drop or refuse him if he is not in the table.
std::int32_t PlayerKind(std::uint32_t player, COBPermanentData const* data)
{
    OBPlayer const* p = data ? data->FindPlayer(static_cast<std::int32_t>(player)) : nullptr;
    return p ? p->playerClass : 0;
}

} // namespace

// The two question items get their fixed kinds before the table is touched, so they resolve even
// with no table. Any other item takes the first value of its uniform-card term, and 0 means it has
// no term. The kind selects the dialog's picture, title and rule text, and the highest player
// class accepted.
int AddCardItemKind(std::uint32_t item, COBPermanentData const* data)
{
    if (item == kAddCardQuestionItemA)
        return 2;
    if (item == kAddCardQuestionItemB)
        return 3;
    data = Data(data);
    SUniformCardTerm const* term = data ? data->FindUniformCardTerm(static_cast<std::int32_t>(item)) : nullptr;
    return term ? term->values[0] : 0;
}

// Looks at the term table alone. A question item counts here only if the table holds a term for
// it, although AddCardItemKind knows it by its number.
bool IsAddCardItem(std::uint32_t item, COBPermanentData const* data)
{
    data = Data(data);
    return data && data->FindUniformCardTerm(static_cast<std::int32_t>(item));
}

// The result is an upper bound on the player class, not a list of classes. Kind 6 gives 2, so
// classes 0, 1 and 2 pass and 3 is refused; kind 8 gives 11, so class 3 passes as well. Kinds not
// named here give 0.
int AddCardHighestPlayerKind(int cardKind)
{
    if (cardKind == 6 || cardKind == 7)
        return 2;
    if (cardKind == 8 || cardKind == 9)
        return 11;
    return 0;
}

bool AddCardAcceptsPlayer(std::uint32_t item, std::int32_t playerKind, COBPermanentData const* data)
{
    // An item without a term takes every player. This has to come before the comparison, because a
    // question item's kind of 2 or 3 would otherwise map to a limit of 0 and refuse every class
    // above it.
    if (!IsAddCardItem(item, data))
        return true;
    return playerKind <= AddCardHighestPlayerKind(AddCardItemKind(item, data));
}

// Columns are position, surname and total. Any other column gives all rows the same key, so it
// puts no row before another.
SSortKey GetSortKey(SSelectPlayerData const& row, int column)
{
    switch (column) {
    case 0: return SSortKey(static_cast<std::int32_t>(row.position));
    case 1: return SSortKey(GetPlayerSurname(static_cast<std::int32_t>(row.playerId), COBPermanentData::Published()));
    case 2: return SSortKey(static_cast<std::int32_t>(row.total));
    default: return SSortKey(0);
    }
}

// Builds the rows in squad order, and gives none when the league or the table is missing. Rented
// players stay in the result, marked, so that the list can show them disabled; players the item
// does not accept are left out.
std::vector<SSelectPlayerData> AddCardPlayerRows(std::uint32_t item)
{
    std::vector<SSelectPlayerData> rows;
    COBPermanentData const* data = COBPermanentData::Published();
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league || !data)
        return rows;
    // The squad's own cards, on a copy as the squad's figures take them.
    ZList<SCard> cards;
    CMyCardPool::GetInstance()->CopyCards(cards);
    CCardPool pool;
    pool.AssignCards(cards);
    // Worked out once for the whole squad, since it depends on the squad and the pool and not on
    // the single player; every Fill below gets the same flag.
    const bool teamCard = league->HasCardsForSquad(&pool);
    for (OBMMPlayer const& p : league->m_squad) {
        const auto id = static_cast<std::int32_t>(p.playerId);
        // The table lookup must stand before the acceptance test: PlayerKind answers 0 for a
        // player it cannot find, and he would pass as an ordinary one.
        if (id <= 0 || !data->FindPlayer(id) || !AddCardAcceptsPlayer(item, PlayerKind(p.playerId, data), data))
            continue;
        INSTANTPLAYER shown;
        shown.Fill(p, teamCard, &pool, 0, false, 0);
        SSelectPlayerData row;
        row.playerId = p.playerId;
        row.total = SumPlayerStats(shown.EffectiveStats, false);
        // The step through 16 bits stops sign extension: a position of -1 becomes 65535 instead of
        // 4294967295.
        row.position = static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.GetPosition(0)));
        row.rented = p.IsSpecialKind() ? 1 : 0;
        rows.push_back(row);
    }
    return rows;
}

// ------------------------------------------------------------ rows

PSelectPlayerAddCardListItem::PSelectPlayerAddCardListItem()
{
    for (int b : {kAddCardRowButton, kAddCardRowChoice}) RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
    for (int i : {kAddCardRowBuff, kAddCardRowLine, kAddCardRowRented})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    for (int t : {kAddCardRowPosition, kAddCardRowName, kAddCardRowTotal})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
}

int PSelectPlayerAddCardListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a null id means data for this row itself; anything else belongs to a child and goes to
    // the base.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The param must have been passed as a CTRLDATA pointer, because the reinterpret_cast adjusts
    // nothing. The dynamic_cast then gives null for another data type or for a null param, and the
    // row is left as it was.
    auto const* row = dynamic_cast<SSelectPlayerData const*>(reinterpret_cast<CTRLDATA*>(param));
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* player = row && data ? data->FindPlayer(static_cast<std::int32_t>(row->playerId)) : nullptr;
    if (!player)
        return CInrCtrl::OnChildItemData(id, param);
    if (auto* button = GetChild<CRawBtnCtrl>(kAddCardRowButton)) {
        // The layout's own pictures stay under the two bands and for
        // ordinary players below them.
        if (m_ownImages.empty())
            for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s) {
                // Read once, before the loop below overwrites the state data. Row controls are
                // reused as the list scrolls, so reading again later would take the previous
                // player's band for the layout's picture. A state without data stores an empty
                // path, which keeps the index equal to the state.
                BTNSTATEDATA const* d = button->BtnData(static_cast<BTN_STATE>(s));
                m_ownImages.push_back(d ? d->path : u"");
            }
        // Class 3 is tested first and wins over the total: a class 3 player with 1300 still gets
        // the legendary picture. For the others 1500 gives the top picture, 1450 the second, and
        // 1399 none, which brings back the layout's own.
        const std::u16string band = player->playerClass == 3 ? kLegendaryRowImage
                                    : row->total >= 1500     ? kTopRowImage
                                    : row->total >= 1400     ? kSecondRowImage
                                                             : u"";
        for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s)
            button->TStateMachine<BTN_STATE>::SetStateData(
                static_cast<BTN_STATE>(s),
                new BTNSTATEDATA(band.empty() ? m_ownImages[static_cast<std::size_t>(s)] : band, kRowTextColour));
        button->Enable(row->rented ? 0 : 1);
    }
    if (auto* choice = GetChild<CRawBtnCtrl>(kAddCardRowChoice)) {
        choice->SetCheck(row->chosen ? 1 : 0, 0);
        choice->Enable(row->rented ? 0 : 1);
    }
    ShowTransferPosition(GetChildByIndex(kAddCardRowLine), GetChildByIndex(kAddCardRowPosition),
                         static_cast<int>(row->position));
    if (auto* name = GetChild<CTxtCtrl>(kAddCardRowName))
        name->SetText(ToU16String(GetPlayerNameWithIcon(static_cast<int>(row->playerId), data)), 1);
    if (auto* total = GetChild<CTxtCtrl>(kAddCardRowTotal))
        total->SetTextInt(static_cast<int>(row->total));
    if (CPane* rented = GetChildByIndex(kAddCardRowRented))
        rented->Show(row->rented ? 1 : 0, 0);
    // The empty text matters too: it clears the tip that a rented player left on this reused row.
    SetTooltipText(row->rented ? kRentedTip : u"");
    FillRowPlayerBuff(static_cast<std::int32_t>(row->playerId), *this, GetChildByIndex(kAddCardRowBuff),
                      GetChildByIndex(kAddCardRowName), nullptr, data);
    return CInrCtrl::OnChildItemData(id, param);
}

// ------------------------------------------------------------ the list

PSelectPlayerAddCardList::PSelectPlayerAddCardList()
{
    // There is a fixed number of row controls, however many players there are; scrolling changes
    // which players they show.
    for (int r = 0; r < kAddCardPlayerRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PSelectPlayerAddCardListItem(); }, SStaticID {r});
}

int PSelectPlayerAddCardList::OnInitialUpdate()
{
    m_scrollRow = 0;
    // The item number comes from the dialog found up the parent chain, so the list has to sit
    // inside one before this runs. Without such a parent m_item keeps the value it had.
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* dialog = dynamic_cast<CSelectPlayerAddCardPane*>(p)) {
            m_item = dialog->Item();
            break;
        }
    // The entries are emptied first, so a second initial update does not list the players twice.
    // Each entry is its own object, and its chosen flag holds the choice.
    Items().RemoveAll();
    for (SSelectPlayerData const& row : AddCardPlayerRows(m_item))
        Items().Add(ZRef<SSelectPlayerData>(new SSelectPlayerData(row)));
    LogInfo("[PSelectPlayerAddCardList] item %u offers %d players", m_item, ItemCount());
    Refresh();
    return TChoosePlayerSelCtrl<SSelectPlayerData>::OnInitialUpdate();
}

// Redraws the rows from the entries. When no entry is chosen it also drops the base control's
// selection, so no highlight outlives a choice that was taken back.
void PSelectPlayerAddCardList::Refresh()
{
    RefreshItems(1);
    if (FindChosen() == 0) {
        SetSelection(nullptr, 0, 0);
        ClearCurrent();
    }
}

// Returns the player number of the chosen entry, or 0 for none. A rented entry is passed over even
// if it is marked. The const_cast is there only to reach Items(), and nothing is changed through
// it.
std::uint32_t PSelectPlayerAddCardList::FindChosen() const
{
    for (ZRef<SSelectPlayerData> const& r : const_cast<PSelectPlayerAddCardList*>(this)->Items())
        if (r->chosen && !r->rented)
            return r->playerId;
    return 0;
}

// The number of rows the list can move down, never below 0: four more players than row controls
// give 4, and fewer players than controls give 0.
int PSelectPlayerAddCardList::ScrollRange() const
{
    const int entries = ItemCount();
    return entries - std::min(entries, kAddCardPlayerRows);
}

// Accepts any row number and clamps it, so callers can step past either end. An unchanged row
// returns early and costs no redraw.
void PSelectPlayerAddCardList::SetScrollRow(int row)
{
    row = std::clamp(row, 0, ScrollRange());
    if (row == m_scrollRow)
        return;
    m_scrollRow = row;
    Refresh();
}

int PSelectPlayerAddCardList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A click on a row's choice box arrives as two indices, the row control and then the child in
    // it. Everything else goes to the base.
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != kAddCardRowChoice)
        return TChoosePlayerSelCtrl<SSelectPlayerData>::OnChildBtnClicked(id, param);
    // Turns the row control into an entry: with the first shown entry at 3, row control 2 is entry
    // 5. Row controls past the last entry are ignored by the check below.
    const int item = GetFirstIndex() + CPaneID::GetIndex(id, 0);
    if (item < 0 || item >= ItemCount())
        return 0;
    // A copy on purpose: the loop changes the entries' chosen flags, while the toggle and the log
    // line both need the flag as it was before the click.
    const SSelectPlayerData clicked = *Items()[item];
    if (clicked.rented)
        return 0;
    // Keeps one choice at a time and lets a second click take it back. With A chosen, a click on B
    // clears A and sets B; another click on B leaves nobody chosen.
    for (ZRef<SSelectPlayerData>& r : Items()) r->chosen = *r == clicked ? !clicked.chosen : 0;
    LogInfo("[PSelectPlayerAddCardList] player %u %s", clicked.playerId, clicked.chosen ? "unchosen" : "chosen");
    Refresh();
    return 0;
}

// ------------------------------------------------------------ the view

PSelectPlayerAddCardView::PSelectPlayerAddCardView()
{
    // The casts give the braced list one element type; a mix of plain numbers and enumerators
    // would not deduce.
    for (int b : {0, 1, 2, 3, int(kAddCardViewUp), int(kAddCardViewDown)})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
    RegisterChildCreator(&NewPane<PSelectPlayerAddCardList>, SStaticID {kAddCardViewList});
    RegisterChildCreator([]() -> CPane* { return new TMovingPane<CBtnCtrl, 1>(); }, SStaticID {kAddCardViewThumb});
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kAddCardViewCrest});
    for (int t : {kAddCardViewName, kAddCardViewTeam, kAddCardViewLeague})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
}

// Player 0 clears the name. The team and league are those of the user's own club, not looked up
// from the player, and both are blank when there is no league or no team record.
void PSelectPlayerAddCardView::ShowPlayer(std::uint32_t player)
{
    m_shown = player;
    COBPermanentData const* data = COBPermanentData::Published();
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    const std::int32_t team = league ? league->GetTeamId() : 0;
    if (auto* crest = GetChild<PCrestPlayer>(kAddCardViewCrest))
        crest->SetPlayer(team, static_cast<std::int32_t>(player), true);
    if (auto* t = GetChild<CTxtCtrl>(kAddCardViewName))
        t->SetText(player ? ToU16String(GetPlayerDisplayName(static_cast<std::int32_t>(player), data)) : u"", 1);
    // A record can only come from a non-null table, so the league lookup below uses data without a
    // test of its own.
    OBTeam const* record = data && team ? data->FindTeam(team) : nullptr;
    if (auto* t = GetChild<CTxtCtrl>(kAddCardViewTeam))
        t->SetText(record ? ToU16String(record->name) : u"", 1);
    if (auto* t = GetChild<CTxtCtrl>(kAddCardViewLeague))
        t->SetText(record ? ToU16String(data->GetLeagueName(data->FindLeagueOfTeam(team))) : u"", 1);
}

int PSelectPlayerAddCardView::OnInitialUpdate()
{
    // The squad's first player, whether the item takes him or not.
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // An empty squad or a missing league passes 0, which leaves the name blank.
    ShowPlayer(league && !league->m_squad.IsEmpty() ? league->m_squad.GetHeadPosition()->playerId : 0);
    const int result = Base::OnInitialUpdate();
    // Placed last, because its position depends on the list's scroll range, and that is known only
    // once the list has loaded its entries.
    PlaceThumb();
    return result;
}

// Moves the thumb to match the list's scroll row. It has to be called after each change of row
// that does not come from dragging the thumb itself.
void PSelectPlayerAddCardView::PlaceThumb()
{
    PSelectPlayerAddCardList* list = List();
    CPane* thumb = GetChildByIndex(kAddCardViewThumb);
    if (list && thumb)
        PlaceScrollThumb(thumb, ScrollTrackBetween(GetChildByIndex(kAddCardViewUp), GetChildByIndex(kAddCardViewDown), false),
                         list->ScrollRow(), list->ScrollRange());
}

int PSelectPlayerAddCardView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    PSelectPlayerAddCardList* list = List();
    if (list && (child == kAddCardViewUp || child == kAddCardViewDown)) {
        // At either end the step is clamped in SetScrollRow, so the row stays put and the thumb is
        // placed where it already was.
        list->SetScrollRow(list->ScrollRow() + (child == kAddCardViewUp ? -1 : 1));
        PlaceThumb();
        return 0;
    }
    return Base::OnChildBtnClicked(id, param);
}

// The reverse of PlaceThumb: the dragged position on the same track is turned into a row.
// PlaceThumb is not called here, so the thumb stays under the mouse instead of jumping to the
// row's exact place.
int PSelectPlayerAddCardView::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    CPane* thumb = GetChildByIndex(kAddCardViewThumb);
    PSelectPlayerAddCardList* list = List();
    if (!thumb || !list || FindPaneByID(id) != thumb)
        return Base::OnChildMoved(id, param);
    const SScrollTrack track =
        ScrollTrackBetween(GetChildByIndex(kAddCardViewUp), GetChildByIndex(kAddCardViewDown), false);
    list->SetScrollRow(DraggedThumbPosition(thumb, track, list->ScrollRange()));
    return 0;
}

int PSelectPlayerAddCardView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PSelectPlayerAddCardList* list = List();
    // Ids of two or more indices are taken, so entering a row or any child inside it counts as
    // that row.
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kAddCardViewList) {
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        const std::uint32_t chosen = list->FindChosen();
        // A chosen player takes precedence: while there is one, moving over other rows keeps
        // showing him. Without a choice the row under the mouse is shown, and row controls past
        // the last entry change nothing.
        if (chosen)
            ShowPlayer(chosen);
        else if (item >= 0 && item < list->ItemCount())
            ShowPlayer(list->Items()[item]->playerId);
    }
    return Base::OnChildMouseEnter(id, param);
}

// ------------------------------------------------------------ the dialog

CSelectPlayerAddCardPane::CSelectPlayerAddCardPane(std::uint32_t* player, std::uint32_t item)
    : Base(kAddCardPlayerLayout, 2), m_player(player), m_item(item), m_kind(AddCardItemKind(item))
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kAddCardKindImage});
    for (int t : {kAddCardTitle, kAddCardRule}) RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    RegisterChildCreator(&NewPane<PSelectPlayerAddCardView>, SStaticID {kAddCardView});
    for (int b : {kAddCardOk, kAddCardCancel}) RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
}

int CSelectPlayerAddCardPane::OnInitialUpdate()
{
    // Other kinds, such as 0 for an item without a term, leave the picture, title and rule as the
    // layout has them.
    if (m_kind >= 2 && m_kind <= 9) {
        const std::u16string name = CatalogueItemName(m_item);
        if (auto* kind = GetChild<CImgCtrl>(kAddCardKindImage))
            kind->TStateTrigger<int>::SetState(m_kind);
        if (auto* title = GetChild<CTxtCtrl>(kAddCardTitle))
            title->SetText(Formatted(kTitle, name), 1);
        // Kinds 2 and 3 are the question items and name the item in their rule; 4 and 5 take
        // ordinary players, 6 and 7 also W, and 8 and 9 every type.
        std::u16string rule = m_kind <= 3   ? Formatted(kRuleQuestion, name)
                              : m_kind <= 5 ? std::u16string(kRuleOrdinary)
                              : m_kind <= 7 ? std::u16string(kRuleOrdinaryAndW)
                                            : std::u16string(kRuleEvery);
        if (auto* t = GetChild<CTxtCtrl>(kAddCardRule))
            t->SetText(rule, 1);
    }
    return Base::OnInitialUpdate();
}

// Checks the choice, asks the user, and only then writes the result and ends the dialog. A missing
// choice, a refused player or a declined question leaves the dialog open for another try.
void CSelectPlayerAddCardPane::Confirm()
{
    PSelectPlayerAddCardView* view = View();
    PSelectPlayerAddCardList* list = view ? view->List() : nullptr;
    const std::uint32_t chosen = list ? list->FindChosen() : 0;
    if (!chosen) {
        TransferBox(kChooseOne, 1);
        return;
    }
    COBPermanentData const* data = COBPermanentData::Published();
    // Must come before the acceptance test, since PlayerKind would report 0 for a player the table
    // lacks. The dialog closes here without writing a player.
    if (!data || !data->FindPlayer(static_cast<std::int32_t>(chosen))) {
        LogInfo("[CSelectPlayerAddCardPane] player %u is not in the table: closed", chosen);
        Close();
        return;
    }
    const std::u16string item = CatalogueItemName(m_item);
    // The list has already filtered by the same rule; this repeats it for the player actually
    // chosen. The refusal text follows the kind: 4 and 5 name ordinary players only, any other
    // kind ordinary and W.
    if (!AddCardAcceptsPlayer(m_item, PlayerKind(chosen, data), data)) {
        TransferBox(Formatted(m_kind == 4 || m_kind == 5 ? kOrdinaryOnly : kOrdinaryAndW, item), 1);
        return;
    }
    std::u16string question;
    const std::u16string name = ToU16String(GetPlayerNameWithIcon(static_cast<int>(chosen), data));
    FormatTranslated(question, kAskOpen, "ss", name.c_str(), item.c_str());
    if (!TransferBox(question, 3))
        return;
    // Written before EndDialog, so the caller finds the player in place when the modal loop
    // returns kAddCardOk.
    if (m_player)
        *m_player = chosen;
    LogInfo("[CSelectPlayerAddCardPane] item %u: player %u chosen", m_item, chosen);
    EndDialog(kAddCardOk);
}

int CSelectPlayerAddCardPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Holds a reference until the handler returns, because confirming or closing can end the
    // dialog while its own code is still running.
    ZRef<CSelectPlayerAddCardPane> keep(this);
    const int child = CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    if (child == kAddCardOk) {
        Confirm();
        return 1;
    }
    if (child == kAddCardCancel) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Gives -1 when the layout cannot be created, and otherwise the modal result. The reference keeps
// the dialog alive through the modal loop.
int CSelectPlayerAddCardPane::Run()
{
    ZRef<CSelectPlayerAddCardPane> keep(this);
    if (!Create()) {
        LogError("[CSelectPlayerAddCardPane] the layout did not load");
        return -1;
    }
    return DoModal();
}

// Blocks until the dialog ends, and returns 0 for cancel, a failed layout or any result but OK.
// The dialog writes through a pointer to the local player, which stays valid because Run returns
// before this function does.
std::uint32_t ChoosePlayerForAddCard(std::uint32_t item)
{
    std::uint32_t player = 0;
    ZRef<CSelectPlayerAddCardPane> dialog = new CSelectPlayerAddCardPane(&player, item);
    const int result = dialog->Run();
    return result == kAddCardOk ? player : 0;
}
