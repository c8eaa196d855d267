#pragma once
// The special event's screens: the main screen over the lobby (the
// achievements, the user's tournament with its progress bar and its wait
// and search panels, the past tournaments), the team selection of the
// event's national teams with the start popup, the matching popup of three
// kinds with its 30-second offer, the result popups, the lobby banner and
// the main bar's menu. Everything they show comes from the special-event
// manager; they keep nothing of their own.
#include "client/screens/shop/rewardlistitem.h"
#include "client/screens/lobby/specialevent.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr char16_t kSpecialEventMainLayout[] = u"xml\\_SpecialEventMain.xml";
constexpr char16_t kSpecialEventStartLayout[] = u"xml\\_SpecialEventStartPopup.xml";
constexpr char16_t kSpecialEventMatchingLayout[] = u"xml\\_SpecialEventMatchingPopup.xml";
constexpr char16_t kSpecialEventRewardLayout[] = u"xml\\_SpecialEventRewardPopup.xml";
constexpr char16_t kSpecialEventWinLayout[] = u"xml\\_SpecialEventWinPopup.xml";
constexpr char16_t kSpecialEventSubWinLayout[] = u"xml\\_SpecialEventSubWinPopup.xml";
constexpr char16_t kSpecialEventMenuLayout[] = u"xml\\_worldcup_pvp_menu.xml";
constexpr std::uint32_t kSpecialEventTicket = 999010;
constexpr int kSpecialEventOfferSeconds = 30;
constexpr std::int32_t kSpecialEventOfferTimer = 0x71706E64;  // 'qpnd'
constexpr int kSpecialEventOfferTimerMs = 100;
// The lobby entry's event record kind under which the banner shows.
constexpr int kSpecialEventRecordKind = 17;

// ---- shared pieces

using SpecialEventFlagPath = std::u16string;
// The flag of the team's country at size 1 (middle) or 2 (big); empty for
// a team outside the national-team table.
std::u16string SpecialEventTeamFlag(long teamId, int size);
// The team's country record's name; empty when either is missing.
bool SpecialEventTeamCountry(long teamId, std::u16string& countryName, int& strength);

// ---- the matching popup: message (1), countdown frame (2) and text (3),
// flag (4), country (5), strength (6), left (7) and right (8) buttons

class CSpecialEventMatchingPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kMessage = 1, kCountdownFrame = 2, kCountdown = 3, kFlag = 4, kCountry = 5, kStrength = 6,
                 kLeft = 7, kRight = 8 };
    CSpecialEventMatchingPopup(int kind, std::uint32_t teamId);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int m_nKind;
    std::uint32_t m_nDisplayTeamId;
    std::uint32_t m_dwStartTime = 0;
    int m_nShownSeconds = 0;
};

// ---- the result popups: message (2), products (3 to 5), close (6)

class PSpecialEventRewardItem : public CInrCtrl {
public:
    PSpecialEventRewardItem();
    void SetItem(std::int32_t productId);
    std::int32_t Product() const { return m_product; }

private:
    std::int32_t m_product = 0;
};

class PSpecialEventResultPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kMessage = 2, kFirstItem = 3, kClose = 6 };
    PSpecialEventResultPopup(std::u16string layout, bool namesAchievement);
    void SetReward(Euro2012::SREWARD const& row);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    Euro2012::SREWARD const& Reward() const { return m_reward; }

private:
    bool m_namesAchievement;
    Euro2012::SREWARD m_reward;
    // The products' layout positions, taken on the first SetReward.
    std::vector<PANERECT> m_layout;
};
class PSpecialEventRewardPopup : public PSpecialEventResultPopup {
public:
    PSpecialEventRewardPopup() : PSpecialEventResultPopup(kSpecialEventRewardLayout, true) {}
};
class PSpecialEventWinPopup : public PSpecialEventResultPopup {
public:
    PSpecialEventWinPopup() : PSpecialEventResultPopup(kSpecialEventWinLayout, false) {}
};
class PSpecialEventSubWinPopup : public PSpecialEventResultPopup {
public:
    PSpecialEventSubWinPopup() : PSpecialEventResultPopup(kSpecialEventSubWinLayout, false) {}
};

// ---- the team selection

struct SCountryItem : CTRLDATA {
    int country = 0;
    int team = 0;
};
// The country -> team pairs in the order the team list shows them: bucket
// by bucket of a 31-bucket map (country mod 31), within a bucket the
// newest pair first.
std::vector<SCountryItem> SpecialEventTeamListOrder();

class PSpecialEventMainSelectTeamListItem : public CInrCtrl {
public:
    PSpecialEventMainSelectTeamListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PSpecialEventMainSelectTeamList : public TSelCtrl<SCountryItem> {
public:
    PSpecialEventMainSelectTeamList();
};
class PSpecialEventMainSelectTeam : public CInrCtrl {
public:
    enum : int { kConfirm = 4, kBack = 5, kList = 6 };
    PSpecialEventMainSelectTeam();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;

private:
    void Confirm(bool checkTeam);
};
class PSpecialEventStartPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kText = 1, kOk = 2, kCancel = 3 };
    PSpecialEventStartPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
// The catalogue name of the event ticket, or its default name.
std::u16string SpecialEventTicketName();

// ---- the achievements

