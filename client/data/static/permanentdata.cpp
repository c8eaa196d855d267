#include "client/data/static/permanentdata.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/keyindex.h"
#include "client/data/static/loadworkers.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <optional>


SPermanentDataSetup DefaultPermanentDataSetup()
{
    SPermanentDataSetup s;
    s.nation = GetNationCode();
    s.features = GetFeatureMap();
    s.source = TableSourceFromPacks(nullptr);
    return s;
}

COBPermanentData::COBPermanentData() : COBPermanentData(DefaultPermanentDataSetup()) {}

COBPermanentData::COBPermanentData(SPermanentDataSetup setup)
    : m_nation(setup.nation),
      m_loadThreads(setup.loadThreads > 0 ? setup.loadThreads : CLoadWorkers::DefaultThreads()),
      m_offlineResults(setup.offlineResults), m_features(setup.features), m_source(std::move(setup.source))
{
    m_lineBreakMarker = ToZ(GetClientServices().Localize(u"줄바꿈"));
    m_recordTerminator = u"~";
    m_fieldTerminator = u"|";
}

COBPermanentData::~COBPermanentData() { CKeyDataIndex::Instance().DropNamesLater(this); }

// ---------------------------------------------------------------------------
// Table reading

CTableLoad::CTableLoad(const COBPermanentData& store, const char* file, int recordLimit, int fieldLimit,
                       char16_t recordTerminator, char16_t fieldTerminator)
    : m_store(store), m_file(file), m_recordLimit(recordLimit), m_fieldLimit(fieldLimit),
      m_recordTerminator(recordTerminator), m_fieldTerminator(fieldTerminator)
{
}

CTableLoad::~CTableLoad()
{
    if ((m_reader && m_reader->WasCut()) || m_cut)
        LogError("[%s] a record or field longer than its limit (%d/%d characters) was cut\n", m_file, m_recordLimit,
                 m_fieldLimit);
}

bool CTableLoad::Open(bool logMissing)
{
    if (!m_store.ReadTable(m_file, m_text, logMissing))
        return false;
    m_reader = std::make_unique<CDbTableReader>(m_text.c_str(), m_recordLimit, m_fieldLimit, m_recordTerminator,
                                                m_fieldTerminator);
    return true;
}

bool CTableLoad::OpenNonEmpty(bool lineBreak)
{
    if (Open(false) && !m_text.IsEmpty())
        return true;
    LogError(lineBreak ? "can't open file [%s]\n" : "can't open file [%s]", m_file);
    return false;
}

void CTableLoad::CutIntoParts(int n)
{
    m_cuts = DbCutAtRecords(m_text.c_str(), static_cast<std::size_t>(m_text.GetLength()), n, m_recordTerminator);
}

std::unique_ptr<CDbTableReader> CTableLoad::PartReader(int i) const
{
    auto r = std::make_unique<CDbTableReader>(m_cuts[static_cast<std::size_t>(i)], m_recordLimit, m_fieldLimit,
                                              m_recordTerminator, m_fieldTerminator);
    r->Bound(m_cuts[static_cast<std::size_t>(i) + 1]);
    return r;
}

void ReportTableReadError(const char* loader, const char* file, std::uint32_t code)
{
    LogError("[%s] reading %s failed with error code : %u\n", loader, file, code);
    GetClientServices().ReportZException(code);
}

bool COBPermanentData::ReadTable(const char* file, ZXStringW& text, bool logMissing) const
{
    text.Empty();
    ZXStringW entry;
    entry.Format(u"db\\%s", file);
    const ZPartRunner run = [this](int parts, const std::function<void(int)>& part) { RunParts(parts, part); };
    if (!m_source || !m_source(entry, text, run)) {
        if (logMissing)
            LogError("can't open file [%s]\n", file);
        return false;
    }
    return true;
}

bool COBPermanentData::LoadLocalNames(std::u16string_view table, LanguageMap& names) const
{
    if (!UsesLanguagePacks())
        return true;
    try {
        return LoadLanguageForDB(names, u"", table) != 0;
    } catch (const ZException& e) {
        ReportLanguagePackError(table, e.GetCode());
        return false;
    }
}

// ---------------------------------------------------------------------------
// Load order

