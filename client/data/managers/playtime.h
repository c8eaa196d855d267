#pragma once
// The play-time counter that earns PC-room benefit rewards by minutes
// played, the daily stamp card and the trade-player list.
#include "client/core/framework/zlist.h"
#include "client/data/static/records.h"
#include "platform/base/wintypes.h"

#include <cstdint>

class CInPacket;

class OBTSInfo
{
public:
    // Tick results.
    enum : int { kNothing = 0, kRestarted = 1, kRewardReached = 2 };
    // Ticks further apart than this are not counted.
    static constexpr int kMaxTickMinutes = 60;

    // Advances the counter by the time since the last tick, counting the
    // benefit minutes when `benefit` is set.
    int Tick(bool benefit);
    int Tick(bool benefit, const SYSTEMTIME& now);
    // Restarts the counting now (the day counters too when the day changed).
    void Reset();
    void Reset(const SYSTEMTIME& now);
    // Benefit minutes today and the carried seconds; the reward rows reached
    // and the next one follow from them.
    void SetBenefitMinutes(int minutes, int carriedSeconds);

    // The reward table: the static data's unless a caller sets one.
    const OBTSReward& Table() const;

    std::int32_t minutesSinceReset = 0;
    std::int32_t minutesToday = 0;
    std::int32_t benefitMinutesSinceReset = 0;
    std::int32_t benefitMinutesToday = 0;
    SYSTEMTIME lastStamp {};
    std::int32_t carriedSeconds = 0; // 0..59
    std::int32_t carriedMilliseconds = 0; // 0..999, beyond the carried seconds
    std::int32_t rewardValue = 0;
    int lastReached = -1; // row index of the table, -1 none
    int nextReward = -1;
    const OBTSReward* table = nullptr;
};

struct OBDailyStamp
{
    static constexpr int kDays = 14;
    std::int32_t first = 0;
    std::uint8_t blockA[8] = {};
    std::uint8_t blockB[8] = {};
    SYSTEMTIME start {};
    SYSTEMTIME second {};
    std::uint8_t stamps[kDays] = {}; // 1: stamped
    std::int32_t last = 0;

    // The mission kind (the i32 after the record's header) clamped to
    // 0..2: 0 attendance, 1 league play, 2 world tour.
    int Kind() const { return first < 0 ? 0 : first > 2 ? 2 : first; }
    // Reward r (0: seven stamps, 1: fourteen): its product id and count,
    // the first and second u32 of blockA and blockB.
    std::uint32_t RewardProduct(int r) const;
    std::uint32_t RewardCount(int r) const;
    int StampCount() const;
    // Whole days from the start date's midnight to now, truncated.
    int DaysSinceStart() const;
    int DaysSinceStart(const SYSTEMTIME& now) const;
    // -1 when today is off the card, else 1 when stamped, 0 when not.
    int IsStampedToday() const;
    int IsStampedToday(const SYSTEMTIME& now) const;
};

struct OBTradePlayer
{
    static constexpr int kBytes = 35;
    std::uint8_t bytes[kBytes] = {};
};

// Empties the list, then u16 count and that many 35-byte records.
void ReadTradePlayers(CInPacket& in, ZList<OBTradePlayer>& list);
