// The user information popup's deck page and the deck rows.
#include "client/screens/decks/userinfodeck.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/rooms/inviteuserlist.h"
#include "client/net/packet.h"
#include "client/screens/decks/decksystem.h"
#include "client/screens/rooms/roomdecks.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// The length is passed explicitly, so the copy takes GetLength() characters and does not stop at a
// terminator.
std::u16string DeckText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Gives the deck record a row holds. A null row, a pane that is not a CCtrl and item data of
// another type all come out as null, so callers test only the result. The pointer is borrowed from
// the row's m_itemData and must not be kept past a rebind.
SDeckCtrlData* DeckRowRecord(CPane* row)
{
    auto* ctrl = dynamic_cast<CCtrl*>(row);
    return ctrl ? dynamic_cast<SDeckCtrlData*>(ctrl->m_itemData.get()) : nullptr;
}

// A row's deck button entered ({row, 0}): the rollover shows the row's deck.
void ShowHoveredDeck(CPane* list, CPaneID* id)
{
    // Only the two-step path {row, kButton} counts; entering the row itself or another of its
    // children leaves the rollover as it was.
    if (!list || !id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != PDeckListItem::kButton)
        return;
    CPane* row = list->GetChildByIndex(CPaneID::GetIndex(id, 0));
    CPane* button = row ? row->GetChildByIndex(PDeckListItem::kButton) : nullptr;
    // The deck is set on each enter, not when the row is bound, so the rollover follows whatever
    // record the row holds at that moment.
    if (auto* info = button ? dynamic_cast<PDeckInfo*>(button->GetRolloverPane()) : nullptr)
        if (SDeckCtrlData* record = DeckRowRecord(row))
            info->SetDeck(*record);
}

// The two grade orders compare deckKind as a number; the other orders compare the condition text.
// That text is asked for with false, while the row title asks with true, so the sort key need not
// be the text on screen.
SSortKey DeckKey(SDeckCtrlData const& r, int order, COBPermanentData const* data)
{
    if (order == kDeckSortGradeDesc || order == kDeckSortGradeAsc)
        return SSortKey(static_cast<std::int32_t>(r.deck.deckKind));
    return SSortKey(GetDeckConditionText(r.deck, false, data));
}

} // namespace

// ------------------------------------------------------------ rows

std::u16string DeckButtonImage(SDeckCtrlData const& record, char16_t const* look)
{
    // A grade outside 1 to 17 has no picture.
    const std::u16string grade = DeckGradeName(record.deck.deckKind);
    // A grade name G with look "_d" gives deck\deck_G_d.tga; an empty grade name gives an empty
    // path whatever the look.
    return grade.empty() ? std::u16string() : u"deck\\deck_" + grade + look + u".tga";
}

int PDeckListItem::OnInitialUpdate()
{
    // A button that already has a PDeckInfo rollover keeps it, so running this again does not
    // replace the pane.
    if (CPane* button = GetChildByIndex(kButton))
        if (!dynamic_cast<PDeckInfo*>(button->GetRolloverPane()))
            button->SetRolloverPane(SharedDeckRollover());
    // The release button belongs to the deck screen's active and recycle
    // lists.
    bool inLobby = false, inActive = false, inRecycle = false;
    // The whole parent chain is walked because the list and the lobby sit at different levels
    // above the row; each flag stays set once its type has been met.
    for (CPane* p = GetParent(); p; p = p->GetParent()) {
        inLobby = inLobby || dynamic_cast<PDeckLobby*>(p);
        inActive = inActive || dynamic_cast<PDeckMainActiveList*>(p);
        inRecycle = inRecycle || dynamic_cast<PDeckRecycleList*>(p);
    }
    if (CPane* release = GetChildByIndex(kRelease)) {
        release->Show(inLobby && (inActive || inRecycle) ? 1 : 0, 1);
        // The offset is relative to the current place, so it may be applied only once. A button at
        // (100, 40) moves to (105, 35); without m_releaseMoved a second initial update would push
        // it on to (110, 30).
        if (inLobby && inActive && !m_releaseMoved) {
            const PANERECT r = release->GetRect();
            release->SetPosition(r.left + 5, r.top - 5, 0);
            m_releaseMoved = true;
        }
    }
    return CInrCtrl::OnInitialUpdate();
}

