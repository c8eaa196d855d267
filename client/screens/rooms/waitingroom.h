#pragma once
// The waiting room: the screen in which the users of one match room meet
// before a match. Its tables (capacity, seats, kind, set-up, time, weather
// and ball names, the leave-penalty question, the screen the leave answer
// returns to), the readers of the room messages into the game context and
// the screen's own copy of the room, the room's requests, and the screen
// (CWaitingRoomPane) that shows the two sides and the room's settings and
// sends the ready and leave requests.
#include "client/bridge/gamecontext.h"
#include "client/bridge/rating.h"
#include "client/data/rules/card.h"
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/userrecords.h"
#include "client/data/rules/decksystem.h"
#include "client/screens/rooms/waitingroomteam.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/notice/webpopups.h"

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CInPacket;
class COBLeagueContext;
class CSendPacket;

constexpr char16_t kWaitingRoomLayout[] = u"xml\\_waitingroom.xml";
// The static team a custom team (team id -1) shows.
constexpr std::int32_t kCustomTeamStand = 111685;
// Full-screen flags, main-bar action mode and style of the room: the
// action button is the ready check box ("준비"), with the move button.
constexpr std::uint32_t kWaitingRoomScreenFlags = 11;
constexpr int kWaitingRoomActionMode = 2, kWaitingRoomActionStyle = 2;

// Messages the room sends (the same id can name another message coming in).
constexpr std::uint16_t kRoomLeaveMessage = 54, kRoomLeaveReply = 44;
constexpr std::uint16_t kRoomReadyMessage = 58, kRoomReadyReply = 52;
constexpr std::uint16_t kRoomSettingsMessage = 59, kRoomSettingsReply = 49;
constexpr std::uint16_t kBallListRequest = 57, kBallListReply = 55;
constexpr std::uint16_t kLocalNetworkMessage = 77;
constexpr std::uint16_t kGiveUpReportMessage = 80;
constexpr std::uint16_t kForfeitMessage = 85;
constexpr std::uint16_t kUserInfoWindowRequest = 15;
constexpr std::uint16_t kComputerKitMessage = 60, kComputerKitReply = 53;
constexpr std::uint16_t kGameTypeMessage = 83;
constexpr std::uint16_t kBlessingRequest = 216;
constexpr int kRoomReplyTimeoutMs = 600000;

// Users' extra-record block by the selector of message 48.
constexpr std::uint32_t kExtraRecordBytes = 28, kExtraRecordBytesLong = 36;
constexpr std::uint32_t kRecordBlockBytes = 134, kMatchRecordBytes = 168, kOperatorBlessingBytes = 72;
constexpr std::uint32_t kBallItemBytes = 44;
// The difficulty gauge's pixels per level.
constexpr int kDifficultyStepPx = 10;
// The ball of an empty list, and the expedition region that means none.
constexpr std::int32_t kDefaultBallItem = 270400;
// The stadium of a team the static table does not know.
constexpr std::uint32_t kDefaultStadium = 108;
constexpr std::uint32_t kNoExpeditionRegion = 8;
// The room kinds whose view is a bracket.
bool IsBracketKind(int kind);

// ---- tables

// Users a room of the kind and set-up holds; 0 outside the table.
int RoomCapacity(int kind, int setup);
// The room summary: "kind name / set-up name"; empty outside the tables.
std::u16string RoomSummary(int kind, int setup);
std::u16string RoomKindName(int kind);
std::u16string RoomSetupName(int setup);
// "5분" to "24분" for match time 0 to 3; empty otherwise.
std::u16string MatchTimeName(int index);
// Weather 0 to 6; empty for 7 (none) and others.
std::u16string WeatherName(int index);
// Ball kind 0 to 7 of a ball item (0 for items outside the map), its picture
// number, and whether it is one of the unlimited balls.
int BallKindOfItem(std::int32_t item);
int BallPictureNumber(int kind);
bool IsUnlimitedBall(std::int32_t item);

// A seat code as team index (20: no team) and position.
struct SSeat {
    int team = kNoGroup;
    int position = 0;
};
SSeat SeatOf(std::uint8_t code);

// The question asked before leaving a full special room.
std::u16string LeavePenaltyQuestion(std::uint32_t expeditionRegion);
constexpr int kLeavePenaltyPoints = 10;

// Where the leave answer (44) takes the user.
struct SLeaveReturnState {
    // An expedition room whose region the expedition client holds.
    bool expedition = false;
    // A room of the world-cup PvP lobby (its state 1).
    bool worldCupPvp = false;
    bool multiPlay = false;
    int worldTour = 0;
    bool clubLeagueMatching = false;
    bool leadSeat = true;
    int gameType = 0;
    int roomKind = 0;
};
EMainScreen LeaveReturnScreen(SLeaveReturnState const& s);

// ---- the room's copy of its state

