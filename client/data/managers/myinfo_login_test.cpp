// The login data read end to end from the test server's fixture, with the
// sections other parts of the client read standing in as doubles; the
// league context's grade memo, the cup schedule and the round index.
#include "client/data/managers/logintest_sections.h"
#include "client/data/managers/session.h"

#include "client/core/app/log.h"
#include "client/core/framework/ztest_util.h"
#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "platform/testing/capture.h"
#include "platform/testing/hexbytes.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

CInPacket Incoming(const ob2test::Bytes& bytes) { return CInPacket::FromPayload(bytes.data(), bytes.size()); }

// Each section reads its tag and records which it read; the league
// queries answer from the test's tables.
class Sections : public CTagLoginSections {
public:
    // Makes a login without a fellowship leave a 0 in the list of read tags, so a test can see
    // that the reader was called all the same.
    Sections() { recordAbsentFellowship = true; }
    bool feature51 = false;
    int restores = 0;
    std::int16_t round = 0;
    std::map<int, OBCupSchedule> schedules;
    std::map<std::pair<int, std::int32_t>, std::int32_t> days;
    std::int32_t base = 0, count = 0;
    int cupKind = 0;

    // Answers for the number 51 alone, so the extra values are read in these tests only if
    // kExtraValuesFeature has that number and the test sets the switch.
    bool IsFeatureOn(int feature) override { return feature == 51 && feature51; }
    void RestoreSeasons() override { ++restores; }
    std::int16_t GetCurrentRound() override { return round; }
    std::int32_t GetTeamId() override { return team; }
    // The pointer leads into the map's node, which stays in place while schedules of other kinds
    // are added.
    const OBCupSchedule* GetCupSchedule(int kind) override
    {
        auto it = schedules.find(kind);
        return it == schedules.end() ? nullptr : &it->second;
    }
    // A miss returns false and leaves the day untouched; this is the answer that makes
    // BuildCupSchedule log the round and skip it.
    bool FindCupDay(int kind, std::int32_t r, std::int32_t& day) override
    {
        auto it = days.find({kind, r});
        if (it == days.end()) return false;
        day = it->second;
        return true;
    }
    std::int32_t GetRoundBase() override { return base; }
    int GetCupKind() override { return cupKind; }
    std::int32_t GetCupCount() override { return count; }
    std::int16_t GetCupDay() override { return cupDay; }
    bool GetPlayerLeagueRecord(std::uint32_t id, OBPlayerLeagueRecord& out) override
    {
        auto it = records.find(id);
        if (it == records.end()) return false;
        out = it->second;
        return true;
    }
    void SetPlayerLeagueRecord(std::uint32_t id, const OBPlayerLeagueRecord& r) override { records[id] = r; }
    std::map<std::uint32_t, OBPlayerLeagueRecord> records;
    bool FindEvent(SEvent& out) override
    {
        if (!event) return false;
        out = *event;
        return true;
    }
    std::optional<SEvent> event;
    // Kept apart from the league round above, so that a mix-up of the two in the round index
    // shows.
    std::int16_t cupDay = 0;
    bool FindDataRecord(std::int32_t id, std::int32_t& value) override
    {
        auto it = dataRecords.find(id);
        if (it == dataRecords.end()) return false;
        value = it->second;
        return true;
    }
    std::map<std::int32_t, std::int32_t> dataRecords;
};

// The values are picked for their edges: key 1 occurs twice, key 0xFFFFFFFF must turn into -1, the
// word 65535 must stay unsigned, and the second roster change has an empty name.
ob2test::LoginData Fixture()
{
    ob2test::LoginData d;
    d.blockA.fill(0xA1);
    d.value = 0xCAFEBABE;
    d.blockB.fill(0xB2);
    d.firstMap = {{1, 10}, {2, 20}, {1, 11}};
    d.secondMap = {{0xFFFFFFFFu, 5}};
    d.words = {3, 4, 65535};
    d.fellowship = true;
    d.changes = {{1, u"선수", 2}, {9, u"", 0}};
    d.extraValues = true;
    // Gives 100 to 108, all different, so a value stored in the wrong slot is noticed.
    for (int i = 0; i < 9; ++i) d.extra[i] = std::uint32_t(100 + i);
    return d;
}

