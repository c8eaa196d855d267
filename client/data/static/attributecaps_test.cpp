// Attribute caps by player class and, for season players, by base value.
#include "client/data/static/attributecaps.h"
#include "client/data/static/staticdata_test.h"

TEST(AttributeCaps, SeasonCapsByBaseValue)
{
    struct SCase {
        std::int16_t base, cap;
    } const cases[] = {
        {-1, 99},   {0, 100},   {39, 100},  {40, 101},  {44, 101},  {45, 102},  {49, 102},  {50, 103},
        {53, 103},  {54, 104},  {57, 104},  {58, 105},  {61, 105},  {62, 106},  {65, 106},  {66, 107},
        {69, 107},  {70, 108},  {73, 108},  {74, 109},  {76, 109},  {77, 110},  {79, 110},  {80, 111},
        {82, 111},  {83, 112},  {85, 112},  {86, 113},  {88, 113},  {89, 114},  {90, 114},  {91, 115},
        {92, 115},  {93, 116},  {94, 116},  {95, 117},  {96, 117},  {97, 118},  {98, 119},  {99, 120},
        {159, 120}, {160, 99},  {5000, 99},
    };
    for (const SCase& c : cases) {
        OBPlayerVarAttrAndPosition r;
        r.block.attr[22] = c.base;
        EXPECT_EQ(GetSeasonAttributeCap(r, 22), c.cap) << c.base;
    }
    OBPlayerVarAttrAndPosition r;
    r.block.attr[0] = 99;
    EXPECT_EQ(GetSeasonAttributeCap(r, 23), 99);
    EXPECT_EQ(GetSeasonAttributeCap(r, -1), 99);
}

TEST(AttributeCaps, ByPlayerClass)
{
    TestWorld w;
    auto s = w.Make();
    // Player n has class n; 10 and 20 have team blocks (base 62 and 99 in
    // attribute 4), 11 has none.
    for (std::int32_t cls : {0, 1, 2, 3, 4, 5, 10, 11, 12}) {
        OBPlayer& p = s->m_players.GetOrAdd(cls);
        p.playerClass = cls;
        p.blocks.GetOrAdd(0);
    }
    s->m_players.GetOrAdd(20).playerClass = 11;
    for (auto [id, team, base] : {std::tuple {10, 7, 62}, std::tuple {20, 8, 99}}) {
        s->m_teams.GetOrAdd(team).squad.Add(id);
        s->m_players.Lookup(id)->blocks.GetOrAdd(team).block.attr[4] = static_cast<std::int16_t>(base);
    }
    struct SCase {
        std::int32_t player;
        int attribute;
        std::int16_t cap;
    } const cases[] = {
        {0, 4, 99},  {1, 4, 99},  {2, 4, 105}, {3, 0, 120},  {3, 22, 120}, {4, 4, 120}, {5, 4, 99},
        {12, 4, 99}, {10, 4, 106}, {20, 4, 120}, {10, 5, 100}, {11, 4, 0}, {999, 4, 99},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(s->GetAttributeCap(c.player, c.attribute), c.cap) << "player " << c.player << " attribute "
                                                                     << c.attribute;
    OBPlayerVarAttrAndPosition record;
    record.block.attr[1] = 50;
    struct SKind {
        std::int32_t cls;
        const OBPlayerVarAttrAndPosition* record;
        std::int16_t cap;
    } const kinds[] = {{2, nullptr, 99}, {2, &record, 105}, {3, &record, 120}, {4, &record, 120},
                       {10, &record, 103}, {11, &record, 103}, {0, &record, 99}, {7, &record, 99}};
    for (const SKind& k : kinds)
        EXPECT_EQ(GetAttributeCapOfKind(k.cls, k.record, 1), k.cap) << k.cls;
}
