#pragma once
// Staging of a take: the flip that moves, turns and mirrors it to where play
// stopped; the depth of field read from the script camera's channels; the
// post-effect presets of the two post-effect script files; the luminosity
// table and the choice of a shot pack's lighting sets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptFlip {
    bool mirror = false;
    float halfTurn = 0.0f;  // turns: 0 or 0.5
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// What the flip reads of the match for the script's situation.
struct FlipInputs {
    std::int32_t situation = 0;
    float restartSpotX = 0.0f, restartSpotZ = 0.0f;
    bool hasScorer = false;
    float scorerX = 0.0f, scorerZ = 0.0f;
    bool hasDefendingKeeper = false;
    std::int32_t keeperTeamDirection = 0;
    bool hasSetPieceTaker = false;
    std::int32_t takerTeamDirection = 0;
    float setPieceSpotX = 0.0f, setPieceSpotZ = 0.0f;
    float pitchHalfX = 0.0f, pitchHalfZ = 0.0f;
};

// Set-piece translations keep this far inside the pitch lines.
constexpr float kScriptClampMargin = 320.0f;

ScriptFlip SCRIPT_computeFlip(const FlipInputs& in);
void SCRIPT_clampTranslation(float* x, float* z, float pitchHalfX, float pitchHalfZ);
// Moves a take's start position and facing (turns) by the flip; sideOnly
// for a take placed by side only.
void SCRIPT_transformPlacement(const ScriptFlip& flip, float* x, float* y, float* z, float* facing, bool* mirrored,
                               bool sideOnly);

// The depth of field of a camera frame from its channels 0..12: focus
// distance, near blur, far limit, near limit, far blur and channel 8.
// The match world's lighting as its set-up made it: the floodlight flag,
// the lighting condition (the combined light type, 0 to 6), the lighting
// index and the stadium. The world's set-up publishes it for the scripts;
// before that (and in a match drawn by no world) known is false.
struct ScriptWorldLighting {
    bool known = false, night = false;
    std::int32_t condition = 1, index = 0, stadium = 0;
};
void SCRIPT_setWorldLighting(const ScriptWorldLighting& lighting);
const ScriptWorldLighting& SCRIPT_worldLighting();

struct ScriptDepthOfField {
    float distance, nearBlur, farLimit, nearLimit, farBlur, aperture;
};
ScriptDepthOfField SCRIPT_depthOfField(const float ch[13]);

// A post-effect preset: the renderer's 19 words, then the flash words 19..23.
constexpr int kPostFxBlockWords = 19;
constexpr int kPostFxPresetWords = 24;
constexpr int kPostFxEmotionPresets = 7;
struct PostFxPreset {
    std::uint32_t words[kPostFxPresetWords];
};
// Reads a post-effect script file into presets: 7 presets of 3 lines, or
// (flashback) one preset of 4 lines. Every preset starts as a copy of the
// renderer's block; a preset is stored only when its last line was read, so
// presets of a short or missing file stay copies of the block. Returns the
// number of presets stored.
int SCRIPT_readPostFx(const char* text, std::size_t size, bool flashback, const std::uint32_t block[kPostFxBlockWords],
                      PostFxPreset* presets, int presetCount);

// Luminosity: the level and colour bytes of a {key, value} table for the
// match's key; false (effect off) when no pair has the key.
struct LuminositySettings {
    float cutoff = 60.0f, multiplier = 3.0f, red = 1.0f, green = 1.0f, blue = 1.0f;
};
struct LuminosityBytes {
    std::uint8_t fraction, red, green, blue;
    std::int32_t level;
};
bool SCRIPT_luminosity(const float* pairs, int count, std::int32_t key, const LuminositySettings& s, LuminosityBytes* out);

// Which ".pc.set" members of a pack are lighting sets to apply, in member
// order: the prefix in use ("nl", "ol" or "dl"), generic members of that
// prefix and the first member of the match's stadium (after which no member
// is applied). Members whose list holds fewer than 40 numbers are skipped.
constexpr int kLightingSetMinNumbers = 40;
const char* SCRIPT_lightingPrefix(bool night, std::int32_t lightingCondition);
struct PcSetMember {
    std::string name;
    std::vector<float> numbers;
};
std::vector<int> SCRIPT_chooseLightingSets(const std::vector<PcSetMember>& members, bool night,
                                           std::int32_t lightingCondition, std::int32_t stadium);

// The renderer's services the staging reaches: its post-effect block (slot
// 0 the base, slot 1 the target) with the blend between them and the flash,
// the luminosity render state, and the scene's lighting-set override. The
// renderer installs them when it is linked; without one (module tests, a
// match drawn by nothing) every call does nothing and the block reads 0.
struct ScriptRendererServices {
    void (*getBlock)(std::uint32_t copy[kPostFxBlockWords]) = nullptr;
    void (*setBlock)(const std::uint32_t block[kPostFxBlockWords], int slot) = nullptr;
    void (*blend)(bool on) = nullptr;
    void (*flash)(float a, float b, std::int32_t c, float d) = nullptr;
    void (*flashOff)() = nullptr;
    void (*setLuminosity)(std::uint8_t fraction, std::uint8_t red, std::uint8_t green, std::uint8_t blue) = nullptr;
    void (*luminosityOff)() = nullptr;
    void (*applyLightingSet)(const float* numbers, int count, bool mirrored, float halfTurn) = nullptr;
    void (*clearLightingOverride)() = nullptr;
};
void SCRIPT_setRendererServices(const ScriptRendererServices& services);
const ScriptRendererServices& SCRIPT_rendererServices();
