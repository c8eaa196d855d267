#pragma once
// The ability bonus a user gets before a player-against-player match from
// the recent results: a win-rate bonus, in world-tour play also a
// losing-streak bonus, by the operators' table (GMDataForClient).
#include "client/core/framework/zsingleton.h"
#include "client/data/managers/gmdata.h"

#include <cstdint>
#include <array>
#include <climits>
#include <optional>

// What the computation reads of a room user's record.
struct SAbilityBonusUser
{
    std::uint32_t serial = 0;
    std::int32_t oneToOne[4] = {};  // wins first
    std::int32_t worldTour[4] = {}; // wins first
    std::int32_t worldTourStage = 0;
    std::int32_t worldTourStreak = 0; // negative: a losing streak of that many games
};

// What it reads of the game context and the user's league.
class IAbilityBonusContext
{
public:
    virtual ~IAbilityBonusContext() = default;
    virtual bool IsWorldTour() = 0;
    virtual bool IsOneToOne() = 0;
    // The own team's standing in the user's league (wins, draws, losses);
    // nullopt without a league context or without an entry.
    virtual std::optional<std::array<std::int32_t, 3>> OwnStanding() = 0;
};

// Serial-number filters of the table's CSNCondition.
constexpr std::int32_t kBonusEvenSerials = 1, kBonusOddSerials = 2, kBonusEverySerial = 3;

enum EAbilityBonusKind : std::int32_t
{
    kBonusNone = 0,
    kBonusWorldTour = 1,
    kBonusOneToOne = 2,
    kBonusLeaguePlay = 3,
};

class CAbilityBonusMgr : public TAutoSingleton<CAbilityBonusMgr>
{
public:
    CAbilityBonusMgr() = default;
    virtual ~CAbilityBonusMgr() = default;

    // 0 without a user, without a bonus table or for a user the table's
    // serial filter leaves out.
    std::int32_t ComputeBonus(const SAbilityBonusUser* user, IAbilityBonusContext& context,
                              const GMDataForClient* data = nullptr);
    std::int32_t WinRateBonus(const SAbilityBonusTable& t, std::int32_t wins, std::int32_t b, std::int32_t c,
                              std::int32_t d);
    std::int32_t LosingStreakBonus(const SAbilityBonusTable& t, std::int32_t streak);

    // The figures of the last computation.
    std::int32_t m_winRate = 0;
    std::int32_t m_bonusKind = kBonusNone;
    std::int32_t m_losingStreak = 0;

private:
    std::int32_t WorldTourBonus(const SAbilityBonusTable& t, const SAbilityBonusUser& user);
};
