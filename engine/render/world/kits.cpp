// Kits from "teamkits" with their generic and fallback kits, the colour
// table, and each person's appearance.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/render/world/dbrows.h"
#include "engine/render/world/worldsetup.h"
#include "engine/render/world/wvroutines.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds the kit and person records of the world out of database rows, the line-up services and
// settings. wv_loadKit chooses a "teamkits" row for wv_readKitColumns or falls back to a generic
// or default kit. wv_setPlayerInfo fills one person and then takes type, collar and number
// placement from his kit in WV_world(), so the kits have to be loaded before the people. Draws
// from PRES_WORLD move a shared stream, so their number and order matter as much as their values.
Settings& S()
{
    return Settings::Instance();
}

// Seeded once, on first use, with a fixed number, so the generic heads repeat from run to run as
// long as people are set up in the same order. Being separate from PRES_WORLD, it lets
// FORCE_ALL_PLAYERS_GENERIC draw heads without moving the shared stream.
AddCarryRandom& GenericHeadRandom()
{
    static AddCarryRandom r = [] {
        AddCarryRandom g;
        g.Seed(0x6E4EADu);
        return g;
    }();
    return r;
}

}  // namespace

// kitID comes from the argument, not from the row, because some callers store another id than the
// one they looked up. A row that does not exist is allowed: each column then reads as 0 and the
// kit is filled with zeros. kitType is not written here.
void wv_readKitColumns(std::int32_t teamId, GWLAB::DbRows const& rows, int row, WV_KIT_DEF* kit)
{
    kit->kitID = teamId;
    kit->jerseyColour[0] = rows.Int(row, "jerseycolor1");
    kit->jerseyColour[1] = rows.Int(row, "jerseycolor2");
    kit->jerseyColour[2] = rows.Int(row, "jerseycolor3");
    kit->numberColour = rows.Int(row, "numbercolor");
    kit->nameColour = rows.Int(row, "namecolor");
    kit->shortColour[0] = rows.Int(row, "shortcolor1");
    kit->shortColour[1] = rows.Int(row, "shortcolor2");
    kit->shortColour[2] = rows.Int(row, "shortcolor3");
    kit->shortNumberColour = rows.Int(row, "shortnumbercolor");
    kit->sockColour[0] = rows.Int(row, "sockcolor1");
    kit->sockColour[1] = rows.Int(row, "sockcolor2");
    kit->ownBytes[0] = 0;
    kit->ownBytes[1] = 1;
    kit->nDryWet = 0;
    kit->collarGeometry = rows.Int(row, "collargeometry");
    kit->kitFont = rows.Int(row, "kitfont");
    kit->numberPlacementFront = rows.Int(row, "numberplacementfront");
    kit->numberPlacementBack = rows.Int(row, "numberplacementback");
    kit->namePlacement = rows.Int(row, "nameplacement");
    kit->shortNumberPlacement = rows.Int(row, "shortnumberplacement");
    // The table counts from 1 and the kit from 0, held to 0..7: 1 gives 0, 8 gives 7, 12 is cut to
    // 7, and a missing row's 0 gives -1, raised to 0.
    std::int32_t w = rows.Int(row, "wrinkle") - 1;
    kit->wrinkle = w < 0 ? 0 : w > 7 ? 7 : w;
    kit->jerseyNumberColorID = rows.Int(row, "jerseynumbercolorid");
    kit->shortsNumberColorID = rows.Int(row, "shortsnumbercolorid");
    kit->shortsNumberHotspotID = rows.Int(row, "shortsnumberhotspotid");
}

