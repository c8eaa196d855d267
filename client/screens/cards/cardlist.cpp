// The card lists: row records, sort keys and the insertion re-sort, the
// paged list of the user's cards and its four marking rules.
#include "client/screens/cards/cardlist.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"

#include <algorithm>
#include <numeric>

namespace {

// Turns the card pool into rows, sorts them by the columns chosen so far and shows them a page at
// a time. Reload copies the pool into m_items, asks IsMarkable about each row, sorts and picks the
// page; a click then flips a row's mark through SetItemAt and redraws through RestorePage. Sort
// choices gather in m_comparators and run as successive passes, the last one deciding. The page
// number is also kept in this file-wide value, so the lists share it. SetItemAt and AddItem do not
// redraw, so their callers must refresh afterwards.
int g_rememberedPage = 0;

} // namespace

// The two serial halves are the key by which FindPoolCard later finds the card again, so they must
// be copied unchanged. Marked and markable are not set here, as they depend on the list and not on
// the card; Reload fills in markable.
SCardData CardDataFromCard(SCard const& card)
{
    SCardData d;
    d.serialLow = card.cardId;
    d.serialHigh = card.cardSerial;
    d.playerId = card.playerId;
    d.grade = card.grade;
    d.remainingGames = static_cast<std::uint32_t>(card.remainingGames);
    d.highlighted = card.flag1 ? 1 : 0;
    d.locked = card.inUse ? 1 : 0;
    return d;
}

SCardKeySource DefaultCardKeySource()
{
    SCardKeySource s;
    s.data = COBPermanentData::Published();
    s.pool = CMyCardPool::GetInstance();
    s.prices = CAuctionStdPriceClient::GetInstance();
    return s;
}

// Borrows the value shown in a list column, so sorting agrees with what the row displays. Just the
// four fields set here reach GetCardListValue; a sort kind that needs another field of the row
// would need it copied here too.
SSortKey CardSortKey(SCardData const& card, int kind, SCardKeySource const& source)
{
    SCardListRow row;
    row.playerId = static_cast<std::int32_t>(card.playerId);
    row.grade = card.grade;
    row.cardId = card.serialLow;
    row.cardSerial = card.serialHigh;
    const SCardListValue v = GetCardListValue(row, kind, source.pool, source.prices, source.data);
    return v.isText ? SSortKey(v.text) : SSortKey(v.number);
}

SSortKey GetSortKey(SCardData const& card, int kind) { return CardSortKey(card, kind, DefaultCardKeySource()); }

// Keeps at most one entry per kind, with the newest choice at the back, where CardResort gives it
// the most weight. Choosing 3, 3, 5 gives {3 down}, then {3 up}, then {3 up, 5 down}: sorted by 5,
// with ties in the order of 3. Choosing a kind that is already up turns it down again.
void ChooseCardSort(std::vector<SCardComparator>& list, int kind)
{
    const SCardComparator down {kind, true}, up {kind, false};
    auto at = std::find(list.begin(), list.end(), down);
    if (at != list.end()) {
        list.erase(at);
        list.push_back(up);
        return;
    }
    std::erase(list, up);
    list.push_back(down);
}

namespace {

// Key i belongs to the entry at position i of `order`, not to record i. Computing the keys once
// per pass spares a lookup at each comparison.
std::vector<SSortKey> PassKeys(std::vector<std::size_t> const& order, int kind, CardKeyOf const& keys)
{
    std::vector<SSortKey> k;
    k.reserve(order.size());
    for (std::size_t e : order) k.push_back(keys(e, kind));
    return k;
}

// One insertion pass over `order`, each entry's key given at its position.
std::vector<std::size_t> InsertionPass(std::vector<std::size_t> const& order, std::vector<SSortKey> const& k,
                                       SCardComparator const& c)
{
    std::vector<std::size_t> out; // positions into order
    out.reserve(order.size());
    for (std::size_t x = 0; x < order.size(); ++x) {
        // The new entry goes before the first placed one that it compares below, or at the end if
        // there is none. Nothing here needs Compare to be a consistent ordering, at the price of
        // quadratic time.
        auto at = std::find_if(out.begin(), out.end(), [&](std::size_t y) { return c.Compare(k[x], k[y]) < 0; });
        out.insert(at, x);
    }
    // Up to here `out` holds positions, which the keys are indexed by; now they become record
    // indices.
    for (std::size_t& p : out) p = order[p];
    return out;
}

} // namespace

