// The weather record, its blend and the rain geometry.
#include "engine/render/post/weather.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/render/lights/scenelook.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/geometry/stateblocks.h"
#include "engine/render/prim/directaccess.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/world/worlddef.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace GWLAB {
namespace {

// Null until CreateWeatherRecord runs and again after DestroyWeatherRecord. UpdateWeather does
// nothing in those spans. Pointers handed out by CreateWeatherRecord and GetWeatherRecord do not
// own the record.
std::unique_ptr<WeatherRecord> g_record;
WeatherInputs (*g_source)() = nullptr;
RainGeometry g_rain;
// Tied to the settings by LoadRain. BuildRain clamps local copies of the counts, so these may hold
// out-of-range values.
std::int32_t g_rainEnabled = 0, g_drops = 0, g_rx = 0, g_ry = 0, g_rz = 0;

// Keeps the low ten bits, so there are 1024 possible results and both ends are included: 0 gives
// 0.0 and 1023 gives 1.0.
float Random01()
{
    return float(PRES_next(PRES_FRAME) & 1023) / 1023.0f;
}

// Packs four integer settings into one 0xAARRGGBB value. For BASE0 the keys end in BASE0_A,
// BASE0_R, BASE0_G and BASE0_B; the defaults 64, 96, 96, 128 give 0x40606080.
std::uint32_t ReadColour(char const* name, int const defaults[4])
{
    static char const* const kChannels[4] = {"A", "R", "G", "B"};
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        char key[64];
        std::snprintf(key, sizeof key, "RMCONFIG_DATA/RMRAIN_%s_%s", name, kChannels[c]);
        int v = Settings::Instance().GetIntOr(key, defaults[c]);
        // Without the clamp a value above 255 would spill into the next channel's bits, and a
        // negative one would set all the bits above it.
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        out |= std::uint32_t(v) << (24 - 8 * c);
    }
    return out;
}

// a × colour + b × other per channel, truncated and clamped, added with
// saturation.
std::uint32_t Mix(std::uint32_t one, float a, std::uint32_t zero, float b)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto part = [&](std::uint32_t c, float f) {
            // Each part is truncated before the sum, so weights that add up to 1 can still lose a
            // step: 255 at 0.3 and 255 at 0.7 give 76 + 178 = 254.
            int const v = int(float((c >> shift) & 255) * f);
            return v < 0 ? 0 : v > 255 ? 255 : v;
        };
        int const sum = part(one, a) + part(zero, b);
        out |= std::uint32_t(sum > 255 ? 255 : sum) << shift;
    }
    return out;
}

void RebuildRain()
{
    // Freeing first detaches the draw object from the old arrays before BuildRain refills them.
    FreeRain();
    BuildRain();
}

}  // namespace

WeatherRecord* CreateWeatherRecord()
{
    // A second call destroys the earlier record, so pointers to it become invalid.
    g_record = std::make_unique<WeatherRecord>();
    return g_record.get();
}
void DestroyWeatherRecord() { g_record.reset(); }
WeatherRecord* GetWeatherRecord() { return g_record.get(); }
void SetWeatherSource(WeatherInputs (*source)()) { g_source = source; }
RainGeometry& TheRain() { return g_rain; }

void ResetWeather(WeatherRecord* record, float modelBase)
{
    // A null record skips everything, the rain lengths included.
    if (!record)
        return;
    record->skyValue = 0;
    SGR_blendParamSets(0);
    BlendWeatherColours(0);
    // The lengths are random, so they are redrawn only when the base differs from the one last
    // used.
    if (modelBase != g_rain.rainBase) {
        DrawRainLengths(modelBase);
        g_rain.rainBase = modelBase;
    }
}

void UpdateWeather()
{
    WeatherRecord* r = g_record.get();
    if (!r || !g_source)
        return;
    WeatherInputs const in = g_source();
    // The comparison is with the last sky value applied, not the last one seen, so slow drift adds
    // up until it counts. From 0.50, an input of 0.51 is ignored and 0.53 triggers a blend.
    if (r->changingScreenFx && float(r->startTime) < in.time && !in.cutScene &&
        std::fabs(in.sky - r->skyValue) > 0.02f) {
        r->skyValue = in.sky;
        BlendLight(SGR_sceneLight(), in.sky);
        BlendFog(SGR_fogRecord(), in.sky);
        SGR_blendParamSets(in.sky);
        BlendWeatherColours(in.sky);
    }
    // Rain follows the model independently of the sky test above, so it also updates during cut
    // scenes.
    if (r->rainOn) {
        if (in.base != g_rain.rainBase) {
            DrawRainLengths(in.base);
            g_rain.rainBase = in.base;
        }
        r->rainIntensity = in.rain;
    }
}

