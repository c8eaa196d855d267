// The league news items 0-69.
#include "client/data/managers/newsitems.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/net/handlertexts.h"

#include <cstdlib>
#include <deque>
#include <optional>

namespace {

// Builds the title, text and third text of the league news items 0-69 from a news table entry, the
// item's parameters and the player's league data. A text request lands in one shared Compose,
// which picks a composer by id range; the composer returns a result that says whether the table
// text stands, is formatted, is replaced or stays empty. League state is read through the data
// source g_data points to, names through the published permanent data store, both at the moment of
// the request. One class per id is generated from a list and reaches the news factory through a
// creator table, so RegisterLeagueNewsItems has to run before items can be created from these
// creators.
INewsItemData g_defaultData;
// Points to the default source until SetNewsItemData replaces it. It is not owned and not checked
// for null where it is used, so it must point to a live object whenever an item is composed.
INewsItemData* g_data = &g_defaultData;

enum class ESlot
{
    Title,
    Text,
    Third
};

// Format arguments whose texts live as long as the list.
class CArgs
{
public:
    CArgs& Text(const ZXStringW& s)
    {
        m_texts.push_back(s);
        // The argument takes the pointer of the stored copy, not of the parameter, which may be a
        // temporary. A null string becomes an empty text, so the formatter gets a valid pointer.
        m_args.emplace_back(m_texts.back().c_str() ? m_texts.back().c_str() : u"");
        return *this;
    }
    CArgs& Text(const char16_t* s) { return Text(ZXStringW(s)); }
    CArgs& Text(const std::u16string& s) { return Text(ZXStringW(s.c_str(), static_cast<int>(s.size()))); }
    CArgs& Int(std::int32_t v)
    {
        m_args.emplace_back(v);
        return *this;
    }
    CArgs& Dec(double v)
    {
        m_args.emplace_back(v);
        return *this;
    }
    // Returns a copy of the arguments while their texts stay in this object. The object therefore
    // has to live until the formatting is done; a temporary does so when Take is called inside the
    // formatting call itself.
    std::vector<ZFormatArg> Take() { return m_args; }

private:
    // A deque keeps its elements in place when more are pushed at the end, so pointers handed to
    // earlier arguments stay good. A vector would move the strings when it grows.
    std::deque<ZXStringW> m_texts;
    std::vector<ZFormatArg> m_args;
};

std::u16string Plain(const ZXStringW& s) { return std::u16string(s.c_str() ? s.c_str() : u"", s.GetLength()); }

// The source text serves as the key for Localized, and the translated text is then used as the
// format. A translation must keep the same placeholders in the same order.
ZXStringW Format1(const char16_t* source, const ZFormatArg& a)
{
    const std::u16string f = Localized(source);
    return ComposeNewsText(ZXStringW(f.c_str(), static_cast<int>(f.size())), {a});
}
ZXStringW Format2(const char16_t* source, const ZFormatArg& a, const ZFormatArg& b)
{
    const std::u16string f = Localized(source);
    return ComposeNewsText(ZXStringW(f.c_str(), static_cast<int>(f.size())), {a, b});
}
ZXStringW Loc(const char16_t* source)
{
    const std::u16string f = Localized(source);
    return ZXStringW(f.c_str(), static_cast<int>(f.size()));
}

// A match's goals of its first and second team: the two score fields of
// each side added.
int Goals1(const OBMatchEntry& m) { return m.homeGoals + m.extra[0]; }
int Goals2(const OBMatchEntry& m) { return m.awayGoals + m.extra[1]; }
// Gives the home team whenever the given team is not the home one, so the caller has to pass a
// team that plays in this match.
std::int32_t Other(const OBMatchEntry& m, std::int32_t team) { return m.home == team ? m.away : m.home; }

// Everything one composition reads.
struct SCompose
{
    CLeagueNews& item;
    std::uint32_t colour;
    const COBPermanentData* store;
    std::vector<std::int32_t> p; // P1 is p[0]

    ZXStringW C() const { return ColorToNameW(colour); }
    // Parameters count from 1, and a missing one reads as 0 instead of failing. With p = {7, 9},
    // P(2) is 9 and P(3) is 0; the composers rely on this to read optional parameters without
    // checking the size.
    double P(int n) const { return n >= 1 && static_cast<std::size_t>(n) <= p.size() ? p[n - 1] : 0; }
    std::int32_t Pi(int n) const { return static_cast<std::int32_t>(P(n)); }
    // A negative id gives an empty name, which lets callers pass -1 for a place with no team.
    ZXStringW Team(std::int32_t id) const { return id < 0 || !store ? ZXStringW() : store->GetTeamName(id); }
    ZXStringW MyTeam() const { return Team(g_data->MyTeamId()); }
    ZXStringW Player(std::int32_t id) const { return store ? store->GetPlayerDisplayName(id) : ZXStringW(); }
    ZXStringW Nick() const { return g_data->Nickname(); }
    ZXStringW League() const { return store ? store->GetLeagueName(g_data->LeagueId()) : ZXStringW(); }
    // No value means the store or the formation is missing; callers then leave the whole slot
    // empty rather than print a sentence without a name.
    std::optional<ZXStringW> Formation(std::int32_t id) const
    {
        const OBFormation* f = store ? store->FindFormation(id) : nullptr;
        if (!f)
            return std::nullopt;
        return f->name;
    }
    // The n ids of the condition layout (P3 onwards; P2 is n).
    std::vector<std::int32_t> Listed() const
    {
        std::vector<std::int32_t> ids;
        // The count comes from the item's parameters, so the loop also stops at the end of the
        // list. With p = {x, 2, 10, 11} the result is {10, 11}; a count of 5 with the same list
        // gives the same two ids, and a count of 0 or less gives none.
        const std::int32_t n = Pi(2);
        for (std::int32_t i = 0; i < n && static_cast<std::size_t>(i) + 2 < p.size(); ++i)
            ids.push_back(p[static_cast<std::size_t>(i) + 2]);
        return ids;
    }
    ZXStringW Names(const std::vector<std::int32_t>& ids) const
    {
        ZXStringW out;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            out += Player(ids[i]);
            // The separator goes between names, not after the last: three ids give "a, b, c".
            if (i + 1 < ids.size())
                out += u", ";
        }
        return out;
    }
};