// The settings the host sends back whole (message 59).
struct SRoomSettings {
    std::u16string title, password;
    std::uint8_t flag = 0, kind = 8, setup = 5, matchTime = 4;
    std::uint32_t ballIndex = 0, stadium = 0;
    std::uint8_t weather = 7;
    std::uint32_t difficulty = 0;
};

// What message 49 carries besides the settings.
struct SRoomInfo {
    std::uint32_t roomNumber = 0, hostUsn = 0;
    std::uint16_t value16 = 0;
    std::uint8_t badgeSeat = kNoSlot, badgeCount = 0;
    std::uint8_t multiPlay = 0, worldTour = 0;
    std::uint8_t flagC = 0, flagD = 0, flagE = 0, flagF = 0;
    std::uint8_t clubLeagueMatching = 0;
    std::uint32_t expeditionRegion = kNoExpeditionRegion;
    std::uint8_t gameType = 9;
    std::uint16_t matchValue = 0;
    std::vector<std::array<std::uint8_t, kBallItemBytes>> balls;
    std::int32_t selectedBall = kDefaultBallItem;
};

// What a room user carries that the game context's record has no place for.
struct SRoomUserExtra {
    std::uint32_t userValues[10] = {};
    std::uint8_t userBytes[4] = {};
    std::uint8_t chatOff = 0;
    std::uint8_t extraSelector = 0;
    std::uint32_t blessing = 0;
    std::uint32_t expeditionTeam = 0, expeditionValues[2] = {};
    std::uint8_t expeditionRegion = kNoExpeditionRegion;
    std::uint32_t storedPlusOne = 0;
    std::uint8_t isOperator = 0;
    std::uint32_t kitNumber = 0;
    std::uint8_t kitVariant = 0;
    SDeck decks[2];
    int deckStates[2] = {2, 2};
    int deckCount = 0;
    int ownTeams = 0;
    // The user's own teams as the team picker lists them, and their records.
    std::vector<TEAMITEM> ownTeamItems;
    std::vector<SUserTeamRecord> teams;
    // The ping grade of the user's last ping update (3 until one came).
    int pingGrade = 3;
    // The user's World Cup PVP history (the tournament rooms' brackets).
    std::vector<OBWorldCupPVPHistory> worldCupHistory;
};

class CWaitingRoomModel {
public:
    SRoomSettings settings;
    SRoomInfo info;
    std::map<long, SRoomUserExtra> extras;
    // The two playing sides' team records as message 56 last replaced them
    // (0 the local user's side, 1 the other).
    std::optional<SUserTeamRecord> sideTeams[2];
    // The expedition's two team records of message 49 (expedition rooms).
    std::optional<Fellowship::TeamData> expeditionOwn, expeditionOpponent;
    // The first user who left since the screen opened, and whether the
    // local seat was a lead seat then.
    long firstLeaver = 0;
    bool firstLeaverLead = false;
    // The room information (49) has been read since the screen opened:
    // before it, the settings are the defaults and name no stadium.
    bool infoRead = false;

    // The whole body is read before anything changes; a short body throws
    // the packet reader's error and leaves the room as it was. Each returns
    // the user serial concerned (0 when the message named nobody here).
    // `tail` reads what a room adds after the common record, before the
    // record is stored.
    long ReadUserAdd(CInPacket& in, CGameContext& ctx, std::function<void(CInPacket&)> const& tail = {});
    // The name of the user who left goes to `name` when given.
    long ReadUserRemove(CInPacket& in, CGameContext& ctx, ZXString<char16_t>* name = nullptr);
    void ReadRoomInfo(CInPacket& in, CGameContext& ctx);
    long ReadUserState(CInPacket& in, CGameContext& ctx);
    void ReadBallList(CInPacket& in, CGameContext& ctx);
    // Message 42: the user's state byte (4: in a match).
    long ReadUserStateByte(CInPacket& in, CGameContext& ctx);
    // Message 47: the users of the two seats change places; false when the
    // seats are no seats or nobody holds either.
    bool ReadSeatSwap(CInPacket& in, CGameContext& ctx);
    // Message 53: a seat's kit variant; the user serial or 0.
    long ReadKitVariant(CInPacket& in, CGameContext& ctx);
    // Message 72: the bracket's results replace the game context's list
    // once all were read.
    void ReadResults(CInPacket& in, CGameContext& ctx);
    // Message 56: a side's team record, read whole before it replaces the
    // side's; the side replaced (0: the team index is the local user's
    // team, else 1), -1 for a team index that names no team.
    int ReadSideTeam(CInPacket& in, CGameContext& ctx);
    // Message 162: the head-to-head records A and B (wins, draws, losses);
    // false in a multi-play room, which reads nothing more.
    bool ReadHeadToHead(CInPacket& in, std::uint32_t (&records)[2][3]) const;
    bool IsSpecialRoom() const;
    bool IsPlainMultiPlayRoom() const { return info.multiPlay && !IsSpecialRoom(); }
    bool IsTeamPlayRoom() const { return settings.kind == 6 || info.gameType == 6; }
    void Reset();
};

