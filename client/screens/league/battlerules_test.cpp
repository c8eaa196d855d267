// The battle player rows' rules, the row copies and the board rewards.
#include "client/screens/league/battlerules.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"

#include <gtest/gtest.h>

namespace {

// Checks the battle row rules with tables of inputs and expected results, then the functions that
// change or copy player records. Many cases sit on both sides of a threshold, so a shifted limit
// fails on a known value. RewardTeam supplies a six-player squad that the reward test changes step
// by step, so its later expectations depend on the earlier calls. The two row-copy tests build a
// row three times from one room record and then check that the record kept its values.
TEST(BattleRules, PositionGroups)
{
    struct Case {
        int code, group;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {25, 2}, {26, 3}, {31, 3}, {32, -1}, {38, -1}, {-1, -1}};
    for (Case c : cases) EXPECT_EQ(BattlePositionGroup(c.code), c.group) << c.code;
}

TEST(BattleRules, ConditionAboveFourIsWorst)
{
    // 7 is not clamped to the nearest valid value 4: it falls to the worst condition, and the tip
    // follows.
    EXPECT_EQ(BattleCondition(7), 0);
    EXPECT_EQ(BattleConditionTip(7), u"컨디션 최악");
    EXPECT_EQ(BattleCondition(4), 4);
    EXPECT_EQ(BattleConditionTip(4), u"컨디션 최고");
    EXPECT_EQ(BattleConditionTip(1), u"컨디션 안좋음");
}

TEST(BattleRules, StaminaAndItsStates)
{
    // Fatigue 29 gives 99 - 29 = 70, the lowest stamina of state 1, and 30 gives 69, the highest
    // of state 2. Fatigue 100 and 120 would go negative and stop at 0.
    struct Case {
        int fatigue, stamina, state;
    } cases[] = {{120, 0, 3}, {100, 0, 3}, {99, 0, 3}, {29, 70, 1}, {30, 69, 2}, {59, 40, 2}, {60, 39, 3}, {0, 99, 1}};
    for (Case c : cases) {
        EXPECT_EQ(BattleStamina(c.fatigue), c.stamina) << c.fatigue;
        EXPECT_EQ(BattleStaminaState(BattleStamina(c.fatigue)), c.state) << c.fatigue;
    }
    EXPECT_EQ(BattleStaminaTip(BattleStamina(120)), u"현재체력 : 0/99");
}

TEST(BattleRules, UniformBadge)
{
    // Grades count from 0: grade 3 gives +4, and grade 4 with the team card gives 5 + 2 = 7. State
    // 0 still shows the bonus while its tip says that it does not apply.
    struct Case {
        std::int32_t state;
        std::uint32_t grade;
        bool shown;
        char16_t const* text;
        std::uint32_t colour;
        char16_t const* tip;
    } cases[] = {
        {-1, 3, false, u"", 0, u""},
        {0, 3, true, u"+4", 0xffffffffu, u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다."},
        {1, 3, true, u"+4", 0xff000000u, u"유니폼카드로 +4 적용"},
        {2, 4, true, u"+7", 0xffffffffu, u"유니폼카드로 +7 적용(팀카드 효과 추가)"},
        {1, 10, true, u"+0", 0xff000000u, u"유니폼카드로 +0 적용"},  // grade out of the table
    };
    for (Case const& c : cases) {
        INSTANTPLAYER p;
        p.CardBonusResult = c.state;
        p.Card.grade = c.grade;
        p.Card.remainingGames = 6;
        const auto b = BattleUniformBadge(p);
        EXPECT_EQ(b.shown, c.shown) << c.state;
        EXPECT_EQ(b.text, c.text) << c.state;
        EXPECT_EQ(b.colour, c.colour) << c.state;
        EXPECT_EQ(b.tip, c.tip) << c.state;
        if (c.state >= 1)
            EXPECT_EQ(b.tip2, u"남은경기수 : 6");
    }
    EXPECT_EQ(BattleUniformBonus(-1, 1), 0);
    EXPECT_EQ(BattleUniformBonus(9, 1), 10);
    EXPECT_EQ(BattleUniformBonus(0, 2), 3);
}

TEST(BattleRules, BackgroundOrder)
{
    // The legendary rule comes first, so it wins over a sum of 1600 and also holds at a sum of
    // 100.
    struct Case {
        EBattleRowKind kind;
        bool legendary;
        int sum;
        char16_t const* image;
    } cases[] = {
        {EBattleRowKind::LineUp, true, 1600, u"teammanagement\\_legendaryplayer_bg.tga"},
        {EBattleRowKind::LineUp, false, 1500, u"teammanagement\\_starplayer_bg2.tga"},
        {EBattleRowKind::LineUp, false, 1499, u"teammanagement\\_starplayer_bg.tga"},
        {EBattleRowKind::LineUp, false, 1399, u""},
        {EBattleRowKind::Starter, true, 100, u"simulation\\starplayer_bg_legendary.tga"},
        {EBattleRowKind::Starter, false, 1400, u"simulation\\starplayer_bg.tga"},
        {EBattleRowKind::Simulation, true, 1600, u"teammanagement\\_legendaryplayer_bg1.tga"},
        {EBattleRowKind::Simulation, false, 1500, u"teammanagement\\_starplayer_bg3.tga"},
        {EBattleRowKind::Simulation, false, 1450, u"teammanagement\\_starplayer_bg1.tga"},
    };
    for (Case const& c : cases) EXPECT_EQ(BattleRowBackground(c.kind, c.legendary, c.sum), c.image) << c.sum;
}

// Every attribute starts at 60, so one boost reads 61 and a player left alone still reads 60.
ZRef<ZRefCountedDummy<INSTANTPLAYER>> Player(std::uint32_t id, std::int32_t code, int fatigue, int condition)
{
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
    p->value.PlayerId = id;
    p->value.PositionCode = code;
    p->value.Status.fatigue = static_cast<std::int16_t>(fatigue);
    p->value.Status.condition = static_cast<std::uint8_t>(condition);
    for (auto& a : p->value.EffectiveStats.attr) a = 60;
    return p;
}

// Codes 0, 5, 12, 14 and 28 cover the four position groups, and 38 is a substitute. Fatigue 9 and
// 14 lie on either side of the limit of 10, and condition 4 is already the top.
struct RewardTeam {
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    RewardTeam()
    {
        struct Row {
            std::uint32_t id;
            std::int32_t code;
            int fatigue, condition;
        } rows[] = {{1, 0, 9, 4}, {2, 5, 14, 3}, {3, 12, 20, 0}, {4, 14, 0, 2}, {5, 28, 50, 1}, {6, 38, 30, 0}};
        for (Row r : rows) {
            team->Players.GetOrAdd(static_cast<std::int32_t>(r.id)) = Player(r.id, r.code, r.fatigue, r.condition);
            team->Order.Add(static_cast<std::int32_t>(r.id));
        }
    }
    // The id must be one of 1 to 6, because the lookup result is dereferenced directly.
    INSTANTPLAYER& P(int id) { return team->Players.Lookup(id)->get()->value; }
};

TEST(BattleRules, RewardsOfEachKind)
{
    RewardTeam t;
    SBattleBoosts boosts;
    // Fatigue 14, 20 and 50 drop by 10, so players 2, 3 and 5 are reported; 9 and 0 are under the
    // limit.
    ApplyBattleReward(*t.team, 5, true, boosts);
    EXPECT_EQ(t.P(1).Status.fatigue, 9);  // below 10: unchanged
    EXPECT_EQ(t.P(2).Status.fatigue, 4);
    EXPECT_EQ(t.P(6).Status.fatigue, 30);  // code 38: never boosted
    EXPECT_EQ(boosts.boosted, (std::set<std::uint32_t> {2, 3, 5}));
    EXPECT_TRUE(boosts.counts.empty());

    ApplyBattleReward(*t.team, 2, true, boosts);
    EXPECT_EQ(boosts.boosted, (std::set<std::uint32_t> {3, 4}));
    EXPECT_EQ(t.P(3).EffectiveStats.attr[0], 61);
    EXPECT_EQ(t.P(3).EffectiveStats.attr[22], 61);
    EXPECT_EQ(t.P(2).EffectiveStats.attr[0], 60);
    // The counts carry over between calls while the set is refilled, so player 3 reaches 2 here.
    ApplyBattleReward(*t.team, 2, true, boosts);
    EXPECT_EQ(boosts.counts[3], 2);
    EXPECT_EQ(boosts.counts.count(5), 0u);

    ApplyBattleReward(*t.team, 4, true, boosts);
    EXPECT_EQ(t.P(1).Status.condition, 4);
    EXPECT_EQ(t.P(3).Status.condition, 1);
    EXPECT_EQ(t.P(6).Status.condition, 0);
    EXPECT_EQ(boosts.boosted.count(1), 0u);

    // Kind 6 only on the own board: the special block's cell and target.
    SBattleSpecialDraw special;
    ApplyBattleReward(*t.team, 6, false, boosts, &special);
    EXPECT_EQ(special.x, -1);
    SetRandomState(2, 8, 16);
    ApplyBattleReward(*t.team, 6, true, boosts, &special);
    // Restoring the same generator state lets the next line repeat the draws made inside the
    // reward. Declarators are evaluated from left to right, which keeps the order x, y, target.
    SetRandomState(2, 8, 16);
    const int x = RandomInRange(8, 0), y = RandomInRange(8, 0), target = RandomInRange(6, 0);
    EXPECT_EQ(special.x, x);
    EXPECT_EQ(special.y, y);
    EXPECT_EQ(special.target, target);
}

TEST(BattleRules, LineUpRowLowersStateTwoOnTheCopyOnly)
{
    INSTANTPLAYER room;
    room.PlayerId = 44001;
    room.CardBonusResult = 2;
    // The row reads 1 whether the builder copies or changes the record in place; the check after
    // the loop tells the two apart.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BattleLineUpRow(room).player.CardBonusResult, 1);
    EXPECT_EQ(room.CardBonusResult, 2);
}

TEST(BattleRules, BenchRowAddsTheUniformBonusOnceHoweverOftenShown)
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    INSTANTPLAYER room;
    room.PlayerId = 44002;
    room.CardBonusResult = 2;
    for (auto& a : room.EffectiveStats.attr) a = 50;
    SCard card;
    card.cardId = 44900;
    card.playerId = 44002;
    card.grade = 4;
    card.remainingGames = 3;
    ZList<SCard> cards;
    cards.AddTail(card);
    team->SetCards(cards, 44002);
    for (int i = 0; i < 3; ++i) {
        const auto row = BattleBenchRow(room, *team);
        EXPECT_EQ(row.player.CardBonusResult, 2);
        // 50 + 5 for grade 4 + 2 for the team card = 57. A bonus written back to the room record
        // would give 64 on the second pass.
        EXPECT_EQ(row.player.EffectiveStats.attr[0], 50 + 5 + 2) << "refresh " << i;
    }
    EXPECT_EQ(room.EffectiveStats.attr[0], 50);
    room.CardBonusResult = 1;
    EXPECT_EQ(BattleBenchRow(room, *team).player.EffectiveStats.attr[5], 55);
    // No card of the team belongs to this player, so the row ends in state -1.
    INSTANTPLAYER none;
    none.PlayerId = 44003;
    EXPECT_EQ(BattleBenchRow(none, *team).player.CardBonusResult, -1);
}

TEST(BattleRules, StarterSortKeys)
{
    InstantBattleGamePlayer row;
    row.player.PositionCode = 12;
    row.player.Status.condition = 3;
    row.player.Status.fatigue = 17;
    for (auto& a : row.player.EffectiveStats.attr) a = 10;
    EXPECT_EQ(BattleSortKey(row, 0).number, 12);
    EXPECT_EQ(BattleSortKey(row, 1, u"김").text, u"김");
    EXPECT_EQ(BattleSortKey(row, 2).number, 3);
    // The total adds up 23 attributes of 10 each.
    EXPECT_EQ(BattleSortKey(row, 3).number, 230);
    EXPECT_EQ(BattleSortKey(row, 4).number, 17);
    EXPECT_TRUE(BattleSortKey(row, 5).isText);
    EXPECT_TRUE(BattleSortKey(row, 5).text.empty());
}

}  // namespace