namespace {

using Loader = int (COBPermanentData::*)();
using Builder = void (COBPermanentData::*)();

struct SLoadStep
{
    int step;
    const char* table;
    int feature; // -1: always
    Loader load;
    Builder build;
};

// Each step either loads (a table, or a value it reads) or builds from what
// the steps before it loaded; never both, never neither.
constexpr SLoadStep kLoadOrder[] = {
    {1, "LimitedCards.db", -1, &COBPermanentData::LoadLimitedCardsTable, nullptr},
    {2, "formation.db", -1, &COBPermanentData::LoadFormationTable, nullptr},
    {3, "country.db", -1, &COBPermanentData::LoadCountryTable, nullptr},
    {4, "stadium.db", -1, &COBPermanentData::LoadStadiumTable, nullptr},
    {5, "league.db", -1, &COBPermanentData::LoadLeagueTable, nullptr},
    {6, "leagueteam.db", -1, &COBPermanentData::LoadLeagueTeamTable, nullptr},
    {7, "afcteamcountry.db", -1, &COBPermanentData::LoadAFCTeamCountryTable, nullptr},
    {8, "worldcupteamcontry.db", -1, &COBPermanentData::LoadWorldCupTeamCountryTable, nullptr},
    {9, "growth.db", -1, &COBPermanentData::LoadGrowthTable, nullptr},
    {10, "manager experience table", -1, &COBPermanentData::BuildManagerExpTable, nullptr},
    {11, "curves.db", -1, &COBPermanentData::LoadCurveTable, nullptr},
    {12, "player.db", -1, &COBPermanentData::LoadPlayerTable, nullptr},
    {13, "team.db", -1, &COBPermanentData::LoadTeamTable, nullptr},
    {14, "teamkit.db", -1, &COBPermanentData::LoadTeamKitTable, nullptr},
    {15, "teamwrite.db", -1, &COBPermanentData::LoadTeamWriteTable, nullptr},
    {16, "teamplayer.db", -1, &COBPermanentData::LoadTeamPlayerTable, nullptr},
    {17, "schedule.db", -1, &COBPermanentData::LoadScheduleTable, nullptr},
    {18, "curses.db", -1, &COBPermanentData::LoadCurseTable, nullptr},
    {19, "difficulty.db", -1, &COBPermanentData::LoadDifficultyTable, nullptr},
    {20, "player_kor.db", -1, &COBPermanentData::LoadPlayerNameTable, nullptr},
    {21, "famousplayer.db", -1, &COBPermanentData::LoadFamousPlayerTable, nullptr},
    {22, "LegendaryPlayer.db", -1, &COBPermanentData::LoadLegendaryPlayerTable, nullptr},
    {23, "OrbaWorld11Player.db", eFEATURE_WORLD_ELEVEN, &COBPermanentData::LoadWorldElevenPlayerTable, nullptr},
    {24, "WorldCupReward.db", -1, &COBPermanentData::LoadWorldCupRewardTable, nullptr},
    {25, "WorldCupMatchReward.db", -1, &COBPermanentData::LoadWorldCupMatchRewardTable, nullptr},
    {26, "RosterUpdateDelPlayer.db", -1, &COBPermanentData::LoadRemovedPlayerTable, nullptr},
    {27, "league_old.db", -1, &COBPermanentData::LoadOldLeagueTable, nullptr},
    {28, "leagueteam_old.db", -1, &COBPermanentData::LoadOldLeagueTeamTable, nullptr},
    {29, "team_old.db", -1, &COBPermanentData::LoadOldTeamTable, nullptr},
    {30, "option.db", -1, &COBPermanentData::LoadOptionTable, nullptr},
    {31, "questinfo.db", -1, &COBPermanentData::LoadQuestTable, nullptr},
    {32, "daily-quest index", -1, &COBPermanentData::LinkFollowUpQuests, nullptr},
    {33, "DailyQuestSet.db", -1, &COBPermanentData::LoadDailyQuestSetTable, nullptr},
    {34, "BingoReward.db", -1, &COBPermanentData::LoadBingoRewardTable, nullptr},
    {35, "LevelUpReward.db", -1, &COBPermanentData::LoadLevelUpRewardTable, nullptr},
    {36, "LevelUpReward2.db", -1, &COBPermanentData::LoadLevelUpReward2Table, nullptr},
    {37, "ExpExtractor.db", -1, &COBPermanentData::LoadExpExtractorTable, nullptr},
    {38, "RandomItem.db", -1, &COBPermanentData::LoadRandomItemTable, nullptr},
    {39, "LeagueNews.db", -1, &COBPermanentData::LoadLeagueNewsTable, nullptr},
    {40, "SpecialMatch.db", -1, &COBPermanentData::LoadSpecialMatchTable, nullptr},
    {41, "OfflineGameResultStatic.db", -1, &COBPermanentData::LoadOfflineGameResultStaticTable, nullptr},
    {42, "offline game result file", -1, &COBPermanentData::LoadOfflineGameResults, nullptr},
    {43, "PCBang_TS_Bonus.db", -1, &COBPermanentData::LoadPCBangTSBonusTable, nullptr},
    {44, "ClubLeagueTour.db", -1, &COBPermanentData::LoadClubLeagueTourTable, nullptr},
    {45, "clubname.db", -1, &COBPermanentData::LoadClubNameTable, nullptr},
    {46, "clubnamelow.db", -1, &COBPermanentData::LoadClubNameLowTable, nullptr},
    {47, "weeklyleaderboard.db", -1, &COBPermanentData::LoadWeeklyLeaderBoardTable, nullptr},
    {48, "LeagueInfo.db", -1, &COBPermanentData::LoadLeagueInfoTable, nullptr},
    {49, "CountryInfo.db", -1, &COBPermanentData::LoadCountryInfoTable, nullptr},
    {50, "LoadingMessage.db", -1, &COBPermanentData::LoadLoadingMessageTable, nullptr},
    {51, "DreamteamCoupon_Teams.db", -1, &COBPermanentData::LoadDreamTeamCouponTable, nullptr},
    {52, "formationinfo.db", -1, &COBPermanentData::LoadFormationInfoTable, nullptr},
    {53, "BestPlayersAtEachPosition.db", -1, &COBPermanentData::LoadBestPlayersAtEachPosition, nullptr},
    {54, "MysteryCardFactory.db", -1, &COBPermanentData::LoadMysteryCardFactoryTable, nullptr},
    {55, "MysteryCard.db", -1, &COBPermanentData::LoadMysteryCardTable, nullptr},
    {56, "WorldTour_SkillPoint_Weight.db", -1, &COBPermanentData::LoadWorldTourSkillPointWeightTable, nullptr},
    {57, "PosAdaptabilityWeight.db", -1, &COBPermanentData::LoadPosAdaptabilityWeightTable, nullptr},
    {58, "FormationHiddenStats.db", -1, &COBPermanentData::LoadFormationHiddenStatsTable, nullptr},
    {59, "BoundaryBoxSize.db", -1, &COBPermanentData::LoadBoundaryBoxSizeTable, nullptr},
    {60, "TrainingRegion.db", -1, &COBPermanentData::LoadTrainingRegionTable, nullptr},
    {61, "training coupon table", -1, &COBPermanentData::LoadTrainingCouponTable, nullptr},
    {62, "Deck_Condition.db", -1, &COBPermanentData::LoadDeckConditionTable, nullptr},
    {63, "Ability.db", -1, &COBPermanentData::LoadAbilityTable, nullptr},
    {64, "Deck_Attr.db", -1, &COBPermanentData::LoadDeckAttrTable, nullptr},
    {65, "UniformCardTerm.db", -1, &COBPermanentData::LoadUniformCardTermTable, nullptr},
    {66, "SpecialEvent.db", -1, &COBPermanentData::LoadSpecialEventTable, nullptr},
    {67, "ZipItem.db", -1, &COBPermanentData::LoadZipItemTable, nullptr},
    {68, "CoopInstanceGame.db", -1, &COBPermanentData::LoadCoopInstanceGame, nullptr},
    // Built from the league, country and team tables; fails on a league
    // team without record.
    {69, "co-op region team lists", -1, &COBPermanentData::MakeSortedRegionTeams, nullptr},
    {70, "WorldTour_Preseason_AIList.db", eFEATURE_PRESEASON,
     &COBPermanentData::LoadWorldTourPreSeasonAiTeam, nullptr},
    {71, "WorldTour_Preseason_Reward.db", eFEATURE_PRESEASON,
     &COBPermanentData::LoadWorldTourPreSeasonReward, nullptr},
    {72, "WorldTour_Preseason_EventMatch.db", eFEATURE_PRESEASON,
     &COBPermanentData::LoadWorldTourPreSeasonEventMatch, nullptr},
    {73, "WorldTour_Preseason_AnalysisString_Point.db", eFEATURE_PRESEASON,
     &COBPermanentData::LoadWorldTourPreSeasonAnalysisPoint, nullptr},
    {74, "WorldTour_Preseason_AnalysisString_Multi.db", eFEATURE_PRESEASON,
     &COBPermanentData::LoadWorldTourPreSeasonAnalysisMulti, nullptr},
    {75, "WorldTour_Preseason_AnalysisString_Stat.db", eFEATURE_PRESEASON,
     &COBPermanentData::LoadWorldTourPreSeasonAnalysisStat, nullptr},
    {76, "squad order", -1, nullptr, &COBPermanentData::SortSquads},
    {77, "position grid", -1, nullptr, &COBPermanentData::BuildPositionGrid},
    {78, "team ratings", -1, nullptr, &COBPermanentData::BuildTeamRatings},
    {79, "stadiums by name", -1, nullptr, &COBPermanentData::BuildStadiumNameList},
    {80, "leagues by category", -1, nullptr, &COBPermanentData::BuildLeagueCategoryLists},
    {81, "jersey names", -1, nullptr, &COBPermanentData::SetJerseyNameAndLeagueInfo},
    {82, "display-name index", -1, nullptr, &COBPermanentData::BuildDisplayNameIndex},
    {83, "32-team cup bracket", -1, nullptr, &COBPermanentData::BuildCupBracket},
    {84, "32-team cup calendar", -1, nullptr, &COBPermanentData::BuildCupCalendar},
    {85, "8-team cup bracket", -1, nullptr, &COBPermanentData::BuildSmallCupBracket},
    {86, "8-team cup calendar", -1, nullptr, &COBPermanentData::BuildSmallCupCalendar},
    {87, "AFC bracket", -1, nullptr, &COBPermanentData::BuildAFCBracket},
    {88, "recommended teams", eFEATURE_RECOMMENDED, nullptr, &COBPermanentData::BuildRecommendedTeams},
    {89, "LeaguePoint.db", -1, &COBPermanentData::LoadLeaguePointTable, nullptr},
    {90, "SelectableTeam.db", -1, &COBPermanentData::LoadSelectableTeamTable, nullptr},
};

constexpr bool OneKindPerStep()
{
    for (const SLoadStep& s : kLoadOrder)
        if ((s.load == nullptr) == (s.build == nullptr))
            return false;
    return true;
}
static_assert(OneKindPerStep(), "a load step has exactly one of a loader and a builder");

// Runs of steps that may load ahead of their turn, on a thread of their own
// while the player table loads (the largest step): each reads only tables
// loaded before the player table and fills maps that no step before its
// turn reads. They run ahead only into empty maps, so that a failure before
// their turn can leave those maps as they were by emptying them again.
struct SEarlyRun
{
    int first, last; // step numbers, every step between them included
    void (*clear)(COBPermanentData&);
    bool (*empty)(const COBPermanentData&);
};
constexpr int kEarlyFromStep = 12;
const SEarlyRun kEarlyRuns[] = {
    {13, 15, [](COBPermanentData& d) { d.m_teams.RemoveAll(); },
     [](const COBPermanentData& d) { return d.m_teams.IsEmpty(); }},
    {20, 20, [](COBPermanentData& d) { d.m_playerNames.RemoveAll(); },
     [](const COBPermanentData& d) { return d.m_playerNames.IsEmpty(); }},
    {27, 29,
     [](COBPermanentData& d) {
         d.m_oldLeagues.RemoveAll();
         d.m_oldTeams.RemoveAll();
     },
     [](const COBPermanentData& d) { return d.m_oldLeagues.IsEmpty() && d.m_oldTeams.IsEmpty(); }},
};

// What a step that ran ahead left for its turn.
struct SEarlyOutcome
{
    int step = 0;
    int ok = 0;
    bool threw = false;
    unsigned code = 0;
    std::vector<CLog::HeldLine> lines;
};

} // namespace

