// Match set-up rules, grade codes and round titles.
#include "client/data/rules/matchrules.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/translatedformat.h"
#include "client/data/static/permanentdata.h"

#include <algorithm>
#include <cstring>

namespace {

// Each grade below the top one owns five consecutive codes, so grade 3 with offsets 0, 1 and 4
// gives 15, 16 and 19. The top grade has one code, whatever the offset.
std::uint8_t Code(int g, int offset) { return g == kTopGrade ? kTopGradeCode : static_cast<std::uint8_t>(g * 5 + offset); }

ZXStringW Z(const std::u16string& s) { return ZXStringW(s.c_str(), static_cast<int>(s.size())); }

ZXStringW Named(const char16_t* source) { return Z(Localized(source)); }

// "%s %d<suffix>" through the translation of the format.
ZXStringW NameAndNumber(const char16_t* format, const char16_t* name, int n)
{
    std::u16string out;
    // The translated name is held in a local so that the pointer passed to the formatter stays
    // valid through the call.
    const std::u16string translated = Localized(name);
    FormatTranslated(out, format, "si", translated.c_str(), n);
    return Z(out);
}

// These are source texts, translated only when a title is built. This table is indexed by a group
// counted from 0, while kCupGroups is entered with group - 1.
const char16_t* const kAfcGroups[] = {u"AFC 챔피언스리그 A조", u"AFC 챔피언스리그 B조", u"AFC 챔피언스리그 C조",
                                      u"AFC 챔피언스리그 D조", u"AFC 챔피언스리그 E조", u"AFC 챔피언스리그 F조",
                                      u"AFC 챔피언스리그 G조", u"AFC 챔피언스리그 H조"};
const char16_t* const kAfcKnockouts[] = {u"AFC 챔피언스리그 16강", u"AFC 챔피언스리그 8강",
                                         u"AFC 챔피언스리그 준 결승", u"AFC 챔피언스리그 결승전"};
const char16_t* const kCupGroups[] = {u"컵 A조", u"컵 B조", u"컵 C조", u"컵 D조",
                                      u"컵 E조", u"컵 F조", u"컵 G조", u"컵 H조"};
const char16_t* const kCup3[] = {u"컵 8강", u"컵 준 결승", u"컵 결승전"};
const char16_t* const kCup4[] = {u"컵 16강", u"컵 8강", u"컵 준 결승", u"컵 결승전"};
constexpr char16_t kDayFormat[] = u"%s %d일";
constexpr char16_t kLegFormat[] = u"%s %d차";

// Little-endian reads and writes at byte offsets of a record.
std::int32_t I32(const std::uint8_t* p, std::size_t at)
{
    // Each byte is widened to unsigned before the shift, so a high top byte never shifts into a
    // sign bit. Building the value bytewise also needs no alignment: FE FF FF FF reads as -2 on
    // any host.
    return static_cast<std::int32_t>(std::uint32_t(p[at]) | std::uint32_t(p[at + 1]) << 8 |
                                     std::uint32_t(p[at + 2]) << 16 | std::uint32_t(p[at + 3]) << 24);
}
std::int16_t I16(const std::uint8_t* p, std::size_t at)
{
    return static_cast<std::int16_t>(std::uint16_t(p[at]) | std::uint16_t(p[at + 1]) << 8);
}
void Put32(std::uint8_t* p, std::size_t at, std::int32_t v)
{
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Offsets into a team side.
constexpr std::size_t kSideTeamId = 6300, kSideResult = 74500, kSideResultValues = 73618, kSideResultStride = 196,
                      kSideFormation = 74332, kSideStats = 73224, kSideStatsBytes = 100, kSideStat24 = 73248,
                      kSideStat124 = 73348, kSidePlayers = 6880, kSidePlayerStride = 2208, kSidePlayerCount = 30,
                      kSideListCount = 74268, kSideList = 74272, kSideListCapacity = 20 / 4;
// Offsets into a player block.
constexpr std::size_t kPlayerWords = 1668, kPlayerStats = 1868, kPlayerLast = 2200;
// Offsets into the record.
constexpr std::size_t kSides[2] = {16, 74520};
constexpr std::size_t kFirstWord = 157140, kSecondWord = 160904, kBlock76 = 173732, kExtraTime = 160908,
                      kPenalties = 160909;
// Byte offsets of a list's 32-bit count, of its first entry, and of the first byte past its room.
struct SListAt
{
    std::size_t count, first, end;
};
constexpr SListAt kList7 {165204, 165236, 166356}, kList3a {165208, 166356, 169476}, kList2 {165224, 169476, 173808},
    kList3b {173808, 173812, 173812 + 720};

// Appends to out without clearing it. The stored count is capped by the room: with N = 3, a
// 720-byte span yields at most 60 entries, even if the record claims more. A negative count yields
// none.
template <std::size_t N>
void ReadList(const std::uint8_t* r, const SListAt& at, std::vector<std::array<std::int32_t, N>>& out)
{
    const std::int32_t count = I32(r, at.count);
    const std::int32_t room = static_cast<std::int32_t>((at.end - at.first) / (4 * N));
    for (std::int32_t i = 0; i < std::min(count, room); ++i) {
        std::array<std::int32_t, N>& e = out.emplace_back();
        for (std::size_t k = 0; k < N; ++k)
            e[k] = I32(r, at.first + (static_cast<std::size_t>(i) * N + k) * 4);
    }
}

void ReadSide(const std::uint8_t* s, bool extra, SMatchSideSummary& out)
{
    out.teamId = I32(s, kSideTeamId);
    // A result from 0 to 3 selects one of four records 196 bytes apart, so result 2 reads at 73618
    // + 392 = 74010. Any other result falls back to the formation word and reports index 0, so
    // index 0 alone does not prove a stored result of 0.
    const std::int32_t result = I32(s, kSideResult);
    if (result >= 0 && result <= 3) {
        out.value = I16(s, kSideResultValues + kSideResultStride * static_cast<std::size_t>(result));
        out.index = result;
    } else {
        out.value = static_cast<std::int16_t>(I32(s, kSideFormation));
        out.index = 0;
    }
    std::memcpy(out.block, s + kSideStats, kSideStatsBytes);
    // This must follow the memcpy, which would otherwise overwrite it. The second counter lies 124
    // bytes into the stats, past the 100 copied, so both are read from the record; 10 and 3 leave
    // 7 at offset 24 of the copy.
    if (extra)
        // Two counters of the record: their difference wraps in 32 bits, as
        // the record's own arithmetic does, whatever the bytes hold.
        Put32(out.block, kSideStat24 - kSideStats,
              static_cast<std::int32_t>(static_cast<std::uint32_t>(I32(s, kSideStat24)) -
                                        static_cast<std::uint32_t>(I32(s, kSideStat124))));
    for (std::size_t i = 0; i < kSidePlayerCount; ++i) {
        const std::uint8_t* b = s + kSidePlayers + i * kSidePlayerStride;
        // Slots whose first word is zero or negative are skipped, so out.players is packed and an
        // entry's index is not its slot number.
        if (I32(b, kPlayerWords) <= 0)
            continue;
        SMatchPlayerSummary& p = out.players.emplace_back();
        for (int k = 0; k < 4; ++k)
            p.words[k] = I32(b, kPlayerWords + 4 * k);
        std::memcpy(p.stats, b + kPlayerStats, sizeof p.stats);
        p.bytes[0] = b[2063];
        p.bytes[1] = b[2064];
        p.bytes[2] = b[2072];
        for (int k = 0; k < 5; ++k)
            p.five[k] = I32(b, 2076 + 4 * k);
        p.last = I32(b, kPlayerLast);
    }
    // At most five entries are taken, the room between the list's bounds; a negative count makes
    // the loop run zero times.
    const std::int32_t n = std::min<std::int32_t>(I32(s, kSideListCount), kSideListCapacity);
    for (std::int32_t i = 0; i < n; ++i)
        out.list.push_back(I32(s, kSideList + 4 * static_cast<std::size_t>(i)));
}

const SDifficultyRow& DefaultDifficultyRow()
{
    // Built once, on first use, and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const SDifficultyRow row = [] {
        SDifficultyRow r;
        Tarn::InitDifficultySettings(r.settings);
        return r;
    }();
    return row;
}

const SDifficultyRow& DifficultyRow(int index, const COBPermanentData* store)
{
    const COBPermanentData* s = store ? store : COBPermanentData::Published();
    // The empty test must come before the clamp, whose upper bound would otherwise be -1, below
    // its lower bound. With ten rows, index -1 gives the first and index 50 the last.
    if (!s || s->m_difficulty.IsEmpty())
        return DefaultDifficultyRow();
    return s->m_difficulty[std::clamp(index, 0, s->m_difficulty.GetCount() - 1)];
}

void CopyText(char* to, std::size_t room, const char* text)
{
    // Clearing the buffer and copying at most room - 1 characters guarantees a terminator; longer
    // text is cut. room must be at least 1.
    std::memset(to, 0, room);
    std::strncpy(to, text, room - 1);
}

constexpr char kTeamsFolder[] = "data\\teams";
// The team file record (an accessory block): the folder text, the id, then
// the bytes 2 and 19 and the words -1 and -1.
void FillTeamFile(std::uint8_t* f, std::int32_t id)
{
    // f must have room for a whole SAccessories. Bytes not set below, such as 260 to 263, stay
    // zero.
    std::memset(f, 0, sizeof(Tarn::SAccessories));
    CopyText(reinterpret_cast<char*>(f), 256, kTeamsFolder);
    Put32(f, 256, id);
    f[264] = 2;
    f[265] = 19;
    Put32(f, 268, -1);
    Put32(f, 272, -1);
}
// The same contents in structure form, used when the slot offers no usable raw block.
void FillTeamFile(STeamFileRecord& f, std::int32_t id)
{
    f = {};
    f.id = id;
    f.a = 2;
    f.b = 19;
    f.c = f.d = -1;
    CopyText(f.folder, sizeof f.folder, kTeamsFolder);
}

} // namespace