// Runs each pass by insertion, whatever the keys. It is the plain form of CardResort, which takes
// a sort where the keys of a pass allow it.
std::vector<std::size_t> CardResortPlain(std::size_t count, std::vector<SCardComparator> const& list,
                                         CardKeyOf const& keys)
{
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t {0});
    for (SCardComparator const& c : list) order = InsertionPass(order, PassKeys(order, c.kind, keys), c);
    return order;
}

// Returns record indices in display order. Each pass starts from the order the last one left, so
// earlier choices survive as tie-breakers; with an empty list the records stay as they were.
std::vector<std::size_t> CardResort(std::size_t count, std::vector<SCardComparator> const& list, CardKeyOf const& keys)
{
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t {0});
    for (SCardComparator const& c : list) {
        std::vector<SSortKey> k = PassKeys(order, c.kind, keys);
        // A pass that mixes number and text keys (a player missing from the
        // table gives the number 0 on a text key) is no ordering a sort may
        // rely on: it takes the plain insertion.
        const bool oneKind =
            std::all_of(k.begin(), k.end(), [&](SSortKey const& s) { return s.kind == k.front().kind; });
        if (!oneKind) {
            order = InsertionPass(order, k, c);
            continue;
        }
        std::vector<std::size_t> pos(order.size());
        std::iota(pos.begin(), pos.end(), std::size_t {0});
        // A descending pass puts each entry before the equal ones already
        // placed: a stable sort of the reversed order.
        if (c.descending) {
            // With keys {5, 7, 5} the reversed positions are 2, 1, 0 and the stable sort gives 1,
            // 2, 0: the later 5 stands before the earlier one, as insertion would place it.
            // Without the reversal it would be 1, 0, 2.
            std::reverse(pos.begin(), pos.end());
            std::stable_sort(pos.begin(), pos.end(), [&](std::size_t a, std::size_t b) { return k[b] < k[a]; });
        } else {
            std::stable_sort(pos.begin(), pos.end(), [&](std::size_t a, std::size_t b) { return k[a] < k[b]; });
        }
        std::vector<std::size_t> next(order.size());
        // `pos` refers to places in the previous order, so it is translated through `order` to
        // keep the earlier passes.
        for (std::size_t i = 0; i < pos.size(); ++i) next[i] = order[pos[i]];
        order = std::move(next);
    }
    return order;
}

int RememberedCardPage() { return g_rememberedPage; }
void SetRememberedCardPage(int page) { g_rememberedPage = page; }

bool IsCardStrengthenable(SCard const& card) { return IsPlainFreeCard(card); }

void OpenPlayerDetailGraph(std::uint32_t player, std::uint32_t grade, int option)
{
    SDialogRequest r;
    r.name = "CPlayerDetailGraphDlg";
    r.values = {player, grade, option};
    if (!OpenRegisteredDialog(r))
        LogInfo("[OpenPlayerDetailGraph] player %u, grade %u: no detail dialog registered", player, grade);
}

// ---------------------------------------------------------------- PCardList

PCardList::PCardList()
{
    // Registered before the layout loads, so that children 0 to kRowsPerPage - 1 are made as
    // PCardListitem. The click handlers test for that type before they treat a child as a row.
    for (int r = 0; r < kRowsPerPage; ++r)
        RegisterChildCreator([]() -> CPane* { return new PCardListitem(); }, SStaticID {r});
}

// A pool set on the list takes precedence over the user's own. Lookups, reloading and sorting all
// go through here, so they agree on the source.
CCardPool* PCardList::Pool() const { return m_pool ? m_pool : CMyCardPool::GetInstance(); }

bool PCardList::FindPoolCard(SCardData const& row, SCard& out) const
{
    return Pool()->FindCard(row.serialLow, row.serialHigh, out) != 0;
}

