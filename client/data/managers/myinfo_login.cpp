// The user state's login data, league context, cup schedule and rounds.
#include "client/data/managers/session.h"

#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Keys and values arrive unsigned and are kept signed, so the key 0xFFFFFFFF is later looked up as
// -1. Of a key sent twice, the later value stays.
void ReadPairs(CInPacket& in, ZMap<long, long, long>& map)
{
    // Each pair takes two u32, hence the 8: a count that the rest of the packet can't hold is
    // refused before the loop starts.
    const std::uint32_t n = in.ReadBoundedCount(4, 8);
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto key = static_cast<std::int32_t>(in.ReadU32());
        const auto value = static_cast<std::int32_t>(in.ReadU32());
        map.SetAt(key, value);
    }
}

} // namespace

// Fields lie at fixed little-endian offsets. With fifteen wire characters the nickname takes bytes
// 4 to 33, managerExperience starts at 34 and bestDifficulty at 38, which fills a head of 40
// bytes.
void SMyUserRecord::Read(const std::uint8_t (&head)[kHeadBytes], std::uint32_t lastField)
{
    const auto u16 = [&head](int at) { return static_cast<std::uint16_t>(head[at] | head[at + 1] << 8); };
    // The upper half is widened before the shift: as a promoted int, a value such as 0xCAFE
    // shifted by 16 would reach the sign bit.
    const auto u32 = [&](int at) { return static_cast<std::uint32_t>(u16(at) | std::uint32_t(u16(at + 2)) << 16); };
    userId = u32(0);
    std::fill(std::begin(nickname), std::end(nickname), u'\0');
    for (int i = 0; i < kWireNicknameChars; ++i)
        nickname[i] = static_cast<char16_t>(u16(4 + 2 * i));
    managerExperience = static_cast<std::int32_t>(u32(4 + 2 * kWireNicknameChars));
    bestDifficulty = static_cast<std::int16_t>(u16(8 + 2 * kWireNicknameChars));
    honourPoints = lastField;
}

// All parts are read from one cursor, so the calls must keep the order of the message. A throw
// undoes nothing: what was read before it stays in the session.
void CMyInfo::ReadLoginData(CInPacket& in)
{
    in.ReadBytes(m_loginBlockA, sizeof m_loginBlockA);
    m_loginValue = in.ReadU32();
    in.ReadBytes(m_loginBlockB, sizeof m_loginBlockB);
    // Block A and the value after it are the session's user record. A
    // record of user id 0 names no user: the session keeps none (the parts
    // that then fall back on the connection's serial keep doing so), and
    // only its balance is kept.
    m_loginRecord.Read(m_loginBlockA, m_loginValue);
    // The session's name (the chat's channel caption, the lobbies' manager
    // line) is the user record's name as this login sent it.
    m_name = m_loginRecord.Name();
    if (m_loginRecord.userId != 0) {
        // An existing record is overwritten in place, so pointers to it stay valid over a further
        // login.
        if (!m_user)
            m_user = std::make_unique<SMyUserRecord>();
        *m_user = m_loginRecord;
    } else if (m_user) {
        m_user->honourPoints = m_loginRecord.honourPoints;
    }
    if (!m_login || !m_league)
        throw ZException(ZEXC_BAD_DATA); // the sections' readers are not installed
    m_login->ReadOptions(in);
    m_login->ReadCardPool(in);
    m_login->ReadManagerList(in);
    ReadPairs(in, m_firstMap);
    ReadPairs(in, m_secondMap);
    for (std::uint16_t& w : m_loginWords)
        w = in.ReadU16();
    m_login->ReadFriendList(in);
    if (!m_league->ReadAndCheck(in))
        throw ZException(ZEXC_BAD_DATA);
    m_league->ReadTrader(in);
    if (m_league->HasTeam())
        m_league->RestoreSeasons();
    // The flag is an argument, so its byte is consumed before ReadFellowship starts reading. The
    // call is made for a flag of 0 too.
    m_login->ReadFellowship(in, in.ReadU8() != 0);
    // Both schedules are derived from m_league, so they can be built only after its context has
    // been read.
    BuildCupSchedule();
    BuildSeasonSchedule();
    // Each change takes at least its two u16 and a text count.
    const std::uint32_t changes = in.ReadBoundedCount(2, 6);
    for (std::uint32_t i = 0; i < changes; ++i) {
        SRosterChange c;
        c.before = in.ReadU16();
        c.name = in.ReadString();
        c.after = in.ReadU16();
        m_rosterChanges.push_back(c);
    }
    // No flag in the message announces these values. Their presence hangs on the feature switch
    // alone, which is why the options are read first and both ends must agree on it.
    if (m_login->IsFeatureOn(kExtraValuesFeature))
        for (std::uint32_t& v : m_extraValues)
            v = in.ReadU32();
}

