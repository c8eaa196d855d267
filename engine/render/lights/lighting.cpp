// The stadium and tunnel light sets, their files and the coverage maps.
#include "engine/render/lights/lighting.h"

#include "engine/data/debug/tweaker.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shape/glyph.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/print.h"
#include "engine/render/lights/lookfiles.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace GWLAB {

// Keeps two light sets and two coverage maps, index 0 for the stadium and 1 for the tunnel, in
// file-level state from which g_current picks. LoadLighting writes defaults, then lays the
// coverage, directional and irradiance files over them; directional values pass through the
// Settings store, from which ReadLightKeys fills the current set. SampleCoverage turns a world
// position into a value through the current map. SwitchTunnelEnvironment follows the camera and
// changes light set, world switches, scene nodes and shader quality together.
char const* const kLightingCodes[kLightingConditions] = {"od", "sd", "rd", "cn", "ss", "rn", "gf"};

namespace {

LightSet g_sets[2];
int g_current = 0;
CoverageMap g_maps[2];
HsvAdjust g_hsv{};
TunnelSwitchHooks g_tunnelHooks;
float g_tunnelValues[3] = {0, 0, 1};
// Negative until the first SwitchTunnelEnvironment call stores the quality there; leaving the
// tunnel writes it back.
int g_savedQuality = -1;
bool g_lightingLoaded = false;

constexpr float kDefaultIrradiance[10][3] = {
    {1.08337f, 1.16570f, 1.23266f},     {0.055184f, 0.045014f, 0.057963f},  {-0.055184f, -0.045014f, -0.057963f},
    {0.258974f, 0.305228f, 0.52074f},   {-0.27574f, -0.283856f, -0.258306f}, {-0.038711f, -0.043221f, -0.07261f},
    {0.108117f, 0.133604f, 0.232334f},  {0.128387f, 0.075271f, -0.093406f}, {0.590283f, 0.708094f, 1.04521f},
    {0.333611f, 0.40726f, 0.721652f}};

// A zero vector is left as it is, which avoids a division by zero.
void Normalise3(float* v)
{
    float const len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= len;
}

// One line of a text that must end with a line feed: a byte 0 or 255, or
// the end of the text, before it ends the text.
class FeedLines {
public:
    FeedLines(char const* text, std::size_t length) : p_(text), end_(text + length) {}
    bool Next(std::string& line)
    {
        line.clear();
        while (p_ < end_) {
            unsigned char const c = static_cast<unsigned char>(*p_);
            if (c == 0 || c == 255) {
                // Moving to the end makes every later call fail too, so nothing behind the
                // terminator is read.
                p_ = end_;
                return false;
            }
            ++p_;
            if (c == '\n')
                return true;
            line += char(c);
        }
        return false;
    }

private:
    char const* p_;
    char const* end_;
};

// Read afresh on each call, because SwitchTunnelEnvironment rewrites the setting. The loaders take
// 0 as the group light and any other value as light_low.
std::int32_t LightQuality()
{
    return SETTINGS_getInt("PCSHADERQUALITY");
}

void ScanCoverage(CoverageMap& map)
{
    int const w = SHAPE_width(map.image), h = SHAPE_height(map.image);
    // The extremes start inverted, so the first pixel sets both. SetCoverageMap has already
    // refused empty images.
    std::uint8_t lo = 255, hi = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t const v = static_cast<std::uint8_t>(SHAPE_getpixel(map.image, x, y, 0));
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    map.smallest = lo;
    map.largest = hi;
}

// True means that the file loaded, not that its image was accepted. When no file loads, the map
// already in place stays.
bool LoadCoverageFile(int index, char const* key, std::int32_t const* values, int count)
{
    char path[260];
    if (!LOOK_formatPath(path, sizeof path, "", key, values, count))
        return false;
    SHAPE* file = SHAPE_loadfsh(path, 0);
    if (!file)
        return false;
    // Ownership of the file passes on here; SetCoverageMap frees it if it refuses the image.
    SetCoverageMap(index, file);
    return true;
}

}  // namespace

// Any index other than 0 gives the tunnel set, so no argument can reach outside the array.
LightSet& LightSetAt(int index) { return g_sets[index ? 1 : 0]; }
int CurrentLightSet() { return g_current; }
LightSet& CurrentLights() { return g_sets[g_current]; }
CoverageMap& CoverageMapAt(int index) { return g_maps[index ? 1 : 0]; }
HsvAdjust& TheHsvAdjust() { return g_hsv; }
float const* TunnelSceneValues() { return g_tunnelValues; }

