// The HUD's sources in the running match.
#include "engine/bridge/hudsources.h"

#include "engine/bridge/dakmatch.h"
#include "engine/bridge/matchcursor.h"
#include "engine/bridge/matchhooks.h"
#include "engine/bridge/matchtextures.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/onfield.h"
#include "engine/hud/elements/playermarks.h"
#include "engine/hud/elements/tutorialhelp.h"
#include "engine/hud/popup/popup.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/loading.h"
#include "engine/main/matchstep.h"
#include "engine/main/services.h"
#include "engine/platform/settings/settings.h"
#include "platform/base/clocks.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/vectorui/flow/enginehelpers.h"

#include <cstring>
#include <iterator>

namespace GWC {

namespace {

constexpr std::int32_t kHudSessionEntries = 4;

Tarn::CParMatch const* HudRecord() { return DakMatchFactory::Instance().Current(); }

// The record's count comes from the client: it is bounded, not trusted.
std::int32_t HudUsersOf(Tarn::CParMatch const& m)
{
    std::int32_t const n = m.mGameSetup.userCount;
    std::int32_t const most = std::int32_t(std::size(m.users));
    return n < 0 ? 0 : n > most ? most : n;
}

bool HudReplayShowing()
{
    HighlightBuffer const* hb = HIGHLIGHTS_buffer();
    return hb && hb->Playing();
}
bool HudReelRunning() { return Choreo::Replays().reelRunning; }
bool HudChoreoActive() { return Choreo::Queue(0).active || Choreo::Queue(1).active; }
// The local controller is the record's local user (none: -1).
std::int32_t HudLocalController()
{
    Tarn::CParMatch const* m = HudRecord();
    if (!m) return -1;
    std::int32_t const local = m->mGameSetup.localUserIndex;
    return local >= 0 && local < HudUsersOf(*m) ? local : -1;
}
bool HudAction7(Player const* p) { return p && p->controller && PAD_getControl(p->controller, 7) != 0; }
Player const* HudLocalPlayer();
// The pad's mouse flag of the player the local user drives (taken from his
// set-up's mouse setting when he took the player).
bool HudMouseControl() { return PLAYER_isMouseControlled(HudLocalPlayer()); }

// The beginner help's reading of the match: the local user's team is the
// side the record assigns him (-1 for none).
bool HudBeginnerMatch()
{
    Tarn::CParMatch const* m = HudRecord();
    return m && m->isBeginnerMatch != 0;
}
std::int32_t HudLocalTeam()
{
    Tarn::CParMatch const* m = HudRecord();
    std::int32_t const local = HudLocalController();
    if (!m || local < 0) return -1;
    std::int32_t const side = m->users[local].sideAssignment;
    return side == 0 || side == 1 ? side : -1;
}
std::int32_t HudPlayState() { return GAME_flow().gameState; }
bool HudTeamAttacking(std::int32_t team) { return (team == 0 || team == 1) && TEAM_getRecord(team).attacking != 0; }
// 0 nobody has the ball, 1 a player of the team, 2 a player of the other.
std::int32_t HudBallControl(std::int32_t team)
{
    Player const* p = BALL_state().possessor;
    if (!p || !p->team) return 0;
    return p->team->index == team ? 1 : 2;
}
// 1 when the team plays towards +z (it defends the goal at -z).
std::int32_t HudDirectionFlag(std::int32_t team)
{
    return (team == 0 || team == 1) && TEAM_getRecord(team).end == 1 ? 0 : 1;
}

// The player the local user drives: the first of his six controller slots
// that holds one.
Player const* HudLocalPlayer()
{
    std::int32_t const user = HudLocalController();
    if (user < 0 || user > 3) return nullptr;
    for (int k = 0; k < 6; ++k)
        if (Player const* p = CONTROL_slot(user * 6 + k).player) return p;
    return nullptr;
}
bool HudLocalPlayerControlled() { return HudLocalPlayer() != nullptr; }

// The match's developer key for the HUD: the player marks' hop slots,
// disabled when enabled, else reset and enabled.
class HudKeys final : public MAIN_Hud {
public:
    void ToggleWatermark() override { HUD_toggleAnchorSlots(); }
};
HudKeys g_hudKeys;

}  // namespace

bool HudKeyHeld(std::int32_t code)
{
    // The help table's codes index the keyboard state; arrows and other
    // negative codes are never held.
    return code >= 0 && code < OrbaInput::kKeySlots && (OrbaInput::g_lastKeyboardState.keys[code] & 0x80u) != 0;
}

bool HudMouseButton(std::int32_t code)
{
    OrbaInput::MouseState const& m = OrbaInput::g_lastMouseState;
    if (code >= 0 && code <= 2)
        return m.buttons[code] != 0;
    return code == 5 && m.wheel != 0;
}

void HudClientSpriteDraw(std::int32_t item, std::int32_t group, float x, float y, float alpha, std::int32_t count)
{
    // The table's colour factor: white at the HUD's alpha.
    float const a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    std::uint32_t const colour = std::uint32_t(a * 255.0f + 0.5f) << 24 | 0x00FFFFFFu;
    HudImages_Draw(item, group, x, y, colour, count);
}

std::int32_t HudUserCount(Tarn::CParMatch const* record) { return record ? HudUsersOf(*record) : 0; }

char const* HudUserName(Tarn::CParMatch const* record, std::int32_t user)
{
    if (!record || user < 0 || user >= HudUsersOf(*record)) return nullptr;
    // The name tag copies at most the field's 32 characters, so an
    // unterminated name from the client stays within its field.
    return record->users[user].name;
}

std::int32_t HudSessionEntries(Tarn::CParMatch const* record)
{
    std::int32_t const n = HudUserCount(record);
    return n < kHudSessionEntries ? n : kHudSessionEntries;
}

bool HudEntryActive(Tarn::CParMatch const* record, std::int32_t entry)
{
    return entry >= 0 && entry < HudSessionEntries(record) && record->users[entry].name[0] != 0;
}

bool HudOnlineSession(MPPS::DakMppsImpl const& session)
{
    Tarn::CParMatch const* record = session.Record();
    return record && record->mGameSetup.mode == 1 && session.PeerCount() > 0;
}

bool HudPeerEntry(MPPS::DakMppsImpl& session, std::int32_t i, DazuriHud::PeerEntry* out)
{
    if (!out || !HudOnlineSession(session) || i < 0 || i >= session.PeerCount())
        return false;
    MPPS::PeerSlot const& p = session.Peer(i);
    out->name.assign(p.user.name, strnlen(p.user.name, sizeof p.user.name));
    out->side = p.user.sideAssignment;
    out->connected = p.present;
    out->local = p.isLocal;
    const std::int32_t ping = p.isLocal ? 0 : session.GetPeerLinkState(out->name.c_str());
    out->ping = ping > 0 ? ping : 0;
    return true;
}

std::uint32_t HudEarlyExitTime(MPPS::DakMppsImpl const& session, std::uint32_t now)
{
    std::uint32_t at = 0;
    if (session.EarlyExitTime(&at)) return at;
    std::uint32_t const elapsed = session.QuitTimerElapsed(), limit = session.QuitTimerLimit();
    return now + (limit > elapsed ? limit - elapsed : 1u);
}

void InstallHudMatchSources()
{
    MAIN_setHud(&g_hudKeys);
    // The online overlays: the ping meter, the exit hint and the wait box
    // while a peer's pause holds the match.
    DazuriHud::PeerServices& peers = DazuriHud::Peer();
    peers.exists = [] { return HudOnlineSession(MPPS::DakMppsImpl::Instance()); };
    peers.entryCount = [] { return MPPS::DakMppsImpl::Instance().PeerCount(); };
    peers.entry = [](std::int32_t i, DazuriHud::PeerEntry* out) {
        return HudPeerEntry(MPPS::DakMppsImpl::Instance(), i, out);
    };
    peers.connectionType = [](std::int32_t user) -> std::int32_t {
        MPPS::DakMppsImpl& session = MPPS::DakMppsImpl::Instance();
        Tarn::CParMatch const* record = session.Record();
        return record && user >= 0 && user < 6 ? record->users[user].connectionType : 0;
    };
    peers.setupMode = [] {
        Tarn::CParMatch const* record = MPPS::DakMppsImpl::Instance().Record();
        return record ? record->mGameSetup.mode : 0;
    };
    peers.now = [] { return std::uint32_t(GetTickCount()); };
    // The exit hint once leaving is no longer early, and while the local
    // user's pause request found no pauses left; the ticker's margin by the
    // record's game mode.
    peers.earlyExitTime = [] {
        return HudEarlyExitTime(MPPS::DakMppsImpl::Instance(), std::uint32_t(GetTickCount()));
    };
    peers.noPausesLeft = [] { return Choreo::Notice().noPausesLeft; };
    peers.gameMode = [] {
        Tarn::CParMatch const* record = MPPS::DakMppsImpl::Instance().Record();
        return record ? record->mGameSetup.gameMode : 0;
    };
    peers.waitingForPeer = [] { return MPPS::DakMppsImpl::Instance().PausedByPeer(); };

    PlayerMarks::UserNameSource names;
    names.userCount = [] { return HudUserCount(HudRecord()); };
    names.userName = [](std::int32_t u) { return HudUserName(HudRecord(), u); };
    names.sessionEntries = [] { return HudSessionEntries(HudRecord()); };
    names.entryActive = [](std::int32_t e) { return HudEntryActive(HudRecord(), e); };
    // The name tags follow the record's mode, which the client sets and the
    // match's hotkey steps; 4 (the ball possessor's) without a record.
    names.nameTagMode = []() -> std::int32_t {
        Tarn::CParMatch const* m = HudRecord();
        return m ? m->mGameSettings.playerDisplayMode : 4;
    };
    PlayerMarks::SetUserNameSource(names);

    RMHUD::HudSources hud;
    hud.replayShowing = &HudReplayShowing;
    hud.reelRunning = &HudReelRunning;
    hud.nisPlaying = &NIS_isPlaying;
    hud.choreoActive = &HudChoreoActive;
    hud.localController = &HudLocalController;
    RMHUD::SetHudSources(hud);
    // On top of the replay and pause sources the HUD's own set gives.
    OnField::Sources field = OnField::CurrentSources();
    field.action7Active = &HudAction7;
    field.mouseControl = &HudMouseControl;
    OnField::SetSources(field);
    // The tutorial panel, help pages and ability icons come from the
    // client's image table.
    RMHUD::HUD_setClientSpriteDraw(&HudClientSpriteDraw);

    // The popups wait out the loading screen and place their emblems for the
    // screen's shape; their movies and record go through the GUI host.
    PopupMovieServices& popup = POPUP_movieServices();
    popup.loadingScreenUp = [] { return g_loading.active != 0; };
    popup.widescreen = [] { return Settings::Instance().GetInt("OPTIONS/WIDESCREEN") != 0; };

    TutorialHud::Services& tutorial = TutorialHud::TutorialServices();
    tutorial.beginnerHelp = &HudBeginnerMatch;
    tutorial.scriptPlaying = &NIS_isPlaying;
    tutorial.localTeam = &HudLocalTeam;
    tutorial.playState = &HudPlayState;
    tutorial.attacking = &HudTeamAttacking;
    tutorial.ballControl = &HudBallControl;
    tutorial.directionFlag = &HudDirectionFlag;
    tutorial.mouseMode = &HudMouseControl;
    tutorial.controlledPlayer = &HudLocalPlayerControlled;
    tutorial.keyHeld = &HudKeyHeld;
    tutorial.mouseButton = &HudMouseButton;
    // The help pages the help keys toggle in the match's peer session.
    tutorial.runState = [] { return g_backEnd.mode; };
    tutorial.helpShown = &MatchHelpOverlayShown;
    tutorial.helpPage = &MatchHelpOverlayPage;
}

}  // namespace GWC
