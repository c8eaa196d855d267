// The skin and screen-effect files and the screen-effect pass.
#include "engine/render/post/screenfx.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/lights/lookfiles.h"
#include "engine/render/lights/scenelook.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/pitch/draw2d.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/post/depthoffield.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/weather.h"
#include "engine/render/world/worlddef.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace GWLAB {
namespace {

// Loads the skin and screen-effect text files into the state kept here, hands it to the renderer
// and runs the effect pass of a frame. LoadSkinAndScreenFx picks the files and parses them into
// the skin, the light tweak, the colour records and the post-effect parameter sets. SetUpScreenFx
// then copies that state into the fog and scene light records, so it has to run after the load.
// RunScreenFxPass reads the skin, the tunnel flag and the overlay again each time it is called.
SkinParams g_skin{};
LightTweak g_tweak{true, {0.1f, 4.0f, 0.3f}};
// Two runs of three: 0 to 2 come from the first colour line of a file and 3 to 5 from the second.
// Within a run the order is start, current, end. The normal file fills the start, the changing
// file fills the end, and the middle one is derived from them.
ColourRecord g_records[6];
bool g_tunnel = false;
bool g_overlayOn = false;
std::uint8_t g_overlay[4] = {50, 255, 255, 255};

// Indexed by the light type, so the seven rows must match the 0 to 6 range that
// LoadSkinAndScreenFx lets through.
constexpr std::uint8_t kConditionColour[7][4] = {{190, 190, 190, 40}, {255, 255, 171, 40}, {190, 190, 190, 40},
                                                 {190, 190, 190, 40}, {190, 190, 129, 45}, {190, 190, 190, 40},
                                                 {255, 255, 171, 40}};

// Lines split at line feeds with a carriage return before one dropped.
class TextLines {
public:
    // Borrows the text without copying it, so the buffer must outlive this object. No terminating
    // zero is needed, as reading stops at the length.
    TextLines(char const* text, std::size_t length) : p_(text), end_(text + length) {}
    // Gives false only once the text is used up, and then leaves the string as it was. An empty
    // line counts as a line, which matters because both parsers go by position. "a\r\n\r\nb" gives
    // "a", "" and "b", and a line feed at the very end adds no further line.
    bool Next(std::string& line)
    {
        if (p_ >= end_)
            return false;
        char const* start = p_;
        while (p_ < end_ && *p_ != '\n')
            ++p_;
        line.assign(start, p_);
        // Steps over the line feed; a last line without one has already stopped at the end.
        if (p_ < end_)
            ++p_;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

private:
    char const* p_;
    char const* end_;
};

// Tunnel wins over changing. A normal block goes to the current set as well as to set A, so it
// applies at once, while a changing block only fills set B.
void StoreBlock(float const block[19], bool tunnel, bool changing)
{
    PostFxParams p;
    // The size comes from the destination, so PostFxParams::v must not grow beyond the 19 floats
    // of the block.
    std::memcpy(p.v, block, sizeof p.v);
    if (tunnel) {
        SGR_storeParamSet(kParamSetOverride, p);
    } else if (changing) {
        SGR_storeParamSet(kParamSetB, p);
    } else {
        SGR_storeParamSet(kParamSetA, p);
        SGR_storeParamSet(kParamSetCurrent, p);
    }
}

}  // namespace

SkinParams& TheSkin() { return g_skin; }
LightTweak& GetLightTweak() { return g_tweak; }
ColourRecord* ColourRecords() { return g_records; }

// The condition argument is ignored: every condition starts from the same skin.
SkinParams DefaultSkin(int)
{
    return SkinParams{1, 1, {40, 2, 22}, 60, {0.8f, 0.8f, 0.6f}, 20.0f, {-0.707f, -0.707f, 0}, 0, {0, 0, 0}};
}

void ResetColourRecords()
{
    for (int i = 0; i < 6; ++i) {
        std::uint8_t const v = i < 3 ? 128 : 64;
        std::uint8_t const a = i < 3 ? 0 : 136;
        // Colours as ARGB byte tuples: (128, 128, 128, 0) and (64, 64, 64, 136).
        g_records[i] = ColourRecord{1, {{v, v, v, a}, {v, v, v, a}}, 0};
    }
}

// Mixes records 3 and 5 into 4 byte by byte, with f = 0 giving the start and f = 1 the end. From
// 100 to 200 at f = 0.25 it is 75 + 50 = 125, with fractions cut off. f has to stay in 0 to 1 for
// the result to fit a byte. The first and last fields of record 4 are not touched.
void BlendWeatherColours(float f)
{
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 4; ++k)
            g_records[4].colour[c][k] =
                std::uint8_t(int(float(g_records[3].colour[c][k]) * (1 - f) + float(g_records[5].colour[c][k]) * f));
}