// The cup view of one item: the state less 1, the schedule, the current
// match and the standings rebuilt per round.
struct SCup
{
    bool asian = false;
    // Round, group and day, counted from 0, while the state they come from counts from 1.
    std::int32_t R = 0, G = 0, D = 0;
    std::int32_t own = 0;
    // The methods below dereference it unchecked. LoadCup keeps that valid by handing out an SCup
    // only when the schedule exists.
    const OBCupSchedule* schedule = nullptr;

    int Size(std::int32_t r) const { return asian ? AsianCupRoundSize(r) : CupRoundSize(r); }
    const OBMatchEntry* Match(std::int32_t r, std::int32_t g, int day, std::int32_t team) const
    {
        return FindCupTeamMatch(*schedule, r, g, day, team);
    }
    const OBMatchEntry* Current() const { return Match(R, G, D, own); }
    // Day 0 of the current round and group, whatever the current day is; the second leg news needs
    // the first result.
    const OBMatchEntry* FirstLeg() const { return Match(R, G, 0, own); }
    // Every team of every group of the round, with the results played.
    OBGroupStandings Standings(std::int32_t r) const
    {
        OBGroupStandings all, played;
        // The first table supplies a row for each team, the second the rows with results. Copying
        // the second over the first leaves teams without a result in the table, so they can still
        // be ranked and listed.
        BuildGroupTable(*schedule, r, true, all);
        BuildGroupTable(*schedule, r, false, played);
        for (auto& g : played)
            for (auto& t : g.value)
                all.GetOrAdd(g.key).GetOrAdd(t.key) = t.value;
        return all;
    }
    // The team the team beat on day 0 of round r; nullopt when its group
    // or its match is missing.
    std::optional<std::int32_t> Beaten(std::int32_t team, std::int32_t r) const
    {
        // The group is looked up per round because a team can sit in a different group in each
        // one.
        const std::int32_t g = FindCupGroupOfTeam(*schedule, r, team);
        if (g < 0)
            return std::nullopt;
        const OBMatchEntry* m = Match(r, g, 0, team);
        if (!m)
            return std::nullopt;
        // The score is not examined: callers ask about a team known to have gone on from round r,
        // so the team it met there is the beaten one.
        return Other(*m, team);
    }
    // Expects the standings of round 0, since the group is looked up in that round. A team without
    // a group or table gets rank 0.
    int Rank(const OBGroupStandings& round0, std::int32_t team) const
    {
        const std::int32_t g = FindCupGroupOfTeam(*schedule, 0, team);
        const auto* table = g < 0 ? nullptr : round0.Lookup(g);
        return table ? RankInTable(*table, team, false) : 0;
    }
};

// Gathers the data that the cup texts share. Without a league context or a schedule there is
// nothing to describe, and the caller shows an empty slot.
std::optional<SCup> LoadCup(bool asian)
{
    SCup c;
    c.asian = asian;
    std::int32_t r = 0, g = 0, d = 0;
    if (!g_data->CupState(r, g, d))
        return std::nullopt;
    // Turns the 1-based state into indices: a state of round 4, group 2, day 1 becomes R = 3, G =
    // 1, D = 0.
    c.R = r - 1;
    c.G = g - 1;
    c.D = d - 1;
    c.own = g_data->MyTeamId();
    c.schedule = g_data->CupSchedule(asian);
    if (!c.schedule)
        return std::nullopt;
    return c;
}

// The slot's outcome: the table's text as it stands, an empty text, or the
// table's text formatted with the arguments.
struct SResult
{
    enum
    {
        // The default kind, so a plain SResult {} means that the table text is shown as it stands,
        // without going through the formatter.
        Table,
        Empty,
        Formatted,
        Own, // text already composed
    } kind = Table;
    CArgs args;
    ZXStringW own;
};

// Differs from SResult {}: the slot is shown blank here, while the default shows the table text.
// Used when data that the sentence needs is missing.
SResult Empty()
{
    SResult r;
    r.kind = SResult::Empty;
    return r;
}
SResult With(CArgs a)
{
    SResult r;
    r.kind = SResult::Formatted;
    r.args = std::move(a);
    return r;
}
// For text already run through the formatter. Compose copies it straight out, so names inside it
// are not read as format text a second time.
SResult Own(ZXStringW text)
{
    SResult r;
    r.kind = SResult::Own;
    r.own = std::move(text);
    return r;
}

// The same slot choice serves both the plain and the formatted result.
ZXStringW SlotFormat(const SLeagueNewsInfo& info, ESlot slot)
{
    return slot == ESlot::Title ? info.title : slot == ESlot::Text ? info.text : info.thirdText;
}

