// Visual world routines: slots, kit styles, generic kits, number colour
// banks, crowd animation and lighting lookups.
#include "engine/render/world/wvroutines.h"

#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/match/eventbus.h"

namespace {

// Turns style codes, ids and events into fields of the world record, its players and its kits. The
// sleeve, sock and collar setters clear their whole flag group before raising the flags of the new
// code, so they can be called again on the same player. The crowd part shares state across calls:
// twenty channels with running times, the set each of the three groups shows, a run switch and a
// speed hook. Events change the sets and the switch, and WV_updateCrowdFrames then advances the
// channels and writes the groups' current frame codes to the record.
constexpr std::int32_t FrameCode(const char (&s)[5]) {
    return std::int32_t((std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
                        (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3])));
}

// One code repeated, so this set looks still whatever its time is; the update does not even
// advance its channels.
constexpr std::int32_t kCrowdFramesA[4] = {FrameCode("crno"), FrameCode("crno"), FrameCode("crno"), FrameCode("crno")};
// Runs up and back down, holding both ends for three entries. The last entry, pl01, leads back to
// pl00, so wrapping shows no jump.
constexpr std::int32_t kCrowdFramesB[10] = {FrameCode("pl00"), FrameCode("pl00"), FrameCode("pl00"), FrameCode("pl01"),
                                            FrameCode("pl02"), FrameCode("pl03"), FrameCode("pl03"), FrameCode("pl03"),
                                            FrameCode("pl02"), FrameCode("pl01")};
// Climbs from ph00 to ph09 and returns to ph01, so neither end is shown twice in a row when the
// list wraps.
constexpr std::int32_t kCrowdFramesC[18] = {
    FrameCode("ph00"), FrameCode("ph01"), FrameCode("ph02"), FrameCode("ph03"), FrameCode("ph04"), FrameCode("ph05"),
    FrameCode("ph06"), FrameCode("ph07"), FrameCode("ph08"), FrameCode("ph09"), FrameCode("ph08"), FrameCode("ph07"),
    FrameCode("ph06"), FrameCode("ph05"), FrameCode("ph04"), FrameCode("ph03"), FrameCode("ph02"), FrameCode("ph01")};
constexpr std::int32_t kCrowdFramesD[10] = {FrameCode("lo00"), FrameCode("lo00"), FrameCode("lo00"), FrameCode("lo01"),
                                            FrameCode("lo02"), FrameCode("lo03"), FrameCode("lo03"), FrameCode("lo03"),
                                            FrameCode("lo02"), FrameCode("lo01")};
constexpr std::int32_t kCrowdFramesE[18] = {
    FrameCode("hi00"), FrameCode("hi01"), FrameCode("hi02"), FrameCode("hi03"), FrameCode("hi04"), FrameCode("hi05"),
    FrameCode("hi06"), FrameCode("hi07"), FrameCode("hi08"), FrameCode("hi09"), FrameCode("hi08"), FrameCode("hi07"),
    FrameCode("hi06"), FrameCode("hi05"), FrameCode("hi04"), FrameCode("hi03"), FrameCode("hi02"), FrameCode("hi01")};

// Every count is at least 1, so the wrapping below always ends.
CrowdFrameChannel g_crowdChannels[WV_CROWD_SETS * 4] = {
    {kCrowdFramesA, 4, 0.25f, 0}, {kCrowdFramesA, 4, 0.25f, 0}, {kCrowdFramesA, 4, 0.25f, 0}, {kCrowdFramesA, 4, 0.25f, 0},
    {kCrowdFramesB, 10, 0.09f, 0}, {kCrowdFramesB, 10, 0.10f, 1}, {kCrowdFramesB, 10, 0.11f, 2}, {kCrowdFramesB, 10, 0.12f, 3},
    {kCrowdFramesC, 18, 0.17f, 0}, {kCrowdFramesC, 18, 0.20f, 2}, {kCrowdFramesC, 18, 0.22f, 5}, {kCrowdFramesC, 18, 0.29f, 8},
    {kCrowdFramesD, 10, 0.09f, 0}, {kCrowdFramesD, 10, 0.10f, 1}, {kCrowdFramesD, 10, 0.11f, 2}, {kCrowdFramesD, 10, 0.12f, 3},
    {kCrowdFramesE, 18, 0.17f, 0}, {kCrowdFramesE, 18, 0.20f, 2}, {kCrowdFramesE, 18, 0.22f, 5}, {kCrowdFramesE, 18, 0.29f, 8},
};
// The channel table states its counts by hand. A list shorter than its count would be read past
// its end, so the two long lists are checked here.
static_assert(sizeof kCrowdFramesC / sizeof kCrowdFramesC[0] == 18 && sizeof kCrowdFramesE / sizeof kCrowdFramesE[0] == 18);