// Reads by line position: each line is consumed whether or not its keyword matches, so a bad line
// does not shift the ones after it. The skin starts from zeros, not from the default skin, so
// values the file lacks end up zero. The tweak starts from the present one and keeps what the file
// does not give.
void ParseSkin(char const* text, std::size_t length)
{
    SkinParams s{};
    LightTweak t = g_tweak;
    TextLines lines(text, length);
    std::string line;
    int on = 0;
    int v[3] = {};
    bool sawSpecular = false, sawTweak = false;
    // Block 1.
    if (lines.Next(line) && std::sscanf(line.c_str(), "subsurfon %d", &on) == 1)
        s.subsurfaceOn = on == 1;
    if (lines.Next(line))
        std::sscanf(line.c_str(), "colour %d %d %d", &s.subsurfaceColour[0], &s.subsurfaceColour[1],
                    &s.subsurfaceColour[2]);
    if (lines.Next(line))
        std::sscanf(line.c_str(), "density %d", &s.density);
    // Remembers the last switch read, which decides the light tweak when the file has no line for
    // it.
    std::uint8_t lastOn = s.subsurfaceOn;
    // Block 2.
    if (lines.Next(line)) {
        sawSpecular = true;
        on = 0;
        std::sscanf(line.c_str(), "specularon %d", &on);
        s.specularOn = on == 1;
        lastOn = s.specularOn;
        // Cleared so that a missing or short colour line gives black for the absent parts.
        v[0] = v[1] = v[2] = 0;
        if (lines.Next(line))
            std::sscanf(line.c_str(), "colour %d %d %d", &v[0], &v[1], &v[2]);
        // File colours are 0 to 255 and the skin holds fractions: 51 becomes 0.2.
        for (int i = 0; i < 3; ++i)
            s.specularColour[i] = float(v[i]) / 255.0f;
        if (lines.Next(line))
            std::sscanf(line.c_str(), "power %f", &s.power);
        if (lines.Next(line))
            std::sscanf(line.c_str(), "direction %f %f %f", &s.direction[0], &s.direction[1], &s.direction[2]);
        int bind = 0;
        if (lines.Next(line) && std::sscanf(line.c_str(), "bindToCamera %d", &bind) == 1)
            s.bindToCamera = bind != 0;
        if (lines.Next(line))
            std::sscanf(line.c_str(), "CameraOffset %f %f %f", &s.cameraOffset[0], &s.cameraOffset[1],
                        &s.cameraOffset[2]);
    }
    // A file of three lines or fewer has no second block, so the specular switch follows the
    // subsurface one.
    if (!sawSpecular) {
        s.specularOn = s.subsurfaceOn;
        for (int i = 0; i < 3; ++i)
            s.specularColour[i] = float(s.subsurfaceColour[i]);
    }
    // Block 3: the rim switch and two colours, read and not used, then the
    // light tweak.
    for (int i = 0; i < 3; ++i)
        lines.Next(line);
    // The switch alone is enough for the line to count; numbers missing after it keep their
    // present values.
    if (lines.Next(line)) {
        int tweakOn = 0;
        if (std::sscanf(line.c_str(), "lighttweak %d %f %f %f", &tweakOn, &t.value[0], &t.value[1], &t.value[2]) >= 1) {
            t.on = tweakOn == 1;
            sawTweak = true;
        }
    }
    // Without a tweak line the tweak follows the specular switch, or the subsurface one if there
    // was no second block.
    if (!sawTweak)
        t.on = lastOn != 0;
    // Both results are published together at the end, after all lines have been read.
    g_skin = s;
    g_tweak = t;
}

