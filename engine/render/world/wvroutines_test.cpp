// The visual world routines: player slots, kit style flags, default and
// generic kits, number colour banks, the crowd animation and the lighting
// lookups.
#include "engine/render/world/wvroutines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the routines through the one shared world record, which is zeroed before each test. The
// fixture also restarts the crowd and removes the speed hook, since both live outside that record.
// Channel times and group sets are not reset and carry over from test to test, so the crowd test
// sets the time it measures.
class WorldRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&WV_world(), 0, sizeof(WV_WORLD_DEF));
        WV_onCaptureEvent(183, nullptr);
        WV_setCrowdSpeedSource(nullptr);
    }
};

// Packs four characters with the first in the top byte, so "pl00" is 0x706C3030. It repeats the
// packing of the routines, whose own helper is private to their file.
std::int32_t Code(const char* s) {
    return std::int32_t((std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
                        (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3])));
}

// The speed hook is a plain function pointer and cannot capture, so the test passes its value
// through this variable.
float g_speed = 1.0f;
float TestCrowdSpeed() { return g_speed; }

}  // namespace

TEST_F(WorldRoutines, PlayerSlotOfAnId) {
    // Slots 14 and 16 both belong to side 1 and slot 3 to side 0, so one id tests the first match
    // and the split by side.
    WV_world().player[14].nDBID = 77;
    WV_world().player[16].nDBID = 77;
    WV_world().player[3].nDBID = 77;
    EXPECT_EQ(WV_findPlayerSlot(1, 77), 14) << "the first matching slot wins";
    EXPECT_EQ(WV_findPlayerSlot(0, 77), 3);
    EXPECT_EQ(WV_findPlayerSlot(0, 78), -1);
    // Side 2 would start at slot 22, past the two teams.
    EXPECT_EQ(WV_findPlayerSlot(2, 77), -1);
}

TEST_F(WorldRoutines, CollarSockAndAccessoryMaps) {
    WV_PLAYER_DEF p{};
    struct {
        std::int32_t type;
        // A pointer to member lets each row name the flag its code should raise.
        std::int32_t WV_PLAYER_DEF::*flag;
    } const collars[] = {{0, &WV_PLAYER_DEF::bRCollar},  {1, &WV_PLAYER_DEF::bTCollar}, {2, &WV_PLAYER_DEF::bTCollar},
                         {3, &WV_PLAYER_DEF::bACollar},  {4, &WV_PLAYER_DEF::bNCollar}, {5, &WV_PLAYER_DEF::bNPCollar},
                         {6, &WV_PLAYER_DEF::bPCollar},  {7, &WV_PLAYER_DEF::bVCollar}, {8, &WV_PLAYER_DEF::bSCollar},
                         {9, &WV_PLAYER_DEF::bRCollar},  {-1, &WV_PLAYER_DEF::bRCollar}};
    for (const auto& c : collars) {
        EXPECT_EQ(WV_setCollarStyle(&p, c.type), &p);
        EXPECT_EQ(p.collarType, c.type);
        EXPECT_EQ(p.*c.flag, 1) << c.type;
        // Adding all eleven flags, spares included, shows that the previous code's flag was
        // cleared as well as the new one raised.
        const std::int32_t sum = p.bVCollar + p.bPCollar + p.bSCollar + p.collarSpare0 + p.bRCollar + p.collarSpare1 +
                                 p.collarSpare2 + p.bACollar + p.bTCollar + p.bNCollar + p.bNPCollar;
        EXPECT_EQ(sum, 1) << c.type;
    }
    // Ordered by code: code t expects the flag at t - 1.
    const std::int32_t WV_PLAYER_DEF::*socks[] = {&WV_PLAYER_DEF::bLoSocks_Slim, &WV_PLAYER_DEF::bSSocks_Slim,
                                                  &WV_PLAYER_DEF::bHSocks_Slim,  &WV_PLAYER_DEF::bLoSocks,
                                                  &WV_PLAYER_DEF::bSSocks,       &WV_PLAYER_DEF::bHiSocks};
    // Codes 0 and 7 lie just outside the valid range and must leave all six flags clear.
    for (int t = 0; t <= 7; ++t) {
        WV_setSockStyle(&p, t);
        std::int32_t sum = 0;
        for (auto f : socks) sum += p.*f;
        EXPECT_EQ(sum, t >= 1 && t <= 6 ? 1 : 0) << t;
        if (t >= 1 && t <= 6) {
            EXPECT_EQ(p.*socks[t - 1], 1) << t;
        }
    }
    for (int t = 11; t <= 18; ++t) WV_setAccessory(5, &p, t);
    // The first player still carries the last sock and collar codes from the loops. Giving both
    // players the same ones leaves a stray accessory write as the only thing the byte comparison
    // could find.
    WV_PLAYER_DEF clean{};
    WV_setSockStyle(&clean, 7);
    WV_setCollarStyle(&clean, 0);
    WV_setSockStyle(&p, 7);
    WV_setCollarStyle(&p, 0);
    EXPECT_EQ(std::memcmp(&p, &clean, sizeof p), 0) << "types 11 to 18 change nothing";
    WV_setAccessory(9, &p, 21);
    WV_setAccessory(8, &p, 4);
    EXPECT_EQ(p.nAccsGogglesColourAndEnable, 9);
    EXPECT_EQ(p.nAccsAnklesockColourAndEnable, 8);
    WV_setSleeveStyle(&p, 3);
    EXPECT_EQ(p.bSleeveLongCaptain + p.bSleeveLongRight, 2);
    EXPECT_EQ(p.bArmsEnabled, 0);
    // Going from style 3 to 0 on the same player checks that the long sleeves are cleared and the
    // arms come back.
    WV_setSleeveStyle(&p, 0);
    EXPECT_EQ(p.bSleeveLongCaptain + p.bSleeveLongRight, 0);
    EXPECT_EQ(p.bSleeveShortLeft + p.bSleeveShortRight, 2);
    EXPECT_EQ(p.bArmsEnabled, 1);
}

