/*
 * Draws up to three players as figures built from shaded boxes, coloured from their kit, skin,
 * hair and accessory data, through the Direct3D 9 device. Callers reach the scene through one
 * replaceable pointer, while actor times, the accessory table and saved device states live at file
 * scope. A frame runs SaveRenderState, ApplyViewerRenderState, SetCamera, DrawSlot, then
 * RestoreRenderState; saving has to come first, because the apply step overwrites what is saved.
 * AdvanceActor moves the time that DrawSlot turns into sway. The drawing calls return quietly when
 * there is no device.
 */
#include "engine/bridge/frontendscene.h"

#include "engine/bridge/visualworld.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/sys/timer.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/images/glmatrix.h"
#include "platform/base/clocks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace GWC {
namespace {

// A sequence of the stand-in lasts two seconds of viewer steps.
constexpr float kSequenceSteps = 100.0f;

// Playback state of one figure. DrawSlot reads time whether or not playing is set, so a finished
// figure holds its last pose.
struct Actor {
    bool exists = false;
    bool playing = false;
    float time = 0.0f;
    FrontEndScene::SequenceEnd end = nullptr;
};
// Indexed by the same number as the player slot: DrawSlot takes the sway of slot n from actor n.
Actor g_actors[3];

// What each accessory model is worn as (the table the stand-in reads with
// its scene): the part of the body and the colour.
enum class WornPart {
    Headband,
    WristLeft,
    WristRight,
    BraceletLeft,
    BraceletRight,
    FingertapeLeft,
    FingertapeRight,
    KneeLeft,
    KneeRight,
    Ankle,
    Goggles,
    Shoes,
};
struct WornAccessory {
    WornPart part;
    std::uint32_t colour;
};
// Keyed by model number. Zero is not stored, because Accessories reads a zero word as an empty
// place.
std::map<std::int32_t, WornAccessory> g_accessoryModels;
constexpr char kAccessoryTable[] = "data2/players/accessories/parts.txt";
constexpr int kAccessorySlots = 14;

// Matches the whole name, case included; on false, out is left as it was.
bool PartByName(std::string const& name, WornPart* out)
{
    static constexpr struct {
        char const* name;
        WornPart part;
    } kParts[] = {{"headband", WornPart::Headband},
                  {"wrist_left", WornPart::WristLeft},
                  {"wrist_right", WornPart::WristRight},
                  {"bracelet_left", WornPart::BraceletLeft},
                  {"bracelet_right", WornPart::BraceletRight},
                  {"fingertape_left", WornPart::FingertapeLeft},
                  {"fingertape_right", WornPart::FingertapeRight},
                  {"knee_left", WornPart::KneeLeft},
                  {"knee_right", WornPart::KneeRight},
                  {"ankle", WornPart::Ankle},
                  {"goggles", WornPart::Goggles},
                  {"shoes", WornPart::Shoes}};
    for (auto const& p : kParts)
        if (name == p.name) {
            *out = p.part;
            return true;
        }
    return false;
}

// Rows "model part colour" ('#' starts a comment line); a row that does
// not read is left out.
void LoadAccessoryModels()
{
    // Cleared before the read, so a missing table leaves no accessories rather than those of an
    // earlier load.
    g_accessoryModels.clear();
    char const* path = DATAFILE_resolvePath(&DATAFILE_manager(), kAccessoryTable);
    std::uint64_t size = 0;
    void* data = path ? DATAFILE_read("FESCENE", path, 0, &size, nullptr, 0, false, 16, 0) : nullptr;
    if (!data)
        return;
    // The stream takes its own copy, bounded by size, so the file's buffer needs no terminator and
    // can be freed before parsing.
    std::istringstream in(std::string(static_cast<char const*>(data), std::size_t(size)));
    SHELL_freeFile(data);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::int32_t model = 0;
        std::string part, colour;
        WornPart worn;
        // The tests stop at the first that fails, so worn is set whenever the row gets past them.
        // A row such as "12 wrist_left FF00FF00" passes; words after the third are ignored.
        if (line.empty() || line[0] == '#' || !(row >> model >> part >> colour) || !PartByName(part, &worn))
            continue;
        char* end = nullptr;
        // The colour is hexadecimal, alpha first. The check of end below drops a row whose colour
        // has other characters after the digits.
        const unsigned long argb = std::strtoul(colour.c_str(), &end, 16);
        if (model == 0 || !end || *end)
            continue;
        // When a model appears twice, the later row wins.
        g_accessoryModels[model] = {worn, std::uint32_t(argb)};
    }
}

