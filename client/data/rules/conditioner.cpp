/*
 * Decides whether a clause holds for a squad player or for a coming match. The clause's type text
 * is parsed to a number, the factory's table turns that number into a new conditioner, and the
 * conditioner compares the clause's parameters with the player, his record in the static data or
 * the match context. The tests are small stateless functors generated by macros, and two class
 * templates wrap them with the shared null and record checks. CheckDeckClause and
 * CheckAbilityClause are the entry points, and they treat an unknown type in opposite ways: it
 * fails a deck clause and passes an ability clause.
 */
#include "client/data/rules/conditioner.h"

#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"

#include <vector>

std::int32_t ParseDigits(std::u16string_view text)
{
    std::uint64_t v = 0;
    int digits = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            continue;
        // Leading zeros count as digits too, so 00000000001 gives -1 and not 1. The limit also
        // keeps the sum far below what 64 bits can hold.
        if (++digits > 10)
            return -1;
        v = v * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    // Ten digits can exceed 32 bits, and the value is then cut to its low 32: 4294967295 comes out
    // as -1 and 4294967296 as 0. A minus sign is dropped like any other character, so -5 reads as
    // 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

namespace {

const COBPermanentData* DataOr(const COBPermanentData* data)
{
    return data ? data : COBPermanentData::Published();
}

std::int32_t P1(const SConditionClause& c) { return ParseDigits(View(c.param1)); }
std::int32_t P2(const SConditionClause& c) { return ParseDigits(View(c.param2)); }

// Both bounds are 16-bit: p1 cut, and p2 + 1 cut, so p2 = 32767 makes an
// upper bound of -32768 that no value is below.
bool InRange16(const SConditionClause& c, std::int32_t v)
{
    const std::int16_t lo = static_cast<std::int16_t>(P1(c));
    // The upper bound is made exclusive by adding one, so 180 and 185 admit 180 to 185. The
    // addition is unsigned because 2147483647 + 1 would overflow a signed int. A second parameter
    // of more than ten digits is -1, which makes the bound 0, so with a lower bound of 0 nothing
    // passes.
    const std::int16_t hi = static_cast<std::int16_t>(static_cast<std::uint32_t>(P2(c)) + 1u);
    return lo <= v && v < hi;
}

// The comma-separated ids of a list parameter. positiveOnly (base ids):
// every piece is read and only ids above 0 kept; otherwise every id is
// kept but the list ends at the first empty piece.
bool ListHolds(std::u16string_view list, std::int32_t id, bool positiveOnly)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(u',', start);
        const std::u16string_view piece =
            list.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start);
        // In the list 5,,7 this ends the search after 5, so id 7 is not found; with positiveOnly
        // the loop goes on and finds it. An empty list or a leading comma fails at once for the
        // same reason.
        if (piece.empty() && !positiveOnly)
            return false;
        const std::int32_t v = ScanInt(piece);
        // With positiveOnly an id of 0 can never match. The base id test relies on this, because
        // it passes 0 for a player without a record.
        if ((!positiveOnly || v > 0) && v == id)
            return true;
        if (comma == std::u16string_view::npos)
            return false;
        // After a trailing comma start equals the length of the list. That is still a valid
        // position for substr, which then gives an empty last piece.
        start = comma + 1;
    }
}

// Only the name is lowered here, so the needle must arrive in lower case. The lowered copy needs
// its own variable because n is a view into it. An empty needle matches only an empty name, where
// a plain prefix test would match every name. A name shorter than the needle is compared whole and
// fails.
bool BeginsWith(const ZXStringW& name, std::u16string_view needle)
{
    const ZXStringW lower = LowerText(View(name));
    const std::u16string_view n = View(lower);
    if (needle.empty())
        return n.empty();
    return n.substr(0, needle.size()) == needle;
}