void DrawRainLengths(float base)
{
    for (float& l : g_rain.lengths) {
        // The result is 0.14 + 0.02 × e. For base 0.05, e runs from 0.05 to 0.15 and the length
        // from 0.141 to 0.143. The base is not clamped here.
        float const e = 0.1f * Random01() + base;
        l = (1 - e) * 0.14f + e * 0.16f;
    }
}

void LoadRain()
{
    activeconfig_addListener(RebuildRain);
    Settings& s = Settings::Instance();
    struct Bound {
        char const* key;
        std::int32_t* value;
    } const bound[] = {{"RMCONFIG_DATA/RMRAIN_ENABLED", &g_rainEnabled},
                       {"RMCONFIG_DATA/RMRAIN_NUM_DROPS", &g_drops},
                       {"RMCONFIG_DATA/RMRAIN_REGIONS_X", &g_rx},
                       {"RMCONFIG_DATA/RMRAIN_REGIONS_Y", &g_ry},
                       {"RMCONFIG_DATA/RMRAIN_REGIONS_Z", &g_rz}};
    for (Bound const& b : bound) {
        // A missing key is created as 0 before it is bound, so rain is off unless a setting
        // enables it.
        if (!s.Exists(b.key))
            s.SetInt(b.key, 0);
        s.BindInt(b.key, b.value);
    }
    WV_WORLD_DEF const& w = WV_world();
    bool const raining = w.nWeather == 1 && !w.hasRetractableRoof;
    if (g_rainEnabled && raining)
        RebuildRain();
}

void BuildRain()
{
    static constexpr int kBase[4] = {64, 96, 96, 128};
    static constexpr int kTip[4] = {12, 96, 96, 128};
    std::uint32_t const base0 = ReadColour("BASE0", kBase), base1 = ReadColour("BASE1", kBase);
    std::uint32_t const tip0 = ReadColour("TIP0", kTip), tip1 = ReadColour("TIP1", kTip);
    RainGeometry& g = g_rain;
    g.rainBase = 0.05f;
    WV_WORLD_DEF const& w = WV_world();
    // Half extents around the pitch centre: a pitch length of 100 gives 55, so the grid spans -55
    // to 55 in x.
    g.volumeX = 0.55f * w.pitchLength;
    g.volumeZ = 0.56f * w.pitchWidth;
    // Counts from the settings are bounded: a huge value would otherwise
    // ask for gigabytes of drops or regions.
    int const drops = g_drops < 0 ? 0 : g_drops > 65536 ? 65536 : g_drops;
    auto axis = [](std::int32_t n) { return n < 0 ? 0 : n > 64 ? 64 : n; };
    int const rx = axis(g_rx), ry = axis(g_ry), rz = axis(g_rz);
    g.regions.clear();
    // A zero count on one axis leaves the grid empty, and DrawRain then returns 0. The drops are
    // built regardless.
    if (rx > 0 && ry > 0 && rz > 0) {
        // With volumeX 55 and rx 4 a region is 27.5 long, and the centres lie at -41.25, -13.75,
        // 13.75 and 41.25. In y the grid starts at 0 and rises to volumeX instead of being
        // centred.
        g.regionSize[0] = 2 * g.volumeX / float(rx);
        g.regionSize[1] = g.volumeX / float(ry);
        g.regionSize[2] = 2 * g.volumeZ / float(rz);
        float const m = std::fmax(g.regionSize[0], std::fmax(g.regionSize[1], g.regionSize[2]));
        // Half the diagonal of a cube whose side is the largest region size, so the sphere
        // encloses the whole region: side 10 gives 8.66.
        g.cullRadius = m * 0.8660254f;
        for (int i = 0; i < rx; ++i)
            for (int j = 0; j < ry; ++j)
                for (int k = 0; k < rz; ++k)
                    g.regions.push_back(RainRegion{{(float(i) + 0.5f) * g.regionSize[0] - g.volumeX,
                                                    (float(j) + 0.5f) * g.regionSize[1],
                                                    (float(k) + 0.5f) * g.regionSize[2] - g.volumeZ, 1.0f},
                                                   false});
    }
    for (int e = 0; e < 32; ++e) {
        // One weight serves both ends of a palette entry, so head and tail shift between their two
        // colours together.
        float const a = Random01(), b = 1 - a;
        g.headColour[e] = Mix(base1, a, base0, b);
        g.tailColour[e] = Mix(tip1, a, tip0, b);
    }
    // Lengths and directions must be drawn before the drop loop below, which reads them.
    DrawRainLengths(g.rainBase);
    for (auto& d : g.directions) {
        float v[3] = {0.03f * Random01() + 0.1f, -1.0f, 0.03f * Random01() + 0.1f};
        // Unit directions make the table length the real length of a line in the unit cube.
        float const len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int c = 0; c < 3; ++c)
            d[c] = v[c] / len;
    }
    g.points.assign(std::size_t(drops) * 8, 0.0f);
    g.colours.assign(std::size_t(drops) * 2, 0);
    for (int i = 0; i < drops; ++i) {
        float* head = &g.points[std::size_t(i) * 8];
        float* tail = head + 4;
        for (int c = 0; c < 3; ++c)
            head[c] = Random01();
        head[3] = 1;
        float const len = g.lengths[i % 8];
        // The direction points down, so the tail lies above the head: head y 0.5 with length 0.142
        // puts the tail near 0.64. Tails can therefore reach outside the unit cube.
        for (int c = 0; c < 3; ++c)
            tail[c] = head[c] - len * g.directions[i % 16][c];
        tail[3] = 1;
        g.colours[std::size_t(i) * 2] = g.headColour[i % 32];
        g.colours[std::size_t(i) * 2 + 1] = g.tailColour[i % 32];
    }
    // The draw object: a rebuild hands the one it made before the new
    // arrays (objects live until the table is emptied at the match's end).
    if (g.drawObject && g.drawGeneration != DirectAccessGeneration())
        g.drawObject = nullptr;
    if (drops > 0) {
        if (!g.drawObject) {
            g.drawObject = CreateGouraud(g.points.data(), g.colours.data());
            g.drawGeneration = DirectAccessGeneration();
        }
        if (SGRDA_GourObj* o = g.drawObject) {
            // The object holds raw pointers into the vectors, and the assign calls above may have
            // moved their storage, so a reused object needs them again.
            o->positions = g.points.data();
            o->colours = g.colours.data();
            SetPrimitiveKind(o, 1);
            SetBlendPreset(o->renderState, 1);
            o->renderState.alphaBlendEnable = 1;
            o->renderState.alphaTestEnable = 0;
            o->renderState.zEnable = 1;
            o->renderState.zFunc = D3DCMP_LESSEQUAL;
            o->renderState.zWriteEnable = 0;
        }
    }
    g.built = true;
}