// The early runs of one LoadAll: started together on one thread, in step
// order (each run stops at its first failing step, as LoadAll does).
class COBPermanentData::CEarlySteps
{
public:
    explicit CEarlySteps(COBPermanentData& store) : m_store(store) {}

    void Start()
    {
        for (const SEarlyRun& run : kEarlyRuns)
            if (run.empty(m_store))
                m_runs.push_back(&run);
        if (!m_runs.empty())
            m_thread.Start([this] { Run(); });
    }
    // The outcome of step (null when it does not run ahead), once it is
    // there.
    SEarlyOutcome* Outcome(int step)
    {
        if (!RunOf(step))
            return nullptr;
        m_thread.Wait();
        for (SEarlyOutcome& o : m_outcomes)
            if (o.step == step)
                return &o;
        return nullptr;
    }
    // Waits until the run that holds step has ended (it may still be
    // running others); true when it ran ahead and every step of it
    // succeeded. Its tables are complete then.
    bool WaitRun(int step)
    {
        const SEarlyRun* run = RunOf(step);
        if (!run)
            return false;
        std::unique_lock<std::mutex> l(m_lock);
        for (;;) {
            for (const auto& [done, ok] : m_ended)
                if (done == run)
                    return ok;
            m_ends.wait(l);
        }
    }
    // LoadAll stopped at step: what ran ahead of it is undone.
    void Abandon(int step)
    {
        m_thread.Wait();
        for (const SEarlyRun* run : m_runs)
            if (run->first > step)
                run->clear(m_store);
    }

private:
    const SEarlyRun* RunOf(int step) const
    {
        for (const SEarlyRun* run : m_runs)
            if (step >= run->first && step <= run->last)
                return run;
        return nullptr;
    }
    // Every step's failure is kept in its outcome: nothing leaves Run.
    void Run()
    {
        for (const SEarlyRun* run : m_runs) {
            bool ok = true;
            for (const SLoadStep& s : kLoadOrder) {
                if (s.step < run->first || s.step > run->last || !s.load ||
                    (s.feature >= 0 && !m_store.Feature(s.feature)))
                    continue;
                SEarlyOutcome o;
                o.step = s.step;
                CLogHold hold;
                try {
                    o.ok = (m_store.*s.load)();
                } catch (const ZException& e) {
                    o.threw = true;
                    o.code = e.GetCode();
                } catch (...) {
                    // Anything else fails the step here rather than ending
                    // the thread (and the program).
                    o.threw = true;
                }
                o.lines = hold.Take();
                const bool failed = !o.ok;
                m_outcomes.push_back(std::move(o));
                if (failed) {
                    ok = false;
                    break;
                }
            }
            {
                std::lock_guard<std::mutex> l(m_lock);
                m_ended.emplace_back(run, ok);
            }
            m_ends.notify_all();
        }
    }

