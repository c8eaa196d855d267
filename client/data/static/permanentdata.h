#pragma once
// The client's store of static game data: the .db tables read from the
// packs once at start-up, the indexes built from them and the lookups the
// rest of the client uses. Read-only after LoadAll.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zparts.h"
#include "client/core/framework/zsingleton.h"
#include "client/data/script/csvloader.h"
#include "client/data/static/deckrecords.h"
#include "client/data/static/features.h"
#include "client/data/static/itemrecords.h"
#include "client/data/static/langpack.h"
#include "client/data/static/leaguerecords.h"
#include "client/data/static/moderecords.h"
#include "client/data/static/newsrecords.h"
#include "client/data/static/questrecords.h"
#include "client/data/static/playerorder.h"
#include "client/data/static/worldtourrecords.h"
#include "client/data/static/records.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// Supplies a pack entry's decoded text; false when there is no such entry.
// run shares the reading of a large entry out among the loading threads (a
// source may ignore it). Called from several threads at once while LoadAll
// runs with more than one.
using TableTextSource = std::function<bool(const ZXStringW& entry, ZXStringW& text, const ZPartRunner& run)>;

class COfflineGameResultMgr;

// What a store is built from: the running nation, its feature switches and
// where table texts come from. The defaults are the process's own.
struct SPermanentDataSetup
{
    int nation = -1;
    const ZMap<eFeatures, int, eFeatures>* features = nullptr;
    TableTextSource source;
    // Threads that share the loading work (the caller included); 0 takes
    // the machine's (at most four). The loaded data and the log lines
    // never depend on it. With more than one, some steps also run ahead of
    // their turn on threads of their own (the jersey names and the name
    // index with as many workers again).
    int loadThreads = 0;
    // The offline game result store the load feeds (null: the process's).
    COfflineGameResultMgr* offlineResults = nullptr;
};
SPermanentDataSetup DefaultPermanentDataSetup();
class CPackMan;
// Tables from the given pack manager (null: the process's, when asked).
TableTextSource TableSourceFromPacks(CPackMan* packs);

// The outcome of LoadAll: 1 when every built step succeeded; otherwise the
// failing step and its table.
struct SPermanentLoadResult
{
    int result = 0;
    int failedStep = 0;
    std::string failedTable;
    bool ran = false;
};

class CLoadWorkers;

class COBPermanentData : public TAutoSingleton<COBPermanentData>
{
public:
    COBPermanentData();
    explicit COBPermanentData(SPermanentDataSetup setup);
    ~COBPermanentData();


    int LoadAll();
    const SPermanentLoadResult& LastLoadResult() const { return m_loadResult; }

    // Loaders (1 on success, 0 when the table is missing).
    int LoadFormationTable();
    int LoadCountryTable();
    int LoadStadiumTable();
    int LoadLeagueTable();
    int LoadLeagueTeamTable();
    int LoadAFCTeamCountryTable();
    int LoadWorldCupTeamCountryTable();
    int LoadPlayerTable();
    int LoadTeamTable();
    int LoadTeamKitTable();
    int LoadTeamWriteTable();
    int LoadTeamPlayerTable();
    int LoadPlayerNameTable();
    int LoadFamousPlayerTable();
    int LoadLegendaryPlayerTable();
    int LoadWorldElevenPlayerTable();
    int LoadRemovedPlayerTable();
    int LoadOldLeagueTable();
    int LoadOldLeagueTeamTable();
    int LoadOldTeamTable();
    int LoadOptionTable();
    int LoadCurseTable();
    int LoadScheduleTable();
    int LoadGrowthTable();
    int BuildManagerExpTable(); // always 1
    int LoadCurveTable();
    int LoadDifficultyTable();
    int LoadClubNameTable();
    int LoadClubNameLowTable();
    int LoadLeagueInfoTable();
    // The team selection's tables (1 also when absent: then empty).
    int LoadLeaguePointTable();
    int LoadSelectableTeamTable();
    int LoadCountryInfoTable();
    int LoadLoadingMessageTable();
    int LoadFormationInfoTable();
    int LoadBestPlayersAtEachPosition();
    int LoadPosAdaptabilityWeightTable();
    int LoadFormationHiddenStatsTable();
    int LoadBoundaryBoxSizeTable();
    int LoadSpecialMatchTable();
    int LoadPCBangTSBonusTable();
    int LoadWeeklyLeaderBoardTable();
    int LoadDreamTeamCouponTable();
    int LoadSpecialEventTable();
    int LoadWorldCupRewardTable();
    int LoadWorldCupMatchRewardTable();
    int LoadQuestTable();
    int LinkFollowUpQuests(); // always 1
    int LoadDailyQuestSetTable();
    int LoadBingoRewardTable();
    int LoadLevelUpRewardTable();
    int LoadLevelUpReward2Table();
    // Item and card tables; the last four read no rows when their table is
    // missing and succeed.
    int LoadLimitedCardsTable();
    int LoadExpExtractorTable();
    int LoadRandomItemTable();
    int LoadMysteryCardFactoryTable();
    int LoadMysteryCardTable();
    int LoadZipItemTable();
    int LoadUniformCardTermTable();
    // The league news texts: appended behind what is held; nations 0 to 3
    // need exactly kLeagueNewsCount rows.
    int LoadLeagueNewsTable();
    // The offline game results' bonus kinds (handed to the result store),
    // then the store's cached definition (always 1).
    int LoadOfflineGameResultStaticTable();
    int LoadOfflineGameResults();
    // Deck and ability tables (always 1; a missing table reads no rows).
    int LoadDeckConditionTable();
    int LoadAbilityTable();
    int LoadDeckAttrTable();
    // World tour tables (1, or 0 when the file is missing).
    int LoadWorldTourSkillPointWeightTable();
    int LoadWorldTourPreSeasonAiTeam();
    int LoadWorldTourPreSeasonReward();
    int LoadWorldTourPreSeasonEventMatch();
    int LoadWorldTourPreSeasonAnalysis(int kind);
    int LoadWorldTourPreSeasonAnalysisPoint() { return LoadWorldTourPreSeasonAnalysis(kPreSeasonAnalysisPoint); }
    int LoadWorldTourPreSeasonAnalysisMulti() { return LoadWorldTourPreSeasonAnalysis(kPreSeasonAnalysisMulti); }
    int LoadWorldTourPreSeasonAnalysisStat() { return LoadWorldTourPreSeasonAnalysis(kPreSeasonAnalysisStat); }
    // The club league tour (after the league table): 0 when the file is
    // missing or empty. Appends to what is held.
    int LoadClubLeagueTourTable();
    // The training regions (a missing table reads no rows) and the two
    // fixed coupons; 0 only after a reported read error.
    int LoadTrainingRegionTable();
    int LoadTrainingCouponTable();
    // The co-op instance games: 0 when the file is missing, a row has no
    // matches, or after a reported read error. Then the region lists of
    // countries, leagues and teams: 0 when a league lists a team without
    // record.
    int LoadCoopInstanceGame();
    int MakeSortedRegionTeams();

