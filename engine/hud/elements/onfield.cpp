// Markers on the pitch: ground marker, landing spot, offside lines and
// aimed targets; the two scene nodes that draw them; the anchor slots.
#include "engine/hud/elements/onfield.h"

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/playermarks.h"
#include "engine/hud/elements/radar.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/util/rand.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/pitch/draw2d.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/textures/sprites.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

#include <cstring>
#include <memory>
#include <new>

namespace OnField {

namespace {

// Draws flat shapes and a model on the pitch from two sources: the indicator list and the local
// user's aimed player. One scene node loads the marker textures, draws the offside lines, landing
// spots and aim marks, and releases the textures; HUD_drawSceneIndicators draws the ground marker
// model separately. Everything shares the single state behind Field(), including the Sources
// callbacks through which other parts supply the aim target, the clock and the marker model.
// SetSources therefore has to run before anything that asks them, and an unset callback mostly
// reads as "no".
constexpr float kTurn = 6.2831853f;

// Indexes both `markers` and the file table in HUD_loadMarkerTextures, so the two orders must
// match; the last entry is the count.
enum MarkerTexture { kWhiteCircle, kRedCircle, kWhiteCross, kRedCross, kMarkerTextures };

struct OnFieldState {
    Sources sources;
    GWLAB::ImageSprite markers[kMarkerTextures];
    std::int32_t loadFlag = 0;
    // Borrowed from the scene that made it, so it must be cleared before that scene destroys the
    // model.
    GWLAB::ModelInstance* groundMarker = nullptr;
    // Kept here rather than on the stack because the model's `world` is set to this array and may
    // be read after the drawing function returns.
    float groundMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    OffsideState offside{};
    bool anchorSlotsEnabled = true;
    GroundObserver observer = nullptr;
};

OnFieldState& Field()
{
    static OnFieldState state;
    return state;
}

bool FieldAsk(bool (*source)()) { return source && source(); }

// Before the settings are initialised the default is used, so an option reads as if it had not
// been stored.
std::int32_t FieldOption(const char* key, std::int32_t def)
{
    const Settings& s = Settings::Instance();
    return s.IsInitialised() ? s.GetIntOr(key, def) : def;
}

// The four numbers depend on the shape: place and size for a rectangle, both end points for a
// dash, and centre, size and turns for a square.
void FieldReport(const char* what, std::uint32_t colour, float x, float z, float w, float d)
{
    if (Field().observer) Field().observer(what, GroundQuad{colour, x, z, w, d});
}

// One flat quad of the ground batch.
void FieldRect(const char* what, std::uint32_t colour, float x, float z, float w, float d)
{
    GWLAB::groundquad_rect(colour, x, z, w, d);
    FieldReport(what, colour, x, z, w, d);
}

// A band of the given width along the ground from a to b, in the ground
// batch.
void FieldBand(std::uint32_t colour, const COORD3& a, const COORD3& b, float width)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = HUD_distance2D(dx, dz);
    // A zero length would be divided by below, so start and end at the same spot draw nothing.
    if (len <= 0.0f) return;
    // The direction turned by a right angle and cut to half the width: from (0, 0) to (10, 0) with
    // width 2 the offset is (0, 1), so the band covers z from -1 to 1.
    const float nx = -dz / len * width * 0.5f, nz = dx / len * width * 0.5f;
    GWLAB::groundquad_begin();
    const float corners[4][2] = {{a.x + nx, a.z + nz}, {b.x + nx, b.z + nz}, {a.x - nx, a.z - nz}, {b.x - nx, b.z - nz}};
    // Two triangles that share the edge between corners 1 and 2 fill the band.
    static constexpr int kOrder[6] = {0, 1, 2, 1, 2, 3};
    SGR_setColour(colour);
    for (int k : kOrder) {
        SGR_setTexCoord(0.0f, 0.0f);
        SGR_vertex(corners[k][0], 0.0f, corners[k][1], 1.0f);
    }
    FieldReport("dash", colour, a.x, a.z, b.x, b.z);
}

// A textured square of side `size` centred at a point, turned by `turns`.
void FieldSquare(const char* what, GWLAB::ImageSprite& image, const COORD3& centre, float size, float turns)
{
    GWLAB::TextureBase* t = image.LiveTexture();
    if (!t) return;
    // The quad is placed by its corner, half a side back from the centre, and turned in radians:
    // 0.25 turns becomes about 1.571.
    GWLAB::groundquad_rotated(t, centre.x - size * 0.5f, centre.z - size * 0.5f, size, size, turns * kTurn);
    FieldReport(what, 0xffffffffu, centre.x, centre.z, size, turns);
}

// Slot 14 gives team 1, player 3. Callers must handle null for a slot off the pitch.
Player* FieldSlotPlayer(std::int32_t slot)
{
    if (slot < 0 || slot >= 22) return nullptr;
    return TEAM_getRecord(slot / 11).players[slot % 11];
}

void FieldOffsideLines(Indicator& e)
{
    OnFieldState& f = Field();
    OffsideState& o = f.offside;
    // values[3] asks for the fade-in to start over. It is cleared in the indicator itself, hence
    // the non-const parameter; otherwise the ramps would be held at zero on each draw.
    if (e.values[3] > 0.5f) {
        e.values[3] = 0.0f;
        o.defenderRamp = o.attackerRamp = 0.0f;
    } else {
        // Both ramps climb one step per draw and stop at their tops, each line with its own speed.
        o.defenderRamp = o.defenderRamp + kDefenderRampStep < kDefenderRampTop ? o.defenderRamp + kDefenderRampStep : kDefenderRampTop;
        o.attackerRamp = o.attackerRamp + kAttackerRampStep < kAttackerRampTop ? o.attackerRamp + kAttackerRampStep : kAttackerRampTop;
    }
    const HighlightBuffer* buffer = HIGHLIGHTS_buffer();
    // The supplied playback clock comes first, then the highlight buffer's, and 0 when there is
    // neither.
    const float clock = f.sources.playbackClock ? f.sources.playbackClock() : buffer ? buffer->Clock() : 0.0f;
    const bool changed = e.values[0] != o.lastValue;
    o.lastValue = e.values[0];
    // The lines follow the players until the clock passes values[0] and then stay where they were.
    // A changed value counts as a new call and places them at least once, even if its time has
    // already passed.
    if (changed || e.values[0] >= clock) {
        if (const Player* p = FieldSlotPlayer(e.slot); p && p->actor && p->team) {
            o.attackerZ = p->actor->RootPosition().z - 8.0f;
            // The defending side is the one the indicator's player is not in.
            o.defenderZ = HUD_offsideLineZ(p->team->index == 1 ? 0 : 1) - 8.0f;
        }
    }
    const bool depthWasOn = SGR_getDepthTest();
    SGR_setDepthTest(false);
    const float width = PITCH_constants().width, step = width / 10.0f;
    // The ramp's whole part becomes the alpha byte above the RGB colour: 100.7 gives 100, or 0x64.
    // The ramps must stay within 0 to 255 to fit that byte.
    const std::uint32_t defender = std::uint32_t(static_cast<std::int32_t>(o.defenderRamp)) << 24 | 0xffc104u;
    const std::uint32_t attacker = std::uint32_t(static_cast<std::int32_t>(o.attackerRamp)) << 24 | 0xff5050u;
    // Ten strips side by side span the pitch: at width 100 each is 10 wide, the first starting at
    // -50 and the last at 40.
    for (int i = 0; i < 10; ++i) FieldRect("defenderLine", defender, -width * 0.5f + float(i) * step, o.defenderZ, step, kLineDepth);
    for (int i = 0; i < 10; ++i) FieldRect("attackerLine", attacker, -width * 0.5f + float(i) * step, o.attackerZ, step, kLineDepth);
    // Ends the batch before the depth test comes back, so the lines are drawn without it.
    GWLAB::groundquad_end();
    if (depthWasOn) SGR_setDepthTest(true);
}

void FieldLandingSpot(const Indicator& e, std::uint32_t colour)
{
    SGR_setDepthTest(false);
    FieldRect("landingSpot", colour, e.values[0], e.values[1], kLandingSpotSize, kLandingSpotSize);
    GWLAB::groundquad_end();
    SGR_setDepthTest(true);
}

// States 1 and 9 show the aim outright; 2, 3 and 5 need a second player involved, and other states
// hide it.
bool FieldAimShown()
{
    const GameFlow& g = GAME_flow();
    if (g.gameState == 1 || g.gameState == 9) return true;
    if (g.gameState != 2 && g.gameState != 3 && g.gameState != 5) return false;
    // Only while the restart's taker and the local user's player in it are
    // different players.
    const Player* taker = RULES_state().restartTaker;
    const Player* mine = HUD_localUserPlayer();
    return taker && mine && taker != mine;
}

// Needs p.actor to be set, which FieldAimedTargets checks. The dashed line, cross and circle go
// into the ground batch that the last line ends.
void FieldAimOf(OnFieldState& f, const Player& p, const COORD3& target)
{
    const COORD3 start = p.actor->RootPosition();
    float a[2] = {}, b[2] = {};
    HUD_projectToScreen(start, a, 0, 0);
    HUD_projectToScreen(target, b, 0, 0);
    const float angle = MATH_atan2Turns(target.x - start.x, target.z - start.z);
    const bool eleven = PAD_isAction11Active(&p);
    // Measured between the projected points, so the same aim can be long enough in a near view and
    // too short in a far one. This hides the line and cross but not the circle below.
    if (HUD_distance2D(b[0] - a[0], b[1] - a[1]) >= f.sources.minimumAimLength) {
        HUD_drawDashedLine(start, target, kAimDash, kAimGap, kAimWidth, eleven ? 0x50ff5f00u : 0x50ffffffu);
        GWLAB::ImageSprite& cross = f.markers[eleven ? kRedCross : kWhiteCross];
        // The size comes from the white cross for both colours, so the mark does not change size
        // when it turns red.
        FieldSquare("cross", cross, target, f.markers[kWhiteCross].GetImageWidth(), angle);
    }
    float distance = 0.0f;
    // Circles the team's player nearest to the target, if he is within reach; the colour follows
    // his own action, not the aiming player's.
    if (const Player* near = TEAM_findNearestPlayer(p.team, target, -1, &distance); near && near->actor && distance <= kAimCircleReach) {
        const bool nearEleven = PAD_isAction11Active(near);
        GWLAB::ImageSprite& circle = f.markers[nearEleven ? kRedCircle : kWhiteCircle];
        FieldSquare("circle", circle, near->actor->RootPosition(), circle.GetImageWidth(), 0.0f);
    }
    GWLAB::groundquad_end();
}

void FieldAimedTargets()
{
    OnFieldState& f = Field();
    if (!f.sources.aimTarget || !FieldAimShown()) return;
    const std::int32_t localUser = Radar::LocalController();
    const BALL_STATE_DEF& ball = BALL_state();
    const Player* holder = ball.possessor;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 11; ++i) {
            const Player* p = TEAM_getRecord(t).players[i];
            if (!p || !p->actor || !p->controller || !p->team) continue;
            // Skips players steered by anyone but the local user.
            if (RMHUD::HUD_userOfController(p) != localUser) continue;
            COORD3 target{};
            if (!f.sources.aimTarget(p, &target)) continue;
            if (HUD_action7Active(p)) {
                // With action 7 active the aim is shown when the ball is free, when he or a
                // teammate holds it, or when he was its last possessor. An opponent on the ball
                // hides it otherwise.
                const bool allowed = !holder || p == holder || p == ball.lastPossessor || (holder->team == p->team);
                if (!allowed) continue;
            }
            FieldAimOf(f, *p, target);
        }
}

