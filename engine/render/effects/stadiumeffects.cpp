// The stadium effects: parameter tables, the five effects and the two
// effect nodes' render operations.
#include "engine/render/effects/stadiumeffects.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/render/frame/sgrview.h"
#include "engine/sim/match/eventbus.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace RenderManager::Effects {

namespace {

// The names do double duty: Load finds the points by them, and a parameter line changes only the
// entry whose name it matches. A name that is not in the table cannot be added from a parameter
// file.
constexpr PinLightParams kPinDefaults[4] = {{"PinLightA", 135.0f, {255, 255, 255, 255}},
                                            {"PinLightB", 135.0f, {255, 0, 0, 255}},
                                            {"PinLightC", 135.0f, {0, 255, 0, 255}},
                                            {"PinLightD", 135.0f, {0, 0, 255, 255}}};
constexpr AtmosGlowParams kGlowDefaults[4] = {{"AtmosGlowA", 3000.0f, 4200.0f, {147, 151, 161, 122}},
                                              {"AtmosGlowB", 2000.0f, 3500.0f, {255, 200, 200, 255}},
                                              {"AtmosGlowC", 1500.0f, 3500.0f, {255, 255, 255, 255}},
                                              {"AtmosGlowD", 1500.0f, 3500.0f, {255, 255, 255, 255}}};
PinLightParams g_pins[4] = {kPinDefaults[0], kPinDefaults[1], kPinDefaults[2], kPinDefaults[3]};
AtmosGlowParams g_glows[4] = {kGlowDefaults[0], kGlowDefaults[1], kGlowDefaults[2], kGlowDefaults[3]};

// Packs r, g, b, a into a word with alpha on top, clamping each part to 0..255 because parsed
// values are stored unchecked. {147, 151, 161, 122} becomes 0x7a9397a1.
std::uint32_t Argb(const int rgba[4])
{
    auto b = [](int v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return b(rgba[3]) << 24 | b(rgba[0]) << 16 | b(rgba[1]) << 8 | b(rgba[2]);
}

// The stride is in bytes and the data in floats, hence the division by 4: with a stride of 16,
// point 2 starts at float 8. The index is not checked, so callers keep it below count.
const float* PointAt(const FoundLocation& f, int i) { return f.data + std::size_t(i) * std::size_t(f.stride / 4); }

// A quad of half-size h around a world point; false when it is not drawn.
bool PointQuad(const float* point, float hx, float hy, QuadCorner* a, QuadCorner* b, float depthOffset = 0.0f)
{
    const Projected p = ProjectEffectPoint(point);
    if (!p.inFront) return false;
    float na[3], nb[3];
    if (!ProjectQuad(p.camera, hx, hy, na, nb)) return false;
    float sa[3], sb[3];
    ToScreen(na, sa);
    ToScreen(nb, sb);
    *a = {sa[0], sa[1], sa[2] + depthOffset, 0.0f, 0.0f};
    *b = {sb[0], sb[1], sa[2] + depthOffset, 1.0f, 1.0f};
    return true;
}

// Looks at the two given corners only, with the viewport's edges counted as inside.
bool OnScreenPixels(const QuadCorner& a, const QuadCorner& b)
{
    const EffectCamera& c = Camera();
    auto in = [&c](const QuadCorner& q) { return q.x >= 0 && q.x <= c.width && q.y >= 0 && q.y <= c.height; };
    return in(a) || in(b);
}

// A glow quarter, halved while wider or taller than the viewport.
void GlowPiece(EffectBatch& batch, const QuadCorner& a, const QuadCorner& b, std::uint32_t colour, int depth)
{
    const EffectCamera& c = Camera();
    const float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    if (depth < 8 && w > c.width) {
        const QuadCorner m1{(a.x + b.x) / 2, b.y, b.z, (a.u + b.u) / 2, b.v};
        const QuadCorner m2{(a.x + b.x) / 2, a.y, a.z, (a.u + b.u) / 2, a.v};
        GlowPiece(batch, a, m1, colour, depth + 1);
        GlowPiece(batch, m2, b, colour, depth + 1);
        return;
    }
    if (depth < 8 && h > c.height) {
        const QuadCorner m1{b.x, (a.y + b.y) / 2, b.z, b.u, (a.v + b.v) / 2};
        const QuadCorner m2{a.x, (a.y + b.y) / 2, a.z, a.u, (a.v + b.v) / 2};
        GlowPiece(batch, a, m1, colour, depth + 1);
        GlowPiece(batch, m2, b, colour, depth + 1);
        return;
    }
    if (OnScreenPixels(a, b)) QuadBatchQuad(batch, a, b, colour);
}

// The payload is six floats, velocity then position, matching the 24 bytes given at registration.
// It is copied out so its alignment does not matter. A plain function has no object, so it goes
// through the singleton.
void OnEffectsContact(std::int32_t, const void* payload)
{
    if (!payload) return;
    float v[6];
    std::memcpy(v, payload, sizeof v);
    TheStadiumEffects().splash.OnContact(v, v + 3);
}

float Fract(float x) { return x - std::floor(x); }

float Degrees(float radians) { return radians * 57.29578f; }

}  // namespace

SunParams& SunTable()
{
    static SunParams s;
    return s;
}
PinLightParams* PinLightTable() { return g_pins; }
AtmosGlowParams* AtmosGlowTable() { return g_glows; }

// Writes the values in place, so pointers and references handed out by the table functions stay
// valid.
void ResetEffectTables()
{
    SunTable() = SunParams{};
    for (int i = 0; i < 4; ++i) g_pins[i] = kPinDefaults[i], g_glows[i] = kGlowDefaults[i];
}

// --- Sun ---------------------------------------------------------------------

bool Sun::IsActive(int) const { return enabled && !Neighbours().TunnelEnabled(); }

// Points are looked up afresh on each call, so the locations must be parsed first. Textures are
// requested only while the pointer is null, so a second Load without an Unload does not take them
// twice.
void Sun::Load()
{
    batch.Create({1, false});
    SetEnabled(!EffectsOff());
    points = FindLocation("Sun");
    if (!disc) disc = Neighbours().Texture("data2/misc/textures/sunl.dds");
    if (!glow) glow = Neighbours().Texture("data2/misc/textures/sunb.dds");
}

// The batch is told to forget its texture before the textures are given back. ReleaseTexture also
// gets null when nothing was loaded. Clearing the pointers lets the next Load request them again.
void Sun::Unload()
{
    batch.ForgetTexture();
    Neighbours().ReleaseTexture(disc);
    Neighbours().ReleaseTexture(glow);
    disc = glow = nullptr;
}

void Sun::Update(float) { SetEnabled(!EffectsOff()); }

// All four fields must convert, or the table stays as it was. The width 15 leaves room for the
// terminating zero in name. Both sun objects read this one table.
void Sun::ParseParameterLine(const char* line)
{
    char name[16];
    float size, glowScale, viewFactor;
    if (std::sscanf(line, "%15s %f %f %f", name, &size, &glowScale, &viewFactor) != 4) return;
    if (std::strcmp(name, "Sun") != 0) return;
    SunParams& s = SunTable();
    s.size = size, s.glowScale = glowScale, s.viewFactor = viewFactor;
}

// Serves two objects: in list 0 it draws the disc at a fixed world size, otherwise the glow, whose
// size depends on the view direction. The batch is opened at the first visible point and closed
// only if it was opened.
void Sun::Render()
{
    if (!IsEnabled() || !points.data || points.count <= 0) return;
    const SunParams& s = SunTable();
    const float half = s.size / 2.0f;
    bool open = false;
    for (int i = 0; i < points.count; ++i) {
        const float* pt = PointAt(points, i);
        float fwd[3], dir[3];
        CameraForward(fwd);
        DirectionToCamera(pt, dir);
        float k = fwd[0] * dir[0] + fwd[1] * dir[1] + fwd[2] * dir[2];
        if (k < 0.0f) k = 0.0f;
        // Maps the alignment k so that k = 1 gives 1 for any view factor. A factor of 0.9 gives
        // 0.1 at k = 0, while a factor of 3 gives 3k - 2, which falls to 0 at k = 2/3 and hides
        // the glow below that.
        float f = s.viewFactor * k - (s.viewFactor - 1.0f);
        if (f < 0.0f) f = 0.0f;
        if (list == 0) {
            QuadCorner a, b;
            if (!PointQuad(pt, half, half, &a, &b)) continue;
            if (!open) QuadBatchBegin(batch, disc), open = true;
            QuadBatchQuad(batch, a, b, s.discColour);
            continue;
        }
        const float g = s.glowScale * f * f * 0.5f * s.size;  // the glow's half-size
        if (g <= 0.0f) continue;
        QuadCorner a, b, centre, dummy;
        if (!PointQuad(pt, g, g, &a, &b)) {
            // Neither glow corner on screen: the quarters may still cover it.
            const Projected p = ProjectEffectPoint(pt);
            if (!p.inFront) continue;
            float na[3], nb[3], sa[3], sb[3];
            ProjectQuad(p.camera, g, g, na, nb);
            ToScreen(na, sa);
            ToScreen(nb, sb);
            a = {sa[0], sa[1], sa[2], 0, 0};
            b = {sb[0], sb[1], sa[2], 1, 1};
        }
        (void)dummy;
        // The glow is four quarters that share this centre. Each outer corner has texture
        // coordinate 0 and the centre 0.995, so one quarter picture is mirrored into the full
        // glow.
        centre = {(a.x + b.x) / 2, (a.y + b.y) / 2, a.z, 0.995f, 0.995f};
        if (!open) QuadBatchBegin(batch, glow), open = true;
        const QuadCorner outer[4] = {{a.x, a.y, a.z, 0, 0}, {b.x, a.y, a.z, 0, 0}, {b.x, b.y, a.z, 0, 0},
                                     {a.x, b.y, a.z, 0, 0}};
        for (const QuadCorner& o : outer) GlowPiece(batch, o, centre, s.glowColour, 0);
    }
    if (open) QuadBatchEnd(batch);
}

// --- Pin lights ----------------------------------------------------------------

void PinLights::Load()
{
    batch.Create({1, true});
    SetEnabled(!EffectsOff());
    for (int i = 0; i < 4; ++i) points[i] = FindLocation(g_pins[i].name);
    if (!texture) texture = Neighbours().Texture("data2/misc/textures/pin_light.dds");
}

void PinLights::Unload()
{
    batch.ForgetTexture();
    Neighbours().ReleaseTexture(texture);
    texture = nullptr;
}

// The colours are stored as read and clamped only when packed for drawing. A line with fewer than
// six fields, or with an unknown name, changes nothing.
void PinLights::ParseParameterLine(const char* line)
{
    char name[16];
    float size;
    int c[4];
    if (std::sscanf(line, "%15s %f %d %d %d %d", name, &size, &c[0], &c[1], &c[2], &c[3]) != 6) return;
    for (PinLightParams& p : g_pins)
        if (std::strcmp(p.name, name) == 0) {
            p.size = size;
            std::memcpy(p.rgba, c, sizeof c);
        }
}

// Each table entry gets a batch of its own, opened only when one of its points projects, so an
// entry with nothing to show costs no draw.
void PinLights::Render()
{
    if (!IsEnabled()) return;
    for (int e = 0; e < 4; ++e) {
        const FoundLocation& f = points[e];
        if (!f.data || f.count <= 0) continue;
        bool open = false;
        const float half = g_pins[e].size / 2.0f;
        for (int i = 0; i < f.count; ++i) {
            QuadCorner a, b;
            if (!PointQuad(PointAt(f, i), half, half, &a, &b)) continue;
            if (!open) QuadBatchBegin(batch, texture), open = true;
            QuadBatchQuad(batch, a, b, Argb(g_pins[e].rgba));
        }
        if (open) QuadBatchEnd(batch);
    }
}

// --- Atmospheric glow --------------------------------------------------------------

void AtmosGlow::Load()
{
    batch.Create({1, true});
    SetEnabled(!EffectsOff());
    for (int i = 0; i < 4; ++i) points[i] = FindLocation(g_glows[i].name);
    if (!texture) texture = Neighbours().Texture("data2/misc/textures/atmos_glow.dds");
}

void AtmosGlow::Unload()
{
    batch.ForgetTexture();
    Neighbours().ReleaseTexture(texture);
    texture = nullptr;
}

// Acts only when the camera's off flag has changed, unlike the sun, which sets its state on each
// update. Between changes the enabled state is left alone.
void AtmosGlow::Update(float)
{
    if (Camera().offChanged) SetEnabled(!Camera().off);
}

void AtmosGlow::ParseParameterLine(const char* line)
{
    char name[16];
    float size, scale;
    int c[4];
    if (std::sscanf(line, "%15s %f %f %d %d %d %d", name, &size, &scale, &c[0], &c[1], &c[2], &c[3]) != 7) return;
    for (AtmosGlowParams& p : g_glows)
        if (std::strcmp(p.name, name) == 0) {
            p.size = size, p.distanceScale = scale;
            std::memcpy(p.rgba, c, sizeof c);
        }
}

void AtmosGlow::Render()
{
    if (!IsEnabled()) return;
    std::int32_t kind = 0, second = 0;
    // With kind 31 the glow is drawn only if the second value is 13. When the call returns false,
    // neither value counts.
    if (Neighbours().PresentationState(&kind, &second) && kind == 31 && second != 13) return;
    const float offset = Neighbours().TunnelEnabled() ? 0.0f : 5.0f;
    for (int e = 0; e < 4; ++e) {
        const FoundLocation& f = points[e];
        if (!f.data || f.count <= 0) continue;
        bool open = false;
        for (int i = 0; i < f.count; ++i) {
            const float* pt = PointAt(f, i);
            // The quad grows with distance up to its full size. With size 3000 and scale 4200, a
            // point 2100 away gets t = 0.5 and half-size 750; from 4200 on it stays at 1500.
            float t = DistanceToCamera(pt) / g_glows[e].distanceScale;
            if (t > 1.0f) t = 1.0f;
            const float half = g_glows[e].size / 2.0f * t;
            QuadCorner a, b;
            if (!PointQuad(pt, half, half, &a, &b, offset)) continue;
            if (!open) QuadBatchBegin(batch, texture), open = true;
            QuadBatchQuad(batch, a, b, Argb(g_glows[e].rgba));
        }
        if (open) QuadBatchEnd(batch);
    }
}

// --- Camera flashes ------------------------------------------------------------------

bool CameraFlash::IsActive(int) const { return enabled && !Neighbours().TunnelEnabled(); }

// Outside match mode only the batch is created. Points and texture are left alone, and Update
// keeps the effect disabled.
void CameraFlash::Load()
{
    batch.Create({1, false});
    if (!Neighbours().MatchMode()) return;
    SetEnabled(!EffectsOff());
    points = FindLocation("CamFlash");
    if (!texture) texture = Neighbours().Texture("data2/misc/textures/camera_flash.dds");
    countdown = 0.0f;
    // Ends a flash in progress, so Render does not use indices chosen for an earlier set of points
    // before Update picks new ones.
    flashFrames = 0;
}

void CameraFlash::Unload()
{
    batch.ForgetTexture();
    Neighbours().ReleaseTexture(texture);
    texture = nullptr;
}

// The countdown runs only between flashes: while flashFrames is above 0 this returns early, and it
// is Render that counts the frames down. A step of practically zero leaves everything but the
// enabled state alone.
void CameraFlash::Update(float dt)
{
    SetEnabled(!EffectsOff() && Neighbours().MatchMode());
    if (std::fabs(dt) < 0.000001f || !enabled || !points.data || points.count <= 0) return;
    if (flashFrames > 0) return;
    countdown -= dt;
    if (countdown > 0.0f) return;
    flashFrames = kFlashLength;
    // The remainder keeps the wait at kMinInterval or more and below kMaxInterval, which therefore
    // must be the larger of the two.
    countdown = float(kMinInterval + EffectRandomMagnitude() % (kMaxInterval - kMinInterval));
    // r is 1 to 4 and sets how many neighbouring slots share a point: 1 draws anew for each slot,
    // 2 gives A A B B, 3 gives A A A B and 4 uses one point for all. A new draw may hit the same
    // point again.
    const int r = 4 - EffectRandomMagnitude() % 4;
    int point = EffectRandomMagnitude() % points.count;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && i % r == 0) point = EffectRandomMagnitude() % points.count;
        positions[i] = point;
    }
}