// An opponent of the local user (the new user's seat and the local seat
// on different playing sides) goes to the expedition client, whose match
// result names the opposing fellowship's users.
void RecordExpeditionOpponent(CGameContext const& ctx, long usn, USERINFO const& u, SRoomUserExtra const& x);

// The item id of the ball at the index (270400 for an index outside the
// list or a record without an id).
std::int32_t SelectedBallItem(std::vector<std::array<std::uint8_t, kBallItemBytes>> const& balls,
                              std::uint32_t index);

// The games left of the listed ball with that item id; 0 when none is.
std::uint32_t BallGamesLeft(std::vector<std::array<std::uint8_t, kBallItemBytes>> const& balls, std::int32_t item);

// A lead's record on the team panel: in multi-play rooms the world tour
// record "%d 승  %d 패  %d Dis" (wins, losses, disconnects), on competition
// channels the competition record likewise, elsewhere "총 %d 경기 %d Dis"
// (games of the multi-play record, disconnects); outside the multi-play
// lobby (and in expedition rooms, whose records the expedition shows) the
// world tour record's wins and losses.
std::u16string LeadRecordText(USERINFO const& lead, bool multiPlay, bool worldTour, bool competition,
                              bool expedition);

// A team's place in a league room: "순위 %d, 승점 %d" (rank, points at 3 a
// win and 1 a draw) from the league's standings; empty when the league
// holds no row of the team.
std::u16string LeagueStandingText(COBLeagueContext const& league, std::int32_t teamId);

// The seat badge of a lead in kind-0 single-play rooms by the badge count
// of message 49: state 0 for 3 to 5, 1 for 6 to 8, 2 from 9; -1 (hidden)
// below 3.
int SeatBadgeState(int count);

// A world-tour lead's points after a win and after a loss against a lead
// of `opponentRating` (both 0 unless the season flag is 1). The multiplier
// is the table's for `multiplierKey` + 1: the last entry of the ascending
// {key, multiplier} table whose key is at most it, 1 for an empty table or
// a key below its first.
struct SWorldTourPreview {
    int win = 0, loss = 0;
};
using WorldTourMultipliers = PointMultipliers;
SWorldTourPreview PreviewWorldTourPoints(std::int32_t opponentRating, std::int32_t seasonFlag, std::int32_t points,
                                         std::int32_t rating, std::int32_t multiplierKey,
                                         WorldTourMultipliers const& table);

// The world tour grades 0 to 4 ("플래티넘" to "루키"): the name, and the
// picture (kind 1 "<base>.tga", else "<base>_b.tga"); empty above 4.
std::u16string GetWorldTourGradeName(std::uint32_t grade);
std::u16string GetWorldTourGradeImage(std::uint32_t grade, int kind);
constexpr char16_t kNoWorldTourGradeImage[] = u"worldtour\\grade_default1.tga";

// The operator blessings of a user (message 48's 72-byte block: two words,
// then eight {active, value} entries) as the blessing panel's tooltip: one
// "[운영자의 은총 %d]" line per active entry with the entry's effect text;
// empty when none is active.
std::u16string OperatorBlessingTooltip(std::int32_t const (&pairs)[9][2]);
bool HasOperatorBlessing(std::int32_t const (&pairs)[9][2]);

// The world tour reward of a team record: its free data 197 (first
// argument); 0 without one.
constexpr std::int32_t kWorldTourRewardFreeData = 197;
std::int32_t WorldTourRewardValue(SUserTeamRecord const& team);

// The blessing panel background of a user's blessing (1 gold, 2 silver, 3
// bronze), else the plain name background.
std::u16string BlessingBackground(std::uint32_t blessing);
// A seat's name button: a blessed user keeps his blessing's background
// (the pointer's leaving puts it back too); otherwise the ready ground, in
// double play rooms the pair's own (ready or not).
std::u16string SeatNameBackground(bool ready, bool doublePlay, std::uint32_t blessing);

// The decorations of the team view beside a side's card: a title item (the
// manager's muffler, free data 1013 of his team record) shows child
// 4 + 2n, plus 1 on the home side, n by the item; the weekly leader's team
// shows 33 (home) or 32 (away) instead; -1 for nothing.
constexpr std::int32_t kTitleItemFreeData = 1013;
constexpr int kWrFirstTitleBadge = 4, kWrLastTitleBadge = 27, kWrWeeklyLeaderMark = 32;
int SideDecorationChild(int side, bool weeklyLeader, std::uint32_t titleItem);

