#pragma once
// The renderer's descriptions that the match set-up and the lobby viewer
// fill: the kits and players of the match (the visual world), the team
// asset names, and the viewer's three player and kit slots. The bridge owns
// the records until the renderer's world and texture manager take them
// over; the renderer reads them, the bridge writes them.
#include "engine/interface/parmatch.h"

#include <cstdint>

namespace GWC {

// A kit as the renderer draws it: the kit record's 44 leading bytes,
// kitID to nCollarType, two bytes of the renderer's own, then nFontNumber
// to isHome.
struct WV_KIT_DEF {
    std::uint8_t lead[44];
    std::int32_t kitID, transitionId, nRenderingKit, nDryWet, nWrinklePattern, nCollarType;
    std::uint8_t own[2];
    std::uint8_t pad[2];
    std::int32_t nFontNumber, nJerseyFrontNumberPlacement, nJerseyBackNumberPlacement, nJerseyNamePlacement,
        nShortNumberPlacement, jerseyNumberColorID, shortsNumberColorID, shortsNumberHotspotID, isHome;

    // Every field from a kit record; the renderer's own bytes as given.
    void From(Tarn::SKit const& kit, std::uint8_t own0, std::uint8_t own1);
};

// A player as the renderer draws it.
struct WV_PLAYER_DEF {
    std::int32_t playerId;
    char displayName[64];
    char shortDisplayName[64];
    std::int32_t genericHead;
    std::int32_t ownHeadSwitch;
    std::int32_t genericWords[2];
    std::int32_t lookValue;
    std::int32_t faceValues[11][2];
    std::int32_t sockType, collarType;
    std::int32_t shoeType, shoeColour;
    std::int32_t kitStyle[7];
    std::int32_t weight, height;
    std::int32_t dbId;
    std::int32_t headValues[7];
    std::int32_t headPartIds[7];
    std::int32_t eyeColour, word90;
    std::int32_t sideburns, facialHairColour, facialHairType, skinType, skinTone;
    std::int32_t lowMediumHair;
    std::int32_t value04;
    std::int32_t flag;
    std::int32_t viewIndex;
    std::int32_t renderingKit;
    std::int32_t firstStyle[3];
    std::int32_t frontPlacement, backPlacement;
    std::int32_t shortsNumberFlags[2];
    std::int32_t nameFlags[2];

    // The renderer's setters: a face pair (a 0..10 and a 0..21 value), the
    // sock and collar types, and the body from weight and height.
    void SetFace(int k, std::int32_t small, std::int32_t large);
    void SetSockType(std::int32_t type) { sockType = type; }
    void SetCollarType(std::int32_t type) { collarType = type; }
    void SetBody(std::int32_t w, std::int32_t h)
    {
        weight = w;
        height = h;
    }
};

// Per side the team's asset names, and per side or viewer slot the custom
// kit logo block with its changed mark.
struct TeamAssetNames {
    struct Side {
        std::int32_t teamDbId;
        std::int32_t customKitId;
        std::int32_t renderingKit;
        std::int32_t crestId;
        std::int32_t bannerId;
        char kitFolder[128];
    } sides[2];
    struct Logo {
        std::uint8_t block[280];
        bool changed;
    } logos[3];
    // The cached kit, emblem and board names (cleared before a match).
    std::int32_t cachedNames;

    void Reset();
};

// The match's kits (per side an outfield and a goalkeeper kit).
struct VisualWorld {
    WV_KIT_DEF kits[2][2];
    void Clear();
};

// The viewer's three player and kit slots, the one marked to draw, and the
// texture releases the viewer asked for.
struct RendererPlayerSlots {
    WV_PLAYER_DEF players[3];
    WV_KIT_DEF kits[3];
    std::int32_t drawn = -1;
    std::int32_t textureReleases[3] {};
};

VisualWorld& TheVisualWorld();
TeamAssetNames& TheTeamAssetNames();
RendererPlayerSlots& ThePlayerSlots();

} // namespace GWC