bool IsLeagueSideMatch(const SMatchKindContext& c) { return c.oneToOne == 0 && c.secondMatchKind == 1; }
bool IsOneToOneKind3(const SMatchKindContext& c) { return c.matchKind == 3 && c.oneToOne != 0; }
bool IsMatchKind124(const SMatchKindContext& c) { return c.matchKind == 1 || c.matchKind == 2 || c.matchKind == 4; }
bool IsEvenKind2To8(int v) { return v == 2 || v == 4 || v == 6 || v == 8; }

int MatchKindToEngineKind(std::uint8_t k)
{
    switch (k) {
    case 1: return 2;
    case 2: return 3;
    case 0:
    case 4:
    case 5: return 1;
    // Kind 3 and all values above 5 end here.
    default: return 0;
    }
}

ZXStringW GetContextText(const SMatchKindContext& c) { return c.text; }

// For grade 2 the top, second and bottom codes are 14, 11 and 10. The three lower-grade functions
// use the same offsets and differ only in the grade they read.
std::uint8_t HigherGradeCodeTop(const SMatchKindContext& c) { return Code(c.higherGrade, 4); }
std::uint8_t HigherGradeCodeSecond(const SMatchKindContext& c) { return Code(c.higherGrade, 1); }
std::uint8_t HigherGradeCodeBottom(const SMatchKindContext& c) { return Code(c.higherGrade, 0); }
std::uint8_t LowerGradeCodeTop(const SMatchKindContext& c) { return Code(c.lowerGrade, 4); }
std::uint8_t LowerGradeCodeSecond(const SMatchKindContext& c) { return Code(c.lowerGrade, 1); }
std::uint8_t LowerGradeCodeBottom(const SMatchKindContext& c) { return Code(c.lowerGrade, 0); }