void FieldGroundMarker(const Indicator& e)
{
    OnFieldState& f = Field();
    // Reported before the model check, so an observer sees the marker even when no model was made.
    RMHUD::HUD_reportDraw("groundMarker", e.values[1], e.values[3]);
    if (!f.groundMarker) return;
    // Turned about y by value a (turns), then moved to (b, c, d); row vectors.
    const float c = MATH_cosf(e.values[0] * kTurn), s = MATH_sinf(e.values[0] * kTurn);
    // At a quarter turn c is 0 and s is 1, so the model's +x axis points along -z. The last row is
    // the move.
    const float m[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, e.values[1], e.values[2], e.values[3], 1};
    std::memcpy(f.groundMatrix, m, sizeof m);
    f.groundMarker->world = f.groundMatrix;
    SGR_setProjectionMode(kSGRPerspectiveProjection);
    f.groundMarker->Render();
    // HUD_drawSceneIndicators draws in pixel projection, so that mode has to be back before the
    // next indicator.
    SGR_setProjectionMode(kSGRPixelProjection);
}

// Ties the textures to the scene's life: they are loaded after the scene loads and let go with it.
class OnfieldIndicatorsNode final : public GWLAB::SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override { HUD_loadMarkerTextures(1); }
    void Render() override { HUD_drawOnfieldIndicators(); }
    void Release() override { HUD_releaseMarkerTextures(); }
};

