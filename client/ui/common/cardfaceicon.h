#pragma once
// A prize's compact icon, as the capsule screens and the card openings show
// it: a player card (face, the team's crest and the plus label), an item
// (its catalogue picture) or LP; it zooms as a whole and shows its tooltip
// over the zoomed area only.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

// The icon's children.
enum : int {
    kFaceIconFrame = 0,
    kFaceIconCrest = 1,
    kFaceIconPicture = 2,
    kFaceIconFace = 3,
    kFaceIconBadge = 4,
    kFaceIconPlus = 5,
    kFaceIconLP = 6,
};
constexpr char16_t kFaceIconLPPicture[] = u"shop\\_lp.tga";
// The zoom at which the badge, label, LP mark, crest and face move in.
constexpr float kFaceIconSmallZoom = 0.8f;

class CPlayerCardFaceIconPane : public CInrCtrl {
public:
    CPlayerCardFaceIconPane();
    // A player card (player not 0), else an item (a catalogue key), else LP.
    void SetContent(std::int32_t team, std::uint32_t player, int plus, std::int32_t item, bool isLP);
    // Zooms the frame, face, picture and crest (a and b as the pane's zoom
    // takes them); at 0.8 the marks move in to fit.
    virtual void SetZoom(float factor, int a, int b);
    int OnMouseMove(SInputEvent& e) override;
    int ReleaseResources() override;
    float ZoomFactor() const { return m_zoom; }

private:
    void ShowPlus(int plus);
    float m_zoom = 1.0f;
};