// Items 0-37.
SResult ComposePlayerNews(int id, ESlot slot, SCompose& s, const SLeagueNewsInfo& info)
{
    // The colour goes in as a text argument ahead of the values it colours. In the cases below the
    // order and number of arguments must match the placeholders of that id's table text, so a
    // change on one side needs the same change on the other.
    const ZXStringW C = s.C();
    const bool title = slot == ESlot::Title, text = slot == ESlot::Text, third = slot == ESlot::Third;
    switch (id) {
    case 0:
        if (text)
            return With(CArgs().Text(C).Text(s.Nick()).Text(C).Text(s.MyTeam()));
        break;
    case 1:
        if (text) {
            std::vector<std::int32_t> ids;
            // This item has its own layout: the count is P1 and the ids start at P2, unlike
            // Listed, where the count is P2. With p = {2, 10, 11} the ids are 10 and 11.
            for (std::int32_t i = 0; i < s.Pi(1) && static_cast<std::size_t>(i) + 1 < s.p.size(); ++i)
                ids.push_back(s.p[static_cast<std::size_t>(i) + 1]);
            return With(CArgs().Text(C).Text(s.Names(ids)));
        }
        break;
    case 2:
        if (text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))));
        break;
    case 3:
    case 4:
        if (title || text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))));
        break;
    case 6:
        if (title)
            return With(CArgs().Text(C).Dec(s.P(1)));
        if (text)
            return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Dec(s.P(1)));
        break;
    case 7:
        if (text)
            return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Text(s.Team(s.Pi(1))));
        break;
    case 8:
        if (title)
            return With(CArgs().Text(C).Text(s.Nick()).Text(C).Dec(s.P(1)));
        if (text)
            return With(CArgs().Text(C).Text(s.Team(s.Pi(2))).Text(C).Text(s.MyTeam()).Text(C).Dec(s.P(1)));
        break;
    case 9:
        if (title)
            return With(CArgs().Text(C).Text(s.MyTeam()));
        if (text)
            return With(
                CArgs().Text(C).Text(s.MyTeam()).Text(C).Text(s.Nick()).Text(C).Text(s.League()).Text(C).Dec(s.P(1)));
        break;
    case 10:
        if (title)
            return With(CArgs().Text(C).Text(s.Team(s.Pi(1))).Text(C).Text(s.Player(s.Pi(2))));
        if (text)
            return With(CArgs().Text(C).Text(s.Team(s.Pi(1))).Text(C).Text(s.Player(s.Pi(2))).Text(C).Text(s.MyTeam()));
        break;
    case 11:
        if (title)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))));
        // The player is passed twice because the formatter takes one argument per placeholder and
        // the text names him in two places.
        if (text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))).Text(C).Text(s.Player(s.Pi(1))));
        break;
    case 12:
        if (title)
            return With(CArgs().Text(C).Text(s.MyTeam()));
        if (text)
            return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Text(s.MyTeam()));
        break;
    case 13:
    case 14:
        if (title)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))));
        if (text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))).Text(C).Text(s.MyTeam()));
        break;
    case 15:
        if (title)
            return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Text(s.League()));
        if (text)
            return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Text(s.League()).Text(C).Text(s.MyTeam()));
        break;
    case 16:
        if (title)
            return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Dec(s.P(1)));
        if (text)
            return With(CArgs().Text(C).Text(s.League()).Text(C).Text(s.MyTeam()).Text(C).Dec(s.P(1)));
        break;
    case 17:
    case 33:
    case 35:
        if (third)
            return With(CArgs().Text(kNewsLPIcon));
        break;
    case 18: {
        // The club is looked up when the text is composed, not stored in the item, so the text
        // follows the store's current data. Without a store the id is 0 and the club name comes
        // out empty.
        const std::int32_t club = s.store ? s.store->FindTeamOfPlayer(s.Pi(1), 1) : 0;
        if (title)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))).Text(C).Text(s.Team(club)));
        if (text)
            return With(
                CArgs().Text(C).Text(s.Player(s.Pi(1))).Text(C).Text(s.Team(club)).Text(C).Text(s.MyTeam()));
        break;
    }
    case 19:
    case 20:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
        if (title || text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(3))));
        // Title and text have returned above, so from here on this is the third slot. Item 19
        // shows the bare icon, item 20 adds the player and a countdown, and the others show the
        // down icon with the player.
        if (id == 19)
            return With(CArgs().Text(kNewsConditionUpIcon));
        if (id == 20)
            return With(CArgs()
                            .Text(kNewsConditionUpIcon)
                            .Text(C)
                            .Text(s.Player(s.Pi(3)))
                            .Text(C)
                            .Int(11 - static_cast<std::int32_t>(s.item.age)));
        return With(CArgs().Text(kNewsConditionDownIcon).Text(C).Text(s.Player(s.Pi(3))));
    case 21:
        if (title || text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(1))));
        // Shows the remaining count next to its fixed total: at age 1 it reads 5 and 5, at age 2
        // it reads 4 and 5.
        return With(CArgs()
                        .Text(kNewsConditionUpIcon)
                        .Text(C)
                        .Text(s.Player(s.Pi(1)))
                        .Text(C)
                        .Int(6 - static_cast<std::int32_t>(s.item.age))
                        .Text(C)
                        .Int(5));
    case 22:
    case 24:
    case 25:
    case 26:
    case 27: {
        // Leaving the switch returns the default result, so the title is the table text
        // unformatted.
        if (title)
            break;
        if (text && id != 27)
            return With(CArgs().Text(C).Text(s.Names(s.Listed())));
        // Item 27 names two players separately, so it reads the first two listed ids, P3 and P4,
        // directly instead of joining them into one name list.
        if (text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(3))).Text(C).Text(s.Player(s.Pi(4))));
        ZXStringW lines;
        // The table's third text is the format of a single line and is applied once per listed
        // player. Each line ends in a line break, the last one included, and an empty list gives
        // an empty text.
        for (std::int32_t pid : s.Listed()) {
            lines += ComposeNewsText(info.thirdText, CArgs()
                                                         .Text(id == 27 ? kNewsConditionDownIcon : kNewsConditionUpIcon)
                                                         .Text(C)
                                                         .Text(s.Player(pid))
                                                         .Take());
            lines += u"\n";
        }
        return Own(lines);
    }
    case 23:
        if (title)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(3))));
        if (text)
            return With(CArgs().Text(C).Text(s.Player(s.Pi(3))).Text(C).Dec(s.P(4)).Text(C).Text(s.Player(s.Pi(5))));
        return With(CArgs().Text(kNewsConditionUpIcon).Text(C).Text(s.Player(s.Pi(3))));
    case 37: {
        if (title)
            break;
        if (third) {
            // P3 is the player this item affects; 0 means there is none, so the slot stays blank
            // rather than showing an icon without a name.
            if (s.Pi(3) == 0)
                return Empty();
            return With(CArgs().Text(kNewsConditionUpIcon).Text(C).Text(s.Player(s.Pi(3))));
        }
        const std::u16string whole = Plain(info.text);
        // The table text holds two formats in one string, parted by an underscore that is itself
        // not shown. "A_B" splits at position 1 into "A" and "B"; without an underscore the whole
        // text is the first format.
        const std::size_t bar = whole.find(u'_');
        const ZXStringW first(whole.c_str(), static_cast<int>(bar == std::u16string::npos ? whole.size() : bar));
        ZXStringW out = ComposeNewsText(
            first,
            CArgs().Text(C).Dec(s.P(4)).Text(C).Text(s.Team(s.Pi(5))).Text(C).Dec(s.P(6)).Text(C).Dec(s.P(7)).Take());
        // The second part speaks about the player, so it is added only when P3 names one and the
        // table text has a second part. Both halves are formatted on their own, each with just its
        // own arguments.
        if (s.Pi(3) != 0 && bar != std::u16string::npos) {
            const std::u16string rest = whole.substr(bar + 1);
            out += ComposeNewsText(ZXStringW(rest.c_str(), static_cast<int>(rest.size())),
                                   CArgs().Text(C).Text(s.Player(s.Pi(3))).Take());
        }
        return Own(out);
    }
    default:
        break;
    }
    return SResult {};
}

