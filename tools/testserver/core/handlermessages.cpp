/*
 * Builds server messages by writing fields into a Writer and wrapping the bytes with a message
 * number. Records that several messages share, such as the profile, free data, decks and formation
 * records, have one writer each, so a layout change there reaches each message that uses it. The
 * stamp-card date functions share one piece of state, the local day of the first clock look, which
 * stays fixed for the life of the process. The user team record is the largest body, and its last
 * sections depend on feature switches that must agree with the reader's.
 */
#include "tools/testserver/core/handlermessages.h"

#include <chrono>
#include <cstring>

#include "platform/base/clocks.h"

#include "client/data/static/features.h"

namespace ob2test {

namespace {

// The casts keep the bits of negative values: -1 goes out as four 0xFF bytes.
void WriteFreeData(Writer& w, const FreeDataFields& f)
{
    w.U32(std::uint32_t(f.key)).U32(std::uint32_t(f.arg1)).U32(std::uint32_t(f.arg2)).U32(std::uint32_t(f.arg3));
    w.Str(f.text).U8(f.flag);
}

} // namespace

OutMessage MakeBadgeList(const std::vector<std::uint32_t>& badges)
{
    Writer w;
    w.U32(std::uint32_t(badges.size()));
    for (std::uint32_t b : badges)
        w.U32(b);
    return OutMessage::Make(94, w.bytes());
}

OutMessage MakeQuestComplete(const QuestFields& q)
{
    Writer w;
    WriteQuest(w, q);
    return OutMessage::Make(128, w.bytes());
}

OutMessage MakeDailyQuestStart(const QuestFields& q, const FreeDataFields& f)
{
    Writer w;
    WriteQuest(w, q);
    WriteFreeData(w, f);
    return OutMessage::Make(129, w.bytes());
}

OutMessage MakeFreeData(const FreeDataFields& f)
{
    Writer w;
    WriteFreeData(w, f);
    return OutMessage::Make(130, w.bytes());
}

OutMessage MakeTrainingRecord(const FreeDataFields& f)
{
    Writer w;
    w.U32(0);
    WriteFreeData(w, f);
    w.U32(0).U8(0).U8(0);
    return OutMessage::Make(133, w.bytes());
}

OutMessage MakeCollectWordEvent(std::uint32_t value, const std::u16string& word,
                                const std::vector<std::uint32_t>& counts, const std::u16string& text)
{
    Writer w;
    w.U32(value).Str(word);
    // No count precedes these, so the list must hold one entry per character of the word;
    // otherwise the text after it is read from the wrong place.
    for (std::uint32_t c : counts)
        w.U32(c);
    w.Str(text);
    return OutMessage::Make(149, w.bytes());
}

OutMessage MakeEventPopup() { return OutMessage::Make(153); }

OutMessage MakeWeeklyLeaderBoard(std::uint8_t mark, std::uint32_t value, std::uint32_t user, std::uint8_t second,
                                 const std::u16string& text)
{
    Writer w;
    w.U8(mark).U32(value).U32(user).U8(second).Str(text);
    return OutMessage::Make(185, w.bytes());
}

OutMessage MakeWeeklyLeaderSelected(std::uint8_t mission)
{
    Writer w;
    w.U8(mission);
    return OutMessage::Make(186, w.bytes());
}

OutMessage MakeDailyStampCard(const StampCard& card)
{
    Writer w;
    // The leading byte is the sub-code of message 334: 0 here for the full card, 1 for a result,
    // or the bare code from MakeDailyStampCode.
    w.U8(0).U32(0).U32(std::uint32_t(card.first)); // header, mission kind
    w.Raw(card.blockA.data(), card.blockA.size()).Raw(card.blockB.data(), card.blockB.size());
    for (std::uint16_t v : card.start)
        w.U16(v);
    for (std::uint16_t v : card.second)
        w.U16(v);
    w.Raw(card.stamps.data(), card.stamps.size());
    // Rounds the 14 stamp bytes up to 16, so the last value starts at offset 68, a multiple of
    // four, counted from the mission kind.
    w.U16(0); // alignment
    w.U32(std::uint32_t(card.last));
    return OutMessage::Make(334, w.bytes());
}

// Uses only year, month and day, so any two times on one date give the same number. The second day
// of 1970 gives 1. The date must be a valid one.
int LocalDayNumber(const SYSTEMTIME& date)
{
    using namespace std::chrono;
    const sys_days day = year_month_day {year {date.wYear}, month {date.wMonth}, std::chrono::day {date.wDay}};
    return static_cast<int>(day.time_since_epoch().count());
}

namespace {
SYSTEMTIME LocalNow()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return now;
}

int FirstDay()
{
    // Initialised once, on the first call, and kept after midnight. Reading the clock on each call
    // would move a card's start date along with today, and its day would never advance.
    static const int first = LocalDayNumber(LocalNow());
    return first;
}
} // namespace

