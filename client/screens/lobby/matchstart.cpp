// The room match start, the tutorial match and its report, and the room
// slot test.
#include "client/screens/lobby/matchstart.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/core/app/soundman.h"
#include "client/core/framework/zexception.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/matchhelpers.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/panes/paneman.h"
#include "engine/interface/parmatch.h"
#include "platform/base/utf.h"
#include "platform/imm/imm.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <cstdio>

namespace {

// Hands the client to the match engine and takes it back, reaching the rest of the client through
// the replaceable host in `g_host`. StartMatch and RunTutorialMatch share one order: save the
// input state, pause the music, run, resume the music, ask to quit if the socket is gone, take one
// receive step, restore the input state. StartMatch adds the still picture, the marker file, the
// after-match report and the result screen. RunTutorialMatch instead builds message 81 from the
// last match record; its fields carry no tags, so their order and widths are the format.
IMatchStartHost g_defaultHost;
IMatchStartHost* g_host = &g_defaultHost;

// Player entries and extra values of a team block.
constexpr std::size_t kSummaryPlayerBytes = 224;
constexpr std::size_t kSummaryRawBytes = 76;
constexpr int kMaxSummaryPlayers = 30;

// Null before there is an application object; the input calls below then get a null window.
HWND MainWindow()
{
    CClientApp* app = GetClientApp();
    return app ? app->MainWindow() : HWND {};
}

// Adds the slash only where it is missing. An empty folder gives the bare file name, which is
// relative to the working directory.
std::string MarkerPath(IMatchStartHost& host)
{
    std::string folder = host.MarkerFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + kPvpMarkerFile;
}

// Sends the bytes as they lie in memory, so the layout of the source struct is part of the
// message. The size assertions at the callers guard against a struct that changes under it.
void PutRaw(CSendPacket& p, void const* data, std::size_t n)
{
    auto const* b = static_cast<std::uint8_t const*>(data);
    for (std::size_t i = 0; i < n; ++i)
        p.WriteU8(b[i]);
}

void PutTeam(CSendPacket& p, Tarn::STeam const& t)
{
    p.WriteU32(static_cast<std::uint32_t>(t.leagueId));
    p.WriteU32(static_cast<std::uint32_t>(t.dbId));
    p.WriteU32(static_cast<std::uint32_t>(t.countryID));
    static_assert(sizeof t.teamStats == 100);
    PutRaw(p, &t.teamStats, sizeof t.teamStats);
    // The clamped number is both the count byte and the loop bound, so the reader finds exactly as
    // many entries as announced: 35 goes out as 30, -1 as 0.
    const int players = std::clamp(t.numPlayers, 0, kMaxSummaryPlayers);
    p.WriteU8(static_cast<std::uint8_t>(players));
    // Only the first 224 bytes of a player are sent; a longer record loses its tail, and a shorter
    // one must not compile because the copy would run past it.
    static_assert(sizeof(Tarn::SPlayer) >= kSummaryPlayerBytes);
    for (int i = 0; i < players; ++i)
        PutRaw(p, &t.players[i], kSummaryPlayerBytes);
    // The count of the slots that follow. It is a literal while the loop walks the whole array, so
    // a new array length needs a new number here too.
    p.WriteU8(4);
    for (std::int32_t slot : t.dekeSlot)
        p.WriteU32(static_cast<std::uint32_t>(slot));
}

} // namespace

// 'M' is 77 and 77 % 5 is 2, so it would pass as a playing slot without its own test; likewise 101
// leaves 1 and is stopped by the upper limit. A negative code keeps its sign in the remainder (-4
// % 5 is -4) and so never matches.
bool IsPlayingSlot(std::int8_t code)
{
    if (code == 'M' || code > 100)
        return false;
    const int r = code % 5;
    return r == 1 || r == 2 || r == 3;
}

bool MarksPvpMatches(int nation) { return nation == 1 || (nation >= 4 && nation <= 7); }

// ------------------------------------------------------------------ host

SInputContext IMatchStartHost::SaveInputContext()
{
    return {static_cast<std::uintptr_t>(ImmGetContext(MainWindow())), platform::ImeRecord().textInput};
}

// Counterpart of SaveInputContext: the context taken there is released here, after it is tied to
// the window again, so each saved state is to be restored once.
void IMatchStartHost::RestoreInputContext(SInputContext const& saved)
{
    const HWND window = MainWindow();
    ImmAssociateContext(window, static_cast<HIMC>(saved.context));
    platform::ImeEnableTextInput(saved.textInput);
    ImmReleaseContext(window, static_cast<HIMC>(saved.context));
}

void IMatchStartHost::PauseMusic()
{
    if (CSoundMan* s = CSoundMan::Published())
        s->PauseMusic();
}

