// Teams, kits and players from the match record: kits and looks checked
// against the images and models that exist, the team and player fields into
// the match flow's blocks and the engine's objects, the line-up checked.
#include "engine/bridge/tarnsetup.h"

#include "engine/bridge/matchtextures.h"
#include "engine/bridge/recordvalues.h"
#include "engine/bridge/setupservices.h"
#include "engine/bridge/visualworld.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/xml/config.h"
#include "platform/base/utf.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace GWC {

// Applies one side of the match record at a time. ApplyKits checks the kits, hands them to the
// renderer, fills the team object and the optional match flow block, then runs ApplyPlayers for
// each squad slot. ApplyPlayers checks a player's looks and copies the record entry into the
// engine player and, through the block pointer kept in m_block, into the match flow's entry.
// Values found out of range are mostly corrected in the record itself, so later readers of it see
// the corrected ones. The line-up is checked after the players are applied, and a failure code
// stops the rest of the setup.
static_assert(offsetof(Tarn::STeam, teamName) == 0x18A8);     // the kit folder text
static_assert(offsetof(Tarn::STeam, displayName) == 0x1A4D);  // the team name text
// The record is a fixed byte layout and some fields are copied below as raw blocks of words. A
// member added or resized in the struct must stop the build here rather than shift what those
// copies read.
static_assert(offsetof(Tarn::STeam, teamKit) == 0x11DA0);
static_assert(offsetof(Tarn::STeam, reserved74340) == 0x12264);
static_assert(offsetof(Tarn::STeam, tacticValues) == 0x12270);
static_assert(offsetof(Tarn::STeam, tacticValues2) == 0x122F0);
static_assert(offsetof(Tarn::STeam, hasLicensedBanner) == 0x12300);
// The two tables lie 0x25 = 37 bytes apart, one byte per attribute, which matches the 37 rounds of
// the attribute loop in ApplyPlayers.
static_assert(offsetof(Tarn::SPlayer, attributes) == 0x830 && offsetof(Tarn::SPlayer, baseAttributes) == 0x855);
static_assert(offsetof(Tarn::SAppearance, values) == 0x64);

namespace {

constexpr char kStandardKitFolder[] = "data2/players/kit/textures";
constexpr std::int32_t kMaxItemTextWidth = 200;
constexpr std::int32_t kStarterLimit = 32; // positions below are on the pitch


bool AnyByteSet(char const* field, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (field[i])
            return true;
    return false;
}

bool Exists(char const* name)
{
    return TheSetupServices().DataFileExists(name);
}



// True when the image for this colour number exists. A missing pattern, a pattern that cannot be
// formatted and an absent file all give false, and the caller then falls back to colour 1.
bool NumberImageExists(char const* key, std::int32_t colour)
{
    // The pattern comes from the data: only integer conversions are taken.
    char const* pattern = TheSetupServices().ConfigPath("", key);
    char name[300];
    return pattern && GWLAB::ConfigFormatInts(name, sizeof name, pattern, 1, colour) && Exists(name);
}

// Gives the first four bytes of the appearance as one integer, whatever member lies there.
// ValidateLooks looks for a player's own head model only when this word is zero.
std::int32_t LookWord(Tarn::SAppearance const& look)
{
    std::int32_t w;
    std::memcpy(&w, &look, sizeof w);
    return w;
}

// The line-up codes of the side's team object and the sim's block.
void MapTacticCodes(TeamObject& t, Tarn::STeam const& team)
{
    // Category 7 is preset as the mark for "no category", so a code that leaves it untouched is
    // skipped. The usable categories are 0 to 6, the seven that ApplyKits later copies into the
    // block. When two codes share a category the later one wins.
    for (std::int32_t code : team.tacticValues2) {
        int category = 7, value = 0;
        TEAM_tacticFromCode(code, &category, &value);
        if (category == 7)
            continue;
        // Both instruction rows start out equal; the block receives row 0.
        t.instructions[0][category] = value;
        t.instructions[1][category] = value;
    }
}

} // namespace

