/*
 * Keeps three view slots, each showing one player figure from the front-end scene in its own
 * screen rectangle. Creating or setting up a view turns the caller's look and kit records into a
 * player and a kit description. Those descriptions wait in the slot until the scene loads or the
 * view is next drawn, when they are copied to the renderer's shared player slots. The scene loads
 * lazily at the first drawing that finds a view, and each drawing also moves the view's glide and
 * its actor's animation on. Releasing the scene frees all three slots, so views must be created
 * again afterwards.
 */
#include "engine/bridge/dakviewer.h"

#include "engine/bridge/frontendscene.h"
#include "engine/bridge/tarnsetup.h"
#include "engine/render/images/glmatrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace GWC {
namespace {

// Each pair is the second and third coordinate of a figure's position. The first coordinate is not
// in the table, so a glide leaves it alone. Entry 0 is where loading places every view.
constexpr float kPositionTable[DakRenderPlayer::kPositions][2] = {
    {-50.0f, -419.0f}, {-95.0f, -40.0f}, {-50.0f, -60.0f}, {-15.0f, -70.0f}, {-89.0f, -105.0f}};
constexpr char kSceneFile[] = "data2/fescene.cs.xml";
constexpr char kIdle[] = "FK_STAND";
constexpr float kWideFov = 48.0f;
constexpr float kNearPlane = 15.0f;
constexpr float kFarPlane = 1000.0f;
// Animation step for a view's first drawing, when there is no earlier tick to measure from.
constexpr float kFirstStep = 0.01f;
// In the same unit as the step RenderAll computes, 50 to the second, so 5 is a tenth of a second
// of animation.
constexpr float kLoadStep = 5.0f;
constexpr float kBlend = 8.0f;
constexpr std::uint32_t kReleaseWaitMs = 50;

// The set-up every view starts from: player 39943 with the default look
// and kit records.
struct DefaultSetup {
    Tarn::SAppearance looks {};
    Tarn::SKit kit {};
    DakPlayerSetup setup {};
    // The set-up points at the looks and kit inside this same object. It is usable only while the
    // object lives, and a copy would still point at the original's records.
    DefaultSetup()
    {
        looks.headFlag = 0;
        looks.faceValue = 1;
        looks.appearancePlayerId = 1;
        std::int32_t* v = looks.values;
        v[0] = 1;   // sock type (0x64)
        v[1] = 0;   // shoe type
        v[2] = 1;   // shoe colour
        v[3] = 0;   // kit look value
        v[4] = 1;   // head type (0x74)
        v[5] = 2;   // hair type (0x78)
        v[6] = 2;   // 0x7C
        v[7] = 1;   // hair colour (0x80)
        v[8] = 1;   // 0x84
        v[9] = 2;   // the 0..4 value (0x88)
        v[10] = 1;  // eye colour (0x8C)
        v[11] = 1;  // 0x90
        v[16] = 1;  // skin tone (0xA4)
        v[17] = 1;  // low or medium hair (0xA8)
        for (int i = 0; i < 11; ++i)
            kit.colours[i] = 1;
        kit.kitID = 1; // the twelfth word
        kit.nCollarType = 1;
        kit.nJerseyBackNumberPlacement = 1;
        kit.nJerseyNamePlacement = 1;
        kit.nShortNumberPlacement = 1;
        kit.jerseyNumberColorID = 1;
        kit.shortsNumberColorID = 1;
        kit.shortsNumberHotspotID = 7;
        setup.playerId = 39943;
        setup.dbId = 39943;
        setup.weight = 85;
        setup.height = 180;
        // BuildDescriptions replaces the kit's id only for a value above zero, so -1 keeps the
        // kitID of 1 set above.
        setup.customKitId = -1;
        setup.looks = &looks;
        setup.kit = &kit;
    }
};

// Stops at max, so a fixed-size field filled to its end without a terminator is not read beyond.
std::size_t TextLength(char const* text, std::size_t max)
{
    return strnlen(text, max);
}

// Overwrites m with a rotation in degrees; any axis other than 0 and 1 counts as 2. For axis 2 and
// 90 degrees, m[1] is 1 and m[4] is -1, so the row (1, 0, 0) turns into (0, 1, 0).
void RotationAbout(float* m, int axis, float degrees)
{
    const float r = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    GWGL::SetIdentity(m);
    // Row vectors: the point's row times the matrix.
    if (axis == 0) {
        m[5] = c, m[6] = s, m[9] = -s, m[10] = c;
    } else if (axis == 1) {
        m[0] = c, m[2] = -s, m[8] = s, m[10] = c;
    } else {
        m[0] = c, m[1] = s, m[4] = -s, m[5] = c;
    }
}

} // namespace