FrontEndScene g_base;
// Not null at any time: SetFrontEndScene turns a null into g_base.
FrontEndScene* g_scene = &g_base;

// The field order is the vertex format DrawSlot declares: position as three floats, then a 32-bit
// diffuse colour. Changing one means changing the other, and the stride follows from sizeof.
struct ColourVertex {
    float x, y, z;
    std::uint32_t colour;
};

// The render states the viewer sets and puts back.
constexpr D3DRENDERSTATETYPE kStates[] = {D3DRS_CULLMODE,  D3DRS_ZENABLE,      D3DRS_ALPHATESTENABLE,
                                          D3DRS_LIGHTING,  D3DRS_SHADEMODE,    D3DRS_SPECULARENABLE,
                                          D3DRS_FILLMODE,  D3DRS_ZWRITEENABLE};
// Parallel to kStates: entry i holds the value of kStates[i], so a state added to that list is
// saved and restored too.
DWORD g_savedStates[std::size(kStates)];
// One row for each of samplers 0 to 3: the minifying filter, then the magnifying one.
DWORD g_savedFilters[4][2];
// Stage 0's colour operation, its first colour argument, the alpha operation and its first
// argument, in that order.
DWORD g_savedStage[4];
// Set by a save and cleared by a restore, so that a restore without a save does not write the
// arrays' zeros to the device.
bool g_saved = false;

IDirect3DDevice9* Device()
{
    return GWGL::GetDeviceHolder().Device();
}

// Scales red, green and blue, rounding down, and forces alpha to opaque: 0xFFC62828 at 0.5 gives
// 0xFF631414. The factor must stay between 0 and 1, or a channel would spill into its neighbour.
std::uint32_t Shade(std::uint32_t colour, float f)
{
    auto c = [&](int shift) { return std::uint32_t(float((colour >> shift) & 0xFF) * f) << shift; };
    return 0xFF000000u | c(16) | c(8) | c(0);
}

// A box of the figure, its faces shaded by a fixed light from the upper
// front left.
void Box(std::vector<ColourVertex>& out, float x0, float y0, float z0, float x1, float y1, float z1,
         std::uint32_t colour)
{
    // A corner is named by three indices, 0 for the low bound and 1 for the high one. The bounds
    // should come in ascending order, or the left and right shades, and the other pairs, change
    // places.
    const float X[2] = {x0, x1}, Y[2] = {y0, y1}, Z[2] = {z0, z1};
    auto v = [&](int i, int j, int k, float f) { out.push_back({X[i], Y[j], Z[k], Shade(colour, f)}); };
    auto quad = [&](int a[4][3], float f) {
        // Two triangles share the diagonal from corner 0 to corner 2. Six faces of six vertices
        // make 36 vertices a box.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int n : order)
            v(a[n][0], a[n][1], a[n][2], f);
    };
    int front[4][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    int back[4][3] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    int left[4][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}};
    int right[4][3] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
    int top[4][3] = {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}};
    int bottom[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    quad(front, 0.95f);
    quad(back, 0.55f);
    quad(left, 0.8f);
    quad(right, 0.62f);
    quad(top, 1.0f);
    quad(bottom, 0.5f);
}

