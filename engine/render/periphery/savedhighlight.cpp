// The saved-highlight world header: field-by-field little-endian writing
// and reading, the check of a header from disk, and the world's restore.
#include "engine/render/periphery/savedhighlight.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/render/world/dbrows.h"
#include "engine/render/world/worldsetup.h"

#include <cstring>

namespace {

// Offsets of the header's fields.
enum : std::size_t {
    // These offsets are the file format, not the layout of a struct in memory. The single-byte
    // fields at 4 to 11 come first, then five kits of 104 bytes (12 + 520 = 532), five words, 25
    // people and the tail. Moving one makes existing files read wrongly unless the version changes
    // too.
    kOffMagic = 0,
    kOffVersion = 4,
    kOffRetractable = 5,
    kOffRoof = 6,
    kOffSky = 7,
    kOffSeatColour = 8,
    kOffWeatherRaw = 9,
    kOffWeather = 10,
    kOffLighting = 11,
    kOffKits = 12,
    kOffHomeTeam = 532,
    kOffAwayTeam = 536,
    kOffStadium = 540,
    kOffGameNumber = 544,
    kOffNumPlayers = 548,
    kOffPeople = 552,
    kOffLightType = 8577,
    kOffNettingColour = 8581,
    kOffLocalisation = 8585,
    kOffNetShadow = 8589,
    kOffMow = 8597,
    kOffSurround = 8601,
    kOffPitchModel = 8605,
    kOffWear = 8609,
    kOffBoards = 8613,
    kOffBall = 8617,
    kOffBanners = 8621,
    kOffBannerColours = 8633,
    kOffTeamNames = 8657,
};
// 552 + 25 * 321 = 8577, so a person entry that changes size stops the build here instead of
// overlapping the tail. It checks the constants only: PersonFields must itself still move the
// cursor by 321 bytes.
static_assert(kOffPeople + 25 * kSavedHighlightPersonBytes == kOffLightType);
static_assert(kOffTeamNames + 128 == kSavedHighlightHeaderBytes);

Settings& S() { return Settings::Instance(); }

// A cursor over the header that writes or reads each field in place.
class Fields {
public:
    // Exactly one of the two pointers is given: a non-null w makes each call write, otherwise each
    // call reads from r. This lets one list of calls describe the layout for both directions. The
    // cursor knows no end, so the caller must have checked the size of the block.
    Fields(std::uint8_t* w, const std::uint8_t* r, std::size_t at) : w_(w), r_(r), at_(at) {}
    // Takes a reference in both directions: writing leaves v alone, reading replaces it. Going
    // byte by byte keeps the order little-endian on any machine and needs no alignment, which
    // matters because the tail starts at the odd offset 8577.
    void I32(std::int32_t& v)
    {
        if (w_) {
            // The shifts work on the unsigned value, so negatives keep their bit pattern: -2 is
            // stored as fe ff ff ff and reads back as -2.
            const std::uint32_t u = std::uint32_t(v);
            for (int i = 0; i < 4; ++i) w_[at_ + std::size_t(i)] = std::uint8_t(u >> (8 * i));
        } else {
            std::uint32_t u = 0;
            for (int i = 0; i < 4; ++i) u |= std::uint32_t(r_[at_ + std::size_t(i)]) << (8 * i);
            v = std::int32_t(u);
        }
        at_ += 4;
    }
    void U8(std::uint8_t& v)
    {
        if (w_)
            w_[at_] = v;
        else
            v = r_[at_];
        ++at_;
    }
    // A name of n bytes; read back terminated.
    void Text(char* s, std::size_t n)
    {
        if (w_) {
            std::memset(w_ + at_, 0, n);
            // At most n - 1 bytes are copied over the zeros, so the stored name ends in a zero
            // even when the source has none: 64 bytes of 'f' become 63 and a terminator.
            std::memcpy(w_ + at_, s, strnlen(s, n - 1));
        } else {
            std::memcpy(s, r_ + at_, n);
            s[n - 1] = 0;
        }
        at_ += n;
    }
    std::size_t At() const { return at_; }

private:
    std::uint8_t* w_;
    const std::uint8_t* r_;
    std::size_t at_;
};

std::int32_t ReadI32(const std::uint8_t* h, std::size_t at)
{
    std::int32_t v = 0;
    Fields(nullptr, h, at).I32(v);
    return v;
}

// The 26 stored words of a kit (word 17, its two own bytes, is not stored).
void KitFields(Fields& f, WV_KIT_DEF& k)
{
    // The order of these calls is the stored order, for writing and reading alike. Swapping two of
    // them would still round-trip within one build but misread every existing file. The 26 words
    // make the 104 bytes by which the kit slots are spaced, so a word added here needs that
    // constant and the later offsets changed as well.
    for (std::int32_t& c : k.jerseyColour) f.I32(c);
    f.I32(k.numberColour);
    f.I32(k.nameColour);
    for (std::int32_t& c : k.shortColour) f.I32(c);
    f.I32(k.shortNumberColour);
    for (std::int32_t& c : k.sockColour) f.I32(c);
    f.I32(k.kitID);
    f.I32(k.transitionId);
    f.I32(k.kitType);
    f.I32(k.nDryWet);
    f.I32(k.wrinkle);
    f.I32(k.collarGeometry);
    f.I32(k.kitFont);
    f.I32(k.numberPlacementFront);
    f.I32(k.numberPlacementBack);
    f.I32(k.namePlacement);
    f.I32(k.shortNumberPlacement);
    f.I32(k.jerseyNumberColorID);
    f.I32(k.shortsNumberColorID);
    f.I32(k.shortsNumberHotspotID);
    f.I32(k.bHomeSide);
}

void PersonFields(Fields& f, WV_PLAYER_DEF& p)
{
    f.I32(p.bGlovesEnabled);
    f.I32(p.nGloveTextureID);
    f.I32(p.bHandsEnabled);
    f.I32(p.bArmsEnabled);
    f.I32(p.bSleeveShortCaptain);
    f.I32(p.bSleeveShortLeft);
    f.I32(p.bSleeveShortRight);
    f.I32(p.bSleeveLongCaptain);
    f.I32(p.bSleeveLongLeft);
    f.I32(p.bSleeveLongRight);
    f.I32(p.sockType);
    // The array fixes the stored order of the accessories, whatever order the struct declares them
    // in.
    std::int32_t* acc[12] = {&p.nAccsBraceletLColourAndEnable,   &p.nAccsBraceletRColourAndEnable,
                             &p.nAccsFingertapeLColourAndEnable, &p.nAccsFingertapeRColourAndEnable,
                             &p.nAccsGogglesColourAndEnable,     &p.nAccsHeadbandColourAndEnable,
                             &p.nAccsKneesockLColourAndEnable,   &p.nAccsKneesockRColourAndEnable,
                             &p.nAccsNecklaceColourAndEnable,    &p.nAccsWristtapeLColourAndEnable,
                             &p.nAccsWristtapeRColourAndEnable,  &p.nAccsAnklesockColourAndEnable};
    for (std::int32_t* a : acc) f.I32(*a);
    f.I32(p.nEyeColor);
    f.I32(p.nEyeBrowCode);
    f.I32(p.iCleatType);
    f.I32(p.iCleatID);
    // 27 words come before this, so the short name starts at byte 108 of the entry.
    f.Text(p.shortName, sizeof p.shortName);
    f.Text(p.fullName, sizeof p.fullName);
    f.I32(p.jerseyNumber);
    f.I32(p.nDBID);
    f.I32(p.bGoalkeeper);
    f.I32(p.nAssetID);
    // Of the head array only this element is stored; a restore leaves the others as they were.
    f.I32(p.head[WV_HEAD_SPARE]);
    for (std::int32_t& w : p.dbHead) f.I32(w);
    // The one single-byte field of the entry, which is why its size, 321, is odd and the words
    // after it are unaligned.
    f.U8(p.noStarHead);
    for (std::int32_t& w : p.dbFace) f.I32(w);
    f.I32(p.nLODHair);
    f.I32(p.heightCm);
    f.I32(p.weightKg);
    f.I32(p.afterWeight);
}

// The fields after the people, in header order.
void TailFields(Fields& f, WV_WORLD_DEF& w, std::int32_t& bannerSpare)
{
    f.I32(w.nLightType);
    f.I32(w.nNettingColor);
    f.I32(w.nLocalizationCode);
    f.I32(w.net[WV_TEAM_HOME].nShadowType);
    f.I32(w.net[WV_TEAM_AWAY].nShadowType);
    f.I32(w.nMowPattern);
    f.I32(w.nPitchSurround);
    f.I32(w.nPitchModel);
    f.I32(w.nLevelOfWear);
    f.I32(w.adboardTextureSet);
    f.I32(w.nWhichBall);
    f.I32(w.nBanner[WV_TEAM_HOME]);
    f.I32(w.nBanner[WV_TEAM_AWAY]);
    // Holds a place in the format between the banners and their colours: written as 0 and dropped
    // on reading. Without it the four colours would move down by 4 bytes.
    f.I32(bannerSpare);
    f.I32(w.nBannerColour[WV_TEAM_HOME][0]);
    f.I32(w.nBannerColour[WV_TEAM_HOME][1]);
    f.I32(w.nBannerColour[WV_TEAM_AWAY][0]);
    // The cursor stops at 8633 + 16 = 8649, 8 bytes before the team names, which is why the names
    // get a cursor of their own.
    f.I32(w.nBannerColour[WV_TEAM_AWAY][1]);
}

// A team counts only when it has a row in both tables; a team without a league link is treated as
// gone.
bool TeamExists(std::int32_t team)
{
    GWLAB::DbRows links("leagueteamlinks", "teamid", team);
    GWLAB::DbRows teams("teams", "teamid", team);
    return links.Count() > 0 && teams.Count() > 0;
}

// Step 8 of the restore: the kit's colours from "teamkits" again.
void RefreshKitColours(WV_KIT_DEF* kit, std::int32_t team)
{
    // The kit must already hold its header values, since kitType and kitID choose the rows. The
    // first try is the row for this kind of kit of this team. The second matches kitID against the
    // team column, whatever the kit type, and takes the first row.
    GWLAB::DbRows byType("teamkits", "kittype", kit->kitType, "teamid", team);
    if (byType.Count() > 0) {
        wv_readKitColumns(kit->kitID, byType, 0, kit);
        return;
    }
    GWLAB::DbRows byKit("teamkits", "teamid", kit->kitID);
    if (byKit.Count() > 0) {
        wv_readKitColumns(kit->kitID, byKit, 0, kit);
        return;
    }
    // With no row at all, colours and colour ids become 0, while the font and the placements
    // become 1. The kit's id, type, transition, wrinkle and side keep what the header gave.
    for (std::int32_t& c : kit->jerseyColour) c = 0;
    kit->numberColour = kit->nameColour = 0;
    for (std::int32_t& c : kit->shortColour) c = 0;
    kit->shortNumberColour = 0;
    for (std::int32_t& c : kit->sockColour) c = 0;
    kit->ownBytes[0] = 0, kit->ownBytes[1] = 1;
    kit->nDryWet = kit->collarGeometry = 0;
    kit->jerseyNumberColorID = kit->shortsNumberColorID = kit->shortsNumberHotspotID = 0;
    kit->kitFont = kit->numberPlacementFront = kit->numberPlacementBack = kit->namePlacement =
        kit->shortNumberPlacement = 1;
}

}  // namespace