// Fills the row from a deck record. Only a null id with an SDeckCtrlData behind param is handled
// here; anything else goes straight to the base class.
int PDeckListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The param is read back as CTRLDATA* before the dynamic_cast, so whoever sends it must have
    // converted a CTRLDATA pointer, not a pointer to the derived record.
    auto* record = id ? nullptr : dynamic_cast<SDeckCtrlData*>(reinterpret_cast<CTRLDATA*>(param));
    COBPermanentData const* data = COBPermanentData::Published();
    if (!record)
        return CInrCtrl::OnChildItemData(id, param);
    if (!data || !data->FindAbility(static_cast<std::int32_t>(record->deck.abilityId1)) ||
        !data->FindDeckCondition(static_cast<std::int32_t>(record->deck.conditionId))) {
        // A deck the data cannot name leaves an empty row, not the last
        // deck's look.
        if (auto* title = GetChild<CTxtCtrl>(kTitle))
            title->SetText(u"", 1);
        for (int child : {kNotice, kActiveMarker, kRecycleMark, kBaseMark, kMaterialMark})
            if (CPane* p = GetChildByIndex(child))
                p->Show(0, 1);
        if (auto* state = GetChild<CImgCtrl>(kState))
            state->SetState(0);
        // Every state is emptied, not just the current one, or a later state change would bring
        // back the previous deck's picture.
        if (auto* button = GetChild<CRawBtnCtrl>(kButton))
            for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s)
                button->TStateMachine<BTN_STATE>::SetStateData(static_cast<BTN_STATE>(s),
                                                               new BTNSTATEDATA(u"", kButtonColor));
        return 0;
    }
    if (auto* title = GetChild<CTxtCtrl>(kTitle))
        title->SetText(DeckText(GetDeckConditionText(record->deck, true, data)), 1);
    const auto show = [this](int child, bool on) {
        if (CPane* p = GetChildByIndex(child))
            p->Show(on ? 1 : 0, 1);
    };
    show(kRecycleMark, record->recycleMark);
    show(kBaseMark, record->baseMark);
    show(kMaterialMark, record->materialMark);
    // The marker, the notice and the state picture are reset first because rows are reused; only
    // the own-deck branch below turns them on again.
    show(kActiveMarker, false);
    show(kNotice, false);
    if (auto* state = GetChild<CImgCtrl>(kState))
        state->SetState(0);
    if (record->own) {
        // This must come before record->state is read, both for the state picture here and for the
        // choice of button look further down.
        record->UpdateSatisfaction();
        if (auto* state = GetChild<CImgCtrl>(kState))
            state->SetState(record->state);
        if (record->activeMarker)
            show(kActiveMarker, record->deck.active == 1);
        const std::u16string notice = DeckShortageText(*record, data);
        // An empty notice leaves the old text in place; that does not show, since the control is
        // hidden on the next line.
        if (auto* text = GetChild<CTxtCtrl>(kNotice); text && !notice.empty())
            text->SetText(notice, 1);
        show(kNotice, !notice.empty());
    }
    // For an own deck whose state is not 0 the suffixes are "_d" normal, "_d_c" checked and "_d"
    // disabled. For any other deck they are none, "_c" and "_d".
    if (auto* button = GetChild<CRawBtnCtrl>(kButton)) {
        // An own deck that is not met shows the "_d" look in its normal and
        // checked pictures.
        const char16_t* look = record->own && record->state != 0 ? u"_d" : u"";
        const std::u16string normal = DeckButtonImage(*record, look),
                             checked = DeckButtonImage(*record, record->own && record->state != 0 ? u"_d_c" : u"_c"),
                             disabled = DeckButtonImage(*record, u"_d");
        // Normal, rollover and pressed share one picture, disabled has its own, and every state
        // left over in the range takes the checked picture.
        for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s) {
            const std::u16string& image = s == BTN_STATE_DISABLED                             ? disabled
                                          : s == BTN_STATE_NORMAL || s == BTN_STATE_ROLLOVER ||
                                                    s == BTN_STATE_PRESSED                     ? normal
                                                                                               : checked;
            button->TStateMachine<BTN_STATE>::SetStateData(static_cast<BTN_STATE>(s),
                                                           new BTNSTATEDATA(image, kButtonColor));
        }
        // Set after the pictures are replaced, so a reused row drops the button state of its
        // previous deck and is drawn with the new images.
        button->SetBtnState(BTN_STATE_NORMAL);
        button->UpdateState();
    }
    return CInrCtrl::OnChildItemData(id, param);
}