// Corrects the kit in place so that what it names can be loaded. The jersey image name is built
// from nRenderingKit and the image number, so a kit must be checked while nRenderingKit still
// holds the record's value. The team may be null, which means the standard folder and the kit's
// own kitID.
void ValidateKit(Tarn::SKit& kit, Tarn::STeam const* team)
{
    char folder[160];
    std::snprintf(folder, sizeof folder, "%s", kStandardKitFolder);
    std::int32_t imageId = kit.kitID;
    // A custom kit's folder is the client's text: a folder outside the data
    // folders counts as one whose images are missing.
    bool folderUsable = true;
    if (team && team->customKitID > 0) {
        // An unusable folder is still written into the buffer, but the tests below check
        // folderUsable first, so no file is looked up under it.
        folderUsable = IsConfinedDataPath(team->teamName, sizeof team->teamName);
        std::snprintf(folder, sizeof folder, "%s/", FieldText(team->teamName, 127).c_str());
        imageId = team->customKitID;
    }
    if (kit.nDryWet < 0 || kit.nDryWet > 1)
        kit.nDryWet = 0;
    // The name joins folder, rendering kit and image number: rendering kit 2 with image 45 gives
    // jersey2_45.jpg.
    char jersey[400];
    std::snprintf(jersey, sizeof jersey, "%s/jersey%d_%d.jpg", folder, int(kit.nRenderingKit), int(imageId));
    if (!folderUsable || !Exists(jersey)) {
        if (kit.nDryWet == 1)
            kit.nDryWet = 0;
        bool replaced = false;
        if ((kit.nRenderingKit == 2 || kit.nRenderingKit == 4) && imageId > 0) {
            const std::int32_t fallback = imageId % 19 + 5000;
            std::snprintf(jersey, sizeof jersey, "%s/jersey%d_%d.jpg", folder, int(kit.nRenderingKit), int(fallback));
            if (folderUsable && Exists(jersey)) {
                kit.kitID = fallback;
                replaced = true;
            }
        }
        if (!replaced)
            kit.kitID = 0;
    }
    char wrinkle[64];
    std::snprintf(wrinkle, sizeof wrinkle, "t155__%d.fsh", int(kit.nWrinklePattern));
    if (!Exists(wrinkle))
        kit.nWrinklePattern = 0;
    ReplaceOutside(kit.nFontNumber, 0, 1, 0);
    ReplaceOutside(kit.nJerseyFrontNumberPlacement, 0, 1, 0);
    ReplaceOutside(kit.nJerseyBackNumberPlacement, 0, 1, 0);
    ReplaceOutside(kit.nJerseyNamePlacement, 0, 2, 0);
    ReplaceOutside(kit.nShortNumberPlacement, 0, 2, 0);
    ReplaceOutside(kit.shortsNumberHotspotID, 0, 30, 0);
    // Clamping pulls a value to the nearest bound, so a collar type of 12 becomes 8, while the
    // fields above drop to a fixed default when they are out of range.
    ClampInt(kit.nCollarType, 0, 8);
    if (!NumberImageExists("jerseynumber", kit.jerseyNumberColorID))
        kit.jerseyNumberColorID = 1;
    if (!NumberImageExists("shortsnumber", kit.shortsNumberColorID))
        kit.shortsNumberColorID = 1;
    ReplaceOutside(kit.colours[4], 0, 64, 0); // the kit word at offset 16
    kit.isHome = kit.isHome ? 1 : 0;
}

