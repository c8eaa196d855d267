#pragma once
// The simulated half's report apart from its panel: the event lines made
// from the battle result's statistics lists, their buckets of three match
// minutes (one report second each), a tick's effects and own flags, the
// match result of the closing line, a row's sound and the score panel's
// half-and-minute text.
#include "client/data/static/ctrldata.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct BattleResult;

// One line of the report; its text is the record's own (CTRLDATA::text).
struct SBattleSimulReportData : CTRLDATA {
    std::int32_t kind = -1;  // 0 booking, 2 injury, 3 substitution, 4 goal, -1 opening and closing
    std::int32_t time = 0;   // match seconds
    std::int32_t side = -1;
    std::int32_t effect = -1;  // sound effect; on the closing line the result
    std::int32_t own = 2;      // 1 the local user's side, 0 the other, 2 neither
    bool operator==(SBattleSimulReportData const& o) const
    {
        return text == o.text && kind == o.kind && time == o.time && side == o.side && effect == o.effect &&
               own == o.own;
    }
};

constexpr int kReportKindBooking = 0, kReportKindInjury = 2, kReportKindSubstitution = 3, kReportKindGoal = 4;
constexpr int kReportTicks = 30;
constexpr int kReportSecondsPerTick = 180;
constexpr int kMatchSeconds = 5400;
constexpr int kReportRows = 6;

// Tick number -> the lines of that tick in insertion order.
using BattleReportTicks = std::map<long, std::vector<SBattleSimulReportData>>;
// A player's display name with its card icon markup.
using BattlePlayerName = std::function<std::u16string(std::uint32_t playerId)>;

// Injuries, substitutions, goals and bookings in that order, each list head
// to tail; records at time 0 are left out.
BattleReportTicks BuildBattleReport(BattleResult const& result, BattlePlayerName const& name);

std::u16string ReportOpeningText();
std::u16string ReportClosingText();

// One tick's lines as the list takes them: own flag (side non-zero equals
// `roomMaster`) and sound effect set. `goal(own)` runs for each goal
// before its line. A kind above 4 ends the bucket.
std::vector<SBattleSimulReportData> PlayReportTick(std::vector<SBattleSimulReportData> const& bucket, bool roomMaster,
                                                   std::function<void(bool own)> const& goal);

// 0, 1 or 2 from the two scores, the flag, the tie-break counts and the
// comparison values of the result record.
int BattleSimulResult(BattleResult const& result);

// The sound a row plays for its line (-1 none); only for nation 0.
int ReportRowEffect(SBattleSimulReportData const& line, int nation);

// The score panel's text at step s (0 first): "전반"/"후반" and the minute
// of the half (1 to 45); past step 59 the closing text.
std::u16string ReportScoreText(int step);