// Runs from 0 at k = 0 through 1 at k = 10 to 2 at k = 20, slow at both ends and steepest in the
// middle. Glide halves the value to get the share of the way covered.
float DakRenderPlayer::GlideCurve(int k)
{
    const float t = float(k) / 10.0f - 1.0f;
    return t < 0.0f ? 1.0f - std::sqrt(std::fabs(t)) : 1.0f + std::sqrt(t);
}

// Limits the size first, because the lower bounds of x and y depend on it. At least one pixel
// stays on the screen: with width 300 and x = -500, x becomes -299, which leaves column 0 covered.
DakViewport DakRenderPlayer::ClampRect(DakViewport r, std::int32_t w, std::int32_t h)
{
    r.width = r.width > w ? w : r.width;
    r.width = r.width < 1 ? 1 : r.width;
    r.height = r.height > h ? h : r.height;
    r.height = r.height < 1 ? 1 : r.height;
    r.x = r.x > w - 1 ? w - 1 : r.x;
    r.x = r.x < 1 - r.width ? 1 - r.width : r.x;
    r.y = r.y > h - 1 ? h - 1 : r.y;
    r.y = r.y < 1 - r.height ? 1 - r.height : r.y;
    return r;
}

DakRenderPlayer& DakRenderPlayer::Instance()
{
    static DakRenderPlayer viewer;
    return viewer;
}

DakRenderPlayer::DakRenderPlayer()
{
    ResetForTesting();
}

// Also serves as the constructor's set-up. It resets only the viewer's own state and makes no call
// to the scene.
void DakRenderPlayer::ResetForTesting()
{
    for (int v = 0; v < 3; ++v) {
        m_views[v] = View {};
        // The default records hold valid values already: no file is looked
        // at before the engine has started.
        DefaultSetup d;
        BuildDescriptions(v, &d.setup, false);
    }
    m_loaded = m_prepared = m_released = false;
    m_background = 0;
    m_backgroundEnabled = false;
    m_modelLoaderFlag = 1;
    for (DakLight& l : m_lights)
        l = DakLight {};
}