// Items 38-60: the champions cup, the Asian cup and the world tour.
SResult ComposeCupNews(int id, ESlot slot, SCompose& s)
{
    // Neither case takes arguments. Returning here for id 60 also keeps it from being counted
    // among the Asian cup items below.
    if (slot == ESlot::Third || id == 60)
        return SResult {};
    const ZXStringW C = s.C();
    const bool title = slot == ESlot::Title;
    // With 60 gone, this holds for ids 50-59 and selects the schedule and the round sizes.
    const bool asian = id >= 50;
    // Titles that are only the colour need no cup data.
    if (title && (id == 46 || id == 47 || id == 51 || id == 52 || id == 57 || id == 58))
        return With(CArgs().Text(C));
    // These returns stand before LoadCup on purpose: the texts need no schedule, and after it they
    // would come out blank when the cup data is missing.
    if (!title && (id == 46 || id == 47 || id == 57 || id == 58))
        return With(CArgs().Text(C));
    if (title && (id == 38 || id == 39 || id == 44 || id == 45 || id == 49 || id == 50 || id == 55 || id == 56))
        return SResult {};
    // Uses just the team and the nickname, so it too can be shown without cup data.
    if (!title && id == 49)
        return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Text(s.Nick()));

    // From here on the titles and texts need the schedule.
    const std::optional<SCup> loaded = LoadCup(asian);
    if (!loaded)
        return Empty();
    const SCup& cup = *loaded;
    // Elimination news reports the round just lost, which lies one before the current state; the
    // other titles name the current round. Titles end here, so the switch below deals with the
    // text slot alone.
    if (title) // Size(R), or Size(R-1) for the eliminations
        return With(CArgs().Text(C).Int(cup.Size(id == 48 || id == 59 ? cup.R - 1 : cup.R)));

    const auto team = [&](std::int32_t t) { return s.Team(t); };
    switch (id) {
    case 38: {
        const OBGroupStandings round0 = cup.Standings(0);
        const std::int32_t g = FindCupGroupOfTeam(*cup.schedule, 0, cup.own);
        const auto* table = g < 0 ? nullptr : round0.Lookup(g);
        if (!table)
            return Empty();
        std::vector<std::int32_t> others;
        for (const auto& t : *table)
            if (t.key != cup.own)
                others.push_back(t.key);
        // Brings the list to exactly three places, so the fixed indices below are valid. A group
        // with two opponents gets -1 in the last place, which has strength 0 and an empty name.
        others.resize(3, -1);
        int favourite = 0;
        int best = 0;
        for (int i = 0; i < 3; ++i) {
            const int strength = others[i] < 0 ? 0 : GetTeamStatTotal(others[i], false);
            // The comparison is strict, so the first of equal teams stays the favourite: strengths
            // 70, 85, 85 pick index 1. If no strength is above 0, index 0 remains.
            if (strength > best) {
                best = strength;
                favourite = i;
            }
        }
        // Group index 0 gives "A", index 2 gives "C". The second element ends the string.
        const char16_t letterText[2] = {static_cast<char16_t>(u'A' + g), 0};
        const ZXStringW letter(letterText);
        return With(CArgs()
                        .Text(letter)
                        .Text(C)
                        .Text(team(others[0]))
                        .Text(team(others[1]))
                        .Text(team(others[2]))
                        .Text(C)
                        .Text(team(others[favourite])));
    }
    case 39: {
        const OBMatchEntry* m = cup.Current();
        if (!m)
            return Empty();
        // The match is the current one, but both ranks are taken from round 0, the group round
        // both teams came through.
        const OBGroupStandings round0 = cup.Standings(0);
        const std::int32_t opp = Other(*m, cup.own);
        return With(CArgs().Text(C).Int(cup.Rank(round0, cup.own)).Text(C).Text(team(opp)).Text(C).Int(
            cup.Rank(round0, opp)));
    }
    case 40:
    case 51:
    case 41:
    case 52: {
        const OBMatchEntry* m = cup.Current();
        if (!m)
            return Empty();
        const std::int32_t opp = Other(*m, cup.own);
        cup.Standings(cup.R - 1);
        if (id == 41) {
            ZXStringW path;
            // In round 1 the opponent has come from the group round, where there is no single
            // beaten team to name, so the sentence just ends after the opponent. Later rounds add
            // which team it beat and in which round.
            if (cup.R == 1) {
                path = Loc(u"입니다");
            } else {
                const auto beaten = cup.Beaten(opp, cup.R - 1);
                if (!beaten)
                    return Empty();
                // Kept in a local because the argument is built from its pointer, which has to
                // stay valid until Format2 has returned.
                const ZXStringW name = team(*beaten);
                path = Format2(u"로, %d강에서 %s 팀을 꺾고 올라왔습니다", ZFormatArg(cup.Size(cup.R - 1)),
                               ZFormatArg(name.c_str()));
            }
            return With(CArgs()
                            .Text(C)
                            .Int(cup.Size(cup.R))
                            .Text(C)
                            .Text(team(opp))
                            .Text(path)
                            .Text(C)
                            .Text(team(s.Pi(1)))
                            .Text(C)
                            .Dec(s.P(2)));
        }
        // These three texts have no wording for an opponent without an earlier victim, so a
        // missing one blanks the slot.
        const auto beaten = cup.Beaten(opp, cup.R - 1);
        if (!beaten)
            return Empty();
        CArgs a;
        // The three texts open differently and then share the same middle part. Item 51 starts
        // with a number that has no colour before it, so its first argument must not be the
        // colour.
        if (id == 40)
            a.Text(C).Int(cup.Size(cup.R - 1)).Text(C).Int(cup.Size(cup.R));
        else if (id == 51)
            a.Int(cup.Size(cup.R - 1)).Text(C).Int(cup.Size(cup.R));
        else
            a.Text(C).Int(cup.Size(cup.R));
        a.Text(C).Text(team(opp)).Int(cup.Size(cup.R - 1)).Text(team(*beaten));
        // The preview of the coming match ends with a team from P1 and a figure from P2, which the
        // news of having advanced does not carry.
        if (id == 52)
            a.Text(C).Text(team(s.Pi(1))).Text(C).Dec(s.P(2));
        return With(std::move(a));
    }
    case 42:
    case 53:
    case 43:
    case 54: {
        const OBMatchEntry* leg = cup.FirstLeg();
        if (!leg)
            return Empty();
        // Goals belong to the home and the away side of the first leg, not to own and opponent.
        // The text shows the higher score first, and the word chosen below says whose ground it
        // was.
        const int g1 = Goals1(*leg), g2 = Goals2(*leg);
        const int high = std::max(g1, g2), low = std::min(g1, g2);
        const ZXStringW legWord = Loc(leg->home == cup.own ? u"우리" : u"상대");
        const int next = cup.Size(cup.R + 1);
        // A next round of two teams is called the final; any other size is put in the round's
        // name, so 8 gives "8강".
        const ZXStringW nextName = next == 2 ? Loc(u"결승") : Format1(u"%d강", ZFormatArg(next));
        CArgs a;
        a.Int(cup.Size(cup.R)).Text(legWord).Int(high).Int(low);
        if (id == 42 || id == 53) {
            // First leg not won: one goal more than the deficit is needed. A 1:3 loss asks for a
            // win by 3, a 1:1 draw for a win by 1.
            a.Text(Loc(g1 == g2 ? u"비겼기" : u"상대팀이 승리를 거두었기")).Text(C).Int(std::abs(g1 - g2) + 1);
        } else {
            // First leg won: the lead less one is the defeat that can still be afforded. A 3:1 win
            // leaves 1, so losing by one goal is enough; a 1:0 win leaves 0, and the wording
            // changes to a draw being enough.
            const int margin = std::abs(g1 - g2) - 1;
            a.Text(C).Text(margin != 0 ? Format1(u"지더라도 %d점 차이 이하로 지면", ZFormatArg(margin))
                                        : Loc(u"비기더라도"));
        }
        a.Text(nextName);
        return With(std::move(a));
    }
    case 44:
    case 45:
    case 55:
    case 56: {
        const OBMatchEntry* m = cup.Current();
        if (!m)
            return Empty();
        const std::int32_t opp = Other(*m, cup.own);
        // The knockout rounds the other finalist came through. The Asian cup counts its rounds
        // from 0, while in the champions cup round 0 is the group round, which has no single
        // beaten team.
        const std::vector<std::int32_t> rounds = asian ? std::vector<std::int32_t> {0, 1} : std::vector<std::int32_t> {1, 2, 3};
        std::vector<ZXStringW> beaten;
        for (std::int32_t r : rounds) {
            cup.Standings(r);
            const auto b = cup.Beaten(opp, r);
            // The text has a fixed place for each round's name, so one gap blanks the whole slot
            // instead of shifting the later names.
            if (!b)
                return Empty();
            beaten.push_back(team(*b));
        }
        CArgs a;
        a.Text(C).Text(team(opp));
        // In 44 and 55 each beaten team has its own colour argument; in 45 and 56 the names follow
        // one another bare and the text closes with P1's team and P2.
        const bool coloured = id == 44 || id == 55;
        for (const ZXStringW& b : beaten) {
            if (coloured)
                a.Text(C);
            a.Text(b);
        }
        if (!coloured)
            a.Text(C).Text(team(s.Pi(1))).Text(C).Dec(s.P(2));
        return With(std::move(a));
    }
    case 48:
    case 59: {
        cup.Standings(cup.R - 1);
        // The stored group index belongs to the current round, so the group of the lost round is
        // searched for again by team.
        const std::int32_t g = FindCupGroupOfTeam(*cup.schedule, cup.R - 1, cup.own);
        if (g < 0)
            return Empty();
        const OBMatchEntry* m = cup.Match(cup.R - 1, g, 0, cup.own);
        if (!m)
            return Empty();
        return With(CArgs().Text(C).Text(s.MyTeam()).Text(C).Int(cup.Size(cup.R - 1)).Text(C).Text(
            team(Other(*m, cup.own))));
    }
    case 50: {
        const OBMatchEntry* m = cup.Current();
        if (!m)
            return Empty();
        return With(CArgs().Text(C).Text(team(Other(*m, cup.own))));
    }
    default:
        return SResult {};
    }
}

