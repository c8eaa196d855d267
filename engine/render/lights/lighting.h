#pragma once
// The stadium's and the tunnel's light sets: directional lights, the
// irradiance tables with their multipliers, the coverage maps that darken
// covered parts of the pitch, the colour-adjustment records, and the switch
// between the two sets when the camera enters or leaves the tunnel.
#include "engine/platform/shape/shape.h"
#include "engine/render/lights/irradiance.h"

#include <cstddef>
#include <cstdint>

namespace GWLAB {

constexpr int kLightingConditions = 7;
// Two-letter codes of the lighting conditions, used in file names.
extern char const* const kLightingCodes[kLightingConditions];

struct DirectionalLight {
    float colour[4];
    float direction[4];
};
struct LightGroup {
    DirectionalLight light[3];
    float ambient[4];
};

struct LightSet {
    float irradiance[2][10][4];
    float irradianceExtra[10][4];
    float irradMultiplierLow, irradMultiplierHigh, irradMultiplierLowPos, irradMultiplierHighPos;
    float rimShadowBias, shadowToneDown, irradianceScale;
    float shadowScale[4];
    LightGroup group[2];
    IrradianceBlock irradianceOverride;
    bool overrideOn;
};

struct CoverageMap {
    SHAPE* file = nullptr;  // the shape file; its first image is the map
    SHAPE const* image = nullptr;
    std::uint8_t smallest = 0, largest = 0;
    float scaleX = 0.9f, scaleZ = 0.9f;
};

struct HsvAdjust {
    std::int32_t record[3][4];
};

LightSet& LightSetAt(int index);
int CurrentLightSet();
LightSet& CurrentLights();
CoverageMap& CoverageMapAt(int index);  // 0 stadium, 1 tunnel
HsvAdjust& TheHsvAdjust();

// The defaults of a load: the current set's irradiance tables and both
// sets' lights.
void SetLightingDefaults();
void ResetLighting();
void LoadLighting();
void ReloadLighting();
// Parses an irradiance file into a set. False, with "Could not load
// irradiance file" on the print channel, when the text ends before the
// last line feed; what was read stays.
bool LoadIrradiance(int set, char const* text, std::size_t length);
void ReadLightKeys();
// Merges a directional-light text into the settings store.
void MergeDirectionalLights(char const* text, std::size_t length);
void SelectLightSet(bool stadium);
// Takes a shape file of SHAPE_loadfsh as a coverage map (ownership passes); a file
// whose first image is not 8-bit is freed and leaves no map. False then.
bool SetCoverageMap(int index, SHAPE* file);
void FreeCoverageMaps();
float SampleCoverage(float x, float y, float z);
// Parses a colour-adjustment text; false when its first line is not four
// integers.
bool ParseHsvAdjust(char const* text, std::size_t length);
void LoadHsvAdjust();

void SetIrradianceOverride(float const coefficients[10][4], bool mirror, float angle);
void ClearIrradianceOverride();

// What the tunnel switch tells the other parts of the look: the post
// effects' override and tunnel flags, the shadows.
struct TunnelSwitchHooks {
    void (*setTunnel)(bool inTunnel) = nullptr;
};
void SetTunnelSwitchHooks(TunnelSwitchHooks const& hooks);
// The camera position's x decides: above 7144 the tunnel.
void SwitchTunnelEnvironment(float cameraX);
// Set once the match's lighting has been loaded and the stadium set chosen.
bool LightingLoaded();
// The three tunnel scene values the switch writes.
float const* TunnelSceneValues();

}  // namespace GWLAB