// The base class sees the packet first and can end its handling. A card list message rebuilds the
// rows but still returns 0, so it is not reported as consumed.
int PCardList::OnPacket(int type, CInPacket& packet)
{
    if (TSelCtrl<SCardData>::OnPacket(type, packet))
        return 1;
    if (type == kCardListMessage)
        Reload(1);
    return 0;
}

int PCardList::OnInitialUpdate()
{
    Reload(0);
    return TSelCtrl<SCardData>::OnInitialUpdate();
}

// Rebuilds the rows from the pool, so marks set before are not carried over. An invisible list is
// still refilled and sorted, but leaves the shared page alone.
void PCardList::Reload(int /*reason*/)
{
    m_items.RemoveAll();
    ZList<SCard> cards;
    Pool()->CopyCards(cards);
    for (SCard* pos = cards.GetHeadPosition(); pos;) {
        SCardData row = CardDataFromCard(*cards.GetNext(pos));
        row.markable = IsMarkable(row) ? 1 : 0;
        AddItem(row);
    }
    // -1 adds no new choice and just applies the existing ones. It has to come before the search
    // below, since a row's page follows from its sorted index.
    SortBy(-1);
    if (IsVisible()) {
        int target = 0;
        for (int i = 0; i < m_items.GetCount(); ++i)
            if (m_items[i]->highlighted) {
                // Index 23 with 10 rows a page is page 2, counted from 0. The max keeps a layout
                // without rows from dividing by zero. With no highlighted card the list opens on
                // page 0.
                target = i / std::max(1, Rows());
                break;
            }
        SetPage(target);
        RestorePage();
        LogInfo("[PCardList] %d cards listed, page %d of %d", m_items.GetCount(), m_page + 1, GetPageCount());
    }
    if (CPane* parent = GetParent())
        parent->UpdateAll();
}

void PCardList::SortBy(int kind)
{
    if (kind >= 0 && kind < kCardSortKinds)
        ChooseCardSort(m_comparators, kind);
    // The source is gathered once per sort and its pool replaced by this list's own, so keys are
    // not looked up in the user's pool when another is set.
    const SCardKeySource source = [this] {
        SCardKeySource s = DefaultCardKeySource();
        s.pool = Pool();
        return s;
    }();
    std::vector<std::size_t> order = CardResort(
        static_cast<std::size_t>(m_items.GetCount()), m_comparators,
        [&](std::size_t e, int k) { return CardSortKey(*m_items[static_cast<int>(e)], k, source); });
    // The references are collected first, because writing straight into m_items would overwrite
    // records still to be moved. They also keep the records alive meanwhile.
    std::vector<ZRef<SCardData>> sorted;
    sorted.reserve(order.size());
    for (std::size_t e : order) sorted.push_back(m_items[static_cast<int>(e)]);
    for (std::size_t i = 0; i < sorted.size(); ++i) m_items[static_cast<int>(i)] = sorted[i];
    RefreshItems(1);
}

void PCardList::NextPage()
{
    SetRememberedCardPage(RememberedCardPage() + 1);
    TSelCtrl<SCardData>::NextPage();
}

void PCardList::PrevPage()
{
    SetRememberedCardPage(RememberedCardPage() - 1);
    TSelCtrl<SCardData>::PrevPage();
}

void PCardList::SetPage(int page)
{
    SetRememberedCardPage(page);
    TSelCtrl<SCardData>::SetPage(page);
}

// Sets m_page directly and redraws. Used after marks change, so the user stays on the same page.
void PCardList::RestorePage()
{
    m_page = RememberedCardPage();
    RefreshItems(1);
}

// Copies the marked rows of all pages, in display order, replacing what `out` held. Later changes
// to the rows do not reach the copies.
void PCardList::CollectMarked(ZList<SCardData>& out)
{
    out.RemoveAll();
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i]->marked == 1)
            out.AddTail(*m_items[i]);
}

