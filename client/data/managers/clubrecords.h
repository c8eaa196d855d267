#pragma once
// The records the club messages carry: a club, a member as the member list
// shows it, an entry of a club league table, the club league with its
// entries by user number, the club room and the league tour room rows. Each
// is a list row (CTRLDATA) so that the club lists can show it, with the
// sort keys those lists sort by. The meaning of the values kept by position
// lies with the club screens and the server: the client stores, copies and
// sorts them.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/freedata.h"
#include "client/data/static/sortkey.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;

namespace Club {

// A club. On the wire: club id, name, the four mark values, the leader's
// name, the member count, a further u32, the introduction, the
// notice, the founding date (16 bytes) and the leader's user number.
struct SClubInfo : CTRLDATA
{
    std::int32_t row = -1; // the list's row number, not on the wire
    std::uint32_t clubId = 0;
    ZXStringW name;
    // The mark's character and background numbers, the insignia number and
    // the main screen's skin (0 to 6).
    std::uint32_t mark[4] = {};
    ZXStringW leaderName;
    std::uint32_t memberCount = 0;
    std::uint32_t value = 0;
    ZXStringW introduction;
    ZXStringW notice;
    SYSTEMTIME founded {};
    std::uint32_t leaderUserNo = 0;

    bool Exists() const { return static_cast<std::int32_t>(clubId) > 0; }
    std::uint32_t Skin() const { return mark[3]; }
    // "club\new\insignia_%d" with the insignia number.
    ZXStringW InsigniaImage() const;
};
void ReadClubInfo(CInPacket& in, SClubInfo& club);
// Every field after the list-row base, the row number included.
void CopyClubInfo(const SClubInfo& from, SClubInfo& to);
// Key 1: the member count.
SSortKey GetSortKey(const SClubInfo& club, int key);

// A club member as the member list shows it. On the wire: u32, u32, u32
// (user id), u32, name, u32 x 4, u32 (the value after the gap), three
// 16-byte dates, FreeData, u32, u32 (online flag), u32, string, u32, u32.
struct SClubMemberInfo : CTRLDATA
{
    static constexpr int kUserIdValue = 2;

    std::int32_t row = -1; // not on the wire
    std::uint32_t head[4] = {}; // head[2]: the member's user id
    ZXStringW name;
    std::uint32_t values[4] = {};
    std::uint32_t gap = 0; // not on the wire
    std::uint32_t afterGap = 0;
    SYSTEMTIME dates[3] = {};
    FreeData freeData;
    std::uint32_t value = 0;
    ZXStringW screenTexts[2]; // filled by the club screens, not on the wire
    std::uint32_t online = 0;
    std::uint32_t value2 = 0;
    ZXStringW text;
    std::uint32_t tail[2] = {};

    std::uint32_t UserId() const { return head[kUserIdValue]; }
    // The grade (1 the leader, 2 to 4 members), the state, the online
    // state, the join time and the time of the last online change.
    std::uint32_t Grade() const { return values[0]; }
    void SetGrade(std::uint32_t g) { values[0] = g; }
    std::uint32_t State() const { return value; }
    void SetState(std::uint32_t s) { value = s; }
    SYSTEMTIME& JoinTime() { return dates[1]; }
    SYSTEMTIME& OnlineChangeTime() { return dates[2]; }
    // The league tour's points of the member, and the target league of the
    // tour when the member last saw its conquest notice.
    std::uint32_t TourPoints() const { return tail[0]; }
    std::uint32_t TourStamp() const { return tail[1]; }
};
void ReadMemberInfo(CInPacket& in, SClubMemberInfo& member);
// A member list's count and records (the count refused past the body by the
// smallest record's size).
std::vector<SClubMemberInfo> ReadMemberList(CInPacket& in);
// 1 the row number, 2 the value before the name, 3 the name, 4 to 7 the four
// values after it, 8 the value not on the wire, 9 the one after it, 10 and
// 11 the screens' texts.
SSortKey GetSortKey(const SClubMemberInfo& member, int key);

// One entry of a club league table. Of the thirteen values: [1] starts at
// -1, [2] is the place, [3] the key the league stores the entry under (the
// member's user number), [4], [5] and [11] the ranking values, [6] to [10]
// wins, draws, losses, goals scored and goals conceded. On the wire: 13 x
// u32, a 16-byte date, the name, u32.
struct SClubLeagueRecord : CTRLDATA
{
    static constexpr int kPlace = 2, kKey = 3;

    SClubLeagueRecord() { values[1] = static_cast<std::uint32_t>(-1); }

    std::uint32_t values[13] = {};
    SYSTEMTIME date {};
    ZXStringW name;
    std::uint32_t last = 0;

