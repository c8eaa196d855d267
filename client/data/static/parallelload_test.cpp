// Loading on several threads must give exactly what one thread gives: the
// same records, the same map orders and the same log lines in the same
// order, whatever the number of threads.
#include "client/data/static/staticdata_test.h"
#include "client/core/framework/zrecyclable.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::u16string U(std::string const& s) { return std::u16string(s.begin(), s.end()); }
std::u16string N(long long v) { return U(std::to_string(v)); }

// A world big enough to be cut into many parts, with what the loaders must
// handle row by row: repeated ids, rows for other regions, world-eleven
// rows, invalid truth words, unknown nationalities, carriage returns inside
// records, a field over its limit, line feeds as record ends, players in
// several squads, unknown teams and players, positions off the grid, and an
// empty record near the end of the player and squad tables after which
// nothing may be read.
// rows: the player table's rows (two thirds of them distinct players).
void BigWorld(TestWorld& w, unsigned seed, int rows = 1500)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    w.Set(u"formation.db", u"1|4-4-2|0|3|4|6|7|15|16|18|19|27|30|0|0~2|5-3-2|0|3|4|5|6|7|16|17|18|27|30|0|0~");
    w.Set(u"country.db", u"14|England|E|1~166|Korea|K|3~167|Korea|K|3~");
    w.Set(u"stadium.db", u"1|0|Park||all|30000|0|0|0|0|0|0|0|yes|no|0|yes|yes|no|yes|no|0~");
    w.Set(u"league.db", u"13|A|a|all|0|0|0|0|0|2~78|B|b|all|0|0|0|0|0|2~83|C|c|all|0|0|0|0|0|2~");
    const char16_t* firsts[] = {u"Ji Sung", u"Min", u"", u"Alan Bo", u"Kim"};
    const char16_t* lasts[] = {u"Park", u"Smith", u"Lee", u"Ro\rss", u""};
    const int nations[] = {14, 166, 167, 999};
    const char16_t* words[] = {u"all", u"all", u"all", u"japan", u"korea all"};
    std::u16string players;
    const int distinct = rows * 2 / 3;
    for (int row = 0; row < rows; ++row) {
        const int id = row < distinct ? 1 + row : 1 + pick(distinct); // later rows repeat ids
        std::vector<std::u16string> c(77, u"0");
        c[0] = N(id);
        c[1] = firsts[pick(5)];
        c[2] = pick(50) == 0 ? std::u16string(300, u'x') : lasts[pick(5)] + N(id % 97);
        const std::u16string cls = N(pick(40) == 0 ? 4 : pick(3));
        c[3] = row == 99 ? u"0" : cls; // player 100 stays: the best-players table names him
        c[4] = N(pick(1400));
        const char16_t* word = words[pick(5)];
        c[5] = row == 99 ? u"all" : word;
        c[6] = pick(30) == 0 ? u"maybe" : u"true";
        c[7] = u"5/17/1985 0:00:00";
        c[8] = N(170 + pick(30));
        c[10] = N(pick(34));
        for (int i = 29; i < 52; ++i)
            c[i] = N(40 + pick(50));
        for (int i = 52; i < 63; ++i)
            c[i] = pick(100) == 0 ? u"nope" : (pick(2) ? u"yes" : u"false");
        c[65] = N(nations[pick(4)]);
        std::u16string r;
        for (size_t i = 0; i < c.size(); ++i)
            r += (i ? u"|" : u"") + c[i];
        players += r + (pick(4) == 0 ? u"\r\n" : u"~");
        if (row == rows * 13 / 15)
            players += u"~"; // an empty record: the table ends here
    }
    std::u16string teams, leagueTeams, squads;
    const int leagues[] = {13, 78, 83};
    for (int team = 1; team <= 60; ++team) {
        const int id = team == 60 ? 111685 : team;
        std::vector<std::u16string> c(27, u"0");
        c[0] = N(id);
        c[1] = u"T" + N(team);
        c[2] = u"T";
        c[6] = u"all";
        c[9] = N(1 + pick(2));
        c[10] = u"1";
        c[11] = u"no";
        for (size_t i = 0; i < c.size(); ++i)
            teams += (i ? u"|" : u"") + c[i];
        teams += u"~";
        leagueTeams += N(leagues[pick(3)]) + u"|" + N(id) + u"~";
        if (pick(3) == 0)
            leagueTeams += N(leagues[pick(3)]) + u"|" + N(id) + u"~";
    }
    for (int row = 0; row < 3000; ++row) {
        const int team = 1 + pick(62); // 61, 62: no such team
        const int position = pick(20) == 0 ? 40 + pick(5) : pick(34);
        // One draw a statement: the operands of one expression are drawn in
        // the compiler's order, and the digests below pin this one.
        const char16_t* end = pick(3) ? u"~" : u"\n";
        const int player = 1 + pick(1500);
        squads += N(team == 60 ? 111685 : team) + u"|" + N(player) + u"|" + N(row % 99) + u"|" + N(position) + end;
        if (row == 2500)
            squads += u"\n";
        if (row == 700) // a field over its limit
            squads += N(team) + u"|" + N(1 + pick(1500)) + u"|" + std::u16string(300, u'0') + u"|3~";
    }
    w.Set(u"player.db", players);
    w.Set(u"team.db", teams);
    w.Set(u"leagueteam.db", leagueTeams);
    w.Set(u"teamplayer.db", squads);
    // Tables that may load ahead of their turn, with rows that log.
    std::u16string kits, lineups, names;
    for (int team : {1, 2, 3, 999, 4, 5, 998, 6}) {
        kits += N(team) + u"|1|1|2|3|4~" + N(team) + u"|2|5|6|7|8~";
        lineups += N(team) + u"|0|0|" + N(1 + team % 2) + u"|0|1|2|3|4|5|6|7|8|9|10|11~";
    }
    for (int id = 3; id < 1500; id += 7)
        names += N(id) + u"|L" + N(id) + u"|F|" + (id % 3 ? u"0" : u"Full " + N(id)) + u"~";
    w.Set(u"teamkit.db", kits);
    w.Set(u"teamwrite.db", lineups);
    w.Set(u"afcteamcountry.db", u"");
    w.Set(u"worldcupteamcontry.db", u"");
    w.Set(u"player_kor.db", u"5|L|F|0~7|A|B|Full~" + names);
    w.Set(u"famousplayer.db", u"");
    // Players of other regions leave the game while their names may be
    // being built.
    w.Set(u"LegendaryPlayer.db", u"12|nowhere|a~40|all|b~13|nowhere|c~");
    w.Set(u"OrbaWorld11Player.db", u"");
    w.Set(u"RosterUpdateDelPlayer.db", u"");
    w.Set(u"league_old.db", u"13|Old A|x|all|0|0|0|0|0|2~14|Old B|y|all|0|0|0|0|0|2~");
    w.Set(u"leagueteam_old.db", u"13|5~99|6~14|7~13|8~");
    w.Set(u"team_old.db", u"5|Old Five|OF||0|0|0|0|0|1|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0~"
                          u"7|Old Seven|OS||0|0|0|0|0|1|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0~");
    w.Set(u"option.db", u"1~");
    w.SetRuleTables();
}