    COBPermanentData& m_store;
    std::vector<const SEarlyRun*> m_runs;
    std::vector<SEarlyOutcome> m_outcomes;
    std::mutex m_lock;
    std::condition_variable m_ends;
    std::vector<std::pair<const SEarlyRun*, bool>> m_ended; // runs that ended, and whether all went well
    CAheadThread m_thread; // last: waited for before the rest goes
};

thread_local CLoadWorkers* COBPermanentData::s_workers = nullptr;

bool COBPermanentData::TeamTablesAhead() { return m_early && m_early->WaitRun(13); }

// The players' jersey names and the display-name index, built on a thread
// of their own (with workers of their own) while the squad steps, the
// squad order, the position grid, the team ratings and the stadium and
// league lists run. The team part of the jersey step (which reads the
// squads the squad order then sorts) runs first, with its log lines held
// for the step's turn. The players' part depends on the teams each player
// was visited for, not on its place within a squad; it and the index write
// name fields of the players and the index, which those steps never touch,
// and read nothing they write.
//
// Within a fresh load whose squad table was read ahead, the jersey names
// start as soon as the player table is there, from the squad places the
// player table grouped by player (as the squad step will fill the squads),
// in nations with local-script names once those have loaded. A step that removes
// player records waits for them first (a removed player's names go with
// its record); the index waits for the last such step. Should LoadAll stop
// before their turn, what they set is undone: the records were made empty
// of those names in this load, the index was empty, and the teams' league
// marks are put back.
class COBPermanentData::CNamesAhead
{
public:
    explicit CNamesAhead(COBPermanentData& store) : m_store(store) {}
    ~CNamesAhead() { Release(false); } // a thread waiting for the index goes before m_thread waits
    CNamesAhead(const CNamesAhead&) = delete;
    CNamesAhead& operator=(const CNamesAhead&) = delete;
    static constexpr int kBeforeStep = 76;
    // The last step before the names' turn that may remove player records.
    static constexpr int kLastRemovingStep = 22;
    static constexpr int kJerseyStep = 81;
    static constexpr int kIndexStep = 82;
    static constexpr int kLocalNamesStep = 20;

