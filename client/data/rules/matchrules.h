#pragma once
// Small rules the match set-up, the waiting room and the result and
// tournament screens share: tests of the match kind, the league-grade codes
// handed to the engine, the AI difficulty rows, the captions of cup and
// Asian champions-league rounds, the result summary taken from a finished
// match record, the special event team of a match record, the record of
// in-match attribute checks and two text conversions.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/leaguerecords.h"
#include "engine/interface/parmatch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class COBPermanentData;

// What the rules read of the game context.
struct SMatchKindContext
{
    std::uint8_t matchKind = 0;
    std::uint8_t secondMatchKind = 0;
    std::uint32_t oneToOne = 0;
    std::uint32_t worldTour = 0;
    ZXStringW text;
    int higherGrade = 0; // the higher and the lower of the two sides' league grades
    int lowerGrade = 0;
};

bool IsLeagueSideMatch(const SMatchKindContext& c);
bool IsOneToOneKind3(const SMatchKindContext& c);
bool IsMatchKind124(const SMatchKindContext& c);
bool IsEvenKind2To8(int value);
// 1 -> 2, 2 -> 3, 0, 4 and 5 -> 1, 3 and 6 to 255 -> 0.
int MatchKindToEngineKind(std::uint8_t matchKind);
ZXStringW GetContextText(const SMatchKindContext& c);

// League-grade codes: grade g (0 to 19) is coded 5g to 5g+4; 77 ('M')
// stands for grade 20.
constexpr std::uint8_t kTopGradeCode = 77;
constexpr int kTopGrade = 20;
std::uint8_t HigherGradeCodeTop(const SMatchKindContext& c);
std::uint8_t HigherGradeCodeSecond(const SMatchKindContext& c);
std::uint8_t HigherGradeCodeBottom(const SMatchKindContext& c);
std::uint8_t LowerGradeCodeTop(const SMatchKindContext& c);
std::uint8_t LowerGradeCodeSecond(const SMatchKindContext& c);
std::uint8_t LowerGradeCodeBottom(const SMatchKindContext& c);
bool IsGradeBottomCode(std::uint8_t code);
bool IsGradeTopCode(std::uint8_t code);

// The difficulty row at the index: a negative index reads row 0, one past
// the last row the last row; an empty table gives the default settings
// (id 0). Null store: the process's.
std::uint32_t GetDifficultyRowId(int index, const COBPermanentData* store = nullptr);
const Tarn::SDifficultySettings& GetDifficultySettings(int index, const COBPermanentData* store = nullptr);

// Round captions (empty for stages and groups outside the lists).
ZXStringW AFCRoundTitle(int inSeason, int stage, int group, int dayOrLeg);
ZXStringW CupKnockout3Title(int stage, int leg);
ZXStringW CupGroupTitle(int group, int day);
ZXStringW CupKnockout4Title(int stage, int leg);

// What the result screens take of a finished match record.
struct SMatchPlayerSummary
{
    std::int32_t words[4] = {}; // at 1668 .. 1680
    std::uint8_t stats[180] = {};
    std::uint8_t bytes[3] = {}; // at 2063, 2064, 2072
    std::int32_t five[5] = {};
    std::int32_t last = 0; // at 2200
};
struct SMatchSideSummary
{
    std::int32_t teamId = 0;
    std::int16_t value = 0; // the signed 16-bit value of the chosen entry, or the word at 74332
    std::int32_t index = 0;
    std::uint8_t block[100] = {};
    std::vector<SMatchPlayerSummary> players;
    std::vector<std::int32_t> list; // at 74272, as many as the count at 74268
};
struct SMatchResultSummary
{
    std::int32_t first = 0, second = 0; // the words at 157140 and 160904
    bool ownSideFirst = true;           // the own-side-second flag was 0
    SMatchSideSummary sides[2];
    std::uint8_t block76[76] = {};
    std::vector<std::array<std::int32_t, 7>> list7;
    std::vector<std::array<std::int32_t, 3>> list3a;
    std::vector<std::array<std::int32_t, 2>> list2;
    std::vector<std::array<std::int32_t, 3>> list3b;
    bool flag = false;
};
// Reads the summary from the record's bytes (the match record's layout,
// little-endian). List counts are clamped to their list's room in the
// record; a count of 0 or less copies nothing. False when the bytes are
// fewer than a match record.
bool BuildMatchResultSummary(const std::uint8_t* record, std::size_t size, bool ownSideSecond, bool extra,
                             SMatchResultSummary& out);

// The special event team in a match record's team block. The slot names
// the block (null: the alternative record), the team, its kind and flags.
struct STeamFileRecord
{
    std::int32_t id = 0;
    std::uint8_t a = 0, b = 0;
    std::int32_t c = 0, d = 0;
    char folder[256] = {};
};
struct SAltTeamRecord
{
    std::int32_t id = 0;
    std::int32_t kindWord = 0;
    std::int32_t kit = 0;
    char folder[128] = {};
    STeamFileRecord file;
};
struct SSpecialTeamSlot
{
    std::uint16_t selector = 0;
    std::uint8_t* block = nullptr; // a team side of a match record (its bytes), or null
    std::size_t blockSize = 0;
    SAltTeamRecord* alternative = nullptr;
    std::int32_t teamId = 0;
    std::int32_t kind = 0;
    bool flag = false;
    bool evenSide = false;
};
struct STeamInfo
{
    std::int16_t values[3] = {};
    std::int32_t word = 0;
};
struct SSpecialTeamOut
{
    std::int32_t teamId = 0;
    bool flagInverted = false;
    std::int16_t values[3] = {};
    std::int32_t word = 0;
    std::int32_t constant = 0;
    bool special = false;
    int mode = -1;
};
constexpr std::int32_t kSpecialTeamBase = 950000;
constexpr std::int32_t kSpecialKindBase = 900000;
void SetupSpecialTeam(const SSpecialTeamSlot& slot, int b, const STeamInfo* info, SSpecialTeamOut& out,
                      const COBPermanentData* store = nullptr);

// "DEFAULT" into the 32-byte buffer; returns it.
char* SetDefaultName(char (&buffer)[32]);
// At most n wide characters, the last always 0; invalid sequences become
// U+FFFD. Returns the buffer.
char16_t* Utf8ToWide(std::size_t n, char16_t* buffer, const char* utf8);

// The record of in-match attribute checks: filled by the match bridge and
// reported at most every 20,000 ms while its switch is on.
class PlayerAttributesCheck : public TAutoSingleton<PlayerAttributesCheck>
{
public:
    struct FormationAttributes
    {
        std::int16_t values[23] = {};
    };
    static constexpr std::uint32_t kReportIntervalMs = 20000;
    PlayerAttributesCheck();
    virtual ~PlayerAttributesCheck() = default;
    std::uint32_t reportSwitch = 0;
    std::uint32_t lastReportTick = 0;
    ZMap<long, FormationAttributes, long> formations;
    ZMap<long, ZArray<short>, long> attributes;
};

OBMMComTeam* AppendComTeam(ZList<OBMMComTeam>& list);