// Items 61-69: formation news.
SResult ComposeFormationNews(int id, ESlot slot, SCompose& s)
{
    const ZXStringW C = s.C();
    if (slot == ESlot::Third) {
        // These two show the table's third text; the other formation items fill in an icon, which
        // points down for 68 alone.
        if (id == 61 || id == 62)
            return SResult {};
        return With(CArgs().Text(id == 68 ? kNewsConditionDownIcon : kNewsConditionUpIcon));
    }
    const bool title = slot == ESlot::Title;
    if (title && id != 69)
        return SResult {};
    switch (id) {
    case 61:
    case 62: {
        // The captain is the speaker of these two items. Without a store the name is empty, but
        // the sentence is still shown.
        const std::int32_t captain = g_data->CaptainId();
        return With(CArgs().Text(C).Text(s.store ? s.store->GetPlayerFullName(captain) : ZXStringW()));
    }
    case 63:
    case 65: {
        const auto* history = g_data->FormationHistory();
        if (!history)
            return Empty();
        // The subtraction is done in int, and the cast brings it back to the map's key type: on
        // day 12 the entry with key 11 is wanted.
        const std::int16_t yesterday = static_cast<std::int16_t>(g_data->CurrentDay() - 1);
        // A value below 1 stands for no formation, so such an entry is passed over and the slot
        // ends up empty, as it does when yesterday has no entry.
        for (const auto& e : *history)
            if (e.value >= 1 && e.key == yesterday) {
                const auto name = s.Formation(e.value);
                if (!name)
                    return Empty();
                return With(CArgs().Text(C).Text(*name));
            }
        return Empty();
    }
    case 64:
    case 66:
    case 69: {
        // These items carry the formation id in P3, so they do not need the day history. An id of
        // 0 or less is not looked up.
        const auto name = s.Pi(3) > 0 ? s.Formation(s.Pi(3)) : std::nullopt;
        if (!name)
            return Empty();
        return With(CArgs().Text(C).Text(*name));
    }
    case 67:
    case 68:
        // With two or fewer in P3 the text is left out altogether; 3 is the smallest number shown.
        if (s.Pi(3) <= 2)
            return Empty();
        if (id == 67)
            return With(CArgs().Text(C).Dec(s.P(3)).Text(C).Text(s.Nick()));
        return With(CArgs().Text(C).Dec(s.P(3)));
    default:
        return SResult {};
    }
}