    // Only while no table loads between: a table that failed there would
    // stop LoadAll before the names' turn.
    static bool Possible()
    {
        for (const SLoadStep& s : kLoadOrder)
            if (s.step >= kBeforeStep && s.step <= kIndexStep && s.load)
                return false;
        return true;
    }

    void Start()
    {
        if (m_thread.Started())
            return;
        {
            CLogHold hold;
            m_visits = m_store.GatherJerseyVisits();
            m_lines[0] = hold.Take();
        }
        m_thread.Start([this] { Build([this] { m_store.SetJerseyNames(m_visits); }, false); });
    }
    // Right after the player table (m_squadSlotPlaces).
    void StartEarly()
    {
        m_early = true;
        m_thread.Start([this] {
            // The jersey names read the local-script names in the nations
            // that have them.
            if (m_store.UsesLocalScriptNames() && (!m_store.m_early || !m_store.m_early->WaitRun(kLocalNamesStep))) {
                m_skipped = true; // LoadAll stops at that step, or runs the names at their turn
                JerseyDone();     // nothing for a removal to wait for
                return;
            }
            Build(
                [this] {
                    // Nothing else writes the teams' marks meanwhile; they
                    // are only read after this thread is done.
                    m_store.SetJerseyNamesBySlot(m_store.m_squadSlotPlaces, &m_marks);
                    m_store.m_squadSlotPlaces = SSlotPlaces {}; // read by nothing else
                },
                true);
        });
    }
    // Before a player record is removed: the jersey names are done.
    void WaitJerseyNames()
    {
        std::unique_lock<std::mutex> l(m_lock);
        m_changed.wait(l, [this] { return m_jerseyDone; });
    }
    // The records are final (go) or LoadAll stops (no index).
    void Release(bool go)
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            if (m_release != 0)
                return;
            m_release = go ? 1 : -1;
        }
        m_changed.notify_all();
    }
    // True when step was built ahead: its lines are written now.
    bool Turn(int step)
    {
        const int i = step == kJerseyStep ? 0 : step == kIndexStep ? 1 : -1;
        if (i < 0 || !m_thread.Started())
            return false;
        Release(true);
        m_thread.Join();
        if (m_skipped)
            return false;
        GetLog().Release(m_lines[i]);
        return true;
    }
    // LoadAll stopped before the names' turn: what was built early goes.
    void Abandon()
    {
        if (!m_early || !m_thread.Started())
            return;
        Release(false);
        m_thread.Wait();
        if (m_skipped)
            return;
        for (auto& p : m_store.m_players) {
            OBPlayer& q = p.value;
            q.localFirstName.Empty();
            q.localLastName.Empty();
            q.displayName.Empty();
            q.matchName.Empty();
            q.jerseyName.Empty();
        }
        // Backwards: a team visited twice gets the mark it had first.
        for (auto it = m_marks.rbegin(); it != m_marks.rend(); ++it)
            it->first->leagueInfoSet = it->second;
        m_store.m_displayNameIndex.RemoveAll();
        m_store.m_searchKeysBuilt = false;
    }