// A kit colour word with its alpha set is a colour; otherwise the kit id
// picks one of eight.
std::uint32_t KitColour(WV_KIT_DEF const& kit, int word, std::uint32_t fallbackShift)
{
    std::uint32_t w;
    std::memcpy(&w, kit.lead + 4 * word, 4);
    if (w >> 24)
        return w;
    static constexpr std::uint32_t kPalette[8] = {0xFFC62828u, 0xFF1565C0u, 0xFFF9A825u, 0xFF2E7D32u,
                                                  0xFFFFFFFFu, 0xFF212121u, 0xFF6A1B9Au, 0xFFEF6C00u};
    // The unsigned sum keeps the index in range for a negative id. Kit 10 takes entry 2 for a
    // shift of 0 and entry 15 % 8 = 7 for a shift of 5.
    return kPalette[(std::uint32_t(kit.kitID) + fallbackShift) % 8];
}

std::uint32_t SkinColour(std::int32_t tone)
{
    static constexpr std::uint32_t kSkin[4] = {0xFFF1C27Du, 0xFFE0AC69u, 0xFFC68642u, 0xFF8D5524u};
    // The cast keeps a negative tone in range: -1 becomes 4294967295 and picks entry 3.
    return kSkin[std::uint32_t(tone) % 4];
}

std::uint32_t HairColour(std::int32_t colour)
{
    static constexpr std::uint32_t kHair[4] = {0xFF2B1B0Eu, 0xFF1A1A1Au, 0xFF6B4423u, 0xFFD8B25Cu};
    return kHair[std::uint32_t(colour) % 4];
}

// The player as blocks: boots, socks, legs, shorts, shirt with sleeves,
// arms, neck, head and hair. Units are centimetres about the hips.
// The accessories worn, from the view's accessory block: 14 model numbers
// (32-bit words) from its start. Each is drawn a little outside the part it
// covers, so that it shows over the body.
void Accessories(std::vector<ColourVertex>& v, std::uint8_t const* block)
{
    for (int i = 0; i < kAccessorySlots; ++i) {
        std::int32_t model;
        // Copied out bytewise, since the block is a byte pointer with no promise of alignment.
        std::memcpy(&model, block + 4 * i, 4);
        // An empty place and a model missing from the table both end as end() and are skipped.
        auto const found = model ? g_accessoryModels.find(model) : g_accessoryModels.end();
        if (found == g_accessoryModels.end())
            continue;
        const std::uint32_t c = found->second.colour;
        // The player faces the camera: his left is on the screen's right.
        auto side = [](WornPart part, WornPart left) { return part == left ? 1.0f : -1.0f; };
        // Multiplying by s = -1 mirrors the arm but also swaps its bounds, 24 and 33 becoming -24
        // and -33, so they are sorted before Box gets them. A left wristband with grow 0.7 spans x
        // 23.3 to 33.7, around a forearm of 24.5 to 32.5.
        auto arm = [&](float s, float y0, float y1, float grow) {
            const float a = 24.0f * s, b = 33.0f * s;
            Box(v, (a < b ? a : b) - grow, y0, -5.0f - grow, (a < b ? b : a) + grow, y1, 5.0f + grow, c);
        };
        // The same mirroring for a leg, 0.6 outside the 3 to 16 width and the depth of 6 that
        // Figure gives it.
        auto leg = [&](float s, float y0, float y1) {
            const float a = 3.0f * s, b = 16.0f * s;
            Box(v, (a < b ? a : b) - 0.6f, y0, -6.6f, (a < b ? b : a) + 0.6f, y1, 6.6f, c);
        };
        switch (WornPart const part = found->second.part) {
            case WornPart::Headband: Box(v, -11.6f, 74, -12.6f, 11.6f, 79, 12.6f, c); break;
            case WornPart::Goggles: Box(v, -9.5f, 68, 11, 9.5f, 73, 12.8f, c); break;
            case WornPart::WristLeft:
            case WornPart::WristRight: arm(side(part, WornPart::WristLeft), -4, 2, 0.7f); break;
            case WornPart::BraceletLeft:
            case WornPart::BraceletRight: arm(side(part, WornPart::BraceletLeft), 6, 9, 0.5f); break;
            case WornPart::FingertapeLeft:
            // The arm's box ends at y -6, so the tape hangs directly below it, from -6 to -10.
            case WornPart::FingertapeRight: {
                const float s = side(part, WornPart::FingertapeLeft), a = 26.0f * s, b = 31.0f * s;
                Box(v, a < b ? a : b, -10, -3, a < b ? b : a, -6, 3, c);
                break;
            }
            case WornPart::KneeLeft:
            case WornPart::KneeRight: leg(side(part, WornPart::KneeLeft), -58, -52); break;
            // One model dresses both ankles, unlike the wrist and knee parts, which name a side.
            case WornPart::Ankle:
                leg(1.0f, -93.5f, -88);
                leg(-1.0f, -93.5f, -88);
                break;
            case WornPart::Shoes:
                // Both feet again, each face 0.6 or 0.4 beyond the boot in Figure so that the shoe
                // hides it. Moving the boot means moving this box.
                for (float s : {-1.0f, 1.0f}) {
                    const float a = 3.0f * s, b = 16.0f * s;
                    Box(v, (a < b ? a : b) - 1.6f, -100.4f, -7.6f, (a < b ? b : a) + 1.6f, -93.6f, 13.6f, c);
                }
                break;
        }
    }
}

