#pragma once
// The stadium effects framework: the effect interface, the registry with
// its two draw lists (list 0 drawn by the Effects0 node, list 1 by the
// Effects1 node), the per-frame camera snapshot the effects project with,
// the enabling rule, the stadium location file (named point groups) and the
// effect parameter file. The five effects themselves are in
// stadiumeffects.h. What the effects read of the match, the presentation
// and the weather comes through EffectNeighbours. Render thread only.
#include "engine/hud/overlay/effectbatch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GWLAB {
class TextureBase;
}

namespace RenderManager::Effects {

// A four-character code, the first character in the highest byte.
constexpr std::uint32_t EffectCode(const char c[4])
{
    return std::uint32_t(std::uint8_t(c[0])) << 24 | std::uint32_t(std::uint8_t(c[1])) << 16 |
           std::uint32_t(std::uint8_t(c[2])) << 8 | std::uint32_t(std::uint8_t(c[3]));
}

// The effect interface. The defaults: both Enable forms only pass their
// switch on; SetEnabled keeps an effect that is forced on enabled; an
// effect is enabled when it is active, and active when enabled (the sun
// and the camera flashes also ask the camera to be out of the tunnel).
class IEffect {
public:
    virtual ~IEffect() = default;
    virtual std::uint32_t GetId() const = 0;
    virtual void Enable(int, int, bool on) { SetEnabled(on); }
    virtual void Enable(int, bool on) { SetEnabled(on); }
    virtual void SetEnabled(bool on) { enabled = forcedOn ? true : on; }
    bool IsEnabled() const { return IsEnabled(0); }
    virtual bool IsEnabled(int) const { return IsActive(0); }
    virtual bool IsActive(int) const { return enabled; }
    virtual void Load() = 0;
    virtual void Unload() = 0;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void ParseParameterLine(const char*) {}

    bool enabled = false;
    bool forcedOn = false;
    // The batch the effect draws its sprites through.
    EffectBatch batch;
};

constexpr int kEffectListCapacity = 16;

struct EffectRegistry {
    IEffect* lists[2][kEffectListCapacity] = {};
    int counts[2] = {};
    float lastUpdateTime = -1.0f;
    bool updating = true;
    bool initialised = false;
};
EffectRegistry& Registry();

// Adds an effect to a list (dropped when the list is full).
bool RegisterEffect(IEffect* effect, int list);
void InitEffects();
void LoadEffects();
void UnloadEffects();
void UpdateEffects();
void RenderEffectList(int list);
IEffect* FindEffect(std::uint32_t code);

// The camera the effects project with, refreshed each frame.
struct EffectCamera {
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float width = 640.0f, height = 480.0f;
    float position[3] = {};
    float nearDistance = 1.0f;
    float further[2] = {};
    float worldScale[3] = {1.0f, 1.0f, 1.0f};
    // The enabling rule's answer and whether it changed this frame.
    bool off = true;
    bool offChanged = false;
};
EffectCamera& Camera();
void SnapshotEffectCamera();
void ResetEffects();
// The rule: off without a presentation state or in kinds 0, 2, 3, 32, 33.
bool EffectsOff();

struct Projected {
    float camera[4];
    bool inFront;
};
Projected ProjectEffectPoint(const float point[3]);
void ToScreen(const float ndc[3], float out[3]);
// From the camera toward the point, normalised.
void DirectionToCamera(const float point[3], float out[3]);
float DistanceToCamera(const float point[3]);
void CameraForward(float out[3]);
// The two opposite corners of a camera-space quad (centre ± half) in
// normalised device coordinates (y down); false when neither corner lies
// on the screen.
bool ProjectQuad(const float centre[4], float halfX, float halfY, float a[3], float b[3]);

// The slot groups ResetEffects shares out (their users are the effects').
struct EffectSlotGroups {
    int counts[2] = {};
    int slots[2][4] = {};
};
EffectSlotGroups& SlotGroups();

// --- Location file ----------------------------------------------------------

struct LocationRecord {
    char name[32] = {};
    std::uint32_t flags = 0;  // bit 0 Position, bit 1 Direction
    int stride = 0;           // bytes per point: 12 per flag
    std::vector<float> data;
    int count = 0;
};
struct LocationSet {
    std::vector<LocationRecord> records;
};
constexpr int kLocationSets = 16;
// Bounds on a file's counts (a file from the data, read whole).
constexpr int kMaxLocationRecords = 4096;
constexpr int kMaxLocationPoints = 65536;

// Parses a location file into the first free slot; false when none is
// free or the text does not start with a record count.
bool ParseLocations(const char* text, std::size_t length);
void LoadLocations();
struct FoundLocation {
    const float* data = nullptr;
    int count = 0;
    int stride = 0;
    std::uint32_t flags = 0;
};
FoundLocation FindLocation(const char* name);
void FreeLocations();
int LocationSetsInUse();

// --- Parameter file ---------------------------------------------------------

void ParseEffectParameters(const char* text, std::size_t length);
void LoadEffectParameters();

// --- Neighbours -------------------------------------------------------------

class EffectNeighbours {
public:
    virtual ~EffectNeighbours() = default;
    // The presentation state: whether one exists, its kind and second code.
    virtual bool PresentationState(std::int32_t* kind, std::int32_t* second)
    {
        *kind = 1, *second = 0;
        return true;
    }
    virtual bool ReplayShown() { return false; }
    virtual float ReplayClock() { return 0.0f; }
    virtual float MatchClock() { return 0.0f; }
    virtual bool MatchPaused() { return false; }
    virtual bool TunnelEnabled() { return false; }
    // The two match-mode flags of the world set-up (practice clears them).
    virtual bool MatchMode() { return true; }
    virtual bool Rain() { return false; }
    virtual bool RetractableRoof() { return false; }
    virtual float RainIntensity() { return 0.0f; }
    virtual std::int32_t Stadium() { return 0; }
    // The stadium's light type (the location file is chosen by it).
    virtual std::int32_t LightType() { return 0; }
    // The lighting condition the parameter file is chosen by.
    virtual std::int32_t LightingCondition() { return 0; }
    virtual void WorldScale(float out[3]) { out[0] = out[1] = out[2] = 1.0f; }
    virtual std::uint32_t Timer() { return 0; }
    virtual int TimerRate() { return 1000; }
    // A texture by file name (null when none; drawn untextured).
    virtual GWLAB::TextureBase* Texture(const char* file);
    virtual void ReleaseTexture(GWLAB::TextureBase* texture);
};
void SetEffectNeighbours(EffectNeighbours* neighbours);
EffectNeighbours& Neighbours();

// The screen-space quads and ribbons the effects draw, put into the
// effect's batch (drawn in the frame core's pixel projection).
struct QuadCorner {
    float x, y, z;
    float u, v;
};
// Opens the batch's drawing with the texture, as quads.
void QuadBatchBegin(EffectBatch& batch, GWLAB::TextureBase* texture);
// The quad from corner a to the opposite corner b, in one colour.
void QuadBatchQuad(EffectBatch& batch, const QuadCorner& a, const QuadCorner& b, std::uint32_t argb);
// Strip mode: a ribbon of the edge points' pairs, joined to the one before.
void QuadBatchStripBegin(EffectBatch& batch);
void QuadBatchStripPair(EffectBatch& batch, const QuadCorner& a, const QuadCorner& b, std::uint32_t argb);
void QuadBatchEnd(EffectBatch& batch);
// Quads drawn since the last reset (tests and the golden).
int QuadBatchQuads();
void QuadBatchResetCount();

}  // namespace RenderManager::Effects
