// The static data read from real pack files: the sample region folder and
// the same table stored in each text encoding the packs may hold.
#include "client/core/app/keydata.h"
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/data/static/staticdata_test.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/sourcedir.h"
#include "tools/packbuild/packwriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

ZXStringW Z(fs::path const& p) { return ZXStringW(platform::Utf8ToUtf16(p.string()).c_str()); }

// A program folder of its own whose region folder DAK is built by the pack
// builder from a source folder.
struct ProgramFolder {
    fs::path dir;
    explicit ProgramFolder(std::string const& name)
    {
        dir = fs::temp_directory_path() / ("ob2data." + std::to_string(GetCurrentProcessId()) + "." + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ProgramFolder()
    {
        CPackMan::ResetInstance();
        ResetNationCodeCache();
        SetModuleFolderForTesting({});
        fs::remove_all(dir);
    }
    // The sample folder's packs are built once in the process and copied
    // for each folder after: the build (every image and table compressed)
    // takes seconds, and a test that makes many folders spent minutes of a
    // busy machine on it. Other sources are built each time (a test may
    // change them between builds).
    void Packs(fs::path const& source) const
    {
        std::string error;
        if (source != TestSourceDir() / "data" / "sample") {
            ASSERT_GT(BuildPacksFromFolder(source.string(), (dir / "DAK").string(), 1, error), 0) << error;
            return;
        }
        static struct SBuilt {
            fs::path dir;
            ~SBuilt()
            {
                std::error_code ec;
                if (!dir.empty())
                    fs::remove_all(dir, ec);
            }
        } built;
        if (built.dir.empty()) {
            const fs::path to =
                fs::temp_directory_path() / ("ob2data." + std::to_string(GetCurrentProcessId()) + ".samplepacks");
            fs::remove_all(to);
            ASSERT_GT(BuildPacksFromFolder(source.string(), to.string(), 1, error), 0) << error;
            built.dir = to;
        }
        fs::copy(built.dir, dir / "DAK", fs::copy_options::recursive);
    }
    void UseAsProgramFolder() const
    {
        SetModuleFolderForTesting(platform::Utf8ToUtf16(dir.string()));
        CPackMan::ResetInstance();
        ResetNationCodeCache();
    }
};

} // namespace

TEST(SampleWorld, LoadsFromTheSampleRegionFolder)
{
    LogCapture log;
    ProgramFolder program("sample");
    ASSERT_NO_FATAL_FAILURE(program.Packs(TestSourceDir() / "data" / "sample"));
    program.UseAsProgramFolder();
    ASSERT_EQ(GetNationCode(), 0);
    // The user's state folder (where the offline results' file would be)
    // is the test's own.
    const char* stateBefore = std::getenv("OB2_SYSTEM_DIR");
    const std::string keptState = stateBefore ? stateBefore : "";
    setenv("OB2_SYSTEM_DIR", program.dir.string().c_str(), 1);
    struct SRestore {
        bool had;
        std::string value;
        ~SRestore() { had ? setenv("OB2_SYSTEM_DIR", value.c_str(), 1) : unsetenv("OB2_SYSTEM_DIR"); }
    } restore {stateBefore != nullptr, keptState};

    // The process's feature map follows the region's nation code. It is
    // filled once, at its first use: an earlier test of another region may
    // have made it, so it is filled again for this one's.
    CFeatureMap* features = GetFeatureMap();
    FillFeatureMap(*features, GetNationCode());
    EXPECT_EQ(features, GetFeatureMap());
    EXPECT_TRUE(IsFeatureOn(47));
    EXPECT_FALSE(IsFeatureOn(34));
    EXPECT_FALSE(IsFeatureOn(53));

    CreatePermanentDataStore();
    COBPermanentData* s = COBPermanentData::Published();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LastLoadResult().result, 1) << s->LastLoadResult().failedTable;
    // Everything the sample loads, pinned (a change made for speed alone
    // must not change it).
    EXPECT_EQ(Fnv1a64(DumpStore(*s)), 0xd83da7d706586964ull);
    EXPECT_EQ(log.Count("can't open file"), 0);
    EXPECT_EQ(log.Count("Load [curses.db] success. num[5/4]"), 1);
    EXPECT_EQ(log.Count("Load [LeagueNews.db] success. num[70]"), 1);
    EXPECT_EQ(log.Count("invalid position"), 0);
    EXPECT_EQ(log.Count("CheckBool"), 0);
    // The four of the leagues, the W group card dialog's eight, the
    // World Cup finalists' twenty-one more, the special event's six more
    // and the nine nations of the champions league's built-in draw that
    // were not among them (its clubs show their nation from this table).
    EXPECT_EQ(s->m_countries.GetCount(), 4u + 8 + 21 + 6 + 9);
    const OBAfcs* draw = s->m_afcBracket.Lookup(0);
    ASSERT_NE(draw, nullptr);
    for (auto& group : *draw)
        for (const OBAfc& club : group.value)
            EXPECT_NE(s->FindCountry(club.nationId), nullptr) << club.teamId << " of nation " << club.nationId;
    // The four leagues of clubs, the special teams', the exhibition league
    // (2000: two clubs, which the battle game may draw its computer team
    // from, but the champions league's training list leaves out) and the
    // reserve league (76), which the main league lists leave out.
    EXPECT_EQ(s->m_leagues.GetCount(), 4u + 1 + 2);
    // The league teams, the three special ones and the W group card
    // dialog's seven national teams, and the user's own character team that
    // a team id below 0 stands for (a co-op match's), and the tutorial's
    // three training teams (5, 974, 1413), the champions league's 32 clubs
    // of its draw in an Asian league of their own, the special event's
    // fourteen national teams and the super tournament's opponent (1340);
    // the exhibition league's two clubs; the World Cup's other 25
    // finalists and the ten national teams of its sixth zone but the one
    // the W group card holds, and the 151 national teams of the five other
    // zones, without squads, named for the World Cup lobby's lists (for
    // the country of their row where the country table names it, else
    // by its number); the players of the league teams
    // (the exhibition league's among them), two more, the squads of two World
    // Cup finalists (the single-player team selection's 14000 and 13999)
    // and of the tournament room's opponent national team (1001377), and
    // the Asian clubs' eleven each.
    EXPECT_EQ(s->m_teams.GetCount(), 8u + 3 + 7 + 1 + 3 + 32 + 14 + 1 + 25 + 10 + 151);
    EXPECT_EQ(s->m_players.GetCount(), 8u * 14 + 2 + 3 * 14 + 32 * 11);
    EXPECT_EQ(s->m_formations.GetCount(), 3u);
    // The special teams that the jersey step looks up are there, in a
    // league of their own.
    EXPECT_EQ(log.Count("no OBteam"), 0);
    EXPECT_EQ(log.Count("does not belong to any league"), 0);
    EXPECT_EQ(s->FindTeam(-1), s->FindTeam(111685)) << "the character team";
    for (std::int32_t special : {111994, 111205, 4000001, 111685, 1318, 1353, 105035, 1340}) {
        ASSERT_NE(s->FindTeam(special), nullptr) << special;
        EXPECT_EQ(s->GetLeagueOfTeam(special), 90) << special;
    }
    constexpr std::int32_t kAsianLeague = 44001;
    for (auto& l : s->m_leagues) {
        if (l.key == 90)
            continue;
        if (l.key == 76) {
            EXPECT_EQ(l.value.teams.GetCount(), 0);
            continue;
        }
        const bool asian = l.key == kAsianLeague;
        ASSERT_EQ(l.value.teams.GetCount(), asian ? 32 : 2);
        for (std::int32_t teamId : l.value.teams) {
            const OBTeam* t = s->FindTeam(teamId);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->squad.GetCount(), asian ? 11 : 14);
            EXPECT_NE(s->FindFormation(t->formationId), nullptr);
            EXPECT_EQ(t->leagueInfoSet, l.key == 78 ? 0 : 1);
            EXPECT_GT(t->teamRating, 0.0f);
            // Sorted by position: the goalkeeper first, the bench last.
            EXPECT_EQ(s->FindPlayer(t->squad[0])->blocks.Lookup(teamId)->position, 0);
            EXPECT_EQ(s->FindPlayer(t->squad[asian ? 10 : 13])->blocks.Lookup(teamId)->position, asian ? 30 : 33);
        }
    }
    // The battle game draws its computer team from any main league, the
    // exhibition league among them: every one holds clubs (it gives up on
    // a league without one).
    ZArray<std::int32_t> mainLeagues;
    s->GetMainLeagueIds(mainLeagues);
    EXPECT_EQ(mainLeagues.GetCount(), 5);
    for (std::int32_t id : mainLeagues) {
        ZArray<std::int32_t> clubs;
        s->GetTeamIds(id, clubs);
        EXPECT_GT(clubs.GetCount(), 0) << id;
        for (std::int32_t teamId : clubs)
            EXPECT_NE(s->FindTeam(teamId), nullptr) << teamId;
    }
    EXPECT_EQ(W(s->GetTeamName(20)), u"서울 타이거즈");
    // Every club of the champions league's draw is a team of the Asian
    // league with its name: the knock-out popups show all of them.
    const OBAfcs* groups = s->m_afcBracket.Lookup(0);
    ASSERT_NE(groups, nullptr);
    int drawn = 0;
    for (auto& group : *groups)
        for (const OBAfc& club : group.value) {
            ++drawn;
            EXPECT_EQ(s->GetLeagueOfTeam(club.teamId), kAsianLeague) << club.teamId;
            EXPECT_FALSE(W(s->GetTeamName(club.teamId)).empty()) << club.teamId;
        }
    EXPECT_EQ(drawn, 32);
    // Korean players carry their local names into the display-name index.
    ZArray<std::int32_t> found;
    ASSERT_GT(s->SearchPlayersByName(u"김민준", found), 0);
    EXPECT_EQ(W(s->GetPlayerDisplayName(found[0])), u"김민준");
    EXPECT_NE(s->m_displayNameIndex.Lookup(ZXStringW(u"김민준")), nullptr);
    // The auto-complete field's index holds the same names by their
    // beginnings, with the full name beside each player.
    SKeyData tree;
    CopyKeyIndex(CKeyDataIndex::Instance(), u"김민", tree);
    std::vector<std::int32_t> byPrefix;
    ASSERT_TRUE(tree.Lookup(u"김민", byPrefix));
    EXPECT_NE(std::find(byPrefix.begin(), byPrefix.end(), found[0]), byPrefix.end());
    std::u16string display, full;
    ASSERT_TRUE(CKeyDataIndex::Instance().Names(found[0], display, full));
    EXPECT_EQ(display, u"김민준");
    EXPECT_EQ(full, W(s->GetPlayerFullName(found[0])));
    EXPECT_EQ(s->IsLegendaryPlayer(9001), 1);
    EXPECT_EQ(W(s->GetLegendaryText(9001)), u"Shooting +3\nPassing +2");
    EXPECT_EQ(s->IsWorldElevenPlayer(9002), 1);
    EXPECT_EQ(s->FindMainTeamOfPlayer(9002), 0); // his ordinary card has no team
    // The item and card tables and the offline results' bonus kinds; no
    // cached definition yet.
    EXPECT_TRUE(s->IsLimitedCard(9001, 1));
    EXPECT_FALSE(s->IsLimitedCard(9002, 1));
    ZArray<SAcquireItem> box;
    s->GetRandomItemContents(5001, box);
    EXPECT_EQ(box.GetCount(), 3);
    EXPECT_EQ(s->GetExpExtractValue(150, 150, 0), 25);
    EXPECT_NE(s->FindUniformCardTerm(2), nullptr);
    EXPECT_NE(s->FindZipItem(89001), nullptr);
    EXPECT_EQ(log.Count("Load [MysteryCard.db] success. num[1]"), 1);
    // The deck tables: a condition over team 10's tall players, its
    // abilities and the stat increase the first one grants.
    const SCondition* tall = s->FindDeckCondition(1);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->executer, eEXECUTER_AND);
    EXPECT_EQ(W(tall->description), u"키 180에서 190 사이의\n같은 팀 선수 3명");
    ASSERT_NE(s->FindAbility(1), nullptr);
    EXPECT_EQ(s->FindAbility(2)->holderType, 68);
    ASSERT_NE(s->FindDeckAttr(s->FindAbility(1)->value), nullptr);
    COfflineGameResultMgr* offline = COfflineGameResultMgr::GetInstance();
    ASSERT_NE(offline->FindStatic(1), nullptr);
    EXPECT_EQ(offline->FindStatic(2)->targetKind, 0);
    EXPECT_EQ(offline->GetChecksum(), 0u);
    EXPECT_EQ(log.Count("static entries only"), 1);
    DestroyPermanentDataStore();
    EXPECT_EQ(COBPermanentData::Published(), nullptr);

    // A second load in the same process, over the process's managers that
    // the first one filled, loads the same.
    log.Clear();
    CreatePermanentDataStore();
    s = COBPermanentData::Published();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LastLoadResult().result, 1) << s->LastLoadResult().failedTable;
    EXPECT_EQ(log.Count("Duplicated"), 0);
    // The league teams, the three special ones and the W group card
    // dialog's seven national teams, the tutorial's three, the Asian
    // league's 32, the special event's and the super tournament's
    // fifteen, and the World Cup's 35 and 151 more.
    EXPECT_EQ(s->m_teams.GetCount(), 8u + 3 + 7 + 1 + 3 + 32 + 14 + 1 + 25 + 10 + 151);
    EXPECT_EQ(s->m_players.GetCount(), 8u * 14 + 2 + 3 * 14 + 32 * 11);
    ASSERT_EQ(offline, COfflineGameResultMgr::GetInstance());
    ASSERT_NE(offline->FindStatic(1), nullptr);
    EXPECT_EQ(offline->FindStatic(2)->targetKind, 0);
    SKeyData again;
    CopyKeyIndex(CKeyDataIndex::Instance(), u"김민", again);
    std::vector<std::int32_t> byPrefixAgain;
    ASSERT_TRUE(again.Lookup(u"김민", byPrefixAgain));
    EXPECT_EQ(byPrefixAgain, byPrefix);
    delete offline;
    DestroyPermanentDataStore();
}

