/*
 * Turns a text description into the raw bytes of a Tarn::CParMatch. Three constant tables, filled
 * by macros from the struct definitions, map field spellings to offsets, sizes and kinds. Parse
 * starts from the defaults and applies the lines in order, so a later line overwrites an earlier
 * one. For a named field it calls Resolve, which peels the team and player prefixes off the name,
 * adds up their offsets and looks the remainder up in the matching table. The value is then
 * written straight into the byte buffer at the resulting span.
 */
#include "tools/matchrecord/matchrecord.h"

#include "engine/interface/parmatch.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <type_traits>

namespace matchrecord {
namespace {

// A field of one of the three levels: its element's kind and size, and
// how many elements (1 for a scalar; a char array is one text).
struct Field {
    // The field's spelling as the macro stringizes it, so a nested member is found only under its
    // full path, such as "mGameSetup.mode".
    char const* name;
    std::size_t offset;
    char const* kind;
    // For a text this is the whole array, terminator included: a char[32] has elementSize 32 and
    // count 1.
    std::size_t elementSize;
    std::size_t count;
};

// The order of the tests matters: char may itself be a signed type, so it must be picked out
// before the signedness test. bool and enum types do not count as signed here and get an unsigned
// kind of their size.
template <class T> constexpr char const* KindOf()
{
    if constexpr (std::is_same_v<T, float>)
        return "f32";
    else if constexpr (std::is_same_v<T, char>)
        return "text";
    else if constexpr (std::is_signed_v<T>)
        return sizeof(T) == 1 ? "i8" : sizeof(T) == 2 ? "i16" : "i32";
    else
        return sizeof(T) == 1 ? "u8" : sizeof(T) == 2 ? "u16" : "u32";
}

// Arrays of more than one dimension are flattened: a short[3][4] becomes 12 elements of 2 bytes,
// so its description index runs from 0 to 11 in memory order.
template <class T> constexpr Field MakeField(char const* name, std::size_t offset)
{
    if constexpr (std::is_array_v<T>) {
        using E = std::remove_all_extents_t<T>;
        if constexpr (std::is_same_v<E, char>)
            return {name, offset, "text", sizeof(T), 1};
        else
            return {name, offset, KindOf<E>(), sizeof(E), sizeof(T) / sizeof(E)};
    } else {
        return {name, offset, KindOf<T>(), sizeof(T), 1};
    }
}

// decltype of a plain member access gives the declared type, so an array member reaches MakeField
// as an array with its length and not as a pointer.
#define OB2_FIELD(Type, f) MakeField<decltype(std::declval<Type&>().f)>(#f, offsetof(Type, f))
#define M(f) OB2_FIELD(Tarn::CParMatch, f)
#define T(f) OB2_FIELD(Tarn::STeam, f)
#define P(f) OB2_FIELD(Tarn::SPlayer, f)

// Offsets count from the start of the record, so Resolve looks these up with base 0. A member
// missing here can still be reached by its raw offset with the "at" verb.
const Field kMatchFields[] = {
    M(status), M(numSubs), M(ballType), M(practiceCpuPlayers), M(mGameType), M(mGameSetup.mode),
    M(mGameSetup.userCount), M(mGameSetup.localUserIndex), M(mGameSetup.enableItemSystem),
    M(mGameSettings.numHalfLengthMinutes), M(mGameSettings.numGameSpeed), M(mGameSettings.numGameDifficulty),
    M(mGameSettings.quality), M(mGameSettings.typeOfBandwidth), M(mGameSettings.typeOfVariableLatency),
    M(mGameSettings.bForceRelay), M(mGameSettings.bEnableReferee), M(mGameSettings.bEnableLinesmen),
    M(mGameSettings.framesBetweenHeartbeat), M(mGameSettings.sfxVolume), M(mGameSettings.commentaryVolume),
    M(mGameSettings.cameraHeight), M(mGameSettings.cameraZoom), M(mGameSettings.camera),
    M(mGameSettings.pauseTime), M(mGameSettings.altPitchSfx), M(mGameSettings.bReplayInputs),
    M(mGameSettings.bReportInputs), M(mGameSettings.inputRecordPath), M(mGameSettings.inputRecordFlag),
    M(mGameSettings.bLoadHighlightsReplay), M(mGameSettings.bSaveHighlightsMovie),
    M(mGameSettings.numInjuryFrequency), M(mGameSettings.numChanceOfWinding),
    M(mGameSettings.numHalfLengthSeconds), M(mScenarioSettings.bEnabled), M(mScenarioSettings.extratimeFormat),
    M(mScenarioSettings.startingHalf), M(mScenarioSettings.timeRemaining), M(mScenarioSettings.ballPosition),
    M(mScenarioSettings.ballPossession), M(mScenarioSettings.homeScore), M(mScenarioSettings.awayScore),
    M(mScenarioSettings.homeYellow), M(mScenarioSettings.awayYellow), M(mScenarioSettings.homeRed),
    M(mScenarioSettings.awayRed), M(mScenarioSettings.homeInjuries), M(mScenarioSettings.awayInjuries),
    M(mScenarioSettings.homeSubsLeft), M(mScenarioSettings.awaySubsLeft), M(highlightFrameStep),
    M(highlightFrameCount), M(hasPracticeScenario), M(practiceScenarioId), M(mMatchImportance), M(stadiumSize),
    M(isSmallStadium), M(isHomeTeamOnHomeGround), M(isFriendlyGame), M(isBigGame), M(isDarbyMatch), M(isCupGame),
    M(isFinalGame), M(isPracticeMode), M(isPartyMatch), M(isForfeited), M(isFirstGameInTournament),
    M(numLegsInTournament), M(legNumber), M(trophyAssetID), M(customText1), M(customText2),
    M(mGameIsInternational), M(refereeID), M(refereeName), M(rivalryHistory), M(mUseAwayGoalRule), M(stadiumID),
    M(lighting), M(weather), M(tieMode), M(matchName), M(simEngineRandomSeed), M(disablePlayerInjuryTime),
    M(aggressiveTackleChance), M(cornerKickErrorDegreesWhenMaxPower), M(cornerKickAccuracyModifierWhenMaxPower),
    M(shotAccuracyModifierWhenMaxPower), M(passAccuracyModifierWhenMaxPower), M(useIngameAd), M(ingameAdDirName),
    M(overlayImages[0]), M(overlayImages[1]), M(overlayImages[2]), M(overlayImages[3]), M(useOverlayImages),
    M(mDifficultySettings.values), M(stadiumName), M(mGameSetup.enableChatSystem),
};

// Offsets count from the start of one STeam; Resolve adds the chosen team's place in the record.
const Field kTeamFields[] = {
    T(dekeSlot), T(dekeEnergyPenalty), T(dekeCoolTimeInSecs), T(leagueId), T(dbId), T(assetID), T(countryID),
    T(teamName), T(customKitID), T(customClubCrestID), T(customClubBannerID), T(overrideTeamName), T(displayName),
    T(shortName), T(teamKit.colours), T(teamKit.kitID), T(teamKit.transitionId), T(teamKit.nRenderingKit),
    T(teamKit.nDryWet), T(teamKit.nWrinklePattern), T(teamKit.nCollarType), T(teamKit.nFontNumber),
    T(teamKit.nJerseyFrontNumberPlacement), T(teamKit.nJerseyBackNumberPlacement), T(teamKit.nJerseyNamePlacement),
    T(teamKit.nShortNumberPlacement), T(teamKit.jerseyNumberColorID), T(teamKit.shortsNumberColorID),
    T(teamKit.shortsNumberHotspotID), T(teamKit.isHome), T(mCaptainId), T(numPlayers), T(speechLanguage),
    T(genericKitId), T(simRank), T(points), T(rank), T(teamChemistry), T(prevMatchResultsCount),
    T(formationIndexInDb), T(mentality), T(tacticValues), T(tacticValues2), T(hasLicensedBanner), T(matchResult),
    T(itemList[0].name), T(itemList[1].name), T(itemList[2].name), T(itemList[3].name), T(itemList[0].state),
    T(itemList[1].state), T(itemList[2].state), T(itemList[3].state),
};

// Offsets count from the start of one SPlayer, so Resolve must add both the team's and the
// player's place.
const Field kPlayerFields[] = {
    P(dataName), P(dataName2), P(shownName), P(numEntitlements), P(entitlements[0]), P(entitlements[1]),
    P(entitlements[2]), P(dbId), P(mDbPosition), P(mDbPreferredPosition), P(assetID), P(appearance.headFlag),
    P(appearance.faceValue), P(appearance.appearancePlayerId), P(appearance.appearanceIdsA),
    P(appearance.appearanceIdsB), P(appearance.values), P(weight), P(height), P(age), P(isEjected), P(isInjured),
    P(fatigue), P(morale), P(attributes), P(baseAttributes), P(markPlayerDBId), P(celebration),
    P(isStarter), P(playerStats.numGoals),
};

#undef M
#undef T
#undef P
#undef OB2_FIELD

// "name[3]" splits into "name" and 3; a name without an index gives -1.
bool SplitIndex(std::string const& text, std::string* base, long* index)
{
    *index = -1;
    *base = text;
    // The last bracket is taken so that earlier indexes stay in the base: "itemList[2].state[1]"
    // would split into "itemList[2].state" and 1.
    const std::size_t open = text.rfind('[');
    if (open == std::string::npos || text.back() != ']')
        return true;
    char* end = nullptr;
    const std::string digits = text.substr(open + 1, text.size() - open - 2);
    *index = std::strtol(digits.c_str(), &end, 10);
    // The empty case needs its own test, because strtol on "" stops at the terminator and looks
    // like a clean 0.
    if (digits.empty() || *end || *index < 0)
        return false;
    *base = text.substr(0, open);
    return true;
}

// Searches twice: first for the whole name, then for the name without its last index. On failure
// out and kind are left unset.
template <std::size_t N>
bool Lookup(Field const (&table)[N], std::string const& name, std::size_t base, Span* out, std::string* kind)
{
    // The exact match goes first so that entries whose own spelling ends in an index are found. A
    // bare array name also matches here and gives the span of the whole array, which "fill" and
    // "expect" use.
    for (Field const& f : table)
        if (name == f.name) {
            *out = {base + f.offset, f.count == 1 ? f.elementSize * f.count : f.elementSize * f.count};
            *kind = f.kind;
            return true;
        }
    std::string stem;
    long index = -1;
    if (!SplitIndex(name, &stem, &index) || index < 0)
        return false;
    // Only fields with more than one element take an index, so single characters of a text cannot
    // be addressed. With 2-byte elements, index 3 lands 6 bytes past the field's start; an index
    // equal to count is refused.
    for (Field const& f : table)
        if (stem == f.name && f.count > 1 && std::size_t(index) < f.count) {
            *out = {base + f.offset + f.elementSize * std::size_t(index), f.elementSize};
            *kind = f.kind;
            return true;
        }
    return false;
}

// Strips a "prefix[n]." from the front of a name.
bool Prefix(std::string& name, char const* prefix, long limit, long* index)
{
    const std::size_t n = std::strlen(prefix);
    // The bracket must follow the prefix directly, and the size test keeps name[n] within the
    // string.
    if (name.compare(0, n, prefix) != 0 || name.size() <= n || name[n] != '[')
        return false;
    const std::size_t close = name.find("].", n);
    if (close == std::string::npos)
        return false;
    char* end = nullptr;
    // For "teams[1].dbId", n is 5 and close is 7, so one character from position 6 is taken: "1".
    const std::string digits = name.substr(n + 1, close - n - 1);
    *index = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end || *index < 0 || *index >= limit)
        return false;
    // The name is shortened only on success, so after a failure the caller can go on to look up
    // the same name elsewhere.
    name = name.substr(close + 2);
    return true;
}

// Writes 4 bytes for f32 and otherwise the kind's width, so the caller must have that much room at
// bytes. Nothing is written when the text is refused.
bool ParseNumber(std::string const& text, std::string const& kind, std::uint8_t* bytes)
{
    char* end = nullptr;
    if (kind == "f32") {
        const float f = std::strtof(text.c_str(), &end);
        if (text.empty() || *end)
            return false;
        std::memcpy(bytes, &f, 4);
        return true;
    }
    // Base 0 reads 0x as hexadecimal and a leading 0 as octal, so "010" is 8. A number too large
    // for long long is clamped to its limit, which the range test below then refuses.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end)
        return false;
    // For a 2-byte kind the accepted range is -32768 to 65535.
    const std::size_t size = kind == "i8" || kind == "u8" ? 1 : kind == "i16" || kind == "u16" ? 2 : 4;
    // Any value of the field's width is taken, signed or as its bit pattern
    // (a colour word 0xFFC62828 in a signed field, -3 in an unsigned one).
    if (v > (1LL << (8 * size)) - 1 || v < -(1LL << (8 * size - 1)))
        return false;
    const unsigned long long u = static_cast<unsigned long long>(v);
    // The lowest byte goes first: 10 as an i16 is stored as 0A 00, and -3 as FD FF.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(u >> (8 * i));
    return true;
}

bool ParseQuoted(std::string const& rest, std::string* out)
{
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return false;
    out->clear();
    for (std::size_t i = 1; i + 1 < rest.size(); ++i) {
        char c = rest[i];
        // A backslash right before the closing quote has nothing to escape and is kept as it is.
        if (c == '\\' && i + 2 < rest.size()) {
            const char e = rest[++i];
            if (e == 'x' && i + 2 < rest.size()) {
                *out += char(std::strtol(rest.substr(i + 1, 2).c_str(), nullptr, 16));
                // i stands on the x; this moves it to the second digit and the loop's own step
                // goes past it.
                i += 2;
                continue;
            }
            c = e == 'n' ? '\n' : e;
        }
        *out += c;
    }
    return true;
}

} // namespace

