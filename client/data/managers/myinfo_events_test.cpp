// The user state's event reward and count checks, the daily stamp card with
// the play-time counter, and the item look-up by code text.
#include "client/data/managers/session.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/managers/leaguesource.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A league source whose only answer is its event.
class EventSource : public CLeagueContextSource {
public:
    // Left empty, the source reports that there is no event.
    std::optional<SEvent> event;
    bool FindEvent(SEvent& out) override
    {
        // `out` is left untouched when there is no event.
        if (!event)
            return false;
        out = *event;
        return true;
    }
};

// Builds a league event from its kind, its count and the two ids that are compared with the
// user's.
ILeagueContextSource::SEvent Event(std::int32_t kind, std::int32_t count, std::int32_t a, std::int32_t b)
{
    ILeagueContextSource::SEvent e;
    e.kind = kind;
    e.count = count;
    e.eventIds[0] = a;
    e.eventIds[1] = b;
    return e;
}

} // namespace

// Each row gives the league's event, the user's ids, whether his list has an entry, and the time
// of asking. The rows that reach the time rule each break one condition, so a wrong answer points
// at the condition that failed.
TEST(MyInfoEvents, EventRewardIsDueByTheLeagueEventOrTwoHoursAfterTheStoredDate)
{
    const SYSTEMTIME stored = MakeSystemTime(2026, 12, 18, 10, 0, 0, 0);
    // Exactly 7200 seconds after the stored date, which is not yet due; the next time, one second
    // later, is.
    const SYSTEMTIME twoHours = MakeSystemTime(2026, 12, 18, 12, 0, 0, 0);
    const SYSTEMTIME justAfter = MakeSystemTime(2026, 12, 18, 12, 0, 1, 0);
    struct Case {
        const char* what;
        std::optional<ILeagueContextSource::SEvent> league;
        std::int32_t ids[2];
        bool listed;
        SYSTEMTIME now;
        bool due;
    } const cases[] = {
        {"no league event", std::nullopt, {1, 2}, true, justAfter, false},
        {"league event of kind 2", Event(2, 0, 8, 9), {1, 2}, false, stored, true},
        {"league record counted", Event(1, 1, 8, 9), {1, 2}, false, stored, true},
        {"same ids, listed, two hours and a second", Event(1, 0, 1, 2), {1, 2}, true, justAfter, true},
        {"same ids, listed, exactly two hours", Event(1, 0, 1, 2), {1, 2}, true, twoHours, false},
        {"same ids, nothing listed", Event(1, 0, 1, 2), {1, 2}, false, justAfter, false},
        {"second id differs", Event(1, 0, 1, 3), {1, 2}, true, justAfter, false},
        {"first id differs", Event(0, 0, 7, 2), {1, 2}, true, justAfter, false},
    };
    for (const Case& c : cases) {
        EventSource source;
        source.event = c.league;
        // A fresh user state for each row, so that no list entry carries over.
        CMyInfo info;
        info.m_league = &source;
        info.m_event.eventIds[0] = c.ids[0];
        info.m_event.eventIds[1] = c.ids[1];
        // The rule asks only whether the list is empty; the 5 is just an entry.
        if (c.listed)
            info.m_event.listA = {5};
        info.m_event.storedDate = stored;
        EXPECT_EQ(info.IsEventRewardDue(c.now), c.due) << c.what;
    }
    CMyInfo alone; // no league context at all
    EXPECT_FALSE(alone.IsEventRewardDue(justAfter));
    // Unlike the case above, a league source is present here, but nothing has been read into it.
    CLeagueContextSource real;
    alone.m_league = &real;
    EXPECT_FALSE(alone.IsEventRewardDue(justAfter)) << "the read context holds no event";
}