std::int16_t CMyInfo::ReadLeagueContext(CInPacket& in, bool trader)
{
    if (!m_league || !m_league->ReadAndCheck(in))
        throw ZException(ZEXC_BAD_DATA);
    // The byte's value is dropped, but it must be consumed or ReadTrader would start one byte
    // early.
    in.ReadU8();
    if (m_league->HasTeam())
        m_league->RestoreSeasons();
    if (trader)
        m_league->ReadTrader(in);
    BuildCupSchedule();
    BuildSeasonSchedule();
    // The memo follows the league grade from one context read to the next;
    // its flag tells whether the latest change of grade was down to 0.
    const std::uint8_t grade = m_league->GetLeagueGrade();
    if (grade != m_gradeMemo) {
        // The flag compares with the old memo, so it is set before the memo moves on. From 2 to 0
        // it becomes true, from 0 to 3 false; an unchanged grade leaves it alone.
        m_gradeZeroed = m_gradeMemo >= 0 && grade == 0;
        m_gradeMemo = grade;
    }
    return m_league->GetCurrentRound();
}

// Lists the rounds of both cup kinds in which the user's team plays, each with its day. A round
// without a day is logged and left out, and without a league the list ends up empty.
void CMyInfo::BuildCupSchedule()
{
    m_cupDays.clear();
    if (!m_league)
        return;
    const std::int32_t team = m_league->GetTeamId();
    for (int kind : {1, 2}) {
        const OBCupSchedule* schedule = m_league->GetCupSchedule(kind);
        if (!schedule)
            continue;
        for (const auto& round : *schedule) {
            if (FindCupGroupOfTeam(*schedule, round.key, team) < 0)
                continue;
            std::int32_t day = 0;
            if (!m_league->FindCupDay(kind, round.key, day)) {
                LogInfo(kind == 1 ? "can't find Cup Schedule Day by Round [%d]\n"
                                  : "can't find Extra Cup Schedule Day by Round [%d]\n",
                        round.key);
                continue;
            }
            m_cupDays.push_back({round.key, day});
        }
    }
    // The sort is stable and kind 1 was added first, so where both kinds have the same round
    // number, kind 1 comes first.
    std::stable_sort(m_cupDays.begin(), m_cupDays.end(),
                     [](const SCupDay& a, const SCupDay& b) { return a.round < b.round; });
}

// Merges league days and cup legs into one playing order. With three league days and a cup leg on
// day 1 the result is league 0, cup, league 1, league 2.
void CMyInfo::BuildSeasonSchedule()
{
    m_seasonDays.clear();
    if (!m_league)
        return;
    const std::int32_t days = std::max<std::int32_t>(m_league->GetLeagueDayCount(), 0);
    const int kind = m_league->GetCupKind();
    const std::int32_t team = m_league->GetTeamId();
    // The cup days by the league day they come before; a cup day past the
    // last league day goes after it.
    std::vector<std::vector<SScheduleDayEntry>> before(static_cast<std::size_t>(days) + 1);
    if (const OBCupSchedule* schedule = kind == 1 || kind == 2 ? m_league->GetCupSchedule(kind) : nullptr) {
        for (const auto& round : *schedule) {
            const std::int32_t group = FindCupGroupOfTeam(*schedule, round.key, team);
            if (group < 0)
                continue;
            const std::vector<std::int32_t> on = m_league->GetCupDays(kind, round.key);
            const ZArray<OBDayMatchInfo>* legs = round.value.Lookup(group);
            // A leg needs both a day and a match entry, so the shorter list sets the count; a
            // missing group gives 0.
            const std::size_t count = std::min<std::size_t>(on.size(), legs ? legs->GetCount() : 0);
            for (std::size_t leg = 0; leg < count; ++leg) {
                // With 30 league days, a cup day of 35 lands in slot 30, the extra one after the
                // last league day, and -1 lands in slot 0.
                const std::size_t at = static_cast<std::size_t>(std::clamp<std::int32_t>(on[leg], 0, days));
                before[at].push_back({1, static_cast<std::int16_t>(leg), static_cast<std::int16_t>(round.key),
                                      static_cast<std::int16_t>(group)});
            }
        }
    }
    for (std::int32_t d = 0; d <= days; ++d) {
        std::vector<SScheduleDayEntry>& cup = before[static_cast<std::size_t>(d)];
        // Legs were added in ascending order, and the stable sort keeps them so within a round.
        std::stable_sort(cup.begin(), cup.end(),
                         [](const SScheduleDayEntry& a, const SScheduleDayEntry& b) { return a.round < b.round; });
        m_seasonDays.insert(m_seasonDays.end(), cup.begin(), cup.end());
        if (d < days)
            m_seasonDays.push_back({0, static_cast<std::int16_t>(d), -1, -1});
    }
}

