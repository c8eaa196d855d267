// The fin grass: parameters, geometry, visibility and the advertisement
// fade.
#include "engine/render/pitch/fingrass.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/lights/lookfiles.h"
#include "engine/render/world/worlddef.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace GWLAB {
namespace {

FinGrassParams g_params;
// One set of fins shared through FinGrass(); the functions that take a geometry argument work on
// whichever one they are given.
FinGrassGeometry g_grass;
bool g_fadeRunning = false;
// Time at which the fade reaches zero, on the same clock as the t passed to fingrass_onEvent and
// fingrass_adFade.
float g_fadeEnd = 0;

// The last four, from index 35 on, are the ones copied into current: draw distance, tilt length,
// row count and strip length for fingrass_buildGeometry.
constexpr float kDefaults[kFinGrassParameters] = {
    0.45f, 0.8f,  0.28f,   1.0f,   0.45f, 0.8f, 0.28f, 1.0f,  0.9f,  0.85f, 0.63f, 1.0f,  1.5f,
    1.5f,  1.0f,  0.48f,   1.0f,   1.0f,  0.5f, 0.3f,  8.0f,  8.0f,  18.0f, 0.13f, 0.217f, 0.239f,
    0.2f,  2.1f,  3.0f,    -10.0f, 1.0f,  1.37f, 0.0f, 0.8f, 0.043f, 800.0f, 4.0f, 2500.0f, 300.0f};

// Texture window of the pitch lines and its two edge factors.
constexpr float kU0 = 0.0085f, kU1 = 0.9915f, kV0 = 0.0025f, kV1 = 0.9975f;
constexpr float kAcross = 0.983f, kAlong = 0.995f;

// The strip's random start: the platform's rand() sequence from seed 1, so
// a build gives the same fins every time.
struct GrassRand {
    std::uint32_t seed = 1;
    int Next()
    {
        // The multiplication wraps at 32 bits by design of the sequence. From seed 1 the first
        // state is 2745024, whose upper bits give 41.
        seed = seed * 214013u + 2531011u;
        return int((seed >> 16) & 0x7fff);
    }
};

float const* Vec(FinGrassParams const& p, int first)  // 1-based as in the table
{
    return &p.value[first - 1];
}

void PutVertex(float* v, float x, float h, float z, float s, int side)
{
    // The pitch centre maps to 0.5, and the edge at kPitchHalfWidth to 0.5 + 0.5 * 0.983 * 0.983,
    // about 0.983, so the pitch stays inside the texture window.
    float const u = 0.5f * (kU0 + kU1) + x / kPitchHalfWidth * 0.5f * (kU1 - kU0) * kAcross;
    float const t = 0.5f * (kV0 + kV1) + z / kPitchHalfLength * 0.5f * (kV1 - kV0) * kAlong;
    std::uint32_t const white = 0xFFFFFFFFu;
    float colour;
    // The colour travels as raw bytes in a float slot. As a number this bit pattern is a NaN, so
    // it has to be copied and not converted or calculated with.
    std::memcpy(&colour, &white, sizeof colour);
    float const out[kFinGrassVertexFloats] = {x, h, z, s, 0, float(side), u, t, 0, 2 * u, 2 * 1.4878049f * t, 0,
                                              (z + kPitchHalfLength) / 6100.0f, (x + kPitchHalfWidth) / 4100.0f, 0,
                                              colour};
    std::memcpy(v, out, sizeof out);
}

}  // namespace

FinGrassParams& FinGrassParameters() { return g_params; }
FinGrassGeometry& FinGrass() { return g_grass; }

void fingrass_setDefaults(FinGrassParams& p)
{
    std::memcpy(p.value, kDefaults, sizeof kDefaults);
    // The working copy starts from the same defaults, so geometry can be built before any
    // parameter file has been read.
    std::memcpy(p.current, &kDefaults[35], sizeof p.current);
}

