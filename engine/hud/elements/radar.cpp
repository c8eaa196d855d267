// The radar.
#include "engine/hud/elements/radar.h"

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/render/textures/sprites.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

#include <cstdio>

namespace Radar {

namespace {

// Draws the radar from one shared, function-static state that holds the sprites, the current
// layout and the source of the local controller number. Load picks and scales the images, then
// derives the layout from their sizes. Draw derives it again on each call, sets the orientation
// flag, and paints the background, the players and last the ball. DotPlace reads that same shared
// layout, so the flag has to be set before dots are placed. The controller source should be in
// place before Load, which picks the team dot images from the local user's side.
struct RadarSprites {
    GWLAB::ImageSprite background, ball, userMarker, teamDot[2], controlledDot;
    Layout layout{};
    std::int32_t (*localController)() = nullptr;
};

RadarSprites& RadarState()
{
    static RadarSprites radar;
    return radar;
}

// Without a source the local controller is 0, which counts as an ordinary user and not as a
// watcher.
std::int32_t RadarLocalController()
{
    const RadarSprites& r = RadarState();
    return r.localController ? r.localController() : 0;
}

// LayoutFor returns a fresh layout with zeroed dot numbers and orientation, so these are saved
// first and put back. Without that, each Draw would wipe the dot choice made in Load.
void RadarComputeLayout(RadarSprites& r)
{
    const std::int32_t dots[2] = {r.layout.dotNumber[0], r.layout.dotNumber[1]};
    const std::int32_t vertical = r.layout.vertical;
    r.layout = LayoutFor(r.background.GetImageWidth(), r.background.GetImageHeight(), r.ball.GetImageWidth(),
                         r.userMarker.GetImageWidth(), r.teamDot[0].GetImageHeight());
    r.layout.dotNumber[0] = dots[0];
    r.layout.dotNumber[1] = dots[1];
    r.layout.vertical = vertical;
}

}  // namespace

// Sizes are image sizes times 0.8. A background 250 wide gives width 200, innerWidth 189.6 and
// marginX 5.2 on either side.
Layout LayoutFor(float backgroundWidth, float backgroundHeight, float ballWidth, float markerWidth, float dotHeight)
{
    Layout l{};
    const PitchConstants& pitch = PITCH_constants();
    l.width = backgroundWidth * kRadarSpriteScale;
    l.height = backgroundHeight * kRadarSpriteScale;
    l.innerWidth = l.width * 0.948f;
    l.innerHeight = l.height * 0.94f;
    l.marginX = (l.width - l.innerWidth) * 0.5f;
    l.marginY = (l.height - l.innerHeight) * 0.5f;
    // A pitch without a length or width gets scale 0 instead of a division by zero, which puts all
    // points at the start of that axis.
    l.scaleAlong = pitch.length > 0.0f ? l.innerWidth / pitch.length : 0.0f;
    l.scaleAcross = pitch.width > 0.0f ? l.innerHeight / pitch.width : 0.0f;
    const HudScreenBox& box = HUD_screenBox();
    l.x0 = box.bottomCentreX - l.width * 0.5f;
    l.y0 = box.bottomY - l.height;
    // The three half sizes are negative, so adding one moves a centre point to the sprite's
    // corner: a ball image 10 wide gives -4.
    l.halfBall = -ballWidth * kRadarSpriteScale * 0.5f;
    l.halfMarker = -markerWidth * kRadarSpriteScale * 0.5f;
    l.halfDot = -dotHeight * kRadarSpriteScale * 0.5f;
    return l;
}

const Layout& CurrentLayout() { return RadarState().layout; }
// The source is called at each query and its result is not cached, so the function must stay
// callable for as long as it is set.
void SetLocalControllerSource(std::int32_t (*source)()) { RadarState().localController = source; }
std::int32_t LocalController() { return RadarLocalController(); }
bool IsVerticalScheme(std::int32_t scheme) { return scheme == 2 || scheme == 11 || scheme == 12; }

std::int32_t LocalUserSide()
{
    return RMHUD::HUD_userSide(RadarLocalController());
}

// The dot images are chosen only here, so a local user who changes sides keeps the old team dots
// until the next Load.
void Load()
{
    RadarSprites& r = RadarState();
    r.background.ReleaseTexture();
    r.background.SetImage("data2/gui/hud/radar/radar.fsh", nullptr);
    r.ball.ReleaseTexture();
    r.ball.SetImage("data2/gui/hud/radar/ball.fsh", nullptr);
    r.userMarker.ReleaseTexture();
    r.userMarker.SetImage("data2/gui/hud/radar/mini_player.fsh", nullptr);
    Layout& l = r.layout;
    // The local user's team gets player05.fsh and the other team player04.fsh, since the file
    // number is dotNumber + 1. A watcher, or a user with no side, sees the dots as a user of side
    // 0 does.
    if (RadarLocalController() > 3 || LocalUserSide() != 1) {
        l.dotNumber[0] = 4, l.dotNumber[1] = 3;
    } else {
        l.dotNumber[0] = 3, l.dotNumber[1] = 4;
    }
    for (int t = 0; t < 2; ++t) {
        char file[64];
        std::snprintf(file, sizeof file, "data2/gui/hud/radar/player%02d.fsh", l.dotNumber[t] + 1);
        r.teamDot[t].ReleaseTexture();
        r.teamDot[t].SetImage(file, nullptr);
    }
    r.controlledDot.ReleaseTexture();
    r.controlledDot.SetImage("data2/gui/hud/radar/player10.fsh", nullptr);
    // LayoutFor multiplies the image sizes by the same constant, so sprite scale and layout must
    // change together.
    for (GWLAB::ImageSprite* s : {&r.background, &r.ball, &r.userMarker, &r.teamDot[0], &r.teamDot[1], &r.controlledDot})
        s->SetScale(kRadarSpriteScale, kRadarSpriteScale);
    // This reads the image sizes, so it has to follow the SetImage calls.
    RadarComputeLayout(r);
}

// Only textures are released; the layout and the controller source stay in the shared state for
// the next Load.
void Release()
{
    RadarSprites& r = RadarState();
    for (GWLAB::ImageSprite* s : {&r.background, &r.ball, &r.userMarker, &r.teamDot[0], &r.teamDot[1], &r.controlledDot})
        s->ReleaseTexture();
}

// Lying, z = +halfLength falls at the left end and x = -halfWidth at the top. Upright, the same z
// falls at the bottom and the same x at the left. The caller passes the negative half size of the
// sprite it will draw.
void DotPlace(float px, float pz, float half, float* outX, float* outY)
{
    const Layout& l = RadarState().layout;
    const PitchConstants& pitch = PITCH_constants();
    const HudScreenBox& box = HUD_screenBox();
    const float across = l.scaleAcross * (pitch.halfWidth + px);
    const float along = l.scaleAlong * (pitch.halfLength - pz);
    // The upright background is turned a quarter, so its height spans the screen's width: marginY
    // goes with the across axis and marginX with the along axis.
    if (l.vertical) {
        *outX = box.bottomCentreX - l.height * 0.5f + across + l.marginY + half;
        *outY = box.bottomY - along + half - l.marginX - kRadarBottomMargin;
    } else {
        *outX = l.x0 + along + l.marginX + half;
        *outY = l.y0 + across + l.marginY + half - kRadarBottomMargin;
    }
}

void Draw()
{
    RadarSprites& r = RadarState();
    RadarComputeLayout(r);
    // A reference, not a copy: DotPlace reads the shared layout and must see the orientation set
    // below.
    Layout& l = r.layout;
    // Upright for the camera schemes that look along the pitch from one end
    // or from above; lying without a camera system.
    l.vertical = CAMERA_system() && IsVerticalScheme(CAMERA_scheme()) ? 1 : 0;
    const HudScreenBox& box = HUD_screenBox();
    float y = l.y0;
    if (l.vertical) {
        r.background.SetQuarterTurn(1);
        // This puts the centre of the unturned rectangle half the width above the bottom edge.
        // With width 200 and height 120, y is bottom - 160 and the centre lies at bottom - 100, so
        // the turned image reaches down to the bottom edge.
        y = box.bottomY - l.width * 0.5f - l.height * 0.5f;
    } else {
        r.background.SetQuarterTurn(0);
    }
    RMHUD::HUD_drawAt(r.background, "radar", l.x0, y - kRadarBottomMargin);
    const std::int32_t localSide = LocalUserSide();
    const std::int32_t localUser = RadarLocalController();
    for (int t = 0; t < 2; ++t) {
        const TEAM_DEF_T& team = TEAM_getRecord(t);
        for (int i = 0; i < 11; ++i) {
            const Player* p = team.players[i];
            if (!p || !p->actor) continue;
            const COORD3& at = p->actor->RootPosition();
            float x = 0, yy = 0;
            DotPlace(at.x, at.z, l.halfDot, &x, &yy);
            // Players without a controller get the plain team dot and skip the user checks below.
            if (!p->controller) {
                RMHUD::HUD_drawAt(r.teamDot[t], t == 0 ? "dot0" : "dot1", x, yy);
                continue;
            }
            const std::int32_t user = RMHUD::HUD_userOfController(p);
            // With no local side (2) this never matches, so user-controlled players of both teams
            // keep their team dot.
            if (t == localSide)
                RMHUD::HUD_drawAt(r.controlledDot, "controlled", x, yy);
            else
                RMHUD::HUD_drawAt(r.teamDot[t], t == 0 ? "dot0" : "dot1", x, yy);
            // The place is worked out again because the marker's half size differs from the dot's;
            // drawn second, it lies over the dot.
            if (user == localUser) {
                DotPlace(at.x, at.z, l.halfMarker, &x, &yy);
                RMHUD::HUD_drawAt(r.userMarker, "userMarker", x, yy);
            }
        }
    }
    const BALL_STATE_DEF& ball = BALL_state();
    COORD3 b = ball.position;
    // A held ball is shown at its possessor's root position, not at its own.
    if (ball.possessor && ball.possessor->actor) b = ball.possessor->actor->RootPosition();
    const PitchConstants& pitch = PITCH_constants();
    const float along = l.scaleAlong * (pitch.halfLength - b.z);
    const float across = l.scaleAcross * (pitch.halfWidth + b.x);
    // The comparisons are strict, so a ball exactly at z = +halfLength (along = 0) is already left
    // out. Returning here skips nothing else, as the ball is drawn last.
    if (!(l.x0 < l.x0 + along && l.x0 + along < l.x0 + l.width && l.y0 < l.y0 + across &&
          l.y0 + across < l.y0 + l.height))
        return;
    if (l.vertical)
        RMHUD::HUD_drawAt(r.ball, "ball", l.marginY + l.halfBall + across + box.bottomCentreX - l.height * 0.5f,
                    box.bottomY - along - l.marginY + l.halfBall - kRadarBottomMargin);
    else
        RMHUD::HUD_drawAt(r.ball, "ball", l.x0 + along + l.halfBall + l.marginX,
                    l.y0 + across + l.halfBall + l.marginY - kRadarBottomMargin);
}

}  // namespace Radar
