// The battle simulation screen and its three ways out.
#include "client/screens/results/battlesimulation.h"

#include "client/bridge/battlecontext.h"
#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/soundman.h"
#include "client/net/packet.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/results/resultrecord.h"
#include "client/ui/common/screens.h"
#include "client/screens/league/battlereportpane.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/chat/roomchat.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/common/screenswitch.h"
#include "engine/interface/parmatch.h"

#include <cstring>

// Moves a battle's result between the packet record and the battle context, and runs the screen
// that displays it. An incoming result is read into a record, converted and stored in the shared
// CBattleGameContext. OnInitialUpdate starts the timer and the report. The action button and the
// timer both lead to Finish, which converts the context's result back into a record and sends it
// through the result screen. The leave message skips Finish and goes straight to the lobby.
SMatchResultRecord BattleResultRecord(BattleResult const& r)
{
    SMatchResultRecord out;
    out.a = r.id1;
    out.b = r.id2;
    out.c = static_cast<std::uint8_t>(r.code);
    out.d = static_cast<std::uint8_t>(r.flag);
    out.e = static_cast<std::uint8_t>(r.kind);
    for (int s = 0; s < 2; ++s) {
        BattleTeamResult const& side = r.sides[s];
        SResultTeamRecord& team = out.teams[s];
        team.teamId = side.words[0];
        team.values[0] = side.words[1];
        team.values[1] = side.words[2];
        // The statistics are copied as raw bytes, so a size change on either side must stop the
        // build here. BattleResultOf copies the other way and relies on this same check.
        static_assert(sizeof team.stats == sizeof side.stats);
        std::memcpy(team.stats, side.stats.data(), sizeof team.stats);
        team.players = side.players;
        team.extra = side.results;
    }
    out.block = r.summary;
    out.goals = r.scoring;
    out.cards = r.bookings;
    out.otherEvents = r.injuries;
    out.substitutions = r.substitutions;
    return out;
}

// Mirrors BattleResultRecord field by field, so a field added to one must be added to the other or
// it is lost on the way from message 70 to message 73.
BattleResult BattleResultOf(SMatchResultRecord const& in)
{
    BattleResult r;
    r.id1 = in.a;
    r.id2 = in.b;
    r.code = in.c;
    // Any non-zero byte becomes 1, so a 7 that was read in goes back out as 1.
    r.flag = in.d != 0;
    r.kind = in.e;
    for (int s = 0; s < 2; ++s) {
        SResultTeamRecord const& team = in.teams[s];
        BattleTeamResult& side = r.sides[s];
        side.words[0] = team.teamId;
        side.words[1] = team.values[0];
        side.words[2] = team.values[1];
        std::memcpy(side.stats.data(), team.stats, sizeof team.stats);
        side.players = team.players;
        side.results = team.extra;
    }
    r.summary = in.block;
    r.scoring = in.goals;
    r.bookings = in.cards;
    r.injuries = in.otherEvents;
    r.substitutions = in.substitutions;
    return r;
}

void ReadBattleResult(CInPacket& packet)
{
    // Reading goes into a local record first, so SetResult is reached only after the whole body
    // has been read.
    SMatchResultRecord record;
    ReadMatchResultRecord(packet, record);
    CBattleGameContext::GetInstance()->SetResult(BattleResultOf(record));
}

CBattleSimulationPane::CBattleSimulationPane() : CPartedPane(kBattleSimulationLayout, kBattleSimulationFlags)
{
    // Both line-ups are the same class. They differ only by child id until OnInitialUpdate gives
    // each its side.
    RegisterChildCreator(&NewPane<PBattleSimulStarting>, SStaticID {kBattleLineUpChild0});
    RegisterChildCreator(&NewPane<PBattleSimulStarting>, SStaticID {kBattleLineUpChild1});
    RegisterChildCreator(&NewPane<PBattleSimulReport>, SStaticID {kBattleReportChild});
    RegisterChildCreator(&NewPane<PRoomChattingImpl>, SStaticID {kBattleChatChild});
}