// Fills colour records, a parameter set and the depth-of-field values from a file of fixed line
// order. False means only that the text has 1024 bytes or more; a file that ends early still
// returns true and keeps what was stored up to there.
bool ParseScreenFx(char const* text, std::size_t length, bool tunnel, bool changing)
{
    if (length >= 1024)
        return false;
    TextLines lines(text, length);
    std::string line;
    // Defaults for values the file does not give. The block is stored again after each complete
    // parameter line, so a later store also carries the earlier lines.
    float block[19] = {128, 128, 128, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0};
    // The first line is skipped unread.
    if (!lines.Next(line))
        return true;
    for (int k = 0; k < 2; ++k) {
        if (!lines.Next(line))
            return true;
        int n[10];
        int const got = std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %d %d %d", &n[0], &n[1], &n[2], &n[3], &n[4],
                                    &n[5], &n[6], &n[7], &n[8], &n[9]);
        // Only a complete line of ten numbers changes a record. A tunnel file's colour lines are
        // passed over, since the tunnel has no record of its own.
        if (got == 10 && !tunnel) {
            // The first line goes to record 0, or 2 when changing; the second to record 3, or 5
            // when changing.
            ColourRecord& r = g_records[k == 0 ? (changing ? 2 : 0) : (changing ? 5 : 3)];
            r.first = n[0];
            for (int i = 0; i < 4; ++i) {
                r.colour[0][i] = std::uint8_t(n[1 + i]);
                r.colour[1][i] = std::uint8_t(n[5 + i]);
            }
            r.last = n[9];
        }
    }
    if (!lines.Next(line))  // "%f %f", read and not used
        return true;
    if (!lines.Next(line))
        return true;
    float* b = block;
    if (std::sscanf(line.c_str(), "%f %f %f %f %f %f %f", &b[11], &b[12], &b[13], &b[14], &b[15], &b[16], &b[17]) == 7)
        StoreBlock(block, tunnel, changing);
    if (!lines.Next(line))
        return true;
    // Slot 7 is left out of the four, so it keeps its default of 0.
    if (std::sscanf(line.c_str(), "%f %f %f %f", &b[6], &b[8], &b[9], &b[10]) == 4)
        StoreBlock(block, tunnel, changing);
    if (!lines.Next(line))
        return true;
    int ints[3];
    if (std::sscanf(line.c_str(), "%d %d %d %f %f %f", &ints[0], &ints[1], &ints[2], &b[3], &b[4], &b[5]) == 6) {
        // The first three slots are written as whole numbers in the file but kept as floats in the
        // block.
        for (int i = 0; i < 3; ++i)
            b[i] = float(ints[i]);
        StoreBlock(block, tunnel, changing);
    }
    if (!lines.Next(line))
        return true;
    // These bypass the block and go to the depth-of-field record whatever kind of file is parsed.
    // With several files the last one that has this line wins, and numbers missing from it keep
    // the values already there.
    float* d = SGR_dof().fileValues;
    std::sscanf(line.c_str(), "%f %f %f %f %f %f %f %f", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]);
    return true;
}

