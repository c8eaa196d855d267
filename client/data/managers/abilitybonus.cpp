// The match ability bonus.
#include "client/data/managers/abilitybonus.h"

namespace {

// The bonus of the first step whose upper bound holds the value: step 1
// from `lowest`, step k above step k-1's bound; 0 above the last bound.
std::int32_t StepBonus(std::int32_t value, std::int32_t lowest, const std::int32_t (&bounds)[5],
                       const std::int32_t (&bonuses)[5])
{
    // The first step includes both its ends, so with `lowest` 1 a value of 0 falls below it.
    if (value >= lowest && value <= bounds[0])
        return bonuses[0];
    // Later steps exclude the bound before them: with bounds starting 20, 40, a value of 20
    // belongs to the first step and 21 to the second.
    for (int k = 1; k < SAbilityBonusTable::kSteps; ++k)
        if (value > bounds[k - 1] && value <= bounds[k])
            return bonuses[k];
    return 0;
}

bool SerialPasses(std::int32_t condition, std::uint32_t serial)
{
    switch (condition) {
    case kBonusEvenSerials: return serial % 2 == 0;
    case kBonusOddSerials: return serial % 2 == 1;
    case kBonusEverySerial: return true;
    default: return false;
    }
}

} // namespace

std::int32_t CAbilityBonusMgr::WinRateBonus(const SAbilityBonusTable& t, std::int32_t wins, std::int32_t b,
                                            std::int32_t c, std::int32_t d)
{
    // The sum is taken in 64 bits because four large 32-bit counts could overflow; the product
    // with 100 below is widened for the same reason.
    const std::int64_t total = std::int64_t(wins) + b + c + d;
    if (total < 1)
        return 0;
    // Division drops the fraction: 1 win in 3 games gives 100 / 3 = 33, and it is this whole
    // percentage that is matched against the steps.
    m_winRate = static_cast<std::int32_t>(std::int64_t(wins) * 100 / total);
    return StepBonus(m_winRate, 0, t.winRate, t.winBonus);
}

std::int32_t CAbilityBonusMgr::LosingStreakBonus(const SAbilityBonusTable& t, std::int32_t streak)
{
    m_losingStreak = streak;
    return StepBonus(streak, 1, t.loseCount, t.loseBonus);
}

std::int32_t CAbilityBonusMgr::WorldTourBonus(const SAbilityBonusTable& t, const SAbilityBonusUser& u)
{
    if (u.worldTourStage < t.numberBottom || u.worldTourStage > t.numberTop)
        return 0;
    std::int32_t bonus = WinRateBonus(t, u.worldTour[0], u.worldTour[1], u.worldTour[2], u.worldTour[3]);
    // A streak of -3 is passed on as 3. INT32_MIN has no positive 32-bit counterpart, so the test
    // widens first and INT32_MAX stands in for it.
    if (u.worldTourStreak < 0)
        bonus += LosingStreakBonus(t, -static_cast<std::int64_t>(u.worldTourStreak) > INT32_MAX
                                          ? INT32_MAX
                                          : -u.worldTourStreak);
    return bonus;
}

std::int32_t CAbilityBonusMgr::ComputeBonus(const SAbilityBonusUser* user, IAbilityBonusContext& context,
                                            const GMDataForClient* data)
{
    if (!user)
        return 0;
    SAbilityBonusTable t {};
    if (!(data ? data : GMDataForClient::GetInstance())->GetAbilityBonus(t))
        return 0;
    if (!SerialPasses(t.csnCondition, user->serial))
        return 0;
    // World tour is tried first. With its switch off in the table, the match can still earn the
    // one-to-one or league bonus below.
    if (context.IsWorldTour() && t.worldTour) {
        m_bonusKind = kBonusWorldTour;
        return WorldTourBonus(t, *user);
    }
    const bool oneToOne = context.IsOneToOne();
    if (oneToOne && t.oneToOne) {
        m_bonusKind = kBonusOneToOne;
        return WinRateBonus(t, user->oneToOne[0], user->oneToOne[1], user->oneToOne[2], user->oneToOne[3]);
    }
    if (!oneToOne && t.leaguePlay) {
        m_bonusKind = kBonusLeaguePlay;
        const auto standing = context.OwnStanding();
        // A standing has three figures, so the fourth count is 0 and adds nothing to the total.
        return standing ? WinRateBonus(t, (*standing)[0], (*standing)[1], (*standing)[2], 0) : 0;
    }
    return 0;
}