// Binds the three text requests of a news item to one routine, so they differ in the slot alone
// and share the same choice of composer.
class CComposedLeagueNews : public CLeagueNews
{
public:
    using CLeagueNews::CLeagueNews;
    void GetTitle(ZXStringW& out, std::uint32_t colour) override { Compose(out, colour, ESlot::Title); }
    void GetText(ZXStringW& out, std::uint32_t colour) override { Compose(out, colour, ESlot::Text); }
    void GetThirdText(ZXStringW& out, std::uint32_t colour) override { Compose(out, colour, ESlot::Third); }

private:
    void Compose(ZXStringW& out, std::uint32_t colour, ESlot slot)
    {
        // Cleared first, so the caller's old text does not survive when the table entry is missing
        // or the result is empty.
        out.Empty();
        const SLeagueNewsInfo* info = Info();
        if (!info)
            return;
        // Rebuilt for each request, so store and parameters are read afresh and nothing is cached
        // between the title and the text.
        SCompose s {*this, colour, COBPermanentData::Published(), ParameterValues()};
        // The ranges must agree with the ids the composers handle: 0-37, 38-60, and the rest. An
        // id sent to the wrong composer would fall to its default and show the raw table text.
        SResult r = id < 38    ? ComposePlayerNews(id, slot, s, *info)
                    : id < 61 ? ComposeCupNews(id, slot, s)
                              : ComposeFormationNews(id, slot, s);
        switch (r.kind) {
        case SResult::Table: out = SlotFormat(*info, slot); break;
        case SResult::Empty: break;
        // The result holds the argument texts and stays alive until the formatting call has
        // returned.
        case SResult::Formatted: out = ComposeNewsText(SlotFormat(*info, slot), r.args.Take()); break;
        case SResult::Own: out = r.own; break;
        }
    }
};

// One class per id, named as the news list names them, with its markers.
enum EMarks : unsigned
{
    // The marks are single bits, so an item can have several: condition and fatigue together are
    // 6.
    kNoMark = 0,
    kSponsorMark = 1,
    kConditionMark = 2,
    kFatigueMark = 4,
};

// Fixes the id and the markers at compile time, so the classes built on it need no code of their
// own.
template <int Id, unsigned Marks>
class CNewsItem : public CComposedLeagueNews
{
public:
    CNewsItem() : CComposedLeagueNews(Id)
    {
        // A marker object is created just for the bits set; for the others the base class's member
        // is left as it was.
        if (Marks & kSponsorMark)
            sponsor = new CLNSponsorLPRelated;
        if (Marks & kConditionMark)
            condition = new CLNPlayerConditionRelated;
        if (Marks & kFatigueMark)
            fatigue = new CLNPlayerFatigueRelated;
    }
};

// The expansion already ends in a semicolon, so the list entries have none. The id given here
// selects the table entry and the composer.
#define OB2_NEWS(name, id, marks)                                                                                      \
    class name : public CNewsItem<id, marks>                                                                           \
    {                                                                                                                  \
    };