std::array<std::uint16_t, 8> StampCardDate(int days)
{
    using namespace std::chrono;
    // Subtracting in whole days lets the calendar handle month and year ends: one day before the
    // first of a month is the last day of the month before.
    const year_month_day d {sys_days {std::chrono::days {FirstDay() - days}}};
    const weekday w {sys_days {d}};
    // SYSTEMTIME places the weekday before the day and counts it from Sunday as 0, as c_encoding
    // does. The four zeros are the time of day, midnight.
    return {static_cast<std::uint16_t>(int(d.year())), static_cast<std::uint16_t>(unsigned(d.month())),
            static_cast<std::uint16_t>(w.c_encoding()), static_cast<std::uint16_t>(unsigned(d.day())), 0, 0, 0, 0};
}

// With daysAgo 3 and firstDay 20000, a `now` on day 20000 gives 3 and one on day 20001 gives 4.
int StampCardToday(int daysAgo, int firstDay, const SYSTEMTIME& now) { return daysAgo + LocalDayNumber(now) - firstDay; }

int StampCardToday(int daysAgo) { return StampCardToday(daysAgo, FirstDay(), LocalNow()); }

OutMessage MakeDailyStampResult(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    Writer w;
    w.U8(1).U32(a).U32(b).U32(c);
    return OutMessage::Make(334, w.bytes());
}

OutMessage MakeDailyStampCode(std::uint8_t code)
{
    Writer w;
    w.U8(code);
    return OutMessage::Make(334, w.bytes());
}

OutMessage MakePeerDisconnect(std::uint32_t type, std::uint32_t index)
{
    Writer w;
    w.U32(type).U32(index);
    return OutMessage::Make(17, w.bytes());
}

OutMessage MakeSwapSlots(std::uint8_t a, std::uint8_t b)
{
    Writer w;
    w.U8(a).U8(b);
    return OutMessage::Make(47, w.bytes());
}

OutMessage MakeLeaveRoom(std::uint8_t flag, const std::u16string& text)
{
    Writer w;
    w.U8(flag).Str(text);
    return OutMessage::Make(63, w.bytes());
}

OutMessage MakeQuickMatchStart(std::uint8_t mode, std::uint8_t result, const std::u16string& text)
{
    Writer w;
    w.U8(mode).U8(result);
    // For any other result the body ends after two bytes, without even an empty text.
    if (result == 0)
        w.Str(text);
    return OutMessage::Make(78, w.bytes());
}

OutMessage MakeTeamResult(std::uint16_t id, std::uint8_t result, const Bytes& team)
{
    Writer w;
    w.U8(result).Raw(team);
    return OutMessage::Make(id, w.bytes());
}

OutMessage MakeNewLeagueResult(std::uint8_t result, std::uint32_t teamId, const Bytes& team)
{
    Writer w;
    w.U8(result).U8(0).U8(0).U32(teamId).Raw(team);
    return OutMessage::Make(119, w.bytes());
}

OutMessage MakeLeagueGradeChange(std::uint8_t grade, std::uint8_t kind)
{
    Writer w;
    w.U8(grade).U8(kind);
    return OutMessage::Make(126, w.bytes());
}

