// The play-time counter against a small reward table, the daily stamp card
// with Python's datetime for the day boundaries, and the trade-player list.
#include "client/data/managers/playtime.h"

#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/serverdata.h"
#include "client/net/packet.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The third field is the day of the week. It stays 0 because the day comparison looks at year,
// month and day alone.
SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s)
{
    return SYSTEMTIME {WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), 0};
}

// File order: 10 minutes (reward 100, items), 30 (no reward, no items), 60
// (reward 300, items); held in reverse.
OBTSReward Table()
{
    // Rows go in with the most minutes first, the order SetBenefitMinutes and Tick rely on. Index
    // 0 is therefore the 60-minute row and index 2 the 10-minute row in the expectations below.
    OBTSReward t;
    for (auto [minutes, extra, pairs] : {std::tuple {60, 300, 2}, {30, 0, 0}, {10, 100, 1}}) {
        OBTSRewardRow r;
        r.minutes = minutes, r.extra = extra, r.pairCount = pairs;
        t.rows.Add(r);
    }
    return t;
}

// Runs the script in a temporary folder of its own and returns what it printed. A failed run is
// reported with EXPECT, which does not leave the function, so the folder is still removed.
std::string Python(const std::string& script)
{
    const std::string dir = CreateTemporaryFolder("ob2-playtime");
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(dir + "/check.py") << script;
    int status = -1;
    std::string out = CommandOutput("/usr/bin/python3 '" + dir + "/check.py'", &status);
    EXPECT_EQ(status, 0);
    std::filesystem::remove_all(dir);
    return out;
}

// The numbers are written without leading zeros, since Python 3 refuses a literal such as 05.
std::string PyTime(const SYSTEMTIME& t)
{
    std::ostringstream s;
    s << "datetime(" << t.wYear << "," << t.wMonth << "," << t.wDay << "," << t.wHour << "," << t.wMinute << ","
      << t.wSecond << ")";
    return s.str();
}

} // namespace

