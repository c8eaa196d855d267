// The fixed cup tables.
#include "client/data/static/staticdata_test.h"

// One store gets all five tables before anything is read back. The checks then mix counts per
// round with single entries picked where an index rule shows.
TEST(Cups, BracketsAndCalendars)
{
    TestWorld w;
    auto s = w.Make();
    s->BuildCupBracket();
    s->BuildCupCalendar();
    s->BuildSmallCupBracket();
    s->BuildSmallCupCalendar();
    s->BuildAFCBracket();
    // Round 0: eight groups of four; round-1 tie 7 is group 7's winner
    // against group 0's runner-up.
    const OBCups& r0 = *s->m_cupBracket.Lookup(0);
    EXPECT_EQ(r0.GetCount(), 8u);
    EXPECT_EQ((*r0.Lookup(5))[0].source, 308);
    const ZArray<OBCup>& tie7 = *s->m_cupBracket.Lookup(1)->Lookup(7);
    // An assertion that stops the test, since the lines below index both sides of the tie.
    ASSERT_EQ(tie7.GetCount(), 2);
    EXPECT_EQ(tie7[0].source, 7);
    EXPECT_EQ(tie7[0].place, 0);
    EXPECT_EQ(tie7[1].source, 0);
    EXPECT_EQ(tie7[1].place, 1);
    struct SRound {
        int round;
        unsigned ties;
    } const rounds[] = {{2, 4}, {3, 2}, {4, 1}};
    for (const SRound& r : rounds)
        EXPECT_EQ(s->m_cupBracket.Lookup(r.round)->GetCount(), r.ties) << r.round;
    // Round 2 has ties 0 to 3, and the second side of tie 1 comes from the last of them: 2 * 1 + 1
    // = 3.
    EXPECT_EQ((*s->m_cupBracket.Lookup(3)->Lookup(1))[1].source, 3);
    EXPECT_EQ(s->m_cupBracket.Lookup(5), nullptr);
    // Knockout rounds play two days, finals one; the big cup's groups six.
    const int bigDays[] = {6, 2, 2, 2, 1}, smallDays[] = {2, 2, 1};
    // The bound must match the length of bigDays, one entry per round 0 to 4.
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(s->m_cupCalendar.Lookup(r)->days.GetCount(), bigDays[r]) << r;
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(s->m_smallCupCalendar.Lookup(r)->days.GetCount(), smallDays[r]) << r;
    EXPECT_EQ(s->m_cupCalendar.Lookup(4)->days[0], 33);
    EXPECT_EQ((*s->m_smallCupBracket.Lookup(0)->Lookup(2))[0].source, 341);
    EXPECT_EQ(s->m_smallCupBracket.Lookup(2)->GetCount(), 1u);
    // AFC: round 0 eight groups of four with their teams; round 5 absent.
    const OBAfcs* a0 = s->FindAFCScheduleByRound(0);
    ASSERT_NE(a0, nullptr);
    EXPECT_EQ(a0->GetCount(), 8u);
    // An empty table would pass this loop unnoticed; the count above rules that out.
    for (auto& g : *a0)
        EXPECT_EQ(g.value.GetCount(), 4) << g.key;
    const OBAfc& e = (*a0->Lookup(6))[3];
    EXPECT_EQ(e.teamId, 111638);
    EXPECT_EQ(e.nationId, 184);
    EXPECT_EQ(e.nationIndex, 9);
    // In the group round an entry's source and place repeat its own position: group 6, index 3.
    EXPECT_EQ(e.source, 6);
    EXPECT_EQ(e.place, 3);
    EXPECT_EQ((*s->FindAFCScheduleByRound(1)->Lookup(3))[1].source, 0);
    EXPECT_EQ(s->FindAFCScheduleByRound(4)->GetCount(), 1u);
    // The capture has to exist before the failing lookup, which returns null and logs the round it
    // was asked for.
    LogCapture log;
    EXPECT_EQ(s->FindAFCScheduleByRound(5), nullptr);
    EXPECT_EQ(log.Count("can't find AFC Schedule by Round Index [5]"), 1);
}