std::string Text(const ZXStringW& s) { return std::string(s.GetData() ? "" : "(null)") + LogText(W(s)); }

} // namespace

// Everything the steps fill, in map order.
std::string DumpStore(const COBPermanentData& s)
{
    std::ostringstream o;
    for (auto& e : s.m_players) {
        const OBPlayer& p = e.value;
        o << "P" << e.key << ' ' << p.playerClass << ' ' << p.linkedPlayerId << ' ' << Text(p.firstName) << '/'
          << Text(p.lastName) << '/' << Text(p.localFirstName) << '/' << Text(p.localLastName) << '/'
          << Text(p.displayName) << '/' << Text(p.matchName) << '/' << Text(p.jerseyName) << ' ' << p.flagA << ' '
          << p.height << ' ' << p.weight << ' ' << p.preferredFoot << ' ' << p.nationality << ' ' << p.nationGroup
          << ' ' << p.valueX << ' ' << p.valueN << ' ' << p.birthDate.wYear << '-' << p.birthDate.wMonth;
        for (int f : p.flags)
            o << ' ' << f;
        for (auto& b : p.blocks) {
            o << " [" << b.key;
            const auto* bytes = reinterpret_cast<const unsigned char*>(&b.value);
            for (size_t i = 0; i < sizeof b.value; ++i)
                o << ' ' << int(bytes[i]);
            o << ']';
        }
        o << '\n';
    }
    for (auto& e : s.m_playersPerPosition)
        o << "Q" << e.key << '=' << e.value << '\n';
    for (auto& e : s.m_teams) {
        const OBTeam& t = e.value;
        o << "T" << e.key << ' ' << t.ratings[0] << ' ' << t.ratings[1] << ' ' << t.ratings[2] << ' '
          << t.overallRating << ' ' << t.teamRating << ' ' << t.startersStatSum << ' ' << t.leagueInfoSet << ':';
        for (std::int32_t id : t.squad)
            o << ' ' << id;
        o << '\n';
    }
    for (auto& e : s.m_teams) {
        o << "K" << e.key << ' ' << e.value.formationId << ' ' << e.value.lineupL[0] << ':';
        for (auto& k : e.value.kits)
            o << ' ' << k.key << '/' << k.value.values[0] << '/' << k.value.value32;
        o << '\n';
    }
    for (auto& e : s.m_playerNames)
        o << "N" << e.key << ' ' << Text(e.value.firstName) << '/' << Text(e.value.lastName) << '/'
          << Text(e.value.fullName) << '\n';
    for (auto& e : s.m_oldLeagues) {
        o << "O" << e.key << ' ' << Text(e.value.name) << ':';
        for (std::int32_t id : e.value.teams)
            o << ' ' << id;
        o << '\n';
    }
    for (auto& e : s.m_oldTeams)
        o << "U" << e.key << ' ' << Text(e.value.name) << ' ' << e.value.teamClass << '\n';
    for (const SLeagueStrength& l : s.m_leagueStrength)
        o << "L" << l.leagueId << ' ' << l.teamId << ' ' << l.teamGrade << ' ' << l.rating << '\n';
    for (auto& e : s.m_displayNameIndex) {
        o << "D" << Text(e.key) << ':';
        for (std::int32_t id : e.value)
            o << ' ' << id;
        o << '\n';
    }
    // The rule and text tables, in short.
    o << "R " << s.m_growthDefault << ' ' << s.m_growthA[0].GetCount() << ' ' << s.m_curves.GetCount() << ' '
      << s.m_managerExp.GetCount() << ' ' << s.m_difficulty.GetCount() << ' ' << s.m_schedules.GetCount() << ' '
      << s.m_nameWords.GetCount() << '/' << s.m_curseWords.GetCount() << ' ' << s.m_quests.GetCount() << ' '
      << s.m_dailyQuestSets.GetCount() << ' ' << s.m_worldCupRewards.GetCount() << ' ' << s.m_clubNames.GetCount()
      << ' ' << s.m_specialMatches.GetCount() << ' ' << s.m_bestLineups.GetCount() << ' '
      << s.m_positionWeights.GetCount() << ' ' << s.m_afcBracket.GetCount() << '\n';
    for (auto& e : s.m_specialMatches)
        o << "S" << e.key << ' ' << e.value.players[0] << ' ' << e.value.players[1] << ' ' << e.value.players[2] << '\n';
    for (auto& e : s.m_bestLineups) {
        o << "B" << e.key << ':';
        for (std::int32_t id : e.value)
            o << ' ' << id;
        o << '\n';
    }
    return o.str();
}

