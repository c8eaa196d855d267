#pragma once
// The co-op league screen (CCoopPane): the co-op team's room of two to four
// users against one computer side. Four partner slot panels show the seats
// and the partners' squads, the room chat runs in the middle, the game
// settings panel holds the team size and the area with its information,
// and short help popups explain the next step. The master fills free seats
// through the main bar's team search and starts the match; message 54 with
// target 3 hands over to the match waiting room, which comes back here.
#include "client/core/framework/zarray.h"
#include "client/data/managers/instantplayer.h"
#include "client/ui/common/bufftooltip.h"
#include "client/screens/chat/chatpane.h"
#include "client/screens/chat/lobbychat.h"
#include "client/screens/chat/roomchat.h"
#include "client/screens/rooms/coophelp.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/timerman.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CGameContext;
class CInPacket;
class COBPermanentData;
class CTxtCtrl;
class OBMMPlayer;
struct USERINFO;

constexpr char16_t kCoopPaneLayout[] = u"xml\\_cooppane.xml";
constexpr std::uint32_t kCoopPaneFlags = 15;
constexpr int kCoopPaneActionMode = 8, kCoopPaneActionStyle = 1;

// The main bar's action modes the screen uses.
constexpr int kCoopActionStart = 1, kCoopActionReady = 2, kCoopActionSearch = 8;

// Messages.
constexpr std::uint16_t kCoopLeaveMessage = 54, kCoopLeaveReply = 44;
constexpr std::uint16_t kCoopStateMessage = 58;
constexpr std::uint16_t kCoopSeatMessage = 61;
constexpr std::uint16_t kCoopSettingsMessage = 63;
constexpr std::uint16_t kCoopKickMessage = 121;
constexpr std::uint16_t kCoopRoomChatMessage = 43;
constexpr std::uint16_t kCoopChatMessage = 36;
constexpr std::uint16_t kCoopSearchStarted = 75;
constexpr int kCoopReplyTimeoutMs = 600000;
// Message 54's target that moves the co-op team to the match.
constexpr std::uint8_t kCoopToMatch = 3;
// The screen code of team management in message 58.
constexpr std::uint16_t kCoopTeamManagementCode = 84;
// A slot code of a user not seated.
constexpr std::uint8_t kCoopNoSeat = 77;
constexpr int kCoopSeats = 4;
// The region of no area.
constexpr int kCoopNoRegion = 8;

// Children of the screen.
enum : int {
    kCoopBackground = 0,
    kCoopFirstPanel = 1, // panels 1 to 4 show slots 0 to 3
    kCoopChat = 5,
    kCoopGameinfo = 6,
};
// Children of a slot panel.
enum : int {
    kCoopSlotSeatImage = 0,
    kCoopSlotInfo = 1,
    kCoopSlotList = 2,
    kCoopSlotKick = 3,
    kCoopSlotSortPosition = 4,
    kCoopSlotSortName = 5,
    kCoopSlotSortRating = 6,
    kCoopSlotPager = 7,
    kCoopSlotMove = 8,
    kCoopSlotEmptyImage = 9,
    kCoopSlotInvite = 10,
    kCoopSlotClosedImage = 11,
};
// Children of a slot panel's information pane.
enum : int {
    kCoopInfoBackground = 0,
    kCoopInfoStateMark = 1,
    kCoopInfoTotal = 2,
    kCoopInfoName = 3,
    kCoopInfoMasterMark = 4,
    kCoopInfoRecord = 5,
    kCoopInfoImage = 6,
    kCoopInfoEntryValue = 7,
};
// Children of a player row.
enum : int {
    kCoopRowClassMark = 0,
    kCoopRowBuffMark = 1,
    kCoopRowLine = 2,
    kCoopRowPosition = 3,
    kCoopRowName = 4,
    kCoopRowCardFrame = 5,
    kCoopRowCardBonus = 6,
    kCoopRowStats = 7,
    kCoopRowMarkHigh = 8,
    kCoopRowMarkLow = 9,
};
constexpr int kCoopListRows = 11;

