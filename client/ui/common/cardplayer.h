#pragma once
// The face of one player card, which every screen showing a single card
// embeds: the crest of the card's team, the player's face, a badge (the
// card frame with a number), the name with the card kind's icon, the team
// and the league; its detail form shows the number as a line of text in
// the badge's place. Everything is looked up by the player id in the
// static data.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class COBPermanentData;

enum : int {
    kCardFaceCrest = 0,
    kCardFaceFace = 1,
    kCardFaceBadge = 2,
    kCardFaceName = 3,
    kCardFaceTeam = 4,
    kCardFaceNumber = 5,
    kCardFaceLabel = 6,
    kCardFaceLeague = 7,
};
constexpr int kCardFaceChildren = 8;
// The detail form's lines stand at this x, this far above their layout
// places.
constexpr int kCardFaceDetailX = 100, kCardFaceDetailRise = 10;

class PCardPlayer : public CInrCtrl {
public:
    PCardPlayer();
    // Nothing when the player and the frame are the ones shown (the badge
    // flag then stays too); else stores the three and refreshes. Player 0
    // blanks the face.
    void SetCard(std::uint32_t player, int frameIndex, int badge);
    // Stores all five (the badge shown) and always refreshes: a number of
    // 0 is computed, a reduced stat counts each attribute at 85/100, a
    // team above 0 shows that team in the detail form.
    void SetCardEx(std::uint32_t player, int frameIndex, int numberOverride, int reducedStats, std::int32_t team);
    // The static data looked up (null: the process's).
    void SetData(COBPermanentData const* data) { m_data = data; }

    std::uint32_t Player() const { return m_player; }
    int FrameIndex() const { return m_frame; }
    int BadgeFlag() const { return m_badge; }
    // The team and the number the last refresh showed.
    std::int32_t ShownTeam() const { return m_shownTeam; }
    int ShownNumber() const { return m_shownNumber; }

    int OnInitialUpdate() override;
    void OnUpdate() override;

private:
    void KeepLayoutPlaces();

    COBPermanentData const* m_data = nullptr;
    std::uint32_t m_player = 0;
    int m_frame = 10;
    int m_badge = 1;
    int m_numberOverride = 0;
    int m_reduced = 0;
    std::int32_t m_team = -1;
    std::int32_t m_shownTeam = 0;
    int m_shownNumber = 0;
    bool m_placesKept = false;
    int m_placeX[kCardFaceChildren] = {}, m_placeY[kCardFaceChildren] = {};
};
