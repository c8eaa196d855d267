#pragma once
// PResultBigBallBonus: the daily match-count bonus with the match results
// (the result screen's child 8). Every 5 matches of a day earn a reward
// chosen from three candidates, up to 15 a day: three balls fill with the
// day's matches, a completed ball celebrates, then the choice opens.
#include "client/data/managers/handlerrecords.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kResultBigBallBonusChild = 8;
// The free-data message, and its record that counts the day's matches.
constexpr std::uint16_t kBigBallFreeDataMessage = 130;
constexpr std::int32_t kBigBallCountKey = 10008;
// The reward candidates (sub-code 3 of 172).
constexpr std::uint16_t kBigBallCandidatesMessage = 172;
constexpr std::uint8_t kBigBallCandidatesKind = 3;
constexpr int kBigBallPerReward = 5;
constexpr int kBigBallMost = 15;
constexpr int kBigBallCelebrationMs = 3000;
constexpr int kBigBallFillMs = 30;
// The reward choice's popup kind.
constexpr std::uint8_t kBigBallChoiceKind = 3;
// The main bar's button the candidates hide and the choice shows again.
constexpr int kBigBallBarButton = 12;
// The root pane's flags a celebration adds, for its time: no left or right
// button and no focus anywhere (PANE_NO_LBUTTON | PANE_NO_RBUTTON |
// PANE_NO_FOCUS).
constexpr std::uint32_t kBigBallRootBusyFlags = 0xe;

enum : int {
    kBallFrame = 0,
    kBallFill1 = 1,
    kBallImage1 = 2,
    kBallResting = 7,
    kBallCelebration = 8,
    kBallText = 9,
    kBallLeft = 10,
};

// The fill's top (pixels from the frame's top, 0: hidden) for a count of
// 0 to 15, resting or right after a match.
int BigBallFillTop(int count, bool afterMatch);
// The ball on show (0 to 2) for a count.
int BigBallShown(int count, bool afterMatch);

class PResultBigBallBonus : public CInrCtrl {
public:
    int OnPacket(int type, CInPacket& packet) override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // The day's match count: the league context's record 10008 (0 without).
    static int TodayCount();
    void DrawGauge(int count, bool afterMatch);
    void DrawTexts(int count, bool afterMatch);
    std::vector<STierItemList::STierItem> const& Candidates() const { return m_candidates; }
    bool Celebrating() const { return m_celebrating; }

private:
    void ClipFill(int ball, int top);
    void RememberRootFlags();
    void RestoreRootFlags();
    std::vector<STierItemList::STierItem> m_candidates;
    bool m_celebrating = false;
    // The root pane's flags as they were before a celebration.
    std::uint32_t m_rootFlags = 0;
    int m_fillBall = -1, m_fillTop = 0;
};