// Texts.
constexpr char16_t kCoopEnteredText[] = u"<font color='green'>%s</font>님이 입장하셨습니다.";
constexpr char16_t kCoopLeftText[] = u"<font color='green'>%s</font>님이 퇴장하셨습니다.";
constexpr char16_t kCoopKickedText[] = u"<font color='green'>%s</font>님이 강제 퇴장되었습니다.";
constexpr char16_t kCoopRebuildText[] = u"다시 팀을 다시 구성하세요.";
constexpr char16_t kCoopHandoverText[] = u"<font color='green'>%s</font>님에게 방장이 위임되었습니다.";
constexpr char16_t kCoopDeadlineText[] = u"60초 이내에 게임을 시작하여 주세요.";
constexpr char16_t kCoopMasterKickText[] = u"%d초 후 방장이 강제 퇴장 됩니다.";
constexpr char16_t kCoopNotReadyText[] = u"다른 유저가 아직 준비되지 않았습니다.";
constexpr char16_t kCoopSearchChatText[] = u"팀의 구성원을 검색합니다.";
constexpr char16_t kCoopGuestSeatQuestion[] =
    u"게스트로 자리를 옮길 경우 방장권한이 박탈됩니다.\n그래도 옮기시겠습니까?";
constexpr char16_t kCoopKickQuestion[] = u"%s 님을 강제 추방하시겠습니까?";
constexpr char16_t kCoopMasterOnlyText[] = u"방장만 설정할 수 있습니다.";
constexpr char16_t kCoopTooSmallText[] = u"현재 대기 인원보다 적은 인원수를 선택 할 수 없습니다.";

// ---- rules the panes share

// Seats in use for a co-op team size: the size for 2 to 4, else 3.
int CoopSeatCount(int teamSize);
// Slot codes other than 77, at most 100, whose remainder modulo 5 is 1 to 3.
bool IsCoopGuestSlot(std::uint8_t slot);
// The master's action mode: start with every seat taken, search with seats
// free, 0 (unchanged) with more users than seats.
int CoopMasterActionMode(int capacity, int present);
// Users of the room with a positive squad owner.
int CountCoopUsers(CGameContext const& ctx);
// The invitation popup's room: the seats of the room's kind and set-up,
// full when every user seat is taken.
struct SRoomInviteSetup;
SRoomInviteSetup CoopRoomInviteSetup(CGameContext const& ctx);

// A listed player of a user's squad: a position code below 36 (positions,
// substitute, reserves), not locked (36), in training (37) or unset (38).
bool IsCoopListedPlayer(OBMMPlayer const& p);
// The listed players of every team record, last record first, ordered by
// position code descending (equal codes keep their order).
std::vector<OBMMPlayer const*> CoopListedPlayers(USERINFO const& user);
// The starting-eleven total of an information pane: with at least 12
// listed players the stat sums of the 11 with the smallest codes, else 0.
class INSTANTPLAYERCoop;
int CoopStartingTotal(std::vector<ZRef<INSTANTPLAYERCoop>> const& sorted);

// The help sequence's next text: the bits already shown and what the
// screen is in; the text to show (empty: none) and its bit.
struct SCoopHelpState {
    bool master = false;
    int actionMode = 0;
    bool searchOpen = false;
    int present = 0, capacity = 0;
    bool ready = false;
};
struct SCoopHelpStep {
    std::u16string text;
    int bit = 0;
};
constexpr int kCoopHelpAllShown = 31;
SCoopHelpStep NextCoopHelp(int shown, SCoopHelpState const& s);


// ---- the screen's host: what it reaches outside the room

class ICoopPaneHost {
public:
    virtual ~ICoopPaneHost() = default;
    // The paste limiter's clock (milliseconds, wrapping).
    virtual std::uint32_t Milliseconds();
    // The runs of the user's own co-op career (the league context's co-op
    // records); with the manager level it tells an experienced user, who
    // sees no help.
    virtual int OwnCoopRuns();
    // The co-op record popup of a seat (another screen's).
    virtual void OpenRecord(int seat);
    // The room invitation popup.
    virtual void OpenInvite();
};
ICoopPaneHost& CoopPaneHost();
// Null restores the default.
void SetCoopPaneHost(ICoopPaneHost* host);

// ---- the partner player list

// A listed player as the seat's user fields him: his cards (the user's
// card pool) and the team-card flag on his stats and card effect.
class INSTANTPLAYERCoop : public CTRLDATA, public INSTANTPLAYER {
public:
    // The first tactic set's position code.
    std::int16_t Code() const { return PositionCodes[0]; }
    // The unscaled sum of the base attributes, as a signed 16-bit value.
    int StatSum() const;
};
// 4 the position code, 5 the name, 6 the stat sum; others an empty text.
SSortKey GetSortKey(INSTANTPLAYERCoop const& record, int column);
bool SameRecord(INSTANTPLAYERCoop const& a, INSTANTPLAYERCoop const& b);
// The rows of a seat's listed players, in list order (highest code first),
// each filled with the user's card pool; the team-card flag counts the
// players up to the substitute (code 32) when `startersOnly`, else all.
std::vector<ZRef<INSTANTPLAYERCoop>> CoopListedRows(USERINFO const& user, bool startersOnly);