void FreeRain()
{
    // The object keeps its table slot; it must not read the freed arrays.
    if (SGRDA_GourObj* o = g_rain.drawObject; o && g_rain.drawGeneration == DirectAccessGeneration()) {
        // DrawRain tests positions for null, so a detached object is not drawn.
        o->positions = nullptr;
        o->colours = nullptr;
        o->building = true;
    }
    g_rain.points.clear();
    g_rain.colours.clear();
    g_rain.regions.clear();
    g_rain.built = false;
}

bool IsRainBuilt() { return g_rain.built; }

int DrawRain(bool (*visible)(float const centre[3], float radius), float (*world)[16], int capacity)
{
    if (g_rain.regions.empty())
        return 0;
    int drawn = 0;
    float const* s = g_rain.regionSize;
    for (RainRegion& r : g_rain.regions) {
        // A null test makes every region visible. The flag is refreshed even for regions beyond
        // the capacity, which are neither written nor drawn.
        r.visible = !visible || visible(r.centre, g_rain.cullRadius);
        if (!r.visible || drawn >= capacity)
            continue;
        float* m = world[drawn++];
        std::memset(m, 0, 16 * sizeof(float));
        m[0] = s[0], m[5] = s[1], m[10] = s[2], m[15] = 1;
        // The drops start at the cube's corner, not its centre, so the translation is the region's
        // low corner: centre -41.25 and size 27.5 give -55.
        for (int c = 0; c < 3; ++c)
            m[12 + c] = r.centre[c] - 0.5f * s[c];
        SGRDA_GourObj* o = g_rain.drawObject;
        // The matrix is written and counted even when there is no usable draw object.
        if (o && g_rain.drawGeneration == DirectAccessGeneration() && o->positions) {
            std::memcpy(o->world, m, sizeof o->world);
            Draw(o, std::int32_t(g_rain.colours.size() / 2));
        }
    }
    return drawn;
}

}  // namespace GWLAB
