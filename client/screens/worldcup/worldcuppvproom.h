#pragma once
// The World Cup PVP tournament room: the screen in which the two users of
// one tournament match meet before it. Its panels (the room information,
// the preliminary and final brackets with their rows, the two sides' user
// panels with the pings), the room chat, the countdown and the match start
// through the match bridge.
#include "client/bridge/gamecontext.h"
#include "client/screens/coop/cooppane.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/common/partedpane.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/worldcup.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

constexpr char16_t kWorldCupPvpRoomLayout[] = u"xml\\_worldcup_pvp_room.xml";
constexpr std::uint16_t kWorldCupPvpRoomRequest = 169;
constexpr std::uint16_t kWorldCupPvpBackToQueue = 124;
constexpr std::uint16_t kRoomChatLine = 36, kRoomChatEcho = 32;
// The opponent whose join never starts a match.
constexpr char16_t kComputerOpponentName[] = u"COM";
// Full-screen settings of the room (flags, main-bar action mode, style).
// The action button is the "준비" check box (mode 2): the ready command
// sends the button's check state, which a plain "경기시작" button never
// changes, so a room without a countdown could never get ready.
constexpr std::uint32_t kWorldCupPvpRoomFlags = 13;
constexpr int kWorldCupPvpRoomActionMode = 2, kWorldCupPvpRoomActionStyle = 2;

// ---- one bracket row's data

struct SRoomMatchEntry {
    std::uint32_t usn = 0, points = 0;
    std::int32_t strength = 0;
    std::uint32_t teamId = 0;
    std::uint16_t country = 0;
    std::u16string name;
    std::uint32_t inRoom = 0, ready = 0;
    std::uint8_t slot = kNoSlot;
    bool operator==(SRoomMatchEntry const&) const = default;
};
// A row of a history entry: its opponent's name, team, country, points and
// strength; not in the room.
SRoomMatchEntry HistoryRow(OBWorldCupPVPHistory const& h);

// ---- the preliminary bracket: rows 70 to 85, images 0 to 56, 86 and 87

constexpr int kPrelimFirstRow = 70, kPrelimRows = 16;
struct SPrelimBracketView {
    std::map<int, SRoomMatchEntry> rows;
    std::set<int> images;
};
// `rounds` the user's preliminary rounds played. The own history fills rows
// 71, 72, 74 and 78 (cut at `rounds` entries); the opponent sits in row 71
// for round 0, 72, 74 or 78 for rounds 1 to 3, with his history below him.
// Outside rounds 0 to 3 no opponent rows are drawn.
SPrelimBracketView BuildPreliminaryBracket(SRoomMatchEntry const& own, int rounds,
                                           std::vector<SRoomMatchEntry> const& ownHistory,
                                           std::optional<SRoomMatchEntry> const& opponent,
                                           std::vector<SRoomMatchEntry> const& opponentHistory);

// ---- the panels

// The two teams' flags (1, 2), names (3, 4), strengths (7, 8) and points
// (11 the local user's own, 12 the away user's of message 48).
class PWorldCupPVPRoomInfo : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    void OnUpdate() override;
};

// A bracket row: rank (0), name button (1) with the ping markup of the
// room's user by that name, team (2), strengths (3, 10), points (5), flag
// (7), the "from history" mark (6), the ready mark (8, 9).
class PWorldCupPVPRoomMatchItem : public CInrCtrl {
public:
    enum : int { kName = 1, kTeam = 2, kStrength = 3, kPoints = 5, kHistory = 6, kFlag = 7, kReady = 8,
                 kReadyText = 9, kStrength2 = 10 };
    void SetEntry(SRoomMatchEntry const& e) { m_entry = e; }
    SRoomMatchEntry const& Entry() const { return m_entry; }
    void OnUpdate() override;
    // On the name button: the user information request of the row's user.
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;

private:
    SRoomMatchEntry m_entry;
};
class PWorldCupPVPRoomMatchItem2 : public CInrCtrl {
public:
    enum : int { kName = 0, kReady = 1, kFlag = 2, kTeam = 3, kStrength = 4, kPoints = 6 };
    void SetEntry(SRoomMatchEntry const& e) { m_entry = e; }
    SRoomMatchEntry const& Entry() const { return m_entry; }
    void OnUpdate() override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;

private:
    SRoomMatchEntry m_entry;
};