// Corrects the looks in place and decides between the player's own head model and a generic one.
// The early return on finding an own head leaves v[4] unchecked, so checks that must hold for
// every player belong above it.
void ValidateLooks(std::int32_t dbId, Tarn::SAppearance& look, bool customKit)
{
    std::int32_t* v = look.values; // look 0x64 on
    ReplaceOutside(look.faceValue, 1, 99, 1);
    for (std::int32_t& x : look.appearanceIdsA)
        ClampInt(x, 0, 10);
    for (std::int32_t& x : look.appearanceIdsB)
        ClampInt(x, 0, 21);
    ReplaceOutside(v[0], 1, 6, 1);
    // With a custom kit, v[3] is reduced to two choices: 0 and 1 become 0, 2 and above become 2.
    if (customKit)
        v[3] = v[3] < 2 ? 0 : 2;
    ClampInt(v[3], 0, 3);
    ClampInt(v[9], 0, 4);
    char name[200];
    std::snprintf(name, sizeof name, "data2/players/accessories/textures/Boots_%d_%d.dds", int(v[1]), int(v[2]));
    // Both numbers are reset together, because the texture is named by the pair and one half alone
    // could name another missing file.
    if (!Exists(name)) {
        v[1] = 0;
        v[2] = 1;
    }
    SetupServices& services = TheSetupServices();
    // An own head needs a positive database id, a zero first word and an existing model file. If
    // any of these is missing, appearancePlayerId becomes 0 and the generic head v[4] is used,
    // with head 1 when its model does not exist.
    if (dbId > 0 && LookWord(look) == 0) {
        std::snprintf(name, sizeof name, "data2/players/heads/hhead%d.pc.gw3.em", int(dbId));
        if (Exists(services.AssetPath(name).c_str())) {
            look.appearancePlayerId = 1;
            return;
        }
    }
    look.appearancePlayerId = 0;
    std::snprintf(name, sizeof name, "data2/players/heads/hhead-%d.pc.gw3.em", int(v[4]));
    if (!Exists(services.AssetPath(name).c_str()))
        v[4] = 1;
}