void WV_writeSavedHighlight(std::uint8_t* h, std::size_t size)
{
    // A block that is missing or too small is left untouched, and the caller is not told.
    if (!h || size < kSavedHighlightHeaderBytes) return;
    // Bytes not written (unused person entries, the gap before the team
    // names) are zero: nothing of earlier memory goes into the file.
    std::memset(h, 0, kSavedHighlightHeaderBytes);
    WV_WORLD_DEF& w = WV_world();
    std::int32_t magic = std::int32_t(kSavedHighlightMagic);
    Fields(h, nullptr, kOffMagic).I32(magic);
    h[kOffVersion] = kSavedHighlightVersion;
    // One byte each, so only values from 0 to 255 come back unchanged.
    h[kOffRetractable] = std::uint8_t(w.hasRetractableRoof);
    h[kOffRoof] = std::uint8_t(w.bRoofEnabled);
    h[kOffSky] = std::uint8_t(w.nSkyEnable);
    h[kOffSeatColour] = std::uint8_t(w.nSeatColour);
    h[kOffWeatherRaw] = std::uint8_t(S().GetInt("OPTIONS/WEATHER_RAW"));
    h[kOffWeather] = std::uint8_t(S().GetInt("OPTIONS/WEATHER"));
    h[kOffLighting] = std::uint8_t(S().GetInt("LIGHTING"));
    Fields kits(h, nullptr, kOffKits);
    for (WV_KIT_DEF& k : w.kit) KitFields(kits, k);
    // I32 needs variables it can refer to, so the settings are copied into locals first.
    std::int32_t home = S().GetInt("HOME_TEAM"), away = S().GetInt("AWAY_TEAM"), stadium = S().GetInt("STADIUM");
    Fields head(h, nullptr, kOffHomeTeam);
    head.I32(home);
    head.I32(away);
    head.I32(stadium);
    head.I32(w.nGameNumber);
    head.I32(w.nNumPlayers);
    // Clamped to 0 to 3, because the block has room for 22 players and three officials: a count of
    // 5 writes 25 entries, a count of -1 writes 22.
    std::int32_t officials = w.nPlayersPerTeam[2] < 1 ? 0 : w.nPlayersPerTeam[2] > 3 ? 3 : w.nPlayersPerTeam[2];
    Fields people(h, nullptr, kOffPeople);
    for (int i = 0; i < 22 + officials; ++i) PersonFields(people, w.player[i]);
    std::int32_t bannerSpare = 0;
    Fields tail(h, nullptr, kOffLightType);
    TailFields(tail, w, bannerSpare);
    Fields names(h, nullptr, kOffTeamNames);
    names.Text(w.side[WV_TEAM_HOME].teamName, sizeof w.side[0].teamName);
    // Both names share the last 128 bytes of the header, so teamName cannot grow past 64 bytes
    // without running over the end.
    names.Text(w.side[WV_TEAM_AWAY].teamName, sizeof w.side[0].teamName);
}