// Indexed by crowd group. These are the same sets a calm mood gives when crowdSingleTable is 0.
int g_crowdSource[3] = {WV_CROWD_SET_A, WV_CROWD_SET_B, WV_CROWD_SET_D};
bool g_crowdAnimRunning = true;
// Null means a speed of 1.
WV_CrowdSpeedSource g_crowdSpeed = nullptr;

// First ids of banks 22 ids wide. They do not all adjoin: the bank at 221 ends at 242 and the next
// starts at 247, and there is a wide gap between 290 and 701.
constexpr std::int32_t kNumberBanks[24] = {1,   23,  45,  67,  89,  111, 133, 155, 177, 199, 221, 247,
                                           269, 701, 723, 745, 767, 789, 811, 833, 855, 877, 899, 921};

// Settings are read only when the store is up (the tests of the routines
// run without one).
std::int32_t WvSettingInt(const char* key, std::int32_t fallback) {
    Settings& s = Settings::Instance();
    return s.IsInitialised() ? s.GetIntOr(key, fallback) : fallback;
}

// The part shared by default and generic kits: one colour value in all eleven colour fields, plus
// fixed font, collar and number ids. Placements, kitID and kitType are left to the callers.
void WvPlainKit(WV_KIT_DEF* kit, std::int32_t colour) {
    std::int32_t* colours[11] = {&kit->jerseyColour[0], &kit->jerseyColour[1], &kit->jerseyColour[2], &kit->numberColour,
                                 &kit->nameColour,      &kit->shortColour[0],  &kit->shortColour[1],  &kit->shortColour[2],
                                 &kit->shortNumberColour, &kit->sockColour[0], &kit->sockColour[1]};
    for (std::int32_t* c : colours) *c = colour;
    kit->ownBytes[0] = 0;
    kit->ownBytes[1] = 1;
    kit->nDryWet = 0;
    kit->collarGeometry = 0;
    kit->kitFont = 1;
    kit->jerseyNumberColorID = kit->shortsNumberColorID = kit->shortsNumberHotspotID = 0;
}

}  // namespace

// Side 0 owns slots 0 to 10 and side 1 slots 11 to 21. When an id appears twice on a side the
// lower slot is returned; a bad side or unknown id gives -1.
std::int32_t WV_findPlayerSlot(std::int32_t side, std::int32_t playerId) {
    if (side < 0 || side > 1) return -1;
    const WV_WORLD_DEF& w = WV_world();
    for (int i = 0; i < 11; ++i)
        if (w.player[side * 11 + i].nDBID == playerId) return side * 11 + i;
    return -1;
}

void WV_setSleeveStyle(WV_PLAYER_DEF* p, std::int32_t style) {
    if (!p) return;
    p->bSleeveShortCaptain = p->bSleeveShortLeft = p->bSleeveShortRight = 0;
    p->bSleeveLongCaptain = p->bSleeveLongLeft = p->bSleeveLongRight = 0;
    // Arms are on unless a long-sleeved style turns them off below. An unknown style therefore
    // leaves arms on and no sleeve flag set.
    p->bArmsEnabled = 1;
    switch (style) {
        case 0: p->bSleeveShortLeft = p->bSleeveShortRight = 1; break;
        case 1:
            p->bSleeveLongLeft = p->bSleeveLongRight = 1;
            p->bArmsEnabled = 0;
            break;
        // Styles 2 and 3 match 0 and 1, except that the captain's sleeve takes the place of the
        // left one.
        case 2: p->bSleeveShortCaptain = p->bSleeveShortRight = 1; break;
        case 3:
            p->bSleeveLongCaptain = p->bSleeveLongRight = 1;
            p->bArmsEnabled = 0;
            break;
        default: break;
    }
}