// The irradiance tables go into the current set only, while the light groups are written in both
// sets.
void SetLightingDefaults()
{
    LightSet& cur = CurrentLights();
    for (int t = 0; t < 2; ++t)
        for (int e = 0; e < 10; ++e) {
            for (int c = 0; c < 3; ++c)
                cur.irradiance[t][e][c] = kDefaultIrradiance[e][c];
            cur.irradiance[t][e][3] = 0;
        }
    static constexpr float kGroup0[3][3] = {{1, 0, 0}, {0.5f, 1, 0.5f}, {0.2f, 0.2f, 1}};
    for (LightSet& set : g_sets)
        for (int g = 0; g < 2; ++g) {
            LightGroup& group = set.group[g];
            for (int i = 0; i < 3; ++i) {
                for (int c = 0; c < 3; ++c) {
                    group.light[i].colour[c] = g == 0 ? kGroup0[i][c] : 0.5f;
                    // Light i points along axis i, so the three directions of a group are
                    // perpendicular and already of unit length.
                    group.light[i].direction[c] = c == i ? 1.0f : 0.0f;
                }
                group.light[i].colour[3] = 1;
                group.light[i].direction[3] = 1;
            }
            group.ambient[0] = group.ambient[1] = group.ambient[2] = 0.1f;
            group.ambient[3] = 1;
        }
}

// Covers the values that SetLightingDefaults leaves alone. It also switches off the override in
// both sets.
void ResetLighting()
{
    for (LightSet& set : g_sets) {
        set.irradMultiplierLow = set.irradMultiplierHigh = 1.0f;
        set.irradMultiplierLowPos = set.irradMultiplierHighPos = set.rimShadowBias = 0;
        set.shadowScale[0] = 1;
        set.shadowScale[1] = set.shadowScale[2] = set.shadowScale[3] = 0;
        set.shadowToneDown = set.irradianceScale = 1.0f;
        set.overrideOn = false;
    }
    FreeCoverageMaps();
}

// Reads by position and needs 43 lines, each ended by a line feed: 10 named values, 1 skipped
// line, two tables of 10 rows with a skipped line after each, and 10 extra rows. Values are stored
// as they are read, so a text that ends early returns false but leaves the earlier ones changed.
bool LoadIrradiance(int setIndex, char const* text, std::size_t length)
{
    LightSet& set = LightSetAt(setIndex);
    FeedLines lines(text, length);
    std::string line;
    bool ok = true;
    // Once a line is missing, ok stays false and no further line is asked for, so the loops below
    // all run out.
    auto next = [&]() {
        ok = ok && lines.Next(line);
        return ok;
    };
    struct Named {
        char const* format;
        float* value;
    } const named[] = {{"irradMultiplierLow %f", &set.irradMultiplierLow},
                       {"irradMultiplierHigh %f", &set.irradMultiplierHigh},
                       {"irradMultiplierLowPos %f", &set.irradMultiplierLowPos},
                       {"irradMultiplierHighPos %f", &set.irradMultiplierHighPos},
                       {"rimShadowBias %f", &set.rimShadowBias},
                       {"shadowScaleR %f", &set.shadowScale[1]},
                       {"shadowScaleG %f", &set.shadowScale[2]},
                       {"shadowScaleB %f", &set.shadowScale[3]},
                       {"shadowToneDown %f", &set.shadowToneDown},
                       {"irradianceScale %f", &set.irradianceScale}};
    for (Named const& n : named) {
        if (!next())
            break;
        // A line with another name leaves the value alone: "irradMultiplierLowPos 3" read with the
        // first format stops at "Pos", before the number.
        std::sscanf(line.c_str(), n.format, n.value);
    }
    next();  // the line before the first table
    for (int t = 0; t < 2 && ok; ++t) {
        // The count is tested before next(), so ending a full table does not use up the line after
        // it.
        for (int e = 0; e < 10 && next(); ++e) {
            float* row = set.irradiance[t][e];
            std::sscanf(line.c_str(), "%f, %f, %f", &row[0], &row[1], &row[2]);
        }
        next();  // the line after the table
    }
    // The extra rows carry one number each, kept in the fourth channel; the first three are
    // cleared.
    for (int e = 0; e < 10 && next(); ++e) {
        float* row = set.irradianceExtra[e];
        row[0] = row[1] = row[2] = 0;
        std::sscanf(line.c_str(), "%f", &row[3]);
    }
    if (!ok) {
        PRINT_printf(PRINT_GRAPHICS, "Could not load irradiance file\n");
        Peekwell::TweakerMessage("Could not load irradiance file");
    }
    return ok;
}

