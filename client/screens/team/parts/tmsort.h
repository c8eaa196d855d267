#pragma once
// Sorting of the team management lists by column: each list keeps an
// ordered list of comparators (a column and its direction, oldest first),
// and a click re-orders the records once per comparator with an insertion
// pass. The comparators never answer "equal", so the pass (not a library
// sort, which needs a strict weak order) decides where equal keys go: a
// descending pass reverses their order, an ascending one keeps it.
#include "client/data/managers/instantplayer.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <vector>

struct STmComparator {
    int column = 0;
    bool descending = true;
    bool operator==(STmComparator const&) const = default;
};

class CTmSortOrder {
public:
    // A column's first click sorts it descending, the next ascending; its
    // comparator moves to the end (newest) either way.
    void Click(int column);
    std::vector<STmComparator> const& Comparators() const { return m_list; }

private:
    std::vector<STmComparator> m_list;
};

// D(a, b): 1 when key(a) < key(b), else -1; A(a, b): -1 when key(a) <
// key(b), else 1.
int TmCompare(SSortKey const& a, SSortKey const& b, bool descending);

// One insertion pass: each record goes before the first record already put
// back for which the comparator is negative, else to the end.
template <class T, class KeyOf>
void TmSortPass(std::vector<T>& records, int column, bool descending, KeyOf const& keyOf)
{
    std::vector<T> out;
    out.reserve(records.size());
    std::vector<SSortKey> keys;
    keys.reserve(records.size());
    for (T& e : records) {
        SSortKey ke = keyOf(e, column);
        std::size_t at = out.size();
        for (std::size_t i = 0; i < out.size(); ++i)
            if (TmCompare(ke, keys[i], descending) < 0) {
                at = i;
                break;
            }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), std::move(ke));
    }
    records = std::move(out);
}

// Every comparator of the order, oldest first.
template <class T, class KeyOf>
void TmSortAll(std::vector<T>& records, CTmSortOrder const& order, KeyOf const& keyOf)
{
    for (STmComparator const& c : order.Comparators())
        TmSortPass(records, c.column, c.descending, keyOf);
}

// The column keys of the three sortable lists; a column without a key
// gives the empty text, so all records compare alike.
enum class ETmSortList {
    OwnStarting,      // 3 code, 4 surname, 5 condition, 6 effective total, 7 fatigue
    OpponentStarting, // 3 code, 4 surname, 5 base total, 6 fatigue, 7 condition
    MatchEntry,       // 2 code, 3 surname, 4 condition, 5 effective total, 6 fatigue
};
// `surnameOf` names a player's surname (the static data's by default).
using TmSurnameFn = ZXStringW (*)(std::uint32_t playerId);
SSortKey TmSortKey(INSTANTPLAYER const& p, int column, ETmSortList list, TmSurnameFn surnameOf = nullptr);
// The columns of each sort pane, in the order a click is tested.
std::vector<int> TmSortColumns(ETmSortList list);

// The records of the own and the opponent's starting lists: the player
// with the deck flag of the fill that made him (2: no deck).
class InstantPlayerAug : public CTRLDATA, public INSTANTPLAYER {
public:
    InstantPlayerAug() = default;
    explicit InstantPlayerAug(INSTANTPLAYER const& p, int deck = 2) : INSTANTPLAYER(p), deckFlag(deck) {}
    int deckFlag = 2;
};
class InstantYrPlayerAug : public InstantPlayerAug {
public:
    using InstantPlayerAug::InstantPlayerAug;
};

// A list of records sorted by the comparator list: the rows keep their
// page (clamped to the last) and refresh with notification.
template <class T, ETmSortList L>
class TTmSortedList : public TSelCtrl<T> {
public:
    void SortByColumn(int column) override
    {
        m_order.Click(column);
        std::vector<ZRef<T>> v(this->m_items.begin(), this->m_items.end());
        const ETmSortList keys = SortKeys();
        TmSortAll(v, m_order, [keys](ZRef<T> const& r, int c) { return TmSortKey(*r, c, keys); });
        for (int i = 0; i < static_cast<int>(v.size()); ++i)
            this->m_items[i] = v[static_cast<std::size_t>(i)];
        // The refresh keeps the page, clamped to the last.
        this->RefreshItems(1);
    }
    CTmSortOrder const& Order() const { return m_order; }
    // The column keys this list sorts by; a list class that reuses another's
    // items and filling under other columns answers its own.
    virtual ETmSortList SortKeys() const { return L; }

private:
    CTmSortOrder m_order;
};