namespace {

// One table stored as UTF-16LE with its mark, UTF-8 with its mark and in
// the Korean code page without a mark (the system code page of a Korean
// client), the last two made by iconv; read(store) loads it and describes
// what it holds. Gives the three descriptions.
std::vector<std::vector<std::u16string>> LoadInEveryEncoding(
    const char* table, std::string const& utf8,
    const std::function<std::vector<std::u16string>(COBPermanentData&)>& read)
{
    ProgramFolder work(std::string("encodings.") + table);
    fs::create_directories(work.dir / "in");
    std::ofstream(work.dir / "in" / "plain.txt", std::ios::binary) << utf8;
    auto run = [](std::string const& command) { return std::system(command.c_str()); };
    const std::string in = (work.dir / "in" / "plain.txt").string();
    struct Variant {
        const char* name;
        std::string command;
        std::string mark;
    } const variants[] = {
        {"utf16", "iconv -f UTF-8 -t UTF-16LE", "\xFF\xFE"},
        {"utf8", "cat", "\xEF\xBB\xBF"},
        {"cp949", "iconv -f UTF-8 -t CP949", ""},
    };
    std::vector<std::vector<std::u16string>> loaded;
    for (auto const& v : variants) {
        fs::path src = work.dir / v.name / "db";
        fs::create_directories(src);
        std::ofstream(src / table, std::ios::binary) << v.mark;
        EXPECT_EQ(run(v.command + " '" + in + "' >> '" + (src / table).string() + "'"), 0) << v.command;
        std::string error;
        fs::path program = work.dir / (std::string("prog_") + v.name);
        EXPECT_GT(BuildPacksFromFolder((work.dir / v.name).string(), (program / "DAK").string(), 1, error,
                                       PackTextStorage::kPackTextsAsGiven),
                  0)
            << error;
        CPackMan packs(Z(program));
        TestWorld w(0);
        SPermanentDataSetup setup;
        setup.nation = 0;
        setup.features = &w.features;
        setup.source = TableSourceFromPacks(&packs);
        COBPermanentData store(std::move(setup));
        loaded.push_back(read(store));
    }
    return loaded;
}

} // namespace