TEST_F(WorldRoutines, GenericAndDefaultKits) {
    WV_KIT_DEF home{}, away{}, other{};
    WV_setGenericKits(&home, &away);
    EXPECT_EQ(home.kitID, 554);
    EXPECT_EQ(home.jerseyColour[0], 1);
    EXPECT_EQ(away.sockColour[1], 2);
    EXPECT_EQ(away.kitType, 6);
    EXPECT_EQ(away.numberPlacementBack, 1);
    EXPECT_EQ(away.numberPlacementFront, 0);
    // Any id other than 555 takes colour 1, not only 554.
    other.kitID = 1000;
    WV_setGenericKit(&other);
    EXPECT_EQ(other.shortNumberColour, 1);
    // Applied over a generic kit, so the colours must fall from 1 to 0 and the front placement
    // must come on.
    WV_setDefaultKit(&other);
    EXPECT_EQ(other.jerseyColour[2], 0);
    EXPECT_EQ(other.ownBytes[1], 1);
    EXPECT_EQ(other.numberPlacementFront, 1);
    EXPECT_EQ(other.kitFont, 1);
}

TEST_F(WorldRoutines, NumberColourBanks) {
    // Pairs of id and expected bank, chosen at the edges: 242 is the last id of its bank, 243 and
    // 246 lie in the gap, and 247 opens the next bank.
    const std::int32_t cases[][2] = {{242, 221}, {243, 0}, {246, 0}, {247, 247}, {942, 921}, {943, 0}, {1, 1}, {0, 0}, {500, 0}};
    for (const auto& c : cases) EXPECT_EQ(WV_numberColourBank(c[0]), c[1]) << c[0];
}

TEST_F(WorldRoutines, CrowdWrapsAndFollowsTheMood) {
    // The zeroed record has the switch off, which would make the update return at once.
    WV_world().crowdAnimationSwitch = 1;
    CrowdFrameChannel& ch = WV_crowdChannel(WV_CROWD_SET_B, 3);
    // This channel has 10 frames and rate 0.12, so one update gives 10.07 and wraps to 0.07, the
    // first frame.
    ch.time = 9.95f;
    WV_setCrowdGroupSource(WV_CROWD_PARTIAL, WV_CROWD_SET_B);
    WV_updateCrowdFrames();
    EXPECT_NEAR(ch.time, 0.07f, 1e-5f);
    EXPECT_EQ(WV_world().crowdFrames[WV_CROWD_PARTIAL][3], Code("pl00"));
    EXPECT_EQ(WV_world().crowdFrames[WV_CROWD_EMPTY][0], Code("crno"));

    // A script's crowd rate of 0 holds every frame.
    WV_setCrowdSpeedSource(&TestCrowdSpeed);
    g_speed = 0.0f;
    // No group shows set C at this point, but its channels would still move at a speed other than
    // 0.
    const float before = WV_crowdChannel(WV_CROWD_SET_C, 2).time;
    WV_updateCrowdFrames();
    EXPECT_EQ(WV_crowdChannel(WV_CROWD_SET_C, 2).time, before);
    g_speed = 1.0f;

    std::int32_t mood = 0;
    WV_onCrowdMood(150, &mood);
    EXPECT_EQ(WV_crowdGroupSource(WV_CROWD_PARTIAL), WV_CROWD_SET_C);
    EXPECT_EQ(WV_crowdGroupSource(WV_CROWD_FULL), WV_CROWD_SET_E);
    mood = 3;
    WV_onCrowdMood(150, &mood);
    EXPECT_EQ(WV_crowdGroupSource(WV_CROWD_PARTIAL), WV_CROWD_SET_B) << "payload 3 is calm like 1";
    // With the single table on, even the empty group must leave set A.
    WV_world().crowdSingleTable = 1;
    mood = 0;
    WV_onCrowdMood(150, &mood);
    EXPECT_EQ(WV_crowdGroupSource(WV_CROWD_EMPTY), WV_CROWD_SET_E);

    WV_onCaptureEvent(182, nullptr);
    // The hook is back at speed 1 here, so only event 182 can be what holds the time.
    const float held = ch.time;
    WV_updateCrowdFrames();
    EXPECT_EQ(ch.time, held) << "the crowd stands still from 182 to 183";
    WV_onCaptureEvent(183, nullptr);
    EXPECT_TRUE(WV_crowdAnimRunning());
}

TEST_F(WorldRoutines, LightingLookups) {
    const std::int32_t dry[7] = {0, 1, 0, 3, 4, 3, 6}, rain[7] = {2, 1, 2, 5, 4, 5, 6};
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(WV_lightTypeForWeather(0, t), dry[t]);
        EXPECT_EQ(WV_lightTypeForWeather(1, t), rain[t]);
    }
    EXPECT_EQ(WV_lightTypeForWeather(2, 3), 3) << "outside the table the type stays";
    EXPECT_EQ(WV_lightTypeForWeather(0, 9), 9);
    // Weather 1 alone is enough for rain while the roof field is 0; setting the roof then turns it
    // off.
    WV_world().nWeather = 1;
    EXPECT_TRUE(WV_isRaining());
    WV_world().hasRetractableRoof = 1;
    EXPECT_FALSE(WV_isRaining());
    WV_world().nModelLightType = 4;
    EXPECT_EQ(WV_getModelLightType(), 4);
}