// The escaped name after the ping mark of the room's user by that name.
std::u16string RoomUserPingName(std::u16string const& name);

// The user information request (49: u32 user key, u16 11, u8 1, u32 usn,
// u8 1) of the user in `slot`; nothing for no slot, an empty one or the
// local user. True when sent.
bool RequestRoomUserInfo(CPane* from, std::uint8_t slot);

// The preliminary bracket; rows 70 to 85 each hold the World Cup row as
// child 0 (a super-tournament row, child 1, stays hidden).
class PWorldCupPVPRoomMatch : public CInrCtrl {
public:
    PWorldCupPVPRoomMatch();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    PWorldCupPVPRoomMatchItem* Row(int index);
};
// The final bracket: rows 1 (home) and 2 (away), lines 9 to 32, scores 33
// to 39.
class PWorldCupPVPRoomMatch2 : public CInrCtrl {
public:
    PWorldCupPVPRoomMatch2();
    int OnInitialUpdate() override;
    void OnUpdate() override;
};

// The two sides' user panels (0 home, 1 away).
class PWorldCupPVPRoomRight : public CInrCtrl {
public:
    PWorldCupPVPRoomRight();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void ShowPanel(bool shown);
    bool PanelShown() const { return m_shown; }
    // The slot panel of the home (s = 0) or away (s = 1) side's slot code.
    CPane* GetSlotPanel(std::uint8_t slot);
    // Kind 5 the previous player, 6 the next one.
    void CyclePlayer(int side, int kind);
    void ShowSidePlayer(int side);
    std::uint32_t SelectedPlayer(int side) const { return m_selected[side & 1]; }
    // The slot panel's name button: the ping markup of `grade` (none below
    // 0) and the escaped name.
    void ShowSlotName(std::uint8_t slot, std::u16string const& name, int grade);

private:
    // What a side's 3D player shows.
    struct SShownModel {
        std::int32_t teamId = 0;
        std::uint32_t playerId = 0;
        bool own = false;
        bool operator==(SShownModel const& o) const { return teamId == o.teamId && playerId == o.playerId && own == o.own; }
    };
    std::uint32_t m_selected[2] = {};
    SShownModel m_model[2];
    bool m_shown = false;
};

// The room chat (also the super-tournament and special-event rooms'): the
// rooms' chat box (the line formats, the forbidden-word and markup
// refusals, the paste limit, 32 and 36) on its own children, the text view
// before the input line; the co-op's room records (38) are not shown.
class PWorldCupPVPRoomChatImpl : public PRoomChattingImpl {
public:
    enum : int { kImage = 0, kLines = 1, kEdit = 2, kUp = 3, kDown = 4, kThumb = 5 };
    PWorldCupPVPRoomChatImpl() : PRoomChattingImpl(SRoomChatChildren {kLines, kEdit, kUp, kDown, kThumb}) {}
    int OnPacket(int type, CInPacket& packet) override;
    // Enter on the input line: the line sent or refused, as the log says.
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
};

// The bridge's pings of the room's users: each user's ping grade into the
// model, the names with their ping marks on the team panels.
void UpdateRoomPings(CWaitingRoomModel& model, PWorldCupPVPRoomRight* right);

// ---- the room messages the tournament rooms share with this room