TEST(SampleWorld, EveryTextEncodingLoadsTheSameTable)
{
    const auto countries = LoadInEveryEncoding(
        "country.db", "14|England|잉글랜드|1~167|Korea Republic|대한민국|3\r\n155|China PR|중국|3\r\n",
        [](COBPermanentData& store) {
            std::vector<std::u16string> rows;
            EXPECT_EQ(store.LoadCountryTable(), 1);
            for (int id : {14, 167, 155}) {
                const OBCountry* c = store.FindCountry(id);
                rows.push_back(c ? W(c->name) + u"/" + std::u16string(1, char16_t(u'0' + c->nationGroup)) : u"-");
            }
            return rows;
        });
    ASSERT_EQ(countries.size(), 3u);
    EXPECT_EQ(countries[0], (std::vector<std::u16string> {u"잉글랜드/2", u"대한민국/6", u"중국/6"}));
    EXPECT_EQ(countries[1], countries[0]);
    EXPECT_EQ(countries[2], countries[0]);

    const auto messages = LoadInEveryEncoding(
        "LoadingMessage.db", "0|선수를 영입하세요\\n두 줄\r\n2|Tip: 연습 경기\r\n1|리그~",
        [](COBPermanentData& store) {
            EXPECT_EQ(store.LoadLoadingMessageTable(), 1);
            std::vector<std::u16string> rows;
            for (const auto& category : store.m_loadingMessages)
                for (const ZXStringW& text : category)
                    rows.push_back(W(text));
            return rows;
        });
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], (std::vector<std::u16string> {u"선수를 영입하세요\n두 줄", u"리그", u"Tip: 연습 경기"}));
    EXPECT_EQ(messages[1], messages[0]);
    EXPECT_EQ(messages[2], messages[0]);
}

