#pragma once
// The champions-league season as its lobby, panels and schedule popup read
// it from the league context (the server fills it; these never write it),
// the stage texts, the requests the lobby sends on entry and from its
// action button, the schedule row record and the league schedule's score,
// scroll and progress rules.
#include "client/data/managers/leaguecontext.h"
#include "client/data/static/ctrldata.h"
#include "client/net/packet.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class COBPermanentData;

constexpr std::uint16_t kAfcGameTypeMessage = 83, kAfcStartMessage = 84, kAfcRewardMessage = 161,
                        kAfcNewSeasonCheckMessage = 163, kAfcNewSeasonMessage = 162, kAfcMatchEventMessage = 193,
                        kAfcGroupSelectMessage = 194, kAfcStartReply = 78, kAfcSpecialMatchMessage = 85;
constexpr int kAfcReplyTimeoutMs = 600000;
constexpr std::uint8_t kAfcGameType = 2;
constexpr std::int32_t kAfcRewardFreeData = 195, kAfcNewSeasonFreeData = 196;
// A squad total from this value on is written in red.
constexpr int kAfcStrongSquadTotal = 14000;
constexpr std::uint32_t kAfcStrongSquadColour = 0xFFDD2217;

// The season state of the league context under the names the screens use.
struct SAfcSeason {
    bool inSeason = false;    // false while the training camp runs
    std::int32_t teamId = 0;  // the user's club; 0 without one
    std::int32_t leagueId = 0;
    std::int32_t group = 0;   // 0..7 (A..H)
    std::int32_t stage = 0;   // 0 groups, 1 last 16, 2 quarter, 3 semi, 4 final
    std::int32_t day = 0;     // match day or leg within the stage
    std::int32_t campMatch = 0;
};
SAfcSeason ReadAfcSeason(COBLeagueContext const& context, COBPermanentData const* data = nullptr);

// The final is played.
bool IsAFCSeasonOver(SAfcSeason const& s);
// The camp match at the camp index, or the club's cup match at (stage,
// group, day); null when there is none.
OBMatchEntry const* FindAfcCurrentMatch(COBLeagueContext const& context);
// No current match, or one that lacks a side: the club is out.
bool HasNoAfcMatchAhead(COBLeagueContext const& context);
// The other side of the current match; 0 when there is none.
std::int32_t AfcNextOpponent(COBLeagueContext const& context);

// The stage text: the camp; the group with " N일" when day is not 0; last
// 16; quarter- and semi-final with " N차"; the final. Empty for a stage or
// group outside the tables.
std::u16string GetAFCStageName(int stage, int group, int day, bool inSeason);

// What the action button does.
enum class EAfcAction { SeasonOver, ClubOut, Start };
EAfcAction AfcActionOf(COBLeagueContext const& context);
// The action's message box text (empty for Start).
std::u16string AfcActionText(COBLeagueContext const& context);
// Message 84: camp index with stage and group 0 in the camp, else day,
// stage and group of the season; mode 2.
CSendPacket MakeAfcStart(COBLeagueContext const& context);
// Message 161 when the season reward is due (FreeData 195, zeros when
// absent); none otherwise.
bool AfcSeasonRewardDue(COBLeagueContext const& context, CSendPacket* out);
// Message 163 on weekdays 3 and 5 while FreeData 196 holds 0.
bool AfcNewSeasonCheckDue(COBLeagueContext const& context, SYSTEMTIME const& today);
// FreeData 196 allows a new season.
bool AfcNewSeasonAllowed(COBLeagueContext const& context);

// Message 193: kind 5 carries an item or a text (negative value). Other
// kinds are read no further.
struct SAfcMatchEvent {
    std::uint8_t kind = 0;
    std::uint32_t item = 0, count = 0;
    std::int32_t value = 0;
    std::u16string text;
};
// False for a kind other than 5; a short body throws the reader's error.
bool ReadAfcMatchEvent(CInPacket& in, SAfcMatchEvent& out);

// A schedule row: the league schedule's rows and the champions-league
// schedule popup's entries.
struct SScheduleItem : CTRLDATA {
    std::int32_t day = -1;
    std::int32_t group = -1;
    std::int32_t round = -1;
    std::int32_t cupKind = 0; // 1 domestic cup, 2 Asian cup
    std::int32_t home = 0, away = 0;
    std::int32_t homeGoals = 0, awayGoals = 0;
    std::int32_t homePenalties = 0, awayPenalties = 0;
    std::uint8_t cup = 9; // 0 league, 1 cup; the champions-league entries carry 2
    std::int32_t current = 0;
    std::int32_t atHome = 1;
    std::int32_t dayAgain = -1;
    // Champions-league entries: whether the season had started when the
    // entry was made (the popup's list tells camp from cup rows by it).
    std::int32_t afcInSeason = 0;
    bool operator==(SScheduleItem const& o) const
    {
        return day == o.day && round == o.round && cup == o.cup && current == o.current && atHome == o.atHome;
    }
};
// A cup row's teams, score and shoot-out from its match, with the own
// team's side.
void SetScheduleCupMatch(SScheduleItem& r, OBMatchEntry const& m, std::int32_t ownTeam);
// The popup's entries: every camp match in order, then for every stage,
// group and day the club's match of that day when both sides are set.
std::vector<SScheduleItem> BuildAfcScheduleItems(COBLeagueContext const& context);

// The league schedule's row score: state 0 win, 1 loss, 2 draw; ours first,
// penalties in brackets when level goals went to them.
struct SScheduleScore {
    int state = 2;
    std::u16string text;
};
SScheduleScore ScheduleScoreOf(SScheduleItem const& r);
// Scroll steps for the current position: p / 5 - 1, at most (entries -
// 11) / 5, at least 0.
int ScheduleScrollSteps(int position, int entries);
// The progress value (d + 1) * 100 / days; 0 for a team without days.
int ScheduleProgress(int dayIndex, int days);
