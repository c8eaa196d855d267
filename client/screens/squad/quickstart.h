#pragma once
// The quick-start popup (PQuickStartPopup): before a match, when the squad
// check of the current mode fails, it says why the team cannot play and
// fixes it page by page: cure the injured with cure items (a loop of item
// uses), recover the tired by an item or in LP (135), replace the players
// sent off from the reserves (68/9), renew the contracts that run out
// (148/13, then the renewal dialog). Its button leads to the team formation
// screen; its result tells the starting screen whether to go on.
#include "client/screens/squad/curequeue.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/core/framework/zmap.h"
#include "client/data/managers/instantteam.h"
#include "client/data/rules/squadplayer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;
class INSTANTTEAM;

constexpr char16_t kQuickStartLayout[] = u"xml\\_quickstart_popup.xml";
constexpr std::uint32_t kQuickCureItem = 610200, kQuickRecoveryItem = 610500;
// A player with this much fatigue is tired; this many cautions send him off.
constexpr int kQuickUnfitFatigue = 80, kQuickSentOff = 2;
// Position codes: the line-up and the bench up to 32, the reserves, kept.
constexpr std::int16_t kQuickSquadLimit = 32, kQuickReserveFirst = 33, kQuickReserveLast = 35, kQuickKept = 36;
constexpr int kQuickReplyTimeoutMs = 600000;
constexpr std::uint16_t kQuickSquadRequest = 108, kQuickSquadReply = 116, kQuickTeamEdit = 68, kQuickRecover = 135;
constexpr std::uint8_t kQuickChangeSubCode = 9;
// Dialog results: to team management, the squad may play, it still cannot.
constexpr int kQuickStartToTeam = 0, kQuickStartPlay = 1, kQuickStartCannot = 4;

// The squad list of the current mode: the AFC list (game type 2), the
// world-cup list, none (the skip test: the check passes at once), else the
// own team's main squad with its tactic sets.
struct SQuickSquad {
    bool skip = false;
    bool main = false;
    std::vector<OBMMPlayer> players;
    bool hasTactics = false;
    SFormationSlots tactics[4] {};
    // The world-tour caution counts count (the world-tour lobby).
    bool worldTour = false;
};

// What the popup reads and does outside itself; empty members take the
// process's own.
struct SQuickStartWorld {
    std::function<SQuickSquad()> squad;
    // The own team record's main squad (the expiring contracts, the cure
    // items needed).
    std::function<std::vector<OBMMPlayer>()> mainSquad;
    // The game context's team record (its keys, players and first set).
    std::function<INSTANTTEAM*()> team;
    // The owned items of a storage kind (0, 1, 2).
    std::function<int(std::uint32_t item, int kind)> itemCount;
    std::function<int()> nationCode;
    // A player's fitness for a position code (-1 when he may not take it).
    std::function<double(OBMMPlayer const& p, int code, bool worldTour)> fitness;
    std::function<std::u16string(std::uint32_t item)> itemName;
    // A box of kind 1 (OK) or 3 (OK and Cancel); true for OK.
    std::function<bool(std::u16string const&, int kind)> box;
    std::function<void(std::uint32_t item, int count)> useItem;
    std::function<void(std::uint32_t item)> buyItem;
    std::function<void(CPane* sender, CSendPacket const&, int reply, int timeoutMs)> send;
    // The room record of the local user holds mode word 0 (career play).
    std::function<bool()> careerRoom;
    std::function<void()> toTeamFormation;
    // The renew-all operation (148/13 for the expiring players).
    std::function<void(CPane* sender)> renewAll;
    std::function<void(CInPacket&)> renewalReply;
};
void SetQuickStartWorld(SQuickStartWorld world);
SQuickStartWorld const& QuickStartWorld();
// The switch to the team formation screen and the game context's team
// record made from the league team when the context holds none (both the
// team screens'), installed at start-up.
void SetTeamFormationSwitch(std::function<void()> open);
void SetQuickStartTeamSource(std::function<INSTANTTEAM*()> team);
// The game context's own team instance through that source (made from the
// league team when the context holds none); without a source, the
// context's as it stands. Every screen that shows the own squad reads it.
INSTANTTEAM* OwnTeamInstance();

// The squad check of the current mode (CheckSquadForMatch on its list);
// with checkContracts, in the main-squad case, -2 when it passes but a
// contract runs out within 5 matches. 1 without a list.
int QuickStartCheckSquad(int checkContracts);
// The same check with the world-tour cautions counted, whatever the lobby
// (the world tour's own squad rule, for a world-tour rematch).
int QuickStartCheckWorldTourSquad();
// The result's text: "다음 경기를 진행할 수 있습니다." for 1, else why not.
std::u16string QuickStartResultText(int result);

// One change of position of the sent-off replacement.
struct SQuickChange {
    std::uint32_t player = 0;
    std::int16_t oldCode = 0, newCode = 0;
    std::int16_t positions[4] = {};
};
// The sent-off players to code 33 and the best-fit reserve (33 to 35,
// usable, the highest fitness above 0, the first on a tie) into each
// sent-off player's place, in the saved positions' bucket order. Empty
// (nothing to send) unless every saved position found its reserve.
ZMap<std::uint32_t, SQuickChange, std::uint32_t> PlanRedCardChanges(std::vector<OBMMPlayer> const& squad,
                                                                   bool worldTour);

class PQuickStartPopupFatigue : public CInrCtrl {
public:
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

class PQuickStartPopupInjury : public CInrCtrl {
public:
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnUseItem(int itemCode, int count) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The cure loop: an item use from the first storage kind that has
    // cure items, or the shortage box and the purchase.
    void UseCureItems();
    void OnItemUseResult(CInPacket& in);
    int Needed() const { return m_needed; }
    int ToUse() const { return m_toUse; }
    bool Waiting() const { return m_waiting != 0; }
    bool Curing() const { return m_curing; }
    CCureQueue const& Injured() const { return m_injured; }
    int Count() const { return static_cast<int>(m_injured.Entries().size()); }

private:
    void Shortage();
    void StopCure();
    int m_needed = 0;
    int m_owned = 0;
    int m_toUse = 0;
    std::int32_t m_waiting = 0;
    bool m_curing = false;
    CCureQueue m_injured;
};

class PQuickStartPopupRed : public CInrCtrl {
public:
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // True when every sent-off player was replaced and the change was sent.
    bool ChangeRedCard(std::vector<OBMMPlayer> const& squad, bool worldTour);
    int Count() const { return m_count; }

private:
    void SendChanges(ZMap<std::uint32_t, SQuickChange, std::uint32_t> const& changes);
    int m_count = 0;
};

class PQuickStartPopupRecontract : public CInrCtrl {
public:
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

class PQuickStartPopup : public TPartedInitPane<TClosePane<TShadowPane<COBDialog>>> {
    using Base = TPartedInitPane<TClosePane<TShadowPane<COBDialog>>>;

public:
    enum : int {
        kPicture = 0,
        kState = 1,
        kResult = 2,
        kHint = 3,
        kToTeam = 4,
        kConfirm = 5,
        kFatigue = 6,
        kInjury = 7,
        kRed = 8,
        kContracts = 9,
    };
    explicit PQuickStartPopup(int checkContracts);
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    int CheckContracts() const { return m_checkContracts; }

private:
    void Finish();
    int m_checkContracts = 0;
};

// Runs the popup modally: its result (0, 1 or 4), 1 when its layout does
// not load (nothing to show).
int RunQuickStartPopup(int checkContracts);
// Shows it without a modal run: it closes itself when it ends. False when
// its layout does not load.
bool ShowQuickStartPopup(int checkContracts);
