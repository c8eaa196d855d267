// The card view of the user information's basic tab.
#include "client/screens/results/userinfocard.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/names.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/screens/cards/cardlist.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// Shows a user's cards as a paged, sortable list beside the large face of one card. SetCards turns
// the card records into list items, and a row looks up the player's position, name, overall and
// team in the permanent data when it receives its item. Sorting keeps a history of columns in the
// list and replays it on each sort, so the latest column decides and earlier ones show in how ties
// fall. Selecting a card changes the face, and a double click opens the player's detail graph.
constexpr std::uint32_t kCardLevelBlack = 0xff000000u, kCardLevelWhite = 0xffffffffu;

// Uses the caller's data if given, else the published data. The result can still be null, so
// UserInfoCardSortKey tests it before use.
COBPermanentData const* CardData(COBPermanentData const* data)
{
    return data ? data : COBPermanentData::Published();
}

void CardRowText(CPane* pane, std::u16string const& text)
{
    // The cast also covers a null pane: a missing child or one that is no text control is skipped.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

} // namespace

// Identity is the pair of serials, not the player, so two cards of the same player at the same
// level stay distinct.
bool SameRecord(SUserInfoCardData const& a, SUserInfoCardData const& b)
{
    return a.serialLow == b.serialLow && a.serialHigh == b.serialHigh;
}

// A missing record, player or data gives a key of 0 or empty text, the same kind as the column's
// other keys, so such cards can still be compared.
SSortKey UserInfoCardSortKey(SUserInfoCardData const& card, int column, COBPermanentData const* data)
{
    data = CardData(data);
    // The level comes from the card itself, so this column sorts without any permanent data.
    if (column == kUserCardSortLevel)
        return SSortKey(card.level);
    OBPlayerVarAttrAndPosition const* record = data ? data->FindTeamPlayer(card.playerId, 1) : nullptr;
    switch (column) {
    case kUserCardSortPosition: return SSortKey(static_cast<std::int32_t>(record ? record->position : 0));
    case kUserCardSortName: {
        OBPlayer const* p = data ? data->FindPlayer(card.playerId) : nullptr;
        return SSortKey(p ? p->lastName : ZXStringW());
    }
    case kUserCardSortOverall:
        // The same sum as the row prints, so the order agrees with the numbers on screen.
        return SSortKey(static_cast<std::int32_t>(record ? SumPlayerStats(record->block, false) : 0));
    case kUserCardSortTeam:
        return SSortKey(data ? data->GetTeamName(data->FindTeamOfPlayer(card.playerId, 1)) : ZXStringW());
    default: return SSortKey(0);
    }
}

// The two-argument form SortByColumn uses; it leaves the data null and so reads the published
// data.
SSortKey GetSortKey(SUserInfoCardData const& card, int column) { return UserInfoCardSortKey(card, column); }

// Stored levels count from 0 and the text from 1, with 2 more in a full set: level 4 reads +5, or
// +7 in a full set, and level 12 reads +1, or +3.
std::u16string UserInfoCardLevelText(std::int32_t level, bool inFullSet)
{
    // The level table has ten entries; a level outside it shows as level 0.
    const int shown = (level >= 0 && level <= 9 ? level + 1 : 1) + (inFullSet ? 2 : 0);
    return ToU16String(FormatLocalized(u"+%d", shown));
}

// Gives no 0 for equal keys: ascending they yield 1, descending -1. That is not a strict weak
// order, so it fits the insertion below but not std::sort.
int UserInfoCardCompare(SSortKey const& a, SSortKey const& b, bool descending)
{
    if (descending)
        return a < b ? 1 : -1;
    return a < b ? -1 : 1;
}

// Returns the old indexes in their new order. A key goes before the first placed key it compares
// below, or at the end. Equal keys therefore keep their order when ascending and swap it when
// descending: keys 3, 1, 3 give 1, 0, 2 ascending and 2, 0, 1 descending.
std::vector<int> UserInfoCardInsertionOrder(std::vector<SSortKey> const& keys, bool descending)
{
    std::vector<int> order;
    order.reserve(keys.size());
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        auto at = std::find_if(order.begin(), order.end(), [&](int placed) {
            return UserInfoCardCompare(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(placed)],
                                       descending) < 0;
        });
        order.insert(at, i);
    }
    return order;
}

// ------------------------------------------------------------ rows

int PUserInfoCardListitem2::OnInitialUpdate()
{
    // Ties the row to its button's state, which is what OnStateChanged reacts to.
    if (auto* b = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kUserCardRowButton)))
        AddTrigger(b, false);
    return CInrCtrl::OnInitialUpdate();
}

void PUserInfoCardListitem2::OnStateChanged(TStateTrigger<BTN_STATE>*, BTN_STATE)
{
    // With the buff mark shown the position keeps the colour the buff gave it.
    CPane* mark = GetChildByIndex(kUserCardRowBuffMark);
    if (mark && mark->IsVisible())
        if (auto* position = dynamic_cast<CFontCtrl*>(GetChildByIndex(kUserCardRowPosition)))
            position->SetFontColor(0);
}

