// The visual world's set-up from the database and the settings, and its
// update once a frame.
#include "engine/render/world/worldsetup.h"

#include "engine/platform/math/quatmath.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/data/datafile.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/script/staging.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/assetpath.h"
#include "engine/render/world/dbrows.h"
#include "engine/render/world/worldvars.h"
#include "engine/render/world/wvroutines.h"
#include "engine/sim/ball/ball.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// A flag, not a count: several requests made before it is read amount to one.
bool g_wvSceneRefresh = false;

namespace {

// g_services starts at this object and WV_setServices puts it back for null, so the pointer is
// never null and WV_services can dereference it without a test.
WV_Services g_defaultServices;
WV_Services* g_services = &g_defaultServices;

// Presentation-side draws (random phases, generic heads): a generator of
// the renderer's own so that the match's synchronised draws never move.
AddCarryRandom& LooksRandom()
{
    // Built on the first call and seeded with a constant, so the phases come out in the same
    // sequence each time the process runs.
    static AddCarryRandom r = [] {
        AddCarryRandom g;
        g.Seed(0x5EED17u);
        return g;
    }();
    return r;
}

Settings& S()
{
    return Settings::Instance();
}

// The indices divisible by 5 are 0, 5, 10 and 15, the diagonal of a 4x4 matrix.
void Identity(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Overwrites all sixteen floats, so any rotation or scale held before is lost. The offset sits in
// elements 12 to 14, the last row of a row-vector matrix.
void Translation(float* m, float x, float y, float z)
{
    Identity(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void Scaling(float* m, float x, float y, float z)
{
    Identity(m);
    m[0] = x;
    m[5] = y;
    m[10] = z;
}

// Adds to the offset already there and leaves the other elements alone, so repeated calls
// accumulate. wv_setPitchScaling relies on this to move the nets and flags out and back.
void Translate(float* m, float x, float y, float z)
{
    m[12] += x;
    m[13] += y;
    m[14] += z;
}

// The lighting index of the "LIGHTING" setting.
std::int32_t IndexOfLighting(std::int32_t lighting)
{
    // Lighting 0 gives index 1, 1 gives 0 and 2 gives 3; any other value gives 0.
    return lighting == 0 ? 1 : lighting == 1 ? 0 : lighting == 2 ? 3 : 0;
}

// "aigenericbannerids": whether (a, b) is a generic banner pair.
bool GenericPair(std::int32_t a, std::int32_t b)
{
    // The pair is ordered: (a, b) may be in the table while (b, a) is not, which is why
    // ChooseBannerColours asks both ways.
    GWLAB::DbRows rows("aigenericbannerids", "primary", a, "secondary", b);
    return rows.Count() > 0;
}

// Looks the pair up with b first and stores it in that order. Called with b = 0 for a single
// colour: a = 7 asks for (0, 7) and stores the colours 0 and 7. It only ever raises *set, so an
// earlier success survives a later miss.
void SetBannerIfGeneric(int side, std::int32_t a, std::int32_t b, bool* set)
{
    WV_WORLD_DEF& w = WV_world();
    if (GenericPair(b, a)) {
        w.nBanner[side] = 0;
        w.nBannerColour[side][0] = b;
        w.nBannerColour[side][1] = a;
        *set = true;
    }
}

// Tries (a, b), then (b, a), then each colour alone paired with 0. When both single colours are
// generic the second overwrites the first: for 5 and 9 with no joint pair, (0, 5) is stored and
// then replaced by (0, 9). On false the side's banner fields are untouched, so a caller can go on
// to its next choice.
bool ChooseBannerColours(std::int32_t a, std::int32_t b, int side)
{
    WV_WORLD_DEF& w = WV_world();
    bool set = false;
    if (GenericPair(a, b)) {
        w.nBannerColour[side][0] = a, w.nBannerColour[side][1] = b, set = true;
    } else if (GenericPair(b, a)) {
        w.nBannerColour[side][0] = b, w.nBannerColour[side][1] = a, set = true;
    } else {
        // A zero colour is skipped here because it would ask for the pair (0, 0), which the
        // callers keep as their own last resort.
        if (a)
            SetBannerIfGeneric(side, a, 0, &set);
        if (b)
            SetBannerIfGeneric(side, b, 0, &set);
    }
    if (set)
        w.nBanner[side] = 0;
    return set;
}

// A jersey colour's banner colour in "stadiumcolours".
std::int32_t BannerColourOf(std::int32_t colourId)
{
    // A colour with no row stands for itself, so the result can go straight into the pair lookup.
    GWLAB::DbRows rows("stadiumcolours", "colorid", colourId);
    return rows.Count() ? rows.Int(0, "aigenericbannercolours") : colourId;
}

// The away side falls back to the home shirt's colours, then either side to (0, 0) if the table
// has that pair. If nothing matches, the banner and colours stay as the caller left them, so
// WV_initForBE clears the colours first.
void SetStadiumBanner(int side)
{
    WV_WORLD_DEF& w = WV_world();
    WV_KIT_DEF const& kit = w.kit[side == 0 ? WV_KIT_HOME : WV_KIT_AWAY];
    bool ok = ChooseBannerColours(BannerColourOf(kit.jerseyColour[0]), BannerColourOf(kit.jerseyColour[1]), side);
    if (!ok && side == 1) {
        WV_KIT_DEF const& home = w.kit[WV_KIT_HOME];
        ok = ChooseBannerColours(BannerColourOf(home.jerseyColour[0]), BannerColourOf(home.jerseyColour[1]), side);
    }
    if (!ok && GenericPair(0, 0)) {
        w.nBanner[side] = 0;
        w.nBannerColour[side][0] = w.nBannerColour[side][1] = 0;
    }
}

// Packs the first character into the top byte, so "lo00" becomes 0x6C6F3030. The casts through
// uint8_t stop a negative char from spreading its sign over the other bytes. The string must hold
// at least four characters.
std::int32_t FourChars(char const* s)
{
    return std::int32_t(std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
                        std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint32_t(std::uint8_t(s[3])));
}

}  // namespace

// ------------------------------------------------------------- services

std::int32_t WV_Services::TeamId(int side)
{
    return side == 0 ? 1 : 2;
}
std::int32_t WV_Services::TeamRecordFirstWord(int)
{
    // Zero is none of the three values WV_initForBEFromDB singles out, so with these services the
    // referee's kit is drawn at random.
    return 0;
}
char const* WV_Services::TeamName(int side)
{
    return side == 0 ? "Home" : "Away";
}
int WV_Services::LineupCount(int)
{
    return 11;
}
// On a null out or a slot outside 0 to 10 it returns false before writing. Otherwise the record is
// reset first, so fields not set below hold their defaults and nothing remains from an earlier
// player.
bool WV_Services::LineupPlayer(int side, int slot, WV_LineupPlayer* out)
{
    if (!out || slot < 0 || slot >= 11)
        return false;
    *out = WV_LineupPlayer {};
    out->key = LineupKey(side, slot);
    out->outfield = slot != 0;
    out->jerseyNumber = slot + 1;
    out->headAsset = 1 + slot;
    std::snprintf(out->shortName, sizeof out->shortName, "P%d", slot + 1);
    std::snprintf(out->fullName, sizeof out->fullName, "Player %d", slot + 1);
    return true;
}
// Searches the side's eleven keys and fills out through LineupPlayer. Side 1 with key 2005 matches
// slot 4; a key of the other side finds nothing and leaves out untouched.
bool WV_Services::FindPlayer(int side, std::int32_t key, WV_LineupPlayer* out)
{
    for (int s = 0; s < 11; ++s)
        if (LineupKey(side, s) == key)
            return LineupPlayer(side, s, out);
    return false;
}
std::int32_t WV_Services::LineupKey(int side, int slot)
{
    // Home keys run from 1001 to 1011 and away keys from 2001 to 2011, so a key alone tells side
    // and slot apart.
    return 1000 * (side + 1) + slot + 1;
}
bool WV_Services::LineupGoalkeeper(int, int slot)
{
    return slot == 0;
}
std::int32_t WV_Services::CaptainKey(int side)
{
    // Slot 9 is the player with shirt number 10, so the home captain's key is 1010.
    return LineupKey(side, 9);
}
void WV_Services::SetCaptainKey(int, std::int32_t) {}
std::int32_t WV_Services::Banner(int, bool* custom)
{
    // Reporting false lets WV_initForBE choose the banner colours from the kits.
    if (custom)
        *custom = false;
    return 0;
}
void WV_Services::Camera(WV_CAMERA* camera)
{
    if (!camera)
        return;
    // The camera system's output camera once it exists; before, a fixed
    // view down the pitch.
    if (BasicCamera const* o = CAMERA_outputCamera())
        *camera = WV_CAMERA {{o->position[0], o->position[1], o->position[2]},
                             {o->target[0], o->target[1], o->target[2]},
                             {0.0f, 0.0f, 0.0f},
                             o->lensAngle,
                             o->nearClip,
                             o->farClip};
    else
        *camera = WV_CAMERA {{0.0f, 900.0f, -1400.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.8f, 10.0f, 20000.0f};
    // Must come before the roll is stored, because it derives heading and pitch from position and
    // target and sets rotation[2] to zero.
    WV_aimCamera(camera);
    // The record keeps its angles negated, as the view routine takes them.
    if (BasicCamera const* o = CAMERA_outputCamera())
        camera->rotation[2] = -o->roll;
}
void WV_aimCamera(WV_CAMERA* camera)
{
    if (!camera)
        return;
    float const f[3] = {camera->target[0] - camera->position[0], camera->target[1] - camera->position[1],
                        camera->target[2] - camera->position[2]};
    float const length = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // With position and target together there is no direction to derive, and the division below
    // would fail; the rotation keeps its earlier values.
    if (length < 1e-6f)
        return;
    // The view turns a point about y by the heading, then about x by the
    // pitch, so its forward axis (0, 0, -1) comes from (cos p sin h, -sin p,
    // -cos p cos h) in the world.
    float const pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, -f[1] / length)));
    // For the fixed view from (0, 900, -1400) to the origin, f is (0, -900, 1400): the pitch is
    // about 0.571 and the heading pi, stored as -0.571 and -pi. The clamp on the line above keeps
    // rounding from handing asin a value just outside -1 to 1.
    float const heading = std::atan2(f[0], -f[2]);
    camera->rotation[0] = -heading;
    camera->rotation[1] = -pitch;
    camera->rotation[2] = 0.0f;
}
void WV_Services::FramePositions(float (*people)[3], float* ball, float* quaternion)
{
    for (int i = 0; i < WV_PEOPLE; ++i)
        people[i][0] = people[i][1] = people[i][2] = 0.0f;
    ball[0] = ball[1] = ball[2] = 0.0f;
    quaternion[0] = quaternion[1] = quaternion[2] = 0.0f;
    // The real part comes last, the order QuaternionMatrix reads, so this is no rotation.
    quaternion[3] = 1.0f;
}

void WV_setServices(WV_Services* services)
{
    // Only the pointer is kept and nothing here deletes it: the object must outlive its use, and
    // the caller releases it after setting another or null.
    g_services = services ? services : &g_defaultServices;
}

WV_Services& WV_services()
{
    return *g_services;
}

void wv_applyPlayerDirt(std::int32_t entryIndex, WV_PLAYER_DEF const& entry)
{
    // In a user-defined scene a person without a render item gets no dirt; in other scenes each
    // entry passes.
    if (S().Exists("USER_DEFINED_SCENE") && !GWLAB::PlayerRenderItem(entryIndex))
        return;
    if (GWLAB::TextureManager* m = GWLAB::GetTextureManager())
        m->ApplyPlayerDirt(entry.index, entry.dirt);
}

// When true, the set-up and the frame update keep the people, ball, banners, clock and score
// already in the record and do not refill them from the services.
bool WV_playingSavedHighlight()
{
    return S().GetIntOr("PLAYING_SAVED_HIGHLIGHTS", 0) != 0;
}

void WV_requestSceneRefresh()
{
    g_wvSceneRefresh = true;
}

std::int32_t WV_lightTypeOf(std::int32_t weather, std::int32_t index)
{
    // Guards the lookup below: anything but weather 0 or 1 and index 0 to 6 gives light type 0.
    if (weather < 0 || weather > 1 || index < 0 || index > 6)
        return 0;
    return WV_lightTypeForWeather(weather, index);
}

void wv_readProductId()
{
    WV_world().productId = S().GetIntOr("PRODUCT_ID", 0);
}

std::int32_t wv_getWeather()
{
    // WV_WEATHER wins over the option and is copied into it, so later readers of the option see
    // the same weather.
    if (S().Exists("WV_WEATHER")) {
        std::int32_t const v = S().GetInt("WV_WEATHER");
        S().SetInt("OPTIONS/WEATHER", v);
        return v;
    }
    std::int32_t const v = S().GetIntOr("OPTIONS/WEATHER", 0);
    if (v == 0 || v == 1)
        return v;
    // A stored value other than 0 or 1 is corrected in the settings too, not just in the result.
    S().SetInt("OPTIONS/WEATHER", 0);
    return 0;
}

void wv_setStadiumAndLighting()
{
    WV_WORLD_DEF& w = WV_world();
    std::int32_t const model = S().GetIntOr("STADIUM_MODEL", 0);
    std::int32_t stadium = 0, index = 0;
    // STADIUM_MODEL packs the stadium and a lighting digit: 234 is stadium 23 with index 4, and
    // LIGHTING is set to 1 from the table. Both parts are written back to the settings, because
    // later steps read STADIUM and LIGHTING from there.
    if (model > 0) {
        stadium = model / 10;
        std::int32_t const d = model % 10;
        // The lighting table has six entries: a last digit of 6 to 9 names
        // none and is taken as 0.
        static constexpr std::int32_t kLightingOfDigit[6] = {1, 0, 1, 2, 1, 2};
        std::int32_t digit = d;
        if (digit > 5) {
            PRINT_printf(PRINT_GRAPHICS, "WV: STADIUM_MODEL %d: lighting digit %d taken as 0\n", model, d);
            digit = 0;
        }
        index = digit;
        S().SetInt("LIGHTING", kLightingOfDigit[digit]);
        S().SetInt("STADIUM", stadium);
    } else {
        stadium = S().GetIntOr("STADIUM", 0);
        std::int32_t const lighting = S().GetIntOr("LIGHTING", 0);
        if (lighting < 0 || lighting > 2)
            PRINT_printf(PRINT_GRAPHICS, "WV: LIGHTING %d is not 0, 1 or 2; lighting index 0\n", lighting);
        // The reverse of the table above for indices 0, 1 and 3; indices 2, 4 and 5 cannot come
        // out of this call.
        index = IndexOfLighting(lighting);
    }
    {
        GWLAB::DbRows rows("stadiums", "stadiumid", stadium);
        if (rows.Count() > 0 && rows.Int(0, "hassunset") == 1 && index == 0)
            index = 4;
    }
    // Placed after the sunset test, so index 4 cannot survive here, and before wv_getWeather,
    // which picks up the weather option written below unless WV_WEATHER exists.
    if (stadium == 39) {
        index = 0;
        S().SetInt("LIGHTING", 1);
        S().SetInt("OPTIONS/WEATHER", 1);
    }
    w.nStadiumID = stadium;
    w.nModelLightType = index;
    w.nWeather = wv_getWeather();
    w.nLightType = WV_lightTypeOf(w.nWeather, index);
}

bool wv_tunnelEnabled()
{
    return WV_world().bTunnelEnabled != 0;
}

// Fills the kits, stadium, weather, light type and pitch condition from the database and settings.
// WV_initForBE reads these for the banners, nets, crowd light and wear, so this has to run first.
void WV_initForBEFromDB()
{
    WV_WORLD_DEF& w = WV_world();
    WV_Services& sv = WV_services();
    // Copied by value before the ids below change, so restoring a goalkeeper kit also brings back
    // its former kitID.
    WV_KIT_DEF const keptHomeGoalie = w.kit[WV_KIT_HOMEGOALIE];
    WV_KIT_DEF const keptAwayGoalie = w.kit[WV_KIT_AWAYGOALIE];
    std::int32_t const home = sv.TeamId(0), away = sv.TeamId(1);
    w.kit[WV_KIT_HOME].kitID = w.kit[WV_KIT_HOMEGOALIE].kitID = home;
    w.kit[WV_KIT_AWAY].kitID = w.kit[WV_KIT_AWAYGOALIE].kitID = away;
    w.kit[WV_KIT_HOME].bHomeSide = 1;
    w.kit[WV_KIT_AWAY].bHomeSide = 0;
    // The referee's kit.
    std::int32_t const first = sv.TeamRecordFirstWord(0);
    // First words 13, 31 and 60 take kit 6001. Others draw from 6004 to 6012: a draw of 20 leaves
    // 2 and gives 6006. The override is applied after the draw, so setting it does not shift the
    // later draws of PRES_WORLD.
    std::int32_t ref = 6001;
    if (first != 13 && first != 31 && first != 60)
        ref = 6004 + std::int32_t(PRES_next(PRES_WORLD) % 9u);
    if (S().Exists("REF_KIT_OVERRIDE"))
        ref = S().GetInt("REF_KIT_OVERRIDE");
    w.kit[WV_KIT_LINESMEN].kitID = ref;
    // Kit types.
    std::int32_t homeType = S().GetIntOr("HOME_TEAM_KIT", 0);
    std::int32_t awayType = S().GetIntOr("AWAY_TEAM_KIT", 0);
    w.kit[WV_KIT_HOME].kitType = homeType;
    w.kit[WV_KIT_AWAY].kitType = awayType;
    w.kit[WV_KIT_HOMEGOALIE].kitType = w.kit[WV_KIT_AWAYGOALIE].kitType = 2;
    w.kit[WV_KIT_LINESMEN].kitType = 5;
    // Load the kits; a goalkeeper kit without its jersey texture goes back to
    // the kit kept above.
    auto loadSide = [&](int outfield, int goalie, WV_KIT_DEF const& kept) {
        // The outfield kit is loaded first because the goalkeeper's load is handed it. The type
        // returned replaces the one asked for, so the tests on kitType further down see the
        // loader's answer.
        w.kit[outfield].kitType = wv_loadKit(&w.kit[outfield], nullptr, w.kit[outfield].kitID, w.kit[outfield].kitType);
        w.kit[goalie].kitType = wv_loadKit(&w.kit[goalie], &w.kit[outfield], w.kit[goalie].kitID, 2);
        char name[256];
        // Kit id 12 gives "data2/players/kit/textures/jersey2_12.jpg"; the 2 is the goalkeeper kit
        // type.
        std::snprintf(name, sizeof name, "%s/jersey%d_%d.jpg", "data2/players/kit/textures", 2, w.kit[goalie].kitID);
        if (!DATAFILE_resolvePath(&DATAFILE_manager(), name))
            w.kit[goalie] = kept;
    };
    loadSide(WV_KIT_HOME, WV_KIT_HOMEGOALIE, keptHomeGoalie);
    loadSide(WV_KIT_AWAY, WV_KIT_AWAYGOALIE, keptAwayGoalie);
    w.kit[WV_KIT_LINESMEN].kitType =
        wv_loadKit(&w.kit[WV_KIT_LINESMEN], nullptr, w.kit[WV_KIT_LINESMEN].kitID, w.kit[WV_KIT_LINESMEN].kitType);
    w.kit[WV_KIT_HOME].transitionId = w.kit[WV_KIT_HOME].kitID;
    w.kit[WV_KIT_AWAY].transitionId = w.kit[WV_KIT_AWAY].kitID;
    // Applies to team id 1325 alone and turns type 0 into 12 and 1 into 13. It follows the
    // loading, so the kit is loaded under its ordinary type and only the recorded type changes.
    if (S().GetIntOr("SPECIAL_BELGIUM_KITS", 0) != 0) {
        for (int k : {WV_KIT_HOME, WV_KIT_AWAY}) {
            if (sv.TeamId(k == WV_KIT_HOME ? 0 : 1) != 1325)
                continue;
            if (w.kit[k].kitType == 0)
                w.kit[k].kitType = 12;
            else if (w.kit[k].kitType == 1)
                w.kit[k].kitType = 13;
        }
    }
    if (w.kit[WV_KIT_HOME].kitType == 6)
        WV_setGenericKits(&w.kit[WV_KIT_HOME], &w.kit[WV_KIT_AWAY]);
    // Has to precede the stadium query below: it may rewrite STADIUM from STADIUM_MODEL, and the
    // query reads that setting back. It also sets the weather that the roof rule adjusts.
    wv_setStadiumAndLighting();
    // The default for a stadium without a row; the other fields read from the row keep their
    // previous values in that case.
    w.nSeatColour = 1;
    // The record holds a pointer to the settings' text, not a copy, so it must not be freed
    // through this field.
    w.szPitchCrestName = S().Exists("INGAME_AD_DIR_NAME") ? S().GetString("INGAME_AD_DIR_NAME") : nullptr;
    {
        GWLAB::DbRows rows("stadiums", "stadiumid", S().GetIntOr("STADIUM", 0));
        if (rows.Count() > 0) {
            // Provisional: WV_initForBE resets both net shadows to 0 unless the light type is 1.
            w.net[WV_TEAM_HOME].nShadowType = rows.Int(0, "shadowleft");
            w.net[WV_TEAM_AWAY].nShadowType = rows.Int(0, "shadowright");
            w.nLocalizationCode = rows.Int(0, "localizationcode");
            w.nNettingColor = rows.Int(0, "netcolor");
            w.nMowPattern = rows.Int(0, "mowpattern");
            w.nPitchSurround = rows.Int(0, "pitchsurroundcode");
            // Mow patterns 3, 4 and 5 use pitch model 1 and the rest use 0.
            w.nPitchModel = (w.nMowPattern >= 3 && w.nMowPattern <= 5) ? 1 : 0;
            w.nSeatColour = rows.Int(0, "seatcolor");
            w.hasRetractableRoof = rows.Int(0, "hasretractableroof");
            w.mStadiumQuality[0] = 0;
            w.mStadiumQuality[1] = rows.Int(0, "stadiumcondition");
        }
    }
    w.bStadiumEnabled = 1;
    w.bTunnelEnabled = 0;
    w.bPitchEnabled = 1;
    w.bTrackEnable = 1;
    // Two draws in three give a dry match under a retractable roof. The roof
    // is closed only in rain, and the sky shows unless it is closed (also
    // in a stadium without such a roof).
    if (w.hasRetractableRoof && PRES_next(PRES_WORLD) % 3u != 0)
        w.nWeather = 0;
    // With weather 1, a draw of 4 leaves 1, so the weather becomes 0, the roof is off and the sky
    // shows. A draw of 3 leaves 0, so the weather stays 1, the roof is on and the sky is off.
    // Without a retractable roof no number is drawn.
    w.bRoofEnabled = w.hasRetractableRoof && w.nWeather != 0;
    w.nSkyEnable = !w.bRoofEnabled;
    if (w.nLocalizationCode == 0)
        w.nLocalizationCode = 1;
    // Comes last because it derives its words from other fields, which must have their final
    // values.
    WV_refreshDerivedVariables();
}

void wv_resetScreenTransform()
{
    WV_WORLD_DEF& w = WV_world();
    Translation(w.screenMatrix, 25.0f, 0.0f, -50.0f);
    std::int32_t const d = WV_services().ScreenDistance();
    // A distance of 0 from the services counts as not given and becomes 200.
    w.screenDistance = d == 0 ? 200 : d;
}

void wv_initCrowdAnimation()
{
    WV_WORLD_DEF& w = WV_world();
    w.crowdExcited = 0;
    static char const* const kFull[4] = {"lo00", "lo01", "lo02", "lo03"};
    static char const* const kPartial[4] = {"pl00", "pl01", "pl02", "pl03"};
    for (int k = 0; k < 4; ++k) {
        // The empty stand has the same name in all four frames, so stepping through them changes
        // nothing.
        w.crowdFrames[WV_CROWD_EMPTY][k] = FourChars("crno");
        w.crowdFrames[WV_CROWD_PARTIAL][k] = FourChars(kPartial[k]);
        w.crowdFrames[WV_CROWD_FULL][k] = FourChars(kFull[k]);
    }
    std::int32_t const practice = S().GetIntOr("PRACTICE_MODE", 0);
    std::int32_t const mode = WV_services().GameMode();
    // At most one of the two is set: neither in practice mode 1, the single table in game modes 1
    // and 2, and the mixed set in the others.
    w.crowdSingleTable = 0;
    w.crowdMixedSet = 0;
    if (practice != 1 && (mode == 1 || mode == 2))
        w.crowdSingleTable = 1;
    else if (practice != 1)
        w.crowdMixedSet = 1;
    WV_requestSceneRefresh();
}

void WV_initForBE()
{
    WV_WORLD_DEF& w = WV_world();
    WV_Services& sv = WV_services();
    bool const highlight = WV_playingSavedHighlight();
    w.zero = 0;
    w.one = 1;
    Identity(w.pitchTransform);
    Identity(w.tunnelTransform);
    Identity(w.skyMatrix);
    Identity(w.trackMatrix);
    Identity(w.shadowMatrix);
    // The pointers lead into the same static record, so they stay valid for the whole process and
    // are never freed. They are bound before any person is filled in.
    for (int i = 0; i < WV_PEOPLE; ++i)
        w.player[i].renderObject = &w.renderObjects[i];
    // People.
    if (!highlight) {
        w.nGameNumber = S().GetIntOr("OPTIONS/GAMENUMBER", 0);
        w.nNumPlayers = WV_PEOPLE;
        w.nPlayersPerTeam[2] = 3;
        int entry = 0;
        for (int side = 0; side < 2; ++side) {
            int n = sv.LineupCount(side);
            // Clamped to 0 to 11, the room each side has in the player array.
            n = n < 0 ? 0 : n > 11 ? 11 : n;
            w.nPlayersPerTeam[side] = n;
            std::snprintf(w.side[side].teamName, sizeof w.side[side].teamName, "%s",
                          sv.TeamName(side) ? sv.TeamName(side) : "");
        }
        // Each side takes eleven entries however short its line-up: home 0 to 10, away 11 to 21
        // and the three officials 22 to 24. wv_refreshDirtyPlayers counts on this layout, and
        // SyncPlayerDefs hides the entries beyond the real line-up.
        for (int side = 0; side < 3; ++side) {
            int const n = side < 2 ? 11 : 3;
            for (int i = 0; i < n && entry < WV_PEOPLE; ++i, ++entry) {
                w.player[entry].team = side;
                w.player[entry].index = i;
                wv_setPlayerInfo(&w.player[entry], true, 0, false);
            }
        }
        w.nLevelOfWear = S().GetIntOr("OPTIONS/PITCHWEAR", 0);
    } else {
        // The saved entries already know who they are, so each is refilled from its own nDBID and
        // its team and index stay as stored.
        w.nPlayersPerTeam[0] = w.nPlayersPerTeam[1] = 11;
        for (int i = 0; i < WV_PEOPLE; ++i)
            wv_setPlayerInfo(&w.player[i], true, w.player[i].nDBID, true);
    }
    w.bNightLighting = S().GetIntOr("LIGHTING", 0) == 2;
    // The options are percentages, so 35 becomes 0.35; values above 100 are not bounded.
    w.crowdFlagsAmount = float(S().GetIntOr("OPTIONS/CROWDFLAGS", 0)) / 100.0f;
    w.crowdFlaresAmount = float(S().GetIntOr("OPTIONS/CROWDFLARES", 0)) / 100.0f;
    w.crowdFlashesAmount = float(S().GetIntOr("OPTIONS/CROWDFLASHES", 0)) / 100.0f;
    w.crowdStreamersAmount = float(S().GetIntOr("OPTIONS/CROWDSTREAMERS", 0)) / 100.0f;
    w.cornerFlagMode = S().GetIntOr("OPTIONS/CORNERFLAGS", 1);
    if (!highlight)
        w.adboardTextureSet = sv.AdboardSet();
    // The setting overrides the services' choice, and it also applies during a saved highlight.
    if (S().Exists("ADBOARD_TEXTURES"))
        w.adboardTextureSet = S().GetInt("ADBOARD_TEXTURES");
    // Neighbouring bands overlap: medium begins at 1.2 while high ends at 1.0, and low begins at
    // 0.6 while medium ends at 0.5. The head and ball pairs do the same, as in 4.7 against 4.5.
    // Keep the overlap when changing a value, or a gap opens where no level applies.
    w.lodHigh = {-1.0f, 1.0f};
    w.lodMedium = {1.2f, 0.5f};
    w.lodLow = {0.6f, 0.25f};
    w.lodSuperLow = {0.3f, 0.0f};
    w.lodHeadHigh = {-1.0f, 0.7f};
    w.lodHeadMedium = {0.9f, 0.25f};
    w.lodHeadLow = {0.3f, 0.0f};
    w.lodFurther[0] = -1.0f, w.lodFurther[1] = -1.0f, w.lodFurther[2] = -0.8f, w.lodFurther[3] = 0.0f;
    w.lodWord = 0;
    w.ballHigh = {-1.0f, 4.5f};
    w.ballLow = {4.7f, 0.0f};
    if (!highlight)
        w.nWhichBall = sv.BallModel();
    w.bShowLinesmen = S().GetIntOr("OPTIONS/LINESMEN", 0) != 0;
    w.bShowReferee = S().GetIntOr("OPTIONS/REFEREE", 0) != 0;
    // Nets.
    WV_PitchRecord const pitch = sv.Pitch();
    // Half the margin comes off the half length: 52 with a margin of 4 puts the home net at z = 50
    // and the away net at -50.
    float const d = pitch.halfLength - pitch.margin * 0.5f;
    Translation(w.net[WV_TEAM_HOME].matrix, 0.0f, 0.0f, d);
    Translation(w.net[WV_TEAM_AWAY].matrix, 0.0f, 0.0f, -d);
    for (WV_NET& n : w.net) {
        n.further = -124;
        n.bEnable = 1;
        // Stadium 23 has its own net light for light types 0 and 2. Elsewhere the table decides,
        // so light type 3 gives 1, and a type outside 0 to 5 gives 0.
        if (w.nStadiumID == 23 && (w.nLightType == 0 || w.nLightType == 2))
            n.nLightType = 3;
        else {
            static constexpr std::int32_t kNetLight[6] = {2, 0, 2, 1, 0, 1};
            n.nLightType = w.nLightType >= 0 && w.nLightType <= 5 ? kNetLight[w.nLightType] : 0;
        }
        if (w.nLightType != 1)
            n.nShadowType = 0;
    }
    wv_resetScreenTransform();
    w.crestByte = 0;
    // Pitch wear: the stadium's condition takes from it; only the top is
    // bounded.
    if (S().Exists("OPTIONS/LEVEL_OF_PITCHWEAR"))
        w.nLevelOfWear = S().GetInt("OPTIONS/LEVEL_OF_PITCHWEAR");
    // A wear of 1 in a stadium of condition 0 gives 3, and in one of condition 2 gives 1. The
    // condition comes from WV_initForBEFromDB.
    w.nLevelOfWear = w.nLevelOfWear + 2 - w.mStadiumQuality[1];
    if (w.nLevelOfWear > 3)
        w.nLevelOfWear = 3;
    // A separate copy, so that a retractable roof can change the crowd's light, 2 to 0 and 5 to 3,
    // while the nets and the script lighting keep the world's own type.
    w.crowdLightType = w.nLightType;
    if (w.hasRetractableRoof) {
        if (w.crowdLightType == 2)
            w.crowdLightType = 0;
        else if (w.crowdLightType == 5)
            w.crowdLightType = 3;
    }
    if (!highlight) {
        for (int side = 0; side < 2; ++side) {
            bool custom = false;
            w.nBanner[side] = sv.Banner(side, &custom);
            // Cleared before choosing, so a side with a custom banner, or one for which no pair is
            // found, ends with colours 0 and 0.
            w.nBannerColour[side][0] = w.nBannerColour[side][1] = 0;
            if (custom)
                continue;
            if (side == 0) {
                WV_KIT_DEF const& k = w.kit[WV_KIT_HOME];
                if (!ChooseBannerColours(BannerColourOf(k.jerseyColour[0]), BannerColourOf(k.jerseyColour[1]), 0) &&
                    GenericPair(0, 0)) {
                    w.nBanner[0] = 0;
                    w.nBannerColour[0][0] = w.nBannerColour[0][1] = 0;
                }
            } else {
                SetStadiumBanner(1);
            }
        }
    }
    // SyncPlayerDefs hides people by this length and wv_setPitchScaling divides by both, so they
    // must be set before either runs.
    w.pitchWidth = pitch.width;
    w.pitchLength = pitch.length;
    for (int i = 0; i < 5; ++i)
        w.pitchMeasures[i] = pitch.measures[i];
    w.goalValues[0] = w.goalValues[1] = 48.0f;
    for (int i = 0; i < 6; ++i)
        w.goalValues[2 + i] = pitch.goalGeometry[i];
    // The remainder runs from 0 to 100, so the phase covers 0.0 to 1.0 with both ends included: a
    // draw of 250 leaves 48 and gives 0.48.
    for (WV_PLAYER_DEF& p : w.player)
        p.randomPhase = float(LooksRandom().Next() % 101u) / 100.0f;
    wv_initCrowdAnimation();
    // A new-scaling request the last match's scripts left pending ("2") is
    // not carried into this one.
    S().SetInt("WV/OLD_PITCH_SIZE_SCALING", 0);
    S().SetInt("PITCH_SIZE_SCALING", 0);
    WV_refreshDerivedVariables();
    // The presentation scripts choose their lighting sets, luminosity and
    // night scripts by this world's lighting.
    ScriptWorldLighting lighting;
    lighting.known = true;
    lighting.night = w.bNightLighting == 1;
    lighting.condition = w.nLightType;
    lighting.index = w.nModelLightType;
    lighting.stadium = w.nStadiumID;
    // Handed over at the end, when the stadium, light type and night flag are settled; the scripts
    // get a copy of the values, so a later change to the record does not reach them by itself.
    SCRIPT_setWorldLighting(lighting);
}

// True stretches the pitch to the field size and moves nets and flags outwards; false resets the
// scale and takes the same offsets back. The moves accumulate, so the calls must alternate with
// unchanged field settings. With pitch length 100 and field length 110 the scale is 1.1 and a net
// at 50 goes to 55, then back to 50. Without the field settings the scale is 1 and nothing moves.
void wv_setPitchScaling(bool toFieldSize)
{
    WV_WORLD_DEF& w = WV_world();
    float const L = S().GetFloatOr("ORBA06_FIELD_LENGTH", w.pitchLength);
    float const W = S().GetFloatOr("ORBA06_FIELD_WIDTH", w.pitchWidth);
    float sx = 1.0f, sz = 1.0f, s = 1.0f, ox, oz;
    if (toFieldSize && w.pitchWidth > 0.0f && w.pitchLength > 0.0f) {
        sx = W / w.pitchWidth;
        sz = L / w.pitchLength;
        // Height has no field measure of its own, so it takes the mean of the other two: 1.1 and
        // 1.3 give 1.2.
        s = (sx + sz) / 2.0f;
        ox = (W - w.pitchWidth) / 2.0f;
        oz = (L - w.pitchLength) / 2.0f;
    } else {
        ox = -(W - w.pitchWidth) / 2.0f;
        oz = -(L - w.pitchLength) / 2.0f;
    }
    Scaling(w.pitchTransform, sx, s, sz);
    Scaling(w.tunnelTransform, sx, s, sz);
    Scaling(w.trackMatrix, sx, s, sz);
    Scaling(w.shadowMatrix, sx, s, sz);
    Scaling(w.skyMatrix, 3.0f, 3.0f, 3.0f);
    // The signs of x and z for each corner, in the order of cornerFlags; a positive offset moves
    // each flag away from the centre.
    static constexpr float kSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c)
        Translate(w.cornerFlags[c].matrix, kSigns[c][0] * ox, 0.0f, kSigns[c][1] * oz);
    Translate(w.net[WV_TEAM_HOME].matrix, 0.0f, 0.0f, oz);
    Translate(w.net[WV_TEAM_AWAY].matrix, 0.0f, 0.0f, -oz);
    if (toFieldSize) {
        w.net[0].bEnable = w.net[1].bEnable = 1;
        WV_requestSceneRefresh();
    }
}