struct SRoomUserJoin {
    long usn = 0;    // 0: nobody was read
    bool start = false; // false for a computer opponent
};
// 48 kind 1: the user read whole (`tail` reads what the room adds), the
// sides built, an opponent on the other side handed to the fellowship.
SRoomUserJoin ReadPvpRoomUserJoin(CWaitingRoomModel& model, CInPacket& in, std::function<void(CInPacket&)> const& tail = {});
// 49: the room information, its six option bytes into the game context;
// the host asks for the ball list (57).
void ReadPvpRoomInfo(CPane& room, CWaitingRoomModel& model, CInPacket& in);
// 52: false when it named nobody in the room.
bool ReadPvpRoomUserState(CWaitingRoomModel& model, CInPacket& in);
// 58 with the local user's state.
void SendPvpRoomUserState(CPane& room, CWaitingRoomModel& model);
// The kit combo: a kit variant (not for 2) and the kit mode 3, then 58.
void ChangePvpRoomKit(CPane& room, CWaitingRoomModel& model, int value);
// The match initialisation of the bridge (at most once per 3000 ms) and
// the room's ping timer.
void PreparePvpRoomMatch(CPane& room, CRoomMatchPrep& prep, bool removed);
// The ping timer's tick: 69 when due, the pings; false while the bridge
// is not initialised.
bool PvpRoomPingTick(CPane& room, CRoomMatchPrep& prep, CWaitingRoomModel& model, PWorldCupPVPRoomRight* right);
// The team panels' previous and next buttons ([right, side, 1, 5 or 6]).
bool StepPvpRoomPlayer(PWorldCupPVPRoomRight* right, int rightChild, CPaneID* id);
// The ready state the main bar's action asks for.
bool WantedPvpRoomReady();


// ---- the room

// What the room asks of the match bridge besides IRoomBridge.
class IWorldCupPvpRoomBridge : public IRoomBridge {
public:
    virtual int GetUserCount() = 0;
    virtual void UpdateConnectionStatus() = 0;
    virtual bool HasUser(int index) = 0;
    // Ping in ms (negative when not connected) and the user's name.
    virtual int GetUserPing(int index, std::u16string& name) = 0;
};
// The room's bridge (null: the client's) and millisecond clock (null: the
// tick count); for tests.
void SetWorldCupPvpRoomBridge(IWorldCupPvpRoomBridge* bridge);
// The waiting-invitation flag: set on entry (as the lobby leaves it while
// the entry waits) and when the room shows its opponent-refused notice,
// cleared when a user leaves the room (48 sub-code 2).
bool& WorldCupPvpRoomWaitingInvitation();
// The pending World Cup PVP invitation of the room's entry (46): 1 a match
// found (its notice first), 2 an accepted invitation (the room at once), 0
// none. Set when the game context is set up for the match, cleared on the
// room's entry.
int& WorldCupPvpPendingInvitation();
void SetWorldCupPvpRoomClock(std::uint32_t (*now)());
// The bridge and the clock the tournament rooms share with this room.
IWorldCupPvpRoomBridge& WorldCupPvpRoomBridge();
std::uint32_t WorldCupPvpRoomNow();
// The room model whose user values the panels read (`Extra`): the open
// room's; null when it closes.
void SetPvpRoomExtrasModel(CWaitingRoomModel* model);

// The PVP rooms' common pane (the World Cup PVP room, the tournament
// rooms): the room messages, the ready and kit requests, the bracket
// toggle and the team panels' steps, the chat's system lines and the
// match preparation; the rooms' own children (the bracket, the team
// panels) by index.
class CPvpRoomPane : public CPartedPane {
public:
    enum : int { kGameInfo = 1, kChat = 2 };
    // In the game-information panel: the toggle button and the side combo.
    enum : int { kToggle = 1, kSideCombo = 3 };
    CPvpRoomPane(std::u16string layout, std::uint32_t flags, int actionMode, int actionStyle, int rightChild);
    int OnPacket(int type, CInPacket& packet) override;
    int OnAppEvent2050(std::uint32_t value) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;