GWLAB::SceneObjectNode* MakeOnfieldIndicatorsNode(const char* typeName)
{
    // Returns null when memory runs out instead of throwing.
    return new (std::nothrow) OnfieldIndicatorsNode(typeName);
}

}  // namespace

// Replaces the whole set, so a callback left null in the new one is gone even if it was set
// before.
void SetSources(const Sources& sources) { Field().sources = sources; }
const Sources& CurrentSources() { return Field().sources; }
const OffsideState& Offside() { return Field().offside; }
void ResetOffside() { Field().offside = OffsideState{}; }
void SetGroundObserver(GroundObserver observer) { Field().observer = observer; }

}  // namespace OnField

using OnField::Field;

void HUD_loadMarkerTextures(std::int32_t loadFlag)
{
    static const char* const kFiles[OnField::kMarkerTextures][2] = {
        {"data2/gui/hud/Indicator/whitecircle.fsh", "whit"},
        {"data2/gui/hud/Indicator/redcircle.fsh", "redc"},
        {"data2/gui/hud/Indicator/whitex.fsh", "whit"},
        {"data2/gui/hud/Indicator/redx.fsh", "redx"}};
    auto& f = Field();
    for (int i = 0; i < OnField::kMarkerTextures; ++i) {
        // The old texture goes first, so the function can be called again for a reload.
        f.markers[i].ReleaseTexture();
        f.markers[i].SetImage(kFiles[i][0], kFiles[i][1]);
    }
    f.loadFlag = loadFlag;
}

