// The marks of a team management list item and the swap marker's rule.
#include "client/screens/rooms/roomteamlists.h"

#include "client/data/managers/instantteam.h"
#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

namespace {

// Checks the display rules of the team lists with GoogleTest: item marks, swap marker, news lines
// and deck lines. A small builder makes a player from contract, injury, condition and position
// code, and a stub host answers the questions the swap marker asks. The tests share no data; each
// builds its own players, host or ability store, so they can run in any order.
INSTANTPLAYER TmlPlayer(std::int32_t contract, int injury, int condition, std::int16_t code = 5)
{
    INSTANTPLAYER p;
    p.PlayerId = 7;
    p.EffectiveStats.termWord = static_cast<std::uint32_t>(contract);
    p.Status.injury = static_cast<std::int16_t>(injury);
    p.Status.condition = static_cast<std::uint8_t>(condition);
    p.PositionCodes[0] = code;
    return p;
}

TEST(playerlist_Marks, ContractWarningHidesTheInjuryAndTheLockerHasNone)
{
    // Contract 10 warns and 11 does not. The warning hides the injury mark, yet the first row
    // still expects state 2 for injury 4. The last row has contract 5, which would warn, but the
    // locker code suppresses that and the injury shows.
    struct Case {
        std::int32_t contract;
        int injury;
        std::int16_t code;
        bool warning, injured;
        int state;
    } cases[] = {
        {10, 4, 5, true, false, 2},   {11, 4, 5, false, true, 2},  {11, 1, 5, false, true, 1},
        {11, 6, 5, false, true, 3},   {11, 0, 5, false, false, 0}, {5, 3, ePOS_LOCK, false, true, 2},
    };
    for (Case const& c : cases) {
        const STmItemMarks m = TmItemMarks(TmlPlayer(c.contract, c.injury, 2, c.code));
        EXPECT_EQ(m.contractWarning, c.warning) << c.contract << "/" << c.injury;
        EXPECT_EQ(m.injury, c.injured) << c.contract << "/" << c.injury;
        EXPECT_EQ(m.injuryState, c.state) << c.injury;
    }
    EXPECT_EQ(TmItemMarks(TmlPlayer(11, 3, 2)).injuryTooltip, u"부상(3일 남음)");
    // The tooltip follows the mark, not the injury state: with contract 10 the same three days
    // give no text.
    EXPECT_TRUE(TmItemMarks(TmlPlayer(10, 3, 2)).injuryTooltip.empty());
}

TEST(playerlist_Marks, ConditionSevenShowsAsFourInTheOwnList)
{
    const STmItemMarks best = TmItemMarks(TmlPlayer(50, 0, 7));
    EXPECT_EQ(best.condition, 4);
    EXPECT_EQ(best.conditionTooltip, u"컨디션 최고");
    EXPECT_EQ(TmItemMarks(TmlPlayer(50, 0, 0)).conditionTooltip, u"컨디션 최악");
}

// Plain public fields let a test change one condition at a time. The team pointer is borrowed, and
// null means there is no record to look the pick up in.
class CTmlHost final : public ITmListHost {
public:
    std::uint32_t PendingPick() const override { return pick; }
    bool HoldsLeadSlot() const override { return lead; }
    bool LeaderBlocks() const override { return blocks; }
    INSTANTTEAM const* TeamRecord0() const override { return team; }
    std::uint32_t pick = 0;
    bool lead = true, blocks = false;
    INSTANTTEAM const* team = nullptr;
};

TEST(playerlist_SwapMarker, OnlyOnRolloverOfAnotherItemForAnUnblockedLeader)
{
    CTmlHost host;
    EXPECT_FALSE(TmSwapMarkerShown(host, BTN_STATE_ROLLOVER, 8)); // no pick
    host.pick = 7;
    EXPECT_TRUE(TmSwapMarkerShown(host, BTN_STATE_ROLLOVER, 8));
    EXPECT_FALSE(TmSwapMarkerShown(host, BTN_STATE_ROLLOVER, 7)); // the pick's own item
    EXPECT_FALSE(TmSwapMarkerShown(host, BTN_STATE_CHECKED, 8));
    host.blocks = true;
    EXPECT_FALSE(TmSwapMarkerShown(host, BTN_STATE_ROLLOVER, 8));
    // Undone before the next change, so that the refusal below has a single cause.
    host.blocks = false;
    host.lead = false;
    EXPECT_FALSE(TmSwapMarkerShown(host, BTN_STATE_ROLLOVER, 8));
    // A pick kept in the locker of team record 0 swaps with nobody.
    host.lead = true;
    INSTANTTEAM team;
    INSTANTPLAYER locked = TmlPlayer(50, 0, 2, ePOS_LOCK);
    // Keyed by 7, the same id as the pick. With this host and no team, item 8 was accepted above,
    // so the locker code alone turns the answer.
    team.Players.SetAt(7, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(locked)));
    host.team = &team;
    EXPECT_FALSE(TmSwapMarkerShown(host, BTN_STATE_ROLLOVER, 8));
}