    // Build steps (never fail).
    void SortSquads();
    void BuildPositionGrid();
    void BuildTeamRatings();
    void BuildStadiumNameList();
    void BuildLeagueCategoryLists();
    void SetJerseyNameAndLeagueInfo();
    void SetTeamInfo(OBTeam& team, std::int32_t leagueId, std::int32_t teamId);
    void BuildDisplayNameIndex();
    void BuildRecommendedTeams();
    // The cup tables (fixed, never fail): the 32-team cup's bracket and
    // calendar, the 8-team cup's, and the AFC bracket.
    void BuildCupBracket();
    void BuildCupCalendar();
    void BuildSmallCupBracket();
    void BuildSmallCupCalendar();
    void BuildAFCBracket();
    // A round of the AFC bracket, or null (logged).
    OBAfcs* FindAFCScheduleByRound(std::int32_t round) const;

    // Lookups by id.
    OBFormation* FindFormation(std::int32_t id) const;
    OBTeam* FindTeam(std::int32_t id) const;
    ZXStringW GetTeamName(std::int32_t id) const;
    OBPlayer* FindPlayer(std::int32_t id) const;
    // The ordinary player a special card derives from; an ordinary player,
    // or one the table lacks, is his own.
    std::int32_t BasePlayerIdOf(std::int32_t id) const;
    ZXStringW GetPlayerNamePair(std::int32_t id) const;
    OBStadium* FindStadium(std::int32_t id) const;
    OBLeague* FindLeague(std::int32_t id) const;
    OBLeague* FindOldLeague(std::int32_t id) const;
    ZXStringW GetLeagueName(std::int32_t id) const;
    OBCountry* FindCountry(std::int32_t id) const;
    OBTeam* FindOldTeam(std::int32_t id) const;
    std::int32_t GetHorizonalDist(std::int16_t a, std::int16_t b) const;
    std::int32_t GetVerticalDist(std::int16_t a, std::int16_t b) const;

    // Nations, leagues and stadiums.
    static std::int32_t GetNationGroup(std::int32_t areaCode, std::int32_t countryId);
    int IsStadiumWeatherAvailable(std::int32_t stadiumId, int kind) const;
    std::int32_t FindLeagueOfTeam(std::int32_t teamId) const;
    // A league's teams from the last entry of its list to the first; league 0
    // every team of the team table but 111994. Empty for an unknown league.
    void GetLeagueTeamIds(std::int32_t leagueId, ZArray<std::int32_t>& out) const;
    std::int32_t GetLeagueOfTeam(std::int32_t teamId) const;
    std::int32_t FindMainLeagueOfTeam(std::int32_t teamId) const;

