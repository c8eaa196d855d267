#pragma once
// The formation mini pitch: up to eleven position markers, each showing its
// position's line, and a twelfth that highlights one chosen position; drawn
// from a team instance (the players placed) or from a formation record (its
// template positions).
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class INSTANTTEAM;

constexpr int kPositionMarkers = 11, kPositionHighlight = 11;
// The small variant's scale of the marker places.
constexpr double kPositionSmallScale = 0.55;

// The marker image of a position line (0 goalkeeper .. 3 attack): the
// normal marker, its highlight, or the small variant's one image; empty
// for another line.
std::u16string PositionMarkerImage(int line, bool highlight, bool small);
// The template place of a pitch position (x from the own goal, y across);
// false from code 32 on.
bool PositionTemplatePlace(int code, int* x, int* y);

class PPositionList : public CInrCtrl {
public:
    PPositionList();
    int OnInitialUpdate() override;
    // The team instance's players of tactic set 0, the one with that serial
    // highlighted (0: none).
    void ShowFormation(INSTANTTEAM const* team, std::uint32_t chosenSerial, bool mirrored);
    // A formation record's positions, the one with that code highlighted
    // (a code no position has, 255 or 38, highlights none).
    void ShowFormationTemplate(std::int32_t formationId, int chosenCode, bool mirrored);
    void SetSmall(bool small) { m_small = small ? 1 : 0; }
    bool IsSmall() const { return m_small != 0; }
    // Every player marker hidden (the pitch stays).
    void HideMarkers();

private:
    std::int32_t m_small = 0;
    bool m_filled = false;
};