// The friend record notice against the opponent lead (kind 0 single-play
// rooms): the picture and the verdict by the local wins and losses against
// that friend.
struct SFriendRecordNotice {
    std::u16string picture, verdict, tally;
};
SFriendRecordNotice FriendRecordNotice(std::uint32_t wins, std::uint32_t losses);

// A side's featured player among the player ids of the side's team
// record: the current one while listed, else the first (0 for none); and
// the one before (from the first or an unlisted one: the last) or after
// it (after the last or from an unlisted one: the first).
std::uint32_t FeaturedPlayerOf(std::vector<std::uint32_t> const& ids, std::uint32_t current);
std::uint32_t StepFeaturedPlayer(std::vector<std::uint32_t> const& ids, std::uint32_t current, bool next);

// The host of a world tour room asks for the leads' blessings (216) once
// per new pair of leads (not on every redraw).
class CBlessingRequestWatch {
public:
    // True when the request goes out now.
    bool OnLeads(bool host, bool worldTour, long homeLead, long awayLead);
    long home = 0, away = 0;
};

// ---- the bridge's match while the users gather

// The ping grade of a peer: 3 while the bridge's peers are not connected
// (state other than 2) or for a negative ping; else 0 below 50 ms, 1 below
// 100 ms, 2 from 100 ms.
int PingGrade(int bridgeState, int pingMs);
// The picture markup of a grade ("<img>common\\ping1.tga</img>" for 0).
std::u16string PingPicture(int grade);
constexpr int kBridgeConnected = 2, kBridgeWantsUsers = 4;
constexpr std::uint32_t kBridgeRebuildMs = 3000, kMatchUsersRequestMs = 2000;
constexpr std::int32_t kPingUpdateTimer = 0x70697570; // 'piup'
constexpr int kPingUpdateMs = 300;
constexpr std::uint16_t kMatchUsersRequest = 69;

class CGWCSystem;
class PRoomChattingImpl;
// What the room asks of the match bridge.
class IRoomBridge {
public:
    virtual ~IRoomBridge() = default;
    virtual void ResetState() = 0;
    virtual int InitializeMatchOnly() = 0;
    virtual int InitUpdate() = 0;
    virtual bool UpdateParMatchUser() = 0;
};
// The room operations on the client's match bridge (CGWCSystem, from
// client/bridge/gwcsystem.h, which the user of this template includes), for
// IRoomBridge or an interface extending it.
template <class Interface = IRoomBridge, class System = CGWCSystem>
class TClientRoomBridge : public Interface {
public:
    void ResetState() override
    {
        if (System* b = System::GetInstance())
            b->ResetState();
    }
    int InitializeMatchOnly() override
    {
        System* b = System::GetInstance();
        return b ? b->OBInitializeMatchOnly() : 0;
    }
    int InitUpdate() override
    {
        System* b = System::GetInstance();
        return b ? b->InitUpdate() : 0;
    }
    bool UpdateParMatchUser() override
    {
        System* b = System::GetInstance();
        return b && b->UpdateParMatchUser();
    }
};
// The bridge's match rebuilt at most once per 3000 ms while two users with
// teams are in the room, torn down (as often) when users leave.
class CRoomMatchPrep {
public:
    enum class EPingTimer { Keep, Start, Stop };
    // `teamUsers`: users with a team serial above 0; `leadsReady`: both
    // side records hold a team and, in rooms that pair their users, both
    // lead seats are taken. `logSides` writes the room's home and away line
    // where two users are in (without it, `homeLead` and `awayLead`).
    EPingTimer InitParMatchUser(bool remove, int teamUsers, bool leadsReady, std::uint32_t now, IRoomBridge& bridge,
                                std::function<void()> const& logSides = {});
    // Whether the ping tick asks the server for the match users again (69):
    // in bridge state 4, at most once per 2000 ms.
    bool ShouldRequestMatchUsers(int bridgeState, std::uint32_t now);
    std::uint32_t lastReset = 0;
    // The last match-user request is the process's, kept across rooms: the
    // first ping tick with a bridge at work, in any room, starts its clock.
    static inline std::uint32_t lastUsersRequest = 0;
    static inline bool pingSeen = false;
    int rebuilds = 0;
    // The two lead seats' team serials (0: empty) the rebuild logs.
    std::uint32_t homeLead = 0, awayLead = 0;
    // The room class its log lines name.
    char const* logClass = "CWaitingRoomPane";
};

// ---- the room's countdowns

constexpr std::int32_t kTimeSpanTimer = 0x746D7370;   // 'tmsp'
constexpr std::int32_t kReadyWaitTimer = 0x6D726479;  // 'mrdy'
constexpr std::int32_t kReadyFinalTimer = 0x6D726474; // 'mrdt'
constexpr std::int32_t kHostLimitTimer = 0x636F6967;  // 'coig'
constexpr int kTimeSpanTickMs = 300, kReadyWaitTickMs = 10000, kReadyFinalTickMs = 1000, kHostLimitTickMs = 100;
constexpr int kTimeSpanSeconds = 33, kReadyWaitSeconds = 60, kReadyFinalSeconds = 10, kHostLimitSeconds = 60;
// The time span's seconds at which the host (bridge not connected) and
// anyone (bridge and room disagree on the users) ask for the match users.
constexpr int kTimeSpanPingCheck = 28, kTimeSpanUserCheck = 18;