// The pointer leads into the vector and is good only until BuildSeasonSchedule runs again.
const SScheduleDayEntry* CMyInfo::GetItemEntry(int index) const
{
    return index >= 0 && index < int(m_seasonDays.size()) ? &m_seasonDays[std::size_t(index)] : nullptr;
}

const CMyInfo::SCupDay* CMyInfo::GetScheduleEntry(int index) const
{
    return index >= 0 && index < int(m_cupDays.size()) ? &m_cupDays[std::size_t(index)] : nullptr;
}

// Places the current cup day behind the league's round base. With base 100, count 3 and day 4,
// kind 1 gives 100 + 3 + 6 + 2 = 111 and kind 2 gives 100 + 4 + 6 - 3 = 107; with count 1 both
// give 103.
std::int32_t CMyInfo::GetCurrentRoundIndex() const
{
    if (!m_league)
        return 0;
    const std::int32_t base = m_league->GetRoundBase();
    const std::int32_t count = m_league->GetCupCount();
    const std::int32_t round = m_league->GetCupDay();
    if (count == 0)
        return base;
    switch (m_league->GetCupKind()) {
    case 1:
        return base + (count != 1 ? round - 1 + 2 * count + 2 : round - 1);
    case 2:
        return base + (count != 1 ? round + 2 * count - 3 : round - 1);
    default:
        return base;
    }
}

bool CMyInfo::GetPlayerLeagueRecord(std::uint32_t playerId, OBPlayerLeagueRecord& out) const
{
    return m_league && m_league->GetPlayerLeagueRecord(playerId, out);
}

void CMyInfo::SetPlayerLeagueRecord(std::uint32_t playerId, const OBPlayerLeagueRecord& record)
{
    if (m_league)
        m_league->SetPlayerLeagueRecord(playerId, record);
}

void CMyInfo::ShowRosterUpdate()
{
    if (m_rosterChanges.empty())
        return;
    if (m_seams)
        m_seams->ShowRosterPopup(m_rosterChanges);
    m_rosterChanges.clear();
}

// A result of 0 can mean a missing key as well as a stored 0.
std::int32_t CMyInfo::GetFirstMapValue(std::int32_t key) const
{
    const long* v = m_firstMap.Lookup(key);
    return v ? std::int32_t(*v) : 0;
}

std::int32_t CMyInfo::GetSecondMapValue(std::int32_t key) const
{
    const long* v = m_secondMap.Lookup(key);
    return v ? std::int32_t(*v) : 0;
}

// One record packs several counters as decimal digits. From 1479, item 610200 gets 4, 610500 gets
// 7 and 610600 gets 9, while another item gets the whole 1479.
std::int32_t CMyInfo::GetItemCounterDigit(std::uint32_t itemCode) const
{
    std::int32_t value = 0;
    if (!m_league || !m_league->FindDataRecord(kCounterRecordId, value))
        return 0;
    switch (itemCode) {
    case 610200: return value / 100 % 10;
    case 610500: return value / 10 % 10;
    case 610600: return value % 10;
    default: return value;
    }
}

std::int32_t CMyInfo::GetItemFixedCount(std::uint32_t itemCode)
{
    return itemCode == 610500 || itemCode == 610600 ? kItemFixedCount : 0;
}

namespace {
bool HasDate(const SYSTEMTIME& t) { return t.wYear != 0; }
} // namespace

// Both ends belong to the event, so it survives at exactly its start and its end second. An event
// lacking either date is never cleared here.
void CMyInfo::ClearExpiredEvent(const SYSTEMTIME& serverNow)
{
    if (!HasDate(m_event.start) || !HasDate(m_event.end))
        return;
    if (SystemTimeDiffSeconds(serverNow, m_event.start) >= 0 && SystemTimeDiffSeconds(m_event.end, serverNow) >= 0)
        return;
    m_event = SEventRecord {};
}

void CMyInfo::ClearExpiredEvent() { ClearExpiredEvent(LastServerTimeStamp()); }