void WV_readSavedHighlightKit(const std::uint8_t* h, int slot, WV_KIT_DEF* kit)
{
    if (!h || !kit || slot < 0 || slot >= WV_KITS) return;
    // Slot 3, for example, starts at 12 + 3 * 104 = 324. The header's size is not known here, so
    // it must have been checked before.
    Fields f(nullptr, h, kOffKits + std::size_t(slot) * kSavedHighlightKitBytes);
    KitFields(f, *kit);
}

bool WV_checkSavedHighlight(const std::uint8_t* h, std::size_t size, std::string* error)
{
    // Builds messages such as "not a saved highlight, or wrong version (magic)"; error may be null
    // when the caller wants only the answer.
    auto fail = [&](const char* why) {
        if (error) *error = std::string(kSavedHighlightRejected) + " (" + why + ")";
        return false;
    };
    // Has to come first, since the checks below read at fixed offsets.
    if (!h || size < kSavedHighlightHeaderBytes) return fail("too short");
    if (std::uint32_t(ReadI32(h, kOffMagic)) != kSavedHighlightMagic) return fail("magic");
    if (h[kOffVersion] != kSavedHighlightVersion) return fail("version");
    // The count is read as signed, so ff ff ff ff is -1 and is refused as negative. The upper
    // limit keeps the restore loop within the 25 entries of the block.
    const std::int32_t people = ReadI32(h, kOffNumPlayers);
    if (people < 0 || people > kSavedHighlightMaxPeople) return fail("people count");
    return true;
}