private:
    // jersey: the players' part of the jersey step; waitRelease: the index
    // waits for Release.
    void Build(const std::function<void()>& jersey, bool waitRelease)
    {
        CLoadWorkers workers(m_store.m_loadThreads);
        struct SUse
        {
            CNamesAhead& names;
            ~SUse()
            {
                s_workers = nullptr;
                names.JerseyDone(); // also when a step threw
            }
        } use {*this};
        s_workers = &workers;
        {
            CLogHold hold;
            jersey();
            for (CLog::HeldLine& l : hold.Take())
                m_lines[0].push_back(std::move(l));
        }
        JerseyDone();
        if (waitRelease) {
            std::unique_lock<std::mutex> l(m_lock);
            m_changed.wait(l, [this] { return m_release != 0; });
            if (m_release < 0)
                return; // LoadAll stops before the index's turn
        }
        CLogHold hold;
        m_store.BuildDisplayNameIndex();
        m_lines[1] = hold.Take();
    }

    COBPermanentData& m_store;
    SJerseyVisits m_visits;
    std::vector<CLog::HeldLine> m_lines[2];
    std::vector<std::pair<OBTeam*, std::int32_t>> m_marks; // leagueInfoSet before an early start
    void JerseyDone()
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_jerseyDone = true;
        }
        m_changed.notify_all();
    }

    bool m_early = false;
    bool m_skipped = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_jerseyDone = false;
    int m_release = 0; // 1: build the index, -1: stop
    CAheadThread m_thread; // last: waited for before the rest goes
};