    std::int32_t Key() const { return static_cast<std::int32_t>(values[kKey]); }
};
void ReadLeagueRecord(CInPacket& in, SClubLeagueRecord& entry);
// 1 the place, 2 the name, 3 to 10 the fifth to the twelfth value.
SSortKey GetSortKey(const SClubLeagueRecord& entry, int key);

// The league entries by user number.
using ClubLeagueRecords = ZMap<int, SClubLeagueRecord, int>;

// The league of a club: four values (the club id, then the stage: -1 fresh,
// the screens show that no league runs unless it is positive), six values,
// three dates, a value and the entries. On the wire: 4 x u32, 6 x u32, three
// 16-byte dates, u32, then u32 entry count and the entries.
struct SClubLeague : CTRLDATA
{
    SClubLeague() { head[1] = static_cast<std::uint32_t>(-1); }

    std::uint32_t head[4] = {};
    std::uint32_t values[6] = {};
    SYSTEMTIME dates[3] = {};
    std::uint32_t value = 0;
    ClubLeagueRecords entries;

    std::uint32_t ClubId() const { return head[0]; }
    std::int32_t Stage() const { return static_cast<std::int32_t>(head[1]); }
};
// The entries are emptied first; each is stored under its key, a later entry
// with the same key replacing the earlier one.
void ReadClubLeague(CInPacket& in, SClubLeague& league);

// A league tour room (message 324): the channel server that holds it, a
// value that must not be 0 for the room to be joined, its kind (players a
// team: 2, 3 or 4; the lobby's user limits index it), its number on that
// server, the title, the password (empty for an open room; it stays in this
// record: never logged, shown or stored elsewhere), its state (3 waiting
// for players, 7 playing) and the users in it.
struct SClubLeagueTourRoom : CTRLDATA
{
    static constexpr std::uint32_t kWaiting = 3, kPlaying = 7;

    std::uint32_t server = 0, number = 0, open = 0;
    std::uint8_t kind = 0;
    ZXStringW title, password;
    std::uint32_t state = 0, users = 0;
};
void ReadMessage324Record(CInPacket& in, SClubLeagueTourRoom& room);

// The club room (messages 293 and 325, the league tour screen). On the
// wire: u32, u32, a 16-byte date, 4 x u32, u8 (kept as 32 bits), string,
// u32, 32 raw bytes, u32, u32. The tour rooms are not on the wire: message
// 324 fills them.
struct SClubRoomInfo : CTRLDATA
{
    static constexpr int kRawBytes = 32;

    std::uint32_t first = 65;
    std::uint32_t second = 0;
    SYSTEMTIME date {};
    std::uint32_t values[4] = {};
    std::uint32_t flag = 0;
    ZXStringW text;
    std::uint32_t value = 0;
    std::uint8_t raw[kRawBytes] = {};
    std::uint32_t tail[2] = {};
    ZList<SClubLeagueTourRoom> tourRooms;

