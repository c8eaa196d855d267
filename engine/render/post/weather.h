#pragma once
// The weather of a wet match: the record that follows the match weather
// model (rain intensity and sky value), its blend of the scene's look
// toward the changing-weather values, and the rain geometry: short
// coloured lines in a unit cube repeated over a grid of regions.
#include <cstdint>
#include <vector>

namespace GWLAB {

class SGRDA_GourObj;

struct WeatherRecord {
    std::int32_t startTime = 0;
    std::int32_t endTime = 5400;
    float skyValue = 0;
    bool changingScreenFx = false;
    bool rainOn = false;
    float rainIntensity = 0;
};

WeatherRecord* CreateWeatherRecord();
void DestroyWeatherRecord();
WeatherRecord* GetWeatherRecord();

// The match weather model and the time as the weather sees them.
struct WeatherInputs {
    float time;
    float rain, base, sky;
    bool cutScene;
};
void SetWeatherSource(WeatherInputs (*source)());

void ResetWeather(WeatherRecord* record, float modelBase);
void UpdateWeather();

struct RainRegion {
    float centre[4];
    bool visible;
};
struct RainGeometry {
    float rainBase = 0.05f;
    float lengths[8];
    float directions[16][3];
    std::uint32_t headColour[32], tailColour[32];
    std::vector<float> points;  // N drops × 2 points × (x, y, z, 1)
    std::vector<std::uint32_t> colours;  // N drops × 2
    float volumeX = 0, volumeZ = 0;
    std::vector<RainRegion> regions;
    float regionSize[3] = {};
    float cullRadius = 0;
    // The drops' draw object: N lines, alpha-blended, depth-tested, no
    // depth writes; kept across rebuilds while the direct-access table
    // holds it.
    SGRDA_GourObj* drawObject = nullptr;
    std::uint32_t drawGeneration = 0;
    bool built = false;
};
RainGeometry& TheRain();
// The rain node's load: the rebuild listener, the bound settings and the
// build when rain is on.
void LoadRain();
void BuildRain();
void FreeRain();
bool IsRainBuilt();
// Redraws the drop lengths for a rain base (the drops stay).
void DrawRainLengths(float base);
// Marks each region against a visibility test of (centre, radius) and
// draws the drops in each visible one (its world matrix also goes to
// worldMatrices); returns the regions drawn.
int DrawRain(bool (*visible)(float const centre[3], float radius), float (*worldMatrices)[16], int capacity);

}  // namespace GWLAB