// Runs the whole setup of one side in numbered steps whose order matters. The block may be null,
// in which case only the engine's objects are filled. Without a record, or with a side other than
// 0 or 1, nothing is touched. Two failures end it early: too many players, before identity and
// players are applied, and a failure code found after the line-up check.
void ParvelTarnCallback::ApplyKits(TEAM_DATA_T* block, std::int32_t, std::int32_t side)
{
    if (!m_record || side < 0 || side > 1)
        return;
    Tarn::CParMatch& m = *m_record;
    Tarn::STeam& team = m.teams[side];
    MatchSetupState& st = TheMatchSetup();
    TeamObject& t = st.teams[side];
    // The team object starts from its defaults on each call, so nothing from an earlier match
    // remains, including the userTeam flag that is only ever set to true below.
    t = TeamObject {};
    // Kept for ApplyPlayers, which takes no block argument and reads this pointer to fill the
    // match flow's player entries.
    m_block[side] = block;
    SetupServices& services = TheSetupServices();
    Settings& s = Settings::Instance();

    // 1. Kits: the team's and a goalkeeper's copy.
    Tarn::SKit keeper = team.teamKit;
    keeper.nRenderingKit = 2;
    ValidateKit(team.teamKit, &team);
    ValidateKit(keeper, &team);

    // 2. The renderer's asset names.
    TeamAssetNames& names = TheTeamAssetNames();
    TeamAssetNames::Side& an = names.sides[side];
    an.teamDbId = team.dbId;
    std::snprintf(an.kitFolder, sizeof an.kitFolder, "%s", FieldText(team.teamName, 127).c_str());
    an.customKitId = team.customKitID;
    // Taken before step 3 overwrites nRenderingKit with the side for a custom kit, so the asset
    // names keep the record's value while the renderer's kit and the setting get the side number.
    an.renderingKit = team.teamKit.nRenderingKit;
    std::memcpy(names.logos[side].block, &team.customKitLogo, sizeof names.logos[side].block);
    an.bannerId = team.customClubBannerID;
    an.crestId = team.customClubCrestID;

    // 3. A custom kit is drawn as the side's own.
    if (team.customKitID > 0)
        team.teamKit.nRenderingKit = side;

    // 4. The renderer's kits of the side.
    TheVisualWorld().kits[side][0].From(team.teamKit, 0, 0);
    TheVisualWorld().kits[side][1].From(keeper, 0, 0);

    // 5.
    s.SetInt(side == 0 ? "HOME_TEAM_KIT" : "AWAY_TEAM_KIT", team.teamKit.nRenderingKit);

    // 6. Items and dekes.
    std::memcpy(t.items, team.itemList, sizeof t.items);
    std::memcpy(t.dekeSlots, team.dekeSlot, sizeof t.dekeSlots);
    t.dekeCoolTime = team.dekeCoolTimeInSecs;
    t.dekePenalty = team.dekeEnergyPenalty;
    // Clamped before the block is filled, so the team object and the match flow hold the same
    // penalty.
    ClampInt(t.dekePenalty, 0, 100);
    if (block) {
        std::memcpy(block->skillSlots, t.dekeSlots, sizeof block->skillSlots);
        block->skillCost = t.dekePenalty;
        block->skillCoolDown = t.dekeCoolTime;
    }

    // 7. Item names as wide texts that fit the HUD.
    for (Tarn::SItem& item : t.items) {
        // With the item system off, items stay in the list but have state 0, and their names are
        // left unconverted.
        if (!m.mGameSetup.enableItemSystem) {
            item.state = 0;
            continue;
        }
        const std::string utf8 = FieldText(item.name, sizeof item.name);
        if (utf8.empty())
            continue;
        std::u16string wide = platform::Utf8ToUtf16(utf8);
        // 63 characters leave room for the terminating zero in the 64-character buffer.
        if (wide.size() > 63)
            wide.resize(63);
        // Characters are dropped from the end until the measured width is at most 200; the width
        // depends on the font, so the text is measured again after each one.
        while (!wide.empty() && services.ItemFontWidth(wide) > kMaxItemTextWidth)
            wide.pop_back();
        char16_t padded[64] = {};
        std::memcpy(padded, wide.data(), wide.size() * sizeof(char16_t));
        static_assert(sizeof padded == sizeof item.name);
        // The wide text replaces the UTF-8 text in the same bytes. This is done on t.items, copied
        // afresh from the record on each call; converting an already converted name would read
        // UTF-16 as UTF-8.
        std::memcpy(item.name, padded, sizeof padded);
    }

    // 8. The squad's size.
    if (team.numPlayers > kMaxSquad) {
        // The count is tested before anything indexes the squad, since the loops below run over
        // fixed arrays of players.
        Fail(side == 0 ? kFailHomeTooManyPlayers : kFailAwayTooManyPlayers);
        return;
    }
    const std::int32_t count = team.numPlayers < 0 ? 0 : team.numPlayers;

    // 9. Identity.
    t.playerCount = count;
    t.dbId = team.dbId;
    t.assetId = team.assetID;
    t.ballType = std::int16_t(m.ballType);
    team.overrideTeamName = 1;
    // A name in the record wins; otherwise the language text is looked up by team id. Team 26 uses
    // text 30000262 for the full name and 30000261 for the short one.
    t.name = AnyByteSet(team.displayName, sizeof team.displayName)
                 ? FieldText(team.displayName, sizeof team.displayName)
                 : services.LanguageText(team.dbId * 10 + 30000002);
    t.shortName = AnyByteSet(team.shortName, sizeof team.shortName)
                      ? FieldText(team.shortName, sizeof team.shortName)
                      : services.LanguageText(team.dbId * 10 + 30000001);
    t.leagueId = team.leagueId;
    t.speechLanguage = team.speechLanguage;
    t.licensedBanner = team.hasLicensedBanner;
    t.genericKitId = team.genericKitId;
    t.countryId = team.countryID;
    t.simRank = team.simRank;
    t.chemistry = team.teamChemistry;
    std::memcpy(t.words12270, team.tacticValues, sizeof t.words12270);
    t.captainId = team.mCaptainId;
    if (block) {
        block->resultTeamId = team.dbId;
        block->teamName = InlineString(t.name.c_str(), std::int32_t(t.name.size()));
        block->shortName = InlineString(t.shortName.c_str(), std::int32_t(t.shortName.size()));
        block->playerCount = count;
        block->captainKey = team.mCaptainId;
        block->chemistry = team.teamChemistry;
        block->formationId = team.formationIndexInDb;
        block->teamMentality = team.mentality;
        std::int32_t kickers = team.mNumPkShootoutKickers;
        // Only the local count is limited, to the slots of shootoutOrder, so the copy below cannot
        // run past them; the record keeps its own number.
        ClampInt(kickers, 0, kShootoutSlots);
        block->shootoutCount = kickers;
        for (int i = 0; i < kickers; ++i)
            block->shootoutOrder[i] = team.pkShootoutKickers[i];
    }

    // 10. Formation: the side's first enabled custom formation, or its
    // first one when none is enabled.
    const std::int32_t base = services.FormationBase();
    const std::int32_t k = services.FirstEnabledCustomFormation(team, side);
    // Each side has four numbers after the base, counted from one: with base 10, side 0 starts at
    // 11 and side 1 at 15. For side 1 and k = 2 the result is 10 + 4 + 2 = 16. A k below 1 selects
    // the side's first.
    std::int32_t formation = base + 4 * side + k;
    if (k < 1 || formation <= 0 || formation > base + 8)
        formation = base + 4 * side + 1;
    t.formationIndex = formation;

    // 11. Players.
    for (std::int32_t slot = 0; slot < count; ++slot)
        ApplyPlayers(slot, side, team.players[slot].dbId);
    // Runs after the loop above so that every player of the side is already in place.
    services.CheckCaptainAndDesignated(side);

    // 12. Line-up order.
    std::int32_t previous = -1;
    for (std::int32_t slot = 0; slot < count; ++slot) {
        EnginePlayer& p = st.players[side][slot];
        // ApplyPlayers leaves onPitch at 0; it is settled here from the final position, and the
        // block's starter flag follows it.
        p.onPitch = p.position < kStarterLimit ? 1 : 0;
        if (block)
            block->players[slot].starter = p.onPitch;
        // Positions must not fall from one slot to the next; equal ones are accepted, which
        // substitutes need because they share a position number. The sequence 0, 3, 5 passes and
        // 0, 5, 3 fails at the third slot.
        if (p.position < previous)
            st.failureCode = kFailPositionOrder;
        previous = p.position;
    }
    // The code is shared match state, so one set earlier stops the setup here as well as a wrong
    // order. The players are filled by then, but tactics, league words and statistics are not.
    if (st.failureCode != kFailNone) {
        m.status = st.failureCode;
        return;
    }

    // 13. Mentality words and instructions.
    t.clearedWord = 0;
    std::memcpy(t.mentalityWords, team.reserved74340, sizeof t.mentalityWords);
    MapTacticCodes(t, team);
    if (block)
        for (int c = 0; c < 7; ++c)
            block->tactics[c] = t.instructions[0][c];

    // 14. A user plays this side.
    const std::int32_t users = m.mGameSetup.userCount < 0 ? 0 : m.mGameSetup.userCount > 6 ? 6 : m.mGameSetup.userCount;
    // The user count was limited to 0 to 6 first, so a bad count in the record cannot lead the
    // loop outside that range.
    for (std::int32_t u = 0; u < users; ++u)
        if (m.users[u].sideAssignment == side)
            t.userTeam = true;

    // 15. League words. The count of previous results has room for 20.
    ClampInt(team.prevMatchResultsCount, 0, 20);
    t.points = team.points;
    t.rank = team.rank;
    std::memcpy(t.leagueWords, &team.teamsinleague, sizeof t.leagueWords);
    // Pins the four words between the two members, because leagueWords is filled as one raw block
    // starting at teamsinleague; the assertion further down does the same for the results block.
    static_assert(offsetof(Tarn::STeam, prevMatchResultsCount) - offsetof(Tarn::STeam, teamsinleague) == 16);
    t.clearedFlag = 0;
    std::memcpy(t.resultWords, team.prevMatchResults, sizeof t.resultWords);
    static_assert(offsetof(Tarn::STeam, aggregategoals) - offsetof(Tarn::STeam, prevMatchResults) == 56);
    t.clearedWord2 = 0;

    // 16. The players' statistics.
    for (std::int32_t slot = 0; slot < count && slot < t.playerCount; ++slot)
        st.players[side][slot].stats = team.players[slot].playerStats;
}