// Finds the row by record equality and flips its mark; a record that is not listed changes
// nothing. The locked and markable flags are taken from the record passed in, the mark from the
// list's own row.
void PCardList::ToggleCard(SCardData const& record)
{
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (!(*m_items[i] == record))
            continue;
        if (record.locked || !record.markable)
            return;
        SCardData changed = *m_items[i];
        changed.marked ^= 1;
        SetItemAt(i, changed);
        RestorePage();
        return;
    }
}

void PCardList::SetItemAt(int index, SCardData const& record)
{
    if (index < 0 || index >= m_items.GetCount())
        return;
    // The current selection must be compared before the row is overwritten, or it could no longer
    // be recognised and would keep the old contents.
    if (m_current == *m_items[index])
        m_current = record;
    *m_items[index] = record;
}

void PCardList::AddItem(SCardData const& record)
{
    ZRef<SCardData> r = new SCardData(record);
    m_items.Add(r);
}

void PCardList::ClearCurrentEntry() { SetSelection(nullptr, 1, 0); }

PCardListitem* PCardList::FindRowPane(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* row = dynamic_cast<PCardListitem*>(p))
            return row;
    return nullptr;
}

SCardData* PCardList::GetRowData(CPane* row) { return GetItemData<SCardData>(row); }

// The index is wide so that page times rows is range-checked before it is narrowed to int. The row
// is checked as well, because page 1 with row -1 gives index 9, which is in range but belongs to
// another page.
SCardData* PCardList::EntryAt(long long index, int row)
{
    if (row < 0 || index < 0 || index >= m_items.GetCount())
        return nullptr;
    return m_items[static_cast<int>(index)].get();
}

int PCardList::ClickedRow(CPaneID* id)
{
    // Accepts a path of exactly two steps whose second is child 0, the row's button: {3, 0} gives
    // row 3, while {3, 2} or {3} gives -1.
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != 0)
        return -1;
    return CPaneID::GetIndex(id, 0);
}

int PCardList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int row = ClickedRow(id);
    if (row < 0)
        return TSelCtrl<SCardData>::OnChildBtnClicked(id, param);
    if (!dynamic_cast<PCardListitem*>(GetChildByIndex(row)))
        return 1;
    SCardData* entry = EntryOfRow(row);
    if (!entry || entry->locked)
        return 1;
    if (!entry->markable)
        return 0;
    // Changed through a copy, so that SetItemAt can still compare the old record with the
    // selection.
    SCardData changed = *entry;
    changed.marked ^= 1;
    SetItemAt(m_page * Rows() + row, changed);
    RestorePage();
    return 0;
}

int PCardList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, 7);
    return TSelCtrl<SCardData>::OnChildMouseEnter(id, param);
}

int PCardList::OnChildDblClicked(CPaneID* id, std::intptr_t /*param*/)
{
    // ClickedRow gives -1 for anything but a row's button, so a double click elsewhere is left
    // unhandled.
    const int row = ClickedRow(id);
    if (row < 0 || row >= kRowsPerPage)
        return 0;
    // The detail pages by ten whatever rows the layout gives.
    SCardData* entry = EntryAt(static_cast<long long>(m_page) * kRowsPerPage + row, row);
    if (!entry)
        return 0;
    LogInfo("[PCardList] detail of card player %u, grade %u", entry->playerId, entry->grade);
    OpenPlayerDetailGraph(entry->playerId, entry->grade, 0);
    return 1;
}

int PCardList::OnChildMenuCommand(CPaneID* /*id*/, std::intptr_t param)
{
    // The page may have been moved by another list since this one was drawn; it is redrawn when
    // the two differ.
    if (param == 1 && m_page != RememberedCardPage())
        RestorePage();
    return 1;
}

// ------------------------------------------------------------ list kinds

void PSellList::MakeRowsSelecting()
{
    // This list selects one card instead of marking several, so its rows are switched over and it
    // starts without a selection. OnLayoutLoaded calls it after the base, when the row panes
    // exist.
    m_selFlags = 0;
    for (int i = 0; i < Rows(); ++i)
        if (CPane* row = GetChildByIndex(i))
            // A check box (not a flag of the pane, which would take the
            // mouse away from it): its check selects the row.
            if (auto* button = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(0)))
                button->m_checkMode |= BTN_CHECK_BOX;
    ClearCurrentEntry();
}