    // Players.
    ZXStringW BuildPlayerShortName(std::int32_t playerId) const;
    ZXStringW GetPlayerFullName(std::int32_t playerId) const;
    // The parts a player's full name joins: first, middle, then last.
    struct SNameParts
    {
        const ZXStringW& first;
        std::u16string_view middle;
        const ZXStringW& last;
    };
    SNameParts FullNameParts(const OBPlayer& player) const;
    ZXStringW GetPlayerLongName(std::int32_t playerId) const;
    ZXStringW GetPlayerDisplayName(std::int32_t playerId) const;
    int SearchPlayersByName(std::u16string_view query, ZArray<std::int32_t>& out) const;
    // The leagues of a category (0 to 11), ordered by name; none for
    // another category.
    ZArray<std::int32_t> const& LeaguesOfCategory(int category) const
    {
        static const ZArray<std::int32_t> none;
        return category >= 0 && category < 12 ? m_leaguesByCategory[category] : none;
    }
    // Every player of the table in the table's order: f(id, player).
    template <class F>
    void ForEachPlayer(F&& f) const
    {
        for (auto const& pair : m_players)
            f(pair.key, pair.value);
    }
    static void RemoveNameSpaces(ZXStringW& text);

    // Teams and squads.
    int IsRecommendedTeam(std::int32_t teamId) const;
    int HasRecommendedTeams(std::int32_t leagueId) const;
    void GetTeamIds(std::int32_t leagueId, ZArray<std::int32_t>& out) const;
    void GetMainLeagueIds(ZArray<std::int32_t>& out) const;
    int HasLeagueTeamOfGrade(std::int32_t grade, std::int32_t leagueId) const;
    int GetTeamGrade(std::int32_t teamId) const;
    // The leagues the team selection offers, in the league point table's
    // order; whether the selectable-team table has the league as a key or
    // lists the team; whether an entry of the league point table for the
    // league asks for no more than the team points.
    void GetSelectableLeagues(std::vector<std::int32_t>& out) const;
    bool IsSelectableLeague(std::int32_t league) const;
    bool IsSelectableTeam(std::int32_t team) const;
    bool IsLeagueOpen(std::int32_t league, std::int64_t teamPoints) const;
    std::int32_t FindTeamOfPlayer(std::int32_t playerId, std::int32_t wanted) const;
    std::int32_t FindMainTeamOfPlayer(std::int32_t playerId) const;
    OBPlayerVarAttrAndPosition* FindTeamPlayer(std::int32_t playerId, std::int32_t wanted) const;

    // Legendary and world-eleven players.
    int IsLegendaryPlayer(std::int32_t playerId) const;
    int IsWorldElevenPlayer(std::int32_t playerId) const;
    ZXStringW GetLegendaryText(std::int32_t playerId) const;
    ZXStringW GetWorldElevenText(std::int32_t playerId) const;

    // Banned words: the offending word (a stored word or marker text that
    // the caller shows and does not free), or null when the text passes.
    const ZXStringW* FindBannedNameWord(const char16_t* text) const;
    const ZXStringW* FindCurseWord(const char16_t* text) const;
    const ZXStringW* FindBannedWord(const char16_t* text) const;
    // Every curse word the text holds, in list order.
    void CollectCurseWords(ZArray<ZXStringW>& out, const char16_t* text) const;

    // Manager levels: the number of thresholds not above the experience,
    // minus 1 (at least 0); a level's threshold (0 outside 1 to 1002); the
    // class of a level (1 below 10, 2 below 40, else 3).
    int GetManagerLevel(std::int32_t experience) const;
    std::int32_t GetManagerLevelExp(std::int16_t level) const;
    int GetManagerClass(std::int32_t experience) const;
    // Curve sample position / 3 (clamped to the curve; an unknown curve is
    // curve 0); 0 without curves.
    std::uint8_t GetCurveValue(std::int16_t curve, std::int16_t position) const;
    std::int32_t GetPlayerCurveIndex(std::int32_t playerId) const;

    // Text tables: empty texts for ids without a row; a random loading
    // message of category 0 to 2 (empty otherwise or without messages).
    ZXStringW GetLeagueInfoText(std::int32_t leagueId) const;
    ZXStringW GetCountryInfoText(std::int32_t countryId) const;
    ZXStringW GetRandomLoadingMessage(std::int32_t category) const;
    // The club whose lower-case name equals the name lower-cased, or 0.
    std::int32_t FindClubIdByName(std::u16string_view name) const;
    // The club's name, or the translation of the empty text.
    ZXStringW GetClubName(std::int32_t clubId) const;
    // A player's short display name from the local-script names table.
    ZXStringW MakePlayerName(std::int32_t playerId) const;

    // League seasons. The pairing table for a number of teams (null when
    // none); a season of the league for the user's team and the listed
    // teams (1, or 0 without league, cycles or pairing table); the computer
    // teams of the previous season's league; a saved career season rebuilt
    // with its results, table and the user's formation records (0 on any
    // failure, with the outputs as far as they were filled).
    OBSchedule* FindScheduleByTeam(std::int32_t teams) const;
    int BuildLeagueSchedule(std::int32_t userTeam, std::int32_t leagueId, ZArray<OBDayMatchInfo>& days,
                            const ZArray<std::int32_t>& teams, int previousSeason) const;
    int GetMMComTeamOld(std::int32_t leagueId, std::int32_t userTeam, ZList<OBMMComTeam>& out) const;
    int RestoreLeague(const OBMMCharacter& character, const ZList<OBMMComTeam>& comTeams,
                      ZArray<OBDayMatchInfo>& schedule, ZList<OBMMTeamStats>& standings,
                      ZArray<OBMMMatchRecord>& records, const ZMap<std::int16_t, std::int16_t, std::int16_t>& dayFormations,
                      const ZMap<std::int16_t, float, std::int16_t>& dayRatings,
                      ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t>& formationRecords) const;