TEST(SampleWorld, EmptyAndMissingEntriesDiffer)
{
    LogCapture log;
    ProgramFolder program("empty");
    fs::create_directories(program.dir / "src" / "db");
    std::ofstream(program.dir / "src" / "db" / "option.db", std::ios::binary) << "";
    ASSERT_NO_FATAL_FAILURE(program.Packs(program.dir / "src"));
    CPackMan packs(Z(program.dir));
    TestWorld w;
    SPermanentDataSetup setup;
    setup.nation = 0;
    setup.features = &w.features;
    setup.source = TableSourceFromPacks(&packs);
    COBPermanentData store(std::move(setup));
    EXPECT_EQ(store.LoadOptionTable(), 1); // an empty table has no rows
    EXPECT_EQ(store.LoadCountryTable(), 0);
    EXPECT_EQ(log.Count("can't open file [country.db]"), 1);
}

namespace {

// A program folder with the sample region and the sample language packs of
// a nation beside the program.
struct LanguageWorld {
    ProgramFolder program;
    std::unique_ptr<CPackMan> packs;
    TestWorld w;
    explicit LanguageWorld(int nation) : program("lang" + std::to_string(nation)), w(nation)
    {
        program.Packs(TestSourceDir() / "data" / "sample");
        std::string error;
        const fs::path lang = TestSourceDir() / "data" / "sample" / "lang" / std::to_string(nation);
        EXPECT_EQ(BuildLanguagePacksFromFolder(lang.string(), program.dir.string(), error), 5) << error;
        SetModuleFolderForTesting(platform::Utf8ToUtf16(program.dir.string()));
        packs = std::make_unique<CPackMan>(Z(program.dir));
    }
    std::unique_ptr<COBPermanentData> Make(int threads)
    {
        SPermanentDataSetup setup;
        setup.nation = w.nation;
        setup.features = &w.features;
        setup.source = TableSourceFromPacks(packs.get());
        setup.loadThreads = threads;
        w.offlineResults.push_back(std::make_unique<COfflineGameResultMgr>(nullptr, Z(program.dir).c_str()));
        setup.offlineResults = w.offlineResults.back().get();
        return std::make_unique<COBPermanentData>(std::move(setup));
    }
};

} // namespace