void IMatchStartHost::ResumeMusic()
{
    if (CSoundMan* s = CSoundMan::Published())
        s->ResumeMusic();
}

void IMatchStartHost::EmptyImageCache()
{
    if (CCanvasLib* lib = CCanvasLib::Published())
        lib->Release(nullptr);
}

CPane* IMatchStartHost::Root() { return CPaneMan::PublishedRoot(); }
int IMatchStartHost::Nation() { return GetNationCode(); }

// The result screens replace these three when they register (the lobby
// alone has no result screen to open).
CPane* IMatchStartHost::PrepareResultScreen(int flag)
{
    // The null return makes StartMatch leave out its whole result step.
    LogInfo("[StartMatch] no result screen to prepare (flag %d)", flag);
    return nullptr;
}
void IMatchStartHost::SetResultStatus(CPane*, int) {}
void IMatchStartHost::ShowResult(CPane*, int status, int resultKind)
{
    LogInfo("[StartMatch] result status %d, kind %d", status, resultKind);
}

// The co-op check of the own slot record and the user's online-series flag
// have no source in this client: neither holds, so the flag follows the
// slot code and the PvP flags.
bool IMatchStartHost::MySlotRecordCheck() { return false; }
bool IMatchStartHost::MyMatchFlag() { return false; }
int IMatchStartHost::MySlot() { return CGameContext::GetInstance()->GetMySlot(); }
bool IMatchStartHost::PvpMatch() { return CGameContext::GetInstance()->roomFlagA != 0; }
bool IMatchStartHost::SecondMatchFlag() { return CGameContext::GetInstance()->roomFlagB != 0; }

std::string IMatchStartHost::MarkerFolder()
{
    return platform::Utf16ToUtf8(GetUserDataFolder());
}

// The bridge takes the result kind first, unlike this method; all three are int pointers, so the
// compiler would not notice a swap. Without a bridge it returns 3 and the caller's presets stay as
// they were.
int IMatchStartHost::RunMatch(int* status, int* errorCode, int* resultKind)
{
    CGWCSystem* bridge = CGWCSystem::GetInstance();
    return bridge ? bridge->OBStartMatch(resultKind, status, errorCode) : 3;
}

void IMatchStartHost::SendAfterGameReport(int status, int errorCode)
{
    // Kind 1 here is what the room match has always sent, although the
    // report's kind 1 names a tutorial match; kept until the server side
    // says which it reads.
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->SendAfterGameReport(true, status, errorCode);
}

void IMatchStartHost::AssignControllers(int setup)
{
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ApplyControllerMapping(setup != 0);
}

// A missing connection counts the same as a closed socket, so both lead the callers to Quit.
bool IMatchStartHost::Connected()
{
    IClientConnection* c = GetClientConnection();
    return c && c->GetSocket() != ws::INVALID_SOCKET;
}

void IMatchStartHost::Receive()
{
    if (IClientConnection* c = GetClientConnection())
        c->OnReceive(0);
}

void IMatchStartHost::Quit() { RequestAppQuit(); }

bool IMatchStartHost::TutorialIsMainScreen() { return IsMainScreenOf(EMainScreen::Tutorial, GetMainScreen()); }

Tarn::CParMatch const* IMatchStartHost::LastMatch()
{
    CGWCSystem* bridge = CGWCSystem::GetInstance();
    return bridge ? bridge->LastMatch() : nullptr;
}

bool IMatchStartHost::LocalTeamFirst() { return CGameContext::GetInstance()->GetMyGroup() <= 0; }
// A negative group becomes 0 here and below, since the sides go out as single bytes and -1 would
// arrive as 255. LocalTeamFirst agrees with this: any group up to 0 means the first team.
int IMatchStartHost::LocalSide() { return std::max(CGameContext::GetInstance()->GetMyGroup(), 0); }
int IMatchStartHost::OtherSide() { return std::max(CGameContext::GetInstance()->GetOpponentGroup(), 0); }

void IMatchStartHost::Send(CSendPacket const& packet)
{
    LobbyHost().Send(packet);
}

// Null brings the default host back. The pointer is not owned, so a caller must reset it before
// its host is destroyed.
void SetMatchStartHost(IMatchStartHost* host) { g_host = host ? host : &g_defaultHost; }
IMatchStartHost& MatchStartHost() { return *g_host; }

// ------------------------------------------------------------------ match

