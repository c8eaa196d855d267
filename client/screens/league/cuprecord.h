#pragma once
// The cup records of the league season: the group tables of the cup (kind
// 1) and the knock-out brackets of both cups, each in a popup of its own and
// placed alone by the cup views; the team labels of the brackets and the
// score badge. Everything is read from the league context's cup schedule and
// standings; nothing is sent.
#include "client/screens/lobby/modehooks.h"
#include "client/data/static/ctrldata.h"
#include "client/data/static/leaguerecords.h"
#include "client/data/static/sortkey.h"
#include "client/screens/worldcup/worldcuppve.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

class COBLeagueContext;

constexpr char16_t kCupRecordLeagueLayout[] = u"xml\\_cuprecordleaguepopup.xml";
constexpr char16_t kCupRecordTournamentLayout[] = u"xml\\_cuprecordtournamentpopup.xml";
constexpr char16_t kCupRecordAsianLayout[] = u"xml\\_cuprecordasiantournamentpopup.xml";
constexpr int kCupGroups = 8, kCupGroupDays = 6;

// "A조" to "H조" for group keys 0 to 7 (translated); any other key the empty
// text.
std::u16string CupGroupName(int key);
// The knock-out round names: kind 1 by index 0 to 3 ("16강" ... "결승"),
// kind 2 by index 0 to 2 ("8강" ... "결승"); anything else the empty text.
std::u16string CupRoundName(int kind, int index);
// The stage texts of a cup match. The cup (kind 1): a group day "컵 A조 3일"
// (groups 0 to 7), a knock-out leg "컵 16강 1차" for rounds 2 to 4 and the
// final (round 5) "컵 결승전" alone; the international cup (kind 2): "컵 8강
// 1차" ... "컵 결승전 2차" for rounds 1 to 3. Anything outside the tables the
// empty text.
std::u16string GetChallengeCupGroupText(int group, int day);
std::u16string GetChallengeCupKnockoutText(int round, int leg);
std::u16string GetInternationalCupStageText(int round, int leg);

// One leg's line of a tie's tooltip: the first leg (even leg) from the home
// side, the second leg from its away side, so both lines start with the
// first leg's home team; the shoot-out in brackets when one was played.
std::u16string CupLegLine(OBMatchEntry const& m, int leg, std::u16string const& homeName,
                          std::u16string const& awayName);

// The number of teams of round R in the popup's status line: the cup (kind
// 1) 16, 16, 8, 4, 2 for rounds 1 to 5, the Asian cup (kind 2) 16 / 2^R for
// rounds 1 to 3; 0 outside those rounds (no status line is shown then:
// the shift of a server value is never taken past the table).
int CupStatusTeams(int kind, int round);
// The status line of (state, result) for round R of the kind; empty when
// CupStatusTeams gives 0.
std::u16string CupStatusText(int kind, int round, int state, int result);
struct SCupStatus {
    int state = 0;
    int result = 0;
};
// The popup's state (0 a round done, 1 playing, 2 the cup over) and the own
// team's result (1 through) from the league context's cup round and day.
SCupStatus ComputeCupStatus(COBLeagueContext& league, int kind);

// The winner of tie `tie` of stage `stage` (the stage's standings rebuilt
// from its played matches first): points and goal difference, then the
// second leg's shoot-out or away goals; 0 for a tie without standings.
std::int32_t CupTieWinner(COBLeagueContext& league, std::int32_t stage, std::int32_t tie);

// A tab selector of `count` tabs: one empty record per tab (a list shows
// no row beyond its records), kept when it holds them already.
void FillTabSelector(CSelCtrl* tabs, int count);

// A marker moved along a bar: layout x + width * value / max, or the layout
// x itself when the bar's maximum is 0 or less.
int CupMarkerX(int layoutX, int width, int value, int max);

// ---- team labels

class PCupTeamInfo : public CInrCtrl {
public:
    enum : int { kHighlight = 0, kName = 1, kCrest = 2 };
    PCupTeamInfo();
    // The name (blue for the own team with markOwn), the crest and, with
    // markOwn, the highlight of a team in the own team's match of the day.
    virtual void SetTeam(std::int32_t team, int markOwn, int fit) = 0;
    std::int32_t Team() const { return m_team; }

protected:
    void SetTeamOn(std::int32_t team, int markOwn, int fit, bool left);
    std::int32_t m_team = 0;
};
class PCupTeamLeftInfo : public PCupTeamInfo {
public:
    void SetTeam(std::int32_t team, int markOwn, int fit) override { SetTeamOn(team, markOwn, fit, true); }
};
class PCupTeamRightInfo : public PCupTeamInfo {
public:
    void SetTeam(std::int32_t team, int markOwn, int fit) override { SetTeamOn(team, markOwn, fit, false); }
};
class PCupTeamLeftInfoWide : public PCupTeamLeftInfo {
};
class PCupTeamRightInfoWide : public PCupTeamRightInfo {
};

// The score badge of the continental-cup brackets: the two numbers and the
// mark.
class PCupScore : public CInrCtrl {
public:
    enum : int { kFirst = 0, kSecond = 2, kMark = 3 };
    void SetScore(int first, int second, int mark);
};
// The two badges the brackets place above and below a tie's line; they
// behave alike.
class PCupUpScore : public PCupScore {
};
class PCupDownScore : public PCupScore {
};