std::uint64_t Fnv1a64(std::string_view text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

namespace {

std::string Dump(const COBPermanentData& s) { return DumpStore(s); }

// The lines without their time stamps ("dd-hh:mm:ss] L yyyymmddhhmmss ").
std::string Lines(const LogCapture& log)
{
    std::string lines;
    for (const std::string& l : log.lines) {
        std::size_t at = l.find("] ");
        for (int skip = 0; skip < 2 && at != std::string::npos; ++skip)
            at = l.find(' ', at + 2 - skip);
        lines += (at == std::string::npos ? l : l.substr(at + 1)) + "\n";
    }
    return lines;
}

} // namespace

TEST(ParallelLoad, AnyNumberOfThreadsLoadsWhatOneThreadLoads)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::string want, wantLog;
        for (int threads : {1, 2, 3, 4, 7}) {
            TestWorld w(4);
            w.loadThreads = threads;
            // Reading in parts uses the loading threads from the steps that
            // load ahead of their turn too.
            w.readInParts = threads != 2;
            BigWorld(w, seed);
            auto s = w.Make();
            LogCapture log;
            ASSERT_EQ(s->LoadAll(), 1) << threads;
            const std::string lines = Lines(log);
            const std::string got = Dump(*s);
            if (threads == 1) {
                want = got;
                wantLog = lines;
                // The world exercises what it is meant to.
                EXPECT_GT(s->m_players.GetCount(), 600u);
                EXPECT_LT(s->m_players.GetCount(), 1000u);
                EXPECT_GT(log.Count("invalid input at CheckBool"), 40);
                EXPECT_GT(log.Count("no OBCountry"), 100);
                EXPECT_GT(log.Count("invalid pos"), 0);
                EXPECT_EQ(log.Count("[player.db] a record or field longer than its limit"), 1);
                EXPECT_EQ(log.Count("[teamplayer.db] a record or field longer than its limit"), 1);
                EXPECT_GT(log.Count("can't find OBPlayer by ID"), 0);
                EXPECT_GT(log.Count("can't find OBTeam by ID"), 0);
                EXPECT_EQ(log.Count("OBTeamKit, but not in OBTeam [999]"), 2);
                EXPECT_EQ(log.Count("can't find OBLeague by ID [99]"), 1);
                EXPECT_EQ(s->m_oldTeams.GetCount(), 2u);
                EXPECT_GT(s->m_playerNames.GetCount(), 200u);
                continue;
            }
            EXPECT_EQ(got, want) << "seed " << seed << ", " << threads << " threads";
            EXPECT_EQ(lines, wantLog) << "seed " << seed << ", " << threads << " threads";
        }
    }
}