void StartMatch()
{
    IMatchStartHost& host = MatchStartHost();
    const SInputContext input = host.SaveInputContext();
    host.PauseMusic();
    host.EmptyImageCache();
    // The still picture goes up before the full screens close, and it stays until CloseFakePanes
    // after the run.
    if (CPane* root = host.Root()) {
        ShowFakePane(root);
        CloseAllFullScreens(root);
    }

    // The first check that holds decides. The slot record forces 0 whatever the others say; slot 6
    // (6 % 5 is 1) gives 1 even outside PvP; slot 'M' in a PvP match leaves the choice to
    // SecondMatchFlag.
    int flag = 0;
    if (host.MySlotRecordCheck())
        flag = 0;
    else if (host.MyMatchFlag())
        flag = 1;
    else if (IsPlayingSlot(static_cast<std::int8_t>(host.MySlot())))
        flag = 1;
    else if (!host.PvpMatch())
        flag = 0;
    else
        flag = host.SecondMatchFlag() ? 1 : 0;
    // Made before the run but not filled until the end, when the outcome is known.
    CPane* result = host.PrepareResultScreen(flag);

    // Worked out once and kept, so that the creation and the removal agree even if the room's
    // flags change during the match.
    const bool marks = host.PvpMatch() && MarksPvpMatches(host.Nation());
    const std::string marker = MarkerPath(host);
    if (marks) {
        // Created (always anew) and closed at once: only its being there
        // while the match runs tells.
        if (FILE* f = std::fopen(marker.c_str(), "w+b"))
            std::fclose(f);
        else
            LogError("[StartMatch] cannot create %s", marker.c_str());
    }
    // The run may leave these untouched, for example when there is no bridge; the report and the
    // result screen then see the presets.
    int status = kMatchStatusPreset, errorCode = 0, resultKind = kMatchResultKindPreset;
    int run = host.RunMatch(&status, &errorCode, &resultKind);
    // Any run that returns removes the file, whatever its status, so a file left behind means the
    // process ended during the match.
    if (marks)
        std::remove(marker.c_str());
    // The root is asked for again instead of trusting the pointer from before the run.
    if (CPane* root = host.Root())
        CloseFakePanes(root);
    // Sent ahead of the receive step, which can throw on a lost connection; the report has gone
    // out by then.
    host.SendAfterGameReport(status, errorCode);
    host.ResumeMusic();
    // This only requests the end of the application. The function carries on, so the receive step
    // and the clean-up below still happen.
    if (!host.Connected())
        host.Quit();
    try {
        host.Receive();
    } catch (ZException const& e) {
        // Only the lost connection is absorbed; any other code goes on to the caller.
        if (e.GetCode() != ZEXC_CONNECTION_LOST)
            throw;
        // Replaces the engine's own return value, which is otherwise only logged, so that the
        // screen gets its status but no result is shown.
        run = kMatchConnectionLost;
    }
    host.RestoreInputContext(input);
    LogInfo("[StartMatch] run %d, status %d, kind %d", run, status, resultKind);
    if (result) {
        result->UpdateAll();
        host.SetResultStatus(result, status);
        if (run != kMatchConnectionLost)
            host.ShowResult(result, status, resultKind);
    }
}

// ------------------------------------------------------------------ tutorial

SMatchOutcome MatchOutcome(Tarn::CParMatch const& m, bool localFirst, int localSide, int otherSide, int status)
{
    // Everything in the outcome is seen from the local team. With `localFirst` false, `mine` is
    // the record's second team, so a 2:1 record becomes 1 for and 2 against.
    Tarn::STeamStats const& mine = m.teams[localFirst ? 0 : 1].teamStats;
    Tarn::STeamStats const& theirs = m.teams[localFirst ? 1 : 0].teamStats;
    SMatchOutcome o;
    o.localSide = static_cast<std::uint8_t>(localSide);
    o.otherSide = static_cast<std::uint8_t>(otherSide);
    o.goalsFor = static_cast<std::uint32_t>(mine.numGoals);
    o.goalsAgainst = static_cast<std::uint32_t>(theirs.numGoals);
    // A level score is decided by the shoot-out's goals, which a played
    // shoot-out counts in the penalty goals alone.
    o.result = static_cast<std::uint8_t>(MatchResultOf(mine.numGoals, theirs.numGoals, m.mGameWentToPenaltyKicks != 0,
                                                       mine.numPenaltyGoals, theirs.numPenaltyGoals));
    o.shotsFor = static_cast<std::uint32_t>(mine.numShotsOnGoal);
    o.shotsAgainst = static_cast<std::uint32_t>(theirs.numShotsOnGoal);
    o.moreFor = static_cast<std::uint32_t>(mine.numShotAttempts);
    o.moreAgainst = static_cast<std::uint32_t>(theirs.numShotAttempts);
    o.exitReason = static_cast<std::uint8_t>(status);
    // Either extra time or a shoot-out sets it; the two are not told apart.
    o.flag = (m.mGameWentToExtraTime || m.mGameWentToPenaltyKicks) ? 1 : 0;
    return o;
}