void ReadLightKeys()
{
    Settings& s = Settings::Instance();
    LightSet& set = CurrentLights();
    char key[64];
    for (int g = 0; g < 2; ++g) {
        LightGroup& group = set.group[g];
        for (int i = 0; i < 4; ++i) {
            // Index 3 stands for the group's ambient colour, so LIGHTS/COL_0_3_1 is the second
            // ambient component of group 0. It has no direction keys.
            float* colour = i < 3 ? group.light[i].colour : group.ambient;
            for (int c = 0; c < 3; ++c) {
                std::snprintf(key, sizeof key, "LIGHTS/COL_%d_%d_%d", g, i, c);
                s.GetFloatTo(key, &colour[c]);
            }
            colour[3] = 1.0f;
            if (i == 3)
                continue;
            float* dir = group.light[i].direction;
            for (int c = 0; c < 3; ++c) {
                std::snprintf(key, sizeof key, "LIGHTS/DIR_%d_%d_%d", g, i, c);
                s.GetFloatTo(key, &dir[c]);
            }
            Normalise3(dir);
        }
    }
}

void MergeDirectionalLights(char const* text, std::size_t length)
{
    // Only the LIGHTS keys are ever read from this file, so only they are
    // taken: the text goes into a store of its own first and cannot replace
    // any other setting of the engine.
    std::uint32_t const entries = 255;
    std::size_t const arena = 16384;
    std::size_t const size = Settings::BlockSize(entries, arena);
    // 64-bit words give the block 8-byte alignment, and the extra word covers the remainder of the
    // division: a size of 20 gives 3 words, 24 bytes.
    std::vector<std::uint64_t> block(size / 8 + 1);
    Settings scratch;
    scratch.Init(entries, block.data(), size, nullptr);
    scratch.ParseText(text, length, nullptr);
    SettingsPatternIterator it;
    it.Begin("LIGHTS/*", scratch.Table());
    Settings& store = Settings::Instance();
    std::vector<std::string> keys;
    while (char const* k = it.Next())
        keys.emplace_back(k);
    for (std::string const& k : keys) {
        // Each value is copied with the type it was parsed as; keys of other types are skipped.
        switch (scratch.GetType(k.c_str())) {
        case Settings::INT:
            store.SetInt(k.c_str(), scratch.GetInt(k.c_str()));
            break;
        case Settings::FLOAT:
            store.SetFloat(k.c_str(), scratch.GetFloat(k.c_str()));
            break;
        case Settings::STRING:
            store.SetString(k.c_str(), scratch.GetString(k.c_str()));
            break;
        default:
            break;
        }
    }
    // The scratch store works inside block, so it is shut down while block still exists.
    scratch.Shutdown();
}

void SelectLightSet(bool stadium)
{
    g_current = stadium ? 0 : 1;
}

// Takes ownership of file, whether or not it is accepted. The old map is released first in every
// case, so a null or refused file leaves the slot empty.
bool SetCoverageMap(int index, SHAPE* file)
{
    CoverageMap& map = CoverageMapAt(index);
    if (map.file)
        FILE_free(map.file);
    // Drops the pointers to the freed file and puts the scales back to their defaults.
    map = CoverageMap{};
    SHAPE const* image = file ? SHAPE_fshentry(file, 0) : nullptr;
    // The map is read a byte a pixel: any other first image is no map.
    if (!image || SHAPE_bits(image) != 8 || SHAPE_width(image) <= 0 || SHAPE_height(image) <= 0) {
        if (file) {
            PRINT_printf(PRINT_GRAPHICS, "coverage map %d: the first image is not an 8-bit map; none used\n", index);
            FILE_free(file);
        }
        return false;
    }
    map.file = file;
    map.image = image;
    ScanCoverage(map);
    return true;
}

void FreeCoverageMaps()
{
    for (int i = 0; i < 2; ++i)
        SetCoverageMap(i, nullptr);
}

