#pragma once
// The visual world record: what a match looks like to the renderer (stadium,
// lighting, weather, the five kits, the 25 people on the pitch, pitch, crowd,
// nets, corner flags, ball, level-of-detail distances and the camera of the
// frame). One static record for the process, zero at load; the scene reads
// its fields through the scene variable names (worldvars.h).
#include <cstdint>

// The kit slots; the referee and the linesmen wear one kit.
enum : int {
    WV_KIT_HOME = 0,
    WV_KIT_HOMEGOALIE = 1,
    WV_KIT_AWAY = 2,
    WV_KIT_AWAYGOALIE = 3,
    WV_KIT_LINESMEN = 4,
    WV_KIT_REF = 4,
    WV_KITS = 5,
};
enum : int { WV_TEAM_HOME = 0, WV_TEAM_AWAY = 1 };
enum : int { WV_CROWD_EMPTY = 0, WV_CROWD_PARTIAL = 1, WV_CROWD_FULL = 2 };
constexpr int WV_PEOPLE = 25;

// A kit: 27 words as the kit loader fills them.
struct WV_KIT_DEF {
    std::int32_t jerseyColour[3];
    std::int32_t numberColour;
    std::int32_t nameColour;
    std::int32_t shortColour[3];
    std::int32_t shortNumberColour;
    std::int32_t sockColour[2];
    std::int32_t kitID;
    std::int32_t transitionId;
    std::int32_t kitType;
    std::int32_t nDryWet;
    std::int32_t wrinkle;
    std::int32_t collarGeometry;
    std::uint8_t ownBytes[4];  // first 0, second 1
    std::int32_t kitFont;
    std::int32_t numberPlacementFront;
    std::int32_t numberPlacementBack;
    std::int32_t namePlacement;
    std::int32_t shortNumberPlacement;
    std::int32_t jerseyNumberColorID;
    std::int32_t shortsNumberColorID;
    std::int32_t shortsNumberHotspotID;
    std::int32_t bHomeSide;
};
static_assert(sizeof(WV_KIT_DEF) == 27 * 4, "a kit is 27 words");

// A person's render object: the matrix the scene draws it with, its
// visibility, a second byte and four four-float parameter slots. The scene's
// player node reads it; the world set-up writes it.
struct WV_RENDER_OBJECT {
    float matrix[16];
    float position[3];
    std::uint8_t visible;
    std::uint8_t second;
    float params[4][4];
    // Set each frame by the player set-up (-0.565 for every player drawn).
    float frameValue;
};

// One person on the pitch.
struct WV_PLAYER_DEF {
    std::int32_t bDrawShadow[4];
    float randomPhase;
    std::int32_t bGlovesEnabled, nGloveTextureID, bHandsEnabled, bArmsEnabled;
    std::int32_t bSleeveShortCaptain, bSleeveShortLeft, bSleeveShortRight;
    std::int32_t bSleeveLongCaptain, bSleeveLongLeft, bSleeveLongRight;
    std::int32_t numberPlacementBack, numberPlacementFront;
    std::int32_t shortsNumberFlags[2];
    std::int32_t nameFlags[2];
    std::int32_t bRedCardLeft, bRedCardRight, bYellowCardLeft, bYellowCardRight;
    std::int32_t collarType;
    std::int32_t bVCollar, bPCollar, bSCollar, collarSpare0, bRCollar, collarSpare1, collarSpare2, bACollar, bTCollar,
        bNCollar, bNPCollar;
    std::int32_t sockType;
    std::int32_t bSSocks, bHiSocks, bLoSocks, bSSocks_Slim, bHSocks_Slim, bLoSocks_Slim;
    std::int32_t nAccsBraceletLColourAndEnable, nAccsBraceletRColourAndEnable, nAccsFingertapeLColourAndEnable,
        nAccsFingertapeRColourAndEnable, nAccsGogglesColourAndEnable, nAccsHeadbandColourAndEnable,
        nAccsKneesockLColourAndEnable, nAccsKneesockRColourAndEnable, nAccsNecklaceColourAndEnable,
        nAccsWristtapeLColourAndEnable, nAccsWristtapeRColourAndEnable, nAccsAnklesockColourAndEnable;
    std::int32_t nEyeColor, nEyeBrowCode;
    std::int32_t bFlagLeft, bFlagRight;
    std::int32_t dirt[8];
    std::int32_t iRenderingKit, iCleatType, iCleatID;
    std::int32_t bVisible, bDirty;
    char shortName[64];
    char fullName[64];
    std::int32_t jerseyNumber;
    std::int32_t nDBID;
    std::int32_t afterDBID;
    std::int32_t bGoalkeeper;
    std::int32_t unusedWord;
    std::uint8_t starHeadFound;
    std::int32_t headKind;  // 0 star head, 1 generic head, 2 to be chosen
    std::int32_t nAssetID;
    // nHeadTypeID, nHairTypeHiDetID, hair word, spare, nHairTextureID,
    // nHairColourID, spare, nSideburnsID, nFacialHairColourID,
    // nFacialHairTypeID, nSkinVariationID, nSkinColourID.
    std::int32_t head[12];
    // The database head block: head type, hair type, hair word, spare,
    // nDBHairTextureID, hair colour, spare, then noStarHead and the five
    // face values.
    std::int32_t dbHead[7];
    std::uint8_t noStarHead;
    std::int32_t dbFace[5];
    std::int32_t nLODHair;
    std::uint8_t clearedByte;
    std::int32_t clearedWord;
    std::int32_t bEnableLowMedHairGeo[9];
    float scaleVertical, scaleHorizontal1, scaleHorizontal2;
    std::int32_t heightCm, weightKg, afterWeight;
    std::int32_t team, index, kitIndex;
    WV_RENDER_OBJECT* renderObject;
};