int PUserInfoCardListitem2::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* card = dynamic_cast<SUserInfoCardData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!card)
        return CInrCtrl::OnChildItemData(id, param);
    // A card without a player is an empty place, so the whole row is hidden.
    if (card->playerId == 0) {
        Show(0, 0);
        return CInrCtrl::OnChildItemData(id, param);
    }
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayerVarAttrAndPosition const* record = data ? data->FindTeamPlayer(card->playerId, 1) : nullptr;
    // A record found means the data pointer is not null, which the team name further down relies
    // on.
    if (!record)
        return CInrCtrl::OnChildItemData(id, param);
    const bool fullSet = card->inFullSet != 0;
    // The qualified call names the int state of the frame image, whose index comes from level,
    // kind, remaining games and full set together.
    if (auto* frame = dynamic_cast<CImgCtrl*>(GetChildByIndex(kUserCardRowFrame)))
        frame->TStateTrigger<int>::SetState(GetCardFrameIndex(static_cast<std::uint32_t>(card->level),
                                                           static_cast<std::uint32_t>(card->frameKind), card->frameValue,
                                                           fullSet));
    CPane* level = GetChildByIndex(kUserCardRowLevel);
    CardRowText(level, UserInfoCardLevelText(card->level, fullSet));
    // Black text when the card has games remaining and is outside a full set; white in the other
    // cases.
    if (auto* font = dynamic_cast<CFontCtrl*>(level))
        font->SetFontColor(card->frameValue > 0 && !fullSet ? kCardLevelBlack : kCardLevelWhite);
    const int code = record->position;
    // The line image's states are one above the value returned for the position: 2 selects state
    // 3.
    if (auto* line = dynamic_cast<CImgCtrl*>(GetChildByIndex(kUserCardRowLine)))
        line->TStateTrigger<int>::SetState(GetPositidaZuri(code) + 1);
    if (CPane* position = GetChildByIndex(kUserCardRowPosition)) {
        // The smaller adjustment applies to nation code 1 alone; elsewhere the font size of the
        // layout stays.
        if (auto* font = dynamic_cast<CFontCtrl*>(position); font && GetNationCode() == 1)
            font->SetFontSize(10, 1);
        CardRowText(position, ToU16String(GetPositionName(code, false)));
        position->SetTooltipText(GetLongPositionName(code));
    }
    if (auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kUserCardRowButton)))
        button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, new BTNSTATEDATA(u"", kCardLevelBlack));
    CPane* name = GetChildByIndex(kUserCardRowName);
    CardRowText(name, ToU16String(GetPlayerNameWithIcon(card->playerId, data)));
    if (name)
        name->Show(1, 0);
    CardRowText(GetChildByIndex(kUserCardRowOverall),
            ToU16String(FormatLocalized(u"%d", static_cast<int>(SumPlayerStats(record->block, false)))));
    CardRowText(GetChildByIndex(kUserCardRowTeam), ToU16String(data->GetTeamName(data->FindTeamOfPlayer(card->playerId, 1))));
    // Called after the name and position are filled, as it receives both panes. The mark passed
    // here is the one OnStateChanged tests for visibility.
    FillRowPlayerBuff(card->playerId, *this, GetChildByIndex(kUserCardRowBuffMark), name,
                      GetChildByIndex(kUserCardRowPosition));
    return CInrCtrl::OnChildItemData(id, param);
}

// ------------------------------------------------------------ list

PUserInfoCardList2::PUserInfoCardList2()
{
    // The child number is the row on the page, which OnChildDblClicked reads back from the id.
    for (int i = 0; i < kUserCardRows; ++i)
        RegisterChildCreator(&NewPane<PUserInfoCardListitem2>, SStaticID {i});
}

// A column's first click sorts descending and further clicks on it alternate. Clicking column 1
// twice and then column 2 leaves the history as 1 ascending, 2 descending. A column has at most
// one entry, and the clicked one is last.
void PUserInfoCardList2::SortByColumn(int column)
{
    const Comparator down {column, true}, up {column, false};
    auto drop = [this](Comparator c) { m_comparators.erase(std::remove(m_comparators.begin(), m_comparators.end(), c), m_comparators.end()); };
    // The old entry is removed before the new one is appended; this moves the column to the end,
    // where it has the final say.
    if (std::find(m_comparators.begin(), m_comparators.end(), down) != m_comparators.end()) {
        drop(down);
        m_comparators.push_back(up);
    } else {
        drop(up);
        m_comparators.push_back(down);
    }
    // Each pass works on the result of the one before, so the order of the history matters. Cards
    // equal in the last column fall in the order of the earlier passes, reversed if the last pass
    // is descending.
    for (Comparator const& c : m_comparators) {
        std::vector<SSortKey> keys;
        keys.reserve(static_cast<std::size_t>(m_items.GetCount()));
        for (ZRef<SUserInfoCardData> const& item : m_items)
            keys.push_back(GetSortKey(*item, c.column));
        const std::vector<int> order = UserInfoCardInsertionOrder(keys, c.descending);
        // The items are overwritten in place below, so the old order is copied first; without it
        // an item could be lost before it is moved.
        std::vector<ZRef<SUserInfoCardData>> before(m_items.begin(), m_items.end());
        for (std::size_t i = 0; i < order.size(); ++i)
            m_items[static_cast<int>(i)] = before[static_cast<std::size_t>(order[i])];
    }
    // The history cannot be empty here, since both branches above append an entry.
    LogInfo("[PUserInfoCard] sorted by column %d %s (%d comparators)", column,
            m_comparators.back().descending ? "descending" : "ascending", static_cast<int>(m_comparators.size()));
    RefreshItems(1);
}

