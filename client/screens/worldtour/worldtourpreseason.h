#pragma once
// The world tour's pre-season: its screen (the description, the analysis
// line, the start), the win-point bar with the next reward, the five event
// matches against computer teams, and the reward, end and event-match win
// popups (messages 280 and 281).
#include "client/data/managers/handlerrecords.h"
#include "client/data/static/worldtourrecords.h"
#include "client/screens/worldtour/worldtourpopups.h"
#include "client/screens/worldtour/worldtourwidgets.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class COBPermanentData;

constexpr char16_t kWorldTourPreSeasonLayout[] = u"xml\\_worldtour_preseason.xml";
// The win points that open the regular season, and the event-match
// progress's free-data key.
constexpr int kPreSeasonGoal = 40;
constexpr std::int32_t kPreSeasonProgressKey = 10024;

// The analysis line: per kind, the first entry whose bounds hold the value,
// each after a space.
std::u16string MakePreSeasonAnalysisLine(COBPermanentData const& data, std::int32_t points, std::int32_t matches,
                                         std::int32_t teamPoints);

// The four bands of the 0-40 bar and the reward the next band shows.
struct SPreSeasonBands {
    std::vector<SWorldTourMainStatusPoint> bands;
    int rewardIndex = -1; // in the reward table; -1 for none
};
// With a reward search (the screen's bar) or without (a popup's).
SPreSeasonBands MakePreSeasonBands(std::int32_t current, std::int32_t rewarded,
                                   std::vector<SWorldTourPreSeasonReward> const& rewards, bool search);

class PWorldTourPreSeasonWinPointListItem : public CInrCtrl {
public:
    enum : int { kMarker = 0, kText = 1, kBar = 2, kMark = 3 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PWorldTourPreSeasonWinPointList : public TSelCtrl<SWorldTourMainStatusPoint> {
public:
    static constexpr int kRows = 4;
    PWorldTourPreSeasonWinPointList();
};
class PWorldTourPreSeasonWinPoint : public CInrCtrl {
public:
    enum : int { kList = 0, kGoal = 2, kRewardTitle = 3, kItem = 4, kItemLabel = 5, kLP = 6 };
    static constexpr int kBandWidth = 103;
    PWorldTourPreSeasonWinPoint();
    int OnInitialUpdate() override;
    void Set(std::int32_t current, std::int32_t rewarded);
    void SetForPopup(std::int32_t points, std::int32_t item, std::int32_t lp);
    PWorldTourPreSeasonWinPointList* List() { return GetChild<PWorldTourPreSeasonWinPointList>(kList); }

private:
    void ShowReward(std::int32_t points, std::int32_t item, std::int32_t lp);
};

// The event matches: the level's letter and description, and the row's
// state by the progress and the team's stage.
std::u16string PreSeasonLevelLetter(int level);
std::u16string PreSeasonLevelDescription(int level);
// Progress: the free data's first value + 1, 0 without it.
std::int32_t PreSeasonProgress();
enum class EEventMatchState { Locked, Available, Cleared };
EEventMatchState PreSeasonEventMatchState(std::int32_t progress, std::int32_t stage);

class PWorldTourPreSeasonEventMatchListItem : public CInrCtrl {
public:
    enum : int { kAvailable = 0, kLetter = 1, kName = 2, kDescription = 3, kReward = 4, kChallenge = 5, kCleared = 6 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
class PWorldTourPreSeasonEventMatchList : public TSelCtrl<SWorldTourPreSeasonEventMatch> {
public:
    static constexpr int kRows = 5;
    PWorldTourPreSeasonEventMatchList();
};
class PWorldTourPreSeasonEventMatch : public CInrCtrl {
public:
    enum : int { kList = 6 };
    PWorldTourPreSeasonEventMatch();
    int OnInitialUpdate() override;
    void Refresh();
    PWorldTourPreSeasonEventMatchList* List() { return GetChild<PWorldTourPreSeasonEventMatchList>(kList); }
};

class CWorldTourPreSeason : public CPartedPane {
public:
    enum : int { kDescription = 4, kAnalysis = 6, kWinPoint = 8, kEventMatch = 9 };
    CWorldTourPreSeason();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;

private:
    void RefreshPoints();
};

// 280's reward and end popups, 281's event-match win popup.
class PWorldTourPreSeasonEventMatchWinPopup : public WorldTourPopupBase {
public:
    enum : int { kText = 2, kPoints = 3, kLP = 4, kOk = 5 };
    explicit PWorldTourPreSeasonEventMatchWinPopup(SWorldTourPreSeasonEventMatch const& match);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    SWorldTourPreSeasonEventMatch m_match;
};
class PWorldTourPreSeasonRewardPopup : public WorldTourPopupBase {
public:
    enum : int { kText = 2, kWinPoint = 4, kOk = 5 };
    PWorldTourPreSeasonRewardPopup(bool end, std::int32_t points, std::int32_t item, std::int32_t lp);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    bool m_end;
    std::int32_t m_points, m_item, m_lp;
};
// 280 at the goal: the same popup on the end layout, whose texts are its own.
class PWorldTourPreSeasonEndPopup : public PWorldTourPreSeasonRewardPopup {
public:
    PWorldTourPreSeasonEndPopup(std::int32_t points, std::int32_t item, std::int32_t lp)
        : PWorldTourPreSeasonRewardPopup(true, points, item, lp)
    {
    }
};

void RegisterWorldTourPreSeason();