namespace {

// The twelve head words are the seven of dbHead followed by the five of dbFace, so dbFace[0] lands
// in head[7] and dbFace[4] in head[11].
void CopyHeadFromDb(WV_PLAYER_DEF* p)
{
    for (int i = 0; i < 7; ++i)
        p->head[i] = p->dbHead[i];
    for (int i = 0; i < 5; ++i)
        p->head[7 + i] = p->dbFace[i];
}

// A bounded, terminated copy of a name.
void CopyName(char (&out)[64], char const* text)
{
    std::size_t n = 0;
    for (; text && text[n] && n + 1 < sizeof out; ++n)
        out[n] = text[n];
    out[n] = 0;
}

// Callers index 0 to 11 from this member, so the twelve accessory words have to stay adjacent in
// WV_PLAYER_DEF.
std::int32_t* Accessories(WV_PLAYER_DEF* p)
{
    return &p->nAccsBraceletLColourAndEnable;
}

// The renderer's four player-shadow switches.
std::int32_t ShadowSwitch(int k)
{
    char key[48];
    std::snprintf(key, sizeof key, "RMCONFIG_DATA/PLAYER_SHADOW_%d", k);
    return S().GetIntOr(key, 0);
}

WV_PersonCallback g_personCallback = nullptr;

// The linesmen's looks are drawn from the first rows of "referees".
constexpr int kLinesmanRows = 6;

}  // namespace

void wv_setPersonCallback(WV_PersonCallback callback)
{
    g_personCallback = callback;
}

void wv_onPlayerEvent(std::int32_t set, std::int32_t person, void* object)
{
    // A set callback replaces TellActor, and it takes its arguments in another order: person,
    // object, set.
    if (g_personCallback)
        g_personCallback(person, object, set);
    else
        WV_services().TellActor(person, set);
    // The notice above goes out whatever the person's number; only the cards need a valid index.
    // During a non-interactive sequence the cards stay as they are.
    if (person < 0 || person >= WV_PEOPLE || WV_services().NonInteractiveSequence())
        return;
    WV_PLAYER_DEF& p = WV_world().player[person];
    p.bRedCardLeft = p.bRedCardRight = p.bYellowCardLeft = p.bYellowCardRight = 0;
}

void wv_setGoalieGenericKit(WV_KIT_DEF* kit, WV_KIT_DEF const* reference)
{
    if (!kit)
        return;
    kit->nDryWet = 0;
    // A reference kit fixes the choice, and the shared stream is drawn from only without one. The
    // id falls in 5000..5018: a reference kitID of 45 gives 45 % 19 = 7, so 5007.
    std::uint32_t const x = reference ? std::uint32_t(reference->kitID) : PRES_next(PRES_WORLD);
    std::int32_t id = 5000 + std::int32_t(x % 19u);
    if (S().Exists("GENERIC_GOALIE_KIT_OVERRIDE"))
        id = S().GetInt("GENERIC_GOALIE_KIT_OVERRIDE");
    GWLAB::DbRows rows("teamkits", "teamid", id);
    if (!reference) {
        // The collar and the placement and number-colour words; the font
        // stays.
        kit->collarGeometry = 0;
        kit->numberPlacementFront = kit->numberPlacementBack = kit->namePlacement = kit->shortNumberPlacement =
            kit->jerseyNumberColorID = kit->shortsNumberColorID = 0;
        kit->shortsNumberHotspotID = 0;
        return;
    }
    // Eleven words are copied, more than the three jersey colours, so the colour members behind
    // them come along and their order in WV_KIT_DEF matters. The number and name colours copied
    // this way are replaced by 1 below.
    std::memcpy(kit->jerseyColour, reference->jerseyColour, sizeof(std::int32_t) * 11);
    kit->collarGeometry = reference->collarGeometry;
    kit->kitFont = reference->kitFont;
    kit->numberPlacementFront = reference->numberPlacementFront;
    kit->numberPlacementBack = reference->numberPlacementBack;
    kit->namePlacement = reference->namePlacement;
    kit->shortNumberPlacement = reference->shortNumberPlacement;
    kit->numberColour = kit->nameColour = kit->shortNumberColour = 1;
    if (rows.Count() > 0) {
        // The row's number colour is wrapped into 22 entries and moved to the reference kit's
        // bank: with bank b, 5 gives b + 4 and 23 gives b again. The shorts use the same bank only
        // below 878, otherwise the one starting at 1, where 5 stays 5.
        std::int32_t const b = WV_numberColourBank(reference->jerseyNumberColorID);
        kit->jerseyNumberColorID = b + (rows.Int(0, "jerseynumbercolorid") - 1) % 22;
        kit->shortsNumberColorID = (b < 878 ? b : 1) + (rows.Int(0, "shortsnumbercolorid") - 1) % 22;
        kit->nameColour = rows.Int(0, "namecolor");
    }
}