OutMessage MakeOfflineGameResult(const std::u16string& definition)
{
    Writer section;
    section.Str(definition);
    // The plain part stays empty; the counted text travels only in the compressed section.
    OutMessage m = OutMessage::Make(184);
    m.AppendCompressed(section.bytes());
    return m;
}

namespace {

void WriteFormationRecords(Writer& w, const std::vector<FormationRecordFields>& records, int count)
{
    // A negative count means the real number of records. Any other value is written as given,
    // while the records still all follow: count 5 with two records announces 5 and sends two of 88
    // bytes each.
    w.U32(count < 0 ? static_cast<std::uint32_t>(records.size()) : static_cast<std::uint32_t>(count));
    for (const FormationRecordFields& r : records) {
        w.U32(r.formation).U32(r.against);
        for (std::uint32_t v : r.stats)
            w.U32(v);
        w.U32(r.last);
    }
}

// Offsets are bytes within the 1236-byte block, and many are unaligned, so values are stored byte
// by byte. The five values after it bring the whole to 1252 bytes.
void WriteProfile(Writer& w, const ProfileFields& profile)
{
    Bytes block(1236, 0);
    for (int i = 0; i < 4; ++i) {
        block[i] = static_cast<std::uint8_t>(profile.serial >> (8 * i));
        block[38 + i] = static_cast<std::uint8_t>(profile.teamId >> (8 * i));
    }
    const auto put32 = [&block](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            block[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Seventeen characters fill bytes 4 to 37, right up to the team id at 38. Longer names are cut
    // there, and a name of exactly 17 has no terminating zero.
    for (std::size_t i = 0; i < profile.nickname.size() && i < 17; ++i) {
        block[4 + 2 * i] = static_cast<std::uint8_t>(profile.nickname[i]);
        block[5 + 2 * i] = static_cast<std::uint8_t>(profile.nickname[i] >> 8);
    }
    for (std::size_t i = 0; i < profile.ownTeamName.size() && i < 17; ++i) {
        block[42 + 2 * i] = static_cast<std::uint8_t>(profile.ownTeamName[i]);
        block[43 + 2 * i] = static_cast<std::uint8_t>(profile.ownTeamName[i] >> 8);
    }
    for (std::size_t i = 0; i < profile.tour.size(); ++i)
        put32(85 + 4 * i, profile.tour[i]);
    put32(545, profile.overall[0]);
    put32(553, profile.overall[1]);
    put32(557, profile.overall[2]);
    put32(1162, profile.rating);
    for (int i = 0; i < 2; ++i) {
        block[516 + i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(profile.bestDifficulty) >> (8 * i));
        block[518 + i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(profile.difficulty) >> (8 * i));
    }
    w.Raw(block).U16(profile.first).U32(profile.lp).U32(profile.teamPoints).U16(profile.counter).U32(profile.gp);
}

}  // namespace

OutMessage MakeFormationRecords(const std::vector<FormationRecordFields>& records, int count)
{
    Writer w;
    WriteFormationRecords(w, records, count);
    return OutMessage::Make(335, w.bytes());
}

void PutRoomUserTeam(Writer& w, const ProfileFields& profile, const std::vector<DeckPlayer>& players,
                     const std::vector<FreeDataFields>& freeData, std::uint32_t formation)
{
    w.Raw(Bytes(24, 0));
    WriteProfile(w, profile);
    w.U8(static_cast<std::uint8_t>(players.size()));
    for (const DeckPlayer& p : players)
        WriteShortPlayer(w, p);
    // The formation plus 532 zero bytes make up the four tactic sets, 536 bytes in all. The zero
    // word after them is the quest count.
    w.U32(formation).Raw(Bytes(4 * 134 - 4, 0)).U32(0);
    w.U32(static_cast<std::uint32_t>(freeData.size()));
    for (const FreeDataFields& f : freeData)
        WriteFreeData(w, f);
    w.U32(0);
}

OutMessage MakeMyTeamUpdate(const ProfileFields& profile, const std::vector<DeckPlayer>& players)
{
    Writer w;
    WriteProfile(w, profile);
    w.U8(static_cast<std::uint8_t>(players.size()));
    for (const DeckPlayer& p : players)
        WriteShortPlayer(w, p);
    return OutMessage::Make(136, w.bytes());
}

OutMessage MakeTeamCounterUpdate(std::uint16_t value)
{
    Writer w;
    w.U16(value);
    return OutMessage::Make(170, w.bytes());
}

namespace {

void WriteDecks(Writer& w, const std::vector<DeckFields>& decks)
{
    w.U32(static_cast<std::uint32_t>(decks.size()));
    for (const DeckFields& d : decks)
        w.U32(d.kind).U8(d.active).U32(d.id).U8(d.targetMode).U32(d.condition).U32(d.ability1).U32(d.ability2)
            .U32(d.remaining).U8(d.rechargeable);
}

}  // namespace

OutMessage MakeDeckList(const std::vector<DeckFields>& decks)
{
    Writer w;
    WriteDecks(w, decks);
    return OutMessage::Make(345, w.bytes());
}

// Optional sections leave no marker when absent, so a reader with different switches would misread
// the rest of the body.
OutMessage MakeUserTeamInfo(const UserTeamInfo& u, bool feature36, bool feature46, bool feature52)
{
    Writer w;
    w.U32(u.header[0]).U32(u.header[1]).Str(u.name).U8(u.flag);
    for (std::uint32_t v : u.values)
        w.U32(v);
    w.U16(u.word).U32(u.value);
    WriteProfile(w, u.profile);
    PutCardPool(w, u.cards);
    w.U8(static_cast<std::uint8_t>(u.players.size()));
    for (const DeckPlayer& p : u.players)
        WriteShortPlayer(w, p);
    w.U32(static_cast<std::uint32_t>(u.quests.size()));
    for (const QuestFields& q : u.quests)
        WriteQuest(w, q);
    w.U32(static_cast<std::uint32_t>(u.freeData.size()));
    for (const FreeDataFields& f : u.freeData)
        WriteFreeData(w, f);
    w.U32(static_cast<std::uint32_t>(u.badges.size()));
    for (std::uint32_t b : u.badges)
        w.U32(b);
    w.U8(u.flags[0]).U8(u.flags[1]);
    PutFellowshipMember(w, u.member);
    w.U8(u.memberByte);
    for (std::uint32_t v : u.memberValues)
        w.U32(v);
    for (const std::u16string& t : u.texts)
        w.Str(t);
    w.Raw(Bytes(536, u.blockFill));
    if (feature36)
        WriteFormationRecords(w, u.formationRecords, -1);
    if (feature46)
        WriteDecks(w, u.decks);
    if (feature52) {
        w.U32(u.coopValue);
        for (const auto& level : u.coopLevels)
            w.U32(level[0]).U32(level[1]);
        // One byte counts both lists together, so their combined size must stay within 255.
        w.U8(static_cast<std::uint8_t>(u.coopResults.size() + u.coopRuns.size()));
        // Each number is a match count for a filler run with the same head as WriteCoopRun's. A
        // value of 2 gives 10 head bytes and 54 of filler; values must fit the one-byte count.
        for (std::uint32_t entries : u.coopResults)
            w.U32(1).U8(2).U32(3).U8(static_cast<std::uint8_t>(entries)).Raw(Bytes(27 * entries, 0x5C));
        // Co-op record popup: whole runs.
        for (const CoopRunFields& run : u.coopRuns)
            WriteCoopRun(w, run);
    }
    return OutMessage::Make(41, w.bytes());
}

OutMessage MakeUserTeamInfoForNation(const UserTeamInfo& u, int nation)
{
    // Takes the switches from the nation's own feature map, so the sections written are those
    // switched on for that nation.
    ZMap<eFeatures, int, eFeatures> features;
    FillFeatureMap(features, nation);
    return MakeUserTeamInfo(u, IsFeatureOn(features, 36), IsFeatureOn(features, 46), IsFeatureOn(features, 52));
}

}  // namespace ob2test
