// The my-club panel: the tab it opens on (remembered, after a club league
// match, after a league tour match), and its two balloons shown until seen
// for the user's club, the seen record rewritten after a club change and
// sent (284).
#include "client/screens/club/myclub.h"

#include "client/screens/club/clublobby_test_support.h"

namespace {

// Tests the panel's choices twice: the ClubRules functions on plain values, and the panel itself
// inside a lobby, with its timers fired by hand. The fixture adds to the lobby fixture a match
// return flag and a game type that the panel reads and writes back through the services, so a test
// sets them before OpenMyClub and looks at them after. A balloon run is always pop-in, blinks
// until the count is 0, then pop-out, and its outcome is read from the stored record and the
// number of requests sent.
class club_MyClub : public club_Lobby {
protected:
    void SetUp() override
    {
        club_Lobby::SetUp();
        SClubLobbyServices& s = ClubLobbyServices();
        s.clubLeagueReturn = [this] { return returnFlag; };
        s.gameType = [this] { return gameType; };
        s.clearMatchReturn = [this](std::int32_t f, std::uint8_t t) {
            returnFlag = f;
            gameType = t;
        };
        // An empty league name keeps the tour balloon on its general text.
        s.leagueName = [](std::int32_t) { return std::u16string(); };
    }
    PClubMyClub* OpenMyClub()
    {
        // The user has to be in a club before the lobby opens, for it to hold the my-club panel.
        JoinClub(3);
        Open();
        return lobby->GetChild<PClubMyClub>(kLobbyMyClub);
    }
    bool Shown(PClubMyClub* p, int c) { return p->GetChildByIndex(c)->IsVisible(); }
    // The sequence from pop-in to pop-out, as the timers run it.
    void RunBalloons(PClubMyClub* p)
    {
        p->OnTimer(kBalloonPopIn, 0);
        // When no balloon is due after a finished run the count is still 0, so the loop is skipped
        // and pop-out follows at once.
        while (p->Blinks() > 0)
            p->OnTimer(kBalloonBlink, 0);
        p->OnTimer(kBalloonPopOut, 0);
    }
    std::int32_t returnFlag = 0;
    // Neither 6 nor 8, so by default the game type does not steer the opening tab.
    std::uint8_t gameType = 9;
};

} // namespace

TEST(ClubRules, TheOpeningTab)
{
    // In the second case both returns are waiting: the league wins and only its flag is cleared.
    // In the fourth a remembered tab leaves both untouched, and in the fifth 4 lies outside 0 to 3
    // and counts as none.
    struct Case {
        int remembered;
        std::int32_t flag;
        std::uint8_t type;
        int tab;
        std::int32_t flagAfter;
        std::uint8_t typeAfter;
    } const cases[] = {
        {-1, 0, 9, kMyClubInfoTab, 0, 9},
        {-1, 1, 6, kMyClubLeagueTab, 0, 6},
        {-1, 0, 6, kMyClubTourTab, 0, 8},
        {1, 1, 6, kMyClubMembersTab, 1, 6},
        {4, 0, 9, kMyClubInfoTab, 0, 9},
    };
    for (const Case& c : cases) {
        // Copies, because the call writes its results back through them.
        std::int32_t flag = c.flag;
        std::uint8_t type = c.type;
        EXPECT_EQ(ClubRules::OpeningTab(c.remembered, flag, type), c.tab) << c.remembered << " " << c.flag;
        EXPECT_EQ(flag, c.flagAfter);
        EXPECT_EQ(type, c.typeAfter);
    }
}