namespace {

// The rotation of a unit quaternion (x, y, z, w) as a row-vector matrix.
void QuaternionMatrix(float const* q, float const* t, float* m)
{
    // The quaternion must have unit length, since nothing is normalised here. A quarter turn about
    // z, (0, 0, 0.707, 0.707), gives m[0] = 0 and m[1] = 1, so the x axis turns to y.
    float const x = q[0], y = q[1], z = q[2], ww = q[3];
    m[0] = 1 - 2 * (y * y + z * z), m[1] = 2 * (x * y + ww * z), m[2] = 2 * (x * z - ww * y), m[3] = 0;
    m[4] = 2 * (x * y - ww * z), m[5] = 1 - 2 * (x * x + z * z), m[6] = 2 * (y * z + ww * x), m[7] = 0;
    m[8] = 2 * (x * z + ww * y), m[9] = 2 * (y * z - ww * x), m[10] = 1 - 2 * (x * x + y * y), m[11] = 0;
    m[12] = t[0], m[13] = t[1], m[14] = t[2], m[15] = 1;
}

// Works in two passes. The first matches each entry's index to the slot its player now has, so a
// mere change of order needs no reload. The second sets visibility and refills entries whose
// player or goalkeeper role still differs from the line-up.
void SyncPlayerDefs()
{
    WV_WORLD_DEF& w = WV_world();
    WV_Services& sv = WV_services();
    bool const highlight = WV_playingSavedHighlight();
    // The last three entries are the officials, who have no line-up key; with 25 people the loop
    // ends at entry 21.
    for (int e = 0; e + 3 < w.nNumPlayers && e < WV_PEOPLE; ++e) {
        WV_PLAYER_DEF& p = w.player[e];
        if (p.team > 1 || p.nDBID == sv.LineupKey(p.team, p.index))
            continue;
        bool found = false;
        for (int s = 0; s < 11; ++s)
            if (sv.LineupKey(p.team, s) == p.nDBID) {
                // If key 2005 moves from slot 4 to slot 7, the entry keeps its data and only its
                // index becomes 7.
                p.index = s;
                found = true;
                break;
            }
        if (!found) {
            // The player has left the line-up, so the whole team is renumbered 0, 1, 2 and so on
            // in array order, giving every entry a distinct slot. The second pass then reloads
            // those whose key does not match. The search stops here for this frame.
            int n = 0;
            for (int k = 0; k < WV_PEOPLE; ++k)
                if (w.player[k].team == p.team)
                    w.player[k].index = n++;
            break;
        }
    }
    if (!highlight) {
        w.nPlayersPerTeam[0] = sv.LineupCount(0);
        w.nPlayersPerTeam[1] = sv.LineupCount(1);
    }
    for (int e = 0; e < w.nNumPlayers && e < WV_PEOPLE; ++e) {
        WV_PLAYER_DEF& p = w.player[e];
        // Visibility is worked out afresh from 1 below; the old value is needed to tell at the end
        // whether it changed.
        std::int32_t const wasVisible = p.bVisible;
        p.bVisible = 1;
        if (p.team == 2) {
            // Among the officials index 0 is the referee and the others are linesmen.
            if ((p.index == 0 && !w.bShowReferee) || (p.index > 0 && !w.bShowLinesmen))
                p.bVisible = 0;
        } else if (p.index >= w.nPlayersPerTeam[p.team]) {
            p.bVisible = 0;
            p.afterDBID = -1;
            WV_requestSceneRefresh();
        } else if (!highlight && (sv.LineupKey(p.team, p.index) != p.nDBID ||
                                  sv.LineupGoalkeeper(p.team, p.index) != (p.bGoalkeeper != 0))) {
            // The entry must hold the new player before the text, dirt and person element are
            // refreshed from it.
            wv_setPlayerInfo(&p, sv.PresentationState() != 7, 0, false);
            if (GWLAB::TextureManager* textures = GWLAB::GetTextureManager())
                textures->RefreshPlayerText(e);
            wv_applyPlayerDirt(e, p);
            sv.RefreshPersonElement(e);
        }
        WV_RENDER_OBJECT* o = p.renderObject;
        // Someone placed further along x than twice the pitch length is off the scene: for a
        // length of 105 that is x above 210. This overrides the choices above.
        if (o && o->position[0] > 2.0f * w.pitchLength)
            p.bVisible = 0;
        if (o)
            o->visible = std::uint8_t(p.bVisible != 0);
        // Only a change asks for a refresh, and presentation state 7 holds it back.
        if (p.bVisible != wasVisible && sv.PresentationState() != 7)
            WV_requestSceneRefresh();
    }
}

}  // namespace

