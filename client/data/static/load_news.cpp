// The league news texts table.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <cmath>
#include <limits>

namespace {

// A weight as the table writes it ("0.355") times 100, toward zero; values
// beyond the 32-bit range (or not a number) are held at its ends.
std::int32_t Weight(std::u16string_view field)
{
    const double v = std::trunc(ReadDecimal(field) * 100.0);
    // NaN fails both range comparisons below and casting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// "3_1_2" adds 3, 1 and 2 at the tail in that order; an empty field adds nothing, and an
// underscore at the very end adds no further id.
void SplitIds(std::u16string_view field, ZList<std::int32_t>& out)
{
    while (!field.empty()) {
        const size_t bar = field.find(u'_');
        out.AddTail(ScanInt(field.substr(0, bar)));
        // Without this exit npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (bar == std::u16string_view::npos)
            break;
        field.remove_prefix(bar + 1);
    }
}

} // namespace

int COBPermanentData::LoadLeagueNewsTable()
{
    CTableLoad t(*this, "LeagueNews.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<SLeagueNewsInfo> rows;
    while (r.NextRecord()) {
        SLeagueNewsInfo& n = rows.emplace_back();
        n.id = r.NextInt();
        // Only the low 8 bits are kept: 300 becomes 44.
        n.photo = static_cast<std::uint8_t>(r.NextInt());
        n.kind = r.NextInt();
        if (n.kind == 2)
            n.kind = 9;
        n.title = ToZ(r.NextField());
        n.text = ToZ(r.NextField());
        n.thirdText = ToZ(r.NextField());
        for (std::int32_t& w : n.weights)
            w = Weight(r.NextField());
        n.valueB = r.NextInt();
        SplitIds(r.NextField(), n.relatedIds);
        // Column 22 is passed over so that valueA comes from column 23.
        r.Skip();
        n.valueA = r.NextInt();
    }
    AppendAll(m_leagueNews, rows);
    // Nations 4 to 7 take any number of rows; elsewhere the whole list, earlier loads included,
    // must hold exactly kLeagueNewsCount. The rows are already appended when this is checked.
    if ((m_nation < 4 || m_nation > 7) && m_leagueNews.GetCount() != kLeagueNewsCount)
        return 0;
    LogInfo("Load [%s] success. num[%d]\n", t.File(), static_cast<int>(m_leagueNews.GetCount()));
    return 1;
}

const SLeagueNewsInfo* COBPermanentData::FindLeagueNewsInfo(std::int32_t id) const
{
    // The id serves as the position in the list and is not compared with the row's own id column.
    if (id < 0 || id >= m_leagueNews.GetCount())
        return nullptr;
    return &m_leagueNews[id];
}