// The special rooms' time span: at its end the local user is made ready.
class CRoomTimeSpan {
public:
    struct STick {
        bool requestUsers = false; // send 69
        bool pingCheck = false;    // ... for the host's unconnected bridge (else the user count)
        int notice = -1;           // "%d초 남았습니다." when 0 or more
        bool end = false;          // stop the timers, make ready, send 77 and 58
    };
    // Starts once per screen: a running span keeps its start.
    bool Start(std::uint32_t now);
    // `bridgeUsers`/`teamUsers`: the users the bridge's match and the room
    // know (team serial above 0).
    STick Tick(std::uint32_t now, bool host, int bridgeState, int bridgeUsers, int teamUsers);
    int Remaining(std::uint32_t now) const;
    void Reset() { start = 0; lastHandled = -1; }
    std::uint32_t start = 0;
    int lastHandled = -1;
    // Keeps the end from running twice, the process's (a room opened after
    // an ended span starts clear); cleared while seconds remain.
    static inline bool ended = false;
};

// The plain multi-play rooms' ready wait: a user who is not ready 60
// seconds after the room became full is taken out.
class CRoomReadyWait {
public:
    enum class EPhase { Off, Wait, Final };
    enum class EAction { Keep, Start, Stop };
    // Another user's state (`own` false) or the local user's (`ownReady`).
    // `full`: the users outside position 4 fill the room; `allReady`:
    // every one of them is ready.
    EAction OnUserState(bool own, bool ownReady, bool full, bool allReady, std::uint32_t now);
    struct STick {
        int notice = -1;        // "%d초 남았습니다."
        bool toFinal = false;   // stop the wait, start the final 1000 ms timer
        bool leave = false;     // removed for waiting: send 54
    };
    STick TickWait(std::uint32_t now);
    STick TickFinal(std::uint32_t now);
    EPhase phase = EPhase::Off;
    std::uint32_t start = 0;
    bool ownReady = false;
};

// The co-op host's start limit: a notice at every ten seconds and each of
// the last nine, and the host leaves at 0.
struct SHostLimitTick {
    int notice = -1;      // "%d초 후 방장이 강제 퇴장 됩니다."
    bool restart = false; // again in 100 ms with `remaining` as user value
    int remaining = 0;
    bool expired = false;
};
SHostLimitTick HostLimitTick(std::uint32_t start, std::uint32_t now, std::uint32_t lastShown);

// The co-op room's main-bar action button: the host's is the ready check
// box (mode 2), pressed exactly while his room record is ready; the others
// get none (mode 0) and nothing is pressed.
struct SCoopActionButton {
    int mode = 0;
    bool setPressed = false;
    bool pressed = false;
    bool operator==(SCoopActionButton const&) const = default;
};
SCoopActionButton CoopActionButton(bool localHost, bool ownReady);
// The co-op member rows of the room's set-up: two for 2 VS 1, three for
// 3 VS 1, four otherwise. The rows live on the home side's four-seat card.
int CoopMemberRowCount(int setup);
constexpr int kCoopMemberCard = 3;
constexpr char16_t kCoopStartPrompt[] = u"60초 이내에 게임을 시작하여 주세요.";

// ---- requests

// 58: the user's ready state and team choice.
void WriteReadyRequest(CSendPacket& p, USERINFO const& user, SRoomUserExtra const& extra, bool computerSide);
// 59: the room settings, whole.
void WriteSettingsRequest(CSendPacket& p, SRoomSettings const& s);

// ---- the screen