void WV_update()
{
    WV_WORLD_DEF& w = WV_world();
    WV_Services& sv = WV_services();
    // The ordinary view is written first, so the debug camera below can replace position, angles
    // and lens while the clip distances stay.
    sv.Camera(&w.camera);
    if (CAMERA_system()) {
        w.nSLEEnable = g_cameraRenderSwitches.sideline;
        w.nCrowdNetsEnableE = g_cameraRenderSwitches.crowdNetsEast;
        w.nCrowdNetsEnableW = g_cameraRenderSwitches.crowdNetsWest;
    }
    if (S().GetIntOr("USE_DEBUG_CAMERA", 0) != 0) {
        // A locked debug camera no longer moves, but its view is still the one used.
        if (S().GetIntOr("LOCK_DEBUG_CAMERA", 0) == 0)
            DEBUGCAM_update();
        // The debug camera gives its angles as the camera record holds them.
        DEBUGCAM_getview(&w.camera.rotation[1], &w.camera.rotation[0], &w.camera.rotation[2], &w.camera.position[0],
                         &w.camera.position[1], &w.camera.position[2]);
        DEBUGCAM_getlens(nullptr, nullptr, &w.camera.fov);
    }
    float people[WV_PEOPLE][3];
    float ball[3], quaternion[4];
    // The positions have to be in the render objects before SyncPlayerDefs, which hides people by
    // them, and before the matrices are built.
    sv.FramePositions(people, ball, quaternion);
    for (int i = 0; i < WV_PEOPLE; ++i)
        std::memcpy(w.renderObjects[i].position, people[i], sizeof people[i]);
    w.ballPosition[0] = ball[0];
    w.ballPosition[1] = ball[1] + BallHeightOffset();
    w.ballPosition[2] = ball[2];
    // Uses the raised ball position, so the ball's matrix and ballPosition agree.
    QuaternionMatrix(quaternion, w.ballPosition, w.ballMatrix);
    wv_updateHighlightFlags();
    // The crowd stands still while the ball is out for a restart of type 9.
    if (sv.RestartType() != 9)
        WV_updateCrowdFrames();
    std::int32_t const phase = sv.MatchPhase();
    // Game type 9 syncs the players only in phases 11, 12 and 27 or in those practice modes; every
    // other type syncs each frame.
    if (sv.GameType() != 9 || phase == 11 || phase == 12 || phase == 27 || sv.PracticeModes30To34())
        SyncPlayerDefs();
    for (int i = 0; i < WV_PEOPLE; ++i) {
        WV_RENDER_OBJECT& o = w.renderObjects[i];
        // Rebuilt from nothing each frame, so the matrix carries the position alone and no
        // rotation from an earlier frame.
        Translation(o.matrix, o.position[0], o.position[1], o.position[2]);
    }
    WV_refreshDerivedVariables();
}

