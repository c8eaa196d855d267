#pragma once
// The formation screen's two player panels: the focused (or selected)
// player on the left, the player he is compared with on the right. A panel
// shows the name, overall, foot and height, face, captain and buff marks,
// the stored stat bonus, and two position-adaptability lines: the player at
// his own place, and how he would fit the compared player's place.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class CTeamFormationMain;

// Children of an adaptability line.
enum : int { kAdaptIcon = 0, kAdaptName = 1, kAdaptPercent = 2 };
// The line's icon and name: at 0 and 10 with a percentage, 15 and 25
// without (the compared player on the bench).
constexpr int kAdaptIconX = 0, kAdaptNameX = 10, kAdaptIconBenchX = 15, kAdaptNameBenchX = 25;
// The short position name is drawn a little smaller.
constexpr float kAdaptNameZoom = 0.93f;

class PTeamFormationAdaptability : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    // Player a at his own place (own) or at b's; the line's place code is
    // that player's code in the current set, his natural position off the
    // pitch. False when either player is missing from the screen's team.
    bool SetPlayers(std::uint32_t a, std::uint32_t b, bool own);
    int Code() const { return m_code; }

private:
    int m_code = 38;
};

// Children of a player panel.
enum : int {
    kPanelName = 0,
    kPanelOwnLine = 1,
    kPanelMarker = 2,
    kPanelComparedLine = 3,
    kPanelCaption = 4,
    kPanelOverall = 5,
    kPanelFootHeight = 6,
    kPanelFace = 7,
    kPanelEmptyImage = 8,
    kPanelEmptyPane = 9,
    kPanelStatBonus = 11,
    kPanelCaptain = 12,
    kPanelBuff = 13,
};
constexpr std::uint32_t kPanelGrey = 0xFF666666u, kPanelDark = 0xFF333333u;
// The own line stands at 61 beside the compared one, at 120 alone.
constexpr int kPanelOwnLineBesideX = 61, kPanelOwnLineAloneX = 120;
// The overall's number styles: with a training bonus, without.
constexpr int kPanelOverallBuffStyle = 5, kPanelOverallStyle = 4;

class PTeamFormationLeftPlayer : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    // The player of the screen's team; 0 or a missing player: the empty
    // panel.
    void SetPlayer(std::uint32_t id);
    // The second line: the panel's player at c's place; c the panel's own
    // player changes nothing, c outside the user's squad hides the line.
    void ShowComparedPosition(std::uint32_t c);
    std::uint32_t PlayerId() const { return m_player; }

private:
    void ShowEmpty();
    std::uint32_t m_player = 0;
};

// The comparison panel: the same layout and content.
class PTeamFormationRightPlayer : public PTeamFormationLeftPlayer {};
