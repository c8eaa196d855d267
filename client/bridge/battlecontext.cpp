/*
 * Keeps one battle's teams, names and result, and works out the final score. Start clears the
 * values and teams but leaves the previous result in place, and it zeroes the bonuses, so those
 * are set after it. FillSides loads the teams, SetResult takes the outcome, and AddSideBonuses
 * then changes the scores inside that result.
 */
#include "client/bridge/battlecontext.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"

#include <cstring>

std::int32_t BattleTeamResult::Score() const
{
    std::int32_t v;
    // Copying the bytes avoids reading the byte array through an int pointer, which would break
    // the aliasing rules.
    std::memcpy(&v, stats.data() + 16, sizeof v);
    return v;
}

void BattleTeamResult::SetScore(std::int32_t score)
{
    std::memcpy(stats.data() + 16, &score, sizeof score);
}

void CBattleGameContext::SetNames(ZXString<char16_t> const& own, ZXString<char16_t> const& opponent)
{
    sideNames[0] = own;
    sideNames[1] = opponent;
}

void CBattleGameContext::SetResult(BattleResult const& r)
{
    // Assignment empties every list before it copies: a result taken twice
    // holds each entry once.
    result = r;
}

void CBattleGameContext::Start(std::uint32_t nowMs)
{
    startTime = 0;
    battleValue = 0;
    sideNames[0] = ZXString<char16_t>();
    sideNames[1] = ZXString<char16_t>();
    for (int s = 0; s < 2; ++s) sideBonus[s] = sideValue[s] = starLevel[s] = starGauge[s] = runningScore[s] = 0;
    CreateTeams();
    std::memset(scratch, 0, sizeof scratch);
    startTime = nowMs;
}

void CBattleGameContext::CreateTeams()
{
    for (ZRef<INSTANTTEAM>& t : teams) t = new INSTANTTEAM();
}

bool CBattleGameContext::FillSides(CGameContext& ctx, USERINFO const& me, USERINFO const& opponent)
{
    USERINFO const* users[2] = {&me, &opponent};
    for (int side = 0; side < 2; ++side) {
        USERINFO const& u = *users[side];
        // The computer's seat (no team serial) brings no players of its own.
        if (u.csn == 0) {
            // Clearing removes players left from an earlier fill.
            Team(side).Clear();
            continue;
        }
        SUserTeamRecord const* record = ctx.FindTeamRecord(u.csn);
        if (!record) {
            LogError("[CBattleGameContext::FillSides] no team record %u for side %d", u.csn, side);
            return false;
        }
        if (!ctx.FillTeamFromRecord(Team(side), u.baseTeamId, *record, record->tacticSets[0], true, &u, nullptr, 0))
            return false;
    }
    // Reached only when both sides succeeded; if side 1 fails, side 0 has already been changed.
    SetNames(me.name, opponent.name);
    return true;
}

void CBattleGameContext::AddSideBonuses()
{
    // Adds to the stored score, so call it once per result: 2 with a bonus of 3 gives 5, and a
    // second call 8.
    for (int s = 0; s < 2; ++s) result.sides[s].SetScore(result.sides[s].Score() + sideBonus[s]);
}