bool IsGradeBottomCode(std::uint8_t code)
{
    const int v = static_cast<std::int8_t>(code);
    // The top grade's single code is excluded first, whatever its remainder, so it counts as
    // neither a bottom nor a top code. 15 passes; 105 is over the limit.
    return v != kTopGradeCode && v <= 100 && v % 5 == 0;
}

bool IsGradeTopCode(std::uint8_t code)
{
    // Bytes above 127 become negative here, and a negative remainder in C++ is never 4, so they
    // fail; 19 passes.
    const int v = static_cast<std::int8_t>(code);
    return v != kTopGradeCode && v <= 100 && v % 5 == 4;
}

std::uint32_t GetDifficultyRowId(int index, const COBPermanentData* store) { return DifficultyRow(index, store).id; }

const Tarn::SDifficultySettings& GetDifficultySettings(int index, const COBPermanentData* store)
{
    return DifficultyRow(index, store).settings;
}

// A zero inSeason overrides all other arguments. Here group counts from 0 and a dayOrLeg of 0
// drops the number from the title. Unknown stages and groups give an empty text.
ZXStringW AFCRoundTitle(int inSeason, int stage, int group, int dayOrLeg)
{
    if (inSeason == 0)
        return Named(u"AFC 챔피언스리그 전지훈련");
    if (stage == 0) {
        if (group < 0 || group >= 8)
            return {};
        if (dayOrLeg == 0)
            return Named(kAfcGroups[group]);
        return NameAndNumber(kDayFormat, kAfcGroups[group], dayOrLeg);
    }
    // Stages 1 and 4 are titled without a leg number, so dayOrLeg is ignored.
    if (stage == 1 || stage == 4)
        return Named(kAfcKnockouts[stage - 1]);
    if (stage == 2 || stage == 3) {
        if (dayOrLeg == 0)
            return Named(kAfcKnockouts[stage - 1]);
        return NameAndNumber(kLegFormat, kAfcKnockouts[stage - 1], dayOrLeg);
    }
    return {};
}