// For "teams[1].players[3].attributes[20]" the offset is the start of teams, plus one STeam, plus
// the start of players, plus three SPlayers, plus the start of attributes and 20 of its elements.
// A team index above 1 or a player index above 29 is not peeled off, so the name ends up unknown.
bool Resolve(std::string const& full, Span* out, std::string* kind)
{
    std::string name = full;
    long team = -1, player = -1;
    if (Prefix(name, "teams", 2, &team)) {
        const std::size_t teamBase = offsetof(Tarn::CParMatch, teams) + sizeof(Tarn::STeam) * std::size_t(team);
        if (Prefix(name, "players", 30, &player))
            return Lookup(kPlayerFields, name,
                          teamBase + offsetof(Tarn::STeam, players) + sizeof(Tarn::SPlayer) * std::size_t(player), out,
                          kind);
        return Lookup(kTeamFields, name, teamBase, out, kind);
    }
    return Lookup(kMatchFields, name, 0, out, kind);
}

// On failure out keeps what the lines before the bad one wrote, so callers should use it only
// after a true result.
bool Parse(std::string const& text, Description* out, std::string* error)
{
    auto record = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*record);
    // The buffer is a byte copy of the struct, which is why offsetof values index it directly.
    out->bytes.assign(reinterpret_cast<std::uint8_t const*>(record.get()),
                      reinterpret_cast<std::uint8_t const*>(record.get()) + sizeof *record);
    out->expected.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](std::string const& what) {
        *error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so blank and comment lines keep the reported number
        // in step with the text.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The cut is made before quotes are looked at, so a text containing a space followed by #
        // must write the # as \x23.
        const std::size_t hash = line.find(" #");
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::string verb, name;
        words >> verb;
        if (verb.empty() || verb[0] == '#')
            continue;
        // "base zero" clears the whole buffer, including what earlier lines set, so it belongs
        // ahead of them. Spans already noted by "expect" stay.
        if (verb == "base") {
            std::string which;
            words >> which;
            if (which == "zero")
                std::fill(out->bytes.begin(), out->bytes.end(), 0);
            else if (which != "default")
                return fail("base is default or zero");
            continue;
        }
        words >> name;
        Span span;
        std::string kind;
        if (verb == "at") {
            char* end = nullptr;
            span.offset = std::size_t(std::strtoull(name.c_str(), &end, 0));
            if (name.empty() || *end)
                return fail("bad offset " + name);
            words >> kind;
            // An unknown kind gets size 4 here for the moment and is refused by the next test.
            span.size = kind == "i8" || kind == "u8" ? 1 : kind == "i16" || kind == "u16" ? 2 : 4;
            if (kind != "i8" && kind != "u8" && kind != "i16" && kind != "u16" && kind != "i32" && kind != "u32" &&
                kind != "f32")
                return fail("bad kind " + kind);
        } else if (!Resolve(name, &span, &kind)) {
            return fail("unknown field " + name);
        }
        if (span.offset + span.size > out->bytes.size())
            return fail("past the record's end");
        std::uint8_t* at = out->bytes.data() + span.offset;
        std::string rest;
        // Takes the remainder of the line as one piece so that spaces inside a quoted text
        // survive. Trailing blanks are trimmed next, because ParseQuoted wants the quote as the
        // last character and the number readers refuse anything after the digits.
        std::getline(words >> std::ws, rest);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        if (verb == "expect") {
            out->expected.push_back(span);
        } else if (verb == "fill") {
            char* end = nullptr;
            const unsigned long byte = std::strtoul(rest.c_str(), &end, 0);
            // A negative value wraps to a huge unsigned one and is refused by the same upper
            // limit.
            if (rest.empty() || *end || byte > 255)
                return fail("fill takes one byte");
            std::memset(at, int(byte), span.size);
        } else if (verb == "text") {
            std::string value;
            // The length must stay below the field's size to leave room for a terminating zero: a
            // 32-byte field takes at most 31 bytes, counted after escapes are resolved.
            if (kind != "text" || !ParseQuoted(rest, &value) || value.size() >= span.size)
                return fail("text takes a quoted text shorter than the field");
            // Clearing first removes the tail of a longer earlier text and supplies the
            // terminator.
            std::memset(at, 0, span.size);
            std::memcpy(at, value.data(), value.size());
        } else if (verb == "set" || verb == "at") {
            // ParseNumber treats a kind it does not know as a 4-byte integer, so texts have to be
            // turned away before it.
            if (kind == "text")
                return fail(name + " is a text");
            if (span.size != 1 && span.size != 2 && span.size != 4)
                return fail(name + " is an array: give an index");
            if (!ParseNumber(rest, kind, at))
                return fail("bad value " + rest + " for " + kind);
        } else {
            // Reached only once the field name has resolved, so a line with both a wrong verb and
            // a wrong name reports the name.
            return fail("unknown verb " + verb);
        }
    }
    return true;
}

} // namespace matchrecord