int COBPermanentData::LoadAll()
{
    CLoadWorkers workers(m_loadThreads);
    struct SUse
    {
        COBPermanentData& store;
        ~SUse()
        {
            s_workers = nullptr;
            store.m_loading = false;
            store.m_early = nullptr;
            store.m_squadBlocksAhead = false;
            store.m_squadRowsFound = {};
            store.m_beforePlayersRemoved = nullptr;
            // Freed, not only emptied: nothing of them is kept after a load
            // (left over when a step stopped LoadAll between).
            store.m_squadSlotPlaces = SSlotPlaces {};
            store.m_squadPlaceBlocks = {};
            store.m_squadPlaceOfRow = {};
            store.m_squadPlaces = {};
            store.m_ratingBlocks = {};
        }
    } use {*this};
    struct SDrop
    {
        std::shared_ptr<SSquadRowsAhead>& ahead;
        ~SDrop() { ahead.reset(); } // joined; unused when LoadAll stopped before its turn
    } drop {m_squadRowsAhead};
    s_workers = &workers;
    m_loading = true;
    m_loadResult = SPermanentLoadResult {};
    m_loadResult.ran = true;
    // Declared after the workers: joined before they go.
    CEarlySteps early(*this);
    CNamesAhead names(*this);
    for (const SLoadStep& s : kLoadOrder) {
        if (s.feature >= 0 && !Feature(s.feature))
            continue;
        if (s.build) {
            if (s.step == CNamesAhead::kBeforeStep && m_loadThreads > 1 && CNamesAhead::Possible())
                names.Start(); // unless started early
            if (!names.Turn(s.step))
                (this->*s.build)();
            continue;
        }
        if (s.step == kEarlyFromStep && m_loadThreads > 1) {
            early.Start();
            m_early = &early;
            StartSquadRowsAhead();
        }
        int ok = 0;
        bool threw = false;
        unsigned code = 0;
        if (SEarlyOutcome* o = early.Outcome(s.step)) {
            GetLog().Release(o->lines);
            ok = o->ok;
            threw = o->threw;
            code = o->code;
        } else {
            try {
                ok = (this->*s.load)();
            } catch (const ZException& e) {
                threw = true;
                code = e.GetCode();
            }
        }
        if (threw) {
            // The loader's own catch: the box is shown here, on the UI
            // thread, also for a step that ran ahead on a thread of its own.
            ReportTableReadError("COBPermanentData::LoadAll", s.table, code);
            ok = 0;
        }
        if (!ok) {
            names.Abandon();
            WaitSquadRowsAhead(); // it reads the team tables that go next
            early.Abandon(s.step);
            m_loadResult.result = 0;
            m_loadResult.failedStep = s.step;
            m_loadResult.failedTable = s.table;
            LogError("[COBPermanentData::LoadAll] step %d failed at table [%s]; later tables stay empty\n", s.step,
                     s.table);
            return 0;
        }
        if (s.step == kEarlyFromStep && m_squadBlocksAhead && !m_squadSlotPlaces.first.empty() &&
            CNamesAhead::Possible() && m_displayNameIndex.IsEmpty()) {
            names.StartEarly();
            m_beforePlayersRemoved = [&names] { names.WaitJerseyNames(); };
        }
        if (s.step >= CNamesAhead::kLastRemovingStep)
            names.Release(true);
    }
    m_loadResult.result = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Generic lookups

OBFormation* COBPermanentData::FindFormation(std::int32_t id) const
{
    OBFormation* f = m_formations.Lookup(id);
    if (!f && id != 0)
        LogError("Can't find formation by ID [%d]\n", id);
    return f;
}

OBTeam* COBPermanentData::FindTeam(std::int32_t id) const
{
    if (id < 0)
        id = 111685;
    if (id == 0)
        return nullptr;
    OBTeam* t = m_teams.Lookup(id);
    if (!t)
        LogError("Can't find team by ID [%d]\n", id);
    return t;
}

OBTeam* COBPermanentData::FindOldTeam(std::int32_t id) const { return m_oldTeams.Lookup(id); }

ZXStringW COBPermanentData::GetTeamName(std::int32_t id) const
{
    OBTeam* t = FindTeam(id);
    return t ? t->name : ZXStringW();
}

OBPlayer* COBPermanentData::FindPlayer(std::int32_t id) const { return m_players.Lookup(id); }

std::int32_t COBPermanentData::BasePlayerIdOf(std::int32_t id) const
{
    OBPlayer const* p = FindPlayer(id);
    return p && p->linkedPlayerId != 0 ? p->linkedPlayerId : id;
}

ZXStringW COBPermanentData::GetPlayerNamePair(std::int32_t id) const
{
    OBPlayer* p = FindPlayer(id);
    if (!p)
        return ZXStringW();
    ZXStringW s;
    return s.Format(u"%s %s", p->firstName, p->lastName);
}

OBStadium* COBPermanentData::FindStadium(std::int32_t id) const
{
    OBStadium* s = m_stadiums.Lookup(id);
    if (!s)
        LogError("can't find stadium by ID [%d]\n", id);
    return s;
}

OBLeague* COBPermanentData::FindLeague(std::int32_t id) const
{
    OBLeague* l = m_leagues.Lookup(id);
    if (!l)
        LogError("can't find league by ID [%d]\n", id);
    return l;
}

OBLeague* COBPermanentData::FindOldLeague(std::int32_t id) const
{
    OBLeague* l = m_oldLeagues.Lookup(id);
    if (!l)
        LogError("can't find league by ID [%d]\n", id);
    return l;
}

ZXStringW COBPermanentData::GetLeagueName(std::int32_t id) const
{
    OBLeague* l = FindLeague(id);
    return l ? l->name : ZXStringW();
}

OBCountry* COBPermanentData::FindCountry(std::int32_t id) const
{
    OBCountry* c = m_countries.Lookup(id);
    if (!c)
        LogError("Can't find country by ID [%d]\n", id);
    return c;
}

// ---------------------------------------------------------------------------
// option.db and the position grid

int COBPermanentData::LoadOptionTable()
{
    CTableLoad t(*this, "option.db");
    if (!t.Open())
        return 0;
    while (t.Reader().NextRecord())
        m_optionValue = t.Reader().NextInt();
    LogInfo("Load [%s] success. num\n", t.File());
    return 1;
}

void COBPermanentData::BuildPositionGrid()
{
    // Rows from the attacking end (0) to the own goal (8), columns left to
    // right as the pitch is drawn; 0 marks an empty cell.
    static const std::int16_t kGrid[9][5] = {
        {0, 31, 30, 29, 0},   {0, 28, 27, 26, 0},   {20, 0, 0, 0, 14}, {25, 24, 23, 22, 21}, {19, 18, 17, 16, 15},
        {13, 12, 11, 10, 9}, {8, 0, 0, 0, 2},       {7, 6, 5, 4, 3},   {0, 0, 1, 0, 0},
    };
    // Column by column: empty cells are stored too, so code 0 ends at the
    // last empty cell visited.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 9; ++y)
            m_positionGrid.SetAt(kGrid[y][x], tagPOINT {x, y});
}

void COBPermanentData::LogOffGrid(std::int16_t a, std::int16_t b, bool vertical)
{
    LogError(vertical ? "invalid pos [%d, %d] at COBPermanentData::GetVerticalDist\n"
                      : "invalid pos [%d, %d] at COBPermanentData::GetHorizonalDist\n",
             a, b);
}

int COBPermanentData::GetPositionDistance(std::int16_t a, std::int16_t b, bool vertical) const
{
    const tagPOINT* pa = m_positionGrid.Lookup(a);
    const tagPOINT* pb = m_positionGrid.Lookup(b);
    if (!pa || !pb) {
        LogOffGrid(a, b, vertical);
        return 0;
    }
    return vertical ? std::abs(pa->y - pb->y) : std::abs(pa->x - pb->x);
}

std::int32_t COBPermanentData::GetHorizonalDist(std::int16_t a, std::int16_t b) const
{
    return GetPositionDistance(a, b, false);
}

std::int32_t COBPermanentData::GetVerticalDist(std::int16_t a, std::int16_t b) const
{
    return GetPositionDistance(a, b, true);
}

// ---------------------------------------------------------------------------
// Start-up

void CreatePermanentDataStore()
{
    COBPermanentData* store = COBPermanentData::GetInstance();
    if (!store->LoadAll()) {
        const SPermanentLoadResult& r = store->LastLoadResult();
        LogError("[CreatePermanentDataStore] static data incomplete: step %d [%s] failed\n", r.failedStep,
                 r.failedTable.c_str());
    }
}

void DestroyPermanentDataStore()
{
    if (COBPermanentData* store = COBPermanentData::Published())
        delete store;
}