    // Formation and position tables: the five best players of a position
    // (null when none); a formation field box (all 0 when absent).
    const ZArray<SBestPlayerAtPosition>* FindBestPlayers(std::int32_t position) const;
    tagRECT GetBoundaryBox(std::int32_t first, std::int32_t second) const;

    // Match and event tables: null when absent (the special-match and
    // leader-board finders log the miss).
    const OBSpecialMatch* GetSpecialMatch(std::int32_t teamId) const;
    const SSpecialEventReward* FindSpecialEventReward(std::int32_t achievement) const;
    const OBWeeklyLeaderBoard* FindWeeklyLeaderBoard(std::uint8_t missionId) const;

    // Quests and rewards.
    QUEST_INFO* FindQuestInfo(std::int32_t questId) const;
    // The first daily-set quest pair of the set, or null.
    const SDailySetQuest* FindQuestInfoInList(std::int32_t setId) const;
    // The badge definition of a badge number: the same pairs, the quest
    // table's column 17 read as the quest's badge; null when no quest
    // carries that badge.
    const SDailySetQuest* FindBadgeInfo(std::int32_t badge) const { return FindQuestInfoInList(badge); }
    // Appends copies of the quests whose kind (column 2) or value A
    // (column 3) equals value, in map order.
    void CollectQuestsByColumn2(std::int32_t value, ZList<QUEST_INFO>& out) const;
    void CollectQuestsByColumn3(std::int32_t value, ZList<QUEST_INFO>& out) const;
    CDailyQuestSet* FindDailyQuestSet(std::int32_t setId) const;
    std::int16_t GetWorldCupTeamCountry(std::int32_t key) const;
    // A random item of bingo tier 0 to 5; a default item (logged) otherwise.
    STierItem GetRandomTierItem(std::uint32_t tier) const;

    // Items and cards. The average band value of the bands from a's to b's
    // (a first cut to 85 % when reduce is set); -1 when it is not above 0
    // or there are no bands.
    std::int32_t GetExpExtractValue(std::int32_t a, std::int32_t b, int reduce) const;
    // A copy of the random item's contents (empty when it has none).
    void GetRandomItemContents(std::int32_t code, ZArray<SAcquireItem>& out) const;
    // The player's card is barred from use n (limit type 0 or n).
    bool IsLimitedCard(std::int32_t playerId, int use) const;
    const SZipItem* FindZipItem(std::int32_t id) const;
    const SUniformCardTerm* FindUniformCardTerm(std::int32_t id) const;
    // The highest value an attribute of the player may reach.
    std::int16_t GetAttributeCap(std::int32_t playerId, int attribute) const;

    // Deck conditions, abilities and attribute increases by id, or null.
    const SCondition* FindDeckCondition(std::int32_t id) const;
    const SAbility* FindAbility(std::int32_t id) const;
    const STrainingAttrUp* FindDeckAttr(std::int32_t id) const;

    // World tour: the weight of the last threshold not above the value (1
    // below the first, and without a table); the group's AI team of that
    // id, or null; up to 20 random AI opponents of class 0 from the main
    // leagues, none from the excluded league (returns 1).
    std::int32_t GetWorldTourSkillPointWeight(std::int32_t value) const;
    const SWorldTourPreSeasonAiTeam* FindPreSeasonAiTeam(std::int32_t group, std::int32_t teamId) const;
    int PickPreSeasonOpponents(ZArray<std::int32_t>& out, std::int32_t excludedLeague) const;

    // The league news row of the id, or null outside the table.
    const SLeagueNewsInfo* FindLeagueNewsInfo(std::int32_t id) const;

    // Club league tour: fills out with the tour's leagues (category 0,
    // value D the tour id), ascending, and gives their count; the first
    // tour holding the league, or null; the next league to conquer after
    // it (-1 when none; moved set when it lies in another tour).
    int CollectTourLeagues(std::int32_t tourId, ZArray<std::int32_t>& out) const;
    const OBClubLeagueTour* FindClubLeagueTour(std::int32_t leagueId) const;
    std::int32_t GetNextTourLeague(std::int32_t leagueId, int& moved) const;
    // Training: a region by id, a coupon by item code; null when absent.
    const STrainingRegion* FindTrainingRegion(std::int32_t regionId) const;
    const STrainingCoupon* FindTrainingCoupon(std::int32_t itemCode) const;
    // Training: every region in the table's order (the camp's map).
    const ZMap<std::int32_t, STrainingRegion, std::int32_t>& TrainingRegions() const { return m_trainingRegions; }
    const ZMap<std::int32_t, STrainingCoupon, std::int32_t>& TrainingCoupons() const { return m_trainingCoupons; }
    // Co-op: the game of (region, team size) and a region's lists; null
    // when absent.
    const SCoopInstanceGame* FindCoopInstanceGame(std::uint16_t region, std::uint8_t keyByte) const;
    const SCoopRegionInfo* FindCoopRegionInfo(std::int32_t regionId) const;
    // Co-op league screen: the regions in table order.
    const ZArray<SCoopRegionInfo>& CoopRegionInfos() const { return m_aCoopInstanceGameRegionInfo; }

