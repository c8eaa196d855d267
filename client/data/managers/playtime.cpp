// The play-time counter, the daily stamp card and the trade-player list.
#include "client/data/managers/playtime.h"

#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

// The local clock is used, so a day changes at local midnight. The overloads without a time
// argument pass this on to those that take one.
SYSTEMTIME LocalNow()
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    return t;
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

} // namespace

// A table set by the caller is only pointed to, so it must outlive its use here.
const OBTSReward& OBTSInfo::Table() const { return table ? *table : GetPermanentData()->m_tsReward; }

void OBTSInfo::Reset() { Reset(LocalNow()); }

// A new object has an all-zero stamp, which differs from any real date, so its first Reset clears
// the day counters too. The row positions are not touched here; SetBenefitMinutes works them out.
void OBTSInfo::Reset(const SYSTEMTIME& now)
{
    if (!SameDay(lastStamp, now)) {
        minutesToday = 0;
        benefitMinutesToday = 0;
        rewardValue = 0;
    }
    lastStamp = now;
    minutesSinceReset = 0;
    benefitMinutesSinceReset = 0;
    carriedSeconds = 0;
    carriedMilliseconds = 0;
}

// Rows are held with the most minutes first, so the walk goes from the last index down and stops
// at the first row still out of reach. With rows of 60, 30 and 10 minutes and 30 minutes played,
// rows 2 and 1 are passed and row 0 stops it: lastReached is 1 and nextReward 0.
void OBTSInfo::SetBenefitMinutes(int minutes, int carried)
{
    benefitMinutesToday = minutes;
    carriedSeconds = carried;
    const ZArray<OBTSRewardRow>& rows = Table().rows;
    rewardValue = 0;
    lastReached = -1;
    nextReward = -1;
    for (int i = rows.GetCount() - 1; i >= 0; --i) {
        if (rows[i].minutes > minutes) {
            nextReward = i;
            break;
        }
        // A row without a value of its own leaves the one from a lower row standing.
        if (rows[i].extra != 0)
            rewardValue = rows[i].extra;
        lastReached = i;
    }
}

int OBTSInfo::Tick(bool benefit) { return Tick(benefit, LocalNow()); }

