#include "engine/bridge/matchcursor.h"

#include "engine/bridge/dakmatch.h"
#include "engine/bridge/net/peersession.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputstep.h"
#include "engine/main/loading.h"
#include "engine/main/matchstep.h"
#include "engine/main/services.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/sgrview.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/player.h"

#include <iterator>

namespace GWC {

int LocalUserUsesMouse(Tarn::CParMatch const* record)
{
    if (!record)
        return -1;
    // The index comes with the client's record: it is checked, not trusted.
    std::int32_t const local = record->mGameSetup.localUserIndex;
    if (local < 0 || local >= std::int32_t(std::size(record->users)))
        return -1;
    return record->users[local].useMouse != 0 ? 1 : 0;
}

namespace {

// The player the local user's keyboard pad (device slot 2) controls.
Player const* KeyboardPadPlayer()
{
    std::int32_t const record =
        OrbaInput::GetPadRecordIndex(OrbaInput::kSlotKeyboardPad, OrbaInput::InputStepServices::Current().LocalUser());
    return record >= 0 && record < kControllerSlots ? CONTROL_slot(record).player : nullptr;
}

// The match frame draws into a view.
bool FrameView()
{
    GWGL::View const* v = SGR_currentView();
    return v && v->viewport.width > 0 && v->viewport.height > 0;
}

// What the keyboard played as a pad reads of the match: the front end, the
// loading screen, a script or a replay on screen, the match's flags and
// restart, the screen's size, the pointer's ground point and the controlled
// player's screen point through the frame's camera, the set piece's taker,
// the pitch and the local user of the match record (its mouse and
// team-leader bytes).
class MatchKeyboardPad final : public OrbaInput::KBMousePadContext {
public:
    bool ReplayPresentation() override
    {
        return MAIN_presentation().HighlightPlaying() || MAIN_presentation().ReplaySequenceRunning();
    }
    // Without a view (a headless match) there is no ground point (the
    // last one is kept) and no player on the screen.
    bool ProjectToGround(float sx, float sy, float& gx, float& gz) override
    {
        if (!FrameView())
            return false;
        float point[3] = {sx, sy, 0};
        SGR_screenToPitch(point, 0);
        gx = point[0];
        gz = point[2];
        return true;
    }
    bool ControlledPlayerOnScreen(float& sx, float& sy) override
    {
        Player const* p = KeyboardPadPlayer();
        if (!p || !FrameView())
            return false;
        COORD3 const at = p->Position();
        float const world[3] = {at.x, at.y, at.z};
        float screen[4];
        SGR_worldToScreen(world, screen);
        sx = screen[0];
        sy = screen[1];
        return true;
    }
    bool TakerIsTeammate() override
    {
        Player const* p = KeyboardPadPlayer();
        Player const* taker = RULES_currentRestartTaker();
        return p && taker && p->team == taker->team;
    }
    float PitchHalfLength() override { return PITCH_constants().halfLength; }
    float PitchHalfWidth() override { return PITCH_constants().halfWidth; }
    bool FrontEnd() override { return g_mainFrontEnd != 0; }
    bool LocalPadUsesMouse() override { return LocalUserUsesMouse(MAIN_matchRecord()) == 1; }
    bool LoadingScreenShown() override { return g_loading.active != 0; }
    bool PresentationScriptPlaying() override { return NIS_isPlaying(); }
    std::uint32_t MatchFlags() override { return MAIN_matchFlow().MatchFlags(); }
    std::int32_t RestartKind() override { return MAIN_matchFlow().RestartKind(); }
    std::int32_t ScreenWidth() override { return MAIN_renderHost().ScreenWidth(); }
    std::int32_t ScreenHeight() override { return MAIN_renderHost().ScreenHeight(); }
    bool HasMatchRecord() override { return MAIN_matchRecord() != nullptr; }
    bool LocalTeamLeader() override
    {
        Tarn::CParMatch const* record = MAIN_matchRecord();
        if (!record)
            return true;
        std::int32_t const local = record->mGameSetup.localUserIndex;
        if (local < 0 || local >= std::int32_t(std::size(record->users)))
            return true;
        return record->users[local].teamLeader != 0;
    }
};

MatchKeyboardPad g_keyboardPad;

} // namespace

void EndMatchOnWindowClose()
{
    MPPS::DakMppsImpl::Instance().CloseConnections();
    if (Tarn::CParMatch* record = MAIN_matchRecord()) {
        record->mGameSetup.sessionAborted = 0;
        record->eState = 1;
    }
}

void InstallMatchCursorQuery()
{
    SHELL_setMatchMouseQuery([] { return LocalUserUsesMouse(DakMatchFactory::Instance().Current()); });
    OrbaInput::KBMousePadContext::Install(&g_keyboardPad);
    SHELL_Hooks hooks = SHELL_hooks();
    hooks.endPeerSession = EndMatchOnWindowClose;
    SHELL_setHooks(hooks);
}

}  // namespace GWC