    int Nation() const { return m_nation; }
    bool Feature(int f) const { return m_features && IsFeatureOn(*m_features, f); }

    // Tables, read-only for the rest of the client.
    ZMap<std::int32_t, OBCountry, std::int32_t> m_countries;
    ZMap<std::int32_t, OBStadium, std::int32_t> m_stadiums;
    ZMap<std::int32_t, OBLeague, std::int32_t> m_leagues;
    ZMap<std::int32_t, OBLeague, std::int32_t> m_oldLeagues;
    ZMap<std::int32_t, std::int32_t, std::int32_t> m_leagueOfTeam;
    ZArray<std::int16_t> m_aAFCCountry;
    ZMap<std::int32_t, std::int16_t, std::int32_t> m_mAFCTeamCountry;
    ZArray<std::int16_t> m_aWorldCupCountry;
    ZMap<std::int32_t, std::int16_t, std::int32_t> m_mWorldCupTeamContry;
    ZArray<std::int32_t> m_stadiumsByName;
    ZArray<std::int32_t> m_leaguesByCategory[12];

    ZMap<std::int32_t, OBPlayer, std::int32_t> m_players;
    ZMap<std::int16_t, std::int32_t, std::int16_t> m_playersPerPosition;
    ZMap<std::int32_t, OBPlayerKorName, std::int32_t> m_playerNames;
    ZArray<std::int32_t> m_famousPlayers;
    ZMap<std::int32_t, OBPlayerName, std::int32_t> m_removedPlayers;
    ZMap<ZXStringW, ZArray<std::int32_t>, ZXStringW> m_displayNameIndex;

    ZMap<std::int32_t, OBFormation, std::int32_t> m_formations;
    ZArray<std::int32_t> m_formationIds;
    ZMap<std::int32_t, OBTeam, std::int32_t> m_teams;
    ZMap<std::int32_t, OBTeam, std::int32_t> m_oldTeams;
    ZArray<SLeagueStrength> m_leagueStrength;
    ZMap<std::int32_t, ZArray<std::int32_t>, std::int32_t> m_recommendedTeams;
    // (league, required team points) rows in table order.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_leaguePoints;
    ZMap<std::int32_t, ZArray<std::int32_t>, std::int32_t> m_selectableTeams;

    ZArray<std::int32_t> m_legendaryIds;
    ZArray<ZXStringW> m_legendaryTexts;
    ZArray<std::int32_t> m_worldElevenIds;
    ZArray<ZXStringW> m_worldElevenTexts;

