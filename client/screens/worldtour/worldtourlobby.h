#pragma once
// The world tour's lobby: the info panel (grade, group rank, record,
// season), the main panel with its season, formation and history tabs
// (the season status with its graph, grade ladder, point bands and next
// bonuses; the placement and dormancy panels), the group ranking and the
// last season's top rankers with their popup. The season's data lives in
// the session (client/data/managers/worldtour.h).
#include "client/data/managers/worldtour.h"
#include "client/screens/worldtour/worldtourwidgets.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

// Every awaited World Tour reply is given up after this long.
constexpr int kWorldTourReplyTimeoutMs = 600000;
constexpr char16_t kWorldTourLobbyLayout[] = u"xml\\_worldtour_lobby.xml";
constexpr char16_t kWorldTourTopRankerLayout[] = u"xml\\_worldtour_topranker_popup.xml";
// The sponsor's cup name and logo, and its period (after 1 February 2012,
// before 1 April 2012), when the lobby's title is the sponsor's.
constexpr char16_t kWorldTourSponsorCup[] = u"그린필드 컵";
constexpr char16_t kWorldTourSponsorLogo[] = u"worldtour\\sponsor_logo.tga";
constexpr char16_t kWorldTourSponsorTitle[] = u"worldtour\\title_sponsor.tga";
constexpr char16_t kWorldTourTitle[] = u"worldtour\\title.tga";
bool IsWorldTourSponsorPeriod(SYSTEMTIME const& now);

enum : std::uint16_t {
    kWorldTourSeasonRequest = 219, kWorldTourRankingRequest = 220, kWorldTourThresholdRequest = 221,
    kWorldTourPointBonusRequest = 222, kWorldTourGradeBonusRequest = 223, kWorldTourTopRankerRequest = 224,
    kWorldTourGraphRequest = 226, kWorldTourEnterRequest = 227, kWorldTourRewardSeenRequest = 228,
    kWorldTourPreSeasonRequest = 230,
    kWorldTourSeasonReply = 267, kWorldTourSeasonUpdate = 268, kWorldTourRankingReply = 269,
    kWorldTourThresholdReply = 270, kWorldTourPointBonusReply = 271, kWorldTourGradeBonusReply = 272,
    kWorldTourTopRankerReply = 273, kWorldTourGraphReply = 276, kWorldTourEnterReply = 278
};
// The matchmaking kinds of the lobby and the pre-season.
constexpr int kWorldTourMatchKind = 8, kWorldTourPreSeasonMatchKind = 21;

// The session's status and data.
SWorldTourStatus& WorldTourStatus();
SMyWorldTour& MyWorldTour();
// The user's own csn: the user serial the connection holds.
std::uint32_t WorldTourOwnCsn();

// The lobby's screen kind (the guide's page) from the status: in the
// season 42 while dormant (matches left to play before it ends), 43
// otherwise; 44 in any other state (placement, pre-season).
int WorldTourScreenKind(SWorldTourStatus const& status);

// The leave of the lobby and the pre-season: back to the multi-play lobby
// when the user came from it (play mode 1), to league play otherwise.
void LeaveWorldTour();
// The boxes of codes 1-3 of 266 and 278; other codes show none.
void ShowWorldTourRefusal(std::uint32_t code);
// The start of the lobby and the pre-season: the squad check (the quick
// start with switch 38, else the box), the pending-entry guard, then 227
// behind the 30 s guard. True when 227 went.
bool RequestWorldTourEntry(CPane* via);

// ---- widgets of the lobby
// The point bands cut at the point-bonus thresholds (six rows).
class PWorldTourPointSmallList : public TSelCtrl<SWorldTourMainStatusPoint> {
public:
    static constexpr int kRows = 6;
    PWorldTourPointSmallList();
};
class PWorldTourPointSmall : public CInrCtrl {
public:
    static constexpr int kFirstWidth = 50, kLastWidth = 99;
    PWorldTourPointSmall();
    int OnInitialUpdate() override;
    void Refresh();
    PWorldTourPointSmallList* List() { return GetChild<PWorldTourPointSmallList>(0); }
};
// The bands from thresholds: n - 1 bands (none under two thresholds).
std::vector<SWorldTourMainStatusPoint> MakeWorldTourSmallBands(std::vector<std::int32_t> const& thresholds,
                                                                std::int32_t current, std::int32_t best);