// All or nothing: the numbers go into a local array first, so a text that is null, too short or
// malformed leaves p as it was. The working copy in current is not touched;
// fingrass_followParameters does that.
bool fingrass_parseParameters(FinGrassParams& p, char const* text)
{
    float v[kFinGrassParameters];
    char const* cursor = text;
    for (float& f : v) {
        int used = 0;
        // %n stores how many characters were read but does not count as a converted item, so
        // success is 1 and not 2. That length moves the cursor to the next number.
        if (!cursor || std::sscanf(cursor, "%f%n", &f, &used) != 1)
            return false;
        cursor += used;
    }
    std::memcpy(p.value, v, sizeof v);
    return true;
}

void fingrass_loadParameters()
{
    // Defaults go in first, so a file that is missing or does not parse leaves a complete set in
    // place.
    fingrass_setDefaults(g_params);
    char const* group = SETTINGS_getInt("PCSHADERQUALITY") ? "light_low" : "light";
    std::string text;
    if (LOOK_readTemplated(text, group, "new_pitch_grass", &WV_world().nLightType, 1))
        fingrass_parseParameters(g_params, text.c_str());
}

void fingrass_constantBlock(FinGrassParams const& p, float out[9][4])
{
    // Vec counts from 1 and value from 0: Vec(p, 5) is value[4] to value[7]. Rows 0 and 1 of the
    // block are both this vector.
    float const* b = Vec(p, 5);
    float const* c = Vec(p, 9);
    float const d[4] = {p.value[12], p.value[12], p.value[14], p.value[15]};
    float const* e = Vec(p, 17);
    // The last number is the working draw distance, the one fingrass_buildGeometry hands to the
    // sides, and not the freshly loaded value[35].
    float const f[4] = {p.value[20], p.value[20], p.value[22], p.current[0]};
    float const* rows[9] = {b, b, c, d, e, f, Vec(p, 24), Vec(p, 28), Vec(p, 32)};
    for (int i = 0; i < 9; ++i)
        std::memcpy(out[i], rows[i], 4 * sizeof(float));
}

// Carries loaded values over to the working copy. The geometry reads just the working copy, so
// this has to run before fingrass_buildGeometry for new numbers to have an effect.
void fingrass_followParameters(FinGrassParams& p)
{
    for (int i = 0; i < 4; ++i)
        if (p.current[i] != p.value[35 + i])
            p.current[i] = p.value[35 + i];
}

void fingrass_resetSides(FinGrassGeometry& g)
{
    for (int s = 0; s < 4; ++s) {
        bool const along = s < 2;
        g.side[s] = FinGrassSide{along ? 1680 : 2500, along ? 2352 : 3500, 1, 45.0f, along ? 30.0f : 90.0f,
                                 800.0f, 0, 0, 4.0f};
    }
}