void HUD_releaseMarkerTextures()
{
    auto& f = Field();
    for (auto& m : f.markers) m.ReleaseTexture();
    f.loadFlag = 0;
}

std::int32_t HUD_markerLoadFlag() { return Field().loadFlag; }

void HUD_createGroundMarker()
{
    auto& f = Field();
    // Makes at most one model until the slot is cleared. If the maker is unset or returns null, a
    // later call tries again.
    if (!f.groundMarker && f.sources.makeGroundMarker) f.groundMarker = f.sources.makeGroundMarker();
}

// The model belongs to the scene that made it; the slot only forgets it.
void HUD_clearGroundMarker() { Field().groundMarker = nullptr; }
bool HUD_hasGroundMarker() { return Field().groundMarker != nullptr; }

void HUD_drawSceneIndicators()
{
    auto& f = Field();
    HUD_beginFrame();
    // The caller's projection mode is saved here and restored at the end. That and popping the
    // transform happen outside the condition, so they also run when nothing is drawn.
    const std::int32_t mode = SGR_getProjectionMode();
    SGR_setProjectionMode(kSGRPixelProjection);
    HUD_pushWideTransform();
    if (!OnField::FieldAsk(f.sources.replayPlaying) && OnField::FieldOption("OPTIONS/VISUALINDICATORS", 1) != 0 &&
        !OnField::FieldAsk(f.sources.paused)) {
        const std::int32_t side = Radar::LocalUserSide();
        const std::int32_t restart = GAME_flow().restartTeam;
        INDICATOR_rewind();
        // Side 2 sees each type 9 marker; sides 0 and 1 see them while their own team has the
        // restart.
        while (const Indicator* e = INDICATOR_next())
            if (e->type == 9 && (side == 2 || (side == 0 && restart == 0) || (side == 1 && restart == 1)))
                OnField::FieldGroundMarker(*e);
    }
    HUD_popWideTransform();
    SGR_setProjectionMode(mode);
}

void HUD_drawOnfieldIndicators()
{
    INDICATOR_rewind();
    while (Indicator* e = INDICATOR_next()) {
        if (e->type == 5)
            OnField::FieldOffsideLines(*e);
        else if (e->type == 19)
            OnField::FieldLandingSpot(*e, 0x66ffc104u);
        else if (e->type == 20)
            OnField::FieldLandingSpot(*e, 0x33ffc104u);
    }
    // Outside the loop, because the aim marks come from the players and must be drawn even when
    // the indicator list is empty.
    OnField::FieldAimedTargets();
}

// Each user owns six consecutive control slots, so user 2 has 12 to 17; the first one holding a
// player wins. Null when the user is outside 0 to 3 or steers nobody.
const Player* HUD_localUserPlayer()
{
    const std::int32_t user = Radar::LocalController();
    if (user < 0 || user > 3) return nullptr;
    for (int k = 0; k < 6; ++k)
        if (const Player* p = CONTROL_slot(user * 6 + k).player) return p;
    return nullptr;
}

bool HUD_mouseAims() { return OnField::FieldAsk(Field().sources.mouseControl); }
bool HUD_action7Active(const Player* p) { return Field().sources.action7Active && Field().sources.action7Active(p); }

