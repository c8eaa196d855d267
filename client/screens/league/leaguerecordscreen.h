#pragma once
// The league record screen: the full screen on which the user reviews the
// running season in four tabs (team record with its standings, player
// record, the relative rank against all users, the formation records); its
// opening on a chosen tab; and the league play screen's user-count panel,
// whose button opens the relative-rank tab. Every figure comes from the
// league context; only the panel asks the server (153, answered by 183).
#include "client/data/static/ctrldata.h"
#include "client/screens/squad/leaguerecord.h"
#include "client/data/static/sortkey.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CInPacket;
class COBLeagueContext;

constexpr char16_t kLeagueRecordLayout[] = u"xml\\_leaguerecord.xml";
constexpr std::int32_t kLeagueRecordTabTimer = 0x636F6479; // 'cody'
constexpr int kLeagueRecordTabMs = 1000, kLeagueRecordMoveMs = 1000;
constexpr int kLeagueRecordTabs = 4;
constexpr int kLeagueStandingsRows = 13;
constexpr int kUserCountRequest = 153, kUserCountReply = 183;
constexpr int kUserCountTimeoutMs = 600000;

// ---- team record tab

// Also the formation records' evaluation: there the best rating is the
// reference.
class CLeagueTeamRecordEvaluation : public CInrCtrl, public ILeagueRecordEvaluation {
public:
    enum : int { kRatings = 1, kLastSeason = 2, kBar = 4, kAverageMark = 5, kReferenceMark = 6 };
    static constexpr int kMarkX = 136, kAverageMarkY = 4, kReferenceMarkY = 27;
    void SetRatings(float average, float reference, float lastAverage, float lastReference);
    void SetEvaluation(float best, float average, float pastBest, float pastAverage) override
    {
        SetRatings(average, best, pastAverage, pastBest);
    }
    void OnUpdate() override;
    float Average() const { return m_average; }

private:
    float m_average = 0, m_reference = 0;
};

class CLeagueTeamRecordFieldArrowGauge : public CInrCtrl {
public:
    enum : int { kMarker = 0, kBar = 1, kBase = 2, kValue = 3 };
    void SetValue(unsigned percent);
};

class CLeagueTeamRecordFieldStatGauge : public CInrCtrl {
public:
    enum : int { kLabel = 0, kBar = 2, kValue = 3 };
    void SetValues(std::u16string const& label, std::int16_t successes, std::int16_t attempts);
};

class CLeagueTeamRecordField : public CInrCtrl {
public:
    enum : int { kArrow1 = 1, kArrow2 = 2, kArrow3 = 3, kAttackZone = 20, kMiddleZone = 21, kDefenceZone = 22,
                 kGauge1 = 23, kGauge2 = 24, kGauge3 = 25 };
    CLeagueTeamRecordField();
    int OnInitialUpdate() override;
    void OnUpdate() override;
};

struct SLeagueTeamRecordRankInfo : CTRLDATA {
    std::int32_t team = 0, rank = 0;
    std::u16string crest, name;
    std::int32_t points = -1, games = -1, wins = -1, draws = -1, losses = -1, goalsFor = -1, goalsAgainst = -1,
                 difference = -1;
};
inline bool SameRecord(SLeagueTeamRecordRankInfo const& a, SLeagueTeamRecordRankInfo const& b)
{
    return a.team == b.team && a.rank == b.rank && a.name == b.name && a.points == b.points;
}
inline SSortKey GetSortKey(SLeagueTeamRecordRankInfo const& r, int) { return SSortKey(r.rank); }