// Fills one engine player from the record and, when the side has a block, the match flow's entry.
// The player is reset first, which also clears its statistics, so ApplyKits copies those only
// after all players are done. A missing record or a side or slot out of range changes nothing.
void ParvelTarnCallback::ApplyPlayers(std::int32_t slot, std::int32_t side, std::int32_t dbId)
{
    if (!m_record || side < 0 || side > 1 || slot < 0 || slot >= kMaxSquad)
        return;
    Tarn::CParMatch& m = *m_record;
    Tarn::STeam& team = m.teams[side];
    Tarn::SPlayer& r = team.players[slot];
    EnginePlayer& p = TheMatchSetup().players[side][slot];
    p = EnginePlayer {};
    SetupServices& services = TheSetupServices();

    // 1. Looks.
    ValidateLooks(dbId, r.appearance, team.customKitID > 0);

    // 2. Entitlements: ten texts fit in the slot.
    if (r.numEntitlements < 0 || r.numEntitlements > 10)
        r.numEntitlements = r.numEntitlements < 0 ? 0 : 10;
    p.entitlementCount = r.numEntitlements;
    bool allAdded = true;
    for (std::int32_t j = 0; j < r.numEntitlements; ++j) {
        const std::string name = FieldText(r.entitlements[j], sizeof r.entitlements[j]);
        p.entitlements[j] = MatchTextures_Add(name.c_str());
        if (p.entitlements[j] < 0)
            allAdded = false;
    }
    // Entitlements are all or nothing: a single texture that could not be added sets the count to
    // 0, even if the others succeeded.
    if (!allAdded)
        p.entitlementCount = 0;

    // 3. Identity and position.
    p.dbId = r.dbId;
    p.ejected = r.isEjected;
    p.onPitch = 0;
    p.clearedFlag = 0;
    p.position = r.mDbPosition;
    p.preferredPosition = r.mDbPreferredPosition;
    p.markedPlayer = r.markPlayerDBId;
    p.lookValue = r.appearance.faceValue;
    p.assetId = r.assetID;
    // Slots 0 to 10 are the starting eleven and keep their position, or take the preferred one
    // when it is above 31. Later slots ignore the recorded position: with numSubs 7, slots 11 to
    // 17 are substitutes and slot 18 onward gets the next number up.
    if (slot > 10)
        p.position = slot < m.numSubs + 11 ? kSlotSubstitute : kSlotSubstitute + 1;
    else if (p.position > 31)
        p.position = p.preferredPosition;

    // 4. Names, split at dots for the languages that write them so.
    p.names[0] = FieldText(r.dataName, sizeof r.dataName);
    // The full names are copied before the split below, which writes zeros over the dots in
    // r.dataName.
    p.names[1] = FieldText(r.dataName2, sizeof r.dataName2);
    p.names[2] = FieldText(r.shownName, sizeof r.shownName);
    p.names[3].clear();
    p.split = false;
    if (services.IsKoreanOrRoa() || services.IsChinese()) {
        char* text = r.dataName;
        // The field may be filled to its end without a zero, so the searches below work with this
        // bounded length.
        const std::size_t n = strnlen(text, sizeof r.dataName);
        char* dot = static_cast<char*>(std::memchr(text, '.', n));
        if (dot) {
            *dot = 0;
            p.splitNames[0] = std::string(text) + ".";
            char* second = dot + 1;
            char* end = text + n;
            char* next = static_cast<char*>(std::memchr(second, '.', std::size_t(end - second)));
            if (next)
                *next = 0;
            // Only the text between the first and second dot forms the second part: "A.Bcd.E"
            // gives "A." and "Bcd". For "A." the length is 0, so split stays false and the
            // one-line name is used.
            const std::size_t length = std::size_t((next ? next : end) - second);
            if (length > 0) {
                p.splitNames[1] = std::string(second, length);
                p.split = true;
            }
        }
    }

    // 5. Appearance and body.
    Tarn::SAppearance const& look = r.appearance;
    p.ownHeadSwitch = look.headFlag;
    std::memcpy(p.faceSmall, look.appearanceIdsA, sizeof p.faceSmall);
    std::memcpy(p.faceLarge, look.appearanceIdsB, sizeof p.faceLarge);
    // The target names follow byte offsets in the appearance: values starts at 0x64, so values[4]
    // is at 0x74 and values[12] at 0x94.
    std::memcpy(p.looks64, &look.values[0], sizeof p.looks64);
    std::memcpy(p.looks74, &look.values[4], sizeof p.looks74);
    std::memcpy(p.looks94, &look.values[12], sizeof p.looks94);
    p.weight = r.weight;
    p.height = r.height;
    p.age = r.age;
    p.rosterType = r.rosterType;
    p.injured = r.isInjured;
    p.leftFooted = r.isLeftFooted;
    p.suspended = r.isSuspended;
    p.initialMorale = r.initialMorale;
    p.morale = r.morale;
    p.initialFatigue = r.initialFatigue;
    p.fatigue = r.fatigue;
    p.initialRedCards = r.initialRedCards;
    p.initialInjured = r.initialInjured;

    // 6. Attributes.
    for (int i = 0; i < 37; ++i) {
        // The byte is read as signed, so 200 becomes -56 and is then clamped to 0 rather than to
        // 100.
        std::int32_t a = std::int8_t(r.attributes[i]);
        std::int32_t b = r.baseAttributes[i];
        ClampInt(a, 0, 100);
        if (b > 160)
            b = 160;
        switch (i) {
        // These attributes are fixed at 75 in both tables, whatever the record says.
        case 3: case 18: case 21: case 22: case 23: case 24: case 25: case 26: case 28:
            a = b = 75;
            break;
        case 20:
            ClampInt(a, 20, 99);
            ClampInt(b, 20, 160);
            break;
        // Attribute 36 uses a small scale that ends at 4, so the general limit of 100 is too wide
        // for it.
        case 36:
            if (a > 4)
                a = 4;
            if (b > 4)
                b = 4;
            break;
        default:
            break;
        }
        p.attributesA[i] = a;
        p.attributesB[i] = b;
    }
    std::memcpy(p.baseAttributes, p.attributesA, sizeof p.baseAttributes);
    p.attribute36 = p.attributesA[36];
    p.clearedField = 0;

    // 7. Condition and statistics.
    Tarn::SPlayerStats const& stats = r.playerStats;
    p.celebration = r.celebration;
    p.yellowCards = stats.numYellowCards > 1 ? 1 : stats.numYellowCards;
    p.redCards = stats.numRedCards;
    p.seasonGoals = stats.numSeasonGoals;
    p.cupGoals = stats.numCupGoals;
    p.firstAppearance = stats.isFirstAppearance;
    p.foulsAgainst = stats.numFoulsAgainst;

    // 8. Derived skills.
    std::int32_t const* A = p.attributesA;
    // Built from the clamped table, not the raw record. Pairs are averaged with integer division:
    // 75 and 80 give 77, which becomes about 0.77 in the loop below.
    const std::int32_t sources[9] = {(A[14] + A[33]) / 2, (A[1] + A[10]) / 2, A[13], A[5], A[8],
                                     (A[9] + A[16]) / 2,  A[34],              A[14], A[11]};
    for (int i = 0; i < 9; ++i) {
        const float f = float(sources[i]) * 0.01f;
        p.derived[i] = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    }

    // The match flow's entry of the player.
    if (TEAM_DATA_T* block = m_block[side]) {
        // Filled last, because it copies the finished engine player, with names, corrected
        // position and clamped attributes.
        PLAYER_DATA_T& e = block->players[slot];
        e.names[0] = InlineString(p.names[0].c_str(), std::int32_t(p.names[0].size()));
        e.names[1] = InlineString(p.names[1].c_str(), std::int32_t(p.names[1].size()));
        e.names[2] = InlineString(p.names[2].c_str(), std::int32_t(p.names[2].size()));
        e.twoLineName = p.split ? 1 : 0;
        for (int k = 0; k < 2; ++k)
            e.nameParts[k] = p.split ? InlineString(p.splitNames[k].c_str(), std::int32_t(p.splitNames[k].size()))
                                     : InlineString();
        e.key = p.dbId;
        // This is the corrected position, so a substitute's entry carries the substitute number
        // and its starter flag below comes out as 0.
        e.slot = p.position;
        e.preferredPosition = p.preferredPosition;
        e.height = p.height;
        e.starter = p.position < kStarterLimit ? 1 : 0;
        e.condition = p.fatigue;
        e.morale = p.morale;
        e.sentOff = p.ejected;
        e.injuryFlag = p.injured;
        for (int a = 0; a < kAttributeCount; ++a) {
            // Table A (the client's values with its bonuses) is the base the
            // match shifts; table B (up to 160) is kept for display.
            e.attributes[a] = std::int8_t(p.attributesA[a]);
            e.baseAttributes[a] = std::int8_t(p.attributesA[a]);
            // The entry's baseAttributes holds two tables in a row: table A in the first
            // kAttributeCount places, table B directly behind it.
            e.baseAttributes[kAttributeCount + a] = std::int8_t(p.attributesB[a]);
        }
    }
}

} // namespace GWC