// Only the final, stage 3, omits the leg; for stages 1 and 2 the number is printed even when it is
// 0, unlike in AFCRoundTitle.
ZXStringW CupKnockout3Title(int stage, int leg)
{
    if (stage == 3)
        return Named(kCup3[2]);
    if (stage == 1 || stage == 2)
        return NameAndNumber(kLegFormat, kCup3[stage - 1], leg);
    return {};
}

ZXStringW CupGroupTitle(int group, int day)
{
    // Groups count from 1 here: group 1 on day 3 gives "컵 A조 3일" before translation.
    if (group < 1 || group > 8)
        return {};
    return NameAndNumber(kDayFormat, kCupGroups[group - 1], day);
}

// The extra opening round shifts the stages: stage 2 is the quarter-final here but the semi-final
// in CupKnockout3Title.
ZXStringW CupKnockout4Title(int stage, int leg)
{
    if (stage == 4)
        return Named(kCup4[3]);
    if (stage >= 1 && stage <= 3)
        return NameAndNumber(kLegFormat, kCup4[stage - 1], leg);
    return {};
}

bool BuildMatchResultSummary(const std::uint8_t* r, std::size_t size, bool ownSideSecond, bool extra,
                             SMatchResultSummary& out)
{
    // Resetting first means a failed call leaves an empty summary, not results from an earlier
    // one. The size test must precede the reads below, which use fixed offsets.
    out = {};
    if (!r || size < sizeof(Tarn::CParMatch))
        return false;
    out.first = I32(r, kFirstWord);
    out.second = I32(r, kSecondWord);
    out.ownSideFirst = !ownSideSecond;
    // sides[0] is always the caller's own side, whichever place it has in the record. The counter
    // difference applies to that side only; the opponent is read with extra off.
    ReadSide(r + kSides[ownSideSecond ? 1 : 0], extra, out.sides[0]);
    ReadSide(r + kSides[ownSideSecond ? 0 : 1], false, out.sides[1]);
    std::memcpy(out.block76, r + kBlock76, sizeof out.block76);
    ReadList(r, kList7, out.list7);
    ReadList(r, kList3a, out.list3a);
    ReadList(r, kList2, out.list2);
    ReadList(r, kList3b, out.list3b);
    out.flag = r[kExtraTime] != 0 || r[kPenalties] != 0;
    return true;
}