// The lobby's twin of the user information's season list; its rows fill
// as the user information's do.
class PWorldTourSeasonRecordListItem : public PWorldTourSeasonRecordBigListItem {};
class PWorldTourSeasonRecordList : public TSelCtrl<SWorldTourSeasonItem> {
public:
    static constexpr int kRows = 5;
    PWorldTourSeasonRecordList();
};
class PWorldTourSeasonRecord : public TAutoPrevNextCtrl<PWorldTourSeasonRecordList, CInrCtrl> {
public:
    PWorldTourSeasonRecord();
    void SetHistory(ZList<SWorldTourUserHistory> const& history);
    PWorldTourSeasonRecordList* List() { return GetChild<PWorldTourSeasonRecordList>(0); }
};

// ---- the season status panel
// The graph's values (running sums) and scale from its text; nothing when
// a token is too long, or no sum is above 0.
struct SWorldTourGraph {
    // 64-bit: ten-digit tokens add up beyond 32 bits.
    std::vector<std::int64_t> values;
    std::int64_t bottom = 0, step = 0, top = 0;
    struct SSegment {
        int x0, y0, x1, y1;
    };
    std::vector<SSegment> segments;
    bool drawn = false;
};
SWorldTourGraph MakeWorldTourGraph(std::u16string const& text);
// The day labels of the x axis, 1 to the season's days.
std::vector<int> WorldTourDayLabels(SYSTEMTIME const& start, SYSTEMTIME const& end);

class PWorldTourMainStatusGraph : public CInrCtrl {
public:
    enum : int { kFirstDay = 0, kFirstPoint = 8 };
    static constexpr std::uint32_t kLineColor = 0xffffff00;
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void RefreshDays();
    void RefreshLine();
};
class PWorldTourMainStatusGrade : public CInrCtrl {
public:
    enum : int { kMarker = 0, kFirstMark = 1, kColumns = 6 };
    static constexpr int kMarkerRightPx = 288, kColumnStepPx = 71;
    int OnInitialUpdate() override;
    void Refresh();
};
class PWorldTourMainStatusBonusGrade : public CInrCtrl {
public:
    enum : int { kTitle = 1, kItem = 2, kLP = 3, kProgress = 4 };
    int OnInitialUpdate() override;
    void Refresh();
};
class PWorldTourMainStatusBonusPoint : public CInrCtrl {
public:
    enum : int { kTitle = 1, kItem = 2, kLP = 3 };
    int OnInitialUpdate() override;
    void Refresh();
};
class PWorldTourMainStatus : public CInrCtrl {
public:
    enum : int { kGraph = 1, kGrade = 2, kPoints = 3, kBonusGrade = 4, kBonusPoint = 5 };
    PWorldTourMainStatus();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
};
// Which next grade bonus shows: its index in the table, -1 for none.
int WorldTourNextGradeBonus(std::vector<SWorldTourGradeBonusInfo> const& table, SWorldTourStatus const& status);
// Which next point bonus: never the table's last entry; -1 for none.
int WorldTourNextPointBonus(std::vector<SWorldTourPointBonusInfo> const& table, std::int32_t bestPoints);

// ---- the placement, dormancy and history panels; the main panel
class PWorldTourMainPlacement : public CInrCtrl {
public:
    enum : int { kLogo = 1, kWelcome = 2, kCount = 3, kLeft = 4, kResult = 5, kFirstMark = 6, kExpected = 16 };
    static constexpr int kPlacementMatches = 5, kMarkerRightPx = 494, kMarkerStepPx = 106;
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void Refresh();
};
// The expected-grade column j (0..3) for a rating over four thresholds;
// -1 when none qualifies or the table has not four entries.
int WorldTourExpectedColumn(std::int32_t rating, std::vector<std::int32_t> const& thresholds);