// Stores the value unchanged in the one field the type selects. Types outside 2 to 10 and 19 to 21
// leave the player as it was.
void WV_setAccessory(std::int32_t value, WV_PLAYER_DEF* p, std::int32_t accessoryType) {
    if (!p) return;
    std::int32_t* field = nullptr;
    switch (accessoryType) {
        case 2: field = &p->nAccsBraceletLColourAndEnable; break;
        case 3: field = &p->nAccsBraceletRColourAndEnable; break;
        case 4: field = &p->nAccsAnklesockColourAndEnable; break;
        case 5: field = &p->nAccsKneesockLColourAndEnable; break;
        case 6: field = &p->nAccsKneesockRColourAndEnable; break;
        case 7: field = &p->nAccsWristtapeLColourAndEnable; break;
        case 8: field = &p->nAccsWristtapeRColourAndEnable; break;
        case 9: field = &p->nAccsFingertapeLColourAndEnable; break;
        case 10: field = &p->nAccsFingertapeRColourAndEnable; break;
        case 19: field = &p->nAccsHeadbandColourAndEnable; break;
        case 20: field = &p->nAccsNecklaceColourAndEnable; break;
        case 21: field = &p->nAccsGogglesColourAndEnable; break;
        default: break;
    }
    if (field) *field = value;
}

// Codes 1 to 3 raise the slim flags and 4 to 6 the others. Any other code raises none, yet is
// still recorded in sockType. The pointer comes back even when null.
WV_PLAYER_DEF* WV_setSockStyle(WV_PLAYER_DEF* p, std::int32_t sockType) {
    if (!p) return p;
    p->bSSocks = p->bHiSocks = p->bLoSocks = p->bSSocks_Slim = p->bHSocks_Slim = p->bLoSocks_Slim = 0;
    p->sockType = sockType;
    switch (sockType) {
        case 1: p->bLoSocks_Slim = 1; break;
        case 2: p->bSSocks_Slim = 1; break;
        case 3: p->bHSocks_Slim = 1; break;
        case 4: p->bLoSocks = 1; break;
        case 5: p->bSSocks = 1; break;
        case 6: p->bHiSocks = 1; break;
        default: break;
    }
    return p;
}

// Unlike socks, an unknown code falls back to bRCollar, so exactly one collar flag is set after
// the call. Codes 1 and 2 share a flag, and only collarType tells them apart.
WV_PLAYER_DEF* WV_setCollarStyle(WV_PLAYER_DEF* p, std::int32_t collarType) {
    if (!p) return p;
    p->bVCollar = p->bPCollar = p->bSCollar = p->collarSpare0 = p->bRCollar = p->collarSpare1 = p->collarSpare2 =
        p->bACollar = p->bTCollar = p->bNCollar = p->bNPCollar = 0;
    p->collarType = collarType;
    switch (collarType) {
        case 1:
        case 2: p->bTCollar = 1; break;
        case 3: p->bACollar = 1; break;
        case 4: p->bNCollar = 1; break;
        case 5: p->bNPCollar = 1; break;
        case 6: p->bPCollar = 1; break;
        case 7: p->bVCollar = 1; break;
        case 8: p->bSCollar = 1; break;
        default: p->bRCollar = 1; break;
    }
    return p;
}

void WV_setDefaultKit(WV_KIT_DEF* kit) {
    if (!kit) return;
    WvPlainKit(kit, 0);
    kit->numberPlacementFront = kit->numberPlacementBack = kit->namePlacement = kit->shortNumberPlacement = 1;
}

// The colour depends on the kitID already in the kit, so set that first: 555 gives 2, any other id
// gives 1. Only the back number placement is on.
void WV_setGenericKit(WV_KIT_DEF* kit) {
    if (!kit) return;
    WvPlainKit(kit, kit->kitID == 555 ? 2 : 1);
    kit->numberPlacementBack = 1;
    kit->numberPlacementFront = kit->namePlacement = kit->shortNumberPlacement = 0;
}

// If either kit is null neither is touched.
void WV_setGenericKits(WV_KIT_DEF* home, WV_KIT_DEF* away) {
    if (!home || !away) return;
    home->kitID = 554;
    WV_setGenericKit(home);
    away->kitID = 555;
    WV_setGenericKit(away);
    // Set here because WV_setGenericKit leaves kitType alone.
    home->kitType = away->kitType = 6;
}

// Id 268 lies in 247 to 268 and gives 247; id 300 falls between banks and gives 0.
std::int32_t WV_numberColourBank(std::int32_t id) {
    for (std::int32_t start : kNumberBanks)
        if (start <= id && id < start + 22) return start;
    return 0;
}

// Both arguments are folded into range: set 6 with j 5 becomes set 1 with j 1, channel 5. The set
// must not be negative, as % keeps the sign.
CrowdFrameChannel& WV_crowdChannel(int set, int j) { return g_crowdChannels[(set % WV_CROWD_SETS) * 4 + (j & 3)]; }