// Gives 1 at the map's smallest pixel value and 0 at its largest, and 0 when there is no map. With
// a range of 50 to 250, a pixel of 100 gives 1 - 50 / 200 = 0.75.
float SampleCoverage(float x, float, float z)
{
    bool const stadium = g_current == 0;
    CoverageMap const& map = g_maps[stadium ? 0 : 1];
    if (!map.image)
        return 0.0f;
    WV_WORLD_DEF const& w = WV_world();
    float const a = stadium ? w.pitchLength * 0.5f : 107.0f;
    float const c = stadium ? w.pitchWidth * 0.5f : 250.0f;
    float const d = stadium ? 0.0f : 10400.0f;
    int const width = SHAPE_width(map.image), height = SHAPE_height(map.image);
    if (a <= 0 || c <= 0)
        return 1.0f;
    // Columns run against z: z = a falls on column 0 and z = -a on the last. With a = 50, scaleZ =
    // 1 and a width of 256, z = 25 gives 25 / 100 * 256 = column 64. Rows run with x, measured
    // from d.
    float const fc = (a - z * map.scaleZ) / (2 * a) * float(width);
    float const fr = ((x - d) * map.scaleX + c) / (2 * c) * float(height);
    // Clamped while still float, so positions far off the pitch cannot
    // overflow the integer conversion.
    int column = fc <= 0 ? 0 : fc >= float(width - 1) ? width - 1 : int(fc);
    int row = fr <= 0 ? 0 : fr >= float(height - 1) ? height - 1 : int(fr);
    // A flat map has no range to divide by.
    if (map.largest == map.smallest)
        return 1.0f;
    std::uint8_t const v = static_cast<std::uint8_t>(SHAPE_getpixel(map.image, column, row, 0));
    return 1.0f - float(v - map.smallest) / float(map.largest - map.smallest);
}