    // The league tour state the record carries: the league the club plays
    // (65 fresh), its league points, the world conquests, the world flag,
    // the league last conquered and the points of the club's last tour
    // match (the first value after the raw bytes).
    std::int32_t CurrentLeague() const { return static_cast<std::int32_t>(first); }
    std::int32_t LeaguePoints() const { return static_cast<std::int32_t>(second); }
    std::int32_t ConquestLevel() const { return static_cast<std::int32_t>(values[0]); }
    // The club's tour record: wins, draws and losses; and when the league
    // it plays started (year 0: not set).
    std::uint32_t Wins() const { return values[1]; }
    std::uint32_t Draws() const { return values[2]; }
    std::uint32_t Losses() const { return values[3]; }
    const SYSTEMTIME& LeagueStart() const { return date; }
    bool WorldConquered() const { return flag != 0; }
    std::int32_t TargetLeague() const { return static_cast<std::int32_t>(value); }
    std::int32_t LastMatchPoints() const { return static_cast<std::int32_t>(tail[0]); }
    // The tour's state as a fresh club has it: the first league, no points,
    // record, start date, conquests or last match; the rooms stay.
    void ResetTourState()
    {
        first = 65;
        second = 0;
        date = SYSTEMTIME {};
        for (std::uint32_t& v : values)
            v = 0;
        flag = 0;
        value = 0;
        tail[0] = 0;
    }
};
void ReadClubRoom(CInPacket& in, SClubRoomInfo& room);

// A short member row: the row number, two values, a number, the name and
// a last number (1 fresh). Keys: 0 the number before the name, 1 the name,
// 2 the last number.
struct SClubMemberInfoLite : CTRLDATA
{
    std::int32_t row = -1;
    std::uint32_t values[2] = {};
    std::uint32_t number = 0;
    ZXStringW name;
    std::uint32_t last = 1;
};
SSortKey GetSortKey(const SClubMemberInfoLite& member, int key);

// A member row with its grade: three values, a text, a value, a date and a
// second text. Keys: 2 the first text, 3 the value after it, 4 the third
// value, 5 the second text.
struct SClubMemberInfoLite_grade : CTRLDATA
{
    std::int32_t row = -1;
    std::uint32_t values[3] = {};
    ZXStringW text1;
    std::uint32_t value = 0;
    SYSTEMTIME date {};
    ZXStringW text2;
};
SSortKey GetSortKey(const SClubMemberInfoLite_grade& member, int key);

// A request to join the club: three values, a text, five values, a date, a
// second text and a value. Keys: 5 the third value, 6 the first text, 7 to
// 11 the five values, 12 the second text.
struct SClubJoinMember : CTRLDATA
{
    std::int32_t row = -1;
    std::uint32_t head[3] = {};
    ZXStringW text1;
    std::uint32_t values[5] = {};
    SYSTEMTIME date {};
    ZXStringW text2;
    std::uint32_t last = 0;
};
SSortKey GetSortKey(const SClubJoinMember& member, int key);

// The entry the grade screens write: u32, u32, string, u32, u32.
struct SClubGradeEntry
{
    std::uint32_t a = 0, b = 0;
    ZXStringW name;
    std::uint32_t c = 0, d = 0;
};
void WriteGradeEntry(CSendPacket& out, const SClubGradeEntry& entry);

// A locker-room comment with its replies. On the wire: u32 x 5, the author,
// u32, the text, u32, FreeData, a 16-byte date, u32, a 16-byte date; the
// replies and the two last values are not on the wire.
struct SClubLockerRoomCommentItem : CTRLDATA
{
    std::uint32_t head[5] = {0, 0, 0, 12, 2};
    ZXStringW author;
    std::uint32_t value = 0;
    ZXStringW text;
    std::uint32_t value2 = 4;
    FreeData freeData;
    SYSTEMTIME date {};
    std::uint32_t value3 = 0;
    SYSTEMTIME date2 {};
    std::vector<SClubLockerRoomCommentItem> replies;
    std::uint32_t tail[2] = {};
};
void ReadLockerComment(CInPacket& in, SClubLockerRoomCommentItem& item);
// Everything, each reply copied the same way.
void CopyLockerComment(const SClubLockerRoomCommentItem& from, SClubLockerRoomCommentItem& to);
// Everything but the replies and the two last values.
void CopyLockerCommentHeader(const SClubLockerRoomCommentItem& from, SClubLockerRoomCommentItem& to);

// 0 when now is after the league's second date; 1 when now lies between
// the third and the second; 2 otherwise.
int GetLeaguePhase(const SClubLeague& league, const SYSTEMTIME& now);
// Kind 2, 3 and 4: the fourth, fifth and sixth of the six values; else 0.
std::uint32_t GetLeagueValue(const SClubLeague& league, int kind);

// Sorts the entries by the three ranking values (descending), gives each
// its place (entries tied on all three share the place of the first of
// them), counts the entries of places 0 to 3 into counts and pools the
// prizes of shared places into the first of them (never beyond place 3).
// counts starts at what the caller holds (zeros for a fresh ranking).
void RankLeague(int counts[4], std::vector<SClubLeagueRecord>& entries, std::int32_t prizes[4]);

// "%d승 %d무 %d패 (%d득점 %d실점)" with the entry's results.
std::u16string FormatLeagueRecord(const SClubLeagueRecord& entry);
// The club league popups' order of members: a member without a second date
// (year 0) after one with it; then the larger value after the gap first,
// the smaller first value after the name first, the earlier second date
// first. Negative when a goes first.
int CompareLeagueMembers(const SClubMemberInfo& a, const SClubMemberInfo& b);

// "%d.%02d.%02d~%d.%02d.%02d": the first and the second date.
std::u16string FormatLeaguePeriod(const SClubLeague& league);
// The second and the third date and the day count.
std::u16string FormatLeaguePeriodWithDays(const SClubLeague& league);
// "%d일" with the day count.
std::u16string FormatLeagueDays(const SClubLeague& league);
// The time from now until the second date in minutes, hours or days.
std::u16string FormatTimeLeft(const SClubLeague& league, const SYSTEMTIME& now);
// The whole days from the second to the third date (both at midnight), plus
// one.
int LeagueDayCount(const SClubLeague& league);

} // namespace Club