void fingrass_buildGeometry(FinGrassGeometry& g, FinGrassParams const& p)
{
    // Both arrays are filled with zeros first, so the indices beyond the last quad all name vertex
    // 0 and form triangles without area.
    g.vertices.assign(kFinGrassVertexBytes / sizeof(float), 0.0f);
    g.indices.assign(kFinGrassIndexBytes / sizeof(std::uint16_t), 0);
    // A new generator for each build, so rebuilding with the same parameters gives the same
    // strips.
    GrassRand rng;
    int quad = 0;
    int const maxQuads = int(g.indices.size() / 6);
    for (int s = 0; s < 4; ++s) {
        FinGrassSide& side = g.side[s];
        side.drawDistance = p.current[0];
        side.tiltLength = p.current[1];
        bool const along = s < 2;  // fins running along the length
        int rows = along ? int(p.current[2] * kWidthToLength) : int(p.current[2]);
        // At least two rows, because the row spacing below divides by rows - 1. With 5 rows over
        // 4100 the spacing is 1025, and the first and last rows lie on the two edges.
        rows = rows > side.rowLimit ? side.rowLimit : rows < 2 ? 2 : rows;
        side.rows = rows;
        int const segs = side.segments > 0 ? side.segments : 1;
        float const strip = (along ? p.current[3] : p.current[3] * kWidthToLength) / float(segs);
        float const sign = (s & 1) ? 1.0f : -1.0f;  // sides 0 and 2 start at (+x, +z)
        float const x0 = -sign * kPitchHalfWidth, z0 = -sign * kPitchHalfLength;
        float segX = 0, segZ = 0, rowX = 0, rowZ = 0;
        if (along) {
            segZ = sign * 6100.0f / float(segs);
            rowX = sign * 4100.0f / float(rows - 1);
        } else {
            segX = sign * 4100.0f / float(segs);
            rowZ = sign * 6100.0f / float(rows - 1);
        }
        for (int r = 0; r < rows; ++r) {
            // Each row begins at its own place in the strip, between 0 and 8, so neighbouring fins
            // do not repeat the same picture side by side. The first draw, 41, gives about 0.01.
            float const start = float(rng.Next()) / 32767.0f * 8.0f;
            for (int k = 0; k < segs; ++k) {
                // Ends the current row; the rows after it add nothing either, since the quad count
                // no longer grows.
                if (quad >= maxQuads)
                    break;
                float const ax = x0 + float(r) * rowX + float(k) * segX, az = z0 + float(r) * rowZ + float(k) * segZ;
                float const bx = ax + segX, bz = az + segZ;
                // A segment ends at the strip position where the next one begins, so the blades
                // run on without a seam.
                float const s0 = start + float(k) * strip, s1 = start + float(k + 1) * strip;
                float* v = &g.vertices[std::size_t(quad) * 4 * kFinGrassVertexFloats];
                PutVertex(v, ax, 0, az, s0, s);
                PutVertex(v + 16, bx, 0, bz, s1, s);
                PutVertex(v + 32, ax, 1, az, s0, s);
                PutVertex(v + 48, bx, 1, bz, s1, s);
                // Indices have 16 bits, so the base is right up to quad 16383 (vertex 65532);
                // beyond that it would wrap round to 0.
                std::uint16_t const base = std::uint16_t(quad * 4);
                std::uint16_t const idx[6] = {base, std::uint16_t(base + 1), std::uint16_t(base + 3),
                                              std::uint16_t(base + 2), std::uint16_t(base + 3), std::uint16_t(base + 1)};
                std::memcpy(&g.indices[std::size_t(quad) * 6], idx, sizeof idx);
                ++quad;
            }
        }
    }
    g.quads = quad;
    g.dirty = true;
}

// Follows the order in which fingrass_buildGeometry lays out its quads: side after side, row after
// row. This side's segment count is applied to the earlier sides too, so the sides need equal
// counts. With 100 rows in side 0 and one segment, row 5 of side 1 starts at 4 * 105 = 420.
int fingrass_rowVertex(FinGrassGeometry const& g, int side, int row)
{
    int earlier = 0;
    for (int s = 0; s < side; ++s)
        earlier += g.side[s].rows;
    return 4 * g.side[side].segments * (earlier + row);
}

int fingrass_drawList(FinGrassGeometry& g, float fx, float fz, float focusX, float focusZ, FinGrassDraw out[4])
{
    float const len = std::sqrt(fx * fx + fz * fz);
    float const x = len > 0 ? fx / len : 0.0f, z = len > 0 ? fz / len : 0.0f;
    // For a direction of (0.6, 0.8) these are -0.6, 0.6, -0.8 and 0.8: sides 0 and 2 are drawn,
    // side 0 first, with fades 0.36 and 0.64. Looking straight down makes all four zero, so every
    // side passes with fade 0.
    float const values[4] = {-x, x, -z, z};
    int order[4];
    int n = 0;
    for (int s = 0; s < 4; ++s) {
        g.side[s].visibility = values[s];
        if (values[s] <= 0)
            order[n++] = s;
    }
    // Largest value first; equal values keep the side order.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && values[order[j]] > values[order[j - 1]]; --j) {
            int const t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    int count = 0;
    for (int i = 0; i < n; ++i) {
        int const s = order[i];
        FinGrassSide const& side = g.side[s];
        bool const across = s < 2;  // rows laid out across the width (x)
        float const extent = across ? 4100.0f : 6100.0f;
        float const focus = across ? focusX : focusZ;
        // Row 0 lies at +half for sides 0 and 2 and at -half for 1 and 3.
        auto rowAt = [&](float coordinate) {
            float const d = (s & 1) ? extent * 0.5f + coordinate : extent * 0.5f - coordinate;
            float const f = d * float(side.rows) / extent;
            // Clamped to existing rows, so a window reaching past the pitch ends at its edge. For
            // side 0 with 1680 rows, focus 0 and distance 800, the two ends give rows 512 and
            // 1167.
            int const r = f <= 0 ? 0 : f >= float(side.rows - 1) ? side.rows - 1 : int(f);
            return r;
        };
        int a = rowAt(focus + side.drawDistance), b = rowAt(focus - side.drawDistance);
        // Both ends on one row happens when the window lies wholly beyond one edge of the pitch,
        // so the side is left out.
        if (a == b)
            continue;
        // On sides 1 and 3 the row number grows with the coordinate, so the two ends come out in
        // reverse and are swapped.
        if (a > b) {
            int const t = a;
            a = b;
            b = t;
        }
        FinGrassDraw& d = out[count++];
        d.side = s;
        d.firstRow = a;
        d.lastRow = b;
        d.fade = values[s] * values[s];
        d.quads = (b - a + 1) * side.segments;
        d.baseVertex = fingrass_rowVertex(g, s, a);
    }
    return count;
}