    bool BracketShown() const { return m_bracketShown; }
    void OnSideComboChanged(int value) { ChangePvpRoomKit(*this, m_model, value); }
    void InitParMatchUser(bool removed) { PreparePvpRoomMatch(*this, m_prep, removed); }
    CWaitingRoomModel& Model() { return m_model; }
    CRoomMatchPrep const& MatchPrep() const { return m_prep; }
    // The chat's system line (the countdown).
    void AddSystemLine(std::u16string const& text);
    // The ready command (the main bar's action button's check state).
    virtual void SetReady(bool ready) = 0;
    virtual void ToggleBracketView() = 0;

protected:
    // The screen's exit button (208).
    virtual void OnLeaveClicked() = 0;
    virtual void OnRoomUserUpdate(CInPacket& in) = 0;
    virtual void OnRoomSettings(CInPacket& in) = 0;
    virtual void OnLeaveAnswer() = 0;
    virtual void RefreshPanels() = 0;
    // 63 left to the other panes rather than consumed.
    virtual bool Passes63() const { return false; }
    void OnUserState(CInPacket& in);
    void SendUserState() { SendPvpRoomUserState(*this, m_model); }
    // The ping timer's tick; true when the bracket shown should redraw.
    bool PingTick() { return PvpRoomPingTick(*this, m_prep, m_model, GetChild<PWorldCupPVPRoomRight>(m_rightChild)) && m_bracketShown; }

    CWaitingRoomModel m_model;
    CRoomMatchPrep m_prep;
    bool m_bracketShown = true;

private:
    int m_rightChild;
};

class CWorldCupPVPRoomPane : public CPvpRoomPane {
public:
    enum : int { kInfo = 0, kMatch = 3, kMatch2 = 4, kBracket = 5, kRight = 6 };
    CWorldCupPVPRoomPane();
    ~CWorldCupPVPRoomPane() override;
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnKeyDown(SInputEvent& e) override;
    int OnAppEvent2049(std::uint32_t value) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void ShowBracket(bool show);
    void ToggleBracketView() override;
    void UpdatePing();
    void SetReady(bool ready) override;
    // The leave request (54 awaiting 44).
    void SendLeaveRoomRequest();
    // Between two rounds (the dispatcher's 63): the bridge reset, the ping
    // timer stopped and the room's team management shown, whose leave
    // opens the room again.
    void SwitchToTeamManagement();
    // The World Cup PVP user values message 48 carried (level, points);
    // zero for a user not in the room.
    static SRoomUserExtra const* Extra(long usn);
    CRoomTimeSpan const& TimeSpan() const { return m_span; }
    std::uint32_t EntryTeam() const { return m_entryTeam; }

protected:
    void OnLeaveClicked() override { SendLeaveRoomRequest(); }
    void OnRoomUserUpdate(CInPacket& in) override;
    void OnRoomSettings(CInPacket& in) override;
    void OnLeaveAnswer() override;
    void RefreshPanels() override;

private:
    void SendLocalNetInfo();

    CRoomTimeSpan m_span;
    std::uint32_t m_entryTeam = 0;
    // The leave command started the move back to the channel the match's
    // move left.
    bool m_movingBack = false;
};

template <> struct SRoomScreenOf<CWorldCupPVPRoomPane> {
    static constexpr EMainScreen value = EMainScreen::WorldCupPVPRoom;
};

// ---- the spectator screen

constexpr char16_t kWorldCupPvpViewLayout[] = u"xml\\_worldcup_pvp_view.xml";
constexpr std::uint16_t kWorldCupPvpWatchRequest = 56, kWorldCupPvpWatchResults = 51;
class PWorldCupPVPViewPop : public CInrCtrl {
};
// A match of the final tournament watched: the bracket (0), the status line
// (3) naming the stage watched, the hidden pop-ups (4 to 16). The play-off
// room browser opens it.
class CWorldCupPVPViewPane : public CPartedPane {
public:
    enum : int { kBracket = 0, kStatus = 3, kFirstPop = 4 };
    CWorldCupPVPViewPane();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnAppEvent2049(std::uint32_t value) override;
    // The browser's rooms copied, then 56 {u32 index} awaiting 51; an empty
    // list sends nothing.
    void WatchRoom(std::vector<SWorldCupPlayOffRoomInfos> const& rooms, std::uint32_t index);
    ZList<SMatchIncident> const& Results() const { return m_results; }
    std::vector<SWorldCupPlayOffRoomInfos> const& Rooms() const { return m_rooms; }

private:
    ZList<SMatchIncident> m_results;
    std::vector<SWorldCupPlayOffRoomInfos> m_rooms;
};

// The room's main-screen switch and its input-script finder.
void RegisterWorldCupPvpRoom();