// Values out of range are ignored, which keeps each stored source a valid set for the update.
void WV_setCrowdGroupSource(int group, int set) {
    if (group >= 0 && group < 3 && set >= 0 && set < WV_CROWD_SETS) g_crowdSource[group] = set;
}
int WV_crowdGroupSource(int group) { return group >= 0 && group < 3 ? g_crowdSource[group] : 0; }
void WV_setCrowdSpeedSource(WV_CrowdSpeedSource source) { g_crowdSpeed = source; }
bool WV_crowdAnimRunning() { return g_crowdAnimRunning; }

// Moves the channels of sets B to E, shown or not, so a group that changes set joins a cycle
// already under way. While stopped it returns early and the record keeps its last frames.
void WV_updateCrowdFrames() {
    WV_WORLD_DEF& w = WV_world();
    if (!g_crowdAnimRunning || w.crowdAnimationSwitch == 0) return;
    // Asked once per update, so all channels move by the same speed.
    const float speed = g_crowdSpeed ? g_crowdSpeed() : 1.0f;
    for (int c = 4; c < WV_CROWD_SETS * 4; ++c) {
        CrowdFrameChannel& ch = g_crowdChannels[c];
        const float count = float(ch.frameCount);
        // Time counts frames and rate is frames per call. With 18 frames, 17.9 + 0.29 wraps to
        // 0.19; at speed -1, 0.1 - 0.29 wraps to 17.81, which shows frame 17.
        ch.time = ch.time + speed * ch.rate;
        while (ch.time >= count) ch.time = ch.time - count;
        while (ch.time < 0.0f) ch.time = ch.time + count;
    }
    for (int g = 0; g < 3; ++g)
        for (int j = 0; j < 4; ++j) {
            // The four channels of a set differ in rate and most start at different times, so the
            // parts of a group do not move in step.
            const CrowdFrameChannel& ch = WV_crowdChannel(g_crowdSource[g], j);
            std::int32_t frame = std::int32_t(ch.time);
            // Adding the count to a tiny negative time can round to exactly the count, one past
            // the last frame; that case shows frame 0.
            if (frame < 0 || frame >= ch.frameCount) frame = 0;
            w.crowdFrames[g][j] = ch.frames[frame];
        }
}

// Reads the payload's first four bytes. Zero, or no payload at all, means roused; any other value
// means calm.
void WV_onCrowdMood(std::int32_t, const void* payload) {
    std::int32_t m = 0;
    // Copied bytewise, so the payload needs no particular alignment.
    if (payload) std::memcpy(&m, payload, sizeof m);
    const bool full = WV_world().crowdSingleTable != 0;
    const int calm = m != 0;
    if (full) {
        // With a single table all three groups show the same set, the empty one included.
        for (int g = 0; g < 3; ++g) g_crowdSource[g] = calm ? WV_CROWD_SET_D : WV_CROWD_SET_E;
    } else {
        // The empty group stays on the still set in either mood.
        g_crowdSource[WV_CROWD_EMPTY] = WV_CROWD_SET_A;
        g_crowdSource[WV_CROWD_PARTIAL] = calm ? WV_CROWD_SET_B : WV_CROWD_SET_C;
        g_crowdSource[WV_CROWD_FULL] = calm ? WV_CROWD_SET_D : WV_CROWD_SET_E;
    }
}

void WV_onCaptureEvent(std::int32_t id, const void*) {
    if (id == 182) g_crowdAnimRunning = false;
    if (id == 183) g_crowdAnimRunning = true;
}

void WV_registerCrowdListeners() {
    // Without a settings store the fallback 0 applies, so the mood listener is registered.
    if (WvSettingInt("PRACTICE_MODE", 0) == 0) EVENTBUS_register(150, 4, &WV_onCrowdMood);
    EVENTBUS_register(182, 0, &WV_onCaptureEvent);
    EVENTBUS_register(183, 0, &WV_onCaptureEvent);
}

std::int32_t WV_getModelLightType() { return WV_world().nModelLightType; }

// A stadium with a retractable roof never counts as raining, whatever the weather.
bool WV_isRaining() {
    const WV_WORLD_DEF& w = WV_world();
    return w.nWeather == 1 && w.hasRetractableRoof == 0;
}

std::int32_t WV_lightTypeForWeather(std::int32_t weather, std::int32_t lightType) {
    // Row 0 maps 2 to 0 and 5 to 3, and row 1 does the reverse; types 1, 4 and 6 are the same in
    // both. Applying a row twice changes nothing more.
    static constexpr std::int32_t kTable[2][7] = {{0, 1, 0, 3, 4, 3, 6}, {2, 1, 2, 5, 4, 5, 6}};
    if (weather < 0 || weather > 1 || lightType < 0 || lightType > 6) return lightType;
    return kTable[weather][lightType];
}
