// Teams, kits and players from the record: kit and look validation against
// the files that exist, the squad size and line-up failures, positions,
// names, attributes, entitlements, items, formations and the blocks the
// match flow plays with.
#include "engine/bridge/matchtextures.h"
#include "engine/bridge/setup_testing.h"
#include "engine/bridge/visualworld.h"

#include <functional>

namespace {

using setuptest::SetupFixture;

// The tests on this fixture call the validators directly on a local kit or look, without running
// ApplySetup or ApplyKits first.
class SetupKits : public SetupFixture {};

// A case that adds no file to the fake services is a test of the missing image, because the file
// set is emptied before each arrange. The kit starts zeroed, so a check on one field also relies
// on the other fields being harmless at 0.
TEST_F(SetupKits, KitValidationTable)
{
    struct Case {
        char const* name;
        // The services come by reference so that a case can add the files and path patterns it
        // wants ValidateKit to find.
        std::function<void(Tarn::SKit&, Tarn::STeam&, setuptest::FakeServices&)> arrange;
        std::function<void(Tarn::SKit const&)> check;
    };
    const Case cases[] = {
        {"rendering kit 2 falls back to id 5004",
         [](auto& k, auto&, auto& f) {
             k.nRenderingKit = 2;
             k.kitID = 23;
             // Only the 5004 image exists. Id 23 has no jersey2 image, so the kit must move to the
             // fallback id and not drop to 0.
             f.files.insert("data2/players/kit/textures/jersey2_5004.jpg");
         },
         [](auto const& k) { EXPECT_EQ(k.kitID, 5004); }},
        {"rendering kit 2 without the fallback image",
         [](auto& k, auto&, auto&) {
             k.nRenderingKit = 2;
             // Neither the 23 image nor the 5004 image exists here, so the fallback is not taken
             // blindly and the id ends at 0.
             k.kitID = 23;
         },
         [](auto const& k) { EXPECT_EQ(k.kitID, 0); }},
        {"rendering kit 1 with a missing image",
         [](auto& k, auto&, auto&) {
             k.nRenderingKit = 1;
             k.kitID = 23;
             // The value 1 is in range, as the next case shows, so its reset to 0 comes from the
             // missing image alone.
             k.nDryWet = 1;
         },
         [](auto const& k) {
             EXPECT_EQ(k.kitID, 0);
             EXPECT_EQ(k.nDryWet, 0);
         }},
        {"an existing image keeps its id and dry-wet value",
         [](auto& k, auto&, auto& f) {
             k.nRenderingKit = 1;
             k.kitID = 23;
             k.nDryWet = 1;
             // The same kit as in the case before with its image added. The file name is built
             // from the rendering kit 1 and the kit id 23.
             f.files.insert("data2/players/kit/textures/jersey1_23.jpg");
         },
         [](auto const& k) {
             EXPECT_EQ(k.kitID, 23);
             EXPECT_EQ(k.nDryWet, 1);
         }},
        {"ranges", [](auto& k, auto&, auto&) {
             // A value out of range goes to 0 and not to the nearest bound: a dry-wet value of 5
             // and a collar of -3 both end at 0. The exceptions among these fields are the short
             // number placement, which is in range, and isHome.
             k.nDryWet = 5;
             k.nCollarType = -3;
             k.nFontNumber = 2;
             k.nJerseyFrontNumberPlacement = 2;
             k.nJerseyBackNumberPlacement = -1;
             k.nJerseyNamePlacement = 3;
             // Placement 2 is accepted for the shorts although the same 2 is refused for the
             // jersey front above, so the two fields must not share one limit.
             k.nShortNumberPlacement = 2;
             k.shortsNumberHotspotID = 31;
             // 65 is the first value past the limit. The case with 64 further down holds the other
             // side of the same boundary.
             k.colours[4] = 65;
             // isHome is a flag, so a 7 is reduced to 1 and is not treated as an invalid value
             // that would turn into 0.
             k.isHome = 7;
         },
         [](auto const& k) {
             EXPECT_EQ(k.nDryWet, 0);
             EXPECT_EQ(k.nCollarType, 0);
             EXPECT_EQ(k.nFontNumber, 0);
             EXPECT_EQ(k.nJerseyFrontNumberPlacement, 0);
             EXPECT_EQ(k.nJerseyBackNumberPlacement, 0);
             EXPECT_EQ(k.nJerseyNamePlacement, 0);
             EXPECT_EQ(k.nShortNumberPlacement, 2);
             EXPECT_EQ(k.shortsNumberHotspotID, 0);
             EXPECT_EQ(k.colours[4], 0);
             EXPECT_EQ(k.isHome, 1);
         }},
        {"collar 12 becomes 8", [](auto& k, auto&, auto&) { k.nCollarType = 12; },
         [](auto const& k) { EXPECT_EQ(k.nCollarType, 8); }},
        {"kit word 64 is kept", [](auto& k, auto&, auto&) { k.colours[4] = 64; },
         [](auto const& k) { EXPECT_EQ(k.colours[4], 64); }},
        {"wrinkle texture", [](auto& k, auto&, auto& f) {
             k.nWrinklePattern = 3;
             // The file name ends in the pattern number 3. The next case asks for pattern 4 with
             // no file present and gets 0.
             f.files.insert("t155__3.fsh");
         },
         [](auto const& k) { EXPECT_EQ(k.nWrinklePattern, 3); }},
        {"missing wrinkle texture", [](auto& k, auto&, auto&) { k.nWrinklePattern = 4; },
         [](auto const& k) { EXPECT_EQ(k.nWrinklePattern, 0); }},
        {"number images from the configured patterns",
         [](auto& k, auto&, auto& f) {
             // The configured paths are printf-style patterns that take the colour id. Id 4 gives
             // jersey_4.fsh, and id 7 through %02d gives shorts_07.fsh, so the field width has to
             // be honoured for the shorts image to be found.
             f.paths[":jerseynumber"] = "data2/numbers/jersey_%d.fsh";
             f.paths[":shortsnumber"] = "data2/numbers/shorts_%02d.fsh";
             f.files.insert("data2/numbers/jersey_4.fsh");
             f.files.insert("data2/numbers/shorts_07.fsh");
             k.jerseyNumberColorID = 4;
             k.shortsNumberColorID = 7;
         },
         [](auto const& k) {
             EXPECT_EQ(k.jerseyNumberColorID, 4);
             EXPECT_EQ(k.shortsNumberColorID, 7);
         }},
        {"missing number images", [](auto& k, auto&, auto& f) {
             // The jersey has a pattern but no image, and the shorts have no pattern at all. Both
             // lead to the same fallback, which is 1 for number colours and not 0.
             f.paths[":jerseynumber"] = "data2/numbers/jersey_%d.fsh";
             k.jerseyNumberColorID = 9;
             k.shortsNumberColorID = 9;
         },
         [](auto const& k) {
             EXPECT_EQ(k.jerseyNumberColorID, 1);
             EXPECT_EQ(k.shortsNumberColorID, 1);
         }},
        {"a number pattern that asks for a text is not used",
         [](auto& k, auto&, auto& f) {
             f.paths[":jerseynumber"] = "data2/numbers/%s_%d.fsh";
             // Filling in only the %d and leaving the %s as it stands would find this file and
             // keep id 4. The expected 1 therefore shows that the whole pattern is refused.
             // Passing it to a printf-style call with an integer would read that integer as a
             // string pointer.
             f.files.insert("data2/numbers/%s_4.fsh");
             k.jerseyNumberColorID = 4;
         },
         [](auto const& k) { EXPECT_EQ(k.jerseyNumberColorID, 1); }},
        {"a custom kit is looked for in its own folder under its custom id",
         [](auto& k, auto& t, auto& f) {
             // The lookup uses the custom id 77 and the folder from teamName, but kitID itself
             // must stay 5: the custom id only chooses the file and is not written into the kit.
             t.customKitID = 77;
             Tarn::SetText(t.teamName, "clubs/c1");
             k.nRenderingKit = 1;
             k.kitID = 5;
             f.files.insert("clubs/c1//jersey1_77.jpg");
         },
         [](auto const& k) { EXPECT_EQ(k.kitID, 5); }},
        {"a custom kit folder that climbs out counts as missing",
         [](auto& k, auto& t, auto& f) {
             t.customKitID = 77;
             Tarn::SetText(t.teamName, "../clubs");
             k.nRenderingKit = 1;
             k.kitID = 5;
             // The file is present under exactly this path, so the 0 proves that the folder was
             // refused, not that the image was absent.
             f.files.insert("../clubs//jersey1_77.jpg");
         },
         [](auto const& k) { EXPECT_EQ(k.kitID, 0); }},
        {"an absolute custom kit folder counts as missing",
         [](auto& k, auto& t, auto& f) {
             t.customKitID = 77;
             Tarn::SetText(t.teamName, "/tmp/kits");
             k.nRenderingKit = 1;
             k.kitID = 5;
             // As in the case before, the image exists, and the leading slash alone makes the
             // folder unusable.
             f.files.insert("/tmp/kits//jersey1_77.jpg");
         },
         [](auto const& k) { EXPECT_EQ(k.kitID, 0); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Tarn::SKit kit {};
        Tarn::STeam& team = record->teams[0];
        // The team belongs to the fixture's record and outlives a case. Without this reset, the
        // custom id 77 and folder of one case would redirect the image lookup of the next.
        team.customKitID = 0;
        std::memset(team.teamName, 0, sizeof team.teamName);
        services.files.clear();
        services.paths.clear();
        c.arrange(kit, team, services);
        // The kit is corrected in place. The team is passed along because its custom kit id and
        // name decide where the jersey image is looked for.
        GWC::ValidateKit(kit, &team);
        c.check(kit);
    }
}

TEST_F(SetupKits, LookValidationTable)
{
    struct Case {
        char const* name;
        // The player's database id names the own head file: 55 asks for hhead55.pc.gw3.em.
        std::int32_t dbId;
        // Shifts values[3] down by one: with a custom kit a 3 becomes 2 and a 1 becomes 0, while
        // without one a 9 is merely limited to 3.
        bool customKit;
        std::function<void(Tarn::SAppearance&, setuptest::FakeServices&)> arrange;
        std::function<void(Tarn::SAppearance const&)> check;
    };
    const Case cases[] = {
        {"look value 100", 0, false, [](auto& l, auto&) { l.faceValue = 100; },
         [](auto const& l) { EXPECT_EQ(l.faceValue, 1); }},
        {"look value 0", 0, false, [](auto& l, auto&) { l.faceValue = 0; },
         [](auto const& l) { EXPECT_EQ(l.faceValue, 1); }},
        {"clamped values", 0, false,
         [](auto& l, auto&) {
             // Unlike the kit ranges, these values move to the nearest bound: 11 becomes 10, -1
             // becomes 0 and 22 becomes 21.
             l.appearanceIdsA[0] = 11;
             l.appearanceIdsA[10] = -1;
             l.appearanceIdsB[3] = 22;
             // Each index has its own upper limit. The same 7 becomes 1 here and 4 at index 9.
             l.values[0] = 7;
             l.values[3] = 9;
             l.values[9] = 7;
             // Index 5 is passed through unchanged, however large the value is here.
             l.values[5] = 1234;
         },
         [](auto const& l) {
             EXPECT_EQ(l.appearanceIdsA[0], 10);
             EXPECT_EQ(l.appearanceIdsA[10], 0);
             EXPECT_EQ(l.appearanceIdsB[3], 21);
             EXPECT_EQ(l.values[0], 1);
             EXPECT_EQ(l.values[3], 3);
             EXPECT_EQ(l.values[9], 4);
             EXPECT_EQ(l.values[5], 1234);
         }},
        {"a custom kit's look value below 2", 0, true, [](auto& l, auto&) { l.values[3] = 1; },
         [](auto const& l) { EXPECT_EQ(l.values[3], 0); }},
        {"a custom kit's look value of 3", 0, true, [](auto& l, auto&) { l.values[3] = 3; },
         [](auto const& l) { EXPECT_EQ(l.values[3], 2); }},
        {"missing boots", 0, false, [](auto& l, auto&) {
             // The two values name one boots texture together, so a missing file resets both, to 0
             // and 1, and not just one of them.
             l.values[1] = 4;
             l.values[2] = 5;
         },
         [](auto const& l) {
             EXPECT_EQ(l.values[1], 0);
             EXPECT_EQ(l.values[2], 1);
         }},
        {"existing boots", 0, false,
         [](auto& l, auto& f) {
             l.values[1] = 4;
             l.values[2] = 5;
             f.files.insert("data2/players/accessories/textures/Boots_4_5.dds");
         },
         [](auto const& l) { EXPECT_EQ(l.values[1], 4); }},
        {"the own head", 55, false,
         [](auto& l, auto& f) {
             l.values[4] = 9;
             // With the own head found, appearancePlayerId becomes 1 and the generic head number 9
             // stays as it is, although no generic head file exists in this case.
             f.files.insert("data2/players/heads/hhead55.pc.gw3.em");
         },
         [](auto const& l) {
             EXPECT_EQ(l.appearancePlayerId, 1);
             EXPECT_EQ(l.values[4], 9);
         }},
        {"the own-head switch asks for the generic head", 55, false,
         [](auto& l, auto& f) {
             // The own head file is present as well, so the expected appearancePlayerId of 0 can
             // only come from this switch.
             l.headFlag = 1;
             l.values[4] = 9;
             f.files.insert("data2/players/heads/hhead55.pc.gw3.em");
             // Generic heads are stored under the negated number: value 9 is looked for as
             // hhead-9.
             f.files.insert("data2/players/heads/hhead-9.pc.gw3.em");
         },
         [](auto const& l) {
             EXPECT_EQ(l.appearancePlayerId, 0);
             EXPECT_EQ(l.values[4], 9);
         }},
        {"a missing generic head", 55, false, [](auto& l, auto&) { l.values[4] = 9; },
         [](auto const& l) {
             EXPECT_EQ(l.appearancePlayerId, 0);
             // Neither the own head nor generic head 9 exists, so the number falls back to 1. The
             // fallback is not checked against the files, which are empty here.
             EXPECT_EQ(l.values[4], 1);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Tarn::SAppearance look {};
        // A zero faceValue would itself be corrected to 1, as the second case shows, so the look
        // starts from values that need no correction.
        look.faceValue = 1;
        look.values[0] = 1;
        services.files.clear();
        c.arrange(look, services);
        GWC::ValidateLooks(c.dbId, look, c.customKit);
        c.check(look);
    }
}

// Runs the real load path for one side at a time. The results are read from the shared match
// setup, the record and the team block.
class SetupTeams : public SetupFixture {
protected:
    // ApplySetup runs before ApplyKits, and the block is cleared first so that nothing from an
    // earlier Load in the same test can satisfy a check.
    void Load(int side)
    {
        Callback().ApplySetup(1, 2);
        block = TEAM_DATA_T {};
        Callback().ApplyKits(&block, 0, side);
    }
    // The reference points into the shared match setup, so it has to be read after Load, and
    // another Load changes what it shows.
    GWC::EnginePlayer const& Player(int side, int slot) { return GWC::TheMatchSetup().players[side][slot]; }
    TEAM_DATA_T block {};
};

TEST_F(SetupTeams, SquadSizeAndLineUpOrder)
{
    struct Case {
        char const* name;
        int side;
        int players;
        std::function<void(Tarn::STeam&)> arrange;
        std::int32_t status;
    };
    const Case cases[] = {
        {"30 players load", 0, 30, [](auto&) {}, 0},
        {"31 home players fail with 2", 0, 31, [](auto&) {}, 2},
        {"31 away players fail with 3", 1, 31, [](auto&) {}, 3},
        {"equal positions in order load", 0, 14,
         [](auto& t) {
             // 0, 3, 3, 4, 4, 5, 6 ...
             t.players[1].mDbPosition = 3;
             // Two players may share a position: the order must not decrease, but it need not
             // rise.
             t.players[2].mDbPosition = 3;
             t.players[3].mDbPosition = 4;
         },
         0},
        {"a decreasing position fails with 6", 1, 14,
         [](auto& t) {
             // Slot 4 holds 7 and slot 5 holds 5, so the line-up goes down between them.
             t.players[4].mDbPosition = 7;
             t.players[5].mDbPosition = 5;
         },
         6},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is rebuilt for each case, so a failure status left by the previous one cannot
        // carry over. Squad has to run before arrange, which changes single players of the squad
        // it filled in.
        Tarn::InitParMatch(*record);
        Squad(c.side, c.players);
        c.arrange(record->teams[c.side]);
        Load(c.side);
        EXPECT_EQ(record->status, c.status);
        // The failure must be reported in both places, the record and the callback, with the same
        // number.
        EXPECT_EQ(Callback().ErrorFlag(), c.status);
    }
}

TEST_F(SetupTeams, PositionsOfStartersSubstitutesAndReserves)
{
    // With 7 substitutes, slots 0 to 10 start, 11 to 17 are substitutes (11 + 7 = 18) and 18 and
    // 19 are reserves. Substitutes get position 32 and reserves 33.
    record->numSubs = 7;
    Squad(0, 20);
    // Position 40 is not usable for a starter, so the preferred position 12 takes its place.
    record->teams[0].players[10].mDbPosition = 40;
    record->teams[0].players[10].mDbPreferredPosition = 12;
    Load(0);
    // The checks below mean nothing after a failed load, so the test stops here in that case.
    ASSERT_EQ(record->status, 0);
    EXPECT_EQ(Player(0, 10).position, 12);
    for (int k = 11; k <= 17; ++k)
        EXPECT_EQ(Player(0, k).position, 32) << k;
    EXPECT_EQ(Player(0, 18).position, 33);
    EXPECT_EQ(Player(0, 19).position, 33);
    EXPECT_EQ(Player(0, 0).onPitch, 1);
    EXPECT_EQ(Player(0, 12).onPitch, 0);
    // The match flow's block plays with the same squad.
    EXPECT_EQ(block.playerCount, 20);
    // The block's slot field holds the position, here the replaced 12, and not the index in the
    // squad.
    EXPECT_EQ(block.players[10].slot, 12);
    EXPECT_EQ(block.players[19].key, 1019);
    EXPECT_EQ(block.players[12].starter, 0);
    // Loading one side checks that side once and leaves the other alone.
    EXPECT_EQ(services.checkedSides, std::vector<std::int32_t>({0}));
}

TEST_F(SetupTeams, AttributesAndDerivedSkills)
{
    Squad(1, 1);
    Tarn::SPlayer& p = record->teams[1].players[0];
    // All attributes start at 50, so each value that differs later comes from one of the special
    // cases below.
    for (int i = 0; i < 37; ++i) {
        p.attributes[i] = 50;
        p.baseAttributes[i] = 50;
    }
    p.attributes[0] = std::uint8_t(120);
    // -5 is stored as the byte 251. It must be read as signed and limited to 0; read as unsigned
    // it would end at 100.
    p.attributes[1] = std::uint8_t(std::int8_t(-5));
    // Attribute 20 has a lower bound of its own: 10 is raised to 20.
    p.attributes[20] = 10;
    // Base values have a higher limit than current ones: 200 becomes 160, while the current 120
    // above becomes 100.
    p.baseAttributes[2] = 200;
    // Index 3 ends at 75 in both sets, from a current and a base value of 10.
    p.attributes[3] = 10;
    p.baseAttributes[3] = 10;
    // Index 36 ends at 4 in both sets although the inputs 7 and 9 differ, and attribute36 repeats
    // the result.
    p.attributes[36] = 7;
    p.baseAttributes[36] = 9;
    p.attributes[14] = 50;
    p.attributes[33] = 71;
    p.attributes[13] = 99;
    Load(1);
    GWC::EnginePlayer const& e = Player(1, 0);
    EXPECT_EQ(e.attributesA[0], 100);
    EXPECT_EQ(e.attributesA[1], 0);
    EXPECT_EQ(e.attributesA[20], 20);
    EXPECT_EQ(e.attributesB[2], 160);
    EXPECT_EQ(e.attributesA[3], 75);
    EXPECT_EQ(e.attributesB[3], 75);
    EXPECT_EQ(e.attributesA[36], 4);
    EXPECT_EQ(e.attributesB[36], 4);
    EXPECT_EQ(e.attribute36, 4);
    // The record's base value at index 20 is 50, so the 20 matches the raised current value and
    // not that base.
    EXPECT_EQ(e.baseAttributes[20], 20);
    // (50 + 71) / 2 = 60 (the half truncated), times 0.01.
    EXPECT_FLOAT_EQ(e.derived[0], 0.6f);
    // (A1 + A10) / 2 with A1 clamped to 0.
    EXPECT_FLOAT_EQ(e.derived[1], 0.25f);
    // Attribute 13 alone supplies this skill: 99 times 0.01.
    EXPECT_FLOAT_EQ(e.derived[2], 0.99f);
}

TEST_F(SetupTeams, EntitlementsAreListedOnceAndDroppedWhenOneIsMissing)
{
    Squad(0, 3);
    Tarn::SPlayer* p = record->teams[0].players;
    // Two different images exist, so a gets texture index 0 and b gets index 1 as the first
    // player's entitlements are listed.
    services.files = {"badge/a.dds", "badge/b.dds"};
    p[0].numEntitlements = 2;
    Tarn::SetText(p[0].entitlements[0], "badge/a.dds");
    Tarn::SetText(p[0].entitlements[1], "badge/b.dds");
    p[1].numEntitlements = 2;
    Tarn::SetText(p[1].entitlements[0], "badge/b.dds");
    // One missing image empties the player's whole list: the count becomes 0, although the index
    // found for badge/b.dds before the failure stays in the first entry.
    Tarn::SetText(p[1].entitlements[1], "badge/missing.dds");
    // More than the ten texts a slot holds.
    p[2].numEntitlements = 11;
    for (int j = 0; j < 10; ++j)
        Tarn::SetText(p[2].entitlements[j], "badge/a.dds");
    Load(0);
    EXPECT_EQ(Player(0, 0).entitlementCount, 2);
    EXPECT_EQ(Player(0, 0).entitlements[1], 1);
    EXPECT_EQ(Player(0, 1).entitlementCount, 0);
    EXPECT_EQ(Player(0, 1).entitlements[0], 1);
    // The count of 11 is cut to 10 in the record too, so later readers of the record stay within
    // the array.
    EXPECT_EQ(p[2].numEntitlements, 10);
    EXPECT_EQ(Player(0, 2).entitlementCount, 10);
    // Twelve further entitlements across the other two players add no texture, because a repeated
    // name shares the entry it already has.
    EXPECT_EQ(GWC::MatchTextures_Count(), 2);
}

TEST_F(SetupTeams, NamesSplitAtDotsInTheLanguagesThatWriteThem)
{
    struct Case {
        char const* name;
        bool korean, chinese;
        char const* text;
        // The first part keeps its dot, and the second ends before the next dot: "Li.Wei.Jr" gives
        // "Li." and "Wei", and "Jr" is dropped.
        char const* first;
        char const* second;
        bool split;
        // Loading also shortens the record's own name at the first dot, while names[0] keeps the
        // full text. "Park." is shortened as well, even though it does not count as split.
        char const* recordAfter;
    };
    const Case cases[] = {
        {"korean", true, false, "Kim.Minjun", "Kim.", "Minjun", true, "Kim"},
        {"chinese with three parts", false, true, "Li.Wei.Jr", "Li.", "Wei", true, "Li"},
        {"a trailing dot has no second part", true, false, "Park.", "Park.", "", false, "Park"},
        {"no dot", true, false, "Son", "", "", false, "Son"},
        {"english keeps the dots", false, false, "J.Smith", "", "", false, "J.Smith"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Tarn::InitParMatch(*record);
        Squad(0, 1);
        services.korean = c.korean;
        services.chinese = c.chinese;
        Tarn::SetText(record->teams[0].players[0].dataName, c.text);
        Load(0);
        GWC::EnginePlayer const& e = Player(0, 0);
        EXPECT_EQ(e.names[0], c.text);
        EXPECT_EQ(e.split, c.split);
        EXPECT_EQ(e.splitNames[0], c.first);
        EXPECT_EQ(e.splitNames[1], c.second);
        EXPECT_STREQ(record->teams[0].players[0].dataName, c.recordAfter);
    }
    // A first name that fills its field is read to the field's end.
    Tarn::InitParMatch(*record);
    Squad(0, 1);
    // This fills all 128 bytes and leaves no terminator, so reading the name as a plain C string
    // would run on into the following field. Both language flags are still off from the last case,
    // so no split is involved.
    std::memset(record->teams[0].players[0].dataName, 'x', 128);
    Load(0);
    EXPECT_EQ(Player(0, 0).names[0], std::string(128, 'x'));
}

TEST_F(SetupTeams, ItemNamesFitTheHudOrTheirStatesGo)
{
    Squad(0, 1);
    Tarn::STeam& t = record->teams[0];
    record->mGameSetup.enableItemSystem = 1;
    Tarn::SetText(t.itemList[0].name, "An item name of 25 chars!");
    // Six UTF-8 bytes have to become two UTF-16 units.
    Tarn::SetText(t.itemList[1].name, "\xED\x95\x9C\xEA\xB8\x80"); // two Hangul syllables
    t.itemList[2].state = 3;
    Load(0);
    GWC::TeamObject const& o = GWC::TheMatchSetup().teams[0];
    // With the item system on, the loaded item's name bytes hold UTF-16 text. Copying them into a
    // char16_t array avoids reading a char array through another type. It needs 128 bytes in the
    // field and a terminator among them.
    auto wide = [](Tarn::SItem const& item) {
        char16_t text[64];
        std::memcpy(text, item.name, sizeof text);
        return std::u16string(text);
    };
    EXPECT_EQ(wide(o.items[0]), u"An item name of 25 c"); // 20 characters of 10 px
    EXPECT_EQ(wide(o.items[1]), u"\uD55C\uAE00");
    EXPECT_EQ(o.items[2].state, 3);

    // With the system off, the state 3 is cleared and the name stays as the record's full text.
    // That also shows that the first load cut and converted its own copy and left the record
    // alone.
    record->mGameSetup.enableItemSystem = 0;
    Load(0);
    EXPECT_EQ(GWC::TheMatchSetup().teams[0].items[2].state, 0);
    EXPECT_STREQ(GWC::TheMatchSetup().teams[0].items[0].name, "An item name of 25 chars!");
}

TEST_F(SetupTeams, TeamFieldsFormationsTacticsAndTheUserSide)
{
    Squad(0, 2);
    Squad(1, 2);
    Tarn::STeam& home = record->teams[0];
    Tarn::STeam& away = record->teams[1];
    home.dbId = 31;
    Tarn::SetText(home.shortName, "HOM");
    // Both flags are cleared everywhere, so the formations chosen below depend only on the two
    // slots set for the away side.
    for (Tarn::STeam* t : {&home, &away})
        for (Tarn::SCustomFormation& f : t->customFormation)
            f.usingFormation = f.customFormationSlotEnabled = 0;
    away.customFormation[0].usingFormation = 1; // one flag alone does not enable it
    away.customFormation[1].usingFormation = 1;
    away.customFormation[1].customFormationSlotEnabled = 1;
    away.tacticValues2[0] = 5; // category 4, value 1
    away.tacticValues2[1] = 8; // category 6
    away.tacticValues2[2] = 0; // no instruction
    away.tacticValues2[3] = 12; // not a code
    // The count is limited to 20 in the record itself, and the loaded team's leagueWords[4]
    // receives the limited value.
    away.prevMatchResultsCount = 25;
    record->mGameSetup.userCount = 1;
    record->users[0].sideAssignment = 1;
    // Load would run ApplySetup again for each side. Here one setup serves both sides, so their
    // results can be compared side by side.
    Callback().ApplySetup(1, 2);
    TEAM_DATA_T blocks[2] {};
    Callback().ApplyKits(&blocks[0], 0, 0);
    Callback().ApplyKits(&blocks[1], 0, 1);
    GWC::TeamObject const& h = GWC::TheMatchSetup().teams[0];
    GWC::TeamObject const& a = GWC::TheMatchSetup().teams[1];
    EXPECT_EQ(h.name, "text30000312");
    EXPECT_EQ(h.shortName, "HOM");
    EXPECT_EQ(std::string(blocks[0].teamName.c_str()), "text30000312");
    EXPECT_EQ(home.overrideTeamName, 1);
    // No custom formation enabled: the side's first.
    EXPECT_EQ(h.formationIndex, 101);
    // The index is 100, plus four for the away side, plus the slot counted from one: slot 1 gives
    // 106. The home side's first is 101 by the same sum.
    EXPECT_EQ(a.formationIndex, 100 + 4 + 2);
    EXPECT_EQ(a.instructions[0][4], 1);
    // An instruction is written to both rows of the table, so code 5 shows up in row 1 as well.
    EXPECT_EQ(a.instructions[1][4], 1);
    EXPECT_EQ(a.instructions[0][6], 0);
    EXPECT_FALSE(h.userTeam);
    // The only user is assigned to side 1, so the away team alone counts as the user's.
    EXPECT_TRUE(a.userTeam);
    EXPECT_EQ(away.prevMatchResultsCount, 20);
    EXPECT_EQ(a.leagueWords[4], 20);
    // The kits: outfield and goalkeeper of each side.
    EXPECT_EQ(GWC::TheVisualWorld().kits[1][1].nRenderingKit, 2);
}

// The skill moves the record gives each side reach the match's team block:
// the slots as they stand, the cost clamped to 0..100 and the cool-down.
TEST_F(SetupTeams, TheSidesSkillMovesReachTheTeamBlock)
{
    Squad(0, 2);
    Squad(1, 2);
    Tarn::STeam& away = record->teams[1];
    // The empty-looking values 0 and -1 are part of the test: they must arrive in their places and
    // not be skipped or closed up.
    const std::int32_t slots[4] = {5000039, 0, 5000052, -1};
    std::memcpy(away.dekeSlot, slots, sizeof slots);
    away.dekeEnergyPenalty = 140;
    away.dekeCoolTimeInSecs = 7;
    Callback().ApplySetup(1, 2);
    TEAM_DATA_T blocks[2] {};
    // A leftover value shows that ApplyKits overwrites the slots, not merely fills them when they
    // are empty.
    blocks[0].skillSlots[0] = 99;
    Callback().ApplyKits(&blocks[0], 0, 0);
    Callback().ApplyKits(&blocks[1], 0, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(blocks[1].skillSlots[i], slots[i]) << i;
    EXPECT_EQ(blocks[1].skillCost, 100);
    EXPECT_EQ(blocks[1].skillCoolDown, 7);
    EXPECT_EQ(blocks[0].skillSlots[0], record->teams[0].dekeSlot[0]) << "the home side's own";
}

TEST_F(SetupTeams, ACustomKitIsDrawnAsTheSidesOwn)
{
    Squad(1, 1);
    Tarn::STeam& t = record->teams[1];
    t.customKitID = 12;
    // A rendering kit of 3 is replaced by 1 in the record, because a custom kit is drawn as kit 1
    // whatever the record asked for.
    t.teamKit.nRenderingKit = 3;
    Tarn::SetText(t.teamName, "custom/k12");
    Load(1);
    EXPECT_EQ(t.teamKit.nRenderingKit, 1);
    // The settings must carry the same replaced number, under the key for the away side, since
    // side 1 was loaded.
    EXPECT_EQ(S().GetInt("AWAY_TEAM_KIT"), 1);
    EXPECT_STREQ(GWC::TheTeamAssetNames().sides[1].kitFolder, "custom/k12");
    EXPECT_EQ(GWC::TheTeamAssetNames().sides[1].customKitId, 12);
}

} // namespace
