#pragma once
// CResultLeagueVictory: the popup the result screen opens when the league
// season is over and the user's team finished first. It shows the season
// record and the user's league titles, fades in, and fades the main bar
// back in when it is closed.
#include "client/data/static/leaguerecords.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CPane;
// Moves a pane's layer alpha offset to `offset` over `ms` (at once for 0).
void FadeResultPane(CPane* pane, int offset, int ms);

constexpr char16_t kLeagueVictoryLayout[] = u"xml\\_resultleaguevictory.xml";
constexpr int kLeagueVictoryDesc = 1;
constexpr int kLeagueVictoryClose = 14;
// 'desh' (the description fades in), 'ihed' (the main bar comes back),
// 'dest' (the popup is hidden).
constexpr std::int32_t kLeagueVictoryShowTimer = 0x68736564;
constexpr std::int32_t kLeagueVictoryHideTimer = 0x64656869;
constexpr std::int32_t kLeagueVictoryEndTimer = 0x74736564;
constexpr int kLeagueVictoryShowDelayMs = 2000;
constexpr int kLeagueVictoryFadeMs = 1000;
// The league-title records of the user: one free-data key a league.
constexpr std::int32_t kFirstLeagueTitleKey = 20001;
constexpr std::int32_t kLastLeagueTitleKey = 20032;
// The quest record whose value is the number of leagues.
constexpr std::int32_t kLeagueCountQuest = 21100;

constexpr char16_t kLeagueVictoryTitle[] = u"%s 우승";
constexpr char16_t kLeagueVictoryRecord[] = u"%d승 %d무 %d패 (승률 %.2f%%)";
constexpr char16_t kLeagueVictoryLead[] = u"%d점 (%s, %d점)";
constexpr char16_t kLeagueVictoryGoals[] = u"%d점 (경기당 평균 %.2f점)";
constexpr char16_t kLeagueVictoryTitles[] = u"%d개 / 총 %d개 리그";
constexpr char16_t kLeagueVictoryLeagueTitles[] = u"%s 통산 우승 횟수\t<font color=white>%d회</font>";

// What the popup reads of the league context and the static data.
struct SLeagueVictorySeason {
    std::u16string leagueName;
    std::int32_t ownTeamId = 0;
    std::vector<OBMMTeamStats> standings;
    // The entries of the season's match list.
    int matches = 0;
    // The user's league-title records present, by key (20001 to 20032).
    std::map<std::int32_t, std::int32_t> titleRecords;
    // The title record key of the current league (0: none).
    std::int32_t currentTitleKey = 0;
    int leagueCount = 0;
    // The runner-up's name by team id ("" when unknown).
    std::u16string (*teamName)(std::int32_t teamId) = nullptr;
};
// Texts of description children 2 and 8 to 13 ("" for a line left as laid
// out: 8 to 11 without an own entry in the standings).
std::map<int, std::u16string> LeagueVictoryTexts(SLeagueVictorySeason const& season);
// The season as the user's league context and the static data hold it.
SLeagueVictorySeason CurrentLeagueVictorySeason();

class CResultLeagueVictory : public TPartedInitPane<TSwallowPane<CPane>> {
    using Base = TPartedInitPane<TSwallowPane<CPane>>;

public:
    CResultLeagueVictory();

    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // Fills the texts from a season (the initial update uses the current
    // one).
    void FillTexts(SLeagueVictorySeason const& season);
};

// The open popup under the root, or null.
CResultLeagueVictory* FindLeagueVictory();
// Opens the popup unless one is open under the root; returns the open one.
CResultLeagueVictory* OpenLeagueVictoryOnce();