// One cup match, placed by a cup match's waiting room: both teams, the
// cup's name and emblem and the stage. Nothing changes until both teams are
// known.
class PCupMatchInfo : public CInrCtrl, public ICupMatchInfo {
public:
    enum : int { kBack = 0, kHome = 1, kAway = 2, kEmblemCup = 3, kEmblemInternational = 4, kCupName = 5, kStage = 6 };
    PCupMatchInfo();
    void SetMatch(std::int32_t home, std::int32_t away, std::uint8_t kind, std::int16_t round, std::int16_t group,
                  std::int16_t day) override;
    int OnInitialUpdate() override;
    void OnUpdate() override;

private:
    std::int32_t m_home = 0, m_away = 0;
    std::uint8_t m_kind = 0;
    std::int16_t m_round = -1, m_group = -1, m_day = 0;
};

// ---- group stage

// The group table's row is the record of the World Cup's group tables
// (worldcuppve.h): team id, position, wins, draws, losses, points, goal
// difference.
enum : int { kCupRowTeam = 0, kCupRowPosition, kCupRowWins, kCupRowDraws, kCupRowLosses, kCupRowPoints, kCupRowDifference };

class PCupRecordItem : public CInrCtrl {
public:
    enum : int { kCrest = 0, kName = 1, kPosition = 2, kWins = 3 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PCupRecordList : public TSelCtrl<SCupRecordLeagueItem> {
public:
    PCupRecordList();
};

class CCupRecordLeague : public CInrCtrl {
public:
    enum : int { kSelector = 0, kClose = 1, kList = 2 };
    CCupRecordLeague();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The group's table, ranked; false (and the view closed) when the
    // standings lack the group.
    bool FillCupGroupTable(int group);
    int ShownGroup() const { return m_group; }

private:
    int m_group = -1;
};

using CCupRecordPopupBase = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

class CCupRecordLeaguePopup : public CCupRecordPopupBase {
public:
    enum : int { kTitle = 1, kStatus = 2, kView = 3, kClose = 4 };
    CCupRecordLeaguePopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// ---- brackets

// The per-kind constants of a bracket.
struct SCupBracketShape {
    int kind;
    int firstMatchImage, lastMatchImage;
    int labelStage, firstLabel, labels;
    int resultStages;
    int resultImageBase[3];
    int resultTitle[3]; // round-name index of each result stage's tooltip title
    int firstLineStage, finalStage, nextColumn;
};

class CCupRecordBracket : public CInrCtrl {
public:
    explicit CCupRecordBracket(SCupBracketShape const& shape);
    int OnInitialUpdate() override;
    void OnUpdate() override;
    // Match images' tooltips and the first stage's team labels.
    void FillCupBracketResults();
    // The winners' lines of every stage before the current round.
    void LightCupBracketLines();
    SCupBracketShape const& Shape() const { return m_shape; }

private:
    SCupBracketShape m_shape;
};
class CCupRecordTournament : public CCupRecordBracket {
public:
    CCupRecordTournament();
};
class CCupRecordAsianTournament : public CCupRecordBracket {
public:
    CCupRecordAsianTournament();
};

template <int Kind>
class TCupRecordBracketPopup : public CCupRecordPopupBase {
public:
    enum : int { kTitle = 1, kStatus = 2, kBracket = 3, kClose = 4 };
    TCupRecordBracketPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;

private:
    bool m_offered = false;
};
using CCupRecordTournamentPopup = TCupRecordBracketPopup<1>;
using CCupRecordAsianTournamentPopup = TCupRecordBracketPopup<2>;

// Open the popups over the screen; null when the layout is missing.
CCupRecordLeaguePopup* OpenCupRecordLeaguePopup();
CCupRecordTournamentPopup* OpenCupRecordTournamentPopup();
CCupRecordAsianTournamentPopup* OpenCupRecordAsianTournamentPopup();
// The popups' openers by name (the season flow opens them so) and the walk's
// finders.
void RegisterCupRecordScreens();

// ---- the cup progress views of the league play screen's schedule block
// (its children 1 to 3): the cup's name, a progress bar with its moving
// marker and caption, the stage markers, the own team's next cup match and
// the group tables or the bracket.

struct SCupViewShape {
    int kind;
    bool groupStage;
    int firstMarker, lastMarker; // stage marker texts, by list position
    int bar, marker, caption, title, stage, card, table;
};

class CLeaguePlayCupView : public CInrCtrl {
public:
    explicit CLeaguePlayCupView(SCupViewShape const& shape);
    void OnUpdate() override;
    SCupViewShape const& Shape() const { return m_shape; }

private:
    void ShowNextMatch(COBLeagueContext const& league);
    void MoveMarker(int numerator, int max);
    SCupViewShape m_shape;
    std::vector<PANERECT> m_layout; // the marker's and the caption's
    std::int32_t m_loggedMatch[2] = {}; // the next match last logged
};
class CLeaguePlayCupGroupStage : public CLeaguePlayCupView {
public:
    CLeaguePlayCupGroupStage();
};
class CLeaguePlayCupTournament : public CLeaguePlayCupView {
public:
    CLeaguePlayCupTournament();
};
class CLeaguePlayAsianCupTournament : public CLeaguePlayCupView {
public:
    CLeaguePlayAsianCupTournament();
};