void LoadSkinAndScreenFx()
{
    WV_WORLD_DEF const& w = WV_world();
    // A light type outside 0 to 6 is treated as 0, which keeps the table lookup below in range.
    int const c = w.nLightType >= 0 && w.nLightType < 7 ? w.nLightType : 0;
    // Screen-effect files are looked up with 0 mapped to 2 and 3 mapped to 5; the skin lookup
    // below keeps the unmapped type.
    int const cc = c == 0 ? 2 : c == 3 ? 5 : c;
    // Set first so that the default remains if no skin file is found.
    g_skin = DefaultSkin(c);
    std::memcpy(g_records[1].colour[0], kConditionColour[c], 4);
    std::string text;
    // Light type 6 reads no screen-effect files at all, only a skin.
    if (c != 6) {
        for (ColourRecord& r : g_records)
            r = ColourRecord{1, {{255, 255, 0, 0}, {255, 0, 255, 0}}, 0};
        std::int32_t byCondition[2] = {w.nStadiumID, cc};
        std::int32_t byType[2] = {w.nStadiumID, w.nModelLightType};
        std::string normal, changing;
        // Three lookups in turn: stadium with condition, stadium with model light type, then
        // condition alone. The changing file is sought under the same key as the normal one, so
        // the two ends of a blend belong together.
        bool haveNormal = LOOK_readTemplated(normal, "screenfx", "normal", byCondition, 2);
        bool haveChanging = false;
        if (haveNormal) {
            haveChanging = LOOK_readTemplated(changing, "screenfx", "dynamic", byCondition, 2);
        } else if ((haveNormal = LOOK_readTemplated(normal, "screenfx", "normal", byType, 2))) {
            haveChanging = LOOK_readTemplated(changing, "screenfx", "dynamic", byType, 2);
        } else {
            haveNormal = LOOK_readTemplated(normal, "screenfx", "nostadium", &byCondition[1], 1);
            haveChanging = LOOK_readTemplated(changing, "screenfx", "nostadium_dynamic", &byCondition[1], 1);
        }
        if (haveNormal)
            ParseScreenFx(normal.data(), normal.size(), false, false);
        if (haveChanging) {
            ParseScreenFx(changing.data(), changing.size(), false, true);
            // SetUpScreenFx reads this flag to decide whether the end records came from a file. It
            // is only ever set here, not cleared.
            if (WeatherRecord* r = GetWeatherRecord())
                r->changingScreenFx = true;
        }
        if (LOOK_readTemplated(text, "screenfx", "tunnel", &byCondition[1], 1))
            ParseScreenFx(text.data(), text.size(), true, false);
    }
    char const* group = SETTINGS_getInt("PCSHADERQUALITY") ? "light_low" : "light";
    std::int32_t const skin[2] = {w.nStadiumID, c};
    // The file without a stadium is tried only when the stadium's own is not found; the key then
    // starts at the light type.
    if (LOOK_readTemplated(text, group, "skin", skin, 2) || LOOK_readTemplated(text, group, "skin_nostadium", &skin[1], 1))
        ParseSkin(text.data(), text.size());
}

bool TunnelFlag() { return g_tunnel; }

// Switches two things together: the tunnel's parameter set overrides the others, and
// RunScreenFxPass turns the skin's specular light off.
void SetTunnelFlags(bool on)
{
    SGR_setPostFxOverride(on);
    g_tunnel = on;
}

void SetOverlayColour(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    g_overlay[0] = a, g_overlay[1] = r, g_overlay[2] = g, g_overlay[3] = b;
}
void SetOverlayEnabled(bool on) { g_overlayOn = on; }
bool OverlayEnabled() { return g_overlayOn; }
std::uint32_t OverlayColour()
{
    // Packs alpha in the top byte, then red, green and blue: the initial 50, 255, 255, 255 gives
    // 0x32FFFFFF.
    return std::uint32_t(g_overlay[0]) << 24 | std::uint32_t(g_overlay[1]) << 16 | std::uint32_t(g_overlay[2]) << 8 |
           g_overlay[3];
}

// Covers the given pixel area with one flat colour. False means nothing was drawn, because the
// overlay is off or there is no screen context. The pixel projection, the blend mode and the
// colour stay set afterwards, so a caller must set its own.
bool DrawOverlay(int width, int height)
{
    if (!g_overlayOn || !SGR_getScreenContext())
        return false;
    GWGL::RenderContext* screen = SGR_getScreenContext();
    // Depth write is put back to what it was, while the depth test is simply turned on and the
    // alpha test off at the end.
    bool const depthWrite = screen->GetDepthWrite();
    SGR_setProjectionMode(kSGRPixelProjection);
    SGR_setTexture(nullptr);
    SGR_setBlendMode(1);
    SGR_setAlphaTest(true);
    SGR_setAlphaFunc(7);
    SGR_setAlphaRef(8);
    SGR_setDepthTest(false);
    SGR_setDepthWrite(false);
    SGR_resetWorldMatrix();
    SGR_setColour(OverlayColour());
    float const w = float(width), h = float(height);
    // Two triangles that share the diagonal from the top right to the bottom left corner.
    float const corners[6][2] = {{0, 0}, {w, 0}, {0, h}, {w, 0}, {0, h}, {w, h}};
    SGR_beginPrimitive(2);
    for (auto const& c : corners)
        SGR_vertex(c[0], c[1], 0, 1);
    SGR_endPrimitive();
    SGR_setAlphaTest(false);
    SGR_setDepthTest(true);
    SGR_setDepthWrite(depthWrite);
    return true;
}

