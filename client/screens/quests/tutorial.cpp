// The tutorial screen, its training matches and the first-message dialog.
#include "client/screens/quests/tutorial.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/app/options.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/matchstart.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screenswitch.h"

namespace {

using questdata::ShowIf;

constexpr char16_t kMission1[] = u"1분 안에 11명의 선수를 가지고 1명의 골키퍼를 상대로 득점을 하라!\n";
constexpr char16_t kMission2[] = u"1분 안에 볼을 뺏기지 않고 10개의 패스를 성공시켜라!\n";
constexpr char16_t kMission3[] = u"1:0으로 앞서는 상황에서 2분동안 상대편 9명 선수가 득점하는 것을 막아라!\n";
constexpr char16_t kKickText[] = u"코너킥, 프리킥, 페널티킥을 연습 합니다.\n\n";
constexpr char16_t kKickNote[] = u"킥 트레이닝 선택은 게임 내에서 선택 할 수 있습니다.\n\n";
// The one %s takes the nickname. Both the welcome box of the tutorial screen and the basic
// training panel format this text, so a change to its placeholders must be matched in both calls.
constexpr char16_t kTutorialWelcome[] =
    u"<font color='blue'>%s</font>님! 환영합니다!\r\n\r\n이 곳은 몇 가지 트레이닝을 통해 게임플레이 능력을 테스트하는 "
    u"곳입니다.\n트레이닝을 건너뛰려면 화면 오른쪽 아래의 <font color=blue>넘어가기</font> 버튼을 누르세요.\n트레이닝을 "
    u"건너뛰어도 패널티를 받지 않습니다.";
constexpr char16_t kTeamPointsText[] = u"<font color='darkgray'>나의 팀포인트 : </font><font color='red'>%d 개</font>";
constexpr char16_t kFirstMessage[] =
    u"<font color=blue>기본 조작 튜토리얼</font>을 진행합니다. 튜토리얼을\n건너뛰려면  <font "
    u"color=blue>건너뛰기</font> 버튼을 누르세요.\n튜토리얼을 건너뛰어도 패널티를 받지 않습니다.";

// The missions: their panels, parameters, texts and FreeData ids.
struct SMission {
    int panel;
    STrainingParams params;
    char16_t const* text;
};
// Each row's parameters are scenario, seconds, lead and kind. The scenario doubles as the id of
// the mission's FreeData record: the second mission is scenario 57, runs 60 seconds and is marked
// completed from record 57. Drawing, clicks and the completed count loop over this table, while
// the constructor registers the panels by index range and the log line in OnTrainingData spells
// out the 3, so a new row touches those too.
const SMission kMissions[] = {
    {CTutorialPane::kFirstMission, {56, 60, 0, -1}, kMission1},
    {CTutorialPane::kFirstMission + 1, {57, 60, 0, -1}, kMission2},
    {CTutorialPane::kFirstMission + 2, {58, 120, 1, -1}, kMission3},
};
// Scenario 0 belongs to no mission. In room mode it is also what turns on practice mode, through
// lastA in PlanTrainingMatch.
const STrainingParams kKickTrainingParams {0, 120, 0, -1};
constexpr int kBasicTrainings = 4;
constexpr std::int32_t kBasicSeconds = 300;
// Kind 4 follows the kinds 0 to 3 that the four basic training buttons produce, so it stays
// distinct from them.
const STrainingParams kControlsTutorial {0, 5, 0, 4};
// These two values are both the button's child index in the dialog and the dialog's end code.
constexpr int kFirstMsgStart = 2;
constexpr int kFirstMsgSkip = 3;

ITrainingMatchHost g_defaultTrainingHost;
ITrainingMatchHost* g_trainingHost = nullptr;

std::u16string Nickname() { return questdata::Text(CMyInfo::GetInstance()->GetNickname()); }

// The opponent of the user's team in the league's match on the current
// schedule day; 0 when the day lies beyond the schedule or has no match of
// the user's team.
std::int32_t DayOpponent(COBLeagueContext const& league)
{
    const int day = league.GetCurrentRound();
    // The round is used as an index into the schedule, so both ends are checked before it is read.
    if (day < 0 || day >= league.m_schedule.GetCount())
        return 0;
    const std::int32_t team = league.GetTeamId();
    // The first match that names the team decides. If team 12 plays 7, the result is 7 for team 12
    // and 12 for team 7, whichever side is at home.
    for (OBMatchEntry const& m : league.m_schedule[day].matches) {
        if (m.home == team)
            return m.away;
        if (m.away == team)
            return m.home;
    }
    return 0;
}

CPane* NewTutorialPane()
{
    ZRef<CTutorialPane> pane = new CTutorialPane();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

} // namespace

// Works from its two arguments alone and changes no game state; the host collects the inputs
// before and carries out the plan after. The plan starts as NoMatch and becomes Play only at the
// end, so an early return can never be taken for a playable plan.
STrainingPlan PlanTrainingMatch(STrainingParams const& p, STrainingInputs const& in)
{
    STrainingPlan plan;
    // One of the four conditions is enough to play stand-alone; room mode needs the team, the
    // context and the own record together.
    plan.standAlone = in.migrationStandAlone || !in.hasTeam || !in.hasGameContext || !in.hasOwnRoomRecord;
    // The refusal's text speaks of 17 players while the test is 11: both
    // are kept as the server's users know them.
    if (!plan.standAlone && in.squadPlayers < kTrainingMinPlayers) {
        // Only room mode gets here: 10 players are refused and 11 go on. A stand-alone training
        // plays whatever the squad size.
        plan.plan = ETrainingPlan::Refused;
        return plan;
    }
    STrainingUser& com = plan.computer;
    com.name = u"COM";
    com.level = 0;
    com.lastWord = -1;
    if (plan.standAlone) {
        // The values are slot, level, league, team, computer flag, last word and name. The name
        // stays empty because PlaceTrainingUsers writes the nickname it is given instead.
        plan.own = {0, in.managerLevel, kStandAloneLeague, kStandAloneTeam, 0, -1, u""};
        com.slot = 5;
        com.leagueId = kComputerLeague;
        // Nation 1 meets team 1413, any other value team 974.
        com.teamId = in.nation == 1 ? kComputerTeamNation1 : kComputerTeamOther;
        com.computer = 1;
    } else {
        if (in.dayOpponent == 0)
            return plan;
        // The own record's league steers slot and computer flag together: a league other than 0
        // gives slot 0 and flag 0, league 0 gives slot 5 and flag 1.
        com.slot = in.ownLeagueId != 0 ? 0 : 5;
        com.leagueId = in.contextLeagueId;
        com.teamId = in.dayOpponent;
        com.computer = in.ownLeagueId == 0 ? 1 : 0;
    }
    SLocalMatchArgs& a = plan.args;
    a.seconds = p.seconds;
    // Only control type 2 in room mode gives 1, which SetupLocalMatch hands on as mouse control.
    a.control = plan.standAlone ? 0 : (in.controlType == 2 ? 1 : 0);
    a.lead = p.lead;
    a.scenario = p.scenario;
    a.kind = p.kind;
    // In room mode scenario 0, the kick and basic trainings, gives lastA 1, and mission 56 gives
    // 0. Stand-alone gives 0 for every scenario.
    a.lastA = plan.standAlone ? 0 : (p.scenario == 0 ? 1 : 0);
    a.lastB = plan.standAlone ? 1 : 0;
    plan.plan = ETrainingPlan::Play;
    return plan;
}

USERINFO const& PlaceTrainingUsers(CGameContext& ctx, STrainingPlan const& plan, long localUsn,
                                   std::u16string const& nickname, ZList<SCard> const* cards)
{
    // Writes just these seven fields and leaves the rest of the record alone, such as its cards
    // and controller values. The slot is narrowed to one byte.
    auto place = [](USERINFO& u, STrainingUser const& t, std::u16string const& name) {
        u.slot = static_cast<std::uint8_t>(t.slot);
        u.name = ZXString<char16_t>(name.c_str());
        u.managerLevel = t.level;
        u.teamAttribute = t.leagueId;
        u.baseTeamId = t.teamId;
        u.tacticIndex = t.lastWord;
        u.computer = t.computer;
    };
    // The lobby keeps the local user's record under key 0 until a room
    // names the user; a seat's key 0 counts as empty, so the record moves
    // to the user's own serial.
    if (localUsn != 0 && ctx.LocalUsn() == 0) {
        ctx.RemoveUser(0);
        ctx.SetLocalUsn(localUsn);
    }
    // Looked up after the key change above, so that the search runs under the final serial. In
    // room mode a record that is found stays untouched, which keeps the room's own slot, team and
    // controller.
    USERINFO* me = ctx.FindMyUser();
    if (plan.standAlone || !me) {
        me = &ctx.AddUser(ctx.LocalUsn());
        place(*me, plan.own, nickname);
        if (cards)
            me->cards = *cards;
    }
    // The key is taken before the record is made: a new key counts only
    // the users already there.
    const long key = ctx.NextCpuUserKey();
    USERINFO& com = ctx.AddUser(key);
    place(com, plan.computer, plan.computer.name);
    com.csn = 0;
    // Searched again after the computer's record was added, so the result does not rest on the
    // pointer taken before that. The reference points into the context's record, not to a copy.
    return *ctx.FindMyUser();
}

STrainingInputs ITrainingMatchHost::Inputs()
{
    STrainingInputs in;
    // The shared pointer keeps the league context alive while its squad and schedule are read.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    CGameContext* game = CGameContext::Published();
    USERINFO const* me = game ? game->FindMyUser() : nullptr;
    CChannelMigration const* migration = CChannelMigration::GetInstance();
    in.migrationStandAlone = migration->GetReturnKind() == kTutorialReturnKind &&
                             migration->GetReturnValue() == kTutorialRouteWithoutRoom;
    // The team the screens set up in the game context: none in the lobby,
    // where a training plays stand-alone.
    in.hasTeam = game && game->ownTeam;
    in.hasGameContext = game != nullptr;
    in.hasOwnRoomRecord = me != nullptr;
    // Without a league context the count is 0, which in room mode ends as a refusal.
    in.squadPlayers = league ? league->m_squad.GetCount() : 0;
    if (league) {
        // Must be set before the league lookup below, which searches by the opponent's team and
        // leaves league 0 when there is no opponent.
        in.dayOpponent = DayOpponent(*league);
        // The league context's league: the one its teams (the day's
        // opponent among them) play in.
        if (COBPermanentData const* data = COBPermanentData::Published())
            in.contextLeagueId = in.dayOpponent ? data->FindLeagueOfTeam(in.dayOpponent) : 0;
    }
    if (me) {
        in.ownLeagueId = me->teamAttribute;
    }
    in.managerLevel = LobbyHost().ManagerLevel();
    in.nation = LobbyHost().Nation();
    // Without options the control type stays 0, and the plan then leaves mouse control off.
    if (CDynOptions const* o = CDynOptions::Instance())
        in.controlType = static_cast<int>(o->controlScheme);
    return in;
}

void ITrainingMatchHost::SetMatchKind(int kind) { LogInfo("[CTutorialPane] match kind %d", kind); }

void ITrainingMatchHost::ShowMessage(std::u16string const& text) { LobbyHost().ShowMessage(text, 1); }

bool ITrainingMatchHost::SetupLocalMatch(STrainingPlan const& plan)
{
    // Checked before any user is placed, so a missing bridge leaves the game context as it was.
    CGWCSystem* bridge = CGWCSystem::GetInstance();
    if (!bridge) {
        LogError("[StartTrainingMatch] no match bridge");
        return false;
    }
    // Kept in a local because PlaceTrainingUsers receives a pointer to its cards; the list has to
    // live until that call has copied it into the record.
    const SLocalTeamData own = OwnLocalTeamData();
    USERINFO const& me = PlaceTrainingUsers(*CGameContext::GetInstance(), plan,
                                              static_cast<std::int32_t>(LobbyHost().MyUserNumber()), Nickname(),
                                              &own.cards);
    LogInfo("[StartTrainingMatch] %s training, scenario %d: own team %d/%d (slot %d) against %d/%d (slot %d)",
            plan.standAlone ? "stand-alone" : "room", plan.args.scenario, me.teamAttribute, me.baseTeamId,
            static_cast<int>(me.slot), plan.computer.leagueId, plan.computer.teamId, plan.computer.slot);
    CGWCSystem::SLocalMatch m;
    m.seconds = plan.args.seconds;
    // The own room record's two values: the record placed above in
    // stand-alone mode, the room's own in room mode. Both modes hand over
    // its controller id (a signed byte) and configuration: the level in
    // the controller's place would give the engine a controller the user
    // does not hold.
    m.controllerId = static_cast<std::int8_t>(me.controllerId);
    m.controllerConfig = static_cast<int>(me.controllerConfig);
    m.useMouse = plan.args.control != 0;
    m.lead = plan.args.lead;
    m.scenario = plan.args.scenario;
    m.kind = plan.args.kind;
    // The first of the two closing flags: the room's kick and basic
    // trainings play in the engine's practice mode.
    m.practice = plan.args.lastA != 0;
    return bridge->SetupLocalMatch(m);
}

void ITrainingMatchHost::PlayTrainingMatch(std::int32_t scenario, bool standAlone)
{
    // The record goes to the engine once more (its result does not stop
    // the match), then the match runs.
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->RefillMatch(std::u16string(), standAlone);
    // Runs even when there is no bridge to refill the match.
    RunTutorialMatch(static_cast<std::uint32_t>(scenario), standAlone ? 1 : 0);
    LogInfo("[StartTrainingMatch] scenario %d played", scenario);
}

// The pointer is kept, not owned: the host must outlive its use here. Passing null brings back the
// default host.
void SetTrainingMatchHost(ITrainingMatchHost* host) { g_trainingHost = host; }
ITrainingMatchHost& TrainingMatchHost() { return g_trainingHost ? *g_trainingHost : g_defaultTrainingHost; }

// Reads the inputs, plans, sets up and plays, in that order, all through the current host. A
// refusal shows the user a message, while a day without a match is only logged.
bool StartTrainingMatch(STrainingParams const& p)
{
    ITrainingMatchHost& host = TrainingMatchHost();
    const STrainingPlan plan = PlanTrainingMatch(p, host.Inputs());
    switch (plan.plan) {
    case ETrainingPlan::Refused: host.ShowMessage(LobbyText(kTrainingTooFewPlayers)); return false;
    case ETrainingPlan::NoMatch: LogInfo("[StartTrainingMatch] no match on the current day"); return false;
    case ETrainingPlan::Play: break;
    }
    // A failed set-up must stop here, since the match would otherwise run without its parameters
    // in the engine.
    if (!host.SetupLocalMatch(plan))
        return false;
    host.PlayTrainingMatch(p.scenario, plan.standAlone);
    return true;
}

int PTrainingBasic::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kWelcome), LobbyFormat(kTutorialWelcome, Nickname().c_str()));
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PTrainingBasic::OnUpdate() { ShowIf(GetChildByIndex(kHidden), false); }

