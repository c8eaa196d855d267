#pragma once
// The column sort of the choose-player lists (the question card lists and
// the national-team card's list): an ordered list of comparators, one
// descending or ascending per clicked column, applied in turn as insertion
// passes, so the column clicked last is the primary order. A descending
// pass puts a row before the first placed row whose key is not greater,
// which reverses ties; an ascending pass keeps them.
#include "client/data/static/sortkey.h"
#include "client/ui/controls/selctrl.h"

#include <algorithm>
#include <utility>
#include <vector>

class CChoosePlayerSort
{
public:
    struct SPass {
        int column;
        bool descending;
        bool operator==(SPass const& o) const { return column == o.column && descending == o.descending; }
    };

    // The first click on a column sorts it descending, each further one
    // flips it.
    void Click(int column)
    {
        auto desc = std::find(m_passes.begin(), m_passes.end(), SPass {column, true});
        if (desc != m_passes.end()) {
            m_passes.erase(desc);
            m_passes.push_back({column, false});
            return;
        }
        auto asc = std::find(m_passes.begin(), m_passes.end(), SPass {column, false});
        if (asc != m_passes.end())
            m_passes.erase(asc);
        m_passes.push_back({column, true});
    }
    std::vector<SPass> const& Passes() const { return m_passes; }

    // Re-orders the rows by every kept pass; key(row, column) gives an
    // SSortKey.
    template <class Row, class Key>
    void Apply(std::vector<Row>& rows, Key key) const
    {
        for (SPass const& pass : m_passes) {
            std::vector<std::pair<SSortKey, Row>> placed;
            placed.reserve(rows.size());
            for (Row& row : rows) {
                SSortKey k = key(row, pass.column);
                auto at = std::find_if(placed.begin(), placed.end(), [&](std::pair<SSortKey, Row> const& p) {
                    return pass.descending ? !(k < p.first) : k < p.first;
                });
                placed.insert(at, {std::move(k), std::move(row)});
            }
            for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(placed[i].second);
        }
    }

private:
    std::vector<SPass> m_passes;
};

// A list of choose-player rows sorted by the clicked columns.
template <class T>
class TChoosePlayerSelCtrl : public TSelCtrl<T> {
public:
    void SortByColumn(int column) override
    {
        m_sort.Click(column);
        std::vector<ZRef<T>> rows(this->Items().begin(), this->Items().end());
        m_sort.Apply(rows, [](ZRef<T> const& r, int c) { return GetSortKey(*r, c); });
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) this->Items()[i] = rows[static_cast<std::size_t>(i)];
        this->RefreshItems(1);
    }
    CChoosePlayerSort const& Sort() const { return m_sort; }

private:
    CChoosePlayerSort m_sort;
};
