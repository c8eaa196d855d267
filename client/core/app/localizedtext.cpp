#include "client/core/app/localizedtext.h"

#include "client/core/app/clientapp.h"

#include <mutex>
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

ZXString<char16_t> const& SLocalizedText::Get()
{
    if (cache.IsEmpty() && source && *source) {
        std::u16string t = Localized(source);
        cache.Assign(t.c_str(), static_cast<int>(t.size()));
    }
    return cache;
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