void fingrass_groundPoint(float const o[3], float const d[3], float out[3])
{
    // A falling ray meets height 0: from height 10 with d = (0, -0.5, 1), c is 20 and the point
    // (0, 0, 20). A rising ray is given the same reach forwards, so its x and z match the mirrored
    // falling ray although its height is not 0. A level ray returns the origin.
    float const c = d[1] < 0 ? -o[1] / d[1] : d[1] != 0 ? o[1] / d[1] : 0.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = o[i] + c * d[i];
}

namespace {
FinGrassPresentation (*g_grassPresentation)() = nullptr;
float (*g_grassClock)() = nullptr;

float GrassDot(float const a[3], float const b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

void fingrass_setClockSource(float (*source)()) { g_grassClock = source; }

float fingrass_clockTime()
{
    // An installed source replaces the world's clock altogether.
    if (g_grassClock)
        return g_grassClock();
    WV_WORLD_DEF const& w = WV_world();
    return fingrass_matchTime(w.clockSecond, w.clockSeconds);
}

void fingrass_setPresentationSource(FinGrassPresentation (*source)()) { g_grassPresentation = source; }

FinGrassPresentation fingrass_presentation()
{
    FinGrassPresentation p = g_grassPresentation ? g_grassPresentation() : FinGrassPresentation{};
    // The setting can switch the debug camera on but cannot switch off one the source reports.
    p.debugCamera = p.debugCamera || SETTINGS_getInt("USE_DEBUG_CAMERA") != 0;
    return p;
}

// Invisible grass is refused before anything else. A sequence, debug camera, replay or special
// view then passes with any camera mode; otherwise the mode must lie from 4 to 24, both included.
bool fingrass_gate(FinGrassPresentation const& p, bool visible)
{
    if (!visible)
        return false;
    if (p.sequence || p.debugCamera || p.replay || p.specialView)
        return true;
    return p.cameraMode >= 4 && p.cameraMode <= 24;
}

void fingrass_viewPoint(float const camera[3], float const target[3], float f, FinGrassPresentation const& p,
                        float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = camera[i];
    float const n = p.sequence ? 75.0f : 90.0f;
    if (!p.sequence && !p.onlineReplay)
        return;
    if (int(f) == int(n))
        return;
    if (f > n)
        f = n;
    // Zero or negative, so the point moves towards the target: in a sequence f = 45 gives -30, and
    // -30 / 75 brings it 40 percent of the distance closer. An f of 0 or less counts as 5.
    float g = (f <= 0 ? 5.0f : f) - n;
    if (p.onlineReplay && p.liveTimeline)
        g *= 0.7f;
    float const away[3] = {camera[0] - target[0], camera[1] - target[1], camera[2] - target[2]};
    float const distance = std::sqrt(GrassDot(away, away));
    if (distance > 0)
        for (int i = 0; i < 3; ++i)
            out[i] = camera[i] + g / n * distance * (away[i] / distance);
    // This is not a clamp at 30: a height just under 30 drops to 2, while 30 itself stays.
    if (p.onlineReplay && out[1] < 30.0f)
        out[1] = 2.0f;
}

// Reads the camera's axes from the matrix columns. The side is the negated first column, chosen so
// that a positive turn of forward about it tips the view down, as fingrass_footprint needs.
void fingrass_viewAxes(float const view[16], float forward[3], float side[3], float up[3])
{
    for (int i = 0; i < 3; ++i) {
        forward[i] = -view[i * 4 + 2];
        side[i] = -view[i * 4 + 0];
        up[i] = view[i * 4 + 1];
    }
}

// The angle is in radians and k must have length 1, or the result is scaled as well as turned.
void fingrass_rotate(float const v[3], float const k[3], float angle, float out[3])
{
    // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos).
    float const c = std::cos(angle), s = std::sin(angle), kv = GrassDot(k, v);
    float const cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * c + cross[i] * s + k[i] * kv * (1 - c);
}

void fingrass_footprint(FinGrassGeometry& g, float const point[3], float const forward[3], float const side[3],
                        float const up[3], float viewFieldOfView, float aspect, float focus[3])
{
    float const half = viewFieldOfView * 0.5f * 3.14159265f / 180.0f;
    float ray[3];
    // Tips the view direction down by half the field of view, to the lower edge of the picture;
    // focus is where that edge meets the ground.
    fingrass_rotate(forward, side, half, ray);
    fingrass_groundPoint(point, ray, focus);
    float left[3], right[3], a[3], b[3];
    float const turn = std::atan(aspect);
    fingrass_rotate(ray, up, turn, left);
    fingrass_rotate(ray, up, -turn, right);
    fingrass_groundPoint(point, left, a);
    fingrass_groundPoint(point, right, b);
    // Sides 0 and 1 take half the spread of the two ground points in x, the others half the spread
    // in z, matching the direction in which their rows are laid out.
    for (int s = 0; s < 4; ++s)
        g.side[s].halfExtent = 0.5f * std::fabs(s < 2 ? a[0] - b[0] : a[2] - b[2]);
}

void fingrass_tiltVectors(FinGrassGeometry const& g, float const up[3], float out[4][4])
{
    float const length = std::sqrt(GrassDot(up, up));
    float const cosine = length > 0 ? up[1] / length : 1.0f;
    // Rounding can push the cosine just past 1, where acos gives no number, so it is clamped
    // first.
    float const angle = std::acos(cosine < -1 ? -1.0f : cosine > 1 ? 1.0f : cosine);
    // Sides 0 and 1 run along z and lean in x; 2 and 3 run along x and lean
    // in z. Side 0 is seen looking along +x, so it leans towards -x.
    float const axes[4][3] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    for (int s = 0; s < 4; ++s) {
        // An upright vector turned by the camera's tilt: with length 4 and 30 degrees, side 0 gets
        // (-2, 3.46, 0). An upright camera leaves the fins vertical.
        float const v[3] = {0, g.side[s].footprint, 0};
        fingrass_rotate(v, axes[s], angle > 0 ? angle : 0.0f, out[s]);
        out[s][3] = 0;
    }
}

// Event 8 starts a fade of five seconds from t; a second one while it runs starts the five seconds
// again.
void fingrass_onEvent(int event, float t)
{
    if (event != 8)
        return;
    g_fadeEnd = t + 5.0f;
    g_fadeRunning = true;
}

float fingrass_adFade(float t)
{
    float v = 0;
    if (g_fadeRunning && SETTINGS_getInt("USE_INGAME_AD") != 0) {
        v = (g_fadeEnd - t) / 5.0f;
        // Written as a negated test so that a NaN ends at 0 as well as a negative value. Two
        // seconds before the end the fade is 0.4.
        if (!(v > 0))
            v = 0;
        // Reaching zero ends the fade, so an earlier t passed afterwards does not bring it back.
        // With the setting off, 0 is returned but the fade stays marked as running.
        if (v == 0)
            g_fadeRunning = false;
    }
    return v;
}

bool fingrass_adFadeRunning() { return g_fadeRunning; }

void fingrass_clearAdFade()
{
    g_fadeRunning = false;
    g_fadeEnd = 0;
}

float fingrass_matchTime(std::int32_t ticks, std::int32_t seconds)
{
    // Fifty ticks make a second: 25 ticks and 60 seconds give 60.5.
    return float(ticks) / 50.0f + float(seconds);
}

}  // namespace GWLAB