int OBTSInfo::Tick(bool benefit, const SYSTEMTIME& now)
{
    // A zero year, month or day means no tick has set the stamp yet, so there is no span to
    // measure.
    if (lastStamp.wYear == 0 || lastStamp.wMonth == 0 || lastStamp.wDay == 0) {
        Reset(now);
        SetBenefitMinutes(benefitMinutesToday, carriedSeconds);
        return kRestarted;
    }
    // Time between the last tick and this one is not credited to either day. The totals since the
    // reset and the carried part of a minute stay.
    if (!SameDay(lastStamp, now)) {
        minutesToday = 0;
        benefitMinutesToday = 0;
        rewardValue = 0;
        // Counting goes on from this tick; without the new stamp every later
        // tick of the day would land here again and nothing would count.
        lastStamp = now;
        SetBenefitMinutes(0, carriedSeconds);
        return kRestarted;
    }
    // The part of a second left over is carried too: ticks less than a
    // second apart (the PC-room panes refresh twice a second) would
    // otherwise each drop it and the count would never move.
    const double span = SystemTimeDiffSeconds(now, lastStamp) + carriedSeconds + carriedMilliseconds / 1000.0;
    // Rounding down rather than towards zero turns -0.5 into -1, so even a small step back of the
    // clock is seen as negative below.
    const std::int64_t elapsed = static_cast<std::int64_t>(std::floor(span));
    const std::int64_t minutes = elapsed / 60;
    // A long gap (sleep, a clock moved ahead) or a clock moved back restarts
    // the counting: neither may grant or take away minutes.
    if (minutes >= kMaxTickMinutes || elapsed < 0) {
        // The clamp keeps a huge gap within the int that the format expects.
        LogInfo("[OBTSInfo abNormal] SpanSec[%d]", static_cast<int>(std::clamp<std::int64_t>(elapsed, INT32_MIN, INT32_MAX)));
        minutesSinceReset = minutesToday = benefitMinutesSinceReset = benefitMinutesToday = 0;
        carriedSeconds = 0;
        carriedMilliseconds = 0;
        rewardValue = 0;
        lastStamp = now;
        // This puts lastReached back to -1 and nextReward to the lowest row, so the rewards start
        // over with the cleared minutes.
        SetBenefitMinutes(0, 0);
        return kRestarted;
    }
    minutesSinceReset += static_cast<std::int32_t>(minutes);
    minutesToday += static_cast<std::int32_t>(minutes);
    if (benefit) {
        benefitMinutesSinceReset += static_cast<std::int32_t>(minutes);
        benefitMinutesToday += static_cast<std::int32_t>(minutes);
    }
    lastStamp = now;
    // With 59 seconds carried and 59 more passed, elapsed is 118: one minute is counted and 58
    // seconds stay for the next tick.
    carriedSeconds = static_cast<std::int32_t>(elapsed % 60);
    // A fraction such as 0.9996 rounds to 1000, which the clamp holds at 999 to keep the field's
    // range.
    carriedMilliseconds = std::clamp(static_cast<std::int32_t>(std::lround((span - std::floor(span)) * 1000.0)), 0, 999);
    if (!benefit)
        return kNothing;

    const ZArray<OBTSRewardRow>& rows = Table().rows;
    // The next row to earn is one index below the last reached; with none reached it is the last
    // row, and once row 0 is reached there is none. Only one row is taken per tick, so a jump past
    // two rows reports the second on a later benefit tick.
    int candidate = -1;
    if (lastReached < 0)
        candidate = rows.GetCount() - 1;
    else if (lastReached > 0 && lastReached < rows.GetCount())
        candidate = lastReached - 1;
    if (candidate >= 0 && rows[candidate].minutes <= benefitMinutesToday) {
        if (rows[candidate].extra != 0)
            rewardValue = rows[candidate].extra;
        lastReached = candidate;
        return kRewardReached;
    }
    return kNothing;
}

int OBDailyStamp::DaysSinceStart(const SYSTEMTIME& now) const
{
    // The start's time of day is dropped so that the card moves on at midnight and not at the hour
    // it was begun.
    SYSTEMTIME midnight = start;
    midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
    return static_cast<int>(std::trunc(SystemTimeDiffSeconds(now, midnight) / 86400.0));
}

namespace {
// The bytes are joined low byte first, whatever the alignment or the host's byte order. An r other
// than 0 picks the second value, so the read stays inside the eight bytes.
std::uint32_t U32At(const std::uint8_t* b, int r)
{
    const std::uint8_t* p = b + 4 * (r == 0 ? 0 : 1);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
} // namespace

std::uint32_t OBDailyStamp::RewardProduct(int r) const { return U32At(blockA, r); }

std::uint32_t OBDailyStamp::RewardCount(int r) const { return U32At(blockB, r); }

int OBDailyStamp::StampCount() const
{
    return static_cast<int>(std::count_if(std::begin(stamps), std::end(stamps), [](std::uint8_t s) { return s != 0; }));
}

int OBDailyStamp::DaysSinceStart() const { return DaysSinceStart(LocalNow()); }

// The range check comes before the index: days 0 to 13 are on the card. Only the value 1 counts as
// stamped here, while StampCount takes any non-zero byte.
int OBDailyStamp::IsStampedToday(const SYSTEMTIME& now) const
{
    const int day = DaysSinceStart(now);
    if (day < 0 || day >= kDays)
        return -1;
    return stamps[day] == 1 ? 1 : 0;
}

int OBDailyStamp::IsStampedToday() const { return IsStampedToday(LocalNow()); }

void ReadTradePlayers(CInPacket& in, ZList<OBTradePlayer>& list)
{
    // The old entries go before the count is read, so they are lost even when a short message
    // makes the read throw.
    list.RemoveAll();
    for (std::uint32_t n = in.ReadBoundedCount(2, OBTradePlayer::kBytes); n; --n) {
        OBTradePlayer p;
        in.ReadBytes(p.bytes, OBTradePlayer::kBytes);
        list.AddTail(p);
    }
}