// Builds the triangle list anew from the player and kit. The soles are at y -100 and the hair ends
// at 88. Sixteen boxes make the bare figure, 576 vertices, and the accessories add theirs after
// it; the depth test, not the order, decides what shows.
std::vector<ColourVertex> Figure(WV_PLAYER_DEF const& p, WV_KIT_DEF const& kit, std::uint8_t const* accessories)
{
    const std::uint32_t shirt = FrontEndScene::KitPartColour(kit, 0);
    const std::uint32_t shorts = FrontEndScene::KitPartColour(kit, 1);
    const std::uint32_t socks = FrontEndScene::KitPartColour(kit, 2);
    const std::uint32_t skin = SkinColour(p.skinTone);
    const std::uint32_t hair = HairColour(p.headValues[5]);
    const std::uint32_t boots = 0xFF202020u;
    std::vector<ColourVertex> v;
    for (float s : {-1.0f, 1.0f}) {
        const float a = 3.0f * s, b = 16.0f * s;
        // For s = -1 the bounds come out as -3 and -16 and are sorted to -16 and -3, the order Box
        // expects.
        const float lo = a < b ? a : b, hi = a < b ? b : a;
        Box(v, lo - 1, -100, -7, hi + 1, -94, 13, boots);
        Box(v, lo, -94, -6, hi, -62, 6, socks);
        Box(v, lo, -62, -6, hi, -44, 6, skin);
        const float ao = 24.0f * s, ai = 33.0f * s;
        const float alo = ao < ai ? ao : ai, ahi = ao < ai ? ai : ao;
        Box(v, alo, 26, -6, ahi, 50, 6, shirt);
        Box(v, alo + 0.5f, -6, -5, ahi - 0.5f, 26, 5, skin);
    }
    Box(v, -20, -44, -10, 20, -6, 10, shorts);
    Box(v, -24, -6, -11, 24, 52, 11, shirt);
    Box(v, -6, 52, -6, 6, 58, 6, skin);
    Box(v, -10, 58, -11, 10, 84, 11, skin);
    Box(v, -11, 80, -12, 11, 88, 12, hair);
    // A thin slab down the back of the head, lower than the cap of hair above it.
    Box(v, -11, 66, -12, 11, 88, -9, hair);
    Accessories(v, accessories);
    return v;
}

void Matrix(D3DMATRIX& out, float const* m)
{
    std::memcpy(&out, m, 16 * sizeof(float));
}

} // namespace

// The scene is not owned here: it has to outlive its time as the current one, and passing null
// puts the built-in one back.
void SetFrontEndScene(FrontEndScene* scene)
{
    g_scene = scene ? scene : &g_base;
}

FrontEndScene& TheFrontEndScene()
{
    return *g_scene;
}

// Ignores its argument and reports success even when the accessory table can't be read; the
// figures then go without accessories.
bool FrontEndScene::Load(char const*)
{
    // The stand-in has its figure built in; what its accessories look like
    // is data.
    LoadAccessoryModels();
    return true;
}