void CameraFlash::Render()
{
    if (!IsEnabled() || !points.data || points.count <= 0 || flashFrames <= 0) return;
    bool open = false;
    for (int p : positions) {
        QuadCorner a, b;
        if (!PointQuad(PointAt(points, p), 64.0f, 64.0f, &a, &b)) continue;
        if (!open) QuadBatchBegin(batch, texture), open = true;
        QuadBatchQuad(batch, a, b, 0xffffffffu);
    }
    if (open) QuadBatchEnd(batch);
    // A flash lasts a number of rendered frames, not a time, and holds still while the match is
    // paused. The count falls even if no point was in view.
    if (!Neighbours().MatchPaused()) --flashFrames;
}

// --- Splash ----------------------------------------------------------------------------

void Splash::Load()
{
    batch.Create({1, true});
    if (!texture) texture = Neighbours().Texture("data2/misc/textures/splash.dds");
    SetEnabled(Neighbours().Rain() && !Neighbours().RetractableRoof());
    EVENTBUS_register(67, 24, &OnEffectsContact);
    // Makes the first Update take a step of 0 instead of the whole timer value.
    clockStarted = false;
}

void Splash::Unload()
{
    batch.ForgetTexture();
    Neighbours().ReleaseTexture(texture);
    texture = nullptr;
}