// Tries the special id ranges first, then the team's own row, then a fallback for the kit type.
// The result is the kit type given, except that 10 (for type 0) or 11 (for the others) reports
// that the default kit was used. Ids 950001 to 999999 leave the kit untouched.
std::int32_t wv_loadKit(WV_KIT_DEF* kit, WV_KIT_DEF const* fallback, std::int32_t teamId, std::int32_t kitType)
{
    if (!kit)
        return kitType;
    if (teamId >= 950001 && teamId <= 999999)
        return kitType;
    if (teamId == 130000 || teamId == 130001) {
        // The two ids share one numbering of generic kit types without a clash. For types 0, 1, 2
        // and 4, team 130000 gives 0, 1, 4 and 5, and team 130001 gives 2, 3, 6 and 7.
        std::int32_t generic = teamId == 130000 ? 0 : 2;
        generic += kitType == 1 ? 1 : kitType == 2 ? 4 : kitType == 4 ? 5 : 0;
        GWLAB::DbRows rows("teamkits", "kittype", generic);
        for (int r = 0; r < rows.Count(); ++r) {
            std::int32_t const id = rows.Int(r, "teamid");
            if (id < 9000 || id > 9999)
                continue;
            // The first row with a team id in 9000..9999 wins. For types 2 and 4 only the stored
            // id moves down by 4000, so row 9003 gives kitID 5003 with the colours of 9003.
            wv_readKitColumns(kitType == 2 || kitType == 4 ? id - 4000 : id, rows, r, kit);
            return kitType;
        }
        GWLAB::DbRows none("teamkits", "teamid", -1);
        wv_readKitColumns(9000, none, 0, kit);
        return kitType;
    }
    if (teamId >= 9000 && teamId <= 9999) {
        GWLAB::DbRows rows("teamkits", "teamid", teamId);
        // The row count is not tested and the kit type plays no part: an id without a row gives a
        // kit of zeros, not one of the fallbacks below.
        wv_readKitColumns(teamId, rows, 0, kit);
        return kitType;
    }
    GWLAB::DbRows rows("teamkits", "teamid", teamId, "kittype", kitType);
    if (rows.Count() > 0) {
        wv_readKitColumns(teamId, rows, 0, kit);
        return kitType;
    }
    if (kitType == 2) {
        wv_setGoalieGenericKit(kit, fallback);
        return kitType;
    }
    if (kitType == 4) {
        // Type 4 borrows the team's type 2 row before it goes to the generic goalkeeper kit, and
        // the type returned is still 4.
        GWLAB::DbRows second("teamkits", "teamid", teamId, "kittype", 2);
        if (second.Count() > 0)
            wv_readKitColumns(teamId, second, 0, kit);
        else
            wv_setGoalieGenericKit(kit, fallback);
        return kitType;
    }
    if (kitType == 6) {
        WV_setGenericKit(kit);
        return kitType;
    }
    kit->kitID = teamId;
    WV_setDefaultKit(kit);
    return kitType != 0 ? 11 : 10;
}

void wv_loadColourTable()
{
    g_wvColourTable[0] = 0;
    for (std::int32_t i = 1; i <= 64; ++i) {
        GWLAB::DbRows rows("coloridtorgb", "colorid", i);
        // An id without a row keeps the entry it had, so loading again does not clear colours that
        // have left the table.
        if (rows.Count() == 0)
            continue;
        // Packed as A, R, G, B with full alpha: red 255, green 128, blue 0 gives 0xFFFF8000. The
        // parts are not masked, so each must lie in 0..255 or its bits would spill into its
        // neighbours.
        g_wvColourTable[i] = 0xFF000000u | std::uint32_t(rows.Int(0, "red")) << 16 |
                             std::uint32_t(rows.Int(0, "green")) << 8 | std::uint32_t(rows.Int(0, "blue"));
    }
}

