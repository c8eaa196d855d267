#include "engine/bridge/matchcursor.h"

#include "engine/bridge/dakmatch.h"
#include "engine/bridge/net/peersession.h"
#include "engine/main/gameloop.h"
#include "engine/main/loading.h"
#include "engine/main/matchstep.h"
#include "engine/main/services.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/presentation/script/scriptengine.h"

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

// What the keyboard played as a pad reads of the match: the front end, the
// loading screen, a script on screen, the match's flags, the screen's size
// and the local user of the match record (its mouse and team-leader bytes).
// The pointer's ground point and the controlled player's screen point need
// the renderer's projection, which it does not offer: without them the pad
// does not steer by the mouse (its pointer actions are still read).
class MatchKeyboardPad final : public OrbaInput::KBMousePadContext {
public:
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
