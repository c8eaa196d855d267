#pragma once
// The fin grass over the pitch: its 39 parameters and the shader constant
// block built from them, the static fin geometry of four sides (fins seen
// from four directions), the per-frame choice of the visible sides and
// their row ranges around the grass focus, and the in-game advertisement
// fade.
#include <cstdint>
#include <vector>

namespace GWLAB {

constexpr int kFinGrassParameters = 39;
constexpr int kFinGrassVertexFloats = 16;
constexpr int kFinGrassVertexBytes = 3584000;
constexpr int kFinGrassIndexBytes = 168000;
constexpr float kPitchHalfWidth = 2050.0f;
constexpr float kPitchHalfLength = 3050.0f;
constexpr float kWidthToLength = 0.6721311f;  // 4100 / 6100

struct FinGrassSide {
    std::int32_t rows, rowLimit, segments;
    float tilt;
    float footprint;     // the view-dependent value
    float drawDistance;  // copy of parameter 36 at the build
    float halfExtent;    // footprint half-extent, per frame
    float visibility;    // per frame
    float tiltLength;    // copy of parameter 37 at the build
};

struct FinGrassParams {
    float value[kFinGrassParameters];
    // The current copies of values 36 to 39 that the geometry, the side
    // table and vector F use.
    float current[4];
};

FinGrassParams& FinGrassParameters();
void fingrass_setDefaults(FinGrassParams& p);
// Reads 39 blank-separated numbers in table order; false, with the
// parameters as they were, when fewer are found.
bool fingrass_parseParameters(FinGrassParams& p, char const* text);
// Defaults, then the "new_pitch_grass" file of the light group for the
// world's light type.
void fingrass_loadParameters();
// B, B, C, D, E, F, G, H, I: nine float4.
void fingrass_constantBlock(FinGrassParams const& p, float out[9][4]);
// The change step of a draw: each current copy takes its loaded value.
void fingrass_followParameters(FinGrassParams& p);

struct FinGrassGeometry {
    FinGrassSide side[4];
    std::vector<float> vertices;  // 16 floats a vertex, the last a colour word
    std::vector<std::uint16_t> indices;
    int quads = 0;
    bool dirty = false;
};
FinGrassGeometry& FinGrass();
void fingrass_resetSides(FinGrassGeometry& g);
void fingrass_buildGeometry(FinGrassGeometry& g, FinGrassParams const& p);
// The first vertex of a side's row.
int fingrass_rowVertex(FinGrassGeometry const& g, int side, int row);

struct FinGrassDraw {
    int side;
    int firstRow, lastRow;
    float fade;
    int quads;
    int baseVertex;
};
// The visible sides for a forward vector (x and z) and the grass focus on
// the ground, largest visibility value first, each with its row range.
int fingrass_drawList(FinGrassGeometry& g, float forwardX, float forwardZ, float focusX, float focusZ,
                      FinGrassDraw out[4]);
// Where a ray from o along d meets the ground (y = 0).
void fingrass_groundPoint(float const o[3], float const d[3], float out[3]);

// The advertisement fade: event 8 starts it at match time t.
void fingrass_onEvent(int event, float t);
// The value for pixel constant 26 at match time t: 1 at the event falling
// to 0 five seconds later, 0 while "USE_INGAME_AD" is 0.
float fingrass_adFade(float t);
bool fingrass_adFadeRunning();
void fingrass_clearAdFade();
// The match time of the fade from the match clock's two words.
float fingrass_matchTime(std::int32_t ticks, std::int32_t seconds);

}  // namespace GWLAB

namespace GWLAB {

// The device side of the fin grass.
// Creates the two managed buffers and builds the geometry; false (and no
// grass) when a buffer cannot be made.
bool fingrass_create();
void fingrass_release();
bool fingrass_enabled();
// The visible switch (the stadium visibility code clears it).
void fingrass_setVisible(bool on);
bool fingrass_visible();
// The transform the pitch node captured after drawing the pitch.
void fingrass_setPitchTransform(float const matrix[16]);
// Draws the visible sides' rows around the point the camera looks at on
// the ground: camera position and the view's forward vector. The draws
// issued (0 to 4).
int fingrass_draw(float const camera[3], float const forward[3]);
// Uploads the pitch shader's constants.
void fingrass_setPitchConstants();
// The grass draws recorded by the last fingrass_draw.
int fingrass_lastDraws(FinGrassDraw out[4]);

}  // namespace GWLAB
