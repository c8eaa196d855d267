// The season steps and replies shared by the league play screen and the
// multi-play lobby.
#include "client/screens/league/leagueseason.h"
#include "client/screens/league/afcpopups.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/clientutil.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/panes/pane.h"

namespace {

// The host installed by a screen, or null for the default one. Nothing here deletes it, so whoever
// installs a host must keep it alive until it is replaced or set back to null.
ILeagueSeasonHost* g_seasonHost = nullptr;

// The feature under which a super-league team asks the season end once.
constexpr int kSuperLeagueFeature = 34;
// While this feature is on, entering a league screen also sends packet 122 with the value 4.
constexpr int kMemoCheckFeature = 11;

// Localizes the text itself, so callers pass the raw string. Text that is already localized or
// formatted goes straight to ShowMessage instead.
bool SeasonBox(std::u16string const& text) { return LobbyHost().ShowMessage(Localized(text), 1); }

} // namespace

// Other kinds pay nothing, including the 0 that CupKind gives when there is no league.
int CupWinnerPrize(int cupKind) { return cupKind == 1 ? 20000 : cupKind == 2 ? 10000 : 0; }

// ------------------------------------------------------------------ host

bool ILeagueSeasonHost::HasLeague() { return GetMyLeagueContext() != nullptr; }
// Like the other queries here, it gives a neutral answer when no league is loaded, so callers need
// no null check of their own.
bool ILeagueSeasonHost::SeasonOver()
{
    auto l = GetMyLeagueContext();
    return l && l->IsSeasonOver();
}
int ILeagueSeasonHost::CupKind()
{
    auto l = GetMyLeagueContext();
    return l ? l->GetCupKind() : 0;
}
// SendLeagueSeasonStep takes 1 off this value before it tests for the final round.
int ILeagueSeasonHost::CupStage()
{
    auto l = GetMyLeagueContext();
    return l ? l->GetCupRounds() : 0;
}
int ILeagueSeasonHost::CupState()
{
    auto l = GetMyLeagueContext();
    return l ? l->GetCupDay() : 0;
}
// Without a league or a stored entry the answer is 0, which the season step reads as a cup result
// not yet taken.
int ILeagueSeasonHost::CupResultShown()
{
    auto l = GetMyLeagueContext();
    FreeData d;
    return l && l->GetFreeData(kCupResultShownData, d) ? d.m_nArg1 : 0;
}
std::int32_t ILeagueSeasonHost::TeamId()
{
    auto l = GetMyLeagueContext();
    return l ? l->GetTeamId() : 0;
}
// Only positive ids are looked up. A team with id 0 or below, such as a custom team with -7,
// belongs to league 0.
std::int32_t ILeagueSeasonHost::TeamLeague()
{
    const std::int32_t team = TeamId();
    COBPermanentData* data = team > 0 ? COBPermanentData::GetInstance() : nullptr;
    return data ? data->FindLeagueOfTeam(team) : 0;
}
int ILeagueSeasonHost::SquadSize()
{
    auto l = GetMyLeagueContext();
    return l ? static_cast<int>(l->m_squad.GetCount()) : 0;
}
bool ILeagueSeasonHost::SuperLeagueStart()
{
    return IsSuperLeagueTeam(TeamLeague(), LobbyHost().IsFeatureOn(kSuperLeagueFeature));
}
int ILeagueSeasonHost::GameType()
{
    CGameContext* ctx = CGameContext::GetInstance();
    return ctx ? ctx->gameType : 0;
}
// The settings come after the reset, which would otherwise wipe them.
void ILeagueSeasonHost::ResetGameContext()
{
    if (CGameContext* ctx = CGameContext::GetInstance()) {
        ctx->Reset();
        ctx->SetMatchSettings(0, 0, 0, 0, 0, 2);
    }
}
void ILeagueSeasonHost::Open(char const* what) { LobbyHost().OpenScreen(what); }
// Returns true only when there were roster changes to show; an empty list opens nothing.
bool ILeagueSeasonHost::ShowRosterRecords()
{
    CMyInfo* me = CMyInfo::GetInstance();
    if (!me || me->m_rosterChanges.empty())
        return false;
    me->ShowRosterUpdate();
    return true;
}
// False means that no new league data was taken over. Only a failed data check leaves as an
// exception; other ZExceptions are logged and turned into false, which the reply handler reports
// to the user.
bool ILeagueSeasonHost::ReadLeagueData(CInPacket& in)
{
    CMyInfo* me = CMyInfo::GetInstance();
    if (!me)
        return false;
    try {
        me->ReadLeagueContext(in, false);
    } catch (ZException const& e) {
        // A context that fails its check is the client's fatal error; a
        // short body leaves the context read before in place.
        if (e.GetCode() == ZEXC_BAD_DATA)
            throw;
        LogError("[LeagueSeason] league data rejected (0x%08X)", static_cast<unsigned>(e.GetCode()));
        return false;
    }
    return true;
}

