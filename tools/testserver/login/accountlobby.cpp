// The sample account's lobby entry and channel road.
#include "tools/testserver/login/accountlobby.h"

#include "client/data/static/features.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/core/userrecords.h"
#include "platform/base/clocks.h"

#include <chrono>

namespace ob2test {

namespace {

bool NationFeature(int nation, int feature)
{
    ZMap<eFeatures, int, eFeatures> map;
    FillFeatureMap(map, nation);
    return IsFeatureOn(map, feature);
}

}  // namespace

// Looks only at positions[0], the first position set. With first positions 0, 5, 40 and 9 the
// second and fourth players fill the first two slots and the other three stay 0.
std::array<std::uint32_t, 5> SetPieceTakers(const std::vector<DeckPlayer>& squad)
{
    // Position codes 1 to 31 start in the field; 0 is the goalkeeper's.
    std::array<std::uint32_t, 5> takers {};
    std::size_t n = 0;
    for (const DeckPlayer& p : squad)
        if (n < takers.size() && p.positions[0] >= 1 && p.positions[0] < 32)
            takers[n++] = p.id;
    return takers;
}

// The order of the steps matters: the squad is built from the league's shared values, then the
// care entries overwrite parts of it, and only then is it copied as the afc squad.
LeagueContextData AccountLeagueContext(const Account& a, int nation)
{
    const Account::Lobby::League& l = a.lobby.league;
    LeagueContextData d;
    d.csn = a.userNumber;
    d.teamId = static_cast<std::int32_t>(l.team);
    // The search does not stop at a match, so the last slot with the league's team wins; without a
    // match, experience and team name keep their defaults.
    for (const ManagerSlot& m : a.managers)
        if (m.teamId == l.team) {
            d.experience = m.managerExperience;
            d.teamName = m.customTeamName;
        }
    for (std::uint32_t id : l.squad) {
        DeckPlayer p;
        p.id = id;
        p.stat = l.stat;
        p.contract = l.contract;
        if (l.training[0] != 0 && l.training[0] == id) {
            p.trainingRegion = static_cast<std::uint8_t>(l.training[1]);
            p.trainingOption = static_cast<std::uint8_t>(l.training[2]);
        }
        // The training camp's records.
        for (const auto& t : l.trainingRecords)
            if (t.player == id) {
                Writer r;
                r.U8(t.region).U8(t.option).U8(t.kind).U32(t.left).U8(t.count).U32(t.state);
                for (std::uint16_t v : t.end)
                    r.U16(v);
                p.trainingRecords.push_back(r.bytes());
                if (t.current)
                    p.currentRegion = t.region;
            }
        // The player is appended only at the end of this loop, so the squad's size is his own
        // index here. His one listed position goes into all four sets; players past the end of the
        // list keep the default positions.
        if (d.squad.size() < l.positions.size())
            for (int set = 0; set < 4; ++set)
                p.positions[set] = static_cast<std::uint16_t>(l.positions[d.squad.size()]);
        for (const auto& r : l.raisable)
            if (r.player == id) {
                p.points = r.points;
                std::copy(r.worn.begin(), r.worn.end(), p.worn);
            }
        d.squad.push_back(p);
    }
    // Squad care: the team's LP and the players' own care values.
    d.lp = a.squadCare.lp;
    // The main pane's balance: the same honour points the user record
    // carries.
    d.gp = a.honourPoints;
    d.starPoints = l.starPoints;
    // A care entry replaces the shared contract only when it carries one, but its cautions,
    // fatigue, injury and level are taken as they are, zeros included. Entries for ids outside the
    // squad have no effect.
    for (const Account::SquadCare::Player& c : a.squadCare.players)
        for (DeckPlayer& p : d.squad)
            if (p.id == c.id) {
                if (c.contract)
                    p.contract = *c.contract;
                p.cautions = c.cautions;
                p.fatigue = c.fatigue;
                p.injury = c.injury;
                p.levelIndex = c.level;
            }
    d.formationOfSet[0] = l.formation;
    d.round = l.round;
    d.cupKind = l.cupKind;
    d.cupRounds = l.cupRounds;
    d.cupDay = l.cupDay;
    d.cupGroup = l.cupGroup;
    d.takers[0] = l.captain;
    for (const auto& c : l.cupRoundTeams) {
        // Rounds index the list directly, so it grows to reach the round at hand: a first entry
        // for round 2 makes three lists and leaves rounds 0 and 1 empty. Several entries of one
        // round are appended to the same list.
        if (d.cupRoundTeams.size() <= c.round)
            d.cupRoundTeams.resize(c.round + 1);
        d.cupRoundTeams[c.round].emplace_back(c.key, c.teams);
    }
    for (const auto& c : l.cupResults) {
        ResultRound round {c.round, {}};
        for (std::uint32_t g : c.groups) {
            ResultGroup group {g, {}};
            // Goals lie day by day, home before away. With matchesADay 2 a day takes 4 numbers, so
            // 10 numbers give days 0 and 1 and the last two are left out. matchesADay must be at
            // least 1, as it sets the loop's step. The list is read from its start for each group,
            // so all groups of the round get the same goals.
            const std::size_t perDay = 2 * c.matchesADay;
            for (std::size_t at = 0; at + perDay <= c.goals.size(); at += perDay) {
                ResultDay day {static_cast<std::uint32_t>(at / perDay), {}};
                for (std::uint32_t m = 0; m < c.matchesADay; ++m) {
                    CupResult r;
                    r.matchIndex = static_cast<std::int16_t>(m);
                    r.homeGoals = static_cast<std::uint8_t>(c.goals[at + 2 * m]);
                    r.awayGoals = static_cast<std::uint8_t>(c.goals[at + 2 * m + 1]);
                    day.results.push_back(r);
                }
                group.days.push_back(std::move(day));
            }
            round.groups.push_back(std::move(group));
        }
        d.cupResults.push_back(std::move(round));
    }
    for (const auto& r : l.played)
        d.records.push_back(LeagueRecord {static_cast<std::int16_t>(r[0]), static_cast<std::int16_t>(r[1]),
                                          static_cast<std::uint8_t>(r[2]), static_cast<std::uint8_t>(r[3])});
    d.teamPoints = l.teamPoints;
    for (std::uint32_t r = 0; r < l.coopRuns; ++r) {
        CoopRunFields run {2, 100, {}};
        for (std::uint32_t opponent : {21u, 20u, 21u})
            run.matches.push_back(CoopMatchFields {2, opponent, 2, 1, 0, 0, 2, 7.0f});
        d.coopRuns.push_back(std::move(run));
    }
    // Without a club the afc part keeps its defaults. With one, the squad is copied with its care
    // values already in place, and the takers are worked out from that copy, not from the captain
    // set above.
    if (l.afcClub) {
        d.afcState = 1;
        d.afcId = l.afcClub;
        d.afcValues = {l.afcValues[0], l.afcValues[1], l.afcValues[2], 0};
        d.afcSquad = d.squad;
        d.afcTakers = SetPieceTakers(d.afcSquad);
    }
    for (std::uint32_t id : l.comTeams)
        d.comTeams.push_back(ComTeam {id, {}});
    if (!d.comTeams.empty())
        for (std::uint32_t id : l.comSquad) {
            ComPlayer p;
            p.id = id;
            d.comTeams[0].players.push_back(p);
        }
    d.evaluation = l.evaluation;
    if (l.guide)
        d.freeData.push_back(FreeDataEntry {10011, *l.guide, 0, 0, u"", 0});
    for (const auto& f : l.freeData)
        d.freeData.push_back(FreeDataEntry {static_cast<std::uint32_t>(f[0]), f[1], f[2], f[3], u"", 0});
    if (NationFeature(nation, 34))
        d.feature34.emplace();
    return d;
}

LoginData AccountLoginData(const Account& a, int nation)
{
    LoginData user;
    user.extraValues = NationFeature(nation, 51);
    user.value = a.honourPoints; // the user record's last field
    // The user record names the user by his number (the connection's user
    // serial) and carries the league team's manager: his name and
    // experience, which the client's manager level is taken from.
    std::u16string name;
    std::uint32_t experience = 0;
    for (const ManagerSlot& m : a.managers)
        if (m.teamId == a.lobby.league.team) {
            name = m.managerName;
            experience = m.managerExperience;
        }
    user.blockA = LoginUserRecord(a.userNumber, name, static_cast<std::int32_t>(experience), 0);
    Writer options, cards, boards, friends;
    PutOptions(options, a.options);
    PutCardPool(cards, a.cards);
    PutBingoBoards(boards, {});
    std::vector<KeyedFriend> keyed;
    for (const Account::Friend& f : a.friends) {
        // Serial and user number are stored twice, as the key and inside the body, and are set
        // together so that the two agree. Wins and losses go to the tally's kind0 and kind2.
        KeyedFriend k;
        k.first = k.body.first = f.serial;
        k.second = k.body.second = f.user;
        k.body.name = f.name;
        k.body.values = f.values;
        k.body.experience = f.experience;
        k.body.tally.kind0 = f.wins;
        k.body.tally.kind2 = f.losses;
        keyed.push_back(std::move(k));
    }
    PutFriendList(friends, keyed, {});
    user.options = options.bytes();
    user.cardPool = cards.bytes();
    user.managerList = boards.bytes();
    user.friendList = friends.bytes();
    user.leagueContext = WriteLeagueContextRecord(AccountLeagueContext(a, nation));
    user.tradeRecord = WriteTradeRecord({});
    if (a.fellowshipMember) {
        user.fellowship = true;
        user.fellowshipMember = *a.fellowshipMember;
    }
    return user;
}

// Builds each section in a Writer of its own and stores the bytes, which LobbyEntryMessage later
// joins. value3 and value4 are left at their defaults here; the channel road sets them when it
// names a channel.
LobbyEntry AccountLobbyEntry(const Account& a, int nation)
{
    const Account::Lobby& l = a.lobby;
    LobbyEntry e;
    e.value1 = a.userNumber;
    e.value2 = l.value2;
    e.userData = WriteLoginData(AccountLoginData(a, nation));

    Writer worldCup;
    WorldCupPveSeason season;
    worldCup.Raw(WriteWorldCupStatus(l.worldCup, season));
    worldCup.U32(static_cast<std::uint32_t>(l.pvp.size()));
    for (const auto& h : l.pvp) {
        worldCup.U32(h.key).U16(1);
        for (int i = 0; i < 5; ++i) worldCup.U32(i == 0 ? h.value : 0);
        worldCup.U8(1).Str(h.name);
    }
    worldCup.Raw(WriteWorldCupPveSeason(season));
    e.worldCup = worldCup.bytes();

    Writer super;
    super.U32(static_cast<std::uint32_t>(l.superTournament.size()));
    for (const auto& h : l.superTournament) {
        super.U32(h.key).U8(1).U32(h.value).Str(h.name);
        for (int i = 0; i < 4; ++i) super.U32(0);
        super.U8(1);
    }
    e.superTournament = super.bytes();
    e.newsBoard = LeagueNewsBody(l.news);

    Writer stamp;
    stamp.U8(l.stampKind);
    stamp.U32(l.stampRewards[0]).U32(l.stampRewards[1]).U32(l.stampCounts[0]).U32(l.stampCounts[1]);
    // A negative stampDaysAgo keeps the stored date for both ends. Otherwise the card spans 14
    // days, counting both ends: a value of 3 asks for the start with 3 and for the end with -10.
    std::array<std::uint16_t, 8> start = l.stampStart, end = l.stampStart;
    if (l.stampDaysAgo >= 0) {
        start = StampCardDate(l.stampDaysAgo);
        end = StampCardDate(l.stampDaysAgo - 13);
    }
    for (std::uint16_t v : start) stamp.U16(v);
    for (std::uint16_t v : end) stamp.U16(v);
    stamp.Raw(l.stamps.data(), l.stamps.size()).U32(0);
    e.dailyStamp = stamp.bytes();

    e.offlineChecksum = l.offlineChecksum;
    e.serverTime = a.serverTime;
    e.club = l.club;
    Writer tour;
    tour.U32(static_cast<std::uint32_t>(l.worldTour.size()));
    for (const auto& h : l.worldTour) {
        tour.U32(h.key).Str(h.name);
        // Listed values come first. Only with an empty list does the single value fill slot 0:
        // value 9 gives 9 and thirteen zeros, while a list of 4 and 5 gives 4, 5 and twelve zeros.
        // Entries past the fourteenth are dropped.
        for (std::size_t i = 0; i < 14; ++i)
            tour.U32(i < h.values.size() ? h.values[i] : i == 0 ? h.value : 0);
    }
    e.worldTour = tour.bytes();
    for (const auto& f : l.formations) {
        // formation, against, 19 counters, the last-played value
        std::array<std::uint8_t, 88> record {};
        const auto put = [&record](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                record[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        put(0, f.formation);
        put(4, f.against);
        // Counters fill bytes 8 to 83. The limit of 19 keeps a longer list off the last four
        // bytes, which stay 0.
        for (std::size_t i = 0; i < f.stats.size() && i < 19; ++i)
            put(8 + 4 * i, f.stats[i]);
        e.formations.push_back(record);
    }
    return e;
}

ChannelRoadOptions AccountChannelRoad(const Account& a, const LoginRoadOptions& login)
{
    ChannelRoadOptions o;
    o.entry = AccountLobbyEntry(a, login.nation);
    // The entry above carries club and formations whatever the nation; switches 26 and 36 decide
    // later whether they are sent.
    o.feature21 = NationFeature(login.nation, 21);
    o.feature26 = NationFeature(login.nation, 26);
    o.feature36 = NationFeature(login.nation, 36);
    // An empty text must leave the option unset, because the road tests only whether a definition
    // is present before it answers message 154 itself.
    if (!a.lobby.offlineDefinition.empty()) o.offlineDefinition = a.lobby.offlineDefinition;
    // The responder owns copies of the account and the login options, so it can run after the
    // references passed in are gone; later changes to the caller's account do not reach it.
    o.firstRespond = [a, login](const InMessage& m, const std::function<void(const std::string&)>& log) {
        return AnswerLoginRoad(a, login, m, log);
    };
    return o;
}

}  // namespace ob2test
