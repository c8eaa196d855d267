// The user state's event reward and count checks, the daily stamp card with
// the play-time counter, and the look-up of an item by its code text.
#include "client/data/managers/session.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/itempools.h"
#include "platform/base/clocks.h"

#include <charconv>
#include <string>

// A league event of the reward kind, or one with a positive count, is enough alone. Otherwise both
// ids must match the user's event, its list must not be empty, and strictly more than the delay
// must have passed since the stored date.
bool CMyInfo::IsEventRewardDue(const SYSTEMTIME& serverNow) const
{
    ILeagueContextSource::SEvent league;
    if (!m_league || !m_league->FindEvent(league))
        return false;
    if (league.kind == kRewardEventKind || league.count > 0)
        return true;
    return m_event.eventIds[0] == league.eventIds[0] && m_event.eventIds[1] == league.eventIds[1] &&
           !m_event.listA.empty() && SystemTimeDiffSeconds(serverNow, m_event.storedDate) > kEventRewardDelaySeconds;
}

bool CMyInfo::IsEventRewardDue() const { return IsEventRewardDue(LastServerTimeStamp()); }

bool CMyInfo::IsCountReached(int nation) const { return nation == 0 && m_event.counters[0] >= kCountReached; }

bool CMyInfo::IsCountReached() const { return IsCountReached(GetNationCode()); }

// Not a plain getter: it advances the play-time counter to localNow before handing out the card.
const OBDailyStamp& CMyInfo::GetDailyStamp(bool pcRoom, const SYSTEMTIME& localNow)
{
    m_tsInfo.Tick(pcRoom, localNow);
    return m_dailyStamp;
}

const OBDailyStamp& CMyInfo::GetDailyStamp()
{
    const CClientApp* app = GetClientApp();
    SYSTEMTIME now {};
    GetLocalTime(&now);
    // Without an application object the user counts as outside a PC room.
    return GetDailyStamp(app && app->IsPCRoom(), now);
}

// Ticks the same counter as GetDailyStamp, so a call to either one moves it on.
OBTSInfo& CMyInfo::GetTSInfo(bool pcRoom, const SYSTEMTIME& localNow)
{
    m_tsInfo.Tick(pcRoom, localNow);
    return m_tsInfo;
}

OBTSInfo& CMyInfo::GetTSInfo()
{
    const CClientApp* app = GetClientApp();
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return GetTSInfo(app && app->IsPCRoom(), now);
}

bool CMyInfo::HoldsItemOfCodeText(std::u16string_view code, const CUserItemPool* pool)
{
    // Ten characters hold the largest 32-bit value, 4294967295. Leading zeros count towards the
    // limit.
    if (code.empty() || code.size() > 10)
        return false;
    std::string digits;
    for (char16_t c : code) {
        // Refusing all but ASCII digits bars signs and blanks, and makes the narrowing below
        // exact.
        if (c < u'0' || c > u'9')
            return false;
        digits += static_cast<char>(c);
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false; // beyond 32 bits
    // A null pool means the user's own.
    if (!pool)
        pool = CUserItemPool::GetInstance();
    return pool->IsItemAvailable(value, 1);
}