// Children of the layout (child indexes per level).
enum : int {
    kWrBracket = 0,
    kWrTeamView = 1,
    kWrSettings = 2,
    kWrStatePicture = 3,
    kWrWebPanelA = 4,
    kWrWebPanelB = 5,
    kWrNotice = 6,
    kWrClubTour = 7,
    // The small schedule of a co-op run.
    kWrCoopSchedule = 8,
};
// In a side {1,s}: the side panel {1,s,1}; in it the team panel {1,s,1,0},
// the seat cards {1,s,1,2} (by set-up: 0 single, 1 double, 2 the 2 VS 1
// pair, 3 the N VS 1 four) and the caption {1,s,1,7}; in the team panel
// (laid out for the team card filler: the name 5, the ratings 1 to 4, the
// crest 6, the total 13, the badge 15 and 16, the level 17, the points 18)
// the featured player 7, the record 12 and its label 14, the world tour
// grade 19.
enum : int {
    kWrSidePanel = 1,
    kWrSideCard = 0,
    kWrSideSeats = 2,
    kWrSideCaption = 7,
    kWrSidePlayerView = 4,
    kWrSidePreviousPlayer = 5,
    kWrSideNextPlayer = 6,
    kWrCardPlayerName = 7,
    kWrCardRecord = 12,
    kWrCardName = 14,
    kWrCardPicture = 15,
    kWrCardBadgeFrame = 16,
    kWrCardPoints = 18,
    kWrCardGrade = 19,
    kWrSideBadge = 12,
    // The home side's panel shows the chosen ball's picture.
    kWrSideBallPicture = 19,
    // The co-op league widgets of the opposing card: 24 to 27, the
    // difficulty picture 25 and the league name 27.
    // The club league tour's texts of the away card: 20 to 23, the title
    // 21 and the conquest count 23.
    kWrClubTourFirst = 20,
    kWrClubTourTitle = 21,
    kWrClubTourCount = 23,
    kWrCoopLeagueFirst = 24,
    kWrCoopLeaguePicture = 25,
    kWrCoopLeagueName = 27,
};
// In the team view {1}: the Home & Away panels {1,2} and {1,3} (the user
// of seat 4 or 9 in text 1, the ready mark 2), the world tour reward
// panels {1,28} (home) and
// {1,29}, the operator blessing panels {1,30} and {1,31}, each with its
// picture (0) and text (1); the notice panel {6} with its picture and two
// texts.
enum : int {
    kWrHomeAwayPanel = 2,
    kWrHomeAwayReady = 2,
    kWrRewardPanel = 28,
    kWrBlessingPanel = 30,
    kWrPanelText = 1,
    kWrNoticePicture = 1,
    kWrNoticeVerdict = 2,
    kWrNoticeTally = 3,
};
// In the settings area: the chat {2,0}, the settings panel of plain
// multi-play and team-play rooms {2,1} with its buttons (room information,
// invitation, view toggle), the summary, password and title texts and the
// ball, kit, weather and stadium combos; the difficulty panel {2,2}; the
// other rooms' settings panel {2,3} (invitation, the computer side's kit,
// kit, ball, weather, stadium); the team choice {2,4} (the team selector
// and the league combo); the cup match {2,5} and expedition {2,6}
// panels.
enum : int {
    kWrChat = 0,
    kWrSettingsPanel = 1,
    kWrDifficulty = 2,
    kWrOtherPanel = 3,
    kWrTeamChoice = 4,
    kWrCupMatch = 5,
    kWrExpedition = 6,
    kWrInfoButton = 2,
    kWrInviteButton = 3,
    kWrViewToggle = 4,
    kWrOtherInvite = 2,
    kWrOtherComputerKit = 3,
    kWrOtherKit = 4,
    kWrOtherBall = 5,
    kWrOtherWeather = 6,
    kWrOtherStadium = 7,
    kWrTeamSelect = 1,
    kWrLeagueCombo = 2,
    // The difficulty gauge's markers (current, best) and its text.
    kWrDifficultyCurrent = 1,
    kWrDifficultyBest = 2,
    kWrDifficultyText = 3,
    kWrSummary = 12,
    kWrPassword = 13,
    kWrTitle = 14,
    kWrBall = 15,
    kWrKit = 16,
    kWrWeather = 17,
    kWrStadium = 18,
};
// The league combo's entry of the lead's own teams, the league it never
// lists, and the shown league before any list was filled.
constexpr std::int32_t kOwnTeamsEntry = 0, kExcludedLeague = 2080, kNoLeagueShown = -2;
constexpr int kWrSelectableLeaguesFeature = 30;
// The title text: "[%d] %s" (room number, title escaped), the title alone
// in room kind 6.
std::u16string RoomTitleText(std::uint32_t roomNumber, int kind, std::u16string const& title);
// "%s (무제한)" for the unlimited balls, else "%s (%d경기)".
std::u16string BallComboText(std::int32_t item, std::uint32_t gamesLeft);

class IRoomPeers;
struct SRoomInviteSetup;

class CWaitingRoomPane : public CPartedPane {
public:
    CWaitingRoomPane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnUpdate() override;
    // The main bar's leave command (2049) and its action (ready) button.
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;