// A player test on the squad player and, when it needs one, his record in
// the player table.
template <bool NeedsRecord, class Test>
class PlayerTest : public ConditionerBase
{
public:
    bool Check(const SConditionClause& clause, const OBMMPlayer* player, const void*, const void*) const override
    {
        if (!player)
            return false;
        const OBPlayer* record = data ? data->FindPlayer(static_cast<std::int32_t>(player->playerId)) : nullptr;
        // Tests declared with needsRecord true may therefore use r without a check, and d as well,
        // since a record can only have come from non-null data. Tests declared with false must
        // handle null for both.
        if (NeedsRecord && !record)
            return false;
        return Test {}(clause, *player, record, data);
    }
};

template <class Test>
class MatchTest : public ConditionerWaitingRoom
{
public:
    using ConditionerWaitingRoom::Check;
    // Overriding one Check would hide the player overload of the same name, hence the using
    // declaration above. A null context fails before the test runs, so the match expressions can
    // use m freely.
    bool Check(const SConditionClause& clause, const SMatchContext* context) const override
    {
        return context && Test {}(clause, *context, data);
    }
};

std::int32_t TeamOf(const OBMMPlayer& p, const COBPermanentData* d)
{
    // Gives 0 without data, the number the team and league tests then compare with the parameter.
    return d ? d->FindTeamOfPlayer(static_cast<std::int32_t>(p.playerId), 1) : 0;
}

// Each test: (clause, squad player, record or null, data or null).
#define PLAYER_TEST(Name, needsRecord, expr)                                                                  \
    struct Name##Test                                                                                         \
    {                                                                                                         \
        bool operator()(const SConditionClause& c, const OBMMPlayer& p, const OBPlayer* r,                    \
                        const COBPermanentData* d) const                                                      \
        {                                                                                                     \
            (void)c, (void)p, (void)r, (void)d;                                                               \
            return expr;                                                                                      \
        }                                                                                                     \
    };                                                                                                        \
    using Name = PlayerTest<needsRecord, Name##Test>;

// Each expression is a single macro argument, so a comma in it must stand inside round brackets.
// Braces do not protect it: a declaration such as int a, b; inside one of the lambdas would split
// the argument and break the build.
PLAYER_TEST(DeckConditionerRoster, true, r->playerClass == P1(c))
PLAYER_TEST(DeckConditionerSeason, true, r->playerClass == 10 || r->playerClass == 11)
PLAYER_TEST(DeckConditionerNationality, true, r->nationality == P1(c))
PLAYER_TEST(DeckConditionerLeagueNationality, false, [&] {
    if (!d)
        return false;
    // Finds the team through the record's linkedPlayerId, where TeamOf uses the squad player's own
    // id. A missing record does not fail by itself; the lookup then runs with id 0.
    const OBLeague* l = d->FindLeague(d->GetLeagueOfTeam(d->FindTeamOfPlayer(r ? r->linkedPlayerId : 0, 1)));
    return l && l->valueD == P1(c);
}())
PLAYER_TEST(DeckConditionerContinent, true, [&] {
    // No null check on d is needed here, because this test requires a record.
    const OBCountry* country = d->FindCountry(r->nationality);
    return country && country->areaCode == P1(c);
}())
PLAYER_TEST(DeckConditionerLeagueBaseId, false, [&] {
    // A player whose league is not found fails whatever the parameter, even 0. The plain league
    // test below differs: it compares the league number itself, so 0 can match a team in no
    // league.
    const OBLeague* l = d ? d->FindLeague(d->GetLeagueOfTeam(TeamOf(p, d))) : nullptr;
    return l && l->valueB == P1(c);
}())
PLAYER_TEST(DeckConditionerTeamBaseId, false, [&] {
    const OBTeam* t = d ? d->FindTeam(TeamOf(p, d)) : nullptr;
    return t && t->valueA == P1(c);
}())
PLAYER_TEST(DeckConditionerLeague, false, (d ? d->GetLeagueOfTeam(TeamOf(p, d)) : 0) == P1(c))
PLAYER_TEST(DeckConditionerTeam, false, TeamOf(p, d) == P1(c))
PLAYER_TEST(DeckConditionerPlayerBaseId, false, ListHolds(View(c.param1), r ? r->linkedPlayerId : 0, true))
PLAYER_TEST(DeckConditionerPlayerId, false,
            ListHolds(View(c.param1), static_cast<std::int32_t>(p.playerId), false))