// Round `round` of a cup schedule with the team in group 0 on its first day.
void AddRound(OBCupSchedule& s, std::int32_t round, std::int32_t team)
{
    OBDayMatchInfo day;
    OBMatchEntry m;
    m.home = team;
    m.away = 99;
    day.matches.Add(m);
    ZArray<OBDayMatchInfo> days;
    days.Add(day);
    // Group 0 is the lowest that counts as found, since the schedule builders skip only negative
    // groups.
    s.GetOrAdd(round).SetAt(0, days);
}

// One Sections object serves as both the login and the league reader, so its list of read tags
// shows the order across the two. Each test gets a fresh fixture object and thus an untouched
// session.
class LoginData : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.m_login = &sections;
        info.m_league = &sections;
    }
    CMyInfo info;
    Sections sections;
};

} // namespace

TEST_F(LoginData, ReadsEveryFieldInItsOrder)
{
    // Must agree with extraValues in the fixture: with the switch off, nine u32 would be left
    // unread and the check for remaining bytes would fail.
    sections.feature51 = true;
    CInPacket in = Incoming(ob2test::WriteLoginData(Fixture()));
    info.ReadLoginData(in);
    // Nothing left over means that each part took exactly the bytes written for it.
    EXPECT_EQ(in.GetRemaining(), 0u);
    const std::vector<std::uint32_t> order(std::begin(ob2test::kLoginSectionTags), std::end(ob2test::kLoginSectionTags));
    EXPECT_EQ(sections.read, order);
    EXPECT_EQ(sections.restores, 1);
    EXPECT_EQ(info.m_loginBlockA[39], 0xA1);
    EXPECT_EQ(info.m_loginValue, 0xCAFEBABEu);
    EXPECT_EQ(info.m_loginBlockB[0], 0xB2);
    EXPECT_EQ(info.m_firstMap.GetValue(1), 11); // a repeated key keeps the later value
    EXPECT_EQ(info.m_firstMap.GetValue(2), 20);
    EXPECT_EQ(info.m_secondMap.GetValue(-1), 5);
    EXPECT_EQ(info.m_loginWords[2], 65535);
    ASSERT_EQ(info.m_rosterChanges.size(), 2u);
    EXPECT_EQ(info.m_rosterChanges[0].name, u"선수");
    EXPECT_EQ(info.m_rosterChanges[1].before, 9);
    EXPECT_EQ(info.m_extraValues[8], 108u);
}