// Height changes only the vertical scale, around 183 cm as 1.0. With the default settings 200 cm
// gives 17 * 0.005468, about 1.093; 240 cm is cut to 1.1 and 140 cm to 0.9. The lower limit is
// fixed, the upper one a setting, and the override at the end is taken without limits.
void wv_setPlayerScale(WV_PLAYER_DEF* p)
{
    if (!p)
        return;
    std::int32_t h = p->heightCm;
    if (S().GetIntOr("PLAYER_SCALE_USE_EXTREMES", 0) == 1)
        h = (p->index & 1) ? 240 : 140;
    float v = float(h - 183) * S().GetFloatOr("PLAYERSCALE_VSCALE_PER_CM", 0.005468f);
    float const maxV = S().GetFloatOr("PLAYERSCALE_MAX_VSCALE", 0.1f);
    if (v < -0.1f)
        v = -0.1f;
    else if (v > maxV)
        v = maxV;
    p->scaleVertical = 1.0f + v;
    p->scaleHorizontal1 = p->scaleHorizontal2 = 1.0f;
    if (S().Exists("PLAYER_VERTICAL_SCALE_OVERRIDE"))
        p->scaleVertical = S().GetFloat("PLAYER_VERTICAL_SCALE_OVERRIDE");
}

// kitIndex must be set first, as the placements come from that kit. For shorts and name, code 1
// raises the first flag, code 2 the second, and other codes neither.
void wv_setFontPlacement(WV_PLAYER_DEF* p)
{
    if (!p || p->kitIndex < 0 || p->kitIndex >= WV_KITS)
        return;
    WV_KIT_DEF const& k = WV_world().kit[p->kitIndex];
    p->numberPlacementFront = k.numberPlacementFront;
    p->numberPlacementBack = k.numberPlacementBack;
    p->shortsNumberFlags[0] = k.shortNumberPlacement == 1;
    p->shortsNumberFlags[1] = k.shortNumberPlacement == 2;
    p->nameFlags[0] = k.namePlacement == 1;
    p->nameFlags[1] = k.namePlacement == 2;
    if (S().GetIntOr("FONTS_DEBUG_PLACEMENT", 0) == 1) {
        p->numberPlacementFront = p->numberPlacementBack = 1;
        p->shortsNumberFlags[0] = p->shortsNumberFlags[1] = p->nameFlags[0] = p->nameFlags[1] = 1;
    }
}