void SetLeagueSeasonHost(ILeagueSeasonHost* host) { g_seasonHost = host; }
bool ShowSpecialMatchPopupIfPending(ILeagueSeasonHost& h)
{
    // The offer stands while FreeData 10007 holds 1; the team is fixed.
    constexpr std::int32_t kOfferData = 10007, kOfferedTeam = 111205;
    // The tests below depend on their order: the offer is read only once a league exists and the
    // lookup has succeeded.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    FreeData offer;
    if (!league || !league->GetFreeData(kOfferData, offer) || offer.m_nArg1 != 1)
        return false;
    LogInfo("[CLeaguePlayPane] special match %d offered", kOfferedTeam);
    // The team is stored before the popup opens, so that the offer is in place when the popup
    // starts.
    SetOfferedSpecialMatch(kOfferedTeam);
    h.Open("CSpecialMatchPopup");
    return true;
}

// Falls back to a default host, created on first use, so the reference is valid even before a
// screen installs its own.
ILeagueSeasonHost& LeagueSeasonHost()
{
    static ILeagueSeasonHost fallback;
    return g_seasonHost ? *g_seasonHost : fallback;
}

// ----------------------------------------------------------------- entry

void SendLeagueSeasonStep(CPane& pane, ILeagueSeasonHost& h)
{
    if (!h.HasLeague())
        return;
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    // A finished season asks for its end and nothing else: the cup packets are skipped and
    // seasonQuery keeps its value.
    if (h.SeasonOver()) {
        const bool super = IsSuperLeagueTeam(h.TeamLeague(), LobbyHost().IsFeatureOn(kSuperLeagueFeature));
        jump.SendSeasonEndRequest(&pane, super);
        return;
    }
    // The cup's final (round 5 of the cup, 3 of the Asian cup) on its
    // second day, without the result taken yet.
    if (IsCupFinalRound(h.CupKind(), h.CupStage() - 1, h.CupState()) && h.CupResultShown() == 0)
        pane.SendPacket(CSendPacket(106), 122, kSeasonReplyTimeoutMs);
    // Sent whether or not the cup result was asked for above. It expects no reply, as the 0 in the
    // reply argument shows.
    CSendPacket cup(148);
    cup.WriteU8(14);
    pane.SendPacket(cup, 0, 0);
    jump.seasonQuery = false;
}

void RunLeagueEntrySteps(CPane& pane, ILeagueSeasonHost& h, SLeagueEntrySteps const& steps)
{
    ILobbyHost& lobby = LobbyHost();
    CGameContext& ctx = *CGameContext::GetInstance();
    // Both a null pointer and a negative value mean that nothing is pending, while 0 is a valid
    // report. The caller's value becomes -1 after sending, so the same report never goes out
    // twice.
    if (steps.pendingReport && *steps.pendingReport >= 0) {
        CSendPacket report(95);
        report.WriteU32(static_cast<std::uint32_t>(*steps.pendingReport));
        pane.SendPacket(report, 0, 0);
        *steps.pendingReport = -1;
    }
    CSendPacket entry(89);
    entry.WriteU8(1);
    pane.SendPacket(entry, 0, 0);
    // The entered tournament outlives the reset while its match is awaited.
    const std::int32_t tournament = ctx.pvpTournamentKind;
    if (tournament == 1 || tournament == 2)
        CWorldCupRewardInfo::GetInstance();
    // From here on the game context is empty. The hook after it can set values that the reset
    // would have erased, and the tournament saved above returns only while a match is being
    // awaited.
    h.ResetGameContext();
    if (steps.afterReset)
        steps.afterReset();
    if (WorldTourMatchingFlag()) {
        ctx.pvpTournamentKind = tournament;
        ctx.roomFlagD = 1;
        ctx.directMatch = 1;
    }
    SendLeagueSeasonStep(pane, h);
    if (steps.afterSeason)
        steps.afterSeason();
    // The type is read after the reset and the hooks, so the server gets the state that the entry
    // leaves behind.
    CSendPacket gameType(83);
    gameType.WriteU8(static_cast<std::uint8_t>(h.GameType()));
    pane.SendPacket(gameType, 0, 0);
    if (lobby.Nation() == 1)
        if (CMainBar* bar = CMainBar::Published()) {
            bar->ShowSlideMessage(u"<font color='red'>" + Localized(u"삭이 매시지 믿지 마세요.") + u"</font>");
            pane.UpdateAll();
        }
    if (lobby.IsFeatureOn(kMemoCheckFeature)) {
        CSendPacket memo(122);
        memo.WriteU8(4);
        pane.SendPacket(memo, 0, 0);
    }
    // The flag belongs to the caller and outlives this call, so repeated entries send the packet
    // once. A null pointer means that it is not sent at all.
    if (steps.sent178 && !*steps.sent178) {
        pane.SendPacket(CSendPacket(178), 0, 0);
        *steps.sent178 = true;
    }
    // The options are prepared first and then committed, and packet 296 closes the entry after
    // both.
    if (steps.beforeOptions)
        steps.beforeOptions();
    if (steps.commitOptions)
        steps.commitOptions();
    pane.SendPacket(CSendPacket(296), 0, 0);
}

// --------------------------------------------------------------- replies