TEST(SampleWorld, NationsWithLanguagePacksTakeTheirNamesFromThem)
{
    struct SCase {
        int nation;
        const char16_t *team10, *team11, *country14, *league13, *stadium1, *first1029, *full1030;
    } const cases[] = {
        {1, u"北田流浪者", u"Eastport United", u"英格兰", u"超级联赛", u"河畔公园", u"敏俊", u""},
        {3, u"ノースフィールド・ローヴァーズ", u"Eastport United", u"イングランド", u"プレミア・ディビジョン",
         u"リバーサイド・パーク", u"ミンジュン", u"イ・ソジュン"},
    };
    for (const SCase& c : cases) {
        for (int threads : {1, 4}) {
            LanguageWorld world(c.nation);
            auto s = world.Make(threads);
            LogCapture log;
            ASSERT_EQ(s->LoadAll(), 1) << c.nation << ": " << s->LastLoadResult().failedTable;
            EXPECT_EQ(W(s->GetTeamName(10)), c.team10) << c.nation;
            EXPECT_EQ(W(s->GetTeamName(11)), c.team11) << c.nation;
            EXPECT_EQ(W(s->FindCountry(14)->name), c.country14) << c.nation;
            EXPECT_EQ(W(s->GetLeagueName(13)), c.league13) << c.nation;
            EXPECT_EQ(W(s->FindStadium(1)->name), c.stadium1) << c.nation;
            ASSERT_NE(s->m_playerNames.Lookup(1029), nullptr);
            EXPECT_EQ(W(s->m_playerNames.Lookup(1029)->firstName), c.first1029);
            EXPECT_EQ(W(s->m_playerNames.Lookup(1030)->fullName), c.full1030);
            EXPECT_EQ(s->m_playerNames.GetCount(), 4u);
            EXPECT_EQ(log.Count("LoadLanguageForDB [team.db] success. num[6]"), 1);
            EXPECT_EQ(log.Count("Load [player.lng] success. num[4]"), 1);
        }
    }
}