// Takes one of three ways: officials (team 2), a saved highlight, or the line-up. The last two
// then share the block that picks the kit and applies the forced settings, while officials get
// their kit, styles and scale in their own branch. If the line-up has no such player, the details
// already in the record stay.
void wv_setPlayerInfo(WV_PLAYER_DEF* p, bool refreshScene, std::int32_t playerKey, bool fromSavedHighlight)
{
    if (!p)
        return;
    WV_Services& sv = WV_services();
    p->bVisible = 1;
    if (refreshScene)
        WV_requestSceneRefresh();
    std::memset(p->dirt, 0, sizeof p->dirt);
    if (p->team == 2) {
        CopyName(p->shortName, "Ref");
        CopyName(p->fullName, "Ref");
        p->jerseyNumber = -1;
        p->kitIndex = WV_KIT_LINESMEN;
        p->iRenderingKit = 5;
        std::int32_t const refHead = sv.RefereeHeadId();
        if (p->index == 0) {
            if (!fromSavedHighlight)
                p->head[WV_HEAD_TYPE] = p->head[WV_HEAD_HAIRTEXTURE] = refHead;
            if (S().Exists("REF_HEAD_OVERRIDE"))
                p->head[WV_HEAD_TYPE] = p->head[WV_HEAD_HAIRTEXTURE] = S().GetInt("REF_HEAD_OVERRIDE");
            p->head[WV_HEAD_HAIRHIDET] = 0;
            p->head[WV_HEAD_HAIRWORD] = 1;
            p->head[WV_HEAD_SPARE] = 0;
            p->head[WV_HEAD_HAIRCOLOUR] = p->head[WV_HEAD_SPARE2] = 0;
            for (int i = WV_HEAD_SIDEBURNS; i < 12; ++i)
                p->head[i] = 0;
        } else {
            p->head[WV_HEAD_TYPE] = -19;
            p->head[WV_HEAD_HAIRHIDET] = 1;
            p->head[WV_HEAD_HAIRTEXTURE] = -1;
            p->head[WV_HEAD_HAIRCOLOUR] = 1;
            p->head[WV_HEAD_SPARE2] = 1;
            p->head[WV_HEAD_HAIRWORD] = p->head[WV_HEAD_SPARE] = 0;
            for (int i = WV_HEAD_SIDEBURNS; i < 12; ++i)
                p->head[i] = 0;
            p->bFlagLeft = p->bFlagRight = 0;
            // One draw in ten puts the flag in the left hand. This draw comes before the one for
            // the appearance row, and both must keep their places in the shared stream.
            if (PRES_next(PRES_WORLD) % 10u == 0)
                p->bFlagLeft = 1;
            else
                p->bFlagRight = 1;
        }
        p->noStarHead = 0;
        p->bSleeveShortLeft = p->bSleeveShortRight = p->bHandsEnabled = p->bArmsEnabled = 1;
        p->numberPlacementBack = p->numberPlacementFront = 0;
        p->shortsNumberFlags[0] = p->shortsNumberFlags[1] = p->nameFlags[0] = p->nameFlags[1] = 0;
        p->nAccsWristtapeLColourAndEnable = p->nAccsWristtapeRColourAndEnable = 2;
        p->weightKg = 72;
        p->heightCm = 183;
        // The scale is worked out from heightCm, so the height has to be stored before this call.
        wv_setPlayerScale(p);
        p->afterWeight = 2;
        p->iCleatType = 0;
        p->iCleatID = -1;
        p->collarType = 0;
        p->sockType = 1;
        WV_setSockStyle(p, p->sockType);
        WV_setCollarStyle(p, p->collarType);
        // The appearance row: the referee's by his head id, a linesman's
        // drawn from the first six rows. The draw is made whatever the table
        // holds (the peers' world streams must move alike); a table of fewer
        // rows is drawn from the rows there are.
        GWLAB::DbRows all("referees", nullptr, 0);
        int row = -1;
        if (p->index == 0) {
            for (int r = 0; r < all.Count(); ++r)
                if (all.Int(r, "refereeheadid") == refHead) {
                    row = r;
                    break;
                }
        } else {
            std::uint32_t const draw = PRES_next(PRES_WORLD);
            int const rows = all.Count() < kLinesmanRows ? all.Count() : kLinesmanRows;
            // A draw of 17 gives row 5 out of six, and row 1 in a table of two.
            if (rows > 0)
                row = int(draw % std::uint32_t(rows));
        }
        // With no row, the head and cleat values set above remain. With one, CopyHeadFromDb
        // replaces all twelve head words.
        if (row >= 0) {
            p->iCleatType = all.Int(row, "shoetypecode");
            p->iCleatID = -all.Int(row, "shoecolorcode1");
            // Head and hair types go in negated at words 0, 2 and 4, while word 1 keeps the sign:
            // hairtypecode 7 gives 7 in word 1 and -7 in words 2 and 4. The line-up branch does
            // the same.
            p->dbHead[0] = -all.Int(row, "headtypecode");
            p->dbHead[1] = all.Int(row, "hairtypecode");
            p->dbHead[2] = p->dbHead[4] = -all.Int(row, "hairtypecode");
            p->dbHead[5] = all.Int(row, "haircolorcode");
            p->dbFace[0] = all.Int(row, "sideburnscode");
            p->dbFace[1] = all.Int(row, "facialhaircolorcode");
            p->dbFace[2] = all.Int(row, "facialhairtypecode");
            p->dbFace[3] = all.Int(row, "skintypecode");
            p->dbFace[4] = all.Int(row, "skintonecode");
            p->nEyeColor = all.Int(row, "eyecolorcode");
            p->nLODHair = all.Int(row, "lowmedhairtypeid");
            CopyHeadFromDb(p);
        }
    } else if (fromSavedHighlight) {
        // A saved highlight takes the head from the asset id already in the record and does not
        // ask the line-up.
        std::memset(p->head, 0, sizeof p->head);
        p->head[WV_HEAD_TYPE] = p->head[WV_HEAD_HAIRWORD] = p->head[WV_HEAD_HAIRTEXTURE] =
            p->head[WV_HEAD_SIDEBURNS] = p->nAssetID;
    } else {
        WV_LineupPlayer lp;
        // A key finds a certain player; key 0 takes whoever holds this index in the line-up, and
        // his key then replaces the 0.
        bool const found = playerKey != 0 ? sv.FindPlayer(p->team, playerKey, &lp)
                                          : sv.LineupPlayer(p->team, p->index, &lp);
        if (found) {
            playerKey = lp.key;
            // nDBID still holds the person who had this record before. If he was captain, the
            // captaincy passes to the new player, which must happen before nDBID is overwritten
            // further down and before the captain test below. The test for 0 keeps an empty record
            // from matching.
            if (sv.CaptainKey(p->team) == p->nDBID && p->nDBID != 0)
                sv.SetCaptainKey(p->team, playerKey);
            bool const captain = sv.CaptainKey(p->team) == playerKey;
            p->bGoalkeeper = lp.outfield == 0;
            std::int32_t* accs = Accessories(p);
            // All twelve words are cleared first, because the list below sets only what this
            // player wears and the last player's items would stay on.
            for (int i = 0; i < 12; ++i)
                accs[i] = 0;
            for (auto const& a : lp.accessories)
                WV_setAccessory(a[1], p, a[0]);
            p->nEyeColor = lp.eyeColour - 1;
            p->nEyeBrowCode = lp.eyeBrow;
            p->nLODHair = lp.lodHair;
            p->sockType = lp.sockType;
            p->jerseyNumber = lp.jerseyNumber;
            p->iCleatType = lp.cleatType;
            p->iCleatID = lp.cleatId;
            p->weightKg = lp.weightKg;
            p->heightCm = lp.heightCm;
            p->afterWeight = lp.afterWeight;
            CopyName(p->shortName, lp.shortName);
            CopyName(p->fullName, lp.fullName);
            std::memset(p->head, 0, sizeof p->head);
            p->nAssetID = lp.headAsset;
            p->head[WV_HEAD_TYPE] = p->head[WV_HEAD_HAIRWORD] = p->head[WV_HEAD_HAIRTEXTURE] =
                p->head[WV_HEAD_SIDEBURNS] = lp.headAsset;
            p->head[WV_HEAD_HAIRHIDET] = 0;
            p->head[WV_HEAD_SPARE] = lp.hairWord;
            p->dbHead[0] = -lp.dbHeadType;
            p->dbHead[1] = lp.dbHairType;
            p->dbHead[2] = p->dbHead[4] = -lp.dbHairType;
            p->dbHead[3] = lp.dbSpare;
            p->dbHead[5] = lp.dbHairColour;
            p->dbHead[6] = lp.dbNextWord;
            p->noStarHead = lp.noStarHead;
            p->dbFace[0] = lp.sideburns;
            p->dbFace[1] = lp.facialHairColour;
            p->dbFace[2] = lp.facialHairType;
            p->dbFace[3] = lp.skinType;
            p->dbFace[4] = lp.skinTone;
            p->nGloveTextureID = 0;
            // Gloves stand in for a goalkeeper's hands and arms. The finger tapes are cleared
            // here, after the accessory list, which may have set them.
            if (p->bGoalkeeper) {
                p->bGlovesEnabled = 1;
                p->bHandsEnabled = p->bArmsEnabled = 0;
                p->nAccsFingertapeLColourAndEnable = p->nAccsFingertapeRColourAndEnable = 0;
            } else {
                p->bGlovesEnabled = 0;
                p->bHandsEnabled = p->bArmsEnabled = 1;
            }
            // Long sleeves cover the bracelets and wrist tapes.
            if (lp.sleeveCode == 1) {
                p->nAccsBraceletLColourAndEnable = p->nAccsBraceletRColourAndEnable = 0;
                p->nAccsWristtapeLColourAndEnable = p->nAccsWristtapeRColourAndEnable = 0;
            }
            // Adds 1 for long sleeves and 2 for the captain, so a long-sleeved captain gets 3 and
            // a short-sleeved one 2.
            WV_setSleeveStyle(p, (lp.sleeveCode == 1 ? 1 : 0) + (captain ? 2 : 0));
        }
    }
    if (p->team != 2) {
        if (S().GetIntOr("FORCE_SHOWACCS", 0) == 1) {
            std::int32_t* accs = Accessories(p);
            for (int i = 0; i < 12; ++i)
                accs[i] = 1;
        }
        if (p->bGoalkeeper)
            p->kitIndex = p->team == 1 ? WV_KIT_AWAYGOALIE : WV_KIT_HOMEGOALIE;
        else
            p->kitIndex = p->team == 1 ? WV_KIT_AWAY : WV_KIT_HOME;
        WV_KIT_DEF const& kit = WV_world().kit[p->kitIndex];
        p->iRenderingKit = kit.kitType;
        p->collarType = kit.collarGeometry;
        bool const generic = S().GetIntOr("FORCE_ALL_PLAYERS_GENERIC", 0) != 0;
        if (generic) {
            p->sockType = 1;
            p->collarType = 0;
        }
        // These come after the generic values, so a forced sock or collar type wins even when all
        // players are generic.
        if (S().Exists("FORCE_SOCKTYPE"))
            p->sockType = S().GetInt("FORCE_SOCKTYPE");
        if (S().Exists("FORCE_COLLARTYPE"))
            p->collarType = S().GetInt("FORCE_COLLARTYPE");
        WV_setSockStyle(p, p->sockType);
        WV_setCollarStyle(p, p->collarType);
        // Stored only now, since the captain check above needs the old key. When the line-up gave
        // no player, this is the key passed in.
        p->nDBID = playerKey;
        wv_setFontPlacement(p);
        wv_setPlayerScale(p);
        p->headKind = 2;
        p->starHeadFound = 1;
        if (generic) {
            // Four draws are made per person, giving a head type of 1..25, one hair number of
            // 1..10 shared by three words, and two values of 1..5. The other head words stay 0.
            AddCarryRandom& r = GenericHeadRandom();
            std::memset(p->head, 0, sizeof p->head);
            p->head[WV_HEAD_TYPE] = 1 + std::int32_t(r.Next() % 25u);
            p->head[WV_HEAD_HAIRHIDET] = p->head[WV_HEAD_HAIRWORD] = p->head[WV_HEAD_HAIRTEXTURE] =
                1 + std::int32_t(r.Next() % 10u);
            p->head[WV_HEAD_HAIRCOLOUR] = 1 + std::int32_t(r.Next() % 5u);
            p->head[WV_HEAD_SPARE2] = 1 + std::int32_t(r.Next() % 5u);
        }
        p->clearedByte = 0;
        p->clearedWord = 0;
        for (std::int32_t& g : p->bEnableLowMedHairGeo)
            g = 0;
    }
    // Outside the team branches, so officials get the same shadow switches as players; a switch
    // missing from the settings counts as off.
    for (int k = 0; k < 4; ++k)
        p->bDrawShadow[k] = ShadowSwitch(k) != 0;
}