void PSellList::OnLayoutLoaded()
{
    PCardList::OnLayoutLoaded();
    MakeRowsSelecting();
}

int PSellList::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    // Unticking a box must also drop the selection, or the card would stay chosen with no box
    // ticked. The base is told in either case.
    if (state == 0)
        ClearCurrentEntry();
    return PCardList::OnChildCheckChanged(id, state);
}

// Strengthening uses up a second card of the same player, so a card with no free partner in the
// pool cannot be marked. Two free cards of one player make each other markable; a single one gives
// 0.
int PStrengthenList::IsMarkable(SCardData const& row)
{
    SCard card;
    if (!FindPoolCard(row, card) || !IsCardStrengthenable(card))
        return 0;
    ZList<SCard> cards;
    Pool()->CopyCards(cards);
    for (SCard* pos = cards.GetHeadPosition(); pos;) {
        SCard const& other = *cards.GetNext(pos);
        if (!other.SameKey(card) && other.playerId == card.playerId && IsCardStrengthenable(other))
            return 1;
    }
    return 0;
}

int PStrengthenList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int result = PCardList::OnChildBtnClicked(id, param);
    const int row = ClickedRow(id);
    CPane* rowPane = row < 0 ? nullptr : GetChildByIndex(row);
    if (!rowPane)
        return result;
    // The row's record as the click's refresh left it.
    SCardData const clicked = *GetRowData(rowPane);
    SCard card;
    if (!FindPoolCard(clicked, card) || !IsCardStrengthenable(card))
        return 1;
    // Clears the marks of all other rows, so an earlier choice and its material never mix with the
    // new one. Markable is worked out anew from the pool at the same time.
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (*m_items[i] == clicked)
            continue;
        SCardData other = *m_items[i];
        other.marked = 0;
        other.markable = IsMarkable(other) ? 1 : 0;
        SetItemAt(i, other);
    }
    LogInfo("[PStrengthenList] card %u of player %u %s", clicked.serialLow, clicked.playerId,
            clicked.marked ? "ticked" : "not ticked");
    // Ticking a card also ticks a material for it: the first unlocked grade 0 card of the same
    // player in display order. With partners of grades 2, 0 and 0, the first 0 is taken. The
    // clicked card is skipped because it is already marked. Unticking adds nothing, so all marks
    // are then gone.
    if (clicked.marked)
        for (int i = 0; i < m_items.GetCount(); ++i) {
            SCardData const& m = *m_items[i];
            if (!m.marked && !m.locked && m.playerId == clicked.playerId && m.grade == 0) {
                SCardData material = m;
                material.marked = 1;
                SetItemAt(i, material);
                break;
            }
        }
    RestorePage();
    return result;
}

// Cards of another kind, in use or with any further flag cannot be recycled, nor can one that has
// left the pool.
int PRecycleList::IsMarkable(SCardData const& row)
{
    SCard card;
    return FindPoolCard(row, card) && card.kind == 0 && !card.inUse && card.furtherFlags == 0 ? 1 : 0;
}

int PRecycleList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int row = ClickedRow(id);
    if (row < 0)
        return TSelCtrl<SCardData>::OnChildBtnClicked(id, param);
    if (!dynamic_cast<PCardListitem*>(GetChildByIndex(row)))
        return 1;
    SCardData* entry = EntryOfRow(row);
    SCard card;
    // The pool is asked again because the card may have changed since the row was built.
    if (!entry || !FindPoolCard(*entry, card) || card.kind != 0 || card.inUse || card.furtherFlags)
        return 1;
    if (!entry->markable)
        return 0;
    ZList<SCardData> marked;
    CollectMarked(marked);
    // The limit stops new marks, but a marked row can still be unmarked when kMaxMarked is
    // reached. A click refused here returns 0, like an accepted one.
    if (marked.GetCount() < kMaxMarked || entry->marked) {
        SCardData changed = *entry;
        changed.marked ^= 1;
        SetItemAt(m_page * Rows() + row, changed);
        RestorePage();
    }
    return 0;
}