int CBattleSimulationPane::OnInitialUpdate()
{
    CSoundMan::GetInstance()->StopMusic();
    // The room's chat goes on here; blank lines push the room's last
    // lines out of view.
    if (auto* chat = GetChild<PRoomChattingImpl>(kBattleChatChild)) {
        chat->Show(1, 0);
        chat->PushBlankLines();
    }
    SetTimer(kBattleSimulationTimer, static_cast<int>(kBattleSimulationMs), 0);
    // The base's return value is kept and handed back at the end, after the line-ups and the
    // report have been set up.
    const int r = CPartedPane::OnInitialUpdate();
    // The line-ups first: the report starts from what they show.
    for (int side = 0; side < 2; ++side)
        if (auto* lineUp = GetChild<PBattleSimulStarting>(side == 0 ? kBattleLineUpChild0 : kBattleLineUpChild1))
            lineUp->SetSide(side);
    // An event is the local user's when its side is non-zero exactly when
    // the local user is the room's master.
    SetBattleReportHost({[] {
                             // The context is read each time the report asks, not captured here.
                             // With the host and the local user both 7001, a goal of side 1 is the
                             // user's own; with host 7002 it is the opponent's.
                             CGameContext const* ctx = CGameContext::GetInstance();
                             return static_cast<long>(ctx->hostUsn) == ctx->LocalUsn();
                         },
                         nullptr, [] {
                             if (CMainBar* bar = CMainBar::GetInstance())
                                 bar->SetActionButton(kBattleDoneButtonMode, 0);
                         }});
    if (auto* report = GetChild<PBattleSimulReport>(kBattleReportChild))
        report->StartReport();
    CGameContext const* ctx = CGameContext::GetInstance();
    LogInfo("[CBattleSimulationPane] shown; the local user %s the room's master",
            static_cast<long>(ctx->hostUsn) == ctx->LocalUsn() ? "is" : "is not");
    return r;
}

void CBattleSimulationPane::RestoreSound()
{
    CSoundMan* sound = CSoundMan::GetInstance();
    sound->SetLobbyMusicAllowed(true);
    sound->ResumeMusic();
    // Without options the volumes stay as they are. Otherwise each setting is scaled by ten, so a
    // menu setting of 7 gives 70.
    if (CDynOptions* o = CDynOptions::Instance()) {
        sound->SetMusicVolume(10 * o->menu);
        sound->SetEffectVolume(10 * o->effect);
    }
}

void CBattleSimulationPane::Finish(bool timedOut)
{
    // The switch below closes this screen.
    ZRef<CBattleSimulationPane> hold(this);
    RestoreSound();
    // Stopped before the screen changes, so an ending by the button is not followed by a second
    // one from the timer.
    KillTimer(kBattleSimulationTimer);
    CBattleGameContext* battle = CBattleGameContext::GetInstance();
    // Taken before the bonuses are added and the screens change, so both endings report the value
    // held on entry.
    const auto points = static_cast<std::uint32_t>(battle->battleValue);
    // This must come before the result is converted below. With a score of 2 and a running total
    // of 1, the timer reports 3 goals and the button 2.
    if (timedOut)
        battle->AddSideBonuses();
    Close();
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        if (Tarn::CParMatch* m = bridge->CurrentMatch())
            m->status = 0;
    CResultPane* result = OpenResultScreen(false);
    // Without a result screen nothing is sent, though the sound is already restored and the timer
    // stopped.
    if (!result)
        return;
    result->SetEndState(0);
    IResultHost& host = ResultHost();
    LogInfo("[CBattleSimulationPane] finished%s: %u battle points to the result screen (73)", timedOut ? " by the time" : "",
            points);
    SendSimulatedResult(result, BattleResultRecord(battle->result), points, static_cast<std::uint8_t>(host.LocalSide()),
                        static_cast<std::uint8_t>(host.SeriesOwnWins()));
}

int CBattleSimulationPane::OnAppEvent2050(std::uint32_t)
{
    Finish(false);
    return 1;
}

void CBattleSimulationPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kBattleSimulationTimer) {
        // Finish closes this pane, so the base handler is not called for this timer.
        Finish(true);
        return;
    }
    CPartedPane::OnTimer(id, value);
}

int CBattleSimulationPane::OnPacket(int type, CInPacket& packet)
{
    // The base gets each packet first, and one it handles never reaches the leave check.
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    if (type != kBattleLeaveMessage)
        return 0;
    // Leaving repeats only the sound and timer cleanup from Finish. No bonuses are added and the
    // match status is left alone.
    RestoreSound();
    KillTimer(kBattleSimulationTimer);
    SwitchToMultiPlayPane();
    return 1;
}

namespace {

CPane* NewBattleSimulation()
{
    ZRef<CBattleSimulationPane> s = new CBattleSimulationPane();
    // Gives null when Create fails. The plain pointer holds no reference of its own, so something
    // else must keep the pane alive after this returns.
    return s->Create(0) ? s.get() : nullptr;
}

}  // namespace

CBattleSimulationPane* SwitchToBattleSimulationPane()
{
    // The cast depends on the class test and the creator both naming CBattleSimulationPane, so
    // change them together.
    return static_cast<CBattleSimulationPane*>(
        SwitchMainScreen(&IsPaneOfClass<CBattleSimulationPane>, &NewBattleSimulation));
}