// Fills slot v's descriptions and the shared asset names from the set-up. A missing set-up, look
// or kit is refused before anything is written. The caller's records are not read-only here: the
// kit's id and customKitId may be changed.
bool DakRenderPlayer::BuildDescriptions(int v, DakPlayerSetup* setup, bool validate)
{
    if (!setup || !setup->looks || !setup->kit)
        return false;
    DakPlayerSetup& S = *setup;
    Tarn::SKit& kit = *S.kit;
    Tarn::SAppearance& look = *S.looks;
    // The custom id is used up here. With kitID 1 and customKitId 500, the kit leaves with 500 and
    // the set-up with -1, so building again from the same set-up keeps 500. This comes before the
    // validation, which therefore sees the final id.
    if (S.customKitId > 0) {
        kit.kitID = S.customKitId;
        S.customKitId = -1;
    }
    if (validate) {
        ValidateLooks(S.dbId, look, false);
        ValidateKit(kit, nullptr);
    }

    // The renderer's asset names of the first side, and the view's logo.
    TeamAssetNames& names = TheTeamAssetNames();
    // All three views write this one side, so it holds the values of the set-up built last. Only
    // the logos are kept per view.
    TeamAssetNames::Side& side = names.sides[0];
    side.teamDbId = kit.kitID;
    std::snprintf(side.kitFolder, sizeof side.kitFolder, "%.*s", int(TextLength(S.kitFolder, 127)), S.kitFolder);
    side.customKitId = S.customKitId;
    side.renderingKit = kit.nRenderingKit;
    if (S.logo) {
        TeamAssetNames::Logo& logo = names.logos[v];
        // The flag is raised only when the bytes differ, so setting the same logo again does not
        // mark it as changed. The caller's logo must be at least as large as the block.
        if (std::memcmp(logo.block, S.logo, sizeof logo.block) != 0) {
            std::memcpy(logo.block, S.logo, sizeof logo.block);
            logo.changed = true;
        }
    }

    WV_PLAYER_DEF& p = m_views[v].player;
    // Starts from an empty description, so nothing of the slot's previous player survives in
    // fields not set below.
    p = WV_PLAYER_DEF {};
    std::int32_t const* lv = look.values; // look 0x64 on
    p.playerId = S.playerId;
    const std::size_t nameLength = TextLength(S.name, sizeof S.name);
    if (nameLength == 0) {
        std::snprintf(p.displayName, sizeof p.displayName, " ");
    } else {
        std::snprintf(p.displayName, sizeof p.displayName, "%.*s", int(nameLength > 63 ? 63 : nameLength), S.name);
    }
    std::memcpy(p.shortDisplayName, p.displayName, sizeof p.shortDisplayName);
    p.genericHead = look.appearancePlayerId == 0 ? 1 : 0;
    p.ownHeadSwitch = look.headFlag;
    // A negative player id forces the generic head, whatever the look record says.
    if (S.playerId < 0) {
        p.genericHead = 1;
        p.ownHeadSwitch = 1;
        p.genericWords[0] = 1;
        p.genericWords[1] = 65;
    }
    p.lookValue = look.faceValue;
    for (int k = 0; k < 11; ++k)
        p.SetFace(k, look.appearanceIdsA[k], look.appearanceIdsB[k]);
    p.SetSockType(lv[0]);
    p.SetCollarType(kit.nCollarType);
    p.shoeType = lv[1];
    p.shoeColour = lv[2];
    const bool second = S.styleFlag2 != 0;
    // One of two groups of switches is used, and styleFlag2 picks one of a pair within it. With
    // styleFlag2 at 0, a look value of 1 gives 0 0 0 0 0 1 1, and any other value gives 1 0 1 1 0
    // 0 0.
    if (lv[3] == 1) {
        p.kitStyle[0] = p.kitStyle[1] = p.kitStyle[2] = p.kitStyle[3] = 0;
        p.kitStyle[6] = 1;
        p.kitStyle[4] = second ? 1 : 0;
        p.kitStyle[5] = second ? 0 : 1;
    } else {
        p.kitStyle[0] = p.kitStyle[3] = 1;
        p.kitStyle[4] = p.kitStyle[5] = p.kitStyle[6] = 0;
        p.kitStyle[1] = second ? 1 : 0;
        p.kitStyle[2] = second ? 0 : 1;
    }
    p.SetBody(S.weight, S.height);
    p.dbId = S.dbId;
    // Some look values go in negated, while the player's own parts below use the positive database
    // id. The default set-up gives -1, 2, -2, 2, -2, 1, 1 here. As its head is neither generic nor
    // switched, its part ids become 39943, 0, 39943, 2, 39943, 0, 0.
    const std::int32_t head[7] = {-lv[4], lv[5], -lv[5], lv[6], -lv[5], lv[7], lv[8]};
    std::memcpy(p.headValues, head, sizeof head);
    if (p.genericHead || p.ownHeadSwitch) {
        std::memcpy(p.headPartIds, head, sizeof head);
    } else {
        const std::int32_t own[7] = {S.dbId, 0, S.dbId, lv[6], S.dbId, 0, 0};
        std::memcpy(p.headPartIds, own, sizeof own);
    }
    p.eyeColour = lv[10];
    p.word90 = lv[11];
    p.sideburns = lv[12];
    p.facialHairColour = lv[13];
    p.facialHairType = lv[14];
    p.skinType = lv[15];
    p.skinTone = lv[16];
    p.lowMediumHair = lv[17];
    p.value04 = lv[9];
    p.flag = 1;
    p.viewIndex = v;
    p.renderingKit = kit.nRenderingKit;
    p.firstStyle[0] = p.firstStyle[1] = S.styleFlag1 ? 1 : 0;
    p.firstStyle[2] = S.styleFlag1 ? 0 : 1;
    p.frontPlacement = kit.nJerseyFrontNumberPlacement;
    p.backPlacement = kit.nJerseyBackNumberPlacement;
    // Placement 1 sets the first flag and 2 the second; any other value leaves both off. The name
    // flags work the same way.
    p.shortsNumberFlags[0] = kit.nShortNumberPlacement == 1;
    p.shortsNumberFlags[1] = kit.nShortNumberPlacement == 2;
    p.nameFlags[0] = kit.nJerseyNamePlacement == 1;
    p.nameFlags[1] = kit.nJerseyNamePlacement == 2;

    m_views[v].kit = WV_KIT_DEF {};
    m_views[v].kit.From(kit, 0, 1);
    return true;
}

