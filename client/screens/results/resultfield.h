#pragma once
// CResultEvaluationField: the player ratings of the evaluation page (its
// child 2): both formation boards with the view switch, the averages with
// their change, the best player with crest and face, and the rewrite of the
// engine record after an abnormal end.
#include "client/screens/results/resultrecord.h"
#include "client/screens/results/resultreward.h"
#include "client/screens/team/parts/formationboard.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/controls/inrctrl.h"

#include <string>
#include <vector>

constexpr int kEvaluationFieldChild = 2;

// The field's children by layout index.
constexpr int kFieldMyBoard = 1;
constexpr int kFieldTheirBoard = 2;
constexpr int kFieldViewSwitch = 3;
constexpr int kFieldAverageLabel = 4;
constexpr int kFieldAverage = 5;
constexpr int kFieldChange = 6;
constexpr int kFieldTourLabel = 7;
constexpr int kFieldBestName = 8;
constexpr int kFieldBestRating = 10;
constexpr int kFieldBestCrest = 11;
constexpr int kFieldRewardInfo = 12;
constexpr int kFieldChildCount = 21;
// The reward summary box's children hidden at every initial update.
constexpr int kFieldInfoHidden[] = {2, 5};
// Club league tour matches move the average lines down by this much.
constexpr int kFieldTourShift = 32;
constexpr int kClubLeagueTourGameType = 5;

constexpr char16_t kFieldShowTheirsText[] = u"상대팀 보기 ▶";
constexpr char16_t kFieldShowMineText[] = u"◀ 우리팀 보기";
constexpr char16_t kFieldRatingFormat[] = u"%2.1f";

// The rating text ("%2.1f").
std::u16string RatingText(float rating);

class CResultEvaluationField : public CInrCtrl, public IFormationBoardOwner {
public:
    CResultEvaluationField();

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnReplyTimeout(int replyId) override;

    int ViewMode() const { return m_viewMode; }
    // The user's own team is shown.
    bool IsOwnSideState() const override { return m_viewMode == 1; }
    SEvaluationData const& Data() const { return m_data; }
    // The last settlement (137) and what it showed.
    SRewardSettlement const& Settlement() const { return m_settlement; }
    SRewardBreakdown const& Breakdown() const { return m_breakdown; }
    std::u16string const& LpBadgeImage() const { return m_lpBadgeImage; }
    // The main bar's leave (event 2050): 1 keeps the user on the screen
    // (a world-tour rematch question or a request still waiting).
    int OnLeaveRequest();
    bool RematchPending() const { return m_rematchPending; }
    bool RematchVisible() const { return m_rematchVisible; }

private:
    void OnSettlement(CInPacket& packet);
    void ShowItemMarks();
    void ShowLpBadge();
    void ShowManagerLevel();
    void ShowMark(int child, int state, char16_t const* tip);
    void DecideRematchButton();
    void RequestRematch();

    // 1: the user's team is shown, 0: the opponent.
    int m_viewMode = 1;
    SEvaluationData m_data;
    bool m_tourShifted = false;
    SRewardSettlement m_settlement;
    SRewardBreakdown m_breakdown;
    // The event LP bonus and its threshold (message 152).
    std::uint32_t m_eventBonus = 0, m_eventThreshold = 0;
    bool m_star = false;
    std::u16string m_lpBadgeImage;
    bool m_rematchPending = false, m_rematchVisible = false;
};
