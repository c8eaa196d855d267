// The cure queue.
#include "client/screens/squad/curequeue.h"

#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"

#include <algorithm>

ECureUseResult ReadCureUseResult(CInPacket& in, std::uint32_t cureItem)
{
    constexpr std::uint8_t kItemUsedKind = 7;
    if (in.GetRemaining() < 4 * 4 + 1 + 3 * 4)
        return ECureUseResult::NotCure;
    for (int i = 0; i < 4; ++i)
        in.ReadU32();
    if (in.ReadU8() != kItemUsedKind || in.ReadU32() != cureItem)
        return ECureUseResult::NotCure;
    in.ReadU32();
    return static_cast<std::int32_t>(in.ReadU32()) < 0 ? ECureUseResult::Refused : ECureUseResult::Pairs;
}

int InjuryGradeToDays(int grade) { return grade <= 0 ? 0 : grade == 1 ? 2 : grade == 2 ? 5 : 10; }

void CCureQueue::Assign(std::vector<SCureEntry> entries)
{
    m_entries.clear();
    for (SCureEntry const& e : entries)
        if (e.days > 0)
            m_entries.push_back(e);
}

int CCureQueue::Needed() const
{
    int n = 0;
    for (SCureEntry const& e : m_entries)
        n += GetInjuryIconState(e.days);
    return n;
}

bool CCureQueue::WriteStep(CSendPacket& out, int items, bool fromLast) const
{
    if (m_entries.empty())
        return false;
    int left = items;
    const auto write = [&](SCureEntry const& e) {
        const int d = std::min(GetInjuryIconState(e.days), left);
        out.WriteU32(e.player);
        out.WriteU32(static_cast<std::uint32_t>(d));
        left -= d;
    };
    if (fromLast) {
        for (auto it = m_entries.rbegin(); it != m_entries.rend() && left > 0; ++it)
            write(*it);
    } else {
        for (auto it = m_entries.begin(); it != m_entries.end() && left > 0; ++it)
            write(*it);
    }
    return true;
}

int CCureQueue::ApplyResult(CInPacket& in)
{
    int cured = 0;
    while (in.GetRemaining() >= 8) {
        const std::uint32_t player = in.ReadU32();
        const std::uint32_t used = in.ReadU32();
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [player](SCureEntry const& e) { return e.player == player; });
        if (it == m_entries.end() || used == 0)
            continue;
        const int grade = GetInjuryIconState(it->days);
        const int left = static_cast<int>(std::max<std::int64_t>(0, std::int64_t(grade) - std::int64_t(used)));
        cured += grade - left;
        it->days = InjuryGradeToDays(left);
        if (it->days == 0)
            m_entries.erase(it);
    }
    return cured;
}