// A table that is missing or cannot be read stops the load at its step,
// whatever loaded ahead of its turn: the result, the log and every table
// are those of one thread (and pinned by digest).
TEST(ParallelLoad, AFailingTableLeavesWhatOneThreadLeaves)
{
    struct SCase
    {
        const char16_t* table;
        bool throws; // else missing
        int step;
        // The digests of the store's dump and of the log lines, so that a
        // change made for speed alone cannot change what a failure leaves.
        std::uint64_t store, lines;
    };
    const SCase cases[] = {
        {u"player.db", false, 12, 0x137d04e68b46b934ull, 0xb8113936b87f1c4dull},
        {u"team.db", true, 13, 0x4fa53f714e9bc4faull, 0x6809376c660c7033ull},
        {u"teamkit.db", false, 14, 0xe26bf3e35f53dbd6ull, 0x5857c526a032fb32ull},
        {u"teamwrite.db", true, 15, 0x978cee80934dd0f2ull, 0xf967413c491a2207ull},
        {u"teamplayer.db", false, 16, 0xec536d65a20cb07bull, 0xc63a9219fa53f83aull},
        {u"teamplayer.db", true, 16, 0xec536d65a20cb07bull, 0x9fda5349aa5951a6ull},
        {u"player_kor.db", true, 20, 0xe04445b254b6ebafull, 0x07b92a5505cfa538ull},
        {u"famousplayer.db", false, 21, 0xd94dc43f9e7a7b10ull, 0x077c88599e85aee1ull},
        {u"league_old.db", false, 27, 0xb9ef69bbbb5819b6ull, 0x57d6c79d279fd82dull},
        {u"team_old.db", true, 29, 0xdbb8cd0b214a2698ull, 0xaa57f9dcfea18912ull},
        {u"curses.db", false, 18, 0x6ab52774e65959b5ull, 0x559a983bb9e80db8ull},
        {u"growth.db", true, 9, 0x14ecf2ca9f224588ull, 0x2d450d1973fe69ecull},
        {u"curves.db", false, 11, 0x0a0262c6ba568d4eull, 0x2210fa2f43968915ull},
        {u"difficulty.db", false, 19, 0x85d6c32061145c31ull, 0xe5993d477a3960ccull},
        {u"clubnamelow.db", true, 46, 0xe89a766a084fabcbull, 0xf31aabfde6d7b68dull},
        {u"LoadingMessage.db", false, 50, 0xe89a766a084fabcbull, 0xdcb1cb00360524b1ull},
        {u"schedule.db", true, 17, 0x7acd8ac99416d2feull, 0x3cf952185716fd90ull},
        {u"BestPlayersAtEachPosition.db", false, 53, 0xe89a766a084fabcbull, 0x0289a56553a756adull},
        {u"formationinfo.db", true, 52, 0xe89a766a084fabcbull, 0x8f52ada86ff047daull},
        {u"SpecialMatch.db", false, 40, 0x4176fd1fc4dad65eull, 0xde59082ac82c041bull},
        {u"DreamteamCoupon_Players.db", true, 51, 0xe89a766a084fabcbull, 0xd981797dbd994eb8ull},
        {u"questinfo.db", false, 31, 0x5d90efe1761eefd9ull, 0xaf3c320ac797767full},
        {u"BingoReward.db", true, 34, 0x4176fd1fc4dad65eull, 0x1bb6163f24c0163aull},
        {u"WorldCupReward.db", false, 24, 0xc36f916d04115d49ull, 0xdb24093395872526ull},
    };
    for (const SCase& c : cases) {
        std::string want, wantLog;
        for (int threads : {1, 4}) {
            TestWorld w(4);
            w.loadThreads = threads;
            BigWorld(w, 5);
            const std::u16string entry = std::u16string(u"db\\") + c.table;
            if (c.throws)
                w.throwing[entry] = 0xE8001003u;
            else
                w.tables.erase(entry);
            auto s = w.Make();
            LogCapture log;
            EXPECT_EQ(s->LoadAll(), 0);
            EXPECT_EQ(s->LastLoadResult().failedStep, c.step) << LogText(c.table);
            const std::string got = Dump(*s), lines = Lines(log);
            EXPECT_EQ(Fnv1a64(got), c.store) << LogText(c.table) << ", " << threads << " threads";
            EXPECT_EQ(Fnv1a64(lines), c.lines) << LogText(c.table) << ", " << threads << " threads";
            if (threads == 1) {
                want = got;
                wantLog = lines;
                EXPECT_EQ(log.Count(c.throws ? "failed with error code : 3892318211" : "can't open file ["), 1)
                    << LogText(c.table);
                continue;
            }
            EXPECT_EQ(got, want) << LogText(c.table);
            EXPECT_EQ(lines, wantLog) << LogText(c.table);
        }
    }
}

