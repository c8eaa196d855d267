#pragma once
// CResultEvaluationField: the player ratings of the evaluation page (its
// child 2): both formation boards with the view switch, the averages with
// their change, the best player with crest and face, and the rewrite of the
// engine record after an abnormal end. Also the two small panes it fills:
// the formation board of an evaluation list and the crest-and-face panel.
#include "client/screens/results/resultrecord.h"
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

// The three shares a board shows of the team statistics 21, 22 and 23:
// the first and third as v * 100 / sum, the second as 100 minus those two;
// all 0 when the sum is 0.
struct SBoardShares {
    int first = 0, second = 0, third = 0;
};
SBoardShares BoardShares(std::int32_t const (&stats)[kTeamStatValues]);

// Where a position code's player stands (the top left of his item) in a
// width x height area, the goal at the bottom; the opponent's view mirrors
// it left to right. Codes outside the field (substitutes and above) are
// not placed (false).
bool BoardSpot(int positionCode, int width, int height, bool mirrored, int* x, int* y);

// A formation board filled with an evaluation list: child 0 the pitch,
// children 1 to 3 the shares, then one text item per player (name,
// position line and rating) placed at his spot, and the marker that
// flashes on the best player's item.
constexpr int kBoardPitchWidth = 300;
constexpr int kBoardPitchHeight = 330;
constexpr int kBoardFirstShare = 1;
constexpr int kBoardShareChildren = 3;
constexpr int kBoardFirstItem = 4;
constexpr int kBoardItems = 18;
constexpr int kBoardMarker = kBoardFirstItem + kBoardItems;
constexpr int kBoardFlashMs = 1000;
// 'evbf'
constexpr std::int32_t kTimerBoardFlash = 0x66627665;

class CFormationBoard : public CInrCtrl {
public:
    // Nothing happens for an empty list.
    void SetEvaluation(std::int32_t const (&stats)[kTeamStatValues], std::vector<SEvaluationPlayer> const& players,
                       int viewMode);
    // The item of the best player (-1 when none is flagged).
    int BestItem() const { return m_bestItem; }
    void OnTimer(std::int32_t id, std::uint32_t value) override;

private:
    int m_bestItem = -1;
    bool m_bestShown = true;
};

// The best player's team crest (child 0) and face (child 1).
class PCrestPlayer : public CInrCtrl {
public:
    void SetPlayer(std::int32_t teamId, std::int32_t playerId, bool mine);
    std::int32_t TeamId() const { return m_teamId; }
    std::int32_t PlayerId() const { return m_playerId; }

private:
    std::int32_t m_teamId = 0, m_playerId = 0;
};

class CResultEvaluationField : public CInrCtrl {
public:
    CResultEvaluationField();

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;

    int ViewMode() const { return m_viewMode; }
    SEvaluationData const& Data() const { return m_data; }

private:
    // 1: the user's team is shown, 0: the opponent.
    int m_viewMode = 1;
    SEvaluationData m_data;
    bool m_tourShifted = false;
};