void FrontEndScene::Unload() {}

// Just counts the release in the shared slots; there are no textures here to free.
void FrontEndScene::ReleaseSlotTextures(std::int32_t slot)
{
    if (slot >= 0 && slot < 3)
        ++ThePlayerSlots().textureReleases[slot];
}

// Starts all three from a fresh state. A sequence still running is dropped without its end
// callback.
void FrontEndScene::CreateActors()
{
    for (Actor& a : g_actors)
        a = Actor {true};
}

// Clearing exists makes PlaySequence refuse the actor until CreateActors runs again.
void FrontEndScene::DeleteActors()
{
    for (Actor& a : g_actors)
        a = Actor {};
}

bool FrontEndScene::FindAnimation(char const* name)
{
    return name && std::strcmp(name, "FK_STAND") == 0;
}

// The name and the float are unused: whatever is asked for plays the same sway from its start.
// Replacing a running sequence discards its callback uncalled.
void FrontEndScene::PlaySequence(std::int32_t actor, char const*, float, SequenceEnd end)
{
    if (actor < 0 || actor > 2 || !g_actors[actor].exists)
        return;
    g_actors[actor].playing = true;
    g_actors[actor].time = 0.0f;
    g_actors[actor].end = end;
}

void FrontEndScene::AdvanceActor(std::int32_t actor, float step)
{
    if (actor < 0 || actor > 2 || !g_actors[actor].playing)
        return;
    Actor& a = g_actors[actor];
    a.time += step;
    if (a.time >= kSequenceSteps) {
        // Cleared before the callback, so that a callback which starts another sequence on this
        // actor does not have it stopped on return.
        a.playing = false;
        if (a.end)
            a.end(actor);
    }
}

void FrontEndScene::ResetActorMotion(std::int32_t) {}

std::uint32_t FrontEndScene::KitPartColour(WV_KIT_DEF const& kit, int part)
{
    // Shirt, shorts and socks read words 5, 6 and 7. When none holds a colour, the socks share the
    // shirt's palette entry and the shorts, shifted by 5, get a different one. Any other part
    // number reads as the shirt.
    return part == 1 ? KitColour(kit, 6, 5) : KitColour(kit, part == 2 ? 7 : 5, 0);
}

void FrontEndScene::ScaleFigure(float model[16])
{
    GWGL::Scale(model, kFigureScale, kFigureScale, kFigureScale, 1.0f);
}

// The view is a plain vertical shift with no turn, so the figure's distance from the camera has to
// come from the model matrix given to DrawSlot.
void FrontEndScene::SceneView(float view[16])
{
    GWGL::SetTranslation(view, 0.0f, kCameraLift, 0.0f);
}

bool FrontEndScene::ViewerProjection(DakViewport const& rect, float fovDegrees, float nearPlane, float farPlane,
                                     D3DVIEWPORT9* viewport, float projection[16])
{
    const DakDisplayMode screen = ScreenSize();
    // The viewport is the part of the rectangle on the screen; the
    // projection keeps the whole rectangle's framing.
    const std::int32_t x0 = rect.x < 0 ? 0 : rect.x, y0 = rect.y < 0 ? 0 : rect.y;
    std::int32_t x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    x1 = x1 > screen.width ? screen.width : x1;
    y1 = y1 > screen.height ? screen.height : y1;
    // Nothing is on the screen, and the outputs stay untouched. Passing this test also means the
    // rectangle and its visible part have positive sizes, which the divisions below rely on.
    if (x1 <= x0 || y1 <= y0)
        return false;
    *viewport = D3DVIEWPORT9 {DWORD(x0), DWORD(y0), DWORD(x1 - x0), DWORD(y1 - y0), 0.0f, 1.0f};
    const float aspect = float(rect.width) / float(rect.height);
    // Degrees times pi / 360 is half the vertical angle in radians; 90 degrees gives tan 45 = 1
    // and a scale of 1.
    const float yScale = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    const float xScale = yScale / aspect;
    // A right-handed projection for row vectors: the camera looks down negative z, and depth runs
    // from 0 at the near plane to 1 at the far one. The two planes must differ.
    float p[16] = {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, farPlane / (nearPlane - farPlane), -1,
                   0,      0, nearPlane * farPlane / (nearPlane - farPlane), 0};
    // From the whole rectangle's device coordinates to the viewport's.
    const float sx = float(rect.width) / float(x1 - x0), sy = float(rect.height) / float(y1 - y0);
    // How far the rectangle's centre lies from the viewport's, in half viewport widths. With x
    // -100 and width 400 on an 800 wide screen, the viewport is 0 to 300, sx is 400 / 300 = 1.333
    // and cx is (100 - 150) / 150 = -0.333, so the rectangle's right edge still lands on 1.
    const float cx = (float(rect.x) + float(rect.width) * 0.5f - (float(x0) + float(x1 - x0) * 0.5f)) /
                     (float(x1 - x0) * 0.5f);
    // Negated because screen y grows downwards and device y upwards.
    const float cy = -(float(rect.y) + float(rect.height) * 0.5f - (float(y0) + float(y1 - y0) * 0.5f)) /
                     (float(y1 - y0) * 0.5f);
    const float fit[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, cx, cy, 0, 1};
    GWGL::Multiply(p, fit);
    std::memcpy(projection, p, sizeof p);
    return true;
}