// The limit is tried from both sides, with 4, 5 and 6 for nation 0. Nations 1 and 3 stay unreached
// even at 5 and 9, so the count does not matter there.
TEST(MyInfoEvents, CountIsReachedAtFiveInKorea)
{
    struct Case {
        int nation;
        std::int32_t first;
        bool reached;
    } const cases[] = {{0, 4, false}, {0, 5, true}, {0, 6, true}, {3, 9, false}, {1, 5, false}};
    for (const Case& c : cases) {
        CMyInfo info;
        info.m_event.counters[0] = c.first;
        info.m_event.counters[1] = 99; // only the first counts
        EXPECT_EQ(info.IsCountReached(c.nation), c.reached) << c.nation << " " << c.first;
    }
}

// Asks for the card three times at set times, and checks that the received card comes back
// unchanged while the play-time counter moves on with each call.
TEST(MyInfoEvents, DailyStampTicksThePlayTimeAndKeepsTheReceivedCard)
{
    // Declared before the user state that points at it, so it is destroyed later.
    OBTSReward table; // no reward rows
    CMyInfo info;
    info.PlayTime().table = &table;
    OBDailyStamp card;
    card.first = 3;
    card.start = MakeSystemTime(2026, 12, 10, 0, 0, 0, 0);
    card.stamps[13] = 1;
    card.last = 77;
    info.SetDailyStamp(card);

    const SYSTEMTIME t0 = MakeSystemTime(2026, 12, 18, 9, 0, 0, 0);
    // The first tick has no earlier stamp to count from; it only sets the starting point.
    const OBDailyStamp& got = info.GetDailyStamp(true, t0);
    EXPECT_EQ(got.first, 3);
    EXPECT_EQ(got.stamps[13], 1);
    EXPECT_EQ(got.last, 77);
    EXPECT_EQ(got.start.wDay, 10);
    EXPECT_EQ(info.PlayTime().lastStamp.wHour, 9) << "the first call starts the counter";

    // 09:00 to 09:10 in a PC room adds 10 minutes to both counters.
    info.GetDailyStamp(true, MakeSystemTime(2026, 12, 18, 9, 10, 0, 0));
    EXPECT_EQ(info.PlayTime().minutesToday, 10);
    EXPECT_EQ(info.PlayTime().benefitMinutesToday, 10) << "PC-room minutes count as benefit minutes";
    // The next 15 minutes are outside a PC room: the day's total goes from 10 to 25, while the
    // benefit minutes stay at 10.
    info.GetDailyStamp(false, MakeSystemTime(2026, 12, 18, 9, 25, 0, 0));
    EXPECT_EQ(info.PlayTime().minutesToday, 25);
    EXPECT_EQ(info.PlayTime().benefitMinutesToday, 10);
}

// The pool is passed in, so the look-up runs against the one item held here and not the user's own
// pool.
TEST(MyInfoEvents, ItemsAreLookedUpByDecimalCodeTextOnly)
{
    TestCatalogue catalogue;
    catalogue.Add(7001, true);
    catalogue.Add(7002, true);
    CUserItemPool pool;
    OBUserInventory held;
    // The record is filled by position: the item code at 4, and a far-off date at 24 whose 16
    // bytes end where the value at 40 begins.
    held.Set<std::uint32_t>(4, 7001);
    held.Set<SYSTEMTIME>(24, MakeSystemTime(2099, 1, 1, 0, 0, 0, 0));
    held.Set<std::int32_t>(40, 1);
    pool.own.AddInventory(held);
    // The refused texts fail at different steps. 4294967296 has ten characters and passes the
    // length test, but does not fit in 32 bits; 00000007001 would be 7001 but is eleven long; "70
    // 01" stops at the blank.
    struct Case {
        const char16_t* code;
        bool held;
    } const cases[] = {
        {u"7001", true},
        {u"7002", false}, // in the catalogue, not held
        {CMyInfo::kMarkedItemCode, false},
        {u"4294967296", false}, // past 32 bits
        {u"00000007001", false}, // eleven characters
        {u"", false},
        {u"70 01", false},
    };
    // The row number names a failing case, as the codes are UTF-16 text.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CMyInfo::HoldsItemOfCodeText(cases[i].code, &pool), cases[i].held) << "row " << i;
}