class CLeagueTeamRecordRankListItem : public CInrCtrl {
public:
    enum : int { kHighlight = 0, kRank = 1, kName = 2, kPoints = 3, kCrest = 11 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class CLeagueTeamRecordRankList : public TSelCtrl<SLeagueTeamRecordRankInfo> {
public:
    CLeagueTeamRecordRankList();
};
class CLeagueTeamRecordRank : public TAutoPrevNextCtrl<CLeagueTeamRecordRankList, CInrCtrl> {
public:
    enum : int { kList = 10, kPager = 11 };
    CLeagueTeamRecordRank();
    int OnInitialUpdate() override;
    CLeagueTeamRecordRankList* List() { return GetChild<CLeagueTeamRecordRankList>(kList); }
};

class CLeagueTeamRecord : public CInrCtrl {
public:
    enum : int { kEvaluation = 1, kRank = 2, kField = 3 };
    CLeagueTeamRecord();
    int OnInitialUpdate() override;
};

// ---- relative rank tab

struct SRankRecordInfo : CTRLDATA {
    std::u16string label, value, second;
    std::uint8_t current = 0, previous = 0;
};
inline SSortKey GetSortKey(SRankRecordInfo const&, int) { return SSortKey(0); }

class PLeagueRelativeRankTotal : public CInrCtrl {
public:
    enum : int { kGrade = 2, kDescription = 3, kLeagueGrade = 5, kEmblem = 7, kTrend = 8 };
    PLeagueRelativeRankTotal();
    int OnInitialUpdate() override;
};
class PLeagueRelativeRankRecord : public CInrCtrl {
public:
    enum : int { kLabel = 0, kValue = 1, kGrade = 3, kBar = 11, kMarker = 13, kSecond = 14, kTrend = 15 };
    PLeagueRelativeRankRecord();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int Grade() const { return m_grade; }

private:
    std::uint8_t m_grade = 0;
    std::vector<PANERECT> m_layout;
};
class PLeagueRelativeRankList : public TSelCtrl<SRankRecordInfo> {
public:
    PLeagueRelativeRankList();
    int OnInitialUpdate() override;
};
class CLeagueRelativeRank : public CInrCtrl {
public:
    enum : int { kTotal = 1, kList = 2 };
    CLeagueRelativeRank();
};

// The five grade rows of the relative rank (also the season-end dialog's
// rank page): win rate, team goals, goals conceded, top scorer, average
// rating; false when the own team is not in the standings.
bool BuildRankRecords(COBLeagueContext const& league, std::vector<SRankRecordInfo>& out);
// The relative rank's summary and one grade row, drawn alike on the tab and
// on the season-end dialog's rank page, whose children stand at indexes of
// their own.
struct SRankTotalChildren {
    int grade, description, leagueGrade, emblem, trend;
};
void FillRankTotal(CPane* pane, SRankTotalChildren const& at);
struct SRankRecordChildren {
    int label, value, second, grade, trend;
};
void FillRankRecord(CPane* row, SRankRecordInfo const& r, SRankRecordChildren const& at);
// The name of the league the own team plays in (empty without one).
std::u16string OwnLeagueName(COBLeagueContext const& league);

// ---- player record tab

struct SLeaguePlayerRecordPlayerInfo : CTRLDATA {
    std::uint32_t player = 0;
    std::uint8_t position = 0;
    std::u16string name;
    std::int32_t appearances = -1, goals = -1, assists = -1, cautions = -1, sentOff = -1;
    float average = 0, reference = 0;
};
inline bool SameRecord(SLeaguePlayerRecordPlayerInfo const& a, SLeaguePlayerRecordPlayerInfo const& b)
{
    return a.player == b.player && a.name == b.name;
}
inline SSortKey GetSortKey(SLeaguePlayerRecordPlayerInfo const& r, int) { return SSortKey(r.position); }
// The squad list's sort of column k (0 to 8): below zero when a sorts
// before b in ascending order.
int CompareSquadColumn(SLeaguePlayerRecordPlayerInfo const& a, SLeaguePlayerRecordPlayerInfo const& b, int column);

class CLeaguePlayerRecordPlayerListItem : public CInrCtrl {
public:
    enum : int { kButton = 0, kLine = 1, kPosition = 2, kName = 3, kAppearances = 4, kAverage = 9, kReference = 10 };
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    // A right click on the row button opens the player's information.
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t Player() const { return m_player; }

private:
    std::uint32_t m_player = 0;
};
class CLeaguePlayerRecordPlayerList : public TSelCtrl<SLeaguePlayerRecordPlayerInfo> {
public:
    static constexpr int kRows = 15;
    CLeaguePlayerRecordPlayerList();
};
class CLeaguePlayerRecordPlayer : public TAutoPrevNextCtrl<CLeaguePlayerRecordPlayerList, CInrCtrl> {
public:
    enum : int { kCrest = 0, kName = 1, kTeam = 2, kTitle = 3, kList = 4, kPager = 5 };
    CLeaguePlayerRecordPlayer();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    CLeaguePlayerRecordPlayerList* List() { return GetChild<CLeaguePlayerRecordPlayerList>(kList); }
    void SetSelectedPlayer(std::uint32_t id) { m_selected = id; }
    std::uint32_t SelectedPlayer() const { return m_selected; }
    bool SortFlag() const { return m_descending; }
    std::vector<SLeaguePlayerRecordPlayerInfo> const& Records() const { return m_records; }
    void SortByHeader(int column);

private:
    void ShowRecords(bool resetPage);
    bool m_descending = true;
    std::uint32_t m_selected = 0;
    std::vector<SLeaguePlayerRecordPlayerInfo> m_records;
};

class CLeaguePlayerRecordEvaluation : public CInrCtrl {
public:
    enum : int { kRatings = 1, kLastSeason = 2, kCount = 3 };
    void OnUpdate() override;
    std::uint32_t m_player = 0;
};

// The field statistics: three pages of per-game figures with the squad-best
// marks, the success gauge of the player's line and two minute texts.
class CLeaguePlayerRecordField : public CInrCtrl {
public:
    enum : int { kAttack = 0, kDefence = 1, kCommon = 2, kGauge = 3, kMinutes = 5, kSecondsMinutes = 7, kTabs = 8 };
    CLeaguePlayerRecordField();
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    std::uint32_t m_player = 0;

private:
    void ShowPage(int page);
    void SetGauge(int page);
};

// The rating graph of the chosen player: his five bars and his average.
class CLeaguePlayerRecordGraph : public CInrCtrl {
public:
    enum : int { kGraph = 2 };
    void SetPlayer(std::uint32_t id);
    std::uint32_t Player() const { return m_player; }

private:
    std::uint32_t m_player = 0;
};

class CLeaguePlayerRecord : public CInrCtrl {
public:
    enum : int { kEvaluation = 1, kPlayer = 2, kGraph = 3, kField = 4 };
    CLeaguePlayerRecord();
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
};

// Whether the player's per-game figure x of a counter leads the squad: never
// under 0.1, never when a squad player lacks his record; ties count.
// `counter` is a player-record offset, or -1 goals and -2 assists of the
// squad entry.
bool IsSquadBest(COBLeagueContext const& league, float x, int counter);

// ---- the screen

class CLeagueRecordPane : public CPartedPane {
public:
    enum : int { kTeam = 1, kPlayer = 2, kRelative = 3, kFormation = 4, kTabs = 5 };
    CLeagueRecordPane();
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // The main bar's move button: back to the screen before, this one kept
    // hidden for the next opening.
    int OnAppEvent2049(std::uint32_t) override;
    // Only the opener sets the tab, and only below 4.
    void SetTab(int tab)
    {
        if (tab >= 0 && tab < kLeagueRecordTabs)
            m_tab = static_cast<std::uint8_t>(tab);
    }
    int Tab() const { return m_tab; }

private:
    void ShowTab(int tab, int notify);
    std::uint8_t m_tab = 0;
};

// The league record screen slid in over the main screen on the tab (a tab
// of 4 or more keeps the one stored), created once and reused; null without
// a root, or while another opening runs.
CLeagueRecordPane* OpenLeagueRecordScreen(int tab);
// The screen already among the root's children, brought to the front.
CLeagueRecordPane* FindLeagueRecordScreen(CPane* root);

// ---- the league play screen's user-count panel

class PLeagueCharCntPane : public CInrCtrl {
public:
    enum : int { kMovingText = 2, kCount = 3, kButton = 4 };
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::vector<PANERECT> m_layout;
};
CPane* NewLeagueUserCountPanel();

// The walk's finders and the notice list's way in.
void RegisterLeagueRecordScreens();
