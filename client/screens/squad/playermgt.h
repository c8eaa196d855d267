#pragma once
// The player management panel of the team management screen (child 13):
// what the manager can do with the selected player and with the squad, one
// row a command on a paged list (re-contract one or all with the cost on the
// row, recover stamina of one or all, condition of all, cure, keep, release
// a kept player, release, extend one or all expired uniform cards, end a
// loan, full transfer, back to a uniform card and the three experience
// transfers), the hints when nobody is selected, and the server's replies
// to the renewal and release requests (167), the squad refresh (144) and
// its notices (241). The commands share their steps with the player menus
// (squadcare.h).
#include "client/screens/squad/playermenu.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;

enum EPlayerMgtCommand : int {
    kMgtSearchMarket = 0,
    kMgtRecontractAll = 1,
    kMgtRecontract = 2,
    kMgtStamina = 3,
    kMgtStaminaAll = 4,
    kMgtConditionAll = 5,
    kMgtCure = 6,
    kMgtKeep = 7,
    kMgtReleaseKeep = 8,
    kMgtRelease = 9,
    kMgtExtendCard = 10,
    kMgtExtendAllCards = 11,
    kMgtReturnLoan = 12,
    kMgtFullTransfer = 13,
    kMgtReturnToCard = 14,
    kMgtExpTransfer = 15,
    kMgtExpTransferDouble = 16,
    kMgtExpTransferPremium = 17,
    kMgtCommandCount = 22, // 18 to 21 have labels, never rows
};
// The shown label of a command id (through the string table); empty
// outside 0 to 21.
std::u16string GetPlayerMgtCommandLabel(int command);

// Messages of the panel besides the player menus' ones.
constexpr std::uint16_t kFellowshipSeasonRequest = 157, kSquadRequest = 108, kSquadRefreshPush = 144,
                        kPanelAfterRefresh = 179, kPanelNotice = 241, kKeepReleaseMessage = 68;
// The positions of a kept player and the items of the conversion and the
// three experience transfers, in row order.
constexpr std::uint16_t kKeptPosition = 36;
constexpr std::uint32_t kAllStaminaItem = 610500;

struct SPlayerMgtData : CTRLDATA {
    std::uint32_t playerId = 0;
    std::int32_t command = 1;
    std::int32_t cost = 0;
};

// The squad the panel lists: the league squad, the AFC squad (game type 2)
// or the World Cup squad (game type 3 with the second match kind 0).
enum class EPlayerMgtMode { Normal, Afc, WorldCup };
EPlayerMgtMode PlayerMgtMode(int gameType, int secondMatchKind);
// The game context's mode now, and that mode's squad in squad order.
EPlayerMgtMode CurrentPlayerMgtMode();
std::vector<OBMMPlayer> PlayerMgtModeSquad(EPlayerMgtMode mode);

// What the rows are built from.
struct SPlayerMgtFacts {
    EPlayerMgtMode mode = EPlayerMgtMode::Normal;
    std::vector<OBMMPlayer> squad;  // the mode's
    std::vector<OBMMPlayer> league; // the league squad (the tiers)
    int discount = 0;               // the event discount in percent
    std::uint32_t selected = 0;
    bool cardHeld = false, cardExpired = false; // the selected player's uniform card
    // Items 470200, 470100, 470110, 470120 on sale or owned.
    bool itemAvailable[4] = {};
    // A player's base renewal fee for the tier counts.
    std::function<int(OBMMPlayer const&, int top, int second)> fee;
};
struct SPlayerMgtRows {
    std::vector<SPlayerMgtData> rows;
    // The hint text shown (4, 5 or 6), -1 for none.
    int hint = -1;
    int renewable = 0;
};
SPlayerMgtRows BuildPlayerMgtRows(SPlayerMgtFacts const& facts);

// The team management screens that host the panel: the save flag of their
// requests (1 on the saving screens, 0 on the rooms' copies).
class IPlayerMgtHost {
public:
    virtual ~IPlayerMgtHost() = default;
    virtual std::uint8_t PlayerMgtSaveFlag() = 0;
};

// What the panel reads and does outside the player menus' services; empty
// members take the process's own.
struct SPlayerMgtWorld {
    std::function<int()> gameType, secondMatchKind;
    std::function<std::vector<OBMMPlayer>(EPlayerMgtMode)> modeSquad;
    // The fellowship model holds a current season (else the panel asks).
    std::function<bool()> seasonKnown;
    std::function<void(std::u16string const&)> tellModeless;
    // The game context's line-up message (18) after a release.
    std::function<void()> sendLineup;
    // The main screen is a team management screen (an IPlayerMgtHost): its
    // save flag.
    std::function<bool(std::uint8_t& saveFlag)> teamScreen;
    // The renewal reply: the dialog with the renewals and shares.
    std::function<void(CInPacket&)> renewalReply;
};
void SetPlayerMgtWorld(SPlayerMgtWorld world);

// Runs a command for the player (0: none selected) with the row's cost;
// the owner sends the requests.
void RunPlayerMgtCommand(CPane* owner, int command, std::uint32_t player, int cost);

class PPlayerMgtListItem : public CInrCtrl {
public:
    enum : int { kButtonA = 0, kButtonB = 1, kIcon = 2, kLabel = 3 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Command() const { return m_command; }
    std::uint32_t Player() const { return m_player; }

private:
    int m_command = -1;
    std::uint32_t m_player = 0;
    std::int32_t m_cost = 0;
};

// The rows a page shows are the row children of its layout (up to 12).
class PPlayerMgtList : public TSelCtrl<SPlayerMgtData> {
public:
    static constexpr int kMaxRows = 12;
    PPlayerMgtList();
};

class PPlayerMangement : public TAutoPrevNextCtrl<PPlayerMgtList, CInrCtrl> {
    using Base = TAutoPrevNextCtrl<PPlayerMgtList, CInrCtrl>;

public:
    enum : int { kImageA = 0, kImageB = 1, kList = 2, kPager = 3, kHintA = 4, kHintB = 5, kHintC = 6 };
    PPlayerMangement();
    // The team management screen's selection changed (0: none).
    void SetPlayer(std::uint32_t player);
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    PPlayerMgtList* List() { return GetChild<PPlayerMgtList>(kList); }
    std::uint32_t Player() const { return m_player; }
    int Renewable() const { return m_renewable; }

private:
    void OnPlayerReply(CInPacket& in);
    std::uint32_t m_player = 0;
    int m_renewable = 0;
};