// Takes the next of ten slots in turn, overwriting the oldest contact once all are in use. The
// vertical velocity is flipped, so a drop coming down throws its splash upwards.
void Splash::OnContact(const float velocity[3], const float position[3])
{
    Record& r = ring[next];
    r.active = true;
    std::memcpy(r.position, position, sizeof r.position);
    r.velocity[0] = velocity[0], r.velocity[1] = -velocity[1], r.velocity[2] = velocity[2];
    r.age = 0.0f;
    next = (next + 1) % 10;
}

void Splash::Update(float)
{
    const int rate = Neighbours().TimerRate();
    // Time in units of 1/50 second if the rate is ticks per second: 2000 ticks at a rate of 1000
    // give 100. A rate of 0 gives 0 rather than a division by zero.
    const float t = rate > 0 ? float(Neighbours().Timer()) * 50.0f / float(rate) : 0.0f;
    stepDt = clockStarted ? t - previousClock : 0.0f;
    previousClock = t;
    clockStarted = true;
    for (Record& r : ring) {
        if (!r.active) continue;
        // The age is tested before the step is added, so a record goes on the update after its age
        // passes 20.
        if (r.age > 20.0f) {
            r.active = false;
            r.age = 0.0f;
            continue;
        }
        r.age += stepDt;
    }
}