// Runs the deck menu for a right click on the row's deck button. Returns 1 when the row has no
// deck to offer a menu for, 0 once the menu has run, and the base result for clicks elsewhere.
int PDeckListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kButton) {
        SDeckCtrlData* record = DeckRowRecord(this);
        // Decks that are not the user's own, and records with deck id 0, get no menu.
        if (!record || !record->own || record->deck.deckId == 0)
            return 1;
        SDeckMenuSeam seam = DeckMenuSeam();
        CPane* button = GetChildByIndex(kButton);
        // A chooser already present in the seam is kept; the popup is only the default.
        if (!seam.choose && button)
            // The menu opens 10 pixels right of and below where the pointer
            // last was (over the deck button, which takes the pointer's moves
            // from the row; its corner when it never was there).
            seam.choose = [button](std::vector<std::u16string> const& items) {
                // Negative coordinates count as 0: a pointer at (40, 12) opens the menu at (50,
                // 22), one at (-1, -1) opens it at (10, 10).
                return CPopupMenu::Popup(button, std::max(button->MouseX(), 0) + 10,
                                         std::max(button->MouseY(), 0) + 10, 0, Localized(u"         덱         "),
                                         items, -1);
            };
        std::uint16_t message = 0;
        CSendPacket out(0);
        // RunDeckRowMenu fills both message and out; the packet is sent only when it returns true.
        if (RunDeckRowMenu(record->deck, seam, message, out)) {
            LogInfo("[PDeckListItem] deck %u: %s asked (%u)", unsigned(record->deck.deckId),
                    message == kDeckDeleteMessage ? "delete" : "recharge", unsigned(message));
            SendPacket(out, 0, 0);
        }
        return 0;
    }
    return CInrCtrl::OnChildRClicked(id, param);
}

// ------------------------------------------------------------ active list

PDeckMainActiveList::PDeckMainActiveList()
{
    // The child ids run from 0 to kRows - 1, so the first step of a {row, button} path is the
    // row's index.
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PDeckListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

int PDeckMainActiveList::OnInitialUpdate()
{
    SetSelection(nullptr, 0, 0);
    return TSelCtrl<SDeckCtrlData>::OnInitialUpdate();
}

int PDeckMainActiveList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredDeck(this, id);
    return TSelCtrl<SDeckCtrlData>::OnChildMouseEnter(id, param);
}

int PDeckMainActiveList::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    UnchooseOnUncheck(*this, id, state);
    return TSelCtrl<SDeckCtrlData>::OnChildCheckChanged(id, state);
}

int PDeckMainActiveList::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet before this code reads from it, and its result is returned
    // whatever happens below.
    const int r = TSelCtrl<SDeckCtrlData>::OnPacket(type, packet);
    if (type == 348) {
        // Fields have to be read in wire order: a byte, the 32-bit deck id, then a string. The
        // byte and the string are read only to step past them.
        packet.ReadU8();
        const std::uint32_t deckId = packet.ReadU32();
        packet.ReadString();
        for (int i = 0; i < Items().GetCount(); ++i)
            if (Items()[i] && Items()[i]->deck.deckId == deckId) {
                // RemoveAt shifts the later items down, so the loop ends at the first match
                // instead of going on with a stale index.
                Items().RemoveAt(i);
                break;
            }
        RefreshItems(1);
    }
    return r;
}

// Rebuilds the list from the decks whose active field is exactly 1. The own flag is copied to each
// record and decides whether its row shows the shortage notice and opens the menu.
void PDeckMainActiveList::SetDecks(ZMap<std::uint32_t, SDeck, std::uint32_t> const& decks, bool own)
{
    Items().RemoveAll();
    for (auto const& pair : decks) {
        SDeck const& deck = pair.value;
        if (deck.active != 1)
            continue;
        ZRef<SDeckCtrlData> record = new SDeckCtrlData();
        record->deck = deck;
        record->own = own;
        Items().Add(record);
    }
    RefreshItems(1);
}

// ------------------------------------------------------------ grid

int DeckGridLastLine(int records, int rows)
{
    // Counts the records that do not fit in the row panes and rounds up to whole lines. With 3 per
    // line, 9 rows and 14 records, 5 are left over and (5 + 2) / 3 gives 2; when all records fit
    // the result is 0.
    return (records - std::min(records, rows) + CUserinfoDecklist::kPerLine - 1) / CUserinfoDecklist::kPerLine;
}

CUserinfoDecklist::CUserinfoDecklist()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PDeckListItem>, SStaticID {static_cast<std::uint8_t>(r)});
}

void CUserinfoDecklist::SetScrollLine(int line)
{
    // The limit is the m_lastLine stored at the last list update. The inner max keeps the upper
    // bound from falling below 0, which std::clamp requires.
    line = std::clamp(line, 0, std::max(0, m_lastLine));
    if (line == m_line)
        return;
    m_line = line;
    RefreshItems(1);
}