void AppendMatchSummary(CSendPacket& p, Tarn::CParMatch const& m, bool localFirst)
{
    p.WriteU32(static_cast<std::uint32_t>(m.mGameType));
    p.WriteU32(static_cast<std::uint32_t>(m.mMatchImportance));
    // The teams below are written local first, so this byte is what tells the reader whether that
    // is also the record's order.
    p.WriteU8(localFirst ? 1 : 0);
    p.WriteU8(m.resultValue != 0 ? 1 : 0);
    p.WriteU8(m.serviceFlag);
    PutTeam(p, m.teams[localFirst ? 0 : 1]);
    PutTeam(p, m.teams[localFirst ? 1 : 0]);
    // Keeps the raw copy below inside the settings struct; a struct under 76 bytes would make it
    // read beyond its end.
    static_assert(sizeof m.mDifficultySettings >= kSummaryRawBytes);
    PutRaw(p, &m.mDifficultySettings, kSummaryRawBytes);
    // The four lists: the result counts as one 28-byte entry, the result
    // items as 12-byte entries; the record holds no 8- and 12-byte lists of
    // the other two kinds.
    static_assert(sizeof m.resultCounts == 28);
    p.WriteU8(1);
    PutRaw(p, m.resultCounts, sizeof m.resultCounts);
    // Limited by how many 12-byte entries the array can hold. A negative count becomes 0, which
    // still writes the count byte and then no entries.
    const int items = std::clamp(m.resultEntryCount, 0, static_cast<int>(sizeof m.resultItems / 12));
    p.WriteU8(static_cast<std::uint8_t>(items));
    PutRaw(p, m.resultItems, static_cast<std::size_t>(items) * 12);
    p.WriteU8(0);
    p.WriteU8(0);
}

void AppendMatchResult(CSendPacket& p, SMatchOutcome const& o)
{
    // The block is 29 bytes: three single bytes, six 32-bit values, then two single bytes.
    p.WriteU8(o.localSide);
    p.WriteU8(o.otherSide);
    p.WriteU8(o.result);
    p.WriteU32(o.goalsFor);
    p.WriteU32(o.goalsAgainst);
    p.WriteU32(o.shotsFor);
    p.WriteU32(o.shotsAgainst);
    p.WriteU32(o.moreFor);
    p.WriteU32(o.moreAgainst);
    p.WriteU8(o.exitReason);
    p.WriteU8(o.flag);
    // The text lookup takes only 0 to 2, so a larger result is logged as a draw while the packet
    // keeps the original value.
    LogInfo("Match Result : MyTeam[%d] YrTeam[%d] Result[%s], GF[%d], GA[%d], SF[%d], SA[%d], Exit[%s]",
            o.localSide, o.otherSide, MatchResultText(o.result < 3 ? o.result : 1), int(o.goalsFor),
            int(o.goalsAgainst), int(o.shotsFor), int(o.shotsAgainst), ExitReasonText(o.exitReason));
}

void RunTutorialMatch(std::uint32_t stage, int controllerSetup)
{
    IMatchStartHost& host = MatchStartHost();
    const SInputContext input = host.SaveInputContext();
    host.PauseMusic();
    // The controllers have to be assigned before the run, since RunMatch does not return until the
    // match is over.
    host.AssignControllers(controllerSetup);
    int status = kMatchStatusPreset, errorCode = 0, resultKind = kMatchResultKindPreset;
    // The return value is not used; the report takes its exit reason from `status`.
    host.RunMatch(&status, &errorCode, &resultKind);
    host.ResumeMusic();
    if (!host.Connected())
        host.Quit();
    try {
        host.Receive();
    } catch (ZException const& e) {
        // Unlike in StartMatch, nothing is noted for a lost connection, so the report below is
        // still built and sent.
        if (e.GetCode() != ZEXC_CONNECTION_LOST)
            throw;
    }
    host.RestoreInputContext(input);
    // Checked after the input state is back, so leaving early does not lose it.
    if (!host.TutorialIsMainScreen())
        return;
    Tarn::CParMatch const* m = host.LastMatch();
    if (!m) {
        LogError("[RunTutorialMatch] no match record to report");
        return;
    }
    // Shared by the summary and the outcome, so both agree on which team is the local one.
    const bool first = host.LocalTeamFirst();
    CSendPacket p(kTutorialReportMessage);
    p.WriteU32(stage);
    AppendMatchSummary(p, *m, first);
    AppendMatchResult(p, MatchOutcome(*m, first, host.LocalSide(), host.OtherSide(), status));
    host.Send(p);
}
