#pragma once
// Small reads of the game database for the world set-up: the rows of a
// table whose int columns equal given values, through the query layer of
// the current database. No database or no such table gives no rows.
#include "engine/data/db/query.h"

#include <cstdint>

namespace GWLAB {

class DbRows {
public:
    // Up to two (column, value) conditions; a null column is no condition.
    DbRows(char const* table, char const* column1, std::int32_t value1, char const* column2 = nullptr,
           std::int32_t value2 = 0);
    ~DbRows();
    DbRows(DbRows const&) = delete;
    DbRows& operator=(DbRows const&) = delete;

    int Count() const;
    std::int32_t Int(int row, char const* column) const;

private:
    Tabrin::Database::RecordSet* m_set = nullptr;
};

}  // namespace GWLAB