namespace {

// Turns the skin into the light's layout, with the specular power in the fourth colour slot. Setup
// and the frame pass both use it, so the two cannot drift apart.
LightBlock SkinLightBlock()
{
    LightBlock b{};
    std::memcpy(b.colour, g_skin.specularColour, sizeof g_skin.specularColour);
    b.colour[3] = g_skin.power;
    std::memcpy(b.direction, g_skin.direction, sizeof b.direction);
    b.useAngles = std::uint8_t(g_skin.bindToCamera & 0xff);
    std::memcpy(b.position, g_skin.cameraOffset, sizeof b.position);
    return b;
}

}  // namespace

void SetUpScreenFx()
{
    FogRecord& fog = SGR_fogRecord();
    // The fourth component carries the density, not an alpha.
    std::int32_t const colour[4] = {g_skin.subsurfaceColour[0], g_skin.subsurfaceColour[1], g_skin.subsurfaceColour[2],
                                    g_skin.density};
    std::memcpy(fog.fromColour, colour, sizeof colour);
    std::memcpy(fog.currentColour, colour, sizeof colour);
    fog.on = g_skin.subsurfaceOn != 0;
    SetFogShaderColour(fog, colour);
    std::memcpy(fog.toColour, colour, sizeof colour);
    SceneLightRecord& light = SGR_sceneLight();
    LightBlock const block = SkinLightBlock();
    // From, current and to all get the same block, so a blend between them stands still until one
    // end is changed.
    light.fromLight = light.currentLight = block;
    light.lightOn = g_skin.specularOn;
    ComputeLight(light, block);
    light.toLight = block;
    // The current records begin at the start of the blend.
    g_records[1] = g_records[0];
    g_records[4] = g_records[3];
    WeatherRecord const* r = GetWeatherRecord();
    if (!r || !r->changingScreenFx) {
        // Without a changing file the end equals the start, so BlendWeatherColours moves nothing.
        g_records[2] = g_records[0];
        g_records[5] = g_records[3];
    }
}

void NIS_updateDepthOfField(ScreenFxInputs const& in)
{
    if (!in.cutSceneDof) {
        SGR_disableDepthOfField();
        return;
    }
    float const* v = in.cutSceneDofValues;
    SGR_enableDepthOfField(false);
    // Six values against the controller's seven: they fill focus to the
    // second value in order, and the blur (0) comes from the field of view.
    SGR_setDepthOfField(v[0], v[1], v[2], v[3], v[4], v[5], 0.0f);
}

// Decides from the inputs and settings alone and changes no state. Outside the presentation the
// bloom is held; a replay there still has its post effects on. In the presentation, kind 5 has
// post effects and free bloom, while kind 3 has the bloom held. clearDepth is left false for
// RunScreenFxPass to fill in.
ScreenFxPlan PlanScreenFxPass(ScreenFxInputs const& in)
{
    ScreenFxPlan p{};
    p.dofOn = SETTINGS_getInt("OPTIONS/DEPTH_OF_FIELD") == 1 &&
              ((in.presentation && in.stateKind == 23) || in.replay || in.cutScene);
    int const k = in.stateKind;
    p.bloomHeld = !in.presentation || k == 0 || k == 2 || k == 3 || k == 29 || k == 32;
    p.postFxOn = (in.presentation && k >= 4 && k <= 7) || in.replay || in.cutScene ||
                 SETTINGS_getInt("OPTIONS/POSTFX_IN_GAMEPLAY") == 1;
    p.clearFlags = in.stencil ? 6u : 2u;
    return p;
}

