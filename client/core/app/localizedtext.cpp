#include "client/core/app/localizedtext.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/stringtable.h"

#include <mutex>
#include <string>
#include <vector>

namespace {
struct Registered {
    SLocalizedText* texts;
    std::size_t count;
};
std::mutex& Lock()
{
    static std::mutex* m = new std::mutex;
    return *m;
}
std::vector<Registered>& Arrays()
{
    static auto* v = new std::vector<Registered>;
    return *v;
}
} // namespace

namespace {
// The table to translate through: none in the Korean edition, and none
// while no table holds a pair (every text then shows its source, and the
// edition need not be read: processes without a region folder never load
// a table).
CStringTable* TranslatingTable()
{
    CStringTable* table = CStringTable::Published();
    if (!table || table->GetPairCount() == 0 || GetNationCode() == 0)
        return nullptr;
    return table;
}
} // namespace

ZXString<char16_t> SLocalizedText::Resolve()
{
    if (source) {
        CStringTable* table = TranslatingTable();
        cached = table ? table->LookupCached(source) : ZXString<char16_t>(source);
    }
    return cached;
}

char16_t const* SLocalizedText::GetText()
{
    if (!source)
        return u"";
    if (cached.IsEmpty()) {
        CStringTable* table = TranslatingTable();
        if (!table)
            return source;
        cached = table->LookupCached(source);
    }
    return cached.IsEmpty() ? source : cached.c_str();
}

ZXString<char16_t> const& SLocalizedText::Get()
{
    if (!IsResolved())
        Resolve();
    return cached;
}

CLocalizedTextRelease::CLocalizedTextRelease(SLocalizedText* texts, std::size_t count)
    : m_texts(texts), m_count(count)
{
    std::lock_guard<std::mutex> g(Lock());
    Arrays().push_back({texts, count});
}

CLocalizedTextRelease::~CLocalizedTextRelease()
{
    for (std::size_t i = 0; i < m_count; ++i)
        m_texts[i].Release();
    std::lock_guard<std::mutex> g(Lock());
    auto& a = Arrays();
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it->texts == m_texts) {
            a.erase(it);
            break;
        }
}

void ReleaseLocalizedTextArrays()
{
    std::lock_guard<std::mutex> g(Lock());
    for (auto& a : Arrays())
        for (std::size_t i = 0; i < a.count; ++i)
            a.texts[i].Release();
}

ZXString<char16_t> FormatTranslated(char16_t const* source, ZFormatArg const* args, std::size_t count)
{
    std::string kinds;
    for (std::size_t i = 0; i < count; ++i)
        kinds += ZFormatKindLetter(args[i]);
    const std::u16string t = Localized(source);
    ZXString<char16_t> out;
    if (ZFormatCheck(t.c_str(), kinds.c_str()))
        return out.FormatArgs(t.c_str(), args, count);
    if (ZFormatCheck(source, kinds.c_str()))
        return out.FormatArgs(source, args, count);
    return ZXString<char16_t>(t.c_str(), static_cast<int>(t.size()));
}
