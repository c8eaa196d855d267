#pragma once
// The detailed popups of the champions-league schedule: the group
// standings with their eight tabs, the round of 16, and the bracket of the
// quarter-finals to the final with its score badges, team labels and the
// lines that trace the winners. Everything is read from the league
// context's season (the popups recompute its tables); nothing is sent.
#include "client/data/static/ctrldata.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

class COBLeagueContext;

constexpr char16_t kAfcLeaguePopupLayout[] = u"xml\\_afcschedule_league.xml";
constexpr char16_t kAfcPreTournamentLayout[] = u"xml\\_afcschedule_16.xml";
constexpr char16_t kAfcTournamentLayout[] = u"xml\\_afcschedule_tournament.xml";
constexpr int kAfcGroups = 8, kAfcGroupDays = 6;
// Under this nation's edition the bracket's title image sits further left.
constexpr int kAfcTitleShiftNation = 3, kAfcTitleShift = 15;

using CAfcPopupBase = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

// The standings' progress text: day + 1 of six, where the day is the
// season's match day while the group stage runs and the last one after it.
std::u16string AfcGroupDayText(int round, int day);
// That day's number, 1 to 6.
int AfcGroupDayNumber(int round, int day);

class PAFCScheduleLeague : public CAfcPopupBase {
public:
    enum : int { kTabs = 1, kTable = 2, kProgress = 9, kNote = 10 };
    PAFCScheduleLeague();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // The group's table by rank; a group the table lacks closes the popup.
    void ShowGroup(int group);
    int ShownGroup() const { return m_group; }

private:
    int m_group = -1;
};

// A round-of-16 row: the first leg of a tie.
struct SAFCPreTournamentData : CTRLDATA {
    std::uint32_t homeTeamId = 0, awayTeamId = 0;
    std::int32_t homeScore = 0, awayScore = 0, homePenalties = 0, awayPenalties = 0;
};
// The row's score, the winner's figures in red.
std::u16string AfcPreTournamentScore(SAFCPreTournamentData const& row);

class PAFCSchedulePreTournamentListItem : public CInrCtrl {
public:
    enum : int { kHomeCrest = 1, kHomeName = 2, kAwayCrest = 3, kAwayName = 4, kScore = 5 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PAFCSchedulePreTournamentList : public TSelCtrl<SAFCPreTournamentData> {
public:
    PAFCSchedulePreTournamentList();
};
class PAFCSchedulePreTournament : public CAfcPopupBase {
public:
    enum : int { kList = 1 };
    PAFCSchedulePreTournament();
    int OnInitialUpdate() override;
};

// The tie's winner as the bracket draws it: points and goal difference
// over the tie's legs, then, level on both, the second leg's shoot-out or
// away goals; a tie still undecided goes to its first club in the table's
// order. 0 for a tie without a table. The round's table is recomputed.
std::int32_t AfcTieWinner(COBLeagueContext& context, std::int32_t round, std::int32_t tie);

class PAFCScheduleTournament : public CAfcPopupBase {
public:
    enum : int { kFirstLine = 1, kLastLine = 24, kQuarterBadge = 25, kSemiBadge = 33, kLastBadge = 36,
                 kLeftTeams = 37, kRightTeams = 41, kLastTeam = 44, kTitle = 45 };
    PAFCScheduleTournament();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    // The lines lit by the last OnUpdate.
    int LitLines() const { return m_lit; }

private:
    void ShowBadges();
    void LightWinnerLines();
    int m_lit = 0;
    int m_badges = 0;
};

// The input script's finders of the popups ("afcleague", "afc16",
// "afcbracket").
void RegisterAfcSchedulePopups();
