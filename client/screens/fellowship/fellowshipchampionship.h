#pragma once
// The fellowship screen's championship area (the frame with its enter,
// own-fellowship and region buttons over the none and the chosen region's
// contents), the match start popup it opens, and the fellowship panel of a
// fellowship match's waiting room.
#include "client/data/managers/fellowshiprecords.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CInPacket;

constexpr char16_t kFellowshipMatchStartLayout[] = u"xml\\_fellowship_matchstart.xml";
// The line-up feature: with it a short squad opens the quick-start popup.
constexpr int kFellowshipQuickStartFeature = 38;
constexpr char16_t kFellowshipSettling[] = u"랭킹 데이터를 정산 중입니다.";

// {day, days left} of a season at `now`: one more than the whole days
// since the start and until the end, truncated toward zero.
std::pair<int, int> FellowshipSeasonDay(const SYSTEMTIME& now, const SYSTEMTIME& start, const SYSTEMTIME& end);
// The refusal of an entry outside the match hours, with the region's
// windows listed ("%d 시부터 - %d 시까지") when there are any.
std::u16string FellowshipEntryHoursText(const std::vector<Fellowship::MatchWindow>* windows);

// The frame's state: the chosen region's content or the none content, and
// which buttons show.
struct SFellowshipFrameState {
    bool selShown = false, enterShown = false, regionShown = false;
};
SFellowshipFrameState FellowshipFrameState(std::uint32_t region, const Fellowship::Season* season,
                                           const SYSTEMTIME& now, bool member, bool canPlayNow);
// The none content's text for the held season (null: none held, empty).
std::u16string FellowshipNoneText(const Fellowship::Season* season, const SYSTEMTIME& now);
// The leader line ("원정대장 : %s") and the 59-pixel mark of a fellowship's
// record into their panes; without a record all three are emptied.
void FellowshipShowLeader(CPane* leader, CPane* markBack, CPane* markFront, const Fellowship::TeamData* record);
// A place line "%d위 : %s", with the shout buff's picture for its code.
std::u16string FellowshipPlaceLine(int place, const std::u16string& name, std::uint32_t buffCode);

class PFellowshipChampionshipNone : public CInrCtrl {
public:
    enum : int { kMessage = 1 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
};

class PFellowshipChampionshipSel : public CInrCtrl {
public:
    enum : int {
        kTitle = 1, kDay = 2, kFirst = 3, kLeader = 4, kSeasonHonour = 5, kCareerHonour = 6, kSecond = 7,
        kMarkBack = 11, kMarkFront = 12, kStatus = 13,
    };
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    std::int32_t firstTeamId = 0;

private:
    void FillRanking(const Fellowship::RankListPage* region, const Fellowship::RankListPage* all);
    void FillLeader(const Fellowship::TeamData* first);
    // The day counter last logged (the walk's check reads it).
    std::u16string m_shownCounter;
};

class PFellowshipChampionship : public CInrCtrl {
public:
    enum : int { kNone = 0, kSel = 1, kEnter = 2, kOwn = 3, kRegion = 4 };
    PFellowshipChampionship();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The enter button's checks; the match start popup when they pass.
    void Enter();

private:
    int m_shown = -1; // the shown state last logged
};

// The match start popup: single or double (with a connected member), the
// contract check, then the opponent search.
class PFellowshipMatchStart : public TPartedInitPane<TShadowPane<CPane>> {
    using Base = TPartedInitPane<TShadowPane<CPane>>;

public:
    enum : int { kRules = 1, kKinds = 2, kStart = 3, kCombo = 4, kTitle = 6, kCancel = 7 };
    PFellowshipMatchStart();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void FillPartners();
    // The start button; false when it stopped before the search.
    bool Start();
};
PFellowshipMatchStart* OpenFellowshipMatchStart();

// The waiting room's fellowship panel: the match region, the season's
// dates, the two fellowships.
class PFellowshipChampionshipInfo : public CInrCtrl {
public:
    enum : int { kRegionName = 1, kDates = 3 };
    void SetRegion(std::uint32_t region);
    // Side 0 is the user's own fellowship; any other value the opponent's.
    void SetTeam(int side, const Fellowship::TeamData* team);
};
// "지역순위: %d위, %d점", or "지역순위: 순위없음" when unranked there or
// for a region outside 0 to 7 (no region chosen).
std::u16string FellowshipRegionRankText(const Fellowship::SStatistics& scores, std::uint32_t region);
