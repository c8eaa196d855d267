#pragma once
// The server's messages about quests, free data, badges, the weekly leader,
// the event popups, the daily stamp card, the own team and league grade,
// quick matches, rooms, peers and the offline-results definitions, written
// field by field on their own so that a fault in the client's readers
// cannot hide behind the same fault here.
#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"
#include "platform/base/wintypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ob2test {

// 94: the own team's badges.
OutMessage MakeBadgeList(const std::vector<std::uint32_t>& badges);
// 128: a quest completed.
OutMessage MakeQuestComplete(const QuestFields& q);
// The free data record: i32 key, three i32, a text, a flag.
struct FreeDataFields {
    std::int32_t key = 0, arg1 = 0, arg2 = 0, arg3 = 0;
    std::u16string text;
    std::uint8_t flag = 0;
};
// 129: a daily quest started, with its free data.
OutMessage MakeDailyQuestStart(const QuestFields& q, const FreeDataFields& f);
// 130: free data.
OutMessage MakeFreeData(const FreeDataFields& f);
// 133: a training record of the tutorial's missions: u32 0, the free data,
// u32 0, u8 0, u8 0.
OutMessage MakeTrainingRecord(const FreeDataFields& f);
// 149: the collect-word event; one count per character of the word.
OutMessage MakeCollectWordEvent(std::uint32_t value, const std::u16string& word,
                                const std::vector<std::uint32_t>& counts, const std::u16string& text);
// 153: the event popup (no fields).
OutMessage MakeEventPopup();
// 185: the weekly-leader state.
OutMessage MakeWeeklyLeaderBoard(std::uint8_t mark, std::uint32_t value, std::uint32_t user, std::uint8_t second,
                                 const std::u16string& text);
// 186: the weekly leader chosen for a mission.
OutMessage MakeWeeklyLeaderSelected(std::uint8_t mission);
// 334: the daily stamp card, by sub-code.
struct StampCard {
    std::int32_t first = 0;
    std::array<std::uint8_t, 8> blockA {}, blockB {};
    std::array<std::uint16_t, 8> start {}, second {};
    std::array<std::uint8_t, 14> stamps {};
    std::int32_t last = 0;
};
OutMessage MakeDailyStampCard(const StampCard& card);
// The sample card's days count from the server's first day (the local date
// of its first look at the clock), not from each message's own today: a
// card started `daysAgo` days before that day has its day `daysAgo` then,
// and the next one once the local date has passed midnight, as the client
// counts it by its clock (a run past midnight stamps, and shows stamped,
// the next day).
// Midnight of the day `days` before the first day, as a SYSTEMTIME's eight
// words (negative: after it).
std::array<std::uint16_t, 8> StampCardDate(int days);
// The card's day that is today (or at `now`) for a card started `daysAgo`
// days before the first day (or `firstDay`, days since 1970).
int StampCardToday(int daysAgo);
int StampCardToday(int daysAgo, int firstDay, const SYSTEMTIME& now);
// A local date as days since 1970.
int LocalDayNumber(const SYSTEMTIME& date);
OutMessage MakeDailyStampResult(std::uint32_t a, std::uint32_t b, std::uint32_t c);
// Sub-codes without fields (2 refresh, 3 close, or any other).
OutMessage MakeDailyStampCode(std::uint8_t code);

