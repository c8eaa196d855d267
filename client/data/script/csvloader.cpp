// The difficulty-row store and the loaders' comparators.
#include "client/data/script/csvloader.h"

#include <cstring>

void InitDifficultyRows(SDifficultyRow* first, SDifficultyRow* end)
{
    // Only settings is written, so an id assigned beforehand survives; Row relies on that.
    for (SDifficultyRow* r = first; r < end; ++r)
        Tarn::InitDifficultySettings(r->settings);
}

COBCSVLoader::COBCSVLoader() = default;

COBCSVLoader::~COBCSVLoader() { m_columns.RemoveAll(); }

SDifficultyRow COBCSVLoader::Row(int n) const
{
    if (n >= 0 && n < m_rows.GetCount())
        return m_rows[n];
    // Reached for a negative n as well as one past the end. The id keeps n's bits, so -1 becomes
    // 4294967295.
    SDifficultyRow r;
    r.id = static_cast<std::uint32_t>(n);
    InitDifficultyRows(&r, &r + 1);
    return r;
}

namespace {

std::int32_t SecondWord(const void* p)
{
    std::int32_t v;
    // The copy reads bytes 4 to 7 whatever the element's type is, so every element sorted this way
    // must hold at least 8 bytes.
    std::memcpy(&v, static_cast<const char*>(p) + 4, sizeof v);
    return v;
}

} // namespace

// The sign of the difference, without the overflow a plain subtraction has
// for words far apart.
int CompareSecondWordAscending(const void* a, const void* b)
{
    const std::int32_t x = SecondWord(a), y = SecondWord(b);
    return (x > y) - (x < y);
}
int CompareSecondWordDescending(const void* a, const void* b) { return CompareSecondWordAscending(b, a); }

int CompareNameKey(const void* element, const void* key)
{
    const char16_t* a = static_cast<const SNameKey*>(element)->name;
    const char16_t* b = static_cast<const SNameKey*>(key)->name;
    if (!a)
        a = u"";
    if (!b)
        b = u"";
    // Testing *a alone is enough: if b ends first, its terminator differs from *a and stops the
    // loop.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // The order is by UTF-16 code unit, so case counts: "Beta" against "beta" gives 66 - 98 = -32.
    return static_cast<int>(*a) - static_cast<int>(*b);
}