// FindByMinutes needs an exact match, so 20 gives -1 although the 10-minute row is already passed.
// CountItemRewards counts passed rows that have items: 59 minutes pass two rows, but the 30-minute
// one has none, which leaves 1.
TEST(PlayTime, RewardTableLookups)
{
    const OBTSReward t = Table();
    EXPECT_EQ(t.FindByMinutes(30), 1);
    EXPECT_EQ(t.FindByMinutes(10), 2);
    EXPECT_EQ(t.FindByMinutes(20), -1);
    struct Case {
        int minutes, items;
    } const cases[] = {{5, 0}, {10, 1}, {59, 1}, {60, 2}, {1000, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(t.CountItemRewards(c.minutes), c.items) << c.minutes;
    EXPECT_EQ(OBTSReward {}.CountItemRewards(100), 0);
}

// Each case checks one side of a row's limit. At 29 minutes the 30-minute row is still the next
// one; at exactly 30 it is reached, yet the reward stays 100 because that row has no value of its
// own. At 60 no row is left and next is -1.
TEST(PlayTime, BenefitMinutesPlaceTheRewards)
{
    const OBTSReward t = Table();
    struct Case {
        int minutes, reward, lastReached, next;
    } const cases[] = {{0, 0, -1, 2}, {10, 100, 2, 1}, {29, 100, 2, 1}, {30, 100, 1, 0}, {60, 300, 0, -1}};
    for (const Case& c : cases) {
        OBTSInfo info;
        info.table = &t;
        // 17 is just a recognisable number, to show that the carried seconds are stored as given.
        info.SetBenefitMinutes(c.minutes, 17);
        EXPECT_EQ(info.benefitMinutesToday, c.minutes);
        EXPECT_EQ(info.carriedSeconds, 17);
        EXPECT_EQ(info.rewardValue, c.reward) << c.minutes;
        EXPECT_EQ(info.lastReached, c.lastReached) << c.minutes;
        EXPECT_EQ(info.nextReward, c.next) << c.minutes;
    }
}

// The steps share one counter, and each expectation builds on the minutes and carried seconds left
// by the steps before it, so their order cannot be changed.
TEST(PlayTime, TicksCountMinutesAndReachRewards)
{
    const OBTSReward t = Table();
    OBTSInfo info;
    info.table = &t;
    // The first tick has no earlier stamp to measure from; it only sets one.
    EXPECT_EQ(info.Tick(true, At(2025, 5, 5, 10, 0, 0)), OBTSInfo::kRestarted) << "first tick after creation";
    EXPECT_EQ(info.lastStamp.wHour, 10);

    struct Step {
        const char* name;
        SYSTEMTIME now;
        bool benefit;
        // A result of 0 is kNothing and 2 is kRewardReached.
        int result, minutesToday, benefitToday, carried, reward, lastReached;
    } const steps[] = {
        {"59 seconds: carried", At(2025, 5, 5, 10, 0, 59), true, 0, 0, 0, 59, 0, -1},
        {"59 more: one minute", At(2025, 5, 5, 10, 1, 58), true, 0, 1, 1, 58, 0, -1},
        {"to 10 benefit minutes", At(2025, 5, 5, 10, 10, 0), true, 2, 10, 10, 0, 100, 2},
        {"no benefit counts no benefit minutes", At(2025, 5, 5, 10, 40, 0), false, 0, 40, 10, 0, 100, 2},
        {"the 30-minute row, no reward value of its own", At(2025, 5, 5, 11, 0, 0), true, 2, 60, 30, 0, 100, 1},
        {"the 60-minute row not yet", At(2025, 5, 5, 11, 0, 30), true, 0, 60, 30, 30, 100, 1},
        {"59 minutes 29 seconds still count", At(2025, 5, 5, 11, 59, 59), true, 2, 119, 89, 59, 300, 0},
        {"the first row reached: nothing more", At(2025, 5, 5, 12, 9, 0), true, 0, 129, 99, 0, 300, 0},
    };
    // The seventh step shows the sum: 11:00:30 to 11:59:59 is 3569 seconds, and 30 carried make
    // 3599. That is 59 minutes with 59 seconds left, just under the hour that would restart the
    // counter, and 30 + 59 = 89 benefit minutes reach the 60-minute row.
    for (const Step& s : steps) {
        EXPECT_EQ(info.Tick(s.benefit, s.now), s.result) << s.name;
        EXPECT_EQ(info.minutesToday, s.minutesToday) << s.name;
        EXPECT_EQ(info.benefitMinutesToday, s.benefitToday) << s.name;
        EXPECT_EQ(info.carriedSeconds, s.carried) << s.name;
        EXPECT_EQ(info.rewardValue, s.reward) << s.name;
        EXPECT_EQ(info.lastReached, s.lastReached) << s.name;
    }
}

// Two refreshes a second: each tick is 500 ms after the last, and the
// half seconds must add up rather than be dropped at every tick.
TEST(PlayTime, HalfSecondTicksAddUpToMinutes)
{
    const OBTSReward t = Table();
    OBTSInfo info;
    info.table = &t;
    SYSTEMTIME now = At(2025, 5, 5, 10, 0, 0);
    info.Tick(true, now);
    // 150 ticks of half a second are 75 seconds, hence one minute and 15 carried seconds at the
    // end.
    for (int tick = 1; tick <= 150; ++tick) {
        // Odd ticks stand at 500 ms; even ones go back to 0 and move the second on.
        now.wMilliseconds = static_cast<WORD>((tick % 2) * 500);
        if (tick % 2 == 0)
            ++now.wSecond;
        // The hour needs no such step, as the run ends at 10:01:15.
        if (now.wSecond == 60) {
            now.wSecond = 0;
            ++now.wMinute;
        }
        info.Tick(true, now);
    }
    EXPECT_EQ(info.benefitMinutesToday, 1) << "75 seconds of half-second ticks";
    EXPECT_EQ(info.carriedSeconds, 15);
}

// Both ends of the accepted range are tried: a gap of 60 minutes or more and a negative one must
// restart, while 59 minutes must still count.
TEST(PlayTime, AnHourOrAClockMovedBackRestarts)
{
    const OBTSReward t = Table();
    struct Case {
        const char* name;
        SYSTEMTIME second;
        // Measured from the second tick at 10:00:20, not from the first.
        int span; // in the log line; 0: none
    } const cases[] = {
        {"61 minutes", At(2025, 5, 5, 11, 1, 20), 3660},
        {"exactly an hour", At(2025, 5, 5, 11, 0, 20), 3600},
        {"a minute short of an hour counts", At(2025, 5, 5, 10, 59, 20), 0},
        {"the clock moved back", At(2025, 5, 5, 9, 50, 20), -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBTSInfo info;
        info.table = &t;
        info.Tick(true, At(2025, 5, 5, 10, 0, 0));
        info.Tick(true, At(2025, 5, 5, 10, 0, 20)); // 20 seconds carried
        std::vector<std::string> lines;
        GetLog().Init(CLog::kChannels);
        CLog::SetLineSink([&](int, const std::string& line) { lines.push_back(line); });
        const int r = info.Tick(true, c.second);
        // `lines` belongs to this pass of the loop, so the sink that refers to it must be gone
        // before the pass ends.
        CLog::SetLineSink(nullptr);
        // 59 minutes plus the 20 carried seconds stay under the hour. The tick reports a reward
        // because the 10-minute row is now reached.
        if (c.span == 0) {
            EXPECT_EQ(r, OBTSInfo::kRewardReached);
            EXPECT_EQ(info.minutesToday, 59);
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_EQ(r, OBTSInfo::kRestarted);
        ASSERT_EQ(lines.size(), 1u);
        // The logged span includes the 20 seconds carried from the tick before, so an exact hour
        // shows as 3620 and the step back as -580.
        EXPECT_NE(lines[0].find("[OBTSInfo abNormal] SpanSec[" + std::to_string(c.span + 20) + "]"),
                  std::string::npos)
            << lines[0];
        // None of these can be negative here, so a sum of 0 means that each one is 0.
        EXPECT_EQ(info.minutesSinceReset + info.minutesToday + info.benefitMinutesSinceReset +
                      info.benefitMinutesToday + info.carriedSeconds + info.rewardValue,
                  0);
        // The stamp moves to the odd time all the same, so the next tick is measured from there.
        EXPECT_EQ(info.lastStamp.wMinute, c.second.wMinute);
    }
}

// The gaps are all under an hour, so a restart can only come from the date. They cross a month's
// end, a year's end and the eve of a leap day; the fourth pair stays within one day as the
// counter-example.
TEST(PlayTime, DayBoundariesAgreeWithPython)
{
    // Pairs of (last stamp, now): a new day restarts the day's counting,
    // and counting goes on from the tick that saw it.
    const std::pair<SYSTEMTIME, SYSTEMTIME> ticks[] = {
        {At(2025, 5, 5, 23, 59, 30), At(2025, 5, 6, 0, 0, 40)},
        {At(2025, 12, 31, 23, 59, 59), At(2026, 1, 1, 0, 0, 0)},
        {At(2024, 2, 28, 23, 30, 0), At(2024, 2, 29, 0, 10, 0)},
        {At(2025, 5, 5, 0, 0, 0), At(2025, 5, 5, 0, 30, 0)},
        {At(2025, 5, 31, 23, 59, 0), At(2025, 6, 1, 0, 0, 0)},
    };
    // The script prints one line per pair, 1 for a new date and 0 otherwise, and the loop below
    // reads them back in the same order.
    std::string script = "from datetime import datetime\n";
    for (const auto& [a, b] : ticks)
        script += "print(int(" + PyTime(a) + ".date() != " + PyTime(b) + ".date()))\n";
    std::istringstream expected(Python(script));
    const OBTSReward t = Table();
    for (const auto& [a, b] : ticks) {
        int newDay = -1;
        expected >> newDay;
        OBTSInfo info;
        info.table = &t;
        info.Tick(true, a);
        // The planted 7 minutes make the clearing visible; without them the day's count could be 0
        // before the change as well.
        info.minutesToday = info.benefitMinutesToday = 7;
        const int r = info.Tick(true, b);
        EXPECT_EQ(r == OBTSInfo::kRestarted && info.minutesToday == 0, newDay == 1) << b.wMonth << "/" << b.wDay;
        if (newDay == 1) {
            // Two minutes is below the first reward row, so kNothing is expected, and no pair's
            // minute gets near 60 by adding 2.
            SYSTEMTIME later = b;
            later.wMinute = static_cast<WORD>(later.wMinute + 2);
            EXPECT_EQ(info.Tick(true, later), OBTSInfo::kNothing);
            EXPECT_EQ(info.minutesToday, 2) << "counting goes on after midnight";
        }
    }
}

// The card starts at 15:45 but the script counts from midnight of that date, so the results agree
// only if the time of day is ignored. March 5 is day 13, the last on the card, and March 6 is day
// 14, off it.
TEST(DailyStamp, DaysFromTheStartDateAgreeWithPython)
{
    OBDailyStamp card;
    card.start = At(2025, 2, 20, 15, 45, 0); // the time of day does not count
    const SYSTEMTIME nows[] = {At(2025, 2, 20, 0, 0, 0),   At(2025, 2, 20, 23, 59, 59), At(2025, 2, 21, 0, 0, 0),
                               At(2025, 3, 5, 23, 59, 59), At(2025, 3, 6, 0, 0, 0),     At(2025, 3, 1, 12, 0, 0),
                               At(2025, 2, 19, 12, 0, 0),  At(2025, 2, 18, 23, 0, 0)};
    // Python's int() cuts towards zero as std::trunc does, which keeps the two in step for times
    // before the start too.
    std::string script = "from datetime import datetime\nstart = datetime(2025, 2, 20)\n";
    for (const SYSTEMTIME& n : nows)
        script += "print(int((" + PyTime(n) + " - start).total_seconds() / 86400))\n";
    std::istringstream expected(Python(script));
    // Stamps alternate 0 and 1, so the expected answer for a day is its number modulo 2 and a slip
    // by one day shows.
    for (std::size_t i = 0; i < std::size(card.stamps); ++i)
        card.stamps[i] = i % 2;
    for (const SYSTEMTIME& n : nows) {
        int days = -99;
        expected >> days;
        EXPECT_EQ(card.DaysSinceStart(n), days) << n.wMonth << "/" << n.wDay << " " << n.wHour;
        const int stamped = days < 0 || days >= OBDailyStamp::kDays ? -1 : days % 2;
        EXPECT_EQ(card.IsStampedToday(n), stamped) << n.wMonth << "/" << n.wDay;
    }
    EXPECT_EQ(card.IsStampedToday(At(2025, 3, 6, 9, 0, 0)), -1) << "the fifteenth day";
}

TEST(TradePlayers, ListReading)
{
    ob2test::Writer w;
    w.U16(2);
    // Each record is filled with one value of its own, so a wrong record length would show at the
    // last byte of the first or the first byte of the second.
    for (std::uint8_t fill : {0xA1, 0xB2})
        w.Raw(std::vector<std::uint8_t>(35, fill));
    ZList<OBTradePlayer> list;
    // This older entry must disappear: the count checked below is 2, not 3.
    list.AddTail(OBTradePlayer {});
    CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    ReadTradePlayers(in, list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHeadPosition()->bytes[34], 0xA1);
    EXPECT_EQ(list.GetTailPosition()->bytes[0], 0xB2);
    EXPECT_EQ(in.GetRemaining(), 0u);

    // One byte is missing from the second record, so the read must throw rather than add a partly
    // filled player.
    const std::vector<std::uint8_t> cut(w.bytes().begin(), w.bytes().end() - 1);
    CInPacket shortIn = CInPacket::FromPayload(cut.data(), cut.size());
    EXPECT_THROW(ReadTradePlayers(shortIn, list), ZException);
}

// Both answers come from the tail entry, and an empty list gives 0 and false. The first entry has
// a name and the last has none, so the flag stays false until the tail gets a name too.
TEST(SuperTournamentHistories, LatestEntry)
{
    OBSuperTournamentHistories h;
    EXPECT_EQ(h.GetLatestValue(), 0u);
    EXPECT_FALSE(h.IsLatestFlagSet());
    OBSuperTournamentHistory first;
    first.c = 9;
    first.name[0] = u'A';
    h.m_list.AddTail(first);
    OBSuperTournamentHistory last;
    last.c = 3;
    h.m_list.AddTail(last);
    EXPECT_EQ(h.GetLatestValue(), 3u);
    EXPECT_FALSE(h.IsLatestFlagSet());
    h.m_list.GetTailPosition()->name[0] = u'B';
    EXPECT_TRUE(h.IsLatestFlagSet());
}