    // growth.db: arrays by index (A1-A8, the fractions, the group G0-G12
    // put in front by each load, C1-C8, D1-D2) and single settings S0,
    // S1-S9 (S6 is m_growthDefault).
    static constexpr int kGrowthArrays = 31;
    ZArray<std::int16_t> m_growthA[8];
    ZArray<float> m_growthFractions;
    ZArray<ZArray<std::int16_t>> m_growthGroup;
    ZArray<std::int16_t> m_growthC[8];
    ZArray<std::int16_t> m_growthD[2];
    std::int16_t m_growthS0 = 0;
    std::int16_t m_growthS[9] = {};
    ZArray<OBCurve> m_curves;
    ZMap<std::int32_t, OBSchedule, std::int32_t> m_schedules;
    ZMap<std::int32_t, ZArray<SBestPlayerAtPosition>, std::int32_t> m_bestPlayers;
    ZMap<std::int32_t, std::int16_t, std::int32_t> m_bestPositionOfPlayer;
    ZMap<std::int32_t, ZArray<std::int32_t>, std::int32_t> m_bestLineups; // 33 ids: ranks 1-3, slots 10 to 0
    ZArray<SPositionHiddenWeight> m_positionWeights; // row i: position code i
    ZMap<std::int16_t, ZArray<SPositionHiddenWeight>, std::int16_t> m_formationHiddenWeights; // row s: slot s
    ZMap<std::int32_t, ZMap<std::int32_t, tagRECT, std::int32_t>, std::int32_t> m_boundaryBoxes;
    ZMap<std::int32_t, OBSpecialMatch, std::int32_t> m_specialMatches;
    ZMap<std::int32_t, SSpecialEventReward, std::int32_t> m_specialEventRewards; // by achievement id
    OBTSReward m_tsReward;
    ZMap<std::int16_t, OBWeeklyLeaderBoard, std::int16_t> m_weeklyLeaderBoards;
    ZArray<std::int32_t> m_couponTeams;
    ZArray<std::int32_t> m_couponPlayers;
    ZArray<ZList<OBWorldCupReward>> m_worldCupRewards; // one list per run of equal keys
    ZArray<OBWorldCupMatchReward> m_worldCupMatchRewards;
    ZMap<std::int32_t, QUEST_INFO, std::int32_t> m_quests;
    std::vector<SDailySetQuest> m_dailySetQuests;
    ZMap<std::int32_t, CDailyQuestSet, std::int32_t> m_dailyQuestSets;
    static constexpr int kBingoTiers = 6;
    static constexpr int kLevelUpTiers = 11;
    ZArray<STierItem> m_bingoTiers[kBingoTiers];
    ZArray<STierItem> m_levelUpTiers[kLevelUpTiers];
    ZArray<SLevelUpReward2> m_levelUpRewards2;
    ZArray<SExpExtractorItem> m_expExtractor; // in file order
    ZMap<std::int32_t, ZArray<SAcquireItem>, std::int32_t> m_randomItems; // by box item code
    ZMap<std::int32_t, CLimitedCardPool::ELimitType, std::int32_t> m_limitedCards; // by player id
    ZMap<std::int32_t, SZipItem, std::int32_t> m_zipItems;
    ZMap<std::int32_t, SUniformCardTerm, std::int32_t> m_uniformCardTerms;
    ZMap<std::int32_t, SCondition, std::int32_t> m_deckConditions;
    ZMap<std::int32_t, SAbility, std::int32_t> m_abilities;
    ZMap<std::int32_t, STrainingAttrUp, std::int32_t> m_deckAttrs;
    ZList<OBClubLeagueTour> m_clubLeagueTours; // file order
    ZMap<std::int32_t, std::int32_t, std::int32_t> m_clubLeagueTourExtraIds; // id -> tour id
    ZMap<std::int32_t, STrainingRegion, std::int32_t> m_trainingRegions;
    ZMap<std::int32_t, STrainingCoupon, std::int32_t> m_trainingCoupons; // by item code
    ZMap<std::int32_t, SCoopInstanceGame, std::int32_t> m_coopInstanceGames; // CoopInstanceGameKey
    ZArray<SCoopRegionInfo> m_aCoopInstanceGameRegionInfo; // order of first appearance
    ZMap<std::int32_t, OBCups, std::int32_t> m_cupBracket;       // 32 teams, by round
    ZMap<std::int32_t, OBCupEnterDay, std::int32_t> m_cupCalendar;
    ZMap<std::int32_t, OBCups, std::int32_t> m_smallCupBracket;  // 8 teams
    ZMap<std::int32_t, OBCupEnterDay, std::int32_t> m_smallCupCalendar;
    ZMap<std::int32_t, OBAfcs, std::int32_t> m_afcBracket;
    ZArray<SWorldTourSkillPointWeight> m_worldTourSkillPointWeights; // file order
    ZMap<std::int32_t, ZArray<SWorldTourPreSeasonAiTeam>, std::int32_t> m_preSeasonAiTeams; // by group
    ZArray<SWorldTourPreSeasonReward> m_preSeasonRewards;
    ZMap<std::int32_t, SWorldTourPreSeasonEventMatchValues, std::int32_t> m_preSeasonEventMatches;
    ZMap<std::int32_t, ZArray<SWorldTourPreSeasonAnalysis>, std::int32_t> m_preSeasonAnalysis; // by kind
    ZMap<std::int32_t, ZXStringW, std::int32_t> m_leagueInfoTexts;
    ZMap<std::int32_t, ZXStringW, std::int32_t> m_countryInfoTexts;
    ZMap<std::int32_t, ZXStringW, std::int32_t> m_clubNames;
    ZMap<std::int32_t, ZXStringW, std::int32_t> m_clubNamesLow;
    static constexpr int kLoadingMessageCategories = 3;
    ZArray<ZXStringW> m_loadingMessages[kLoadingMessageCategories];
    // Row i describes news id i.
    ZArray<SLeagueNewsInfo> m_leagueNews;
    ZArray<SDifficultyRow> m_difficulty;
    static constexpr int kManagerLevels = 1003;
    ZArray<std::int32_t> m_managerExp;