    // The main bar's leave command.
    void Leave();
    // The exit button in a special multi-play room: the leave (and, when
    // the room is full and the penalty question is answered yes, the
    // give-up report before it).
    void ExitFromRoom();
    // Ready or not ready, as the action button asks.
    void SetReady(bool ready);
    // Who a team or kit choice is for: the local user, or the computer
    // side's user once the lead has taken it over; null when none.
    USERINFO* Chooser();
    // The local user plays the own character team (league 0) and says so.
    void TakeOwnCharacterTeam(USERINFO& me);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The bridge's match from the room's users (Part of every user change).
    void InitParMatchUser(bool remove);
    CWaitingRoomModel& Model() { return m_model; }
    bool IsInitialised() const { return m_initialised; }
    std::u16string GetPurchaseBlockText() override;
    // Tab switches the bracket and the team view in bracket kinds.
    int OnKeyDown(SInputEvent& e) override;
    // In a multi-play room's team view: the user menu of the lead (or, in
    // double play, of the guest in the side panel's lower half).
    int OnRButtonUp(SInputEvent& e) override;
    // The seat whose menu a right click at (x, y) in screen coordinates
    // opens; kNoSlot outside the side panels.
    std::uint8_t SeatAtPoint(int x, int y);
    bool BracketShown() const { return m_bracketShown; }
    std::uint32_t FeaturedPlayer(int side) const { return m_featured[side & 1]; }
    // The kit combo's entry (0 home, 1 away, else a uniform item): the
    // user's kit, then 77 and the ready-and-team message (58).
    void ChooseKit(std::int32_t comboData);
    // A team picked in the list; the room fills the seat's side, the room
    // kind and whether the seat is a team-play guest. False when refused.
    bool ChooseTeam(STeamChoiceInput in);
    // Message 63 with the local team still in the bracket: the bridge is
    // reset and the room goes on in its mode's team management screen.
    void MoveToTeamManagement();
    bool MovedToTeamManagement() const { return m_teamManagement; }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // While a user is picked, the 2 VS 1 and N VS 1 cards of taken seats
    // light up under the mouse.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    // The pings of the bridge's match users on their seats' cards.
    void ShowPeerPings(IRoomPeers& peers, int bridgeState);
    // A click on a seat card (two-click seat move; `hostCards` for the
    // 2 VS 1 and N VS 1 cards, where only the host moves).
    void SeatClick(std::uint8_t seat, bool hostCards);
    long PickedUser() const { return m_picked; }
    // A user menu entry (untranslated) for the seat's user `usn`.
    void RunUserMenuEntry(std::uint8_t seat, long usn, std::u16string const& entry);
    // The user menu of a seat's user (the cards and the bracket's slots).
    void OpenUserMenu(std::uint8_t seat);
    void ShowUserInformation(std::uint8_t seat);
    // The host's room information change through the make-room dialog.
    void ChangeRoomInformation();
    // The invitation popup over the room, and what it reads of the room.
    void OpenRoomInvite();
    SRoomInviteSetup RoomInviteSetup() const;
    // The difficulty gauge: once per room the markers move right from their
    // layout places by kDifficultyStepPx per level (current and best); later
    // the current marker is placed against the best one.
    void PlaceDifficultyMarkers();
    void UpdateDifficultyMarker();
    // The item framework's answer for an item used in the room: the
    // difficulty-down item (270100) reads the old difficulty and says what
    // it fell to. 1 when handled.
    int OnItemUseResult(std::uint32_t code, CInPacket& reply);
    // The item uses the room vets: the match items outside plain
    // multi-play rooms, and the difficulty-down item (the own team's
    // difficulty goes on the request, or the use is cancelled with why).
    int OnUseItem(int itemCode, int count) override;
    // Co-op rooms (game type 6): the main bar's action button by the host
    // and his ready state, and the start limit's prompt and countdown,
    // started once while it runs (a restart stops it first).
    void SetCoopActionButton();
    void StartCoopStartPrompt(bool restart);
    // After the room's information or a user's state: the markers placed
    // the first time, the current one updated after.
    void RefreshDifficultyDisplay();
    // After the tournament results: the prize once, when the local team
    // has won every round of a tournament of 4 or 8.
    void CheckTournamentPrize();
    bool PrizeShown() const { return m_prizeShown; }
    CRoomTeamList const& TeamList() const { return m_teamList; }
    bool PopularTeamNoticeArmed() const { return m_popularNotice; }
    CRoomTimeSpan const& TimeSpan() const { return m_span; }
    // How often the bridge's match was built in this room.
    int BridgeRebuilds() const { return m_prep.rebuilds; }
    CRoomReadyWait const& ReadyWait() const { return m_wait; }

private:
    void SendReadyRequest(USERINFO const& user);
    // A team-play room whose lead (in `leadSeat`) chose a static team the
    // local user has too few star points for: the user is told (and may
    // buy them) and cannot get ready.
    bool LeadTeamStarPointsShort(std::uint8_t leadSeat);
    void OnReadyWaitState(long usn);
    void StopRoomTimers();
    void EndTimeSpan();
    void OnLeaveAnswer();
    void ShowSide(int side, std::uint8_t seat);
    // A system line of the room chat (markup: user texts escaped by the caller).
    void AddSystemLine(std::u16string const& markup);
    // The room chat of the settings area.
    PRoomChattingImpl* Chat();
    void SendDirectPacket(CSendPacket const& p);
    void SendLocalNetInfo();