struct SSpecialEventAchvement : CTRLDATA {
    int AchievementId = 6;
    std::int32_t ProductIds[3] = {};
};
class PSpecialEventMainAchivementListItem : public CInrCtrl {
public:
    PSpecialEventMainAchivementListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PSpecialEventMainAchivementList : public TSelCtrl<SSpecialEventAchvement> {
public:
    PSpecialEventMainAchivementList();
};
class PSpecialEventMainAchivement : public CInrCtrl {
public:
    PSpecialEventMainAchivement();
    int OnInitialUpdate() override;
};

// ---- the past tournaments

struct SSpecialEventHistoryItem : CTRLDATA {
    enum : int { kHead = 0, kMatch = 1, kReward = 2, kEnd = 3 };
    int Kind = kEnd;
    Euro2012::OBOldTournamentHistory Row;
};
// The list's records: every stored tournament of two rows or more, newest
// first, its rows in order; then the end record.
std::vector<SSpecialEventHistoryItem> BuildSpecialEventHistory(
    std::map<long, Euro2012::OBOldTournamentHistories> const& stored);

class PSpecialEventMainHistoryListItemHead : public CInrCtrl {
public:
    PSpecialEventMainHistoryListItemHead();
    void OnUpdate() override;
    Euro2012::OBOldTournamentHistory m_row;
    // The layout's background, put back when a heading follows the end row.
    std::u16string m_layoutImage;
};
class PSpecialEventMainHistoryListItemMatch : public CInrCtrl {
public:
    PSpecialEventMainHistoryListItemMatch();
    void SetMatch(Euro2012::OBOldTournamentHistory const& row);
    Euro2012::OBOldTournamentHistory m_row;
};
class PSpecialEventMainHistoryListItemReward : public CInrCtrl {
public:
    PSpecialEventMainHistoryListItemReward();
    void OnUpdate() override;
    Euro2012::OBOldTournamentHistory m_row;
};
class PSpecialEventMainHistoryListItem : public CInrCtrl {
public:
    PSpecialEventMainHistoryListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PSpecialEventMainHistoryList : public TScrollableSelCtrl<SSpecialEventHistoryItem> {
public:
    PSpecialEventMainHistoryList();
    // A new top row that is the last one asks for older tournaments.
    void RefreshItems(int notify) override;

private:
    int m_lastTop = 0;
};
class PSpecialEventMainHistory
    : public TScrollParent<CInrCtrl, PSpecialEventMainHistoryList, 2, 4, 3, 1> {
public:
    PSpecialEventMainHistory();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void Rebuild();
};

// ---- the main screen

// A panel that draws itself once laid out, as on every redraw.
class CInrCtrlDrawnOnInit : public CInrCtrl {
public:
    int OnInitialUpdate() override
    {
        const int r = CInrCtrl::OnInitialUpdate();
        OnUpdate();
        return r;
    }
};

class PSpecialEventMainMyInfoNoTeam : public CInrCtrl {
public:
    PSpecialEventMainMyInfoNoTeam();
};
class PSpecialEventMainMyInfoProgressBar : public CInrCtrlDrawnOnInit {
public:
    PSpecialEventMainMyInfoProgressBar();
    void OnUpdate() override;

private:
    PANERECT m_markerAt {};
    bool m_placed = false;
};
class PSpecialEventMainMyInfoProgressWait : public CInrCtrl {
public:
    enum : int { kStart = 0, kAnew = 1 };
    PSpecialEventMainMyInfoProgressWait();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
class PSpecialEventMainMyInfoProgressSearch : public CInrCtrl {
public:
    enum : int { kCancel = 3 };
    PSpecialEventMainMyInfoProgressSearch();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
class PSpecialEventMainMyInfoProgress : public CInrCtrlDrawnOnInit {
public:
    enum : int { kFlag = 1, kCountry = 2, kStrength = 3, kBar = 4, kWait = 5, kSearch = 6 };
    PSpecialEventMainMyInfoProgress();
    void OnUpdate() override;
};
class PSpecialEventMainMyInfo : public CInrCtrlDrawnOnInit {
public:
    enum : int { kNoTeam = 3, kProgress = 4 };
    PSpecialEventMainMyInfo();
    void OnUpdate() override;
};
class PSpecialEventMainRight : public CInrCtrl {
public:
    enum : int { kMyInfo = 0, kHistory = 1, kExplainImage = 2, kExplain = 3 };
    PSpecialEventMainRight();
    int OnInitialUpdate() override;
    void OnUpdate() override;
};
class PSpecialEventMain : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kAchievements = 6, kRight = 7, kSelectTeam = 8, kClose = 9 };
    PSpecialEventMain();
    ~PSpecialEventMain() override;
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// ---- the lobby banner and the main bar's menu

// One 30 ms step of the slide-out: towards max while hovered, towards 0
// otherwise, 3 px at a time; the same offset when there is nothing to move.
int SpecialEventSlideStep(int offset, int max, bool hover);

class PSpecialEventInfoBottom : public CInrCtrl {
public:
    PSpecialEventInfoBottom();
    void OnUpdate() override;
};
class PSpecialEventInfo : public CInrCtrl {
public:
    enum : int { kBottom = 0, kButton = 1 };
    PSpecialEventInfo();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The visibility rule: the feature on, a lobby the main screen and the
    // event record present.
    void CheckVisible();
    int m_bHover = 0, m_nSlide = 0, m_nSlideMax = 0, m_bShown = 0;

private:
    PANERECT m_bottomAt {};
};
class PSpecialEventMenu : public CSuicidePane {
public:
    PSpecialEventMenu();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
// Placed centred over the opener and 5 pixels above it when one is given.
bool OpenSpecialEventMenu(CPane* opener = nullptr);

// The manager's screens (installed as its ui), the banner's creators in
// both lobbies, the menu by name.
// The manager's way into the special room (null: it only logs).
void SetSpecialEventRoomSwitch(std::function<void()> toRoom);
void RegisterSpecialEventScreens();