bool ParseHsvAdjust(char const* text, std::size_t length)
{
    // The copy gives sscanf a terminated string, as the text is bounded only by its length.
    std::string const all(text, length);
    std::size_t const feed = all.find('\n');
    std::string const first = all.substr(0, feed);
    std::int32_t v[4];
    if (std::sscanf(first.c_str(), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) != 4)
        return false;
    // The first line fills every record and the optional second line replaces record 2 alone.
    // Unless the first line holds four numbers, nothing is changed.
    for (auto& r : g_hsv.record)
        std::memcpy(r, v, sizeof v);
    if (feed != std::string::npos) {
        // Without a second line feed, find gives npos and the count stays huge; substr cuts it at
        // the end of the text.
        std::string const second = all.substr(feed + 1, all.find('\n', feed + 1) - feed - 1);
        if (std::sscanf(second.c_str(), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4)
            std::memcpy(g_hsv.record[2], v, sizeof v);
    }
    return true;
}

void LoadHsvAdjust()
{
    WV_WORLD_DEF const& w = WV_world();
    if (w.nLightType == 6)
        return;
    char const* group = LightQuality() ? "light_low" : "light";
    std::int32_t const a[2] = {w.nStadiumID, w.nLightType};
    std::int32_t const b[2] = {w.nStadiumID, w.nModelLightType};
    std::string text;
    // The first file that can be read wins, from the most specific to the least: stadium with
    // light type, stadium with model light type, then each type alone. Passing a + 1 or b + 1
    // skips the stadium number.
    if (LOOK_readTemplated(text, group, "hsv", a, 2) || LOOK_readTemplated(text, group, "hsv", b, 2) ||
        LOOK_readTemplated(text, group, "hsv_nostadium", a + 1, 1) ||
        LOOK_readTemplated(text, group, "hsv_nostadium", b + 1, 1))
        ParseHsvAdjust(text.data(), text.size());
}

void LoadLighting()
{
    WV_WORLD_DEF const& w = WV_world();
    // Defaults come first, so whatever no file supplies keeps a defined value.
    SetLightingDefaults();
    std::int32_t const stadiumCondition[2] = {w.nStadiumID, w.nLightType};
    std::int32_t const stadiumType[2] = {w.nStadiumID, w.nModelLightType};
    if (!LoadCoverageFile(0, "covmap", stadiumCondition, 2))
        LoadCoverageFile(0, "covmap", stadiumType, 2);
    LoadCoverageFile(1, "covmaptunnel", &w.mStadiumQuality[1], 1);
    char const* group = LightQuality() ? "light_low" : "light";
    std::string text;
    // A light type outside the table uses entry 0, which keeps the index into kLightingCodes in
    // range.
    int const condition = w.nLightType >= 0 && w.nLightType < kLightingConditions ? w.nLightType : 0;
    char path[260];
    if (LOOK_formatCodePath(path, sizeof path, group, "directional", kLightingCodes[condition]) &&
        LOOK_readFile(text, path)) {
        // The merge must come before ReadLightKeys, which reads the engine's store and not this
        // text.
        MergeDirectionalLights(text.data(), text.size());
        ReadLightKeys();
    }
    if (LOOK_readTemplated(text, group, "irradiance", stadiumCondition, 2) ||
        LOOK_readTemplated(text, group, "irradiance_nostadium", &w.nLightType, 1))
        LoadIrradiance(0, text.data(), text.size());
    if (LOOK_readTemplated(text, group, "irradiance_tunnel", nullptr, 0))
        LoadIrradiance(1, text.data(), text.size());
}

void ReloadLighting()
{
    LoadLighting();
    SelectLightSet(true);
    // Set whichever files were found; it records that a load has run.
    g_lightingLoaded = true;
}

bool LightingLoaded() { return g_lightingLoaded; }

void SetIrradianceOverride(float const coefficients[10][4], bool mirror, float angle)
{
    LightSet& set = CurrentLights();
    // Only three channels are copied below, so the clearing is what makes the fourth 0.
    ClearIrradiance(set.irradianceOverride);
    for (int e = 0; e < 10; ++e)
        for (int c = 0; c < 3; ++c)
            set.irradianceOverride.row[e][c] = coefficients[e][c];
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (mirror) {
        m[0] = -1;
        // The turn is reversed along with x. At 90 degrees the x axis reads the form at -z either
        // way, but the z axis reads it at -x when mirrored and at +x when not.
        angle = -angle;
    }
    if (angle != 0) {
        // A turn about the vertical axis applied after the mirror.
        float const c = std::cos(angle), s = std::sin(angle);
        float const r[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
        // A separate result is needed, since m is still read while the product is built.
        float out[16] = {};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    out[i * 4 + j] += m[i * 4 + k] * r[k * 4 + j];
        std::memcpy(m, out, sizeof m);
    }
    RotateIrradiance(set.irradianceOverride, m);
    set.overrideOn = true;
}

void ClearIrradianceOverride()
{
    // The coefficients stay in the set; only the flag is dropped.
    CurrentLights().overrideOn = false;
}

void SetTunnelSwitchHooks(TunnelSwitchHooks const& hooks)
{
    g_tunnelHooks = hooks;
}

void SwitchTunnelEnvironment(float cameraX)
{
    WV_WORLD_DEF& w = WV_world();
    // Stored ahead of the early return, on the first call, so it holds the quality from before
    // this function has changed it.
    if (g_savedQuality < 0)
        g_savedQuality = LightQuality();
    bool const inside = cameraX > 7144.0f;
    // bTunnelEnabled is the remembered side: the work below runs only on the frame where the
    // camera crosses the limit.
    if (inside == (w.bTunnelEnabled != 0))
        return;
    w.bStadiumEnabled = w.bPitchEnabled = w.bTrackEnable = 1;
    w.bTunnelEnabled = inside ? 1 : 0;
    g_tunnelValues[0] = inside ? 8958.0f : 0.0f;
    g_tunnelValues[1] = inside ? -0.1f : 0.0f;
    g_tunnelValues[2] = inside ? 0.0f : 1.0f;
    SelectLightSet(!inside);
    SetLightingSwitched(inside);
    if (g_tunnelHooks.setTunnel)
        g_tunnelHooks.setTunnel(inside);
    for (char const* name : {"Stadium()", "StadiumShadow_RenderGEO()", "Pitch()"})
        inside ? NodeFactory::Disable(name) : NodeFactory::Enable(name);
    // The stadium, pitch, track and tunnel switches changed: the scene's
    // enables are applied again at the frame's refresh.
    WV_requestSceneRefresh();
    // Only a saved quality of 1 is changed inside, to 2; leaving restores the saved value. A saved
    // 0 stays 0 on the way in.
    if (inside) {
        if (g_savedQuality == 1)
            SETTINGS_setInt("PCSHADERQUALITY", 2);
    } else {
        SETTINGS_setInt("PCSHADERQUALITY", g_savedQuality);
    }
}

}  // namespace GWLAB