TEST(playerlist_News, OnlyOutsideCoopPlayInALeagueSetting)
{
    // Co-op refuses even with the league flag set. Outside co-op the league flag is enough, and
    // without it both multi flags must be false.
    struct Case {
        bool coop, league, multiScreen, multiRoom, applies;
    } cases[] = {
        {false, false, false, false, true}, {false, true, true, true, true},   {false, false, true, false, false},
        {false, false, false, true, false}, {true, true, false, false, false}, {true, false, false, false, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(TmNewsApplies(c.coop, c.league, c.multiScreen, c.multiRoom), c.applies)
            << c.coop << c.league << c.multiScreen << c.multiRoom;
}

TEST(playerlist_News, LinesComeInTheOrderStaminaConditionGrowth)
{
    const std::u16string stamina =
        u"\n<font color=blue>ㆍ뉴스 효과가 선수 체력에 영향을 주고 있습니다.(리그 경기 진행 시)</font>";
    const std::u16string condition =
        u"\n<font color=blue>ㆍ뉴스 효과가 선수 컨디션에 영향을 주고 있습니다.(리그 경기 진행 시)</font>";
    const std::u16string growth =
        u"\n<font color=blue>ㆍ뉴스 효과가 선수 성장 속도에 영향을 주고 있습니다.(리그 경기 진행 시)</font>";
    EXPECT_EQ(TmNewsLines(-3, 1, true), stamina + condition + growth);
    // A negative effect gives the same line as a positive one; zero gives none.
    EXPECT_EQ(TmNewsLines(0, -1, false), condition);
    EXPECT_EQ(TmNewsLines(0, 0, false), u"");
    // The condition effect moves the shown condition within 0-4.
    EXPECT_EQ(TmItemMarks(TmlPlayer(50, 0, 3), 2).condition, 4);
    // The stored 7 becomes 4 before the effect is added, giving 3. Adding first would give 6 and
    // end at 4.
    EXPECT_EQ(TmItemMarks(TmlPlayer(50, 0, 7), -1).condition, 3);
    EXPECT_EQ(TmItemMarks(TmlPlayer(50, 0, 1), -3).condition, 0);
    EXPECT_EQ(TmItemMarks(TmlPlayer(50, 0, 1), -3).conditionTooltip, u"컨디션 최악");
}

TEST(playerlist_Deck, AbilityLinesFollowTheTooltip)
{
    TestWorld w;
    auto store = w.Make();
    SAbility a;
    a.id = 31;
    a.name = u"압박\n수비";
    store->m_abilities.SetAt(31, a);
    a.id = 32;
    a.name = u"역습";
    store->m_abilities.SetAt(32, a);
    INSTANTPLAYER p;
    p.PlayerId = 7;
    EXPECT_EQ(TmWithDeckLines(u"old", p, store.get()), u"old");
    // Of 31 and 99 the text expects 31; the second result has 0 in first place and yields 32. The
    // line break inside the first name must come out as a space, so that an ability keeps to one
    // line.
    p.DeckResults[0] = SDeckResult {31, 99, 1, 0};
    p.DeckResults[1] = SDeckResult {0, 32, 0, 0};
    EXPECT_EQ(TmWithDeckLines(u"old", p, store.get()), u"old\nㆍ덱 효과\n  - 압박 수비\n  - 역습\n");
    // An empty tooltip gets no leading line break.
    EXPECT_EQ(TmWithDeckLines(u"", p, store.get()), u"ㆍ덱 효과\n  - 압박 수비\n  - 역습\n");
}

} // namespace
