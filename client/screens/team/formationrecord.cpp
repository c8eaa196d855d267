// The world tour's formation records pane: rows and details.
#include "client/screens/team/formationrecord.h"

#include <algorithm>

// Turns formation records into a table of exactly four rows and a sorted detail list. Fill
// rebuilds both from its own copy on each call, with Total supplying the count for each row.
std::uint32_t PFormationWorldTourRecord::Total(FormationRecordMap const& records)
{
    std::uint32_t total = 0;
    for (auto const& e : records) total += e.value.stats[0] + e.value.stats[1];
    return total;
}

void PFormationWorldTourRecord::Fill(FormationRecordMaps const& records, int formation)
{
    ++m_fills;
    m_records = records;
    m_rows.clear();
    m_details.clear();
    // Has to follow the copy: own points into m_records, and the assignment would replace what it
    // points to.
    FormationRecordMap const* own = m_records.Lookup(formation);
    m_rows.push_back({formation, own ? Total(*own) : 0});
    std::vector<SRow> others;
    for (auto const& e : m_records)
        if (e.key != formation)
            if (const std::uint32_t total = Total(e.value); total > 0)
                others.push_back({e.key, total});
    // Most played first; equal totals by formation number.
    std::sort(others.begin(), others.end(), [](SRow const& a, SRow const& b) {
        return a.total != b.total ? a.total > b.total : a.formation < b.formation;
    });
    // The given formation already holds the first row, so with five others played the last two are
    // dropped.
    for (size_t i = 0; i < others.size() && m_rows.size() < kRows; ++i) m_rows.push_back(others[i]);
    while (m_rows.size() < kRows) m_rows.push_back({});
    if (own)
        for (auto const& e : *own) m_details.push_back(e.value);
    std::sort(m_details.begin(), m_details.end(),
              [](SFormationWorldTourRecord const& a, SFormationWorldTourRecord const& b) {
                  return a.againstId < b.againstId;
              });
}