// Turns the mouse position into a pitch point, clamps it, projects it back to the screen and
// centres an image there. Draws nothing unless the local user's player is the goalkeeper on task
// 24 or the restart's taker.
void HUD_drawPenaltyAimCursor(GWLAB::ImageSprite& kickerAim, GWLAB::ImageSprite& keeperAim)
{
    const auto* mouse = static_cast<const MOUSE_State*>(MOUSE_getstate(6, nullptr));
    if (!mouse) return;
    float point[3] = {float(mouse->x), float(mouse->y), 0.0f};
    SGR_screenToPitch(point, 1);
    // Clamped on the pitch side, so the cursor stops at the limits however far the mouse goes: 300
    // becomes 205.
    const float x = point[0] < -205.0f ? -205.0f : point[0] > 205.0f ? 205.0f : point[0];
    const float y = point[1] < 0.0f ? 0.0f : point[1] > 139.2f ? 139.2f : point[1];
    float ax = 0, ay = 0, angle = 0;
    HUD_placeAnchor(COORD3{x, y, point[2]}, &ax, &ay, &angle, 0.0f);
    const Player* mine = HUD_localUserPlayer();
    if (!mine || !mine->team) return;
    GWLAB::ImageSprite* image = nullptr;
    if (TEAM_getGoalkeeper(mine->team) == mine && mine->task == 24)
        image = &keeperAim;
    else if (RULES_state().restartTaker == mine)
        image = &kickerAim;
    if (!image) return;
    image->SetScale(1.0f, 1.0f);
    // Moved back by half the image, as it is placed by its corner: at 32 wide and ax 100 it starts
    // at 84.
    RMHUD::HUD_drawAt(*image, image == &keeperAim ? "keeperAim" : "kickerAim", ax - image->GetWidth() * 0.5f,
                      ay - image->GetHeight() * 0.5f);
}

// The offside line is the z of the team's second-last player, or of the ball when that is nearer
// the goal. With end 1, players at 50, 42 and 30 and the ball at 35 give 42; a ball at 45 gives
// 45. Fewer than two usable players also give the ball's z.
float HUD_offsideLineZ(std::int32_t team)
{
    const TEAM_DEF_T& t = TEAM_getRecord(team == 1 ? 1 : 0);
    // Direction word 1: the team's goal is at +z, its line the largest z.
    const float sign = t.end == 1 ? 1.0f : -1.0f;
    bool any = false, second = false;
    float best = 0.0f, next = 0.0f;
    for (const Player* p : t.players) {
        if (!p || !p->actor || p->unavailable || p->team != &t) continue;
        const float v = sign * p->actor->RootPosition().z;
        if (!any || v > best) {
            // The former deepest player becomes the second. A player level with the deepest takes
            // the other branch and counts as second too.
            if (any) next = best, second = true;
            best = v;
            any = true;
        } else if (!second || v > next) {
            next = v;
            second = true;
        }
    }
    const float ballZ = BALL_state().position.z;
    if (!second || next < sign * ballZ) return ballZ;
    return sign * next;
}

// Adds the dashes to the ground batch without ending it; the caller does that, as FieldAimOf does.
void HUD_drawDashedLine(const COORD3& start, const COORD3& end, float dash, float gap, float width, std::uint32_t colour)
{
    for (const HudDash& d : HUD_dashSegments(start, end, dash, gap)) OnField::FieldBand(colour, d.from, d.to, width);
}

void HUD_resetAnchorSlots() { PlayerMarks::ResetSlots(); }
void HUD_enableAnchorSlots()
{
    // Slots are reset before use, so marks kept from before the feature was switched off do not
    // return. Switching off leaves them untouched.
    HUD_resetAnchorSlots();
    Field().anchorSlotsEnabled = true;
}
void HUD_disableAnchorSlots() { Field().anchorSlotsEnabled = false; }
bool HUD_anchorSlotsEnabled() { return Field().anchorSlotsEnabled; }
// Goes through the two functions rather than flipping the flag, so that switching on includes the
// reset.
void HUD_toggleAnchorSlots()
{
    if (HUD_anchorSlotsEnabled())
        HUD_disableAnchorSlots();
    else
        HUD_enableAnchorSlots();
}

namespace RMHUD {
// Must run before a scene asks for a node by this name.
void RegisterOnfieldNode() { GWLAB::RegisterNodeMaker("OnfieldIndicatorsNode", OnField::MakeOnfieldIndicatorsNode); }
}  // namespace RMHUD