// 0 class mark, 1 buff mark, 2 line, 3 position, 4 name, 5 the uniform
// card's frame, 6 its bonus, 7 the stat sum, 8 and 9 the player's marks.
class CCoopPanePlayerlistitem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class CCoopPanePlayerlist : public TSelCtrl<INSTANTPLAYERCoop> {
public:
    CCoopPanePlayerlist();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    // No row selected and an empty selected record.
    void ClearSelection()
    {
        SetSelection(nullptr, 0, 0);
        ClearCurrent();
    }
    // The pointer on a row's name ({row, 4}): a legendary or world-eleven
    // player's buff tooltip gets the row's buff texts.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
};

class CCoopPanePlayerinfo : public CInrCtrl {
public:
    // Fills the pane for the seat's user; empty without one.
    void Refresh(int seat);
};

class CCoopPanePlayer : public TSelCtrlAutomatable<CCoopPanePlayerlist, CInrCtrl, kCoopSlotSortPosition, kCoopSlotSortName,
                                                   kCoopSlotSortRating> {
    using Base = TSelCtrlAutomatable<CCoopPanePlayerlist, CInrCtrl, kCoopSlotSortPosition, kCoopSlotSortName, kCoopSlotSortRating>;

public:
    CCoopPanePlayer();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Rebuilds the panel for a seat; true when its list has players.
    bool Refresh(int seat);
    void ShowClosed();
    // Open, occupied when the serial is not 0.
    void ShowOpen(long serial);
    int Seat() const { return m_seat; }
    CCoopPanePlayerlist* List() { return GetChild<CCoopPanePlayerlist>(kCoopSlotList); }
    CCoopPanePlayerinfo* Info() { return GetChild<CCoopPanePlayerinfo>(kCoopSlotInfo); }

private:
    void Empty();
    int m_seat = kCoopNoSeat;
    std::u16string m_userName;
};

// ---- the room chat

// The room chat on the co-op layout's children. Its pastes count in a
// limiter of their own, shared by every co-op room chat of the process.
class CCoopPaneRoomchat : public PRoomChattingImpl {
public:
    enum : int { kImage = 0, kEdit = 1, kLines = 2, kUp = 3, kDown = 4, kThumb = 5 };
    static constexpr std::size_t kPastesPerMinute = CChatPasteBudget::kPastesPerWindow;
    CCoopPaneRoomchat() : PRoomChattingImpl(SRoomChatChildren {kLines, kEdit, kUp, kDown, kThumb}) {}
    static CChatPasteBudget& PasteBudget();
    // The co-op screen's system notices, in the blue notice form.
    void AddNoticeLine(std::u16string const& text) { AddSystemLine(text); }
    // The whole subtree is updated before the scrolling's set-up.
    int OnInitialUpdate() override;

protected:
    std::uint32_t PasteClock() override;
    CChatPasteBudget& Pastes() override { return PasteBudget(); }
};

// ---- the game settings panel, the area list and the area information

class SCoopArea : public CTRLDATA {
public:
    std::uint32_t RegionId = kCoopNoRegion;
    std::uint8_t MatchCount = 0;
    std::uint8_t Difficulty = 0; // the difficulty mark's state, 0-4
};
SSortKey GetSortKey(SCoopArea const& record, int column);
bool SameRecord(SCoopArea const& a, SCoopArea const& b);

class SCoopAreaLeagueInfo : public CTRLDATA {
public:
    std::int32_t leagueId = 0;
};
SSortKey GetSortKey(SCoopAreaLeagueInfo const& record, int column);
bool SameRecord(SCoopAreaLeagueInfo const& a, SCoopAreaLeagueInfo const& b);

class CCoopPaneArealistitem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class CCoopPaneArealist : public TScrollableSelCtrl<SCoopArea> {
public:
    CCoopPaneArealist();
    int OnInitialUpdate() override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    // Shows and selects the area of the room's co-op region.
    void SelectCurrentArea();
    int ShownRegion() const { return m_shownRegion; }

private:
    int m_shownRegion = kCoopNoRegion;
};