void FrontEndScene::SetCamera(DakViewport const& rect, float fovDegrees, float nearPlane, float farPlane, float)
{
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    D3DVIEWPORT9 vp;
    float p[16];
    // A rectangle wholly off the screen leaves the device's viewport and matrices as they were.
    if (!ViewerProjection(rect, fovDegrees, nearPlane, farPlane, &vp, p))
        return;
    device->SetViewport(&vp);
    D3DMATRIX m;
    Matrix(m, p);
    device->SetTransform(D3DTS_PROJECTION, &m);
    float view[16];
    SceneView(view);
    Matrix(m, view);
    device->SetTransform(D3DTS_VIEW, &m);
    // Clears depth alone and keeps the colours behind the figure. Clear is confined to the current
    // viewport, so it has to follow SetViewport.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}

// Expects SetCamera and ApplyViewerRenderState to have run. The figure is rebuilt at each call, so
// a changed kit or accessory shows at the next draw.
void FrontEndScene::DrawSlot(std::int32_t slot, float const model[16])
{
    IDirect3DDevice9* device = Device();
    if (!device || slot < 0 || slot > 2)
        return;
    RendererPlayerSlots const& slots = ThePlayerSlots();
    const std::vector<ColourVertex> figure =
        Figure(slots.players[slot], slots.kits[slot], TheTeamAssetNames().logos[slot].block);
    // The idle sway of the stand-in's one animation.
    const float t = g_actors[slot].time / kSequenceSteps * 6.2831853f;
    float world[16], m[16];
    GWGL::SetIdentity(world);
    // One sequence is a full turn of t. At time 25 the figure is turned by its largest angle, 0.05
    // radians, with no lift; at 12.5 the bob, running twice as fast, is at its height of 1.2.
    const float a = std::sin(t) * 0.05f;
    // A rotation about the vertical axis, written into the identity.
    world[0] = std::cos(a), world[2] = -std::sin(a), world[8] = std::sin(a), world[10] = std::cos(a);
    GWGL::SetTranslation(m, 0.0f, std::sin(2.0f * t) * 1.2f, 0.0f);
    GWGL::Multiply(world, m);
    ScaleFigure(world);
    // The caller's placement comes last, so the sway turns the figure about its own axis and not
    // about the scene's origin.
    GWGL::Multiply(world, model);
    D3DMATRIX w;
    Matrix(w, world);
    device->SetTransform(D3DTS_WORLD, &w);
    device->SetTexture(0, nullptr);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // The count is in triangles, hence the division by 3. The vertices are read from memory during
    // the call, so the local vector may go afterwards.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(figure.size() / 3), figure.data(), sizeof(ColourVertex));
}

void FrontEndScene::FillScreen(std::uint32_t colour)
{
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    const DakDisplayMode screen = ScreenSize();
    D3DVIEWPORT9 vp {0, 0, DWORD(screen.width), DWORD(screen.height), 0.0f, 1.0f};
    // Clear is confined to the viewport, so it is widened to the screen first, and it stays so
    // until the next SetCamera.
    device->SetViewport(&vp);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
}

// Holds one set of values: a second save before the restore replaces the first.
void FrontEndScene::SaveRenderState()
{
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    for (std::size_t i = 0; i < std::size(kStates); ++i)
        device->GetRenderState(kStates[i], &g_savedStates[i]);
    for (DWORD s = 0; s < 4; ++s) {
        device->GetSamplerState(s, D3DSAMP_MINFILTER, &g_savedFilters[s][0]);
        device->GetSamplerState(s, D3DSAMP_MAGFILTER, &g_savedFilters[s][1]);
    }
    device->GetTextureStageState(0, D3DTSS_COLOROP, &g_savedStage[0]);
    device->GetTextureStageState(0, D3DTSS_COLORARG1, &g_savedStage[1]);
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &g_savedStage[2]);
    device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &g_savedStage[3]);
    g_saved = true;
}

