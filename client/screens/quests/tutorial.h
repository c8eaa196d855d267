#pragma once
// The tutorial screen: three missions with a goal and a time limit, a kick
// training and four basic trainings, each a short training match against
// the computer; the server keeps which missions are completed in FreeData
// records (message 133). The first-message dialog offers the basic
// controls tutorial to a user who arrives by the channel's tutorial route.
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

class CGameContext;
struct USERINFO;
struct SCard;
template <class T> class ZList;

constexpr char16_t kTutorialLayout[] = u"xml\\_tutorial.xml";
constexpr char16_t kTutorialFirstMsgLayout[] = u"xml\\_tutorialfirstmsg.xml";
constexpr std::uint16_t kTutorialEnterMessage = 89;
constexpr std::uint16_t kTrainingDoneMessage = 17;
constexpr std::uint16_t kTrainingDataMessage = 133;
constexpr int kTutorialMatchKind = 38;
constexpr char16_t kTrainingCompleted[] = u"<font color='green'>완료하였습니다.</font>";
constexpr char16_t kTrainingTooFewPlayers[] =
    u"<font color='red'>선수가 17명 이하가 되어 경기를 진행할 수 없습니다.</font>\n";
// The squad a room-mode training needs at least.
constexpr int kTrainingMinPlayers = 11;
// The stand-alone training's own side and the computer's.
constexpr std::int32_t kStandAloneLeague = 13;
constexpr std::int32_t kStandAloneTeam = 5;
constexpr std::int32_t kComputerLeague = 78;
constexpr std::int32_t kComputerTeamNation1 = 1413;
constexpr std::int32_t kComputerTeamOther = 974;
// The channel move's return target of the tutorial route, and its route
// value without a game-server room: the training then plays stand-alone.
constexpr std::int32_t kTutorialReturnKind = 3;
constexpr std::uint32_t kTutorialRouteWithoutRoom = 1;

struct STrainingParams {
    std::int32_t scenario = 0, seconds = 0, lead = 0, kind = 0;
};

// What a training match is set up from.
struct STrainingInputs {
    bool migrationStandAlone = false; // the server migration's state is 1
    bool hasTeam = true, hasGameContext = true, hasOwnRoomRecord = true;
    int squadPlayers = 0;
    // Room mode: the opponent of the user's match on the current schedule
    // day; 0 when there is none.
    std::int32_t dayOpponent = 0;
    std::int32_t ownLeagueId = 0;     // the own room record's
    std::int32_t contextLeagueId = 0; // the league context's
    std::int32_t managerLevel = 0;
    int nation = 0;
    int controlType = 0;
};

// A user of the training room: slot code, league, team, computer flag, level.
struct STrainingUser {
    std::int32_t slot = 0, level = 0, leagueId = 0, teamId = 0, computer = 0, lastWord = -1;
    std::u16string name;
};

// The local match set-up's arguments after the two side records, in order;
// the own room record's two values (its controller id and configuration)
// are read from the record once the users are placed.
struct SLocalMatchArgs {
    std::int32_t first = 1, matchKind = kTutorialMatchKind, kindAfter = 0, two = 2, zeroA = 0, zeroB = 0;
    std::int32_t seconds = 0, control = 0, lead = 0, scenario = 0, kind = 0;
    std::int32_t lastA = 0, lastB = 0;
};

enum class ETrainingPlan { Refused, NoMatch, Play };
struct STrainingPlan {
    ETrainingPlan plan = ETrainingPlan::NoMatch;
    bool standAlone = false;
    STrainingUser own, computer;
    SLocalMatchArgs args;
};
STrainingPlan PlanTrainingMatch(STrainingParams const& p, STrainingInputs const& in);

// The plan's users in the game context: stand-alone, the local user's
// record (made when absent, under `localUsn` when the context names no
// local user yet) plays the plan's own team with the nickname and the
// cards given; in both modes the computer's record joins under a new
// computer key. The local user's record.
USERINFO const& PlaceTrainingUsers(CGameContext& ctx, STrainingPlan const& plan, long localUsn = 0,
                                   std::u16string const& nickname = {}, ZList<SCard> const* cards = nullptr);

// What the training match reaches of the match bridge and the session.
class ITrainingMatchHost {
public:
    virtual ~ITrainingMatchHost() = default;
    virtual STrainingInputs Inputs();
    virtual void SetMatchKind(int kind);
    virtual void ShowMessage(std::u16string const& text);
    // The room's users in place and the bridge's local set-up; false when
    // the bridge refuses.
    virtual bool SetupLocalMatch(STrainingPlan const& plan);
    virtual void PlayTrainingMatch(std::int32_t scenario, bool standAlone);
};
void SetTrainingMatchHost(ITrainingMatchHost* host);
ITrainingMatchHost& TrainingMatchHost();

// Prepares and plays a training match; false when none was played.
bool StartTrainingMatch(STrainingParams const& p);

class PTraining : public CInrCtrl {
public:
    enum : int { kNumber = 3, kText = 4, kNote = 5, kStart = 6 };
};

class PTrainingBasic : public CInrCtrl {
public:
    enum : int { kWelcome = 1, kHidden = 2, kFirstStart = 8 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
};

class CTutorialPane : public CPartedPane {
public:
    enum : int { kWelcomeBox = 1, kFirstMission = 2, kKickTraining = 5, kBasic = 6 };
    enum : int { kWelcomeText = 2, kTeamPoints = 3 };
    CTutorialPane();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    void OnUpdate() override;
    // The main bar's move button: back to the league play screen.
    int OnAppEvent2049(std::uint32_t) override;
    int StartTraining(STrainingParams const& p);
    void OnTrainingData(CInPacket& packet);
};

class PTutorialFirstMsg : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    PTutorialFirstMsg();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
// The first-message dialog, run modally; its end code 2 starts the basic
// controls tutorial.
int RunTutorialFirstMessage();

void RegisterTutorialScreen();
