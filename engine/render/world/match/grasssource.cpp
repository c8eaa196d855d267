// The pitch grass's view of the live match.
#include "engine/render/world/match/grasssource.h"

#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/game/game.h"

namespace GWLAB {
namespace {

FinGrassPresentation MatchPresentation()
{
    FinGrassPresentation p;
    p.sequence = NIS_isPlaying();
    p.replay = matchscene_replayPlaying();
    p.cameraKind = CAMERA_scheme();
    p.cameraMode = CAMERA_mode();
    // An online match's saved highlight played back while the match goes on
    // is the online replay, on the match's live timeline.
    std::int32_t seconds = 0, home = 0, away = 0;
    p.onlineReplay = p.liveTimeline = WV_services().OnlineReplayClock(&seconds, &home, &away);
    return p;
}

// The clock's ticks, 50 a second.
float MatchSeconds() { return float(GAME_flow().tick) / 50.0f; }

}  // namespace

void ConnectGrassToMatch(bool on)
{
    fingrass_setPresentationSource(on ? MatchPresentation : nullptr);
    fingrass_setClockSource(on ? MatchSeconds : nullptr);
    if (on)
        fingrass_updateScreenCopy();
    else
        fingrass_releaseScreenCopy();
}

}  // namespace GWLAB