// 17: a peer left the match.
OutMessage MakePeerDisconnect(std::uint32_t type, std::uint32_t index);
// 47: two room seats swapped.
OutMessage MakeSwapSlots(std::uint8_t a, std::uint8_t b);
// 63: the room left, with its text.
OutMessage MakeLeaveRoom(std::uint8_t flag, const std::u16string& text);
// 78: the quick-match answer; the text goes only with result 0.
OutMessage MakeQuickMatchStart(std::uint8_t mode, std::uint8_t result, const std::u16string& text = {});
// 103 and 104: a result, then the own team's bytes.
OutMessage MakeTeamResult(std::uint16_t id, std::uint8_t result, const Bytes& team);
// 119: a result, two bytes, the new team's id, then the own team's bytes.
OutMessage MakeNewLeagueResult(std::uint8_t result, std::uint32_t teamId, const Bytes& team);
// 126: the new league grade and the kind of change.
OutMessage MakeLeagueGradeChange(std::uint8_t grade, std::uint8_t kind);
// 184: the offline-results definition text in a compressed section.
OutMessage MakeOfflineGameResult(const std::u16string& definition);
// One world-tour record of two formations: the formation, the one played
// against, nineteen statistics and a last value.
struct FormationRecordFields {
    std::uint32_t formation = 0, against = 0;
    std::array<std::uint32_t, 19> stats {};
    std::uint32_t last = 0;
};
// 335: the own world-tour formation records; `count` overrides the number
// written before them (a count the body cannot hold).
OutMessage MakeFormationRecords(const std::vector<FormationRecordFields>& records, int count = -1);
// The user profile block: 1236 bytes, zero but the team id at byte 38,
// then its five values.
struct ProfileFields {
    std::uint32_t serial = 0;  // the block's first word: the team serial
    std::uint32_t teamId = 0;
    std::uint16_t first = 0;
    std::uint32_t lp = 0, teamPoints = 0;
    std::uint16_t counter = 0;
    std::uint32_t gp = 0;
    // Inline in the block: the nickname at byte 4 (17 characters), the
    // world-tour record's words at byte 85 (wins 0, losses 2,
    // disconnections 3, points 6, rating 7), the overall record's wins,
    // losses and disconnections at 545, 553 and 557, the best and the
    // current difficulty at 516 and 518.
    std::u16string nickname;
    // The user's own team name at byte 42 (17 characters), the name a team
    // of a negative id goes by.
    std::u16string ownTeamName;
    std::array<std::uint32_t, 8> tour {};
    std::array<std::uint32_t, 3> overall {};
    std::int16_t bestDifficulty = 0, difficulty = 0;
    // The world-tour rating at byte 1162.
    std::uint32_t rating = 0;
};
// A room user's team record (messages 48 and 56): a 24-byte tail, the
// profile, the players (short form), the four 134-byte tactic sets, no
// quests, the free data and no ids; `formation` is the first tactic set's
// formation id (the sets are zero otherwise).
void PutRoomUserTeam(Writer& w, const ProfileFields& profile, const std::vector<DeckPlayer>& players,
                     const std::vector<FreeDataFields>& freeData, std::uint32_t formation = 0);
// 136: the own profile and squad (players in their short form).
OutMessage MakeMyTeamUpdate(const ProfileFields& profile, const std::vector<DeckPlayer>& players);
// 170: the profile's counter (its second u16 value).
OutMessage MakeTeamCounterUpdate(std::uint16_t value);

// A deck as the user team record carries it (27 bytes).
struct DeckFields {
    std::uint32_t kind = 0;
    std::uint8_t active = 0;
    std::uint32_t id = 0;
    std::uint8_t targetMode = 0;
    std::uint32_t condition = 0, ability1 = 0, ability2 = 0, remaining = 0;
    std::uint8_t rechargeable = 0;
};
// 41: the user team record: two u32, the name, a flag, ten u32, u16, u32,
// the profile, the cards with their prices, the players (short form),
// quests, free data, badges, two flags, the fellowship member, u8, three
// u32, four texts, a 536-byte block; then, with their switches, the
// formation records (36), the decks (46) and the co-op records (52: u32,
// 32 zero bytes, the results, each with its count of 27-byte entries).
struct UserTeamInfo {
    std::array<std::uint32_t, 2> header {};
    std::u16string name;
    std::uint8_t flag = 0;
    std::array<std::uint32_t, 10> values {};
    std::uint16_t word = 0;
    std::uint32_t value = 0;
    ProfileFields profile;
    std::vector<CardRecord> cards;
    std::vector<DeckPlayer> players;
    std::vector<QuestFields> quests;
    std::vector<FreeDataFields> freeData;
    std::vector<std::uint32_t> badges;
    std::array<std::uint8_t, 2> flags {};
    FellowshipMember member;
    std::uint8_t memberByte = 0;
    std::array<std::uint32_t, 3> memberValues {};
    std::array<std::u16string, 4> texts;
    std::uint8_t blockFill = 0;
    std::vector<FormationRecordFields> formationRecords;
    std::vector<DeckFields> decks;
    std::uint32_t coopValue = 0;
    std::vector<std::uint32_t> coopResults;
    // Co-op record popup: {played, won} of levels 0-3 and whole runs,
    // written after the filler results above.
    std::array<std::array<std::uint32_t, 2>, 4> coopLevels {};
    std::vector<CoopRunFields> coopRuns;
};
OutMessage MakeUserTeamInfo(const UserTeamInfo& u, bool feature36, bool feature46, bool feature52);
// 345: the user's own decks (u32 count, the 27-byte decks).
OutMessage MakeDeckList(const std::vector<DeckFields>& decks);
// The same with the nation's switches 36, 46 and 52, as its client reads it.
OutMessage MakeUserTeamInfoForNation(const UserTeamInfo& u, int nation);

} // namespace ob2test
