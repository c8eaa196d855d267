#pragma once
// The fin grass over the pitch: its 39 parameters and the shader constant
// block built from them, the static fin geometry of four sides (fins seen
// from four directions), the per-frame choice of the visible sides and
// their row ranges around the grass focus, and the in-game advertisement
// fade.
#include <cstdint>
#include <vector>

namespace GWGL {
class TextureHandle;
}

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

// --- The view of a frame ------------------------------------------------------
// What the grass knows of the presentation: who shows the picture and from
// which camera.
struct FinGrassPresentation {
    bool sequence = false;       // a non-interactive sequence plays
    bool replay = false;         // a replay is shown
    bool onlineReplay = false;   // an online replay view is active
    bool liveTimeline = false;   // that replay follows a live timeline
    bool specialView = false;    // one of the presentation's special views
    bool debugCamera = false;    // "USE_DEBUG_CAMERA"
    int cameraKind = 0;          // the camera scheme in use
    int cameraMode = 0;
};
// Who answers the presentation questions (null: none of them holds).
void fingrass_setPresentationSource(FinGrassPresentation (*source)());
FinGrassPresentation fingrass_presentation();
// The draw gate of the grass node, the visible switch included.
bool fingrass_gate(FinGrassPresentation const& p, bool visible);

// The field-of-view compensation: a zoomed camera looks at the grass from
// a point moved towards its target. fieldOfView in degrees.
void fingrass_viewPoint(float const camera[3], float const target[3], float fieldOfView,
                        FinGrassPresentation const& p, float out[3]);
// The camera's axes from a view matrix (row vectors): forward is the
// negated third column, side the negated first, up the second.
void fingrass_viewAxes(float const view[16], float forward[3], float side[3], float up[3]);
// The footprint: the forward ray turned down about the side axis by half
// the view's field of view (degrees) meets the ground at the grass focus;
// the same ray turned about the up axis by plus and minus atan(aspect)
// gives the half-extents of sides 0/1 (x) and 2/3 (z), kept in word 6.
void fingrass_footprint(FinGrassGeometry& g, float const point[3], float const forward[3], float const side[3],
                        float const up[3], float viewFieldOfView, float aspect, float focus[3]);
// The four tilt vectors (vertex constants 16 to 19): (0, word 4, 0) of each
// side turned about the side's ground axis, towards the camera, by the
// angle between the camera's up vector and the vertical.
void fingrass_tiltVectors(FinGrassGeometry const& g, float const up[3], float out[4][4]);
// Turns v about the unit axis k by an angle (radians).
void fingrass_rotate(float const v[3], float const k[3], float angle, float out[3]);

// The advertisement fade: event 8 starts it at match time t.
void fingrass_onEvent(int event, float t);
// The value for pixel constant 26 at match time t: 1 at the event falling
// to 0 five seconds later, 0 while "USE_INGAME_AD" is 0.
float fingrass_adFade(float t);
bool fingrass_adFadeRunning();
void fingrass_clearAdFade();
// The match clock in seconds for the fade; the source, when set, answers
// it (null: the world record's clock words).
void fingrass_setClockSource(float (*source)());
float fingrass_clockTime();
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
// One frame's camera as the grass draw reads it.
struct FinGrassCamera {
    float position[3];
    float target[3];
    float fieldOfView;      // the camera's, degrees
    float view[16];         // the current view matrix (row vectors)
    float viewFieldOfView;  // the view's stored field of view, degrees
    float aspect;
};
// Draws the visible sides' rows around the grass focus. The draws issued
// (0 to 4).
int fingrass_draw(FinGrassCamera const& camera);
// The camera of the current view: the view matrix, its position, a target
// 1000 units ahead, the view's field of view and aspect.
FinGrassCamera fingrass_currentCamera();
// Event 8 of the match events starts the advertisement fade at the match
// clock's time.
void fingrass_registerEvents();
// The screen-copy texture: made again when the screen's size, the colour
// depth or the back-buffer format changed. Null while none can be made.
GWGL::TextureHandle* fingrass_updateScreenCopy();
GWGL::TextureHandle* fingrass_screenCopy();
void fingrass_releaseScreenCopy();
// The five pitch textures in their stages (0, 3, 4, 5, 7), null when not
// loaded.
class TextureBase* fingrass_texture(int stage);
// The file of the wear texture for a wear level and shader quality.
void fingrass_wearFile(int level, int quality, char* out, int size);
// Uploads the pitch shader's constants.
void fingrass_setPitchConstants();
// The grass draws recorded by the last fingrass_draw.
int fingrass_lastDraws(FinGrassDraw out[4]);

}  // namespace GWLAB