// Draws four curved ribbons for each active contact, sized by impact speed and rain intensity. The
// ribbon count is cleared before the early returns, so it does not keep an old value when nothing
// is drawn.
void Splash::Render()
{
    ribbonsDrawn = 0;
    if (!enabled) return;
    const float intensity = Neighbours().RainIntensity();
    if (intensity <= 0.01f) return;
    const EffectCamera& cam = Camera();
    bool open = false;
    for (const Record& r : ring) {
        if (!r.active) continue;
        const float phase = Fract(r.age / 20.0f);
        const float* v = r.velocity;
        const float horizontal = MATH_sqrt(v[0] * v[0] + v[2] * v[2]);
        const float azimuth = std::atan2(v[0], v[2]);
        const float elevation = Degrees(std::atan2(v[1], horizontal));
        const float speed = MATH_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const float scale = r.scale * speed * intensity;
        // w is the sideways spread and e the forward shift. Straight up (90 degrees) they are 1
        // and 0, an even ring; at 0 degrees they are 0.3 and 0.98, a narrow fan pushed along the
        // direction of travel.
        const float w = elevation * 0.7f / 90.0f + 0.3f;
        const float e = (1.0f - elevation / 90.0f) * 0.98f;
        for (int i = 0; i < 4; ++i) {
            const float ang = float(i) * 1.5707964f;
            float c = std::cos(ang) + e;
            c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
            const float s = std::sin(ang) * w;
            // With the half turn added, the far end of a ribbon lands at (-s, c) in local x and z.
            // The azimuth turn then points c along the horizontal velocity and s across it.
            const float dropAngle = std::atan2(c, s) + 3.1415927f;
            const float length = MATH_sqrt(c * c + s * s);
            auto place = [&](float x, float y, float out[3]) {
                // rotate about y by the droplet angle, scale by its length,
                // then rotate by the azimuth, scale and translate.
                const float ca = std::cos(dropAngle), sa = std::sin(dropAngle);
                float px = (x * ca) * length, py = y * length, pz = (-x * sa) * length;
                const float cz = std::cos(azimuth), sz = std::sin(azimuth);
                const float rx = px * cz + pz * sz, rz = -px * sz + pz * cz;
                out[0] = rx * scale + r.position[0];
                out[1] = py * scale + r.position[1] + r.heightOffset;
                out[2] = rz * scale + r.position[2];
            };
            QuadBatchStripBegin(batch);
            int onScreen = 0;
            for (int k = 0; k <= 4; ++k) {
                // x runs from -0.5 to 0.5, so -x * x traces an arc from -0.25 up to 0 and back.
                // The second sample, 0.01 further on, gives the arc's direction at this point.
                const float x = float(k) * 0.25f - 0.5f, x2 = x + 0.01f;
                float p[3], q[3];
                place(x + 0.5f, -x * x, p);
                place(x2 + 0.5f, -x2 * x2, q);
                const float seg[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                const float toCam[3] = {p[0] - cam.position[0], p[1] - cam.position[1], p[2] - cam.position[2]};
                // The cross product of the view ray and the arc's direction is at right angles to
                // both, so the ribbon turns its flat side to the camera. It is then scaled to a
                // total width of heightOffset.
                float side[3] = {toCam[1] * seg[2] - toCam[2] * seg[1], toCam[2] * seg[0] - toCam[0] * seg[2],
                                 toCam[0] * seg[1] - toCam[1] * seg[0]};
                const float len = MATH_sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
                // The product is zero when the droplet has no length or points straight along the
                // view ray. Skipping it avoids dividing by zero.
                if (len <= 0.0f) continue;
                for (float& sv : side) sv = sv * r.heightOffset / len / 2.0f;
                const float e0[3] = {p[0] - side[0], p[1] - side[1], p[2] - side[2]};
                const float e1[3] = {p[0] + side[0], p[1] + side[1], p[2] + side[2]};
                QuadCorner a, b, unused;
                // The ribbon spans half the texture, 0 to 0.5, and the phase slides it along as
                // the record ages.
                const float u = float(k) * 0.125f - phase;
                if (!PointQuad(e0, 0, 0, &a, &unused) || !PointQuad(e1, 0, 0, &b, &unused)) continue;
                a.u = b.u = u, a.v = 0.0f, b.v = 1.0f;
                // The batch is already in strips: opening it keeps them.
                if (!open) batch.Begin(texture), open = true;
                QuadBatchStripPair(batch, a, b, 0xffffffffu);
                ++onScreen;
            }
            // A strip needs two pairs of corners to make a surface, so a single pair is not
            // counted.
            if (onScreen >= 2) ++ribbonsDrawn;
        }
    }
    if (open) QuadBatchEnd(batch);
}

// --- Registration and the nodes ------------------------------------------------------------

StadiumEffects& TheStadiumEffects()
{
    static StadiumEffects e;
    return e;
}

// The sun is split over both lists: sun0 draws the disc in list 0 and sun1 the glow in list 1 with
// the rest. The registered pointers stay valid because the object is static.
void RegisterStadiumEffects()
{
    StadiumEffects& e = TheStadiumEffects();
    RegisterEffect(&e.atmosGlow, 1);
    RegisterEffect(&e.cameraFlash, 1);
    RegisterEffect(&e.pinLights, 1);
    RegisterEffect(&e.splash, 1);
    RegisterEffect(&e.sun0, 0);
    RegisterEffect(&e.sun1, 1);
}

// Must run before node 1 in a frame: it takes the camera snapshot and updates the effects of both
// lists. The snapshot comes before the updates because some of them read Camera(), and it is taken
// even when the setting turns the effects off.
void RenderEffects0Node()
{
    const int mode = SGR_getProjectionMode();
    SGR_setProjectionMode(kSGRPixelProjection);
    SnapshotEffectCamera();
    if (Settings::Instance().GetInt("RMPARTICLES_DISABLED") == 0) {
        UpdateEffects();
        RenderEffectList(0);
    }
    // A caller's projection mode is restored, except that pixel projection is replaced by
    // perspective.
    SGR_setProjectionMode(mode == kSGRPixelProjection ? kSGRPerspectiveProjection : mode);
}

// Takes no snapshot and runs no update, so it draws with the camera and state that node 0 left.
void RenderEffects1Node()
{
    if (Settings::Instance().GetInt("RMPARTICLES_DISABLED") == 0) RenderEffectList(1);
}

}  // namespace RenderManager::Effects