// In a nation with local-script names whose names table did not load
// ahead (the store held some already), the names wait for their turn; the
// legendary step that removes players must not wait for them.
TEST(ParallelLoad, NamesLeftToTheirTurnDoNotHoldUpRemovals)
{
    std::string want;
    for (int threads : {1, 4}) {
        TestWorld w(0);
        w.loadThreads = threads;
        BigWorld(w, 6);
        auto s = w.Make();
        s->m_playerNames.GetOrAdd(999999).firstName = ZXStringW(u"Held");
        ASSERT_EQ(s->LoadAll(), 1);
        EXPECT_EQ(s->FindPlayer(12), nullptr);
        if (threads == 1)
            want = Dump(*s);
        else
            EXPECT_EQ(Dump(*s), want);
    }
}

// Players made apart and linked afterwards (a fresh store) against players
// added and filled row by row (a store that already holds a player): the
// same records, position counts and log lines.
TEST(ParallelLoad, PlayersMadeApartEqualPlayersAddedRowByRow)
{
    std::vector<std::string> records[2], logs[2];
    std::string counts[2];
    for (int fresh : {0, 1}) {
        TestWorld w(4);
        w.loadThreads = 4;
        BigWorld(w, 9);
        auto s = w.Make();
        ASSERT_EQ(s->LoadCountryTable(), 1);
        if (!fresh)
            s->m_players.GetOrAdd(-77);
        LogCapture log;
        ASSERT_EQ(s->LoadPlayerTable(), 1);
        if (!fresh)
            s->m_players.RemoveKey(-77);
        std::istringstream lines(Dump(*s));
        for (std::string l; std::getline(lines, l);)
            if (l[0] == 'P')
                records[fresh].push_back(l);
            else if (l[0] == 'Q')
                counts[fresh] += l + "\n";
        std::sort(records[fresh].begin(), records[fresh].end());
        std::istringstream logged(Lines(log));
        // (The count line also counts the player held before.)
        for (std::string l; std::getline(logged, l);)
            if (l.find("success. num[") == std::string::npos)
                logs[fresh].push_back(l);
    }
    EXPECT_GT(records[1].size(), 600u);
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_GT(logs[1].size(), 100u);
    EXPECT_EQ(logs[0], logs[1]);
}