// With the main bar and its move button (style 1), the way back its welcome
// text speaks of; no action button (mode 0).
CTutorialPane::CTutorialPane() : CPartedPane(kTutorialLayout, SCREEN_SHOWS_MAIN_BAR, 0, 1)
{
    // Panels 2 to 5, the three missions and the kick training, share one class; panel 6 has its
    // own. The range relies on the enum values staying consecutive.
    for (int panel = kFirstMission; panel <= kKickTraining; ++panel)
        RegisterChildCreator(&NewPane<PTraining>, SStaticID {panel});
    RegisterChildCreator(&NewPane<PTrainingBasic>, SStaticID {kBasic});
}

int CTutorialPane::OnInitialUpdate()
{
    CSendPacket enter(kTutorialEnterMessage);
    enter.WriteU8(1);
    SendPacket(enter, 0, 0);
    TrainingMatchHost().SetMatchKind(kTutorialMatchKind);
    if (CPane* box = GetChildByIndex(kWelcomeBox))
        ShowIf(box->GetChildByIndex(kTeamPoints), false);
    const int r = CPartedPane::OnInitialUpdate();
    UpdateAll();
    LogInfo("[CTutorialPane] tutorial screen shown");
    return r;
}

// Builds every text anew from the stored records, so it can run after each training and each data
// message without the completed mark piling up.
void CTutorialPane::OnUpdate()
{
    ShowIf(GetChildByIndex(kKickTraining), true);
    ShowIf(GetChildByIndex(kWelcomeBox), false);
    ShowIf(GetChildByIndex(kBasic), false);
    for (SMission const& m : kMissions) {
        CPane* panel = GetChildByIndex(m.panel);
        if (!panel)
            continue;
        std::u16string text = LobbyText(m.text);
        // The start button is switched on once the mission's record exists. A record with m_nArg1
        // at 0 gives the button alone; any other value adds the completed mark to the text.
        if (FreeData const* f = questdata::FindOwnFreeData(m.params.scenario)) {
            ShowIf(panel->GetChildByIndex(PTraining::kStart), true);
            if (f->m_nArg1 != 0)
                text += LobbyText(kTrainingCompleted);
        }
        SetPaneText(panel->GetChildByIndex(PTraining::kText), text);
        SetPaneText(panel->GetChildByIndex(PTraining::kNote), std::u16string());
        ShowIf(panel->GetChildByIndex(PTraining::kNumber), false);
    }
    if (CPane* kick = GetChildByIndex(kKickTraining)) {
        SetPaneText(kick->GetChildByIndex(PTraining::kText), LobbyText(kKickText));
        SetPaneText(kick->GetChildByIndex(PTraining::kNote), LobbyText(kKickNote));
        ShowIf(kick->GetChildByIndex(PTraining::kStart), true);
        ShowIf(kick->GetChildByIndex(PTraining::kNumber), false);
    }
    if (CPane* box = GetChildByIndex(kWelcomeBox)) {
        SetPaneText(box->GetChildByIndex(kWelcomeText), LobbyFormat(kTutorialWelcome, Nickname().c_str()));
        SetPaneText(box->GetChildByIndex(kTeamPoints),
                    LobbyFormat(kTeamPointsText, static_cast<int>(LobbyHost().TeamPoints())));
    }
}