// Takes the lowest free slot, whose index is the view's handle; kNoView when all three are taken
// or the set-up is refused.
IDakRenderPlayer::PlayerView DakRenderPlayer::CreateView(DakViewport const* rect, DakPlayerSetup* setup)
{
    for (int v = 0; v < 3; ++v) {
        if (m_views[v].exists)
            continue;
        // Built before the slot is marked as existing, so a refused set-up leaves the slot free.
        if (!BuildDescriptions(v, setup))
            return kNoView;
        const DakDisplayMode screen = TheFrontEndScene().ScreenSize();
        m_views[v].rect = ClampRect(rect ? *rect : DakViewport {}, screen.width, screen.height);
        m_views[v].exists = true;
        m_views[v].visible = true;
        return v;
    }
    return kNoView;
}

bool DakRenderPlayer::SetupView(PlayerView view, DakPlayerSetup* setup)
{
    if (!Exists(view) || !BuildDescriptions(view, setup))
        return false;
    // Before loading no mark is needed, since LoadScene copies every slot's description itself.
    if (m_loaded)
        m_views[view].changed = true;
    return true;
}

bool DakRenderPlayer::SetRotation(PlayerView view, float angle, std::int32_t axis)
{
    if (!Exists(view) || axis < 0 || axis > 2)
        return false;
    m_views[view].anim.rotation[axis] = angle;
    return true;
}

bool DakRenderPlayer::MoveTo(PlayerView view, std::int32_t position)
{
    // The position table has five entries: an index beyond it is refused.
    if (!Exists(view) || position < 0 || position >= kPositions)
        return false;
    Animation& a = m_views[view].anim;
    // Asking for the current target again does not restart the glide. A new target starts from the
    // table entry of the old one, not from wherever an unfinished glide has got to.
    if (position != a.target) {
        a.previous = a.target;
        a.target = position;
        a.step = 0;
    }
    return true;
}

bool DakRenderPlayer::SetPosition(PlayerView view, float x, float y, float z)
{
    if (!Exists(view))
        return false;
    // While a glide has steps left, Glide overwrites y and z after the next drawing; only x stays
    // as set.
    float* p = m_views[view].anim.position;
    p[0] = x, p[1] = y, p[2] = z;
    return true;
}

bool DakRenderPlayer::SetRect(PlayerView view, DakViewport const* rect)
{
    if (!Exists(view) || !rect)
        return false;
    const DakDisplayMode screen = TheFrontEndScene().ScreenSize();
    m_views[view].rect = ClampRect(*rect, screen.width, screen.height);
    return true;
}

bool DakRenderPlayer::SetVisible(PlayerView view, bool visible)
{
    if (!Exists(view))
        return false;
    m_views[view].visible = visible;
    return true;
}

bool DakRenderPlayer::IsVisible(PlayerView view)
{
    return Exists(view) && m_views[view].visible;
}

// Draws one view by hiding the others for the length of a RenderAll call, then puts all the
// visibility flags back. The chosen view is drawn even if it was hidden.
bool DakRenderPlayer::RenderView(PlayerView view)
{
    if (!Exists(view))
        return false;
    bool saved[3];
    for (int v = 0; v < 3; ++v) {
        saved[v] = m_views[v].visible;
        m_views[v].visible = v == view;
    }
    RenderAll();
    for (int v = 0; v < 3; ++v)
        m_views[v].visible = saved[v];
    return true;
}