ScreenFxPlan RunScreenFxPass(ScreenFxInputs const& in)
{
    // While depth of field is on, the scene's depth target comes off render
    // target 1 before anything of this pass draws.
    if (cSGR_DepthOfField* dof = SGR_depthOfFieldObject(); dof && SGR_dof().strength != 0)
        dof->UnbindDepthTarget();
    ScreenFxPlan p = PlanScreenFxPass(in);
    if (p.dofOn) {
        // The first of the three cases that holds sets the focus.
        SGR_enableDepthOfField(true);
        if (in.presentation && in.stateKind == 23) {
            float focus = 0, nearRange = 0, farRange = 0;
            // Focus follows the ball, with both ranges worked out for it.
            SGR_computeDofFocus(WV_world().ballPosition, &focus, &nearRange, &farRange);
            SGR_updateDepthOfField(focus, nearRange, farRange, 500.0f);
        } else if (in.replay) {
            SGR_updateDepthOfField(500.0f, 0.0f, 4000.0f, 500.0f);
            if (in.presentation) {
                // The camera's own focus on its target, with no fixed blur.
                float focus = 0, nearRange = 0, farRange = 0;
                SGR_computeDofFocus(WV_world().camera.target, &focus, &nearRange, &farRange);
                SGR_updateDepthOfField(focus, nearRange, farRange, 0.0f);
            }
        } else {
            // Only a cut scene is left here, as the plan turns depth of field on for just these
            // three cases. It may still turn it off again when the scene has no values of its own.
            NIS_updateDepthOfField(in);
        }
    } else {
        SGR_disableDepthOfField();
    }
    SceneLightRecord& light = SGR_sceneLight();
    // Rebuilt on every pass, so changes to the skin or the tunnel flag show without another setup.
    LightBlock const block = SkinLightBlock();
    light.currentLight = block;
    light.lightOn = g_tunnel ? 0 : g_skin.specularOn;
    ComputeLight(light, block);
    // Depth of field draws over the scene drawn so far, through view 0.
    if (SGR_dof().strength != 0 && SGR_getScreenContext()) {
        WV_WORLD_DEF const& w = WV_world();
        // The plane takes half extents, so the world's full sizes are halved; a size of zero or
        // less falls back to the standard half size.
        DrawPitchPlane(w.pitchWidth > 0 ? w.pitchWidth / 2 : kPitchHalfWidth,
                       w.pitchLength > 0 ? w.pitchLength / 2 : kPitchHalfLength);
        // The view chosen by the caller is restored after the effect, since the later depth clear
        // acts on the current view.
        int const before = SGR_getCurrentViewIndex();
        SGR_selectView(0);
        SGR_renderDepthOfField(in.cameraScheme, false);
        SGR_selectView(before);
    } else if (cSGR_DepthOfField* dof = SGR_depthOfFieldObject()) {
        // Turned off since the frame began: its depth target comes off
        // render target 1 all the same.
        dof->UnbindDepthTarget();
    }
    // The post effects draw in pixels; the perspective is brought up to
    // date on the way.
    SGR_setProjectionMode(kSGRPerspectiveProjection);
    SGR_setProjectionMode(kSGRPixelProjection);
    // Parameter 0 is zeroed only while the parameters are applied and put back right after, so
    // holding the bloom does not lose its set strength.
    float const savedBloom = SGR_getParamSingle(0);
    if (p.bloomHeld)
        SGR_setParamSingle(0, 0.0f);
    // "DISABLE_POSTFX" keeps the switch as it is rather than turning it on.
    if (p.postFxOn) {
        if (SETTINGS_getInt("DISABLE_POSTFX") == 0)
            SGR_setPostFxSwitch(true);
    } else {
        SGR_setPostFxSwitch(false);
    }
    SGR_applyPostFxParams();
    SGR_setParamSingle(0, savedBloom);
    if (GWGL::RenderContext* screen = SGR_getScreenContext()) {
        float w = 0, h = 0;
        screen->GetSize(&w, &h);
        DrawOverlay(int(w), int(h));
        SGR_setBlendMode(0);  // the immediate block back to alpha blending
    }
    // Tested after the focus update, so it goes by this frame's strength and not the last one's.
    p.clearDepth = SGR_dof().strength != 0 || in.setPiece;
    if (p.clearDepth)
        if (GWGL::View* v = SGR_currentView())
            v->Clear(p.clearFlags);
    if (GetWeatherRecord())
        UpdateWeather();
    return p;
}

}  // namespace GWLAB