    ZMap<std::int16_t, tagPOINT, std::int16_t> m_positionGrid;
    // Banned words, lower-cased: in names (then "~"), and in free texts.
    ZList<ZXStringW> m_nameWords;
    ZList<ZXStringW> m_curseWords;
    ZXStringW m_lineBreakMarker;
    ZXStringW m_recordTerminator;
    ZXStringW m_fieldTerminator;
    std::int32_t m_optionValue = 0;
    // The growth table's default value that every base block receives (0
    // until the growth table is loaded).
    std::int16_t m_growthDefault = 0;

private:
    friend class CTableLoad;
    // The first listed word the text holds, else the line-break marker for
    // CR LF, else (terminators) the terminator texts for '~' and '|'.
    const ZXStringW* FindListedWordOrMarker(const ZList<ZXStringW>& words, const char16_t* text,
                                            bool terminators) const;
    // In nations 1 and 3, the names of table from its language pack (the
    // program's folder); elsewhere nothing. False when the pack could not
    // be read (reported): the loader then fails.
    bool LoadLocalNames(std::u16string_view table, LanguageMap& names) const;
    bool UsesLanguagePacks() const { return m_nation == 1 || m_nation == 3; }
    // The text of "db\<file>"; false (with the missing-file line unless
    // told not to) when absent.
    bool ReadTable(const char* file, ZXStringW& text, bool logMissing = true) const;
    void BuildSearchKeys() const;
    // BuildPlayerShortName and GetPlayerFullName of a player at hand.
    ZXStringW ShortNameOf(const OBPlayer& p) const;
    ZXStringW FullNameOf(const OBPlayer& p) const;
    // SetJerseyNameAndLeagueInfo's halves: every team's part and the list
    // of (league, team) visits of the squad places, then the players' part.
    struct SJerseyVisits
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> visits; // league, team
        std::vector<std::int32_t> ids;
    };
    // The jersey step reads the local-script names table in these nations.
    bool UsesLocalScriptNames() const { return m_nation == 0 || m_nation == 1 || m_nation == 3; }
    SJerseyVisits GatherJerseyVisits();
    // The team part of the jersey step: every visited team in turn (visit
    // sees the team before the step marks it).
    void ForEachJerseyTeam(const std::function<void(OBTeam& team, std::int32_t leagueId, std::int32_t teamId)>& visit);
    void SetJerseyNames(const SJerseyVisits& v);
    struct SSlotPlaces;
    // The whole jersey step from the squad places grouped by player slot
    // (as the squad step will fill empty squads), walking the players in
    // slot order. Only while every slot's record is the player's. marks:
    // every visited team with its league mark before the step set it.
    void SetJerseyNamesBySlot(const SSlotPlaces& squad, std::vector<std::pair<OBTeam*, std::int32_t>>* marks);
    // SetTeamInfo's halves: the team's own part, and one squad player's.
    void MarkTeamInfo(OBTeam& team, std::int32_t leagueId, std::int32_t teamId);
    // Jersey and match names from the Korean rule (these keep names already
    // set, so every visit of such a player counts).
    bool UsesKoreanNameRule(const OBPlayer& p) const;
    void SetPlayerTeamInfo(OBPlayer& p, std::int32_t id, std::int32_t leagueId, std::int32_t teamId);
    int GetPositionDistance(std::int16_t a, std::int16_t b, bool vertical) const;
    static void LogOffGrid(std::int16_t a, std::int16_t b, bool vertical);
    // Walks that visit players in slot order fetch each record a few
    // players ahead. The addresses come from the player table's load and
    // are only ever fetched, never read through: one that went stale (a
    // player removed or replaced since) costs a useless fetch, nothing
    // more. The squad walks read the record's blocks; the name walk (names)
    // its names and nationality.
    void PrefetchPlayer(std::uint32_t slot, bool names) const;
    // How many items ahead of a walk records or table entries are fetched.
    static constexpr std::size_t kFetchAhead = 8;
    using IndexPair = ZMap<ZXStringW, ZArray<std::int32_t>, ZXStringW>::_PAIR;
    // Runs part(0) .. part(parts - 1) on the loading threads (LoadAll's, or
    // threads made for this call) and returns when all have finished.
    void RunParts(int parts, const std::function<void(int)>& part) const;
    // How many parts a walk over n items is cut into (1 when single-threaded
    // or too small to be worth sharing).
    int PartsFor(std::size_t n) const;
    // Visits the places ids[i] player by player, sharing the players among
    // the loading threads: visit(player, places, count) once per distinct
    // id with its places in index order (player: its record, or null).
    // Players are visited in slot order within a part (ids without a slot
    // after them, by id), one player by one thread only; records are
    // fetched a few players ahead (names: the name fields, else the
    // blocks), and so are the entries of the arrays by place that the
    // visit reads or writes (placeArrays).
    using PlayerVisit = std::function<void(OBPlayer* player, const std::uint32_t* places, std::size_t count)>;
    struct SPlaceArray
    {
        const void* data;
        std::size_t stride; // bytes from one place's entry to the next
    };
    template <class T>
    static SPlaceArray PlaceArray(const std::vector<T>& v)
    {
        return SPlaceArray {v.data(), sizeof(T)};
    }
    void VisitByPlayer(const std::vector<std::int32_t>& ids, const PlayerVisit& visit, bool names = false,
                       std::initializer_list<SPlaceArray> placeArrays = {});
    // Fetches a record's map pair (its key lies just before the record) and
    // one field of it.
    static void FetchRecord(const OBPlayer* p, const void* field)
    {
        __builtin_prefetch(reinterpret_cast<const char*>(p) - 16);
        __builtin_prefetch(field);
    }
    // Fetches the line of a text's header (its 12 bytes lie just before
    // the characters); nothing for the empty text.
    static void FetchText(const ZXStringW& text)
    {
        if (const char16_t* chars = text.GetData())
            __builtin_prefetch(reinterpret_cast<const char*>(chars) - 12);
    }

    class CEarlySteps;
    friend class CEarlySteps;
    class CNamesAhead;
    friend class CNamesAhead;
    // teamplayer.db read ahead of its turn (while the player table loads).
    struct SSquadRows;
    struct SSquadRowsAhead;
    std::shared_ptr<SSquadRowsAhead> m_squadRowsAhead;
    void StartSquadRowsAhead();
    void WaitSquadRowsAhead() noexcept;
    // The early steps of a running LoadAll (null when none run ahead).
    CEarlySteps* m_early = nullptr;
    // Frees what a step is done with (members or its own locals) as soon as
    // it is done with them; they are left empty.
    template <class... T>
    static void FreeMembers(T&... members)
    {
        ((members = T {}), ...);
    }
    // Waits for the team tables that load ahead (team, kit and line-up
    // tables); true when they did and all loaded.
    bool TeamTablesAhead();
    // The squad table's places grouped by player slot, for the player
    // table to make the players' team blocks with their records: possible
    // within LoadAll when the team tables loaded ahead and the squad table
    // was read ahead (first is empty otherwise). The squad step then finds
    // the blocks made: m_squadBlocksAhead, and m_squadRowsFound tells
    // which of the squad table's rows found their player.
    struct SSlotPlaces
    {
        struct SPlace
        {
            std::int32_t teamId;
            std::int16_t number, position;
        };
        std::vector<std::uint32_t> first; // slot s: places first[s] .. first[s + 1] - 1
        std::vector<SPlace> places;
    };
    SSlotPlaces SquadPlacesAhead();
    // What the player table made the squad blocks from, kept within LoadAll
    // for the jersey names built ahead.
    SSlotPlaces m_squadSlotPlaces;
    // A squad place's block: the player's base block with the place's
    // number and position code. Blocks never move once made.
    static const OBPlayerVarAttrAndPosition* AddSquadBlock(OBPlayer& player, const SSlotPlaces::SPlace& place);
    bool m_squadBlocksAhead = false;
    // Called before a step of LoadAll removes a player record (the names
    // built ahead must be done with the records first).
    std::function<void()> m_beforePlayersRemoved;
    std::vector<char> m_squadRowsFound;
    // The blocks the squad table's rows made: by place (null where a row
    // found no player), with each row's place. Places made ahead are in
    // slot order, each part of the records writing its own range.
    std::vector<const OBPlayerVarAttrAndPosition*> m_squadPlaceBlocks;
    std::vector<std::uint32_t> m_squadPlaceOfRow;
    // Within LoadAll, the places of every squad the squad step filled from
    // empty, squad place by squad place (blocks in m_squadPlaceBlocks): the
    // squad order reads the position codes from those blocks instead of
    // looking every place up again. Between the two steps only the removal
    // of a player touches squads or blocks; it drops them.
    std::unordered_map<const OBTeam*, std::vector<std::uint32_t>> m_squadPlaces;

    int m_nation;
    int m_loadThreads;
    COfflineGameResultMgr* m_offlineResults;
    // The workers of the calling thread while it loads (LoadAll's thread,
    // or the one that builds the names ahead); other threads of a running
    // LoadAll (m_loading) run their parts in line.
    static thread_local CLoadWorkers* s_workers;
    bool m_loading = false;
    const ZMap<eFeatures, int, eFeatures>* m_features;
    TableTextSource m_source;
    SPermanentLoadResult m_loadResult;

    // Lower-cased search keys of every player, built on the first search.
    struct SSearchKeys
    {
        std::int32_t id;
        std::u16string keys[3];
        const OBPlayer* player;
    };
    mutable std::vector<SSearchKeys> m_searchKeys;
    // The team ratings' blocks of each squad place (in squad order) of
    // the teams in leagues, found by the squad order's walk in LoadAll.
    struct SRatingBlocks
    {
        std::vector<std::pair<const OBTeam*, std::uint32_t>> teams; // by address, with their blocks' index
        std::vector<std::vector<const OBPlayerVarAttrAndPosition*>> blocks;
        bool empty() const { return teams.empty(); }
        // Null for a team without blocks.
        const std::vector<const OBPlayerVarAttrAndPosition*>* Find(const OBTeam* team) const;
    };
    SRatingBlocks m_ratingBlocks;
    // The players the player table kept, in table order, with the records
    // it made.
    CPlayerSlots m_playerSlots;
    // Atomic: the names built ahead drop it while a step of LoadAll may too.
    mutable std::atomic<bool> m_searchKeysBuilt {false};
};

// The store: created on first use through its singleton holder.
inline COBPermanentData* GetPermanentData() { return COBPermanentData::GetInstance(); }

// What the start-up's permanent-data step does: creates the store and runs
// LoadAll once (its result is logged and kept, the client goes on either
// way). The shutdown step destroys it.
void CreatePermanentDataStore();
void DestroyPermanentDataStore();
