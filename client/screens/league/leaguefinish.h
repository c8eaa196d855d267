#pragma once
// The season-end dialog (message 121): the always-shown player page (final
// rank, the season's MVP, the squad with its uniform-card bonuses) over two
// tabs, the final standings (17 a page, sortable, first by rank) and the
// rank page that grades the season against all users of the league.
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/screens/league/leaguerecordscreen.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

class COBLeagueContext;
class INSTANTTEAM;

constexpr char16_t kLeagueFinishLayout[] = u"xml\\_leaguefinishex.xml";
constexpr int kLeagueFinishTeamRows = 17, kLeagueFinishPlayerRows = 11;

// A squad player's league figures of the season, from his entry in the
// league context's squad (all 0 for a player not in it).
struct SSquadLeagueFigures {
    int goals = 0, assists = 0, booking = 0, appearances = 0;
};
SSquadLeagueFigures SquadLeagueFigures(std::uint32_t player);

// The season's MVP of the own team instance (highest 2 * goals + assists,
// the earliest of equal scores in the order of tactic set 0, which it
// arranges first); 0 without a team or a candidate.
std::uint32_t FindSeasonMvp();

// ---- team page

struct STeamRank : CTRLDATA {
    std::int32_t rank = 0, team = 0, points = 0, played = 0, wins = 0, draws = 0, losses = 0, goalsFor = 0;
    std::u16string name;
};
SSortKey GetSortKey(STeamRank const& r, int column);

class PLeagueFinishTeamListItem : public CInrCtrl {
public:
    enum : int { kBackground = 0, kRank = 1, kName = 2, kPoints = 3 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PLeagueFinishTeamList : public TSelCtrl<STeamRank> {
public:
    PLeagueFinishTeamList();
    // Column 4 with the ascending-first flag: rank 1 first; equal ranks in
    // the standings' order.
    void SortAscendingFirst(int column);
};
class PLeagueFinishTeam
    : public TSelCtrlAutomatable<PLeagueFinishTeamList, CInrCtrl, 4, 5, 6, 7, 8, 9, 10, 11> {
public:
    enum : int { kPager = 0, kLogo = 1, kLeagueName = 2, kList = 3 };
    PLeagueFinishTeam();
    int OnInitialUpdate() override;
    void FillStandings();
    PLeagueFinishTeamList* List() { return GetChild<PLeagueFinishTeamList>(kList); }
};

// ---- player page

struct SPlayerRank : CTRLDATA {
    std::int32_t player = 0;
    std::int16_t squadPosition = 0, ownPosition = 0;
    std::int32_t appearances = 0, goals = 0, assists = 0;
    std::uint8_t booking = 0;
    std::int32_t cardState = -1, cardGrade = 10, matchesLeft = 0;
    std::u16string name;
    std::int32_t mvp = 0;
};
SSortKey GetSortKey(SPlayerRank const& r, int column);

class PLeagueFinishPlayerListItem : public CInrCtrl {
public:
    enum : int { kBackground = 0, kLine = 1, kPosition = 2, kName = 3, kBadge = 4, kBonus = 5, kAppearances = 6,
                 kSuspension = 10 };
    PLeagueFinishPlayerListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PLeagueFinishPlayerList : public TSelCtrl<SPlayerRank> {
public:
    PLeagueFinishPlayerList();
};
class PLeagueFinishPlayer
    : public TSelCtrlAutomatable<PLeagueFinishPlayerList, CInrCtrl, 10, 11, 12, 13, 14, 15, 16> {
public:
    enum : int { kPager = 0, kRankText = 1, kUpperHalf = 2, kCrest = 3, kMvpName = 4, kMvpTeam = 5,
                 kMvpAppearances = 6, kMvpGoals = 7, kMvpAssists = 8, kList = 9 };
    PLeagueFinishPlayer();
    int OnInitialUpdate() override;
    void ShowMvp(std::int32_t player, std::int32_t team, int appearances, int goals, int assists,
                 std::u16string const& name, std::u16string const& teamName);
    void FillPlayerList();
    PLeagueFinishPlayerList* List() { return GetChild<PLeagueFinishPlayerList>(kList); }
};

// ---- rank page

class PLeagueFinishRankTotal : public CInrCtrl {
public:
    enum : int { kLeagueGrade = 1, kEmblem = 3, kGrade = 6, kTrend = 7, kDescription = 8 };
    PLeagueFinishRankTotal();
    int OnInitialUpdate() override;
};
class PLeagueFinishRankRecord : public CInrCtrl {
public:
    enum : int { kLabel = 0, kGrade = 2, kTrend = 3, kValue = 4, kSecond = 5 };
    PLeagueFinishRankRecord();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PLeagueFinishRankList : public TSelCtrl<SRankRecordInfo> {
public:
    PLeagueFinishRankList();
    int OnInitialUpdate() override;
};
class CLeagueFinishRank : public CInrCtrl {
public:
    enum : int { kTotal = 0, kList = 1 };
    CLeagueFinishRank();
};

// ---- the dialog

class CLeagueFinishDialog : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kHeader = 0, kPlayer = 1, kTeam = 2, kRank = 3, kTabs = 4 };
    CLeagueFinishDialog();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

CLeagueFinishDialog* OpenLeagueFinishDialog();
// The dialog's opener by name (the season flow opens it so) and the walk's
// finder.
void RegisterLeagueFinishScreens();