int CUserinfoDecklist::OnChildListUpdated(CPaneID* id, std::intptr_t param)
{
    const int last = DeckGridLastLine(ItemCount(), Rows());
    if (last != m_lastLine) {
        // Stored before the notification goes out, because placing the thumb reads LastLine().
        m_lastLine = last;
        CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
    }
    return TSelCtrl<SDeckCtrlData>::OnChildListUpdated(id, param);
}

int CUserinfoDecklist::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredDeck(this, id);
    return TSelCtrl<SDeckCtrlData>::OnChildMouseEnter(id, param);
}

// Clears the list's selection when the button of the selected deck is unchecked, and returns true
// only then. A non-zero state means checked and is ignored.
bool UnchooseOnUncheck(TSelCtrl<SDeckCtrlData>& list, CPaneID* id, std::intptr_t state)
{
    if (!id || state)
        return false;
    auto* button = list.FindByID<CRawBtnCtrl>(id);
    CPane* row = button ? ChildOnPath(&list, button) : nullptr;
    SDeckCtrlData* record = DeckRowRecord(row);
    // The unchecked row must hold the current record; an uncheck on any other row leaves the
    // selection alone.
    if (!row || !record || !list.GetSelectedRow() || !list.Current().Equals(*record))
        return false;
    list.SetSelection(nullptr, 0, 0);
    // Sent after the selection is cleared, so whoever handles it finds the list already empty of a
    // choice.
    CPaneMan::GetInstance()->RouteNotify(list.GetPaneID(), NK_SEL_CHANGED, nullptr, 0);
    return true;
}

void CUserinfoDecklist::BindRow(int item, CPane* row)
{
    SDeckCtrlData const* own = GetItemData<SDeckCtrlData>(row);
    // A row whose record already equals the item is left untouched, so a difference that Equals
    // does not compare will not reach the row through this path. The item itself must not be null.
    if (own && own->Equals(*m_items[item]))
        return;
    TSelCtrl<SDeckCtrlData>::BindRow(item, row);
}

int CUserinfoDecklist::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    // A click on the selected deck takes the selection away.
    UnchooseOnUncheck(*this, id, state);
    return TSelCtrl<SDeckCtrlData>::OnChildCheckChanged(id, state);
}

// Insertion sort into a new vector. Under order 0, grades 3, 5, 3' become 5, 3', 3: equal records
// end up reversed. Under order 1 they become 3, 3', 5 and equal records keep their order. An order
// outside the range leaves the records as they are.
void SortDeckRecords(std::vector<ZRef<SDeckCtrlData>>& records, int order, COBPermanentData const* data)
{
    if (order < kDeckSortGradeDesc || order > kDeckSortNameDesc)
        return;
    if (!data)
        data = COBPermanentData::Published();
    // Under orders 0 and 3 a record goes before every record it is not
    // less than; under 1 and 2 before every record it is less than.
    const bool beforeEqual = order == kDeckSortGradeDesc || order == kDeckSortNameDesc;
    std::vector<ZRef<SDeckCtrlData>> sorted;
    std::vector<SSortKey> keys;
    for (ZRef<SDeckCtrlData> const& r : records) {
        // Each key is built once per record. keys and sorted stay parallel, so both inserts below
        // must use the same position.
        const SSortKey key = DeckKey(*r, order, data);
        std::size_t at = 0;
        for (; at < sorted.size(); ++at) {
            const bool less = key < keys[at];
            if (beforeEqual ? !less : less)
                break;
        }
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), r);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    }
    records = std::move(sorted);
}

// ------------------------------------------------------------ scroll pane

CUserinfoDeckScrollist::CUserinfoDeckScrollist()
{
    RegisterChildCreator(&NewPane<CUserinfoDecklist>, SStaticID {kGrid});
}

void CUserinfoDeckScrollist::SetDecks(ZMap<std::uint32_t, SDeck, std::uint32_t> const& decks)
{
    CUserinfoDecklist* grid = GetList();
    if (!grid)
        return;
    grid->Items().RemoveAll();
    // The rows are refreshed while the list is empty; the refresh for the new decks comes from
    // Sort at the end.
    grid->RefreshItems(1);
    for (auto const& pair : decks) {
        ZRef<SDeckCtrlData> record = new SDeckCtrlData();
        record->deck = pair.value;
        grid->Items().Add(record);
    }
    Sort(kDeckSortGradeDesc);
}