bool DakRenderPlayer::LoadScene()
{
    FrontEndScene& scene = TheFrontEndScene();
    m_background = 0;
    m_backgroundEnabled = false;
    RendererPlayerSlots& slots = ThePlayerSlots();
    for (int v = 0; v < 3; ++v) {
        View& view = m_views[v];
        slots.players[v] = view.player;
        slots.kits[v] = view.kit;
        // Loading replaces any position or rotation stored earlier.
        view.anim.position[0] = 0.0f;
        view.anim.position[1] = kPositionTable[0][0];
        view.anim.position[2] = kPositionTable[0][1];
        view.anim.rotation[0] = 0.0f;
        view.anim.rotation[1] = -5.0f;
        view.anim.rotation[2] = 0.0f;
        for (int k = 0; k < kGlideSteps; ++k)
            view.anim.curve[k] = GlideCurve(k);
    }
    if (!scene.Load(kSceneFile))
        return false;
    scene.SetPoseCallback(true);
    scene.CreateActors();
    for (int v = 0; v < 3; ++v) {
        StartAnimation(v);
        scene.AdvanceActor(v, kLoadStep);
    }
    // Set only at the end, so after a failed load the next RenderAll tries again.
    m_loaded = true;
    return true;
}

// Plays the slot's animation, or the idle one when none is named. SequenceEnded calls it again at
// the end of each sequence, which makes the animation loop. If the scene lacks the animation,
// nothing is started.
void DakRenderPlayer::StartAnimation(int v)
{
    FrontEndScene& scene = TheFrontEndScene();
    std::string& name = m_views[v].animation;
    char const* play = name.empty() ? kIdle : name.c_str();
    if (!scene.FindAnimation(play))
        return;
    scene.PlaySequence(v, play, kBlend, &DakRenderPlayer::SequenceEnded);
}

void DakRenderPlayer::SequenceEnded(std::int32_t actor)
{
    if (actor >= 0 && actor <= 2)
        Instance().StartAnimation(actor);
}

// An unknown name is replaced by the idle animation, so later restarts use that too. A null or
// empty name starts the stored one again. Only the range of the view is checked, not whether it
// exists.
bool DakRenderPlayer::PlayAnimation(PlayerView view, char const* name)
{
    if (view < 0 || view > 2)
        return false;
    FrontEndScene& scene = TheFrontEndScene();
    if (name && *name) {
        m_views[view].animation = name;
        if (!scene.FindAnimation(name))
            m_views[view].animation = kIdle;
    }
    char const* play = m_views[view].animation.empty() ? kIdle : m_views[view].animation.c_str();
    if (scene.FindAnimation(play))
        scene.PlaySequence(view, play, kBlend, &DakRenderPlayer::SequenceEnded);
    return false;
}

// Moves one step per drawing, whatever time has passed. From entry 0 to entry 1, y goes from -50
// to about -51.15 at the first step and is at -72.5 when the curve reaches 1. The early return
// keeps step + 1 within the curve.
void DakRenderPlayer::Glide(View& view)
{
    Animation& a = view.anim;
    if (a.step >= kGlideSteps - 1)
        return;
    const float c = a.curve[a.step + 1];
    for (int i = 0; i < 2; ++i) {
        const float A = kPositionTable[a.target][i];
        const float B = kPositionTable[a.previous][i];
        a.position[1 + i] = B + (A - B) * c / 2.0f;
    }
    ++a.step;
}