// Runs the check itself, before the first change to settings or world. After that the order
// matters: settings, then the stadium and lighting set-up that depends on them, then people and
// tail, and the kits last, because their refresh needs the stored ids and types.
std::int32_t WV_initFromSavedHighlight(const std::uint8_t* h, std::size_t size)
{
    std::string error;
    if (!WV_checkSavedHighlight(h, size, &error)) {
        PRINT_printf(PRINT_GRAPHICS, "WV_initFromSavedHighlight: %s\n", error.c_str());
        return 0;
    }
    WV_WORLD_DEF& w = WV_world();
    // The header's own ids are kept beside the possibly replaced ones: the colour refresh uses the
    // former, the settings and the goalkeeper kits the latter.
    std::int32_t const headerHome = ReadI32(h, kOffHomeTeam), headerAway = ReadI32(h, kOffAwayTeam);
    std::int32_t home = headerHome, away = headerAway;
    if (!TeamExists(home)) home = 1;
    if (!TeamExists(away)) away = 1;
    S().SetInt("HOME_TEAM", home);
    S().SetInt("AWAY_TEAM", away);
    S().SetInt("STADIUM", ReadI32(h, kOffStadium));
    S().SetInt("OPTIONS/WEATHER_RAW", h[kOffWeatherRaw]);
    S().SetInt("OPTIONS/WEATHER", h[kOffWeather]);
    // Must be stored before the set-up below, which chooses the light type from it.
    S().SetInt("LIGHTING", h[kOffLighting]);
    w.nGameNumber = ReadI32(h, kOffGameNumber);
    w.nNumPlayers = ReadI32(h, kOffNumPlayers);
    w.nLightType = ReadI32(h, kOffLightType);
    w.nWeather = wv_getWeather();
    wv_setStadiumAndLighting();

    w.nPlayersPerTeam[0] = 11, w.nPlayersPerTeam[1] = 11, w.nPlayersPerTeam[2] = 3;
    Fields people(nullptr, h, kOffPeople);
    // Reads as many entries as the header counts; the player records after those keep their
    // earlier content, and a count of 0 changes none.
    for (int i = 0; i < w.nNumPlayers; ++i) {
        WV_PLAYER_DEF& p = w.player[i];
        PersonFields(people, p);
        // Team and index are not stored but follow from the position: entry 13 is index 2 of team
        // 1, entry 24 is index 2 of team 2, the officials.
        p.team = i < 11 ? 0 : i < 22 ? 1 : 2;
        p.index = i < 11 ? i : i < 22 ? i - 11 : i - 22;
    }

    // The tail restores everything after the people but the light type,
    // which stays the one the stadium and lighting set-up just chose.
    std::int32_t bannerSpare = 0;
    std::int32_t const lightType = w.nLightType;
    Fields tail(nullptr, h, kOffLightType);
    // The stored light type has to be read even though it is discarded, because the cursor must
    // pass it to reach the fields behind it.
    TailFields(tail, w, bannerSpare);
    w.nLightType = lightType;
    w.hasRetractableRoof = h[kOffRetractable];
    w.bRoofEnabled = h[kOffRoof];
    w.nSkyEnable = h[kOffSky];
    w.nSeatColour = h[kOffSeatColour];
    Fields names(nullptr, h, kOffTeamNames);
    names.Text(w.side[WV_TEAM_HOME].teamName, sizeof w.side[0].teamName);
    names.Text(w.side[WV_TEAM_AWAY].teamName, sizeof w.side[0].teamName);
    w.szPitchCrestName = "default";

    w.bShowClock = 1;
    w.clockFlag = 0;
    w.bShowRadarClock = 0;
    w.radarWords[1] = 0;
    w.zero = 0, w.one = 1;
    w.bStadiumEnabled = 1, w.bTunnelEnabled = 0, w.bPitchEnabled = 1;

    // All five kits are filled before any refresh. The one kit not treated again below, the
    // linesmen's, keeps exactly what the header holds.
    for (int k = 0; k < WV_KITS; ++k) WV_readSavedHighlightKit(h, k, &w.kit[k]);
    // The colours are looked up by the teams the header names, also when
    // one of them was replaced above.
    RefreshKitColours(&w.kit[WV_KIT_HOME], headerHome);
    RefreshKitColours(&w.kit[WV_KIT_AWAY], headerAway);
    // These come after the outfield kits are refreshed, since each call is handed the finished kit
    // of its own side. They use the checked team id, not the one from the header.
    wv_loadKit(&w.kit[WV_KIT_HOMEGOALIE], &w.kit[WV_KIT_HOME], home, w.kit[WV_KIT_HOMEGOALIE].kitType);
    wv_loadKit(&w.kit[WV_KIT_AWAYGOALIE], &w.kit[WV_KIT_AWAY], away, w.kit[WV_KIT_AWAYGOALIE].kitType);
    w.clockSeconds = 0;
    return 1;
}
