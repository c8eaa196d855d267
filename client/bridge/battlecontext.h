#pragma once
// CBattleGameContext: one match of the battle (simulation) mode: the names
// of the two sides, the goals added to each side's score at the end, the
// start time and the simulated match's result with its goal, booking,
// injury and substitution lists. The battle screens fill and read it.
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/instantteam.h"

#include <array>
#include <cstdint>
#include <vector>

// One side's result: three words, the 100-byte statistics block (its fifth
// word is the score), the players' 224-byte result entries and 4-byte
// results entries.
struct BattleTeamResult {
    std::uint32_t words[3] = {};
    std::array<std::uint8_t, 100> stats {};
    std::vector<std::array<std::uint8_t, 224>> players;
    std::vector<std::array<std::uint8_t, 4>> results;

    std::int32_t Score() const;
    void SetScore(std::int32_t score);
};

struct BattleResult {
    std::uint32_t id1 = 0, id2 = 0;
    std::uint32_t code = 0;
    std::uint32_t flag = 0;
    std::uint32_t kind = 6;
    BattleTeamResult sides[2];
    std::vector<std::array<std::uint8_t, 28>> scoring;
    std::vector<std::array<std::uint8_t, 12>> bookings;
    std::vector<std::array<std::uint8_t, 8>> injuries;
    std::vector<std::array<std::uint8_t, 12>> substitutions;
    std::array<std::uint8_t, 76> summary {};
};

class CGameContext;
struct USERINFO;

class CBattleGameContext : public TAutoSingleton<CBattleGameContext> {
public:
    CBattleGameContext() { CreateTeams(); }
    void SetNames(ZXString<char16_t> const& own, ZXString<char16_t> const& opponent);
    // Replaces the held result with a copy of `r` (lists emptied first).
    void SetResult(BattleResult const& r);
    // A battle starts at `nowMs` (the multimedia timer): values, names and
    // the scratch block cleared, both side instances made anew.
    void Start(std::uint32_t nowMs);
    // Frees both side instances and makes two new empty ones.
    void CreateTeams();
    // The start list: side 0 from the local user's own team record, side 1
    // from the opponent's (each with its record's four tactic sets), and
    // the two names. A user without a team serial (the computer's seat)
    // leaves his side empty. False, with the names left, when a user's team
    // record is missing or a side cannot be built.
    bool FillSides(CGameContext& ctx, USERINFO const& me, USERINFO const& opponent);
    INSTANTTEAM& Team(int side) { return *teams[side == 1 ? 1 : 0]; }
    // The simulation ended: each side's bonus goals join its score.
    void AddSideBonuses();

    // Side 0 the local user's team, side 1 the opponent's.
    ZRef<INSTANTTEAM> teams[2];
    ZXString<char16_t> sideNames[2];
    std::int32_t sideBonus[2] = {};
    std::int32_t sideValue[2] = {};
    std::uint32_t startTime = 0;
    std::int32_t battleValue = 0;  // the battle points, 0 to 3000
    // Each side's star level (0 to 5) and star gauge (0 to 99; 100 at
    // level 5), raised by the boards' breaks; the simulation shows them.
    std::int32_t starLevel[2] = {};
    std::int32_t starGauge[2] = {};
    // The sides' running scores before the simulated half.
    std::int32_t runningScore[2] = {};
    BattleResult result;
    std::uint8_t scratch[256] = {};
};