int CTutorialPane::OnAppEvent2049(std::uint32_t)
{
    LogInfo("[CTutorialPane] back to the league play screen");
    SwitchToMainScreen(EMainScreen::LeaguePlay);
    return 1;
}

// The message and the refresh follow whatever StartTrainingMatch returns, a refused training
// included.
int CTutorialPane::StartTraining(STrainingParams const& p)
{
    StartTrainingMatch(p);
    CSendPacket done(kTrainingDoneMessage);
    SendPacket(done, 0, 0);
    UpdateAll();
    return 1;
}

int CTutorialPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A start button's id has two parts, panel and button: 3 then 6 is the second mission's start.
    // Any other length leaves both at -1, which matches no panel, and the click goes to the base
    // class.
    const int length = id ? CPaneID::Length(id) : 0;
    const int panel = length == 2 ? CPaneID::GetIndex(id, 0) : -1;
    const int button = length == 2 ? CPaneID::GetIndex(id, 1) : -1;
    for (SMission const& m : kMissions)
        if (panel == m.panel && button == PTraining::kStart)
            return StartTraining(m.params);
    if (panel == kKickTraining && button == PTraining::kStart)
        return StartTraining(kKickTrainingParams);
    // Buttons 8 to 11 map to kinds 0 to 3, so button 10 starts kind 2 for 300 seconds.
    if (panel == kBasic && button >= PTrainingBasic::kFirstStart && button < PTrainingBasic::kFirstStart + kBasicTrainings)
        return StartTraining({0, kBasicSeconds, 0, button - PTrainingBasic::kFirstStart});
    return CPartedPane::OnChildBtnClicked(id, param);
}

