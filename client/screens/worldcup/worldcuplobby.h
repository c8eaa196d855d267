#pragma once
// The World Cup lobby (its broadcast, single-player and multiplayer panels
// and the user's status panel), the status panels of the mode, the level
// rewards dialog, and the popups of the level-up or match reward (207) and
// of a tournament's end (205, 206).
#include "client/data/managers/worldcup.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

constexpr char16_t kWorldCupLobbyLayout[] = u"xml\\_worldcup_lobby.xml";
constexpr char16_t kWorldCupRewardsLayout[] = u"xml\\_worldcup_rewards.xml";
constexpr char16_t kWorldCupLvUpLayout[] = u"xml\\_worldcup_lvupreward.xml";
constexpr char16_t kWorldCupVictoryLayout[] = u"xml\\_worldcup_victory.xml";
constexpr std::uint16_t kWorldCupLobbyRequest = 164, kWorldCupRankingRequest = 165, kWorldCupNewSeasonRequest = 167;
constexpr std::uint16_t kWorldCupLobbyReply = 200, kWorldCupRankingReply = 202, kWorldCupNewSeasonReply = 208;
constexpr int kWorldCupReplyTimeoutMs = 600000;
constexpr int kWorldCupTopLevel = 9;

// ---- status texts (the panel's update as plain steps)
struct SWorldCupStatusTexts {
    std::u16string points, level, exp, tickets, ticketPercent, stars;
    int expProgress = 0, ticketProgress = 0;
};
// From the status record, the star-point count and the owned star-point
// items (-1 or 0: none).
SWorldCupStatusTexts MakeWorldCupStatusTexts(std::int32_t points, std::int32_t exp, std::int32_t level,
                                             std::int32_t needed, std::int32_t ticketHundredths, int starPoints,
                                             std::int64_t starItems);

// The user's World Cup status (level, experience, tickets, points, star
// points); button 5 opens the rewards dialog.
class PWorldCupPVPInfo : public CInrCtrl {
public:
    enum : int { kLevel = 2, kTickets = 3, kRewards = 5, kExpBar = 6, kTicketBar = 7, kExpText = 8, kTicketText = 9,
                 kPoints = 11, kStars = 13 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// The room's side panel: "홈" or "어웨이" for the two sides.
class PWorldCupPVPGameinfo : public CInrCtrl {
public:
    enum : int { kSecondSide = 2, kFirstSide = 3 };
    // The home/away value of side 0 or 1; none when the side is missing.
    static void SetSideSource(std::function<std::optional<int>(int side)> source);
    PWorldCupPVPGameinfo();
    void OnUpdate() override;
};

// ---- the lobby
class PWorldCupLobbyBroadCast : public CInrCtrl {
public:
    enum : int { kSchedule = 1, kGroupInfo = 2, kGroupRank = 3, kBracket = 4, kTabs = 5, kFirstTitle = 6 };
    PWorldCupLobbyBroadCast();
    int OnInitialUpdate() override;
    // Shows view i (0 schedule, 1 groups, 2 standings, 3 bracket).
    void ShowTab(int index);
    // After a reply 200: each view in turn, stopping at a missing one.
    void Refresh();
};
class PWorldCupLobbySingle : public CInrCtrl {
public:
    enum : int { kStatus = 3, kButton = 4 };
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
};
class PWorldCupLobbyMulti : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class CWorldCupLobbyPane : public CPartedPane {
public:
    enum : int { kBroadCast = 0, kSingle = 1, kMulti = 2, kStatus = 3 };
    CWorldCupLobbyPane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnAppEvent2049(std::uint32_t value) override;
};

// ---- the rewards dialog
struct SWorldCupRewardRecord : CTRLDATA {
    SWorldCupRewardData reward;
};
class PWorldCupRewardsItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PWorldCupRewardsList : public TSelCtrl<SWorldCupRewardRecord> {
public:
    PWorldCupRewardsList();
};
class CWorldCupRewardsDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kOk = 1, kTitle = 2, kExplain = 3, kList = 8 };
    CWorldCupRewardsDlg();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
// Opens the rewards dialog unless it holds the focus already; null then.
CWorldCupRewardsDlg* OpenWorldCupRewardsDialog();

// ---- the level-up and match reward popup (207)
class CWorldCupLvUpRewardDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kIcon = 1, kHeadline = 2, kItem = 3, kLine1 = 4, kLine2 = 5, kShortcut = 6, kClose = 7 };
    CWorldCupLvUpRewardDlg(std::uint32_t kind, std::uint32_t value);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Why the popup has nothing to show; empty when it has.
    static std::string Refusal(std::uint32_t kind, std::uint32_t value);
    // The shortcut's caption: levels 2, 3 and 9 the card screen, 5 team
    // management, every other level and the match reward league play.
    static std::u16string ShortcutCaption(std::uint32_t kind, std::uint32_t value);

private:
    std::uint32_t m_kind, m_value;
};
// Shows the popup, or logs why it cannot; null then.
CWorldCupLvUpRewardDlg* ShowWorldCupLvUpReward(std::uint32_t kind, std::uint32_t value);

// ---- the victory dialog (205, 206)
class CWorldCupVictoryDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kBackground = 0, kOk = 1, kTitle = 2, kResult = 3, kReward = 4, kIcon1 = 5, kIcon2 = 6, kIcon3 = 7 };
    // kind 0 final, 1 preliminary, 2 the cup of 205; rewards (product, count).
    CWorldCupVictoryDlg(int kind, int stage, bool won, std::vector<std::pair<std::uint32_t, std::uint32_t>> rewards);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_kind, m_stage;
    bool m_won;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_rewards;
};
CWorldCupVictoryDlg* ShowWorldCupVictory(int kind, int stage, bool won,
                                         std::vector<std::pair<std::uint32_t, std::uint32_t>> rewards);

// The lobby's main-screen switch, the popups' openers for the dispatcher,
// the guard and the notice dialog, and the input script's finders.
void RegisterWorldCupScreens();