    void UpdatePing();
    CPane* PaneAt(std::vector<int> const& path);
    bool UsesMultiPanel() const;
    void RefreshSettingsLayout();
    void FillSettingsCombos();
    void FillLeagueCombo();
    std::int32_t SelectedLeague();
    void SelectLeagueEntry(std::int32_t data);
    void RefreshTeamList();
    void DrawSeatCards();
    std::uint8_t SeatOfCard(CPaneID* id, int& button) const;
    void SendSettings();
    void ChooseBall(int index);
    void ShowBallPicture();
    void ChooseComputerKit(int variant);
    std::uint8_t MirrorSeat() const;
    void ChooseTeamFromList();
    void SendQueuedInvitations();
    // After a state message in a multi-play room: whether a lead has the
    // in-game chat off, as a system line when it changed.
    void ShowInGameChatNotice();
    // On an update after a state message, with the chat shown: the chat
    // is on, once, unless a notice was already added.
    void ShowStateChatNotice();
    // The panels beside the cards: world tour rewards, operator blessings,
    // the seat badge, the world tour grade, the friend record.
    void DrawSidePanels();
    // On the away side: the room's stadium becomes the home team's.
    void FollowHomeStadium();
    void ShowCupMatchInfo();
    // The web banner panels {4} and {5} by nation and room.
    void ShowWebPanels();
    // The co-op league texts {1,1,1,0,24} to {27} of the opposing card
    // (message 57, game type 6).
    void ShowCoopLeagueInfo();
    // In a co-op match the home card's member rows, one per seat of team 0.
    void ShowCoopMembers();
    // The away card's club league tour texts, shown in tour rooms only:
    // the tour's title from the club model and its conquest count.
    void ShowClubTourTexts();
    // Each side's deck panel with its lead's active decks, in the rooms
    // that show them.
    void RefreshSideDecks();
    void ShowBracket(bool shown);
    void ViewShowChild(int index, bool shown);
    void ViewShowChildOf(int index, int child, bool shown);
    // The side's team record: the one message 56 gave, else the lead's own
    // record of the chosen team (the first one when none matches).
    SUserTeamRecord const* SideTeamRecord(int side, USERINFO const* lead);
    // A user's own team record of his chosen team (the first without one).
    SUserTeamRecord const* UserTeamRecord(USERINFO const* user);
    // Shows the title badges (or weekly leader marks) of the side's seated
    // users; the children shown, for the log ("-1" for none).
    std::string ShowSideDecorations(int side);

    CWaitingRoomModel m_model;
    CRoomMatchPrep m_prep;
    CRoomTimeSpan m_span;
    CRoomReadyWait m_wait;
    // When the co-op start limit's countdown began.
    std::uint32_t m_coopPromptStart = 0;
    bool m_teamManagement = false;
    bool m_initialised = false;
    bool m_ownReady = false;
    // The user picked by a seat move's first click.
    long m_picked = 0;
    int m_computerMode = 0;
    // 1 in a room of the world-cup PvP lobby, else 2.
    int m_worldCupPvpState = 2;
    std::int32_t m_shownLeague = kNoLeagueShown;
    CRoomTeamList m_teamList;
    // The local user's own squad passes the match check.
    bool m_ownSquadPasses = false;
    // In the regions with the web panels the engine lets the client draw
    // over its device while the screen exists (the panels are web pages).
    std::optional<CWebPopupDrawing> m_webDrawing;
    bool m_localOperator = false;
    // Armed when the initial update had to select a league for the user.
    bool m_popularNotice = false;
    // The in-game chat notice last added (1 on, 2 off, 0 none yet).
    int m_chatNotice = 0;
    // Set by each state message, taken by the next update.
    bool m_stateReceived = false;
    CBlessingRequestWatch m_blessings;
    std::string m_sidePanels;
    std::string m_webPanels;
    std::string m_decksShown;
    // The featured player of each side (0 none).
    std::uint32_t m_featured[2] = {};
    bool m_bracketShown = false;
    // The teams of the cup match panel last filled (logged once a pair).
    std::pair<std::int32_t, std::int32_t> m_cupMatchShown {0, 0};
    bool m_difficultyPlaced = false;
    bool m_prizeShown = false;
    // The gauge markers' layout x (current, best).
    struct SMarkerHome {
        bool known = false;
        int x = 0;
    };
    SMarkerHome m_markerHome[2];
};

// The room switch and the room's handling of the join answer.
void RegisterWaitingRoom();
// The room's millisecond clock (the tick count unless a test sets one);
// null restores it.
void SetWaitingRoomClock(std::uint32_t (*now)());
// Whether the ready wait took the user out of the last room (cleared by
// the call).
bool TakeRemovedForWaiting();
void MarkRemovedForWaiting();