// Returns true when a view exists, even if the scene could not be loaded and nothing was drawn.
bool DakRenderPlayer::RenderAll()
{
    bool any = false;
    for (View const& v : m_views)
        any = any || v.exists;
    if (!any)
        return false;
    FrontEndScene& scene = TheFrontEndScene();
    if (m_backgroundEnabled)
        scene.FillScreen(m_background);
    scene.SaveRenderState();
    scene.ApplyViewerRenderState();
    if (m_loaded || LoadScene()) {
        // Passes are built once. ReleaseScene makes sure they have been built and sets m_released,
        // which keeps a reloaded scene from building them again.
        if (!m_prepared && !m_released) {
            scene.BuildPasses();
            m_prepared = true;
        }
        scene.BeginFrame();
        const bool wide = scene.WideScreen();
        const float aspect = wide ? 1.7777778f : 1.3333334f;
        RendererPlayerSlots& slots = ThePlayerSlots();
        for (int v = 0; v < 3; ++v) {
            View& view = m_views[v];
            if (!view.exists || !view.visible)
                continue;
            slots.drawn = v;
            // A changed description is handed over only when its view is drawn, so a hidden view
            // keeps the change pending until it is shown.
            if (view.changed) {
                slots.players[v] = view.player;
                slots.kits[v] = view.kit;
                if (m_prepared)
                    scene.ReleaseSlotTextures(v);
                view.changed = false;
            }
            scene.SetCamera(view.rect, wide ? kWideFov : view.fov, kNearPlane, kFarPlane, aspect);
            const std::uint32_t now = scene.Ticks();
            // Elapsed time in fiftieths of a second: at a tick rate of 1000, 20 ticks give a step
            // of 1. Time spent hidden counts too, as lastDrawn moves only when the view is drawn.
            const float step = view.lastDrawn == 0
                                   ? kFirstStep
                                   : float(now - view.lastDrawn) / float(scene.TickRate()) * 50.0f;
            // Zero means never drawn, so a tick count of 0 is stored as 1.
            view.lastDrawn = now ? now : 1;
            // Rotated about the player's own origin, placed, and squashed on a
            // wide screen.
            float model[16], m[16];
            RotationAbout(model, 0, view.anim.rotation[0]);
            RotationAbout(m, 1, view.anim.rotation[1]);
            GWGL::Multiply(model, m);
            RotationAbout(m, 2, view.anim.rotation[2]);
            GWGL::Multiply(model, m);
            GWGL::SetTranslation(m, view.anim.position[0], view.anim.position[1], view.anim.position[2]);
            GWGL::Multiply(model, m);
            if (wide)
                GWGL::Scale(model, 1.0f, 0.85f, 1.0f, 1.0f);
            // The glide moves the view for its next drawing: this one is
            // placed where the last one left it.
            Glide(view);
            scene.AdvanceActor(v, step);
            scene.ResetActorMotion(v);
            scene.DrawSlot(v, model);
        }
    }
    // Reached after a failed load as well, so the saved state is put back on that path too.
    scene.RestoreRenderState();
    return true;
}

// Does nothing when no view exists. Otherwise it takes the actors and the scene down; clearing
// m_loaded makes the next drawing load them again.
std::int32_t DakRenderPlayer::ReleaseScene()
{
    bool any = false;
    for (View const& v : m_views)
        any = any || v.exists;
    if (!any)
        return 0;
    FrontEndScene& scene = TheFrontEndScene();
    // Views that were created but never drawn get here without passes.
    if (!m_prepared && !m_released) {
        scene.BuildPasses();
        for (int v = 0; v < 3; ++v)
            scene.ReleaseSlotTextures(v);
    }
    m_released = true;
    m_loaded = m_prepared = false;
    scene.Wait(kReleaseWaitMs);
    scene.DeleteActors();
    scene.Unload();
    scene.SetPoseCallback(false);
    for (View& v : m_views)
        v.exists = false;
    return 0;
}

bool DakRenderPlayer::IsReady()
{
    return m_loaded && (!m_prepared || m_released);
}

// Has an effect only on a screen that is not wide; RenderAll uses the fixed kWideFov on a wide
// one.
bool DakRenderPlayer::SetFieldOfView(PlayerView view, float degrees)
{
    if (!Exists(view))
        return false;
    m_views[view].fov = degrees;
    return true;
}

bool DakRenderPlayer::SetLight(std::int32_t index, DakLight const* light)
{
    if (index < 0 || index > 1 || !light)
        return false;
    m_lights[index] = *light;
    return true;
}

void DakRenderPlayer::SetBackground(std::uint32_t colour)
{
    m_background = colour;
    // A separate flag is needed because 0 is also a valid colour. LoadScene switches it off again.
    m_backgroundEnabled = true;
}

} // namespace GWC