void CTutorialPane::OnTrainingData(CInPacket& packet)
{
    // The reads must follow the message's order even where the value is dropped. The whole message
    // is read before the record is stored, so one that ends early throws and leaves the stored
    // data unchanged.
    packet.ReadU32();
    FreeData data;
    data.Read(packet);
    packet.ReadU32();
    packet.ReadU8();
    packet.ReadU8();
    CMyInfo::GetInstance()->SetFreeData(data);
    // Comes after SetFreeData because OnUpdate looks the records up again.
    UpdateAll();
    int completed = 0;
    for (SMission const& m : kMissions)
        if (FreeData const* f = questdata::FindOwnFreeData(m.params.scenario))
            completed += f->m_nArg1 != 0 ? 1 : 0;
    LogInfo("[CTutorialPane] training record %d: %d; %d of 3 missions completed", data.id, data.m_nArg1, completed);
}

int CTutorialPane::OnPacket(int type, CInPacket& packet)
{
    if (type != kTrainingDataMessage)
        return CPartedPane::OnPacket(type, packet);
    try {
        OnTrainingData(packet);
    } catch (ZException const&) {
        LogError("[CTutorialPane] a short training record (133)");
    }
    // A broken record also counts as handled: it is logged and the exception stops here.
    return 1;
}