// The user record: block A and the u32 after it, as Python's struct packs
// them (the nickname's UTF-16 units padded with zeros to fifteen).
TEST_F(LoginData, TheUserRecordAsPythonPacksIt)
{
    // The leading '<' packs little-endian without padding: 4 + 30 + 4 + 2 + 4 = 44 bytes. That
    // gives the reader's fixed offsets an independent witness.
    int status = -1;
    const std::string out = CommandOutput(
        "python3 -c \"import struct; print(struct.pack('<I30sihI', 1001, '김감독'.encode('utf-16-le'), 123456, 7, "
        "4000000000).hex())\"",
        &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    // The last character is the newline that print adds, which is no hex digit.
    const std::vector<std::uint8_t> record = HexBytes(out.substr(0, out.size() - 1));
    ASSERT_EQ(record.size(), sizeof info.m_loginBlockA + 4);
    sections.feature51 = true;
    ob2test::LoginData d = Fixture();
    std::copy(record.begin(), record.begin() + 40, d.blockA.begin());
    // The top byte is widened before its shift, because 4000000000 is 0xEE6B2800 and 0xEE shifted
    // by 24 doesn't fit a signed int.
    d.value = std::uint32_t(record[40] | record[41] << 8 | record[42] << 16) | std::uint32_t(record[43]) << 24;
    CInPacket in = Incoming(ob2test::WriteLoginData(d));
    info.ReadLoginData(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_TRUE(info.m_user);
    EXPECT_EQ(info.m_user->userId, 1001u);
    EXPECT_EQ(std::u16string(info.GetNickname().c_str()), u"김감독");
    EXPECT_EQ(std::u16string(info.GetName().c_str()), u"김감독") << "the session's name is the record's";
    EXPECT_EQ(info.m_user->managerExperience, 123456);
    EXPECT_EQ(info.m_user->bestDifficulty, 7);
    // The number is above 2147483647, so a balance held as a signed 32-bit value would come out
    // negative.
    EXPECT_EQ(info.m_user->honourPoints, 4000000000u) << "a plain unsigned 32-bit balance";
    EXPECT_EQ(info.GetHonourPoints(), 4000000000u);
}

// A record of user id 0 names no user: the session keeps none, the
// balance is still the login's.
TEST_F(LoginData, ARecordOfNoUserKeepsOnlyTheBalance)
{
    sections.feature51 = true;
    ob2test::LoginData d = Fixture();
    // Zeroes the user id and the nickname together, so the name read from this record is empty as
    // well.
    d.blockA.fill(0);
    d.value = 1234567;
    CInPacket in = Incoming(ob2test::WriteLoginData(d));
    // Stands for a name left by an earlier login, which the empty one must replace.
    info.m_name = u"이전 감독";
    info.ReadLoginData(in);
    EXPECT_FALSE(info.m_user);
    EXPECT_EQ(info.GetHonourPoints(), 1234567u);
    EXPECT_TRUE(info.GetName().IsEmpty()) << "no name is kept from an earlier login";
}

// The feature switch keeps its default of off, matching a message written without the extra
// values, and without a team no seasons are restored.
TEST_F(LoginData, OptionalPartsFollowTheirFlags)
{
    ob2test::LoginData d = Fixture();
    d.fellowship = false;
    d.extraValues = false;
    sections.hasTeam = false;
    CInPacket in = Incoming(ob2test::WriteLoginData(d));
    info.ReadLoginData(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    // The fellowship reader is called even for a flag of 0, and the double notes that call as tag
    // 0.
    EXPECT_EQ(sections.read.back(), 0u); // the fellowship got an empty member
    EXPECT_EQ(sections.restores, 0);
    EXPECT_EQ(info.m_extraValues[0], 0u);
}

TEST_F(LoginData, FailuresKeepWhatWasRead)
{
    sections.checkPasses = false;
    CInPacket in = Incoming(ob2test::WriteLoginData(Fixture()));
    EXPECT_EQ(CodeOf([&] { info.ReadLoginData(in); }), 0xE8001003u);
    // The words come before the league check in the message, so they are already stored when it
    // throws.
    EXPECT_EQ(info.m_loginWords[0], 3);

    // Cut inside the roster changes: 38, the maps stay read.
    sections.checkPasses = true;
    ob2test::Bytes bytes = ob2test::WriteLoginData(Fixture());
    // Takes away the nine extra values, 36 bytes, and three bytes more: the closing u16 of the
    // last change and half of its text count. The count of two changes itself still passes, as at
    // least 12 bytes follow it.
    bytes.resize(bytes.size() - 9 * 4 - 3);
    CMyInfo other;
    other.m_login = &sections;
    other.m_league = &sections;
    CInPacket cut = Incoming(bytes);
    EXPECT_EQ(CodeOf([&] { other.ReadLoginData(cut); }), 38u);
    EXPECT_EQ(other.m_firstMap.GetValue(2), 20);

    // A count beyond the message is refused before anything is sized.
    ob2test::Writer w;
    // Zeros fill the fixed head and the sections ahead of the first map. The map's count then
    // claims 0x7FFFFFFF pairs of eight bytes, nearly 16 GiB.
    w.Raw(ob2test::Bytes(80, 0)).U32(0).U32(0).U32(0).U32(0x7FFFFFFF);
    CMyInfo third;
    third.m_login = &sections;
    third.m_league = &sections;
    CInPacket huge = Incoming(w.bytes());
    EXPECT_EQ(CodeOf([&] { third.ReadLoginData(huge); }), 38u);
}

TEST_F(LoginData, GradeMemoFollowsTheLeagueGradeNotTheRound)
{
    // The steps share one session, so each expected flag depends on the rows before it, and a row
    // can't be moved or dropped alone. Round and grade change independently to show that only the
    // grade counts.
    struct Step {
        std::int16_t round;
        std::uint8_t grade;
        bool zeroed;
    } const steps[] = {
        {0, 0, false}, // the memo starts at grade 0: a first 0 is no drop
        {5, 2, false},
        {0, 2, false}, // a new season with the grade kept
        {3, 0, true},  // down to grade 0 in mid-season
        {4, 0, true},  // the grade unchanged: the flag stays
        {4, 3, false},
        {0, 1, false},
        {0, 0, true},
    };
    for (const Step& s : steps) {
        sections.round = s.round;
        sections.grade = s.grade;
        ob2test::Writer w;
        // The u32 is what the league double reads as its tag; 0xEE is the single byte that
        // ReadLeagueContext reads and drops.
        w.U32(1).U8(0xEE);
        CInPacket in = Incoming(w.bytes());
        EXPECT_EQ(info.ReadLeagueContext(in, false), s.round);
        EXPECT_EQ(info.GetGradeMemo(), s.grade);
        EXPECT_EQ(info.IsGradeMemoZeroed(), s.zeroed) << s.round << " " << int(s.grade);
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    // The login data reads a context without touching the memo.
    sections.grade = 2;
    // The double now reports grade 2 while the memo holds 0. Had the login updated the memo, it
    // would become 2 and the flag would turn false.
    CInPacket login = Incoming(ob2test::WriteLoginData(Fixture()));
    info.ReadLoginData(login);
    EXPECT_EQ(info.GetGradeMemo(), 0);
    EXPECT_TRUE(info.IsGradeMemoZeroed());

    ob2test::Writer w;
    // The second u32 is the trade record's tag, which is consumed only when the trader argument is
    // true.
    w.U32(1).U8(0).U32(2);
    CInPacket in = Incoming(w.bytes());
    info.ReadLeagueContext(in, true); // with the trade record
    EXPECT_EQ(in.GetRemaining(), 0u);
    sections.checkPasses = false;
    CInPacket again = Incoming(w.bytes());
    EXPECT_EQ(CodeOf([&] { info.ReadLeagueContext(again, true); }), 0xE8001003u);
}

// Rounds 3 and 1 are added out of order, and kind 2 contributes round 0. The result must be rounds
// 0, 1 and 3 with days 5, 10 and 30, merged over both kinds.
TEST_F(LoginData, CupScheduleSkipsMissingRoundsInRoundOrder)
{
    AddRound(sections.schedules[1], 3, 7);
    AddRound(sections.schedules[1], 1, 7);
    AddRound(sections.schedules[1], 2, 8); // not the user's team
    AddRound(sections.schedules[2], 0, 7);
    AddRound(sections.schedules[2], 4, 7);
    sections.days = {{{1, 3}, 30}, {{1, 1}, 10}, {{1, 2}, 20}, {{2, 0}, 5}}; // kind 2 round 4 missing
    GetLog().Init(CLog::kChannels);
    std::vector<std::string> lines;
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    info.BuildCupSchedule();
    // The sink refers to the local list of lines, so it is removed before the assertions: a failed
    // ASSERT leaves the test at once and would otherwise keep a dangling reference in the log.
    CLog::SetLineSink(nullptr);
    ASSERT_EQ(info.GetScheduleCount(), 3);
    EXPECT_EQ(info.GetScheduleEntry(0)->round, 0);
    EXPECT_EQ(info.GetScheduleEntry(0)->day, 5);
    EXPECT_EQ(info.GetScheduleEntry(1)->day, 10);
    EXPECT_EQ(info.GetScheduleEntry(2)->day, 30);
    EXPECT_EQ(info.GetScheduleEntry(3), nullptr);
    EXPECT_EQ(info.GetScheduleEntry(-1), nullptr);
    bool logged = false;
    for (const auto& l : lines)
        logged |= l.find("can't find Extra Cup Schedule Day by Round [4]") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LoginData, CurrentRoundIndex)
{
    // The sums are spelled out term by term, with 6 being twice the count of 3. The last two rows
    // fall back on the base: one for a kind other than 1 and 2, one for a count of 0.
    struct Case {
        int kind;
        std::int32_t base, count;
        std::int16_t day;
        std::int32_t index;
    } const cases[] = {
        {1, 100, 3, 4, 100 + 4 - 1 + 6 + 2}, {1, 100, 1, 4, 103}, {2, 100, 3, 4, 100 + 4 + 6 - 3},
        {2, 100, 1, 4, 103},                 {3, 100, 3, 4, 100}, {1, 100, 0, 4, 100},
    };
    for (const Case& c : cases) {
        sections.cupKind = c.kind, sections.base = c.base, sections.count = c.count, sections.cupDay = c.day;
        sections.round = 17; // the league round is not the day within the cup round
        EXPECT_EQ(info.GetCurrentRoundIndex(), c.index) << c.kind << " " << c.count;
    }
}

TEST_F(LoginData, RosterChangesAreShownOnceAndLookupsReadTheMaps)
{
    struct Popups : IMyInfoSeams {
        int GetFriendCount() override { return 0; }
        bool HasFriendNamed(const ZXStringW&) override { return false; }
        bool AskText(const ZXStringW&, int, ZXStringW&) override { return false; }
        void ShowMessage(const ZXStringW&) override {}
        double GetItemSecondsLeft(std::uint32_t) override { return 0; }
        void ShowRosterPopup(const std::vector<SRosterChangeView>& c) override { shown.push_back(c); }
        std::vector<std::vector<SRosterChangeView>> shown;
    } popups;
    info.m_seams = &popups;
    // Called before any login, so the list is empty and the popup must not be opened at all.
    info.ShowRosterUpdate();
    EXPECT_TRUE(popups.shown.empty()) << "nothing to show";
    CInPacket in = Incoming(ob2test::WriteLoginData(Fixture()));
    info.ReadLoginData(in);
    info.ShowRosterUpdate();
    // The first call emptied the list, so this one finds nothing to hand over.
    info.ShowRosterUpdate();
    ASSERT_EQ(popups.shown.size(), 1u) << "shown once, then emptied";
    ASSERT_EQ(popups.shown[0].size(), 2u);
    EXPECT_EQ(popups.shown[0][0].name, u"선수");
    EXPECT_EQ(popups.shown[0][0].after, 2);
    EXPECT_TRUE(info.m_rosterChanges.empty());

    EXPECT_EQ(info.GetFirstMapValue(1), 11);
    // Key 3 was never sent, and a missing key reads as 0.
    EXPECT_EQ(info.GetFirstMapValue(3), 0);
    EXPECT_EQ(info.GetSecondMapValue(-1), 5);
    EXPECT_EQ(info.GetSecondMapValue(1), 0);
}

TEST_F(LoginData, RecoveryItemCounterDigitsAndCounts)
{
    struct Case {
        std::uint32_t item;
        std::int32_t digit, count;
    } const cases[] = {{610200, 4, 0}, {610500, 7, 5}, {610600, 9, 5}, {610300, 1479, 0}};  // another item: the whole number
    // All four digits differ, so taking the wrong decimal place can't give the right answer by
    // chance.
    sections.dataRecords[200] = 1479;
    for (const Case& c : cases) {
        EXPECT_EQ(info.GetItemCounterDigit(c.item), c.digit) << c.item;
        EXPECT_EQ(CMyInfo::GetItemFixedCount(c.item), c.count) << c.item;
    }
    // Without the record the counter is 0, though the fixed count needs no record and would still
    // be 5.
    sections.dataRecords.clear();
    EXPECT_EQ(info.GetItemCounterDigit(610600), 0) << "without the record";
}

TEST_F(LoginData, EventRecordClearsOutsideItsDates)
{
    auto at = [](int day, int hour) { return MakeSystemTime(2026, 12, day, hour, 0, 0, 0); };
    // Start and end are tested on the exact second, since both belong to the event. The row
    // without an end date stays uncleared although its time is past the start.
    struct Case {
        const char* what;
        SYSTEMTIME start, end, now;
        bool cleared;
    } const cases[] = {
        {"inside", at(10, 0), at(20, 0), at(15, 0), false},
        {"on the start", at(10, 0), at(20, 0), at(10, 0), false},
        {"on the end", at(10, 0), at(20, 0), at(20, 0), false},
        {"before the start", at(10, 0), at(20, 0), at(9, 23), true},
        {"after the end", at(10, 0), at(20, 0), at(20, 1), true},
        {"no end date", at(10, 0), SYSTEMTIME {}, at(25, 0), false},
    };
    for (const Case& c : cases) {
        // Each case fills the record anew, as a clear in one case would otherwise leave the next
        // with nothing to lose.
        info.m_event = CMyInfo::SEventRecord {};
        info.m_event.index = 3;
        info.m_event.counters[1] = 8;
        info.m_event.start = c.start;
        info.m_event.end = c.end;
        info.m_event.listA = {1};
        info.m_event.values = {2, 3};
        info.m_event.eventIds[0] = 4;
        info.ClearExpiredEvent(c.now);
        // The default record has index -1, not 0, so a cleared event can be told from one with
        // index 0.
        EXPECT_EQ(info.m_event.index, c.cleared ? -1 : 3) << c.what;
        EXPECT_EQ(info.m_event.counters[1], c.cleared ? 0 : 8) << c.what;
        EXPECT_EQ(info.m_event.listA.empty(), c.cleared) << c.what;
        EXPECT_EQ(info.m_event.values.empty(), c.cleared) << c.what;
        EXPECT_EQ(info.m_event.eventIds[0], c.cleared ? 0 : 4) << c.what;
        EXPECT_EQ(info.m_event.start.wYear, c.cleared ? 0 : c.start.wYear) << c.what;
    }
}