TEST(ClubRules, BalloonBitsAndAClubChange)
{
    FreeData seen;
    seen.id = kClubBalloonFreeData;
    seen.m_nArg1 = 7;
    seen.arg2 = 3;
    EXPECT_FALSE(ClubRules::ShowsLeagueBalloon(&seen, 7, false));
    EXPECT_TRUE(ClubRules::ShowsLeagueBalloon(&seen, 7, true)) << "a running league";
    EXPECT_FALSE(ClubRules::ShowsTourBalloon(&seen, 7));
    EXPECT_TRUE(ClubRules::ShowsLeagueBalloon(&seen, 8, false) && ClubRules::ShowsTourBalloon(&seen, 8));
    EXPECT_TRUE(ClubRules::ShowsLeagueBalloon(nullptr, 7, false) && ClubRules::ShowsTourBalloon(nullptr, 7));
    // Leaves only the tour's bit, so the league balloon is due again for the same club.
    seen.arg2 = 2;
    EXPECT_TRUE(ClubRules::ShowsLeagueBalloon(&seen, 7, false));
    EXPECT_FALSE(ClubRules::MarkBalloonsSeen(seen, 7, false, true)) << "bit 1 held already";
    EXPECT_TRUE(ClubRules::MarkBalloonsSeen(seen, 7, true, false));
    // The league's bit 1 joined the 2 already held.
    EXPECT_EQ(seen.arg2, 3);
    // Another club: the bits start again with only those shown this time.
    EXPECT_TRUE(ClubRules::MarkBalloonsSeen(seen, 9, false, true));
    EXPECT_EQ(seen.m_nArg1, 9);
    EXPECT_EQ(seen.arg2, 2);
}

TEST_F(club_MyClub, ABalloonShowsUntilSeenAndTheRecordIsSent)
{
    // Set before opening, as the panel reads it once in its initial update.
    returnFlag = 1;
    PClubMyClub* p = OpenMyClub();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetChild<CSelCtrl>(kMyClubTabs)->GetCurSel(), kMyClubLeagueTab);
    EXPECT_EQ(returnFlag, 0) << "cleared";
    EXPECT_FALSE(Shown(p, kMyClubLeagueBalloon) || Shown(p, kMyClubTourBalloon));

    p->OnTimer(kBalloonPopIn, 0);
    EXPECT_TRUE(Shown(p, kMyClubLeagueBalloon) && Shown(p, kMyClubTourBalloon));
    EXPECT_EQ(dynamic_cast<CBtnCtrl*>(p->GetChildByIndex(kMyClubLeagueBalloon))->GetText(), u"클럽 리그에 참가하여 클럽 최강자에 도전해 보세요!");
    EXPECT_EQ(p->Blinks(), 6);
    int blinks = 0;
    while (p->Blinks() > 0) {
        p->OnTimer(kBalloonBlink, 0);
        ++blinks;
    }
    EXPECT_EQ(blinks, 6);
    // Counted just before pop-out, so requests sent earlier do not matter.
    const int sent = Count(kFreeDataRequest);
    p->OnTimer(kBalloonPopOut, 0);
    EXPECT_FALSE(Shown(p, kMyClubLeagueBalloon) || Shown(p, kMyClubTourBalloon));
    ASSERT_EQ(Count(kFreeDataRequest), sent + 1);
    ASSERT_EQ(freeData.count(kClubBalloonFreeData), 1u);
    EXPECT_EQ(freeData[kClubBalloonFreeData].m_nArg1, static_cast<std::int32_t>(kMyClub));
    // Bits 1 and 2 together: both balloons were on screen in this run.
    EXPECT_EQ(freeData[kClubBalloonFreeData].arg2, 3);

    // Seen: nothing shows, nothing is sent again.
    RunBalloons(p);
    EXPECT_EQ(Count(kFreeDataRequest), sent + 1);
    // Pop-out hides the balloons in any case, so only another pop-in shows that they are no longer
    // due.
    p->OnTimer(kBalloonPopIn, 0);
    EXPECT_FALSE(Shown(p, kMyClubLeagueBalloon) || Shown(p, kMyClubTourBalloon));

    // A running league brings the club league's back.
    SClubLeague& league = model.League(0);
    // The slot must carry the user's club, or pop-in would not count the league as running.
    league.head[0] = kMyClub;
    league.head[1] = 4;
    league.dates[1] = Time(2026, 12, 30);
    league.dates[2] = Time(2027, 1, 5);
    p->OnTimer(kBalloonPopIn, 0);
    EXPECT_TRUE(Shown(p, kMyClubLeagueBalloon));
    // The record still holds both bits, and a running league overrides only the league's.
    EXPECT_FALSE(Shown(p, kMyClubTourBalloon));
}
