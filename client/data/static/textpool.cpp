#include "client/data/static/textpool.h"

#include "client/data/static/textrules.h"

const ZXStringW& CTextPool::Get(std::u16string_view text)
{
    if (2 * (m_texts.size() + 1) > m_slots.size())
        Rehash(m_slots.empty() ? 64 : 2 * m_slots.size());
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = HashText(text) & mask;
    while (m_slots[at]) {
        const ZXStringW& t = m_texts[m_slots[at] - 1];
        if (View(t) == text)
            return t;
        at = (at + 1) & mask;
    }
    m_texts.push_back(ToZ(text));
    m_slots[at] = static_cast<std::uint32_t>(m_texts.size());
    return m_texts.back();
}

void CTextPool::Rehash(std::size_t slots)
{
    m_slots.assign(slots, 0);
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        std::size_t at = HashText(View(m_texts[i])) & (slots - 1);
        while (m_slots[at])
            at = (at + 1) & (slots - 1);
        m_slots[at] = static_cast<std::uint32_t>(i + 1);
    }
}
