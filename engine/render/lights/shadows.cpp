// The shadow configuration, the shadow strengths and matrices and the
// soft-shadow batch.
#include "engine/render/lights/shadows.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/lights/lookfiles.h"
#include "engine/render/world/worlddef.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace GWLAB {
namespace {

// Owns the one shadow state and the one soft-shadow batch. The configuration is reset or parsed,
// then applied, which copies the light positions to where they are used and lets the settings
// choose hard shadows, soft shadows and blobs. During a frame, ComputeShadowColours stores an
// alpha per light in each record and sorts the lights by distance. The projection reads that order
// and BuildSoftShadows reads those alphas, so the strengths have to be computed before either.
ShadowState g_shadows{};
SoftShadowBatch g_batch;

// Four corners at one height. The height must not be 0, since ShadowProjection divides by it for
// directional lights.
constexpr float kDefaultLights[kShadowLights][3] = {
    {4000, 2500, 4000}, {-4000, 2500, 4000}, {-4000, 2500, -4000}, {4000, 2500, -4000}};

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

float Distance(float const* a, float const* b)
{
    float const dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Where the ray from the light through a point meets y = 0 (x, z).
bool GroundThrough(float const* light, float const* point, float out[2])
{
    float const dy = point[1] - light[1];
    if (dy == 0)
        return false;
    // u is how far along the line from light to point the height reaches 0. With the light at x 0,
    // height 1000 and the point at x 100, height 100, dy is -900 and u 1.11, so x lands at 111.1.
    // A point level with the light has no such crossing, hence the test above.
    float const u = -light[1] / dy;
    out[0] = light[0] + (point[0] - light[0]) * u;
    out[1] = light[2] + (point[2] - light[2]) * u;
    return true;
}

bool AddSquare(float cx, float cz, float half, std::uint8_t alpha)
{
    // b and c must be opposite corners, because AddSoftShadowQuad uses them as the edge its two
    // triangles share.
    float const a[2] = {cx - half, cz - half}, b[2] = {cx + half, cz - half};
    float const c[2] = {cx - half, cz + half}, d[2] = {cx + half, cz + half};
    return AddSoftShadowQuad(a, b, c, d, alpha);
}

}  // namespace

ShadowState& TheShadows() { return g_shadows; }
SoftShadowBatch& TheSoftShadowBatch() { return g_batch; }

void ResetShadowConfig()
{
    ShadowConfig& c = g_shadows.config;
    // Everything not assigned below becomes zero, including the shadow counts, the dynamic alpha
    // switch and the hard and soft styles. The on/off flags in the state are not touched.
    c = ShadowConfig{};
    std::memcpy(c.lightPos, kDefaultLights, sizeof kDefaultLights);
    c.blendSlope = 4.5f;
    c.blendCutoff = 4000.0f;
    c.alphaSlope = 6500.0f;
    c.alphaIntersect = 1.2f;
    c.footMinDistance = 7.4f;
    c.footMaxDistance = 56.5f;
    c.footMinAlpha = 42.0f;
    c.footMaxAlpha = 0;
    c.footMinSize = 6.4f;
    c.footMaxSize = 48.0f;
    c.ballMinDistance = 10.0f;
    c.ballMaxDistance = 200.0f;
    c.ballMinAlpha = 200.0f;
    c.ballMaxAlpha = 0;
    c.ballMinSize = 12.0f;
    c.ballMaxSize = 30.0f;
    std::memcpy(g_shadows.lights, kDefaultLights, sizeof kDefaultLights);
    // The order has to start as a permutation of the light indices, because the later sort only
    // swaps its entries.
    for (int i = 0; i < kShadowLights; ++i)
        g_shadows.order[i] = i;
}

bool ParseShadowConfig(char const* text, std::size_t length)
{
    // Values go straight into the live configuration. If the text runs out early the function
    // returns false without applying, but the values read so far stay and the rest keep what they
    // held before.
    ShadowConfig& c = g_shadows.config;
    char const* p = text;
    char const* end = text + length;
    std::string line;
    // Lines are taken by position; the text ends at the first line without
    // its line feed (or at a byte 0 or 255).
    auto next = [&]() {
        line.clear();
        while (p < end) {
            unsigned char const ch = static_cast<unsigned char>(*p);
            if (ch == 0 || ch == 255)
                break;
            ++p;
            if (ch == '\n')
                return true;
            line += char(ch);
        }
        p = end;
        return false;
    };
    int index = 0;
    auto scan = [&](char const* format, auto*... values) {
        // The match count is thrown away, so scan fails only when no line is left. A line with
        // another key still uses up its position and leaves the target value alone.
        return next() && (std::sscanf(line.c_str(), format, values...), true);
    };
    if (!(scan("Num_Hard_Shadows %i", &c.numHardShadows) && scan("Num_Soft_Shadows %i", &c.numSoftShadows) &&
          scan("Dynamic_Alpha %i", &c.dynamicAlpha) && scan("Blend_Slope %f", &c.blendSlope) &&
          scan("Blend_Cutoff %f", &c.blendCutoff) && scan("Alpha_Slope %f", &c.alphaSlope) &&
          scan("Alpha_Intersect %f", &c.alphaIntersect) && scan("Draw_Soft_Foot_Shadow %i", &c.drawSoftFootShadow)))
        return false;
    // The number inside each key is read into index and ignored; the loop counter picks the light.
    // The blocks must therefore come in light order.
    for (int i = 0; i < kShadowLights; ++i) {
        float* l = c.lightPos[i];
        int enable = 0;
        if (!scan("LightSource_%i_PosXYZ %f %f %f", &index, &l[0], &l[1], &l[2]) ||
            !scan("LightSource_%i_Enable %d", &index, &enable))
            return false;
    }
    // These two values are not kept, but their lines must be consumed or every following key would
    // be read one position off.
    float unused = 0;
    if (!(scan("Soft_Shadow_Min_Dist_Alpha %f", &unused) && scan("Soft_Shadow_Max_Dist_Alpha %f", &unused) &&
          scan("Foot_Shadow_Min_Distance %f", &c.footMinDistance) &&
          scan("Foot_Shadow_Max_Distance %f", &c.footMaxDistance) &&
          scan("Foot_Shadow_Min_Distance_Alpha %f", &c.footMinAlpha) &&
          scan("Foot_Shadow_Max_Distance_Alpha %f", &c.footMaxAlpha) &&
          scan("Foot_Shadow_Min_Distance_Size %f", &c.footMinSize) &&
          scan("Foot_Shadow_Max_Distance_Size %f", &c.footMaxSize)))
        return false;
    for (int i = 0; i < kShadowLights; ++i) {
        HardShadowStyle& h = c.hard[i];
        if (!scan("Hard_Shadow_%i_Col_rgba %f %f %f %f", &index, &h.colour[0], &h.colour[1], &h.colour[2],
                  &h.colour[3]) ||
            !scan("Hard_Shadow_%i_Toe_a %f", &index, &h.toeAlpha) || !scan("Hard_Shadow_%i_Fade %f", &index, &h.fade))
            return false;
    }
    for (int i = 0; i < kShadowLights; ++i) {
        SoftShadowStyle& s = c.soft[i];
        // Seeded with the current flag so that a line which does not match leaves it unchanged.
        int enable = s.enabled ? 1 : 0;
        if (!scan("Soft_Shadow_%i_Enable %d", &index, &enable))
            return false;
        s.enabled = enable != 0;
        if (!scan("Soft_Shadow_%i_h_mult %f", &index, &s.hMult) || !scan("Soft_Shadow_%i_v_mult %f", &index, &s.vMult) ||
            !scan("Soft_Shadow_%i_adj %f", &index, &s.adj))
            return false;
    }
    // The ball block is optional: read only when its first line matches.
    float first = 0;
    if (next() && std::sscanf(line.c_str(), "Ball_Soft_Shadow_Min_Distance %f", &first) == 1) {
        c.ballMinDistance = first;
        // The chain stops at the first missing line and its result is dropped: a ball block cut
        // short keeps the remaining old values and the parse still succeeds.
        scan("Ball_Soft_Shadow_Max_Distance %f", &c.ballMaxDistance) &&
            scan("Ball_Soft_Shadow_Min_Distance_Alpha %f", &c.ballMinAlpha) &&
            scan("Ball_Soft_Shadow_Max_Distance_Alpha %f", &c.ballMaxAlpha) &&
            scan("Ball_Soft_Shadow_Min_Distance_Size %f", &c.ballMinSize) &&
            scan("Ball_Soft_Shadow_Max_Distance_Size %f", &c.ballMaxSize);
    }
    ApplyShadowConfig();
    return true;
}

void LoadShadowConfig()
{
    WV_WORLD_DEF const& w = WV_world();
    std::int32_t const values[2] = {w.nStadiumID, w.nModelLightType};
    std::string text;
    // The second template takes only the light type, so it is passed values + 1. If neither file
    // can be read, the configuration stays as it was.
    if (LOOK_readTemplated(text, "", "softshadow", values, 2) ||
        LOOK_readTemplated(text, "", "softshadow_failback", values + 1, 1))
        ParseShadowConfig(text.data(), text.size());
    ShadowConfig& c = g_shadows.config;
    // These three become 1 whatever the file said. With one hard shadow, InitSoftShadows enables
    // light 0 alone.
    c.drawSoftFootShadow = c.numHardShadows = c.numSoftShadows = 1;
    ApplyShadowConfig();
}

void ApplyShadowConfig()
{
    ShadowConfig& c = g_shadows.config;
    for (int i = 0; i < kShadowLights; ++i) {
        // Two copies of each position: lights serves the strengths and the projection,
        // soft[i].light the elongated shadows and ball blobs. A change to lightPos has no effect
        // on either until this runs.
        std::memcpy(g_shadows.lights[i], c.lightPos[i], sizeof c.lightPos[i]);
        std::memcpy(c.soft[i].light, c.lightPos[i], sizeof c.lightPos[i]);
    }
    Settings& s = Settings::Instance();
    // The first matching setting wins: disabled, then low-end, then replace, then the plain case.
    if (s.GetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED") == 0) {
        for (int i = 0; i < kShadowLights; ++i)
            g_shadows.hardOn[i] = g_shadows.softOn[i] = false;
        g_shadows.footBlobs = false;
    } else if (s.GetInt("RMCONFIG_DATA/PLAYERSHADOW_USELOWENDSOFTSHADOWS") != 0) {
        // Only soft light 0 is switched on; the hard flags and the other soft flags keep their
        // values.
        g_shadows.softOn[0] = true;
        g_shadows.footBlobs = true;
    } else if (s.GetInt("RMCONFIG_DATA/PLAYERSHADOW_REPLACEHARDWITHSOFT") != 0) {
        for (int i = 0; i < kShadowLights; ++i) {
            // hardOn is an input here and must be set before the call. It is copied before being
            // cleared, otherwise the soft flag would be lost.
            g_shadows.softOn[i] = g_shadows.hardOn[i];
            g_shadows.hardOn[i] = false;
        }
        // The larger count decides, so 2 hard and 0 soft still gives blobs.
        g_shadows.footBlobs = (c.numSoftShadows > c.numHardShadows ? c.numSoftShadows : c.numHardShadows) > 0;
    } else {
        g_shadows.footBlobs = c.drawSoftFootShadow != 0;
    }
    RecomputeShadowFlags();
}

void RecomputeShadowFlags()
{
    WV_WORLD_DEF& w = WV_world();
    for (auto& record : g_shadows.recordHard)
        for (int i = 0; i < kShadowLights; ++i)
            record[i] = g_shadows.hardOn[i] && !g_shadows.lightingSwitched;
    // Unlike the people's flags above, the ball's hard shadow also gives way wherever the same
    // light casts a soft one.
    for (int i = 0; i < kShadowLights; ++i)
        w.ballDrawShadow[i] = g_shadows.hardOn[i] && !g_shadows.softOn[i] && !g_shadows.lightingSwitched ? 1 : 0;
    g_shadows.reevaluate = true;
}

void SetLightingSwitched(bool on)
{
    // hardOn and softOn are left alone, so switching back restores the derived flags from them.
    g_shadows.lightingSwitched = on;
    RecomputeShadowFlags();
}

void InitSoftShadows()
{
    Settings& s = Settings::Instance();
    ShadowConfig& c = g_shadows.config;
    bool const hard = s.GetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED") != 0 &&
                      s.GetInt("RMCONFIG_DATA/PLAYERSHADOW_USELOWENDSOFTSHADOWS") != 1;
    // This overwrites the configured count, which stays 0 until the configuration is set again.
    if (!hard)
        c.numHardShadows = 0;
    for (int i = 0; i < kShadowLights; ++i) {
        // The first numHardShadows lights are on; a count above four has no further effect.
        g_shadows.hardOn[i] = hard && i < c.numHardShadows;
        g_shadows.order[i] = i;
    }
    // Must be cleared before RecomputeShadowFlags, which would otherwise derive every flag as off.
    g_shadows.lightingSwitched = false;
    ClearSoftShadowBatch();
    RecomputeShadowFlags();
}

void ComputeShadowColours(float out[kShadowLights][4], float const position[3], int record, int flag)
{
    ShadowConfig const& c = g_shadows.config;
    // A record index out of range falls back to the ball's record, so passing -1 overwrites the
    // ball's colours.
    float (*rec)[4] = g_shadows.colours[record >= 0 && record < kShadowRecords ? record : kBallShadowRecord];
    // With dynamic alpha off the configured colours are used as they are; the light order is not
    // sorted again and flag is ignored.
    if (c.dynamicAlpha == 0) {
        for (int i = 0; i < kShadowLights; ++i) {
            std::memcpy(out[i], c.hard[i].colour, sizeof out[i]);
            std::memcpy(rec[i], c.hard[i].colour, sizeof rec[i]);
        }
        return;
    }
    float d[kShadowLights];
    for (int k = 0; k < kShadowLights; ++k)
        d[k] = Distance(position, g_shadows.lights[k]);
    for (int i = 0; i < kShadowLights; ++i) {
        float s = 0;
        // A light's shadow is weakened by the other lights, more so the nearer they are. With
        // intersect 1.2 and slope 6500, three others at 6500 add 0.2 each, so 40% of the
        // configured alpha remains; at 5200 they add 0.4 each, the sum is capped at 1 and the
        // shadow disappears.
        for (int k = 0; k < kShadowLights; ++k)
            if (k != i)
                s += Clamp(c.alphaIntersect - d[k] / c.alphaSlope, 0, 1);
        s = s > 1 ? 1 : s;
        std::memcpy(out[i], c.hard[i].colour, sizeof out[i]);
        out[i][3] = (1 - s) * c.hard[i].colour[3];
        std::memcpy(rec[i], out[i], sizeof rec[i]);
    }
    // Insertion sort: ties keep their order.
    int* order = g_shadows.order;
    // Sorting starts from the order the previous call left and replaces it, whichever record that
    // call was for. ShadowProjection thus sees the order of the latest position.
    for (int i = 1; i < kShadowLights; ++i)
        for (int j = i; j > 0 && d[order[j]] < d[order[j - 1]]; --j) {
            int const t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    if (flag != 1)
        return;
    int const n = order[0];
    float const b = rec[n][3];
    // Past the cutoff q would turn negative, so nothing is moved and the record keeps its whole
    // alpha.
    if (d[n] > c.blendCutoff) {
        out[0][3] = 0;
        return;
    }
    // q is the share that may move from the nearest light's record to out[0]. With cutoff 4000 and
    // slope 4.5, a distance of 3800 gives 0.225: an alpha of 0.5 leaves 0.275 in the record. At
    // 2000, q is 2.25 and the whole 0.5 moves.
    float const q = (c.blendCutoff - d[n]) / c.blendCutoff * c.blendSlope;
    if (b > q) {
        rec[n][3] = b - q;
        out[0][3] = q;
    } else {
        rec[n][3] = 0;
        out[0][3] = b;
    }
}

void PlanarProjectionMatrix(float m[16], float const point[3], float a, float b)
{
    // The last row carries the anchor, so input points are relative to it. The y column is all
    // zero, and x gains a times the point's total height. With a = 1.6, b = -1.6 and anchor (10,
    // 0, 20), local (5, 30, -7) lands at x = 15 + 48 = 63, z = 13 - 48 = -35.
    float const rows[16] = {1, 0, 0, 0, a, 0, b, 0, 0, 0, 1, 0, a * point[1] + point[0], 0, b * point[1] + point[2], 1};
    std::memcpy(m, rows, sizeof rows);
}

void ShadowProjection(int orderPosition, float const p[3], float out[16])
{
    float const* l = g_shadows.lights[g_shadows.order[orderPosition & 3]];
    float a, c, k;
    if (g_shadows.pointLights) {
        // A point light's direction depends on the anchor, which must not be level with the light
        // or the division below has no finite result.
        a = l[0] - p[0];
        c = l[2] - p[2];
        k = 1.0f / (l[1] - p[1]);
    } else {
        a = l[0];
        c = l[2];
        k = 1.0f / l[1];
    }
    PlanarProjectionMatrix(out, p, -a * k, -c * k);
}

void UpdateBallShadows(float const ball[3], float radius)
{
    WV_WORLD_DEF& w = WV_world();
    float colours[kShadowLights][4];
    // The strength is taken on the ground under the ball, so the ball's height acts only through
    // the fade below.
    float const ground[3] = {ball[0], 0, ball[2]};
    ComputeShadowColours(colours, ground, kBallShadowRecord, 1);
    ShadowConfig const& c = g_shadows.config;
    for (int i = 0; i < kShadowLights; ++i) {
        // A light that is not drawn keeps its previous matrix and colour in the world record.
        if (!w.ballDrawShadow[i])
            continue;
        float const fade = c.hard[i].fade;
        // Blends from the toe alpha near the ground to the record's alpha at the fade height. With
        // fade 10, toe 0.9, record 0.5 and the ball 4.95 above rest, t is 0.5 and alpha 0.7. A
        // fade of 0 uses the record's alpha directly.
        float const t = fade != 0 ? Clamp((ball[1] + 0.05f - radius) / fade, 0, 1) : 1.0f;
        float alpha = (1 - t) * c.hard[i].toeAlpha + t * g_shadows.colours[kBallShadowRecord][i][3];
        alpha = Clamp(alpha, 0, 1);
        if (w.nStadiumID == 104 && w.nLightType == 4)
            alpha = 0.4f;
        ShadowProjection(i, ball, w.ballShadowMatrix[i]);
        w.ballShadowColour[i * 4 + 0] = c.hard[i].colour[0];
        w.ballShadowColour[i * 4 + 1] = c.hard[i].colour[1];
        w.ballShadowColour[i * 4 + 2] = c.hard[i].colour[2];
        w.ballShadowColour[i * 4 + 3] = alpha;
    }
}

void ClearSoftShadowBatch()
{
    // Only the counts are reset; old vertices remain in the arrays and are meaningless from index
    // quads * 6 on.
    g_batch.quads = 0;
    g_batch.dropped = 0;
}

bool AddSoftShadowQuad(float const a[2], float const b[2], float const c[2], float const d[2], std::uint8_t alpha)
{
    if (g_batch.quads >= kSoftShadowQuads) {
        ++g_batch.dropped;
        return false;
    }
    // Listed in the same corner order as the array below: a (0, 0), b (1, 0), c (0, 1), d (1, 1).
    // Change both together.
    static constexpr float kUv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
    float const* corners[6] = {a, b, c, b, c, d};
    int const base = g_batch.quads * 6;
    for (int v = 0; v < 6; ++v) {
        float* p = g_batch.position[base + v];
        p[0] = corners[v][0];
        p[1] = 0;
        p[2] = corners[v][1];
        p[3] = 1;
        g_batch.uv[base + v][0] = kUv[v][0];
        g_batch.uv[base + v][1] = kUv[v][1];
    }
    g_batch.alpha[g_batch.quads++] = alpha;
    return true;
}

bool AddElongatedShadow(int j, float const head[3], float const root[3], float a)
{
    SoftShadowStyle const& s = g_shadows.config.soft[j & 3];
    float t[2], g[2];
    if (!GroundThrough(s.light, head, t) || !GroundThrough(s.light, root, g))
        return false;
    float const ox = t[0] - g[0], oz = t[1] - g[1];
    float const len = std::sqrt(ox * ox + oz * oz);
    // A light straight above the person puts head and root on one ground point, which leaves no
    // direction to stretch the quad along.
    if (!(len > 0))
        return false;
    float const dx = ox / len, dz = oz / len;
    float const alpha = Clamp(a * 255.0f * 2.0f * s.adj, 0, 255);
    // The quad reaches a tenth of the shadow's length beyond both the root and the head.
    float const back = 0.1f * len;
    float const hx = dx * back, hz = dz * back;
    // Half the quad's width, proportional to its length: a length of 11.11 with hMult 1 gives
    // about 4.51. (dz, -dx) below is the direction turned a quarter, so it runs across the shadow.
    float const w = 1.2f * len * s.hMult * 0.5f * 48.0f / 71.0f;
    float const jx = dz * w, jz = -dx * w;
    float const fx = g[0] + len * dx, fz = g[1] + len * dz * s.vMult;
    float const qa[2] = {g[0] - jx - hx, g[1] - jz - hz};
    float const qb[2] = {g[0] + jx - hx, g[1] + jz - hz};
    float const qc[2] = {fx - jx + hx, fz - jz + hz};
    float const qd[2] = {fx + jx + hx, fz + jz + hz};
    return AddSoftShadowQuad(qa, qb, qc, qd, static_cast<std::uint8_t>(alpha));
}

bool AddFootBlob(float const p[3])
{
    ShadowConfig const& c = g_shadows.config;
    float const span = c.footMaxDistance - c.footMinDistance;
    // 0 at or below the minimum height, 1 at or above the maximum; equal limits count as 0. With
    // the default limits, a height of 31.95 is halfway: alpha 21 and half side 13.6.
    float const d = span != 0 ? Clamp((p[1] - c.footMinDistance) / span, 0, 1) : 0.0f;
    float const alpha = Clamp(d * c.footMaxAlpha + (1 - d) * c.footMinAlpha, 0, 255);
    float const half = (d * c.footMaxSize + (1 - d) * c.footMinSize) / 2;
    if (!(alpha > 0))
        return false;
    return AddSquare(p[0], p[2], half, static_cast<std::uint8_t>(alpha));
}

bool AddBallBlob(int i, float const ball[3], float radius, float ballAlpha)
{
    ShadowConfig const& c = g_shadows.config;
    // The blob lies where the light's ray through the ball's lower part meets the ground, so it
    // shifts away from the light as the ball rises.
    float const point[3] = {ball[0], ball[1] - 0.8f * radius, ball[2]};
    float ground[2];
    if (!GroundThrough(c.soft[i & 3].light, point, ground))
        return false;
    float const span = c.ballMaxDistance - c.ballMinDistance;
    float const o = span != 0 ? Clamp(((point[1] + 0.05f - radius) - c.ballMinDistance) / span, 0, 1) : 0.0f;
    float const alpha = Clamp((o * c.ballMaxAlpha + (1 - o) * c.ballMinAlpha) * ballAlpha, 0, 255);
    // Not divided by two as for the feet: the ball's sizes are half sides.
    float const half = o * c.ballMaxSize + (1 - o) * c.ballMinSize;
    if (!(alpha > 0))
        return false;
    return AddSquare(ground[0], ground[1], half, static_cast<std::uint8_t>(alpha));
}

void BuildSoftShadows(SoftShadowPerson const* people, int count, float const* ball, float radius)
{
    // Cleared before the early return, so turning shadows off also removes the last frame's quads.
    ClearSoftShadowBatch();
    bool anySoft = false;
    for (bool on : g_shadows.softOn)
        anySoft = anySoft || on;
    if ((!anySoft && !g_shadows.footBlobs) || g_shadows.lightingSwitched)
        return;
    for (int n = 0; n < count; ++n) {
        SoftShadowPerson const& p = people[n];
        if (!p.drawn)
            continue;
        float const cm = p.heightCm ? float(p.heightCm) : 178.0f;
        // A height of 0 counts as 178 cm, which puts the head 93.4 units above the root.
        float const head[3] = {p.root[0], p.root[1] + cm / 30.48f * 16.0f, p.root[2]};
        // The ball's index 25 is excluded too; anything outside 0 to 24 uses record 0.
        int const record = p.record >= 0 && p.record < 25 ? p.record : 0;
        for (int j = 0; j < kShadowLights; ++j)
            if (g_shadows.softOn[j] && g_shadows.colours[record][j][3] > 0)
                AddElongatedShadow(j, head, p.root, g_shadows.colours[record][j][3]);
        if (g_shadows.footBlobs)
            for (auto const& foot : p.feet)
                AddFootBlob(foot);
    }
    // The ball comes last, so a full batch loses its quads first. At 25 people the worst case is
    // 25 × (4 + 2) + 1 + 4 = 155 quads, one below the capacity.
    if (ball) {
        if (g_shadows.footBlobs) {
            // The ball's underside is passed so that a resting ball gives height 0 and the
            // strongest blob.
            float const under[3] = {ball[0], ball[1] - radius, ball[2]};
            AddFootBlob(under);
        }
        for (int j = 0; j < kShadowLights; ++j) {
            float const a = g_shadows.colours[kBallShadowRecord][j][3];
            if (g_shadows.softOn[j] && a > 0)
                AddBallBlob(j, ball, radius, a);
        }
    }
}

}  // namespace GWLAB