OB2_NEWS(CLNCoachNew, 0, kNoMark)
OB2_NEWS(CLNPlayerNew, 1, kNoMark)
OB2_NEWS(CLNPlayerOtherTeamOffer, 2, kNoMark)
OB2_NEWS(CLNPlayerOtherTeamInterestRumor, 3, kNoMark)
OB2_NEWS(CLNPlayerGossip, 4, kNoMark)
OB2_NEWS(CLNTeamLeagueTop, 5, kNoMark)
OB2_NEWS(CLNTeamWinStreak, 6, kNoMark)
OB2_NEWS(CLNTeamRevenge, 7, kNoMark)
OB2_NEWS(CLNCoachCareerWin, 8, kNoMark)
OB2_NEWS(CLNTeamPrevLeagueWin, 9, kNoMark)
OB2_NEWS(CLNPlayerOtherTeamProvoke, 10, kNoMark)
OB2_NEWS(CLNCaptainNew, 11, kNoMark)
OB2_NEWS(CLNTeamFamous, 12, kNoMark)
OB2_NEWS(CLNPlayerUnfavorable, 13, kNoMark)
OB2_NEWS(CLNPlayerFavorable, 14, kNoMark)
OB2_NEWS(CLNTeamLeagueWin, 15, kNoMark)
OB2_NEWS(CLNTeamMagicNumber, 16, kNoMark)
OB2_NEWS(CLNTeamSponsorContract, 17, kSponsorMark)
OB2_NEWS(CLNPlayerMyTeamInterest, 18, kNoMark)
OB2_NEWS(CLNCaptainCupConfidence, 19, kConditionMark)
OB2_NEWS(CLNPlayerMyTeamLove, 20, kConditionMark)
OB2_NEWS(CLNPlayerWellAdapt, 21, kNoMark)
OB2_NEWS(CLNPlayerBest11, 22, kConditionMark)
OB2_NEWS(CLNPlayerTopScorer, 23, kConditionMark)
OB2_NEWS(CLNPlayerMaxEval1, 24, kConditionMark)
OB2_NEWS(CLNPlayerMaxEval2, 25, kConditionMark)
OB2_NEWS(CLNPlayerMaxEval3, 26, kConditionMark)
OB2_NEWS(CLNPlayerBadRelationship, 27, kConditionMark)
OB2_NEWS(CLNPlayerSkipTraining, 28, kConditionMark)
OB2_NEWS(CLNPlayerOtherTeamInterest1, 29, kConditionMark)
OB2_NEWS(CLNPlayerOtherTeamInterest2, 30, kConditionMark)
OB2_NEWS(CLNPlayerOtherTeamInterest3, 31, kConditionMark)
OB2_NEWS(CLNPlayerOtherTeamInterest4, 32, kConditionMark)
OB2_NEWS(CLNTeamSponsorUnhappy, 33, kSponsorMark)
OB2_NEWS(CLNTeamSponsorAttendence, 34, kSponsorMark)
OB2_NEWS(CLNTeamSponsorAttendenceHappy, 35, kSponsorMark)
OB2_NEWS(CLNTeamSponsorAttendenceUnhappy, 36, kSponsorMark)
OB2_NEWS(CLNTeamImportantMatch, 37, kConditionMark)
OB2_NEWS(CLNEccOpened, 38, kNoMark)
OB2_NEWS(CLNEccAdvancedRound16, 39, kNoMark)
OB2_NEWS(CLNEccAdvancedRounds, 40, kNoMark)
OB2_NEWS(CLNEccNextMatchRoundDay1, 41, kNoMark)
OB2_NEWS(CLNEccNextMatchRoundDay2NotWin, 42, kNoMark)
OB2_NEWS(CLNEccNextMatchRoundDay2Win, 43, kNoMark)
OB2_NEWS(CLNEccAdvancedFinal, 44, kNoMark)
OB2_NEWS(CLNEccNextMatchFinal, 45, kNoMark)
OB2_NEWS(CLNEccVictory, 46, kNoMark)
OB2_NEWS(CLNEccSecondPlace, 47, kNoMark)
OB2_NEWS(CLNEccFailRounds, 48, kNoMark)
OB2_NEWS(CLNEccFailRound32, 49, kNoMark)
OB2_NEWS(CLNAsianCupOpened, 50, kNoMark)
OB2_NEWS(CLNAsianCupAdvancedRound4, 51, kNoMark)
OB2_NEWS(CLNAsianCupNextMatchRoundDay1, 52, kNoMark)
OB2_NEWS(CLNAsianCupNextMatchRoundDay2NotWin, 53, kNoMark)
OB2_NEWS(CLNAsianCupNextMatchRoundDay2Win, 54, kNoMark)
OB2_NEWS(CLNAsianCupAdvancedFinal, 55, kNoMark)
OB2_NEWS(CLNAsianCupNextMatchFinal, 56, kNoMark)
OB2_NEWS(CLNAsianCupVictory, 57, kNoMark)
OB2_NEWS(CLNAsianCupSecondPlace, 58, kNoMark)
OB2_NEWS(CLNAsianCupFailRounds, 59, kNoMark)
OB2_NEWS(CLNWorldTourOpened, 60, kNoMark)
OB2_NEWS(CLNFormationToChangeIntoDefensiveFormation, 61, kNoMark)
OB2_NEWS(CLNFormationToChangeIntoOffensiveFormation, 62, kNoMark)
OB2_NEWS(CLNFormation10WinsAfterFormationChanged, 63, kConditionMark)
OB2_NEWS(CLNFormationLeagueWinAfterFormationChanged, 64, kConditionMark | kFatigueMark)
OB2_NEWS(CLNFormationMaxWinningRateFormationChanged, 65, kConditionMark | kFatigueMark)
OB2_NEWS(CLNFormationMaxUsedFormationChanged, 66, kConditionMark)
OB2_NEWS(CLNFormationPositiveFeedbackAboutUsingVariousFormation, 67, kConditionMark)
OB2_NEWS(CLNFormationNoEffectEvenIfUsedVariousFormation, 68, kConditionMark)
OB2_NEWS(CLNFormationCompleteVictoryUsingOnlyOneFormation, 69, kConditionMark | kFatigueMark)
#undef OB2_NEWS

template <class T>
CLeagueNews* Make(CLeagueNews::EID)
{
    // The id parameter is there to fit the creator's signature and is not used, because the class
    // already carries its id. The new object passes to the caller.
    return new T;
}

