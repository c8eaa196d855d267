// The club records: readers in wire order, copies and sort keys.
#include "client/data/managers/clubrecords.h"

#include "client/core/app/timeutil.h"
#include "client/core/app/translatedformat.h"
#include "client/net/packet.h"

#include <algorithm>

namespace Club {

namespace {

// Reads club messages from packets into list-row records, and copies, ranks, formats and orders
// those records. The readers take fields strictly in wire order and leave fields that are not on
// the wire as they were; a list or league reader first bounds its entry count by the smallest
// record size. The GetSortKey overloads map a column number to a key, going through Number, which
// turns stored u32 values into signed ones so that 0xFFFFFFFF sorts as -1. The league functions
// share the three dates and the ranking values that ReadClubLeague fills.
SSortKey Number(std::uint32_t v) { return SSortKey(static_cast<std::int32_t>(v)); }

// The smallest entry of a league table on the wire: 13 x u32, a date, an
// empty name and the last value.
constexpr std::uint32_t kLeagueRecordMinBytes = 13 * 4 + 16 + 2 + 4;

} // namespace

ZXStringW SClubInfo::InsigniaImage() const { return ZXStringW::Formatted(u"club\\new\\insignia_%d", mark[2]); }

// The row number and the list-row base are not touched, so a record already shown in a list can be
// read again in place.
void ReadClubInfo(CInPacket& in, SClubInfo& club)
{
    club.clubId = in.ReadU32();
    club.name = in.ReadString();
    for (std::uint32_t& v : club.mark)
        v = in.ReadU32();
    club.leaderName = in.ReadString();
    club.memberCount = in.ReadU32();
    club.value = in.ReadU32();
    club.introduction = in.ReadString();
    club.notice = in.ReadString();
    club.founded = ReadSystemTime(in);
    club.leaderUserNo = in.ReadU32();
}

void CopyClubInfo(const SClubInfo& from, SClubInfo& to)
{
    CTRLDATA& base = to;
    // The whole-struct assignment below also overwrites the list-row base, so the target's own
    // base is saved here and put back afterwards. Copying this way picks up a newly added field
    // without a change here.
    const CTRLDATA kept = base;
    to = from;
    base = kept;
}

SSortKey GetSortKey(const SClubInfo& club, int key)
{
    // Any other key gives the same empty text for every club, so it expresses no order between
    // them.
    return key == 1 ? Number(club.memberCount) : SSortKey(ZXStringW());
}

// The order of the reads is the wire format: one read too many or too few shifts every later field
// and every later member of a list. The row, the gap value and the screen texts keep what the
// record held before.
void ReadMemberInfo(CInPacket& in, SClubMemberInfo& member)
{
    for (std::uint32_t& v : member.head)
        v = in.ReadU32();
    member.name = in.ReadString();
    for (std::uint32_t& v : member.values)
        v = in.ReadU32();
    member.afterGap = in.ReadU32();
    for (SYSTEMTIME& d : member.dates)
        d = ReadSystemTime(in);
    member.freeData.Read(in);
    member.value = in.ReadU32();
    member.online = in.ReadU32();
    member.value2 = in.ReadU32();
    member.text = in.ReadString();
    for (std::uint32_t& v : member.tail)
        v = in.ReadU32();
}

std::vector<SClubMemberInfo> ReadMemberList(CInPacket& in)
{
    // The fixed fields of a member record and its empty strings and free data.
    constexpr std::uint32_t kMemberMinBytes = 13 * 4 + 2 + 2 + 3 * 16 + (4 * 4 + 2 + 1);
    // The vector is allocated in full before the first record is read, which is why the count has
    // to be bounded first. Each element starts from its defaults, so the row is -1 and the gap
    // value 0 after reading.
    std::vector<SClubMemberInfo> members(in.ReadBoundedCount(4, kMemberMinBytes));
    for (SClubMemberInfo& m : members)
        ReadMemberInfo(in, m);
    return members;
}

SSortKey GetSortKey(const SClubMemberInfo& member, int key)
{
    switch (key) {
    case 1:
        return SSortKey(member.row);
    case 2:
        return Number(member.head[3]);
    case 3:
        return SSortKey(member.name);
    case 4:
    case 5:
    case 6:
    case 7:
        // Keys 4 to 7 map to values[0] to values[3]; key 6, for example, sorts by values[2].
        return Number(member.values[key - 4]);
    case 8:
        return Number(member.gap);
    case 9:
        return Number(member.afterGap);
    case 10:
    case 11:
        return SSortKey(member.screenTexts[key - 10]);
    default:
        return SSortKey(ZXStringW());
    }
}

void ReadLeagueRecord(CInPacket& in, SClubLeagueRecord& entry)
{
    for (std::uint32_t& v : entry.values)
        v = in.ReadU32();
    entry.date = ReadSystemTime(in);
    entry.name = in.ReadString();
    entry.last = in.ReadU32();
}

SSortKey GetSortKey(const SClubLeagueRecord& entry, int key)
{
    if (key == 1)
        return Number(entry.values[SClubLeagueRecord::kPlace]);
    if (key == 2)
        return SSortKey(entry.name);
    // The offset of one skips values[3], the entry's own key: key 3 reads values[4] and key 10
    // reads values[11].
    if (key >= 3 && key <= 10)
        return Number(entry.values[key + 1]);
    return SSortKey(ZXStringW());
}

void ReadClubLeague(CInPacket& in, SClubLeague& league)
{
    for (std::uint32_t& v : league.head)
        v = in.ReadU32();
    for (std::uint32_t& v : league.values)
        v = in.ReadU32();
    for (SYSTEMTIME& d : league.dates)
        d = ReadSystemTime(in);
    league.value = in.ReadU32();
    // Emptied before the count is read, so a league sent with no entries does not keep those of an
    // earlier message.
    league.entries.RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(4, kLeagueRecordMinBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        // A fresh entry for each pass, so nothing carries over from the one before; its key is
        // known only once the record has been read.
        SClubLeagueRecord entry;
        ReadLeagueRecord(in, entry);
        league.entries.GetOrAdd(entry.Key()) = entry;
    }
}

// The wire order differs from the order of the members in the struct: open and kind come before
// number, and kind is a single byte.
void ReadMessage324Record(CInPacket& in, SClubLeagueTourRoom& room)
{
    room.server = in.ReadU32();
    room.open = in.ReadU32();
    room.kind = in.ReadU8();
    room.number = in.ReadU32();
    room.title = in.ReadString();
    room.password = in.ReadString();
    room.state = in.ReadU32();
    room.users = in.ReadU32();
}

// The tour rooms are left alone, so reading the club room again does not drop rows already filled
// in.
void ReadClubRoom(CInPacket& in, SClubRoomInfo& room)
{
    room.first = in.ReadU32();
    room.second = in.ReadU32();
    room.date = ReadSystemTime(in);
    for (std::uint32_t& v : room.values)
        v = in.ReadU32();
    // One byte on the wire, widened into a 32-bit field; reading four bytes here would misalign
    // the text that follows.
    room.flag = in.ReadU8();
    room.text = in.ReadString();
    room.value = in.ReadU32();
    in.ReadBytes(room.raw, SClubRoomInfo::kRawBytes);
    for (std::uint32_t& v : room.tail)
        v = in.ReadU32();
}

SSortKey GetSortKey(const SClubMemberInfoLite& member, int key)
{
    switch (key) {
    case 0:
        return Number(member.number);
    case 1:
        return SSortKey(member.name);
    case 2:
        return Number(member.last);
    default:
        return SSortKey(ZXStringW());
    }
}

SSortKey GetSortKey(const SClubMemberInfoLite_grade& member, int key)
{
    switch (key) {
    case 2:
        return SSortKey(member.text1);
    case 3:
        return Number(member.value);
    case 4:
        return Number(member.values[2]);
    case 5:
        return SSortKey(member.text2);
    default:
        return SSortKey(ZXStringW());
    }
}

SSortKey GetSortKey(const SClubJoinMember& member, int key)
{
    if (key == 5)
        return Number(member.head[2]);
    if (key == 6)
        return SSortKey(member.text1);
    // Keys 7 to 11 map to values[0] to values[4].
    if (key >= 7 && key <= 11)
        return Number(member.values[key - 7]);
    if (key == 12)
        return SSortKey(member.text2);
    return SSortKey(ZXStringW());
}

void WriteGradeEntry(CSendPacket& out, const SClubGradeEntry& entry)
{
    out.WriteU32(entry.a);
    out.WriteU32(entry.b);
    out.WriteString(entry.name);
    out.WriteU32(entry.c);
    out.WriteU32(entry.d);
}

// The replies and the two tail values stay as they were, so an item that is reused keeps its old
// replies unless the caller clears them.
void ReadLockerComment(CInPacket& in, SClubLockerRoomCommentItem& item)
{
    for (std::uint32_t& v : item.head)
        v = in.ReadU32();
    item.author = in.ReadString();
    item.value = in.ReadU32();
    item.text = in.ReadString();
    item.value2 = in.ReadU32();
    item.freeData.Read(in);
    item.date = ReadSystemTime(in);
    item.value3 = in.ReadU32();
    item.date2 = ReadSystemTime(in);
}

// Copies field by field rather than by assignment, so that the target's list-row base, replies and
// tail values survive. A field added to the struct must be added here too, or both copy functions
// leave it out.
void CopyLockerCommentHeader(const SClubLockerRoomCommentItem& from, SClubLockerRoomCommentItem& to)
{
    std::copy(std::begin(from.head), std::end(from.head), std::begin(to.head));
    to.author = from.author;
    to.value = from.value;
    to.text = from.text;
    to.value2 = from.value2;
    to.freeData = from.freeData;
    to.date = from.date;
    to.value3 = from.value3;
    to.date2 = from.date2;
}

void CopyLockerComment(const SClubLockerRoomCommentItem& from, SClubLockerRoomCommentItem& to)
{
    // Copying an item onto itself would rebuild its replies as new elements with default list-row
    // bases.
    if (&from == &to)
        return;
    CopyLockerCommentHeader(from, to);
    // Replies are copied one by one into new elements, because assigning the vector would also
    // carry over each reply's list-row base. The recursion goes as deep as the replies are nested.
    std::vector<SClubLockerRoomCommentItem> replies(from.replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i)
        CopyLockerComment(from.replies[i], replies[i]);
    to.replies = std::move(replies);
    to.tail[0] = from.tail[0];
    to.tail[1] = from.tail[1];
}

int GetLeaguePhase(const SClubLeague& league, const SYSTEMTIME& now)
{
    if (SystemTimeDiffSeconds(now, league.dates[1]) > 0)
        return 0;
    if (SystemTimeDiffSeconds(league.dates[1], now) > 0 && SystemTimeDiffSeconds(now, league.dates[2]) > 0)
        return 1;
    return 2;
}

std::uint32_t GetLeagueValue(const SClubLeague& league, int kind)
{
    // Kind 2 gives values[3] and kind 4 gives values[5], the last one; the range check keeps the
    // index inside the array.
    return kind >= 2 && kind <= 4 ? league.values[kind + 1] : 0;
}

namespace {

constexpr int kRankValues[3] = {4, 5, 11};

// Ranking compares as signed, so a stored 0xFFFFFFFF counts as -1 and ranks below 0.
std::int32_t RankValue(const SClubLeagueRecord& e, int i) { return static_cast<std::int32_t>(e.values[kRankValues[i]]); }

// Must test the same values as the sort in RankLeague: that is what puts tied entries next to each
// other, so comparing neighbours finds every tie.
bool SameRanking(const SClubLeagueRecord& a, const SClubLeagueRecord& b)
{
    for (int i = 0; i < 3; ++i)
        if (RankValue(a, i) != RankValue(b, i))
            return false;
    return true;
}

} // namespace

// Places count from 0. With ranking values 9, 7, 7, 5 the places are 0, 1, 1, 3 and fresh counts
// become 1, 2, 0, 1. Prizes 100, 50, 30, 10 then become 100, 80, 0, 10: the shared place holds the
// whole pool, not a share for each entry.
void RankLeague(int counts[4], std::vector<SClubLeagueRecord>& entries, std::int32_t prizes[4])
{
    // A stable sort: entries tied on all three values keep the order they
    // came in, whatever the library.
    std::stable_sort(entries.begin(), entries.end(), [](const SClubLeagueRecord& a, const SClubLeagueRecord& b) {
        for (int i = 0; i < 3; ++i)
            if (RankValue(a, i) != RankValue(b, i))
                return RankValue(a, i) > RankValue(b, i);
        // A full tie must answer false both ways, since the sort requires a strict ordering.
        return false;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint32_t place = static_cast<std::uint32_t>(i);
        // The previous entry already has its final place, so a run of ties passes the first one's
        // place along. The place is not itself a ranking value, so writing it does not disturb the
        // comparison.
        if (i > 0 && SameRanking(entries[i], entries[i - 1]))
            place = entries[i - 1].values[SClubLeagueRecord::kPlace];
        entries[i].values[SClubLeagueRecord::kPlace] = place;
        if (place < 4)
            ++counts[place];
    }
    for (int p = 0; p < 4; ++p) {
        if (counts[p] < 2)
            continue;
        // A group of counts[p] entries takes up that many places from p on. Three entries tied at
        // place 2 would reach place 4, so the loop stops at 3, the last prize.
        for (int q = p + 1; q <= p + counts[p] - 1 && q <= 3; ++q) {
            prizes[p] += prizes[q];
            prizes[q] = 0;
        }
    }
}

std::u16string FormatLeagueRecord(const SClubLeagueRecord& entry)
{
    std::u16string out;
    const auto v = [&](int i) { return static_cast<int>(entry.values[i]); };
    // The type string needs one letter for each argument, in step with the placeholders; v turns
    // the stored u32 values into the int that "i" stands for.
    FormatTranslated(out, u"%d승 %d무 %d패 (%d득점 %d실점)", "iiiii", v(6), v(7), v(8), v(9), v(10));
    return out;
}

// Each criterion decides only when all earlier ones are equal; 0 means that neither member goes
// first.
int CompareLeagueMembers(const SClubMemberInfo& a, const SClubMemberInfo& b)
{
    const bool aSet = a.dates[1].wYear != 0, bSet = b.dates[1].wYear != 0;
    if (aSet != bSet)
        return aSet ? -1 : 1;
    if (a.afterGap != b.afterGap)
        return a.afterGap > b.afterGap ? -1 : 1;
    if (a.values[0] != b.values[0])
        return a.values[0] < b.values[0] ? -1 : 1;
    const double d = SystemTimeDiffSeconds(a.dates[1], b.dates[1]);
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

namespace {

SYSTEMTIME Midnight(const SYSTEMTIME& t)
{
    // Zero-initialised, so the hour, minute, second and millisecond are 0 without being set one by
    // one.
    SYSTEMTIME m {};
    m.wYear = t.wYear;
    m.wMonth = t.wMonth;
    m.wDay = t.wDay;
    return m;
}

} // namespace

// Both end days count: from the 3rd to the 9th is 6 days apart, giving 7. Without the cut to
// midnight, the 3rd at 18:00 to the 9th at 10:00 would be about 5.67 days and give 6.
int LeagueDayCount(const SClubLeague& league)
{
    const double seconds = SystemTimeDiffSeconds(Midnight(league.dates[2]), Midnight(league.dates[1]));
    return static_cast<int>(seconds / 86400.0 + 1.0);
}

std::u16string FormatLeaguePeriod(const SClubLeague& league)
{
    const SYSTEMTIME& a = league.dates[0];
    const SYSTEMTIME& b = league.dates[1];
    std::u16string out;
    FormatTranslated(out, u"%d.%02d.%02d~%d.%02d.%02d", "iiiiii", int(a.wYear), int(a.wMonth), int(a.wDay),
                     int(b.wYear), int(b.wMonth), int(b.wDay));
    return out;
}

// Uses the second and third dates, the same pair LeagueDayCount measures, so the printed range and
// the day count agree; FormatLeaguePeriod prints the first and second instead.
std::u16string FormatLeaguePeriodWithDays(const SClubLeague& league)
{
    const SYSTEMTIME& a = league.dates[1];
    const SYSTEMTIME& b = league.dates[2];
    std::u16string out;
    FormatTranslated(out, u"%d.%02d.%02d~%d.%02d.%02d(%d일)", "iiiiiii", int(a.wYear), int(a.wMonth), int(a.wDay),
                     int(b.wYear), int(b.wMonth), int(b.wDay), LeagueDayCount(league));
    return out;
}

std::u16string FormatLeagueDays(const SClubLeague& league)
{
    std::u16string out;
    FormatTranslated(out, u"%d일", "i", LeagueDayCount(league));
    return out;
}

std::u16string FormatTimeLeft(const SClubLeague& league, const SYSTEMTIME& now)
{
    const double left = SystemTimeDiffSeconds(league.dates[1], now);
    std::u16string out;
    // Less than a minute left, or a date already past, shows as zero minutes, so no negative time
    // reaches the branches below.
    if (!(left >= 60))
        return Localized(u"0분");
    // Only the largest fitting unit is shown, rounded down: 3599 seconds give 59 minutes, 5400
    // give 1 hour and 90000 give 1 day.
    if (left < 3600)
        FormatTranslated(out, u"%d분", "i", static_cast<int>(left / 60));
    else if (left < 86400)
        FormatTranslated(out, u"%d시간", "i", static_cast<int>(left / 3600));
    else
        FormatTranslated(out, u"%d일", "i", static_cast<int>(left / 86400));
    return out;
}

} // namespace Club