TEST(SampleWorld, AMissingOrBrokenLanguagePackStopsTheLoadAtItsStep)
{
    struct SCase {
        const char* name;
        const char* pack;
        int step;
        std::string content; // "-": removed; "odd": one byte cut off
        const char* logged;
    } const cases[] = {
        {"missing team", "team.pak", 13, "-", "language pack of team.db failed with error code : 2"},
        {"odd country", "country.pak", 3, "odd", "language pack of country.db failed with error code : 2147500037"},
        {"empty league", "league.pak", 5, "", "LoadLanguageForDB can't read [league.lng]"},
        {"missing player", "player.pak", 20, "-", "language pack of player.db failed with error code : 2"},
        {"empty player", "player.pak", 20, "", "can't open file [player.lng]"},
    };
    for (const SCase& c : cases) {
        for (int threads : {1, 4}) {
            LanguageWorld world(1);
            const fs::path pack = world.program.dir / c.pack;
            if (c.content == "-") {
                fs::remove(pack);
            } else if (c.content == "odd") {
                fs::resize_file(pack, fs::file_size(pack) - 1);
            } else {
                std::ofstream(pack, std::ios::binary | std::ios::trunc) << c.content;
            }
            int boxes = 0;
            SetMessageBoxResponder([&](std::u16string_view, std::u16string_view caption, UINT) {
                boxes += caption == u"ZOZarave Error";
                return IDOK;
            });
            auto s = world.Make(threads);
            LogCapture log;
            EXPECT_EQ(s->LoadAll(), 0) << c.name;
            SetMessageBoxResponder(nullptr);
            EXPECT_EQ(s->LastLoadResult().failedStep, c.step) << c.name << ", " << threads << " threads";
            EXPECT_EQ(log.Count(c.logged), 1) << c.name;
            EXPECT_EQ(boxes, c.content == "" ? 0 : 1) << c.name;
        }
    }
}
