#pragma once
// The players' and ball's shadows from the four floodlights: the shadow
// configuration file, the lights, each light's shadow strength by distance,
// the planar projection of the hard shadows, and the batch of soft-shadow
// quads (elongated shadows and blobs) drawn by the soft-shadows node.
#include <cstddef>
#include <cstdint>

namespace GWLAB {

constexpr int kShadowLights = 4;
constexpr int kShadowRecords = 26;  // the 25 people and the ball
constexpr int kBallShadowRecord = 25;
constexpr int kSoftShadowQuads = 156;

struct HardShadowStyle {
    float colour[4];
    float toeAlpha;
    float fade;
};
struct SoftShadowStyle {
    bool enabled;
    float hMult, vMult, adj;
    float light[3];
};

struct ShadowConfig {
    float lightPos[kShadowLights][3];
    HardShadowStyle hard[kShadowLights];
    SoftShadowStyle soft[kShadowLights];
    std::int32_t numHardShadows, numSoftShadows, dynamicAlpha, drawSoftFootShadow;
    float blendSlope, blendCutoff, alphaSlope, alphaIntersect;
    float footMinDistance, footMaxDistance, footMinAlpha, footMaxAlpha, footMinSize, footMaxSize;
    float ballMinDistance, ballMaxDistance, ballMinAlpha, ballMaxAlpha, ballMinSize, ballMaxSize;
};

struct ShadowState {
    ShadowConfig config;
    float lights[kShadowLights][3];  // the light table the strength uses
    bool hardOn[kShadowLights], softOn[kShadowLights];
    bool footBlobs;
    bool lightingSwitched;
    bool pointLights;
    int order[kShadowLights];
    float colours[kShadowRecords][kShadowLights][4];
    bool recordHard[25][kShadowLights];
    bool reevaluate;
};

ShadowState& TheShadows();
void ResetShadowConfig();  // the defaults of every value

// Reads the keys in their fixed order; true when the reading got past the
// soft-shadow block (and the configuration was then applied).
bool ParseShadowConfig(char const* text, std::size_t length);
void LoadShadowConfig();
void ApplyShadowConfig();
void RecomputeShadowFlags();
void SetLightingSwitched(bool on);
void InitSoftShadows();

// Strength of each light's shadow at a position into out and the record.
void ComputeShadowColours(float out[kShadowLights][4], float const position[3], int record, int flag);
// The matrix (row vectors) that flattens points onto the plane y = 0 along
// the direction (a, 1, b) through the point.
void PlanarProjectionMatrix(float m[16], float const point[3], float a, float b);
// The hard-shadow matrix (row vectors) for the light at an order position.
void ShadowProjection(int orderPosition, float const anchor[3], float out[16]);
// The ball's alphas, matrices and draw flags into the world record.
void UpdateBallShadows(float const ball[3], float radius);

// The soft-shadow batch: quads in y = 0, each six vertices and one alpha.
struct SoftShadowBatch {
    float position[kSoftShadowQuads * 6][4];
    float uv[kSoftShadowQuads * 6][2];
    std::uint8_t alpha[kSoftShadowQuads];
    int quads = 0;
    int dropped = 0;  // quads past the capacity this frame
};
SoftShadowBatch& TheSoftShadowBatch();
void ClearSoftShadowBatch();
// Adds a quad of corners a, b, c, d (x, z) as triangles (a, b, c), (b, c,
// d); false (and counted as dropped) when the batch is full.
bool AddSoftShadowQuad(float const a[2], float const b[2], float const c[2], float const d[2], std::uint8_t alpha);
// The elongated shadow of a person for light j; false when none is added.
bool AddElongatedShadow(int light, float const head[3], float const root[3], float alpha);
bool AddFootBlob(float const position[3]);
bool AddBallBlob(int light, float const ball[3], float radius, float ballAlpha);

// One person as the soft shadows see it.
struct SoftShadowPerson {
    bool drawn;
    float root[3];
    float feet[2][3];
    std::int32_t heightCm;
    int record;
};
// Fills the batch for the frame (the draw of the soft-shadows node);
// nothing when no soft shadow or blob is on or in the tunnel lighting.
void BuildSoftShadows(SoftShadowPerson const* people, int count, float const* ball, float ballRadius);

}  // namespace GWLAB
