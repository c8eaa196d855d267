// Table reads of the world set-up.
#include "engine/render/world/dbrows.h"

#include "engine/data/db/dbfile.h"

namespace GWLAB {

namespace D = Tabrin::Database;

// Runs one query in the constructor, keeps its record set for Count and Int, and releases it in
// the destructor. If the query is not run the set stays null, and both readers then give 0.
DbRows::DbRows(char const* table, char const* column1, std::int32_t value1, char const* column2, std::int32_t value2)
{
    D::Database* db = D::CurrentDatabase();
    if (!db || !table || D::FindTableIndex(db, table) < 0)
        return;
    auto* q = new D::Query(db, table);
    if (column1 && column2)
        q->SetCondition(D::ConditionAnd(D::AttribEquals<int>(column1, value1), D::AttribEquals<int>(column2, value2)));
    else if (column1)
        q->SetCondition(D::AttribEquals<int>(column1, value1));
    m_set = q->Run();
    q->Release();
}

DbRows::~DbRows()
{
    if (m_set)
        m_set->Release();
}

int DbRows::Count() const
{
    return m_set ? m_set->GetNumRecords() : 0;
}

std::int32_t DbRows::Int(int row, char const* column) const
{
    // Rows out of range read as 0, so wv_loadKit may read row 0 of an empty result.
    if (!m_set || row < 0 || row >= Count())
        return 0;
    return m_set->GetRecord(row).GetInt(column);
}

}  // namespace GWLAB
