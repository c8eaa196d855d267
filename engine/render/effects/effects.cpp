// The effects framework: registry, camera snapshot and projection, the
// location and parameter files, and the screen-space quad batch.
#include "engine/render/effects/effects.h"
#include "engine/render/effects/stadiumeffects.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/sim/match/eventbus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace RenderManager::Effects {

namespace {

// The neighbours in use when nobody has set any. The pointer below starts here and returns here on
// null, so Neighbours() can dereference it without a check.
EffectNeighbours g_effectDefaultNeighbours;
EffectNeighbours* g_effectNeighbours = &g_effectDefaultNeighbours;

// Registered for 182 and 183: 183 turns updating on, 182 turns it off.
void OnUpdatingEvent(std::int32_t id, const void*) { Registry().updating = id == 183; }

// A null pointer marks a free slot. Slot order is also lookup order, so a set in a lower slot
// hides records of the same name in a higher one.
std::unique_ptr<LocationSet> g_locations[kLocationSets];

// The next line of a text: [begin, end) without its line feed (and a
// carriage return before it).
bool NextLine(const char*& p, const char* end, std::string* line)
{
    // A final line feed yields no extra empty line: after "a\n" the position equals end and the
    // next call returns false. Blank lines inside the text are returned as empty strings.
    if (p >= end) return false;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    const char* stop = nl ? nl : end;
    const char* e = stop;
    // The e > p test keeps an empty line from looking at the byte before its start.
    if (e > p && e[-1] == '\r') --e;
    line->assign(p, e);
    p = nl ? nl + 1 : end;
    return true;
}

// Row vector times matrix, with the translation in m[12] to m[14]. The output must not overlap v,
// because v is read again after out[0] has been written.
void Transform4(const float v[4], const float m[16], float out[4])
{
    for (int c = 0; c < 4; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
}

}  // namespace

EffectNeighbours& Neighbours() { return *g_effectNeighbours; }
// The object stays the caller's and must outlive its use here; pass null before it is destroyed.
void SetEffectNeighbours(EffectNeighbours* n) { g_effectNeighbours = n ? n : &g_effectDefaultNeighbours; }

GWLAB::TextureBase* EffectNeighbours::Texture(const char* file)
{
    GWLAB::TextureManager* m = GWLAB::GetTextureManager();
    if (!m) return nullptr;
    GWLAB::TextureDesc d;
    d.SetName(file);
    d.SetFile(file);
    return m->GetTexture(d);
}

void EffectNeighbours::ReleaseTexture(GWLAB::TextureBase* t)
{
    if (GWLAB::TextureManager* m = GWLAB::GetTextureManager(); m && t) m->ReleaseTexture(t);
}

EffectRegistry& Registry()
{
    static EffectRegistry r;
    return r;
}

void InitEffects()
{
    EffectRegistry& r = Registry();
    if (!r.initialised) {
        // Set before the registration below, because RegisterEffect calls InitEffects while this
        // flag is false and would enter this branch again.
        r.initialised = true;
        r.counts[0] = r.counts[1] = 0;
        r.lastUpdateTime = -1.0f;
        RegisterStadiumEffects();
    }
    // The bus keeps a listener once; after a bus reset this registers anew.
    EVENTBUS_register(182, 0, &OnUpdatingEvent);
    EVENTBUS_register(183, 0, &OnUpdatingEvent);
}

bool RegisterEffect(IEffect* effect, int list)
{
    EffectRegistry& r = Registry();
    if (!r.initialised) InitEffects();
    // Only the pointer is stored, so the effect must live as long as it is listed. Valid lists are
    // 0 and 1, and nothing looks for duplicates: an effect added twice is called twice.
    if (!effect || list < 0 || list > 1 || r.counts[list] >= kEffectListCapacity) return false;
    r.lists[list][r.counts[list]++] = effect;
    return true;
}

namespace {
// Visits list 0 in order of registration, then list 1. FindEffect relies on this order for which
// effect wins.
template <class F>
void EachEffect(F f)
{
    EffectRegistry& r = Registry();
    for (int l = 0; l < 2; ++l)
        for (int i = 0; i < r.counts[l]; ++i) f(r.lists[l][i]);
}
}  // namespace

void LoadEffects()
{
    // A negative time means there is no earlier update, so the first update after loading gets a
    // step of 0 instead of the whole clock value.
    Registry().lastUpdateTime = -1.0f;
    EachEffect([](IEffect* e) { e->Load(); });
}

void UnloadEffects()
{
    EachEffect([](IEffect* e) { e->Unload(); });
}

void UpdateEffects()
{
    EffectRegistry& r = Registry();
    // lastUpdateTime stands still while updating is off, so the first update afterwards covers the
    // gap: last time 3, resumed at 9, gives a step of 6.
    if (!r.updating) return;
    EffectNeighbours& n = Neighbours();
    const float t = n.ReplayShown() ? n.ReplayClock() : n.MatchClock();
    // Replay and match clocks share one last time, so switching between them shows up as a jump in
    // the step.
    const float dt = r.lastUpdateTime >= 0.0f ? t - r.lastUpdateTime : 0.0f;
    r.lastUpdateTime = t;
    // A step back of more than 16 becomes 0: from 12.5 to -10 is -22.5, so effects get 0. Smaller
    // steps back reach the effects as negative values, which Update must accept.
    EachEffect([dt](IEffect* e) { e->Update(dt < -16.0f ? 0.0f : dt); });
}

void RenderEffectList(int list)
{
    EffectRegistry& r = Registry();
    if (list < 0 || list > 1) return;
    for (int i = 0; i < r.counts[list]; ++i) r.lists[list][i]->Render();
}

// The first match wins, so when two effects share a code the one in list 0 is returned. Null when
// no effect has the code.
IEffect* FindEffect(std::uint32_t code)
{
    IEffect* found = nullptr;
    EachEffect([&](IEffect* e) {
        if (!found && e->GetId() == code) found = e;
    });
    return found;
}

// --- Camera ----------------------------------------------------------------

EffectCamera& Camera()
{
    static EffectCamera c;
    return c;
}

bool EffectsOff()
{
    std::int32_t kind = 0, second = 0;
    if (!Neighbours().PresentationState(&kind, &second)) return true;
    return kind == 0 || kind == 2 || kind == 3 || kind == 32 || kind == 33;
}

namespace {
// Compares the new answer with the stored one. Every call rewrites offChanged, so a second call
// with the same answer clears it again.
void ApplyRule()
{
    EffectCamera& c = Camera();
    const bool off = EffectsOff();
    c.offChanged = off != c.off;
    c.off = off;
}
}  // namespace

void SnapshotEffectCamera()
{
    EffectCamera& c = Camera();
    if (!SGR_isInFrame())
        PRINT_printf(PRINT_GRAPHICS, "warning: attempting to read perspective matrix outside begin/end frame pair\n");
    // When no matrix is available the one from the earlier snapshot stays in place; the same holds
    // below for an empty viewport, so width and height stay positive.
    if (const float* v = SGR_getViewMatrix()) std::memcpy(c.view, v, sizeof c.view);
    if (const float* p = SGR_getPerspectiveMatrix()) std::memcpy(c.projection, p, sizeof c.projection);
    float x = 0, y = 0, w = 0, h = 0, zn = 0, zf = 0;
    SGR_getViewViewport(SGR_getCurrentViewIndex(), &x, &y, &w, &h, &zn, &zf);
    if (w > 0 && h > 0) c.width = w, c.height = h;
    float fov = 0, nearZ = 0, farZ = 0;
    SGR_getPerspective(&fov, &nearZ, &farZ);
    c.nearDistance = nearZ;
    c.further[0] = fov, c.further[1] = farZ;
    // The eye of a rigid view matrix (row vectors): -t · Rᵀ.
    const float* m = c.view;
    // Example: with no rotation and m[14] = -10 the eye is at z = 10. The formula needs a rotation
    // without scale, since it uses the transpose as the inverse.
    for (int i = 0; i < 3; ++i) c.position[i] = -(m[12] * m[i * 4] + m[13] * m[i * 4 + 1] + m[14] * m[i * 4 + 2]);
    Neighbours().WorldScale(c.worldScale);
    ApplyRule();
}

EffectSlotGroups& SlotGroups()
{
    static EffectSlotGroups g;
    return g;
}

void ResetEffects()
{
    ApplyRule();
    EffectSlotGroups& g = SlotGroups();
    // The counts must go back to zero first, because give appends at counts[group] and each group
    // has room for four slots.
    g = EffectSlotGroups{};
    auto give = [&g](int group, int slot) { g.slots[group][g.counts[group]++] = slot; };
    give(0, 0);
    give(0, 1);
    // Slots 0 and 1 belong to group 0 in both cases; the low bit of the random number decides
    // which of 2 and 3 joins them. Group 0 ends with three slots and group 1 with one, for example
    // {0, 1, 3} and {2} for an odd number.
    if (PRES_next(PRES_FRAME) & 1) {
        give(1, 2);
        give(0, 3);
    } else {
        give(0, 2);
        give(1, 3);
    }
}

Projected ProjectEffectPoint(const float point[3])
{
    const EffectCamera& c = Camera();
    // World scale comes before the view matrix, so the camera position is in scaled units too. The
    // distance and direction functions scale the point in the same way.
    const float p[4] = {point[0] * c.worldScale[0], point[1] * c.worldScale[1], point[2] * c.worldScale[2], 1.0f};
    Projected out{};
    Transform4(p, c.view, out.camera);
    // The camera looks along -z. With a near distance of 1, z = -10 is in front, while z = -0.5
    // and z = 5 are not.
    out.inFront = out.camera[2] <= -c.nearDistance;
    return out;
}

void ToScreen(const float ndc[3], float out[3])
{
    const EffectCamera& c = Camera();
    // Maps -1..1 to 0..width: with width 200, x = -0.5 gives 0.5 * 200 / 2 = 50. The y needs no
    // flip, because ProjectCorner has already turned it downward. Depth -1..1 becomes 0..-1000.
    out[0] = (ndc[0] + 1.0f) * c.width / 2.0f;
    out[1] = (ndc[1] + 1.0f) * c.height / 2.0f;
    out[2] = (ndc[2] + 1.0f) * -500.0f;
}

void DirectionToCamera(const float point[3], float out[3])
{
    const EffectCamera& c = Camera();
    float d[3] = {point[0] * c.worldScale[0] - c.position[0], point[1] * c.worldScale[1] - c.position[1],
                  point[2] * c.worldScale[2] - c.position[2]};
    const float len = MATH_sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A point exactly at the eye has no direction and gives the zero vector instead of a division
    // by zero.
    for (int i = 0; i < 3; ++i) out[i] = len > 0.0f ? d[i] / len : 0.0f;
}

float DistanceToCamera(const float point[3])
{
    const EffectCamera& c = Camera();
    const float d[3] = {point[0] * c.worldScale[0] - c.position[0], point[1] * c.worldScale[1] - c.position[1],
                        point[2] * c.worldScale[2] - c.position[2]};
    return MATH_sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void CameraForward(float out[3])
{
    // The view's -z axis in world space (the third column of the rotation).
    const float* m = Camera().view;
    out[0] = -m[2], out[1] = -m[6], out[2] = -m[10];
}

namespace {
bool OnScreen(const float* a) { return a[0] >= -1.0f && a[0] <= 1.0f && a[1] >= -1.0f && a[1] <= 1.0f; }
void ProjectCorner(const float cam[4], float out[3])
{
    float clip[4];
    Transform4(cam, Camera().projection, clip);
    // A w of zero is replaced by 1 to avoid dividing by zero. Points behind the camera are not
    // rejected here; that is what Projected::inFront tells.
    const float w = clip[3] != 0.0f ? clip[3] : 1.0f;
    out[0] = clip[0] / w, out[1] = -clip[1] / w, out[2] = clip[2] / w;
}
}  // namespace

bool ProjectQuad(const float centre[4], float halfX, float halfY, float a[3], float b[3])
{
    // Corner a is left and up in camera space, b right and down. After the y flip a is the upper
    // left corner on the screen. One corner inside the range is enough for true, so a quad
    // reaching over the edge is kept.
    const float ca[4] = {centre[0] - halfX, centre[1] + halfY, centre[2], 1.0f};
    const float cb[4] = {centre[0] + halfX, centre[1] - halfY, centre[2], 1.0f};
    ProjectCorner(ca, a);
    ProjectCorner(cb, b);
    return OnScreen(a) || OnScreen(b);
}

// --- Location file -----------------------------------------------------------

bool ParseLocations(const char* text, std::size_t length)
{
    // The first free slot is only chosen here and filled at the very end, so a text without a
    // leading count leaves it free.
    int slot = 0;
    while (slot < kLocationSets && g_locations[slot]) ++slot;
    if (slot == kLocationSets || !text) return false;
    const char* p = text;
    const char* end = text + length;
    std::string line;
    int n = 0;
    if (!NextLine(p, end, &line) || std::sscanf(line.c_str(), "%d", &n) != 1) return false;
    if (n < 0) n = 0;
    if (n > kMaxLocationRecords) n = kMaxLocationRecords;
    auto set = std::make_unique<LocationSet>();
    char format[16];
    // Builds "%31s %d": 31 characters and the terminator fill the 32 bytes of the name.
    std::snprintf(format, sizeof format, "%%%ds %%d", 31);
    for (int r = 0; r < n && NextLine(p, end, &line); ++r) {
        LocationRecord rec;
        int m = 0;
        // With a longer name, %d meets the remaining letters and the scan fails. The line is
        // skipped but still uses up one of the n records.
        if (std::sscanf(line.c_str(), format, rec.name, &m) != 2) continue;
        // The search for the flag words starts behind the name, so a name that itself contains
        // "Position" sets no flag.
        const char* after = line.c_str() + std::min(line.size(), std::strlen(rec.name));
        if (std::strstr(after, "Position")) rec.flags |= 1, rec.stride += 12;
        if (std::strstr(after, "Direction")) rec.flags |= 2, rec.stride += 12;
        if (m < 0) m = 0;
        if (m > kMaxLocationPoints) m = kMaxLocationPoints;
        const int floats = rec.stride / 4;
        // Without a flag word the stride is 0 and no point lines are read, whatever count the
        // header gives; the next line is taken as a header.
        if (floats > 0) {
            rec.data.reserve(std::size_t(m) * std::size_t(floats));
            for (int i = 0; i < m; ++i) {
                const char* before = p;
                if (!NextLine(p, end, &line)) break;
                float v[6];
                const int got = floats == 3 ? std::sscanf(line.c_str(), "%f %f %f", &v[0], &v[1], &v[2])
                                            : std::sscanf(line.c_str(), "%f %f %f %f %f %f", &v[0], &v[1], &v[2],
                                                          &v[3], &v[4], &v[5]);
                if (got != floats) {
                    // Fewer numbers than the stride needs end the record early. Stepping back lets
                    // the outer loop read this line again as the next header.
                    p = before;  // the line belongs to what follows
                    break;
                }
                rec.data.insert(rec.data.end(), v, v + floats);
                // Counts the points really read, not those announced, so data always holds count *
                // stride / 4 floats.
                ++rec.count;
            }
        }
        set->records.push_back(std::move(rec));
    }
    g_locations[slot] = std::move(set);
    return true;
}

void LoadLocations()
{
    GWLAB::ConfigPaths* group = GWLAB::Config::Instance().FindGroup("locations");
    const char* tag = group ? group->Find("tag") : nullptr;
    char name[256];
    if (!GWLAB::ConfigFormatInts(name, sizeof name, tag, 2, Settings::Instance().GetInt("STADIUM"),
                                 Neighbours().LightType()))
        return;
    if (!FILE_exists(name)) return;
    std::uint64_t size = 0;
    void* data = FILE_loadfileQuiet(name, &size, 0);
    if (!data) return;
    // The parser copies names and numbers into its own records, so the file buffer can be freed
    // straight afterwards.
    ParseLocations(static_cast<const char*>(data), std::size_t(size));
    FILE_free(data);
}

// The data pointer leads into the stored record and is valid until FreeLocations. An unknown name,
// or a record without points, gives null data and count 0.
FoundLocation FindLocation(const char* name)
{
    FoundLocation f;
    if (!name) return f;
    for (const auto& set : g_locations) {
        if (!set) continue;
        for (const LocationRecord& r : set->records)
            if (std::strcmp(r.name, name) == 0) {
                f.data = r.data.empty() ? nullptr : r.data.data();
                f.count = r.count;
                f.stride = r.stride;
                f.flags = r.flags;
                return f;
            }
    }
    return f;
}

void FreeLocations()
{
    for (auto& s : g_locations) s.reset();
}

int LocationSetsInUse()
{
    int n = 0;
    for (const auto& s : g_locations) n += s ? 1 : 0;
    return n;
}

// --- Parameter file ----------------------------------------------------------

void ParseEffectParameters(const char* text, std::size_t length)
{
    if (!text) return;
    const char* p = text;
    const char* end = text + length;
    IEffect* selected = nullptr;
    std::string line;
    while (NextLine(p, end, &line)) {
        if (!line.empty() && line[0] == '[') {
            char code[4] = {' ', ' ', ' ', ' '};
            // Short headers are padded with spaces: "[ab" gives "ab  ". Characters after the
            // fourth are ignored.
            for (std::size_t i = 0; i < 4 && i + 1 < line.size(); ++i) code[i] = line[i + 1];
            // An unknown code sets selected to null, so the lines below it are skipped until the
            // next header.
            selected = FindEffect(EffectCode(code));
        } else if (selected) {
            selected->ParseParameterLine(line.c_str());
        }
    }
}

void LoadEffectParameters()
{
    std::int32_t c = Neighbours().LightingCondition();
    // Conditions 0 and 3 have no files of their own in this choice: they use the names for 2 and
    // 5.
    if (c == 0) c = 2;
    if (c == 3) c = 5;
    char name[256] = {};
    const char* format = GWLAB::Config::Instance().GetGlobal()->Find("particle");
    // Falls back to a name without the stadium when the configured name cannot be built or its
    // file does not exist; condition 0 then looks for eff-xx-2.txt.
    if (!GWLAB::ConfigFormatInts(name, sizeof name, format, 2, Settings::Instance().GetInt("STADIUM"), c) ||
        !FILE_exists(name))
        std::snprintf(name, sizeof name, "eff-xx-%d.txt", int(c));
    if (!FILE_exists(name)) return;
    std::uint64_t size = 0;
    void* data = FILE_loadfileQuiet(name, &size, 0);
    if (!data) return;
    ParseEffectParameters(static_cast<const char*>(data), std::size_t(size));
    FILE_free(data);
}

// --- Quad batch --------------------------------------------------------------

namespace {
// Both variables are shared by all batches: the count runs on until it is reset, and only one
// strip can be followed at a time.
int g_quads = 0;
bool g_stripHasPair = false;
}  // namespace

// The order is Begin, then quads or a strip with its pairs, then End.
void QuadBatchBegin(EffectBatch& batch, GWLAB::TextureBase* texture)
{
    batch.Begin(texture);
    batch.BeginQuads();
}

void QuadBatchQuad(EffectBatch& batch, const QuadCorner& a, const QuadCorner& b, std::uint32_t argb)
{
    ++g_quads;
    batch.SetColour(argb);
    batch.SetTexCoord(a.u, a.v);
    batch.AddVertex(a.x, a.y, a.z);
    batch.SetTexCoord(b.u, b.v);
    batch.AddVertex(b.x, b.y, b.z);
}

void QuadBatchStripBegin(EffectBatch& batch)
{
    batch.BeginStrip();
    g_stripHasPair = false;
}

void QuadBatchStripPair(EffectBatch& batch, const QuadCorner& a, const QuadCorner& b, std::uint32_t argb)
{
    // The first pair only opens the ribbon and each later one closes a quad with the pair before
    // it, so four pairs count as three quads.
    if (g_stripHasPair)
        ++g_quads;
    g_stripHasPair = true;
    batch.SetColour(argb);
    batch.SetTexCoord(a.u, a.v);
    batch.AddVertex(a.x, a.y, a.z);
    batch.SetTexCoord(b.u, b.v);
    batch.AddVertex(b.x, b.y, b.z);
}

void QuadBatchEnd(EffectBatch& batch) { batch.End(); }

int QuadBatchQuads() { return g_quads; }
void QuadBatchResetCount() { g_quads = 0; }

}  // namespace RenderManager::Effects
