/*
 * Finds or adds a text through an open-addressed hash table whose slots hold numbers into the list
 * of pooled strings. Get grows the table before it probes, and Rehash rebuilds the slots from the
 * strings alone. Both must derive the start slot, the tag and the probe step in the same way, or
 * pooled texts would no longer be found.
 */
#include "client/data/static/textpool.h"

#include "client/data/static/textrules.h"

const ZXStringW& CTextPool::Get(std::u16string_view text)
{
    // At most half the slots are ever used, so the probe below always meets a free one and ends.
    // The 33rd text takes the table from 64 to 128 slots; sizes stay powers of two because the
    // mask needs them.
    if (2 * (m_texts.size() + 1) > m_slots.size())
        Rehash(m_slots.empty() ? 64 : 2 * m_slots.size());
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t hash = HashText(text);
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t at = hash & mask;
    while (m_slots[at].text) {
        // The tag spares reading the pooled strings that cannot match.
        if (m_slots[at].tag == tag) {
            const ZXStringW& t = m_texts[m_slots[at].text - 1];
            if (View(t) == text)
                return t;
        }
        at = (at + 1) & mask;
    }
    m_texts.push_back(ToZ(text));
    // The size after the append is the new text's index plus 1, which keeps 0 free to mark an
    // empty slot.
    m_slots[at] = SSlot {static_cast<std::uint32_t>(m_texts.size()), tag};
    return m_texts.back();
}

void CTextPool::Rehash(std::size_t slots)
{
    m_slots.assign(slots, SSlot {});
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const std::uint64_t hash = HashText(View(m_texts[i]));
        std::size_t at = hash & (slots - 1);
        // The pooled texts are all different, so a free slot is enough and nothing is compared.
        while (m_slots[at].text)
            at = (at + 1) & (slots - 1);
        m_slots[at] = SSlot {static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(hash >> 32)};
    }
}
