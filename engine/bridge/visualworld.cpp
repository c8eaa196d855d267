#include "engine/bridge/visualworld.h"

#include <cstring>

namespace GWC {

void WV_KIT_DEF::From(Tarn::SKit const& kit, std::uint8_t own0, std::uint8_t own1)
{
    std::memcpy(lead, kit.colours, sizeof lead);
    kitID = kit.kitID;
    transitionId = kit.transitionId;
    nRenderingKit = kit.nRenderingKit;
    nDryWet = kit.nDryWet;
    nWrinklePattern = kit.nWrinklePattern;
    nCollarType = kit.nCollarType;
    own[0] = own0;
    own[1] = own1;
    pad[0] = pad[1] = 0;
    nFontNumber = kit.nFontNumber;
    nJerseyFrontNumberPlacement = kit.nJerseyFrontNumberPlacement;
    nJerseyBackNumberPlacement = kit.nJerseyBackNumberPlacement;
    nJerseyNamePlacement = kit.nJerseyNamePlacement;
    nShortNumberPlacement = kit.nShortNumberPlacement;
    jerseyNumberColorID = kit.jerseyNumberColorID;
    shortsNumberColorID = kit.shortsNumberColorID;
    shortsNumberHotspotID = kit.shortsNumberHotspotID;
    isHome = kit.isHome;
}

void WV_PLAYER_DEF::SetFace(int k, std::int32_t small, std::int32_t large)
{
    if (k < 0 || k >= 11)
        return;
    faceValues[k][0] = small;
    faceValues[k][1] = large;
}

void TeamAssetNames::Reset()
{
    cachedNames = 0;
}

void VisualWorld::Clear()
{
    std::memset(this, 0, sizeof *this);
}

VisualWorld& TheVisualWorld()
{
    static VisualWorld world {};
    return world;
}

TeamAssetNames& TheTeamAssetNames()
{
    static TeamAssetNames names {};
    return names;
}

RendererPlayerSlots& ThePlayerSlots()
{
    static RendererPlayerSlots slots {};
    return slots;
}

} // namespace GWC