void wv_updateHighlightFlags()
{
    WV_WORLD_DEF& w = WV_world();
    WV_Services& sv = WV_services();
    std::int32_t const type = sv.GameType(), state = sv.PresentationState();
    // Game type 9 is left out on purpose of the test: it can show the clocks, while 8 and anything
    // above 9 cannot.
    bool const special = sv.NonInteractiveSequence() || (state >= 1 && state <= 3) || (type > 7 && type != 9);
    bool const highlight = WV_playingSavedHighlight();
    if (highlight)
        return;
    // Both start at 0 each frame and are raised only if every condition holds. In game type 9 at
    // phase 12 the match clock stays off, but the radar clock can still show.
    w.bShowClock = 0;
    w.bShowRadarClock = 0;
    if (S().GetIntOr("OPTIONS/VISUALINDICATORS", 0) != 0 && !special && type != 1 && type != 4 && type != 6) {
        if (S().GetIntOr("OPTIONS/TIMEDISPLAY", 0) != 0 && sv.MatchPhase() <= 10)
            w.bShowClock = 1;
        if (S().GetIntOr("OPTIONS/RADAR", 0) != 0 && (type == 3 || type == 9))
            w.bShowRadarClock = 1;
    }
    // Seconds and scores are kept current even while the clocks are hidden.
    w.clockSeconds = sv.MatchSeconds();
    w.side[0].score = sv.Score(0);
    w.side[1].score = sv.Score(1);
}

void wv_refreshDirtyPlayers()
{
    WV_WORLD_DEF& w = WV_world();
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 11; ++i) {
            // Uses the fixed layout of eleven entries a side, so away slot 4 is entry 15. Team and
            // index are put back to that layout for all 22 players, but only those with bDirty
            // equal to 1 are reloaded; the officials are not touched.
            WV_PLAYER_DEF& p = w.player[side * 11 + i];
            p.team = side;
            p.index = i;
            if (p.bDirty == 1) {
                wv_setPlayerInfo(&p, true, 0, false);
                p.bDirty = 0;
            }
        }
}