// LoadAll shares walks between steps (the squad order finds the team
// ratings' blocks); every step called on its own, in the load order, must
// leave the same tables.
TEST(ParallelLoad, LoadAllEqualsItsStepsOneByOne)
{
    std::string want;
    {
        TestWorld w(4);
        w.loadThreads = 1;
        BigWorld(w, 4);
        auto s = w.Make();
        LogCapture log;
        const auto loaders = {&COBPermanentData::LoadFormationTable,     &COBPermanentData::LoadCountryTable,
                              &COBPermanentData::LoadStadiumTable,       &COBPermanentData::LoadLeagueTable,
                              &COBPermanentData::LoadLeagueTeamTable,    &COBPermanentData::LoadAFCTeamCountryTable,
                              &COBPermanentData::LoadWorldCupTeamCountryTable, &COBPermanentData::LoadGrowthTable,
                              &COBPermanentData::BuildManagerExpTable,   &COBPermanentData::LoadCurveTable,
                              &COBPermanentData::LoadPlayerTable,
                              &COBPermanentData::LoadTeamTable,          &COBPermanentData::LoadTeamKitTable,
                              &COBPermanentData::LoadTeamWriteTable,     &COBPermanentData::LoadTeamPlayerTable,
                              &COBPermanentData::LoadScheduleTable,      &COBPermanentData::LoadCurseTable,         &COBPermanentData::LoadDifficultyTable,
                              &COBPermanentData::LoadPlayerNameTable,    &COBPermanentData::LoadFamousPlayerTable,
                              &COBPermanentData::LoadLegendaryPlayerTable, &COBPermanentData::LoadWorldElevenPlayerTable,
                              &COBPermanentData::LoadRemovedPlayerTable, &COBPermanentData::LoadOldLeagueTable,
                              &COBPermanentData::LoadOldLeagueTeamTable, &COBPermanentData::LoadOldTeamTable,
                              &COBPermanentData::LoadOptionTable,        &COBPermanentData::LoadClubNameTable,
                              &COBPermanentData::LoadClubNameLowTable,   &COBPermanentData::LoadLeagueInfoTable,
                              &COBPermanentData::LoadCountryInfoTable,   &COBPermanentData::LoadLoadingMessageTable,
                              &COBPermanentData::LoadFormationInfoTable, &COBPermanentData::LoadBestPlayersAtEachPosition,
                              &COBPermanentData::LoadPosAdaptabilityWeightTable,
                              &COBPermanentData::LoadFormationHiddenStatsTable,
                              &COBPermanentData::LoadBoundaryBoxSizeTable, &COBPermanentData::LoadSpecialMatchTable,
                              &COBPermanentData::LoadPCBangTSBonusTable, &COBPermanentData::LoadWeeklyLeaderBoardTable,
                              &COBPermanentData::LoadDreamTeamCouponTable, &COBPermanentData::LoadSpecialEventTable,
                              &COBPermanentData::LoadWorldCupRewardTable, &COBPermanentData::LoadWorldCupMatchRewardTable,
                              &COBPermanentData::LoadQuestTable,         &COBPermanentData::LinkFollowUpQuests,
                              &COBPermanentData::LoadDailyQuestSetTable, &COBPermanentData::LoadBingoRewardTable,
                              &COBPermanentData::LoadLevelUpRewardTable, &COBPermanentData::LoadLevelUpReward2Table};
        for (auto load : loaders)
            ASSERT_EQ(((*s).*load)(), 1);
        s->SortSquads();
        s->BuildPositionGrid();
        s->BuildTeamRatings();
        s->BuildStadiumNameList();
        s->BuildLeagueCategoryLists();
        s->SetJerseyNameAndLeagueInfo();
        s->BuildDisplayNameIndex();
        s->BuildRecommendedTeams();
        s->BuildCupBracket();
        s->BuildCupCalendar();
        s->BuildSmallCupBracket();
        s->BuildSmallCupCalendar();
        s->BuildAFCBracket();
        want = Dump(*s);
        EXPECT_GT(log.Count("invalid pos"), 0);
    }
    for (int threads : {1, 4}) {
        TestWorld w(4);
        w.loadThreads = threads;
        BigWorld(w, 4);
        auto s = w.Make();
        ASSERT_EQ(s->LoadAll(), 1);
        EXPECT_EQ(Dump(*s), want) << threads << " threads";
    }
}