namespace {

void OnSeasonEnd(CPane& pane, ILeagueSeasonHost& h)
{
    h.Open("CLeagueFinishDialog");
    // A super-league team goes to the invitation screen and returns early, so no next season is
    // requested for it here. Other teams request the next season at once.
    if (h.SuperLeagueStart()) {
        SeasonBox(u"새로운 수퍼리그를 시작하기 위해\n팀 초대 화면으로 이동합니다");
        h.Open("PSuperLeagueInvite");
        CLeagueJumpContext::GetInstance()->superLeague = true;
        return;
    }
    CLeagueJumpContext::GetInstance()->SendNextSeasonRequest(&pane);
}

void OnRosterUpdate(CPane& pane, ILeagueSeasonHost& h, SLeagueSeasonReplies const& r)
{
    const std::uint8_t bits = r.rosterBits;
    std::u16string text;
    if (bits & kRosterSquadReduced) {
        text = LobbyFormat(u"로스터업데이트와 함께 삭제된 선수로 인해\n 선수단 숫자가 %d명입니다.\n", h.SquadSize());
        LobbyHost().ShowMessage(text, 1);
    }
    // The squad message has already been shown by itself. It is kept only where the caller wants
    // it repeated in front of the deleted-team message.
    if (!r.carrySquadText)
        text.clear();
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    // Deletion takes precedence: if both bits are set, the league change is not handled. In either
    // branch the notice is acknowledged before the jump starts.
    if (bits & kRosterTeamDeleted) {
        text += Localized(u"로스터업데이트와 함께 삭제된 팀입니다.\n") +
                Localized(u"다른 팀으로 리그점프 후 게임을 진행할 수 있습니다.");
        LobbyHost().ShowMessage(text, 1);
        SeasonBox(u"리그점프를 진행합니다.");
        jump.SendRosterNoticeAck(&pane);
        if (r.toMakeTeamMap)
            r.toMakeTeamMap();
        else
            h.Open("league jump screen");
        if (CMainBar* bar = CMainBar::Published())
            bar->SetActionButton(0, 0);
    } else if (bits & kRosterLeagueChanged) {
        SeasonBox(u"로스터업데이트와 함께 팀의 소속 리그가 변했습니다.\n");
        SeasonBox(u"리그점프를 진행합니다.");
        jump.SendRosterNoticeAck(&pane);
        // The same team in the league it now belongs to.
        jump.team = static_cast<std::uint32_t>(h.TeamId());
        // The league is looked up again by team id, so the jump goes to the league the team is in
        // now. The item code and follow-up are zeroed, so nothing from an earlier jump is sent
        // along.
        jump.league = h.TeamLeague();
        jump.itemCode = 0;
        jump.followUp = 0;
        if (r.sendLeagueJump)
            jump.SendChangeTeamRequest(&pane);
        else
            h.Open("league jump");
    }
}

} // namespace

// Returns 1 for every reply type it knows, even when the body is too short to use, and 0 for the
// rest, so the caller can pass those on.
int OnLeagueSeasonReply(CPane& pane, int type, CInPacket& packet, ILeagueSeasonHost& h,
                        SLeagueSeasonReplies const& r)
{
    switch (type) {
    case 120: {
        if (packet.GetRemaining() < 1)
            return 1;
        // The cup flag stands in front of the league data, so it has to be read before the rest of
        // the packet is handed over.
        const std::uint8_t cupBegin = packet.ReadU8();
        if (!h.ReadLeagueData(packet)) {
            // The screen stays as it was: the old league data is kept.
            SeasonBox(u"리그 정보를 받지 못했습니다.");
            return 1;
        }
        // The screen is entered again before the cup dialog opens, so the dialog appears over the
        // refreshed screen. The cup kind below also comes from the new league data.
        if (r.reenter)
            r.reenter();
        if (cupBegin) {
            const int kind = h.CupKind();
            if (r.cupBegin)
                r.cupBegin(kind, CupWinnerPrize(kind));
            else
                h.Open("CCupBeginDialog");
        }
        return 1;
    }
    case 121: OnSeasonEnd(pane, h); return 1;
    // Answers packet 106 from the season step. The body must hold at least 5 bytes, though only
    // the first, the won flag, is read.
    case 122: {
        if (packet.GetRemaining() < 5)
            return 1;
        const std::uint8_t won = packet.ReadU8();
        if (won) {
            const int kind = h.CupKind();
            LogInfo("[LeagueSeason] cup won, prize %d", CupWinnerPrize(kind));
            if (r.cupVictory)
                r.cupVictory(kind, CupWinnerPrize(kind));
            else
                h.Open("CCupVictoryDialog");
            // Follows a won cup in both cases, whether the caller's hook or the default dialog
            // showed it.
            pane.SendPacket(CSendPacket(44), 0, 0);
        }
        return 1;
    }
    // Recognized but without any action, so it counts as handled.
    case 123: return 1;
    case 124: OnRosterUpdate(pane, h, r); return 1;
    case 336: h.ShowRosterRecords(); return 1;
    default: return 0;
    }
}