class PWorldTourMainPenalty : public CInrCtrl {
public:
    enum : int { kName = 1, kCaption = 2, kLeft = 3, kGraph = 4 };
    PWorldTourMainPenalty();
    int OnInitialUpdate() override;
    void OnUpdate() override;
};
class PWorldTourMainHistory : public CInrCtrl {
public:
    enum : int { kGrade = 2, kPoints = 4, kSeasons = 6 };
    PWorldTourMainHistory();
    int OnInitialUpdate() override;
    void Refresh();
};
class PWorldTourMain : public CInrCtrl {
public:
    enum : int { kStatus = 0, kPlacement = 1, kPenalty = 2, kFormation = 3, kHistory = 4, kTabs = 5 };
    static constexpr int kFormationFeature = 36, kHistoryTabX = 171;
    PWorldTourMain();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void ShowTab(int tab);

private:
    void Refresh();
    void ShowSeasonView();
};

// ---- the info panel
class PWorldTourInfo : public CInrCtrl {
public:
    enum : int { kEmblem = 1, kGroupLine = 2, kPoints = 4, kTeamPoints = 6, kRecord = 8, kPlacementText = 9,
                 kSeasonLine = 10, kHidden = 11 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void RefreshRecord();
    void RefreshSeasonLine();
    void RefreshGroupLine();
};

// ---- rankings
struct SWorldTourRankList : CTRLDATA {
    std::uint32_t usn = 0, csn = 0;
    int rank = 0, grade = 4;
    std::u16string name;
    int points = 0;
};
class PWorldTourRankListItem : public CInrCtrl {
public:
    enum : int { kRow = 0, kOwn = 1, kRank = 2, kGrade = 3, kName = 4, kPoints = 5 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
};
class PWorldTourRankList : public TSelCtrl<SWorldTourRankList> {
public:
    static constexpr int kRows = 10;
    PWorldTourRankList();
};
class PWorldTourTopRankerList : public TSelCtrl<SWorldTourRankList> {
public:
    static constexpr int kRows = 3;
    PWorldTourTopRankerList();
};
// Rows with competition ranks, in the given order.
template <class List>
void FillWorldTourRankList(List& list, std::vector<SWorldTourRankEntry> const& rows, std::size_t most);

class PWorldTourRank : public TAutoPrevNextCtrl<PWorldTourRankList, CInrCtrl> {
public:
    enum : int { kPager = 1, kList = 5 };
    PWorldTourRank();
    int OnInitialUpdate() override;
    void Refresh();
    PWorldTourRankList* List() { return GetChild<PWorldTourRankList>(kList); }
};
class PWorldTourTopRanker : public CInrCtrl {
public:
    enum : int { kTitle = 1, kMore = 2, kList = 6 };
    PWorldTourTopRanker();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Refresh();
};
class PWorldTourTopRankerPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kText = 1, kList = 5, kPager = 6 };
    static constexpr std::size_t kMost = 50;
    PWorldTourTopRankerPopup();
    int OnInitialUpdate() override;
    // The pager's buttons turn the list, then the close button's handling.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
    PWorldTourRankList* List() { return GetChild<PWorldTourRankList>(kList); }

private:
    void UpdatePager();
};

// ---- the lobby
class CWorldTourLobby : public CPartedPane {
public:
    enum : int { kTitle = 0, kInfo = 1, kMain = 2, kTopRanker = 3, kRank = 4 };
    static constexpr int kPlacementX = 197, kSeasonX = 46;
    CWorldTourLobby();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    // The bar's leave (2049) and start (2050).
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
    void ArrangePanels();

private:
    void OnSeasonInfo(CInPacket& packet);
    // Where the two panels stand (the layout puts them at the season's x).
    // They move only when that changes: the screen's slide places its
    // children while it runs, and a move then would leave them where the
    // slide had them.
    int m_panelsX = kSeasonX;
    void OnEnterReply(CInPacket& packet);
};
// The game context made ready for a world tour match (the lobby's and the
// pre-season's opening): reset, game type 0, the local user rebuilt alone,
// the screen refreshed, and a pending World Cup entry's kind and room flags
// put back.
void PrepareWorldTourGameContext(CPane& screen);
// The local user's room record made anew from the own team, the only user.
void RebuildWorldTourLocalUser();

// The lobby's main-screen switch, its popups' openers and the input
// script's finders.
void RegisterWorldTourScreens();