// The walks go by the player table's slots; a player added after the load
// has none and a removed one left a stale slot: both are still seen as the
// map holds them.
TEST(ParallelLoad, WalksSeePlayersAddedOrRemovedAfterTheLoad)
{
    for (int threads : {1, 4}) {
        TestWorld w(4);
        w.loadThreads = threads;
        BigWorld(w, 6);
        auto s = w.Make();
        ASSERT_EQ(s->LoadAll(), 1);
        OBTeam& team = *s->m_teams.Lookup(1);
        ASSERT_GE(team.squad.GetCount(), 3);
        const std::int32_t removed = team.squad[0];
        ASSERT_TRUE(s->m_players.RemoveKey(removed));
        for (std::int32_t id : {99999, -5}) {
            s->m_players.GetOrAdd(id).blocks.GetOrAdd(1).position = 2;
            team.squad.Add(id);
        }
        auto codeOf = [&](std::int32_t id) {
            const OBPlayer* p = s->m_players.Lookup(id);
            const OBPlayerVarAttrAndPosition* b = p ? p->blocks.Lookup(1) : nullptr;
            return b ? int(b->position) : 0x10000;
        };
        std::vector<std::pair<int, std::int32_t>> want;
        for (std::int32_t id : team.squad)
            want.emplace_back(codeOf(id), id);
        std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        s->SortSquads();
        std::vector<std::pair<int, std::int32_t>> got;
        for (std::int32_t id : team.squad)
            got.emplace_back(codeOf(id), id);
        EXPECT_EQ(got, want) << threads << " threads";
        EXPECT_EQ(codeOf(99999), 2);
        EXPECT_EQ(codeOf(removed), 0x10000);
    }
}

// What a load gives is pinned by its digest (the dump and the log lines),
// so that a change made for speed alone cannot change it: fuzzed worlds and
// one large enough for the player records to be carved in bulk, on one
// thread and on four.
TEST(ParallelLoad, TheLoadedStoreKeepsItsDigest)
{
    struct SCase
    {
        unsigned seed;
        int rows;
        std::uint64_t store, lines;
    };
    const SCase cases[] = {
        {1, 1500, 0xbb0f5fd9870f771cull, 0x8a96d76af58c8e1full},
        {2, 1500, 0xdf30487b73decb54ull, 0xba3d92c5f51747cbull},
        {3, 1500, 0xdf7dc443032fa81eull, 0x37686ef29ad12e17ull},
        {7, 9000, 0x4f6529e6ffbf072eull, 0xa8a2ce97e2b0431eull},
    };
    for (const SCase& c : cases)
        for (int threads : {1, 4}) {
            TestWorld w(4);
            w.loadThreads = threads;
            BigWorld(w, c.seed, c.rows);
            auto s = w.Make();
            LogCapture log;
            ASSERT_EQ(s->LoadAll(), 1);
            if (c.rows > 1500) // large enough for the bulk carving
                EXPECT_GT(s->m_players.GetCount() * sizeof(ZMap<std::int32_t, OBPlayer, std::int32_t>::_PAIR),
                          ZRecycler::kTogetherFrom);
            const std::string dump = Dump(*s);
            EXPECT_EQ(Fnv1a64(dump), c.store) << "seed " << c.seed << ", " << threads << " threads";
            EXPECT_EQ(Fnv1a64(Lines(log)), c.lines) << "seed " << c.seed << ", " << threads << " threads";
        }
}