PLAYER_TEST(DeckConditionerPreferredPosition, false, p.baseStats.preferredPosition == P1(c))
PLAYER_TEST(DeckConditionerPreferredSimplePosition, false, ::GetPositidaZuri(p.baseStats.preferredPosition) == P1(c))
PLAYER_TEST(DeckConditionerPreferredFoot, true, r->preferredFoot == P1(c))
PLAYER_TEST(DeckConditionerHeight, true, InRange16(c, r->height))
PLAYER_TEST(DeckConditionerWeight, true, InRange16(c, r->weight))
PLAYER_TEST(DeckConditionerBirthdayYear, true, InRange16(c, r->birthDate.wYear))
PLAYER_TEST(DeckConditionerBirthdayMonth, true, InRange16(c, r->birthDate.wMonth))
PLAYER_TEST(DeckConditionerBirthdayDay, true, InRange16(c, r->birthDate.wDay))
PLAYER_TEST(DeckConditionerGamePlayed, false, InRange16(c, static_cast<std::int32_t>(p.baseStats.gamesPlayed)))
PLAYER_TEST(DeckConditionerPlayerLevel, false, InRange16(c, static_cast<std::int32_t>(p.levelIndex + 1)))
PLAYER_TEST(DeckConditionerStrength, false, 100 - p.status.fatigue >= P1(c))
// Unsigned: a parameter of -1 (more than ten digits) never passes.
PLAYER_TEST(DeckConditionerCondition, false, p.status.condition >= static_cast<std::uint32_t>(P1(c)))
PLAYER_TEST(DeckConditionerSimplePosition, false, ::GetPositidaZuri(p.positions[0]) == P1(c))
PLAYER_TEST(DeckConditionerName, true, [&] {
    // Keeps the lowered text alive while needle views it.
    const ZXStringW needleText = LowerText(View(c.param1));
    const std::u16string_view needle = View(needleText);
    // Mode 1 looks at the first name, 2 at the last name and 3 at either. An empty second
    // parameter parses to 0 and so fails like any other mode.
    switch (P2(c)) {
    case 1: return BeginsWith(r->firstName, needle);
    case 2: return BeginsWith(r->lastName, needle);
    case 3: return BeginsWith(r->firstName, needle) || BeginsWith(r->lastName, needle);
    default: return false;
    }
}())
#undef PLAYER_TEST

#define MATCH_TEST(Name, expr)                                                                                \
    struct Name##Test                                                                                         \
    {                                                                                                         \
        bool operator()(const SConditionClause& c, const SMatchContext& m, const COBPermanentData* d) const   \
        {                                                                                                     \
            (void)d;                                                                                          \
            return expr;                                                                                      \
        }                                                                                                     \
    };                                                                                                        \
    using Name = MatchTest<Name##Test>;

bool LeagueBaseIdIs(const COBPermanentData* d, std::uint32_t team, std::int32_t want)
{
    // A team that belongs to no known league gives a null record and so a false answer, even when
    // the wanted id is 0.
    const OBLeague* l = d ? d->FindLeague(d->FindLeagueOfTeam(static_cast<std::int32_t>(team))) : nullptr;
    return l && l->valueB == want;
}

bool TeamBaseIdIs(const COBPermanentData* d, std::uint32_t team, std::int32_t want)
{
    const OBTeam* t = d ? d->FindTeam(static_cast<std::int32_t>(team)) : nullptr;
    return t && t->valueA == want;
}

MATCH_TEST(AbilityConditionerGameType, static_cast<std::int32_t>(m.gameType) == P1(c))
MATCH_TEST(AbilityConditionerMyTeamLeague, LeagueBaseIdIs(d, m.ownTeam, P1(c)))
MATCH_TEST(AbilityConditionerOppoTeamLeague, LeagueBaseIdIs(d, m.opponentTeam, P1(c)))
MATCH_TEST(AbilityConditionerMyTeam, TeamBaseIdIs(d, m.ownTeam, P1(c)))
MATCH_TEST(AbilityConditionerOppoTeam, TeamBaseIdIs(d, m.opponentTeam, P1(c)))
#undef MATCH_TEST