void SetupSpecialTeam(const SSpecialTeamSlot& slot, int b, const STeamInfo* info, SSpecialTeamOut& out,
                      const COBPermanentData* store)
{
    // Either range is enough. With a valid kind and b = 0, the id is exactly kSpecialTeamBase.
    const bool special = (b >= 1 && b <= 18) || (slot.kind >= 1 && slot.kind <= 10);
    const std::int32_t id = special ? b + kSpecialTeamBase : slot.teamId;
    out = {};
    out.teamId = id;
    out.flagInverted = !slot.flag;
    if (info) {
        std::copy(std::begin(info->values), std::end(info->values), out.values);
        out.word = info->word;
        out.constant = 2;
    }
    // A block too small for an STeam is treated as absent, so the alternative record, if there is
    // one, is filled instead.
    std::uint8_t* block = slot.block && slot.blockSize >= sizeof(Tarn::STeam) ? slot.block : nullptr;
    if (block)
        CopyText(reinterpret_cast<char*>(block + 6312), 128, kTeamsFolder);
    else if (slot.alternative)
        CopyText(slot.alternative->folder, sizeof slot.alternative->folder, kTeamsFolder);
    if (special) {
        if (block) {
            // These two words carry the id rounded up to the side's parity: 7 becomes 8 on the
            // even side and stays 7 on the other. The words written next keep the exact id.
            const std::int32_t parity = slot.evenSide ? (id % 2 == 0 ? id : id + 1) : (id % 2 != 0 ? id : id + 1);
            Put32(block, 6300, parity);
            Put32(block, 6304, parity);
            for (std::size_t at : {6444u, 6448u, 73164u, 74228u})
                Put32(block, at, id);
            Put32(block, 6440, slot.kind + kSpecialKindBase);
            FillTeamFile(block + 6452, id);
        } else if (slot.alternative) {
            slot.alternative->id = id;
            slot.alternative->kindWord = slot.kind + kSpecialKindBase;
            FillTeamFile(slot.alternative->file, id);
        }
        out.special = true;
    } else {
        if (block) {
            for (std::size_t at : {6440u, 6444u, 6448u})
                Put32(block, at, -1);
            std::memset(block + 6452, 0, sizeof(Tarn::SAccessories));
        } else if (slot.alternative) {
            // The kit stays -1 unless selector is 0 and the team is found without a kit under 2.
            // Then the id picks a number from 5000 up: team 20 gives 20 % 19 + 5000 = 5001.
            slot.alternative->kit = -1;
            if (slot.selector == 0) {
                const COBPermanentData* s = store ? store : COBPermanentData::Published();
                const OBTeam* team = s ? s->FindTeam(slot.teamId) : nullptr;
                if (team && !team->kits.Lookup(2))
                    slot.alternative->kit = slot.teamId % 19 + 5000;
            }
            slot.alternative->file = {};
        }
        // For an ordinary team, selector 0 takes precedence over the flag, hence the early return.
        // Special teams always get their mode from the flag.
        if (slot.selector == 0) {
            out.mode = 2;
            return;
        }
    }
    out.mode = slot.flag ? 1 : 0;
}

// Taking the array by reference makes sizeof yield 32 instead of a pointer's size.
char* SetDefaultName(char (&buffer)[32])
{
    CopyText(buffer, sizeof buffer, "DEFAULT");
    return buffer;
}

// n counts 16-bit units including the terminator. A null text is converted as an empty one; a null
// or zero-length buffer is returned untouched.
char16_t* Utf8ToWide(std::size_t n, char16_t* buffer, const char* utf8)
{
    if (!buffer || n == 0)
        return buffer;
    std::size_t o = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    while (*s && o + 1 < n) {
        std::uint32_t c = *s;
        // The lead byte tells how many continuation bytes follow. A stray continuation byte or a
        // lead of 0xF8 and above gives -1 and becomes one replacement character.
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        ++s;
        if (more < 0) {
            buffer[o++] = 0xFFFD;
            continue;
        }
        c &= more == 0 ? 0x7F : more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07;
        bool bad = false;
        for (int i = 0; i < more; ++i) {
            // The offending byte is not consumed, so it starts the next character: E2 82 41 gives
            // U+FFFD and then "A". This also stops at the terminator, so a cut-off sequence is not
            // read past the end.
            if ((*s & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = c << 6 | (*s++ & 0x3F);
        }
        if (bad || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            buffer[o++] = 0xFFFD;
        } else if (c >= 0x10000) {
            // A surrogate pair needs two units plus the terminator. If they do not fit, conversion
            // stops rather than leave half a pair. U+1F600 becomes D83D DE00.
            if (o + 2 >= n)
                break;
            c -= 0x10000;
            buffer[o++] = static_cast<char16_t>(0xD800 + (c >> 10));
            buffer[o++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            buffer[o++] = static_cast<char16_t>(c);
        }
    }
    // The loop keeps o at n - 1 or below, so this store is in range. Units between the terminator
    // and the last one are left as they were.
    buffer[o] = 0;
    buffer[n - 1] = 0;
    return buffer;
}

PlayerAttributesCheck::PlayerAttributesCheck()
{
    formations.SetLoadFactor(100);
    attributes.SetLoadFactor(100);
}

OBMMComTeam* AppendComTeam(ZList<OBMMComTeam>& list) { return list.AddTailNew(); }