int PUserInfoCardList2::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    const int row = CPaneID::GetIndex(id, 0);
    // Turns the row on the page into an index of the whole list by adding the rows of the pages
    // before it.
    const int item = row + kUserCardRows * GetPage();
    // A click on a row past the last item, as on a partly filled last page, goes to the base
    // class.
    if (row < 0 || item < 0 || item >= ItemCount())
        return TSelCtrl<SUserInfoCardData>::OnChildDblClicked(id, param);
    SUserInfoCardData const& card = *m_items[item];
    LogInfo("[PUserInfoCard] detail graph of player %d, level %d", card.playerId, card.level);
    OpenPlayerDetailGraph(static_cast<std::uint32_t>(card.playerId), static_cast<std::uint32_t>(card.level), 0);
    return 1;
}

// ------------------------------------------------------------ view

PUserInfoCard::PUserInfoCard()
{
    RegisterChildCreator(&NewPane<PCardPlayer>, SStaticID {kUserCardFace});
    RegisterChildCreator(&NewPane<PUserInfoCardList2>, SStaticID {kUserCardList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kUserCardPager});
}

// Replaces the whole list, then brings page, count text, pager and face in line with it. Does
// nothing when the list pane is missing.
void PUserInfoCard::SetCards(ZList<SCard> const& cards, ZList<OBMMPlayer> const& players, bool fullCardSet)
{
    PUserInfoCardList2* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    for (SCard const& c : cards) {
        ZRef<SUserInfoCardData> d = new SUserInfoCardData();
        d->playerId = static_cast<std::int32_t>(c.playerId);
        d->level = static_cast<std::int32_t>(c.grade);
        // The remaining games serve as the frame value; above 0 they affect both the frame and the
        // colour of the level text.
        d->frameValue = c.remainingGames;
        // Marks a card when its player is among the given players. Without a full set the loop is
        // skipped and the flag keeps its initial value.
        if (fullCardSet)
            for (OBMMPlayer const& p : players)
                if (p.playerId == c.playerId)
                    d->inFullSet = 1;
        d->serialLow = c.cardId;
        d->serialHigh = c.cardSerial;
        // Just the low byte of the kind is kept: 0x0103 becomes 3.
        d->frameKind = static_cast<std::int32_t>(c.kind & 0xFF);
        *list->Items().InsertAt() = d;
    }
    list->SetPage(0);
    list->RefreshItems(1);
    // Counts all items, including those without a player, whose rows are hidden.
    CardRowText(GetChildByIndex(kUserCardCount),
            ToU16String(FormatLocalized(u"총<font color='red'>   %d  </font>개", list->ItemCount())));
    if (CPane* parent = GetParent())
        parent->UpdateAll();
    // Both the pager and its text are tested, as the layout may lack either.
    if (CPane* pager = GetChildByIndex(kUserCardPager))
        if (CPane* text = pager->GetChildByIndex(2))
            text->SetPosition(kUserCardPagerTextX, kUserCardPagerTextY, 0);
    // The face starts with the first card that has a player. If there is none, it stays as it was.
    for (ZRef<SUserInfoCardData> const& d : list->Items())
        if (d->playerId != 0) {
            if (auto* face = GetChild<PCardPlayer>(kUserCardFace))
                face->SetCard(static_cast<std::uint32_t>(d->playerId), d->level, 1);
            break;
        }
    LogInfo("[PUserInfoCard] %d cards", list->ItemCount());
}

int PUserInfoCard::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // Reacts to the list itself; selection changes from other children pass straight to the base
    // class, which is called in either case.
    if (PUserInfoCardList2* list = List(); list && CPaneID::IsDirect(id, kUserCardList)) {
        SUserInfoCardData const& card = list->Current();
        if (auto* face = GetChild<PCardPlayer>(kUserCardFace))
            face->SetCard(static_cast<std::uint32_t>(card.playerId), card.level, 1);
        LogInfo("[PUserInfoCard] card of player %d selected", card.playerId);
    }
    return Base::OnChildSelChanged(id, param);
}
