#pragma once
// Rows of AI difficulty settings (the row type of the difficulty table),
// the store of such rows that the match setup reads, and the comparators
// the table loaders sort and search with.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "engine/interface/parmatch.h"

#include <cstdint>

// One difficulty row: an id and the AI settings block the match record
// takes unchanged (844 bytes, as stored).
struct SDifficultyRow
{
    std::uint32_t id = 0;
    Tarn::SDifficultySettings settings;
};
static_assert(sizeof(SDifficultyRow) == 844);

// Sets the settings block of every row in [first, end) to its defaults.
void InitDifficultyRows(SDifficultyRow* first, SDifficultyRow* end);

// A store of difficulty rows read from a comma-separated table. Nothing in
// the client fills it: Row gives the default block for every n.
class COBCSVLoader : public TAutoSingleton<COBCSVLoader>
{
public:
    COBCSVLoader();
    virtual ~COBCSVLoader();
    // Row n, or a row with the default settings block when the store holds
    // no such row (it never does).
    SDifficultyRow Row(int n) const;
    int RowCount() const { return m_rows.GetCount(); }
    char Separator() const { return m_separator; }

private:
    ZArray<SDifficultyRow> m_rows;
    ZMap<ZXString<char>, int, ZXString<char>> m_columns;
    char m_separator = ',';
};

// Comparators for qsort and bsearch: the order of the second 32-bit words
// of a and b (the sign of their difference), and the reverse; and the wide text after a 32-bit key of an element
// against a key's (a null text counts as empty).
int CompareSecondWordAscending(const void* a, const void* b);
int CompareSecondWordDescending(const void* a, const void* b);
struct SNameKey
{
    std::int32_t id;
    const char16_t* name;
};
int CompareNameKey(const void* element, const void* key);