void FrontEndScene::ApplyViewerRenderState()
{
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // The same four samplers that the save and the restore walk; a change to the range belongs in
    // all three.
    for (DWORD s = 0; s < 4; ++s) {
        device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, 3); // solid
    DWORD zwrite = TRUE;
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
    if (!zwrite)
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // The stand-in's blocks carry their colour in the vertices.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
}

void FrontEndScene::RestoreRenderState()
{
    IDirect3DDevice9* device = Device();
    if (!device || !g_saved)
        return;
    for (std::size_t i = 0; i < std::size(kStates); ++i)
        device->SetRenderState(kStates[i], g_savedStates[i]);
    for (DWORD s = 0; s < 4; ++s) {
        device->SetSamplerState(s, D3DSAMP_MINFILTER, g_savedFilters[s][0]);
        device->SetSamplerState(s, D3DSAMP_MAGFILTER, g_savedFilters[s][1]);
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, g_savedStage[0]);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, g_savedStage[1]);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, g_savedStage[2]);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, g_savedStage[3]);
    // The viewport is not among the saved values; it is set to the whole screen whatever it was
    // before.
    const DakDisplayMode screen = ScreenSize();
    D3DVIEWPORT9 vp {0, 0, DWORD(screen.width), DWORD(screen.height), 0.0f, 1.0f};
    device->SetViewport(&vp);
    g_saved = false;
}

bool FrontEndScene::WideScreen()
{
    const DakDisplayMode s = ScreenSize();
    // Strictly wider than 4:3: 800 by 600 is not wide, 1280 by 720 is.
    return float(s.width) / float(s.height) > 1.3333334f;
}

DakDisplayMode FrontEndScene::ScreenSize()
{
    const SGR_DisplaySettings& d = SGR_display();
    const std::int32_t w = std::int32_t(d.width), h = std::int32_t(d.height);
    // Each side falls back by itself when it is not positive, so callers can divide by the height.
    return {w > 0 ? w : 800, h > 0 ? h : 600};
}

// Counts the engine timer's ticks while it has a rate, and system milliseconds otherwise. TickRate
// gives the matching unit, so the two belong together only while the timer's state stays the same.
std::uint32_t FrontEndScene::Ticks()
{
    return TIMER_getrate() ? TIMER_getcount() : GetTickCount();
}

std::uint32_t FrontEndScene::TickRate()
{
    const int rate = TIMER_getrate();
    return rate > 0 ? std::uint32_t(rate) : 1000u;
}

void FrontEndScene::Wait(std::uint32_t milliseconds)
{
    // Without a timer rate it returns at once. The ticks round down: 25 ms at a rate of 100 is
    // 2500 / 1000 = 2. The product has to fit in 32 bits.
    if (const int rate = TIMER_getrate())
        TIMER_wait(milliseconds * std::uint32_t(rate) / 1000u);
}

} // namespace GWC
