#pragma once
// The five stadium effects: the sun disc and its glow, water splashed up
// by the ball in the rain, pin lights in the stands, photographers' flashes
// and the glow around floodlights. Each places textured screen-space quads
// at points of the stadium location file, tuned by a parameter table that
// the effect parameter file may change.
#include "engine/render/effects/effects.h"

#include <cstdint>

namespace RenderManager::Effects {

struct SunParams {
    float size = 3000.0f;
    std::uint32_t discColour = 0xffffc88cu;  // ARGB (255, 255, 200, 140)
    std::uint32_t glowColour = 0xbeffc864u;  // ARGB (190, 255, 200, 100)
    float glowScale = 20.0f;
    float viewFactor = 0.9f;
};
struct PinLightParams {
    char name[16];
    float size;
    int rgba[4];
};
struct AtmosGlowParams {
    char name[16];
    float size, distanceScale;
    int rgba[4];
};
SunParams& SunTable();
PinLightParams* PinLightTable();    // 4 entries
AtmosGlowParams* AtmosGlowTable();  // 4 entries
// Puts the three tables back to their defaults.
void ResetEffectTables();

class Sun final : public IEffect {
public:
    explicit Sun(int list) : list(list) {}
    std::uint32_t GetId() const override { return EffectCode("sunl"); }
    // Enabled and the camera not in the tunnel.
    bool IsActive(int) const override;
    void Load() override;
    void Unload() override;
    void Update(float) override;
    void Render() override;
    void ParseParameterLine(const char* line) override;
    int list;
    FoundLocation points;
    GWLAB::TextureBase* disc = nullptr;
    GWLAB::TextureBase* glow = nullptr;
};

class PinLights final : public IEffect {
public:
    std::uint32_t GetId() const override { return EffectCode("pinl"); }
    void Load() override;
    void Unload() override;
    void Update(float) override {}
    void Render() override;
    void ParseParameterLine(const char* line) override;
    FoundLocation points[4];
    GWLAB::TextureBase* texture = nullptr;
};

class AtmosGlow final : public IEffect {
public:
    std::uint32_t GetId() const override { return EffectCode("aglw"); }
    void Load() override;
    void Unload() override;
    void Update(float) override;
    void Render() override;
    void ParseParameterLine(const char* line) override;
    FoundLocation points[4];
    GWLAB::TextureBase* texture = nullptr;
};

class CameraFlash final : public IEffect {
public:
    std::uint32_t GetId() const override { return EffectCode("camf"); }
    // Enabled and the camera not in the tunnel.
    bool IsActive(int) const override;
    void Load() override;
    void Unload() override;
    void Update(float dt) override;
    void Render() override;
    FoundLocation points;
    GWLAB::TextureBase* texture = nullptr;
    float countdown = 0.0f;
    int flashFrames = 0;
    int positions[4] = {};
    static constexpr int kFlashLength = 2, kMinInterval = 5, kMaxInterval = 30;
};

class Splash final : public IEffect {
public:
    struct Record {
        float scale = 2.5f;
        bool active = false;
        float position[3] = {};
        float heightOffset = 6.0f;
        float velocity[3] = {};
        float age = 0.0f;
    };
    std::uint32_t GetId() const override { return EffectCode("splh"); }
    // Forced or not, the splash takes the switch as it is, and answers it.
    void SetEnabled(bool on) override { enabled = on; }
    bool IsEnabled(int) const override { return enabled; }
    void Load() override;
    void Unload() override;
    void Update(float) override;
    void Render() override;
    // Event 67: the ball's velocity and position.
    void OnContact(const float velocity[3], const float position[3]);
    Record ring[10];
    int next = 0;
    GWLAB::TextureBase* texture = nullptr;
    float previousClock = 0.0f;
    bool clockStarted = false;
    float stepDt = 0.0f;
    int ribbonsDrawn = 0;  // strips drawn by the last Render
};

// The built-in effects, registered by the registry's first InitEffects in
// their order:
// AtmosGlow, CameraFlash, PinLights, Splash into list 1, then one Sun into
// each list.
struct StadiumEffects {
    AtmosGlow atmosGlow;
    CameraFlash cameraFlash;
    PinLights pinLights;
    Splash splash;
    Sun sun0{0}, sun1{1};
};
StadiumEffects& TheStadiumEffects();
void RegisterStadiumEffects();

// The nodes' render operations (the Effects0 and Effects1 scene nodes).
void RenderEffects0Node();
void RenderEffects1Node();

}  // namespace RenderManager::Effects
