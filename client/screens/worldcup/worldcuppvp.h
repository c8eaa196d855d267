#pragma once
// The World Cup PVP lobby: the preliminary tournament's panel with its four
// stage panels (team choice, entry, next round, cancel, restart), the final
// tournament's panel (announced, its ticket check), the points ranking
// with its top five and the paged top-rank dialog with its name search,
// the result and ticket message dialog, and the main bar's PVP menu while
// an entry waits.
#include "client/data/managers/worldcup.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kWorldCupPvpLobbyLayout[] = u"xml\\_worldcup_pvp_lobby.xml";
constexpr char16_t kWorldCupPvpMenuLayout[] = u"xml\\_worldcup_pvp_menu.xml";
constexpr char16_t kWorldCupPvpResultMsgLayout[] = u"xml\\_worldcup_pvp_result_msg.xml";
constexpr char16_t kWorldCupTopRankLayout[] = u"xml\\_worldcup_toprank.xml";
constexpr std::uint16_t kWorldCupPvpLobbyRequest = 168;
constexpr std::uint16_t kWorldCupPvpRoomFoundMessage = 46;
constexpr std::uint16_t kWorldCupPvpRestartReply = 197;
// The ultimate-match panel shows only with this feature on.
constexpr int kUltimateMatchFeature = 14;
// The top five of the lobby, eight rows a page in the dialog, and the
// name lengths (code units) of their records.
constexpr int kWorldCupLobbyRankRows = 5, kWorldCupTopRankRows = 8;
constexpr int kWorldCupLobbyRankName = 15, kWorldCupTopRankName = 14;

// The tournaments' one-shot guard: set on every entry attempt, cleared by
// the dispatcher's room-user handler.
bool& WorldCupTournamentStartGuard();
// The tournament of the last entry sent (1 preliminary, 2 final; 0 none):
// the match found sets the game context up for it again.
std::int32_t& WorldCupEntryKind();

// The stage name of round r: 0 "조별 리그", 1 "16강", 2 "8강", 3 "준결승",
// 4 "결승", an empty name otherwise.
std::u16string WorldCupRoundName(int round);
// A national team's name and its World Cup flag (size 0 small, 1 mid;
// empty without a country); false without a team record.
bool WorldCupTeamNameAndFlag(std::uint32_t teamId, std::u16string& name, std::u16string& flag, int size);

// A ranking record as the lists copy it: the name cut to `chars` code units.
struct SWorldCupRankRecord : CTRLDATA {
    SWorldCupUserRank rank;
};
inline bool SameRecord(SWorldCupRankRecord const& a, SWorldCupRankRecord const& b) { return a.rank == b.rank; }
SWorldCupRankRecord* MakeWorldCupRankRecord(SWorldCupUserRank const& from, int chars);

// A ranking row (place, name, points); the lobby's and the dialog's lists
// share it. Names are escaped: a peer's markup shows as typed.
class PWorldCupPVPRankItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PWorldCupPVPRankList : public TSelCtrl<SWorldCupRankRecord> {
public:
    PWorldCupPVPRankList();
    int OnInitialUpdate() override;
    // The best five of the ranking; nothing changes while it is empty.
    void Fill();
};
class PWorldCupPVPLobbyRank : public CInrCtrl {
public:
    enum : int { kList = 1, kTopRank = 6 };
    PWorldCupPVPLobbyRank();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// ---- the top-rank dialog
class PWorldCupTopRankList : public TSelCtrl<SWorldCupRankRecord> {
public:
    PWorldCupTopRankList();
    int OnInitialUpdate() override;
    void Fill();
    // Only the entries of exactly this name; an empty name fills whole.
    void Search(std::u16string const& name);
};
class CWorldCupTopRankDlg : public TPartedInitPane<TShadowPane<TAutoPrevNextCtrl<PWorldCupTopRankList, TClosePane<CPane>>>> {
    using Base = TPartedInitPane<TShadowPane<TAutoPrevNextCtrl<PWorldCupTopRankList, TClosePane<CPane>>>>;

public:
    enum : int { kList = 1, kClose = 2, kTitle = 3, kExplain = 4, kPager = 5, kSearchBox = 10, kSearch = 11, kSearchLabel = 12 };
    CWorldCupTopRankDlg();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
CWorldCupTopRankDlg* OpenWorldCupTopRankDialog();

// ---- the result and ticket message dialog
class PWorldCupPVPResultMsgDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kVictory = 1, kNext = 2, kTicket = 3, kOk = 4 };
    // kind 1 a stage's victory, 2 the ticket notice.
    explicit PWorldCupPVPResultMsgDlg(int stage = 1, int kind = 2);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_stage, m_kind;
};

// ---- the preliminary stage panels
class PWorldCupPVPPreliminaryFst : public CInrCtrl {
public:
    int OnInitialUpdate() override;
};
class PWorldCupPVPPreliminarySec : public CInrCtrl {
public:
    int OnInitialUpdate() override;
};
class PWorldCupPVPPreliminaryThrd : public CInrCtrl {
public:
    enum : int { kFlag = 1, kPlaying = 4, kRestart = 6 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
};
class PWorldCupPVPPreliminaryFrth : public CInrCtrl {
public:
    enum : int { kFlag = 1, kPlaying = 4, kSearching = 5 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
};

// ---- the tournament panels
class PWorldCupPVPMatchNormal : public CInrCtrl {
public:
    PWorldCupPVPMatchNormal();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Shows stage n (0-3) alone.
    void ShowStage(int n);
    int Stage() const { return m_stage; }
    // Stage rule B (the server's 196): the game context is not consulted.
    void OnStateChanged();
    // After an opponent's refusal: the same team's entry again.
    void Reapply();
    void ApplyPreliminary(std::uint32_t team, int round);
    void CancelEntry();
    void AskRestartWithNewTeam();

private:
    int m_stage = 0;
};
// Stage rule A (the panel's initial update).
int WorldCupPreliminaryStage(std::uint32_t team, bool pending, bool inPreliminaryEntry);

// The final tournament's panel; its play-off panels (5 to 7) stay hidden
// while the final tournament is announced as opening later.
class PWorldCupPVPMatchHigh : public CInrCtrl {
public:
    enum : int { kApply = 1, kCancel = 2, kPlayOffRoom = 5, kPlayOffWait = 6, kPlayOffVictory = 7, kDescription = 8, kOpening = 9 };
    PWorldCupPVPMatchHigh();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void ApplyFinal(std::uint32_t team);
};

class CWorldCupPVPLobbyPane : public CPartedPane {
public:
    enum : int { kInfo = 0, kNormal = 1, kHigh = 2, kChat = 3, kRank = 4, kUltimate = 6 };
    CWorldCupPVPLobbyPane();
    int OnInitialUpdate() override;
    int OnAppEvent2049(std::uint32_t value) override;
};

// ---- the main bar's PVP menu
class PWorldCupPVPMenuList : public CInrCtrl {
};
class PWorldCupPVPMenu : public CSuicidePane {
public:
    enum : int { kList = 5 };
    PWorldCupPVPMenu();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
};
// The menu under the main bar; null when its layout did not load.
PWorldCupPVPMenu* OpenWorldCupPVPMenu();

// The PVP lobby's main-screen switch and the input script's finders.
void RegisterWorldCupPvpScreens();