void CUserinfoDeckScrollist::Sort(int order)
{
    CUserinfoDecklist* grid = GetList();
    if (!grid)
        return;
    grid->SetPage(0);
    std::vector<ZRef<SDeckCtrlData>> records(grid->Items().begin(), grid->Items().end());
    SortDeckRecords(records, order);
    // Sorting only reorders the records, so the count is unchanged and they can be written back
    // slot by slot.
    for (int i = 0; i < static_cast<int>(records.size()); ++i)
        grid->Items()[i] = records[static_cast<std::size_t>(i)];
    grid->RefreshItems(1);
    grid->SetScrollLine(0);
    // SetScrollLine sends no notification and returns early when the line is already 0, so the
    // thumb is brought up to date through this one.
    CPaneMan::GetInstance()->RouteNotify(grid->GetPaneID(), NK_SCROLLED, nullptr, 0);
}

int CUserinfoDeckScrollist::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindPaneByID(id);
    CUserinfoDecklist* grid = GetList();
    if (!grid || !source || (source != GetChildByIndex(kUp) && source != GetChildByIndex(kDown)))
        return CInrCtrl::OnChildBtnClicked(id, param);
    grid->SetScrollLine(grid->ScrollLine() + (source == GetChildByIndex(kUp) ? -1 : 1));
    PlaceThumb();
    return 1;
}

int CUserinfoDeckScrollist::OnChildScrolled(CPaneID* id, std::intptr_t param)
{
    PlaceThumb();
    return CInrCtrl::OnChildScrolled(id, param);
}

void CUserinfoDeckScrollist::PlaceThumb()
{
    if (CUserinfoDecklist* grid = GetList())
        PlaceThumbBetween(GetChildByIndex(kUp), GetChildByIndex(kDown), GetChildByIndex(kThumb), grid->ScrollLine(),
                          std::max(0, grid->LastLine()));
}

// ------------------------------------------------------------ the page

CUserinfoDeck::CUserinfoDeck()
{
    RegisterChildCreator(&NewPane<CUserinfoDeckScrollist>, SStaticID {kScroll});
    RegisterChildCreator(&NewPane<PDeckMainActiveList>, SStaticID {kActive});
    RegisterChildCreator(&NewPane<PDeckInfo>, SStaticID {kInfo});
}

int CUserinfoDeck::OnInitialUpdate()
{
    if (auto* combo = GetChild<CComboCtrl>(kSort)) {
        combo->ResetContent();
        static constexpr char16_t const* kOrders[] = {u"높은등급순", u"낮은등급순", u"이름 (A-Z)", u"이름 (Z-A)"};
        // The index is stored as the item's data and later passed to Sort as the order, so the
        // labels must stay in the sequence of the sort constants.
        for (int i = 0; i < 4; ++i)
            combo->AddItem(Localized(kOrders[i]), i, 0, 0, u"");
        // Matches the order that the scroll pane's SetDecks applies to a fresh set of decks.
        combo->SelectByData(kDeckSortGradeDesc, 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

int CUserinfoDeck::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kSort)) {
        auto* combo = GetChild<CComboCtrl>(kSort);
        const int sel = combo ? combo->GetCurSel() : -1;
        // A missing combo or a selection outside its items falls back to order 0, highest grade
        // first.
        const int order = combo && sel >= 0 && sel < static_cast<int>(combo->Items().size()) ? combo->Items()[sel].data : 0;
        if (CUserinfoDeckScrollist* scroll = Scroll())
            scroll->Sort(order);
        UpdateAll();
    }
    CUserinfoDecklist* grid = Scroll() ? Scroll()->GetList() : nullptr;
    PDeckMainActiveList* active = Active();
    // The grid lies inside the scroll pane and is known by the path {kScroll, kGrid}, while the
    // active list is a direct child of the page.
    const bool fromGrid = CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kScroll &&
                          CPaneID::GetIndex(id, 1) == CUserinfoDeckScrollist::kGrid;
    // Choosing in one list clears the other, so the page does not keep a chosen deck in both.
    if (grid && active && fromGrid)
        active->SetSelection(nullptr, 0, 0);
    if (grid && active && CPaneID::IsDirect(id, kActive))
        grid->SetSelection(nullptr, 0, 0);
    return 0;
}

void CUserinfoDeck::SetDecks(const SUserInfoResult& user)
{
    // Passing false marks these decks as not the user's own, so their rows skip the condition
    // check and the right-click menu.
    if (PDeckMainActiveList* active = Active())
        active->SetDecks(user.decks, false);
    // The grid takes every deck, so an active one appears both here and in the active list.
    if (CUserinfoDeckScrollist* scroll = Scroll())
        scroll->SetDecks(user.decks);
    LogInfo("[CUserinfoDeck] %d decks, %d active", user.decks.GetCount(), Active() ? Active()->ItemCount() : 0);
}