PTutorialFirstMsg::PTutorialFirstMsg() : Base(kTutorialFirstMsgLayout, 2) {}

int PTutorialFirstMsg::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(1), LobbyText(kFirstMessage));
    return Base::OnInitialUpdate();
}

int PTutorialFirstMsg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kFirstMsgStart || child == kFirstMsgSkip) {
        EndDialog(child);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Returns the dialog's end code, or -1 when it could not be created. The reference holds the
// dialog through the modal run.
int RunTutorialFirstMessage()
{
    ZRef<PTutorialFirstMsg> dialog = new PTutorialFirstMsg();
    if (!dialog->Create()) {
        LogError("[PTutorialFirstMsg] the dialog did not load");
        return -1;
    }
    LogInfo("[PTutorialFirstMsg] shown");
    const int end = dialog->DoModal();
    LogInfo("[PTutorialFirstMsg] ended with %d", end);
    // The training starts only after the modal run has ended; code 3, the skip button, starts
    // nothing.
    if (end == kFirstMsgStart)
        StartTrainingMatch(kControlsTutorial);
    return end;
}

void RegisterTutorialScreen()
{
    RegisterMainScreenSwitch(EMainScreen::Tutorial, &IsPaneOfClass<CTutorialPane>, &NewTutorialPane);
    // The arrival of a user without a team runs it by name (the channel
    // move's host knows none of the lobby's screens).
    RegisterDialogOpener("PTutorialFirstMsg", [](SDialogRequest const&) { RunTutorialFirstMessage(); });
    RegisterPaneFinder("tutorialfirstmsg",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PTutorialFirstMsg>(0, true); });
}