// The position is the id under which a creator is registered, so the order must follow the ids in
// the class list above: position 22 has to make the class with id 22. Swapping two entries still
// compiles but produces the wrong news.
const LeagueNewsCreator kCreators[kLeagueNewsCount] = {
    Make<CLNCoachNew>, Make<CLNPlayerNew>, Make<CLNPlayerOtherTeamOffer>, Make<CLNPlayerOtherTeamInterestRumor>,
    Make<CLNPlayerGossip>, Make<CLNTeamLeagueTop>, Make<CLNTeamWinStreak>, Make<CLNTeamRevenge>,
    Make<CLNCoachCareerWin>, Make<CLNTeamPrevLeagueWin>, Make<CLNPlayerOtherTeamProvoke>, Make<CLNCaptainNew>,
    Make<CLNTeamFamous>, Make<CLNPlayerUnfavorable>, Make<CLNPlayerFavorable>, Make<CLNTeamLeagueWin>,
    Make<CLNTeamMagicNumber>, Make<CLNTeamSponsorContract>, Make<CLNPlayerMyTeamInterest>,
    Make<CLNCaptainCupConfidence>, Make<CLNPlayerMyTeamLove>, Make<CLNPlayerWellAdapt>, Make<CLNPlayerBest11>,
    Make<CLNPlayerTopScorer>, Make<CLNPlayerMaxEval1>, Make<CLNPlayerMaxEval2>, Make<CLNPlayerMaxEval3>,
    Make<CLNPlayerBadRelationship>, Make<CLNPlayerSkipTraining>, Make<CLNPlayerOtherTeamInterest1>,
    Make<CLNPlayerOtherTeamInterest2>, Make<CLNPlayerOtherTeamInterest3>, Make<CLNPlayerOtherTeamInterest4>,
    Make<CLNTeamSponsorUnhappy>, Make<CLNTeamSponsorAttendence>, Make<CLNTeamSponsorAttendenceHappy>,
    Make<CLNTeamSponsorAttendenceUnhappy>, Make<CLNTeamImportantMatch>, Make<CLNEccOpened>,
    Make<CLNEccAdvancedRound16>, Make<CLNEccAdvancedRounds>, Make<CLNEccNextMatchRoundDay1>,
    Make<CLNEccNextMatchRoundDay2NotWin>, Make<CLNEccNextMatchRoundDay2Win>, Make<CLNEccAdvancedFinal>,
    Make<CLNEccNextMatchFinal>, Make<CLNEccVictory>, Make<CLNEccSecondPlace>, Make<CLNEccFailRounds>,
    Make<CLNEccFailRound32>, Make<CLNAsianCupOpened>, Make<CLNAsianCupAdvancedRound4>,
    Make<CLNAsianCupNextMatchRoundDay1>, Make<CLNAsianCupNextMatchRoundDay2NotWin>,
    Make<CLNAsianCupNextMatchRoundDay2Win>, Make<CLNAsianCupAdvancedFinal>, Make<CLNAsianCupNextMatchFinal>,
    Make<CLNAsianCupVictory>, Make<CLNAsianCupSecondPlace>, Make<CLNAsianCupFailRounds>, Make<CLNWorldTourOpened>,
    Make<CLNFormationToChangeIntoDefensiveFormation>, Make<CLNFormationToChangeIntoOffensiveFormation>,
    Make<CLNFormation10WinsAfterFormationChanged>, Make<CLNFormationLeagueWinAfterFormationChanged>,
    Make<CLNFormationMaxWinningRateFormationChanged>, Make<CLNFormationMaxUsedFormationChanged>,
    Make<CLNFormationPositiveFeedbackAboutUsingVariousFormation>,
    Make<CLNFormationNoEffectEvenIfUsedVariousFormation>, Make<CLNFormationCompleteVictoryUsingOnlyOneFormation>,
};

} // namespace

// Gives 0 while there is no league, so callers need no check of their own.
std::int32_t INewsItemData::MyTeamId()
{
    ILeagueContextSource* league = CMyInfo::GetInstance()->m_league;
    return league ? league->GetTeamId() : 0;
}
ZXStringW INewsItemData::Nickname() { return CMyInfo::GetInstance()->GetNickname(); }
std::int32_t INewsItemData::LeagueId()
{
    const COBPermanentData* store = COBPermanentData::Published();
    return store ? store->FindLeagueOfTeam(MyTeamId()) : 0;
}
// The cup state, the captain and the formation of each day are the league
// context's: its team block keeps the cup round, group and day (each
// 1-based), its first tactic block the set-piece takers (captain first),
// and its per-day map the formation played on each league day.
bool INewsItemData::CupState(std::int32_t& round, std::int32_t& group, std::int32_t& day)
{
    // On failure the three outputs are left untouched, so the caller has to look at the return
    // value before using them.
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return false;
    round = league->GetCupRounds();
    group = league->GetCupGroup();
    day = league->GetCupDay();
    return true;
}
const OBCupSchedule* INewsItemData::CupSchedule(bool asian)
{
    ILeagueContextSource* league = CMyInfo::GetInstance()->m_league;
    // The league source numbers the cups: 2 is the Asian cup and 1 the champions cup.
    return league ? league->GetCupSchedule(asian ? 2 : 1) : nullptr;
}
std::int32_t INewsItemData::CaptainId()
{
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? static_cast<std::int32_t>(league->m_tactics[0].roles[0]) : 0;
}
const ZMap<std::int16_t, std::int16_t, std::int16_t>* INewsItemData::FormationHistory()
{
    // The context outlives the composition: the session's source holds it
    // until the next league context replaces it.
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // The result points into the context and does not keep it alive, so use it at once and do not
    // store it. Null means there is no league context.
    return league ? &league->m_matchValues : nullptr;
}
std::int16_t INewsItemData::CurrentDay()
{
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // The league's current round counts as the day here, on the same scale as the keys of the
    // formation history. Without a context it is 0.
    return league ? league->GetCurrentRound() : 0;
}

// Affects all items at once, those already created included, since they read the pointer when they
// compose. Null brings back the default source; the object passed in stays the caller's and must
// outlive its use here.
void SetNewsItemData(INewsItemData* data) { g_data = data ? data : &g_defaultData; }

void RegisterLeagueNewsItems()
{
    // Walks the ids and the creator table in step, which is what ties each table position to its
    // id.
    for (int id = 0; id < kLeagueNewsCount; ++id)
        RegisterLeagueNewsCreator(id, kCreators[id]);
}