template <class T>
ConditionerBase* Make()
{
    return new T;
}

} // namespace

ConditionerFactory::ConditionerFactory()
{
    // The numbers are what the clause texts contain, so changing one changes which test existing
    // clauses run. They have gaps: 20 to 22 and 27 to 29, for example, have no entry, and a clause
    // with such a number counts as an unknown type.
    const std::pair<ConditionerTypeName, Creator> table[] = {
        {1, &Make<DeckConditionerRoster>},
        {2, &Make<DeckConditionerSeason>},
        {3, &Make<DeckConditionerNationality>},
        {4, &Make<DeckConditionerLeagueNationality>},
        {5, &Make<DeckConditionerContinent>},
        {6, &Make<DeckConditionerLeagueBaseId>},
        {7, &Make<DeckConditionerTeamBaseId>},
        {8, &Make<DeckConditionerLeague>},
        {9, &Make<DeckConditionerTeam>},
        {10, &Make<DeckConditionerPlayerBaseId>},
        {11, &Make<DeckConditionerPlayerId>},
        {12, &Make<DeckConditionerPreferredPosition>},
        {13, &Make<DeckConditionerPreferredSimplePosition>},
        {14, &Make<DeckConditionerPreferredFoot>},
        {15, &Make<DeckConditionerHeight>},
        {16, &Make<DeckConditionerWeight>},
        {17, &Make<DeckConditionerBirthdayYear>},
        {18, &Make<DeckConditionerBirthdayMonth>},
        {19, &Make<DeckConditionerBirthdayDay>},
        {23, &Make<DeckConditionerGamePlayed>},
        {24, &Make<DeckConditionerPlayerLevel>},
        {25, &Make<DeckConditionerStrength>},
        {26, &Make<DeckConditionerCondition>},
        {30, &Make<DeckConditionerSimplePosition>},
        {31, &Make<DeckConditionerName>},
        {100, &Make<AbilityConditionerGameType>},
        {101, &Make<AbilityConditionerMyTeamLeague>},
        {102, &Make<AbilityConditionerOppoTeamLeague>},
        {103, &Make<AbilityConditionerMyTeam>},
        {104, &Make<AbilityConditionerOppoTeam>},
    };
    for (const auto& [type, create] : table)
        m_creators.SetAt(type, create);
}

ConditionerBase* ConditionerFactory::Create(ConditionerTypeName type, const COBPermanentData* data) const
{
    const Creator* create = m_creators.Lookup(type);
    if (!create)
        return nullptr;
    // The new object has a reference count of 0, so the caller must put it in a ZRef at once or it
    // is never released. Its data is set afterwards because the creators take no arguments; the
    // pointer is not owned, and the data must outlive the conditioner.
    ConditionerBase* c = (*create)();
    c->data = DataOr(data);
    return c;
}

bool CheckDeckClause(const SConditionClause& clause, const OBMMPlayer* player, const void* value1, const void* value2,
                     const COBPermanentData* data)
{
    // The ZRef frees the conditioner when the function returns. An empty type parses to 0, which
    // is not in the table, so the clause fails. A match type does create an object, but its player
    // overload answers false.
    const ZRef<ConditionerBase> c = ConditionerFactory::GetInstance()->Create(ParseDigits(View(clause.type)), data);
    return c && c->Check(clause, player, value1, value2);
}

bool CheckAbilityClause(const SConditionClause& clause, const SMatchContext* context, const COBPermanentData* data)
{
    // Comes before the type lookup, so a null context fails even a clause whose unknown type would
    // otherwise pass.
    if (!context)
        return false;
    const ZRef<ConditionerBase> c = ConditionerFactory::GetInstance()->Create(ParseDigits(View(clause.type)), data);
    if (!c)
        return true;
    // The kind of test has to be found out at run time, because a match test called through the
    // player overload would always say false. A player test gets the context's player, and if that
    // is null it fails.
    if (auto* match = dynamic_cast<const ConditionerWaitingRoom*>(c.get()))
        return match->Check(clause, context);
    return c->Check(clause, context->player, context->value1, context->value2);
}