// Indices into WV_PLAYER_DEF::head.
enum : int {
    WV_HEAD_TYPE = 0,
    WV_HEAD_HAIRHIDET = 1,
    WV_HEAD_HAIRWORD = 2,
    WV_HEAD_SPARE = 3,
    WV_HEAD_HAIRTEXTURE = 4,
    WV_HEAD_HAIRCOLOUR = 5,
    WV_HEAD_SPARE2 = 6,
    WV_HEAD_SIDEBURNS = 7,
    WV_HEAD_FACIALHAIRCOLOUR = 8,
    WV_HEAD_FACIALHAIRTYPE = 9,
    WV_HEAD_SKINVARIATION = 10,
    WV_HEAD_SKINCOLOUR = 11,
};

struct WV_LOD_PAIR {
    float fNear, fFar;
};

struct WV_CAMERA {
    float position[3];
    float target[3];
    float rotation[3];
    float fov;
    float nearClip;
    float farClip;
};

struct WV_NET {
    float matrix[16];
    std::int32_t bEnable;
    std::int32_t nLightType;
    std::int32_t nShadowType;
    std::int32_t further;
};

struct WV_CORNER_FLAG {
    float matrix[16];
    float position[4];  // (x, 0, z, 1): the corner the placement chose
    std::int32_t nAnimationFrame;
    std::int32_t further[3];
};

struct WV_WORLD_DEF {
    std::int32_t productId;
    std::int32_t bNightLighting;
    std::int32_t nWeather;
    std::int32_t nLightType;
    std::int32_t nGameNumber;
    std::int32_t nNumPlayers;
    std::int32_t nPlayersPerTeam[3];
    WV_CAMERA camera;
    float lightingShadowColour[4];

    WV_KIT_DEF kit[WV_KITS];
    WV_PLAYER_DEF player[WV_PEOPLE];
    WV_RENDER_OBJECT renderObjects[WV_PEOPLE];

    WV_LOD_PAIR lodHigh, lodMedium, lodLow, lodSuperLow, lodHeadHigh, lodHeadMedium, lodHeadLow;
    float lodFurther[4];
    std::int32_t lodWord;
    std::uint8_t bShowLinesmen, bShowReferee;

    float ballShadowColour[16];
    std::int32_t ballDrawShadow[4];
    std::int32_t nWhichBall;
    WV_LOD_PAIR ballHigh, ballLow;
    float ballPosition[3];
    float ballMatrix[16];
    float ballShadowMatrix[4][16];
    std::int32_t ballHidden;

    float pitchTransform[16], tunnelTransform[16], skyMatrix[16], trackMatrix[16], shadowMatrix[16];

    std::int32_t nSkyEnable, pitchDetailSwitch, nPitchShadowEnable, nCrowdNetsEnable, nCrowdNetsEnableE,
        nCrowdNetsEnableW, nCrowdEnable, nSLEEnable;
    std::int32_t nStadiumID;
    std::int32_t nModelLightType;
    std::int32_t nBanner[2];
    std::int32_t nBannerColour[2][2];
    std::int32_t cornerFlagMode;
    std::int32_t nNettingColor, bRoofEnabled, hasRetractableRoof, nLocalizationCode;
    std::int32_t bStadiumEnabled, bTunnelEnabled, bPitchEnabled, bTrackEnable;
    std::int32_t mStadiumQuality[2];
    std::int32_t crowdAnimationSwitch, nSeatColour;
    std::int32_t crowdFrames[3][4];
    std::int32_t adboardTextureSet;
    WV_CORNER_FLAG cornerFlags[4];
    WV_NET net[2];
    std::int32_t smallFlagsRenderFlags[2];
    float crowdFlagsAmount, crowdFlaresAmount, crowdFlashesAmount, crowdStreamersAmount;
    std::int32_t particlesDisabled;
    std::int32_t crowdExcited;
    std::int32_t crowdSingleTable, crowdMixedSet;

    std::int32_t bShowClock, clockSeconds, clockSecond, clockFlag;
    struct {
        char teamName[64];
        std::int32_t score;
    } side[2];
    std::int32_t bShowRadarClock, radarWords[2];

    std::int32_t nMowPattern, nPitchModel, nPitchSurround, crowdLightType, nLevelOfWear, bSnowyPitch;
    char const* szPitchCrestName;
    std::uint8_t crestByte;
    float pitchWidth, pitchLength;
    float pitchMeasures[5];
    float goalValues[8];
    float screenMatrix[16];
    std::int32_t screenDistance;
    std::int32_t zero, one;

    // Settings words bound by the match scene.
    std::int32_t pitchShadowCapture, blueScreenMode;

    // Words the scene variables read that follow other fields
    // (WV_refreshDerivedVariables): "crowd.nLightType" (the pitch light type
    // with 4 read as 1) and the crest name's first four bytes.
    std::int32_t crowdLightTypeRead;
    std::int32_t crestWord;
};

WV_WORLD_DEF& WV_world();
void WV_refreshDerivedVariables();

// The colour table: entry i (1..64) the opaque colour of colour id i.
extern std::uint32_t g_wvColourTable[65];