class CCoopPaneArea : public TScrollParent<CInrCtrl, CCoopPaneArealist, 1, 2, 3, 0> {
public:
    CCoopPaneArea();
};

class CCoopLeagueRolloverInfo : public CInrCtrl {
public:
    void SetLeague(std::int32_t leagueId);
    std::int32_t League() const { return m_league; }

private:
    std::int32_t m_league = 0;
};

class CCoopPaneGameinfolistitem : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
};

class CCoopPaneGameinfolist : public TScrollableSelCtrl<SCoopAreaLeagueInfo> {
public:
    CCoopPaneGameinfolist();
    int OnInitialUpdate() override;
    void Fill(int region);
};

// Children: 0 region name, 1 match count, 8 difficulty mark, 9 reward
// range, 11 to 13 countries, leagues and teams, 14 the league list, 15 and
// 16 its step buttons, 17 its thumb, 18 the match-count mark.
class CCoopPaneAreainfo : public TScrollParent<CInrCtrl, CCoopPaneGameinfolist, 15, 16, 17, 14> {
public:
    CCoopPaneAreainfo();
    // Fills and shows the pane for the region and team size, or hides it
    // when the area has no data.
    void ShowArea(int region, int teamSize);
};

// The size list: its three check buttons are sizes 2 to 4; the master may
// not pick fewer seats than users present, a guest picks nothing.
class CCoopPaneUserCount : public CSelCtrl {
public:
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
};

// Children: 6 the size list (three check buttons, sizes 2 to 4), 7 the
// area list pane, 8 the area information.
class CCoopPaneGameinfo : public CInrCtrl {
public:
    enum : int { kUserCount = 6, kArea = 7, kAreaInfo = 8 };
    CCoopPaneGameinfo();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // Selects the size in force in the size list.
    void Refresh();
    CSelCtrl* SizeList() { return GetChild<CSelCtrl>(kUserCount); }
    CCoopPaneArealist* AreaList();
    CCoopPaneAreainfo* AreaInfo() { return GetChild<CCoopPaneAreainfo>(kAreaInfo); }
    bool Active() const { return m_active; }

private:
    void SendSettings(int size, int region);
    bool m_active = false;
    bool m_refreshing = false;
};

// ---- help popups

class CCoopHelpSetting : public CCoopHelp {
public:
    explicit CCoopHelpSetting(std::u16string text);
};
class CCoopHelpStart : public CCoopHelp {
public:
    explicit CCoopHelpStart(std::u16string text);
};

// ---- the screen

class CCoopPane : public CPartedPane, public CCoopHelpManager {
public:
    CCoopPane();
    ~CCoopPane() override;
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The main bar's back command (2049) and its action button (2050).
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
    int ReleaseResources() override;
    int OnClose() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void OnHelpClosed() override;

    CCoopPanePlayer* GetPlayerPanel(int index);
    CCoopPaneRoomchat* Chat() { return GetChild<CCoopPaneRoomchat>(kCoopChat); }
    CCoopPaneGameinfo* Gameinfo() { return GetChild<CCoopPaneGameinfo>(kCoopGameinfo); }
    // Message 58 of the local user with the screen code of `screen` (0 for
    // none; team management is not ready).
    void SendMyState(CPane* screen);
    bool RequestSeatChange(int from, int to);
    void OnMoveSeatClicked(int target);
    void UpdateSlotButtons();
    void UpdateSlotPanels(int capacity);
    void UpdateActionButton();
    void RefreshPlayerInfo(int slot);
    void RefreshPlayerInfoOf(long serial);
    void AnnounceStartDeadline();
    void AnnounceMasterKick(int seconds);
    bool IsCoopTeamSearchOpen();
    int OpenCoopTeamSearch();
    bool IsLocalMaster() const;
    int HelpShown() const { return m_helpShown; }
    // The main bar's action.
    void OnAction();
    // A user's screen code of the last message 52 (0 when none came).
    std::uint16_t ScreenCodeOf(long serial) const;

private:
    void OnUserUpdate(CInPacket& packet);
    void OnRoomInfo(CInPacket& packet);
    void OnUserState(CInPacket& packet);
    void OnSeatSwap(CInPacket& packet);
    void AddSystemLine(std::u16string const& text);
    void RefreshPanel(int slot);

    int m_helpShown = 0;
    bool m_leaving = false;
};

// The co-op screen's switch and its answer to the room-join request.
// The co-op screen or the formation screen: side 0 is the own seat's.
bool IsOwnSeatScreen(CPane const* mainScreen);
void RegisterCoopPane();
