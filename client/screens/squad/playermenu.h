#pragma once
// The player menus' commands: each player on the formation screen carries
// three small buttons, each opening a ring of the commands of its group
// that apply to the player (market and card commands, care commands,
// management commands). A command asks, checks the squad rules and sends a
// request, uses or buys an item, or opens another screen. Everything a
// command reads or does outside itself goes through SPlayerMenuServices,
// so that tests give their own.
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/ui/common/ringpopup.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPane;
class CSendPacket;
class INSTANTTEAM;
struct SFormationSlots;

// Command ids; 23 is no command.
enum EPlayerMenuCommand : int {
    kCmdSearchCard = 0,
    kCmdContract = 2,
    kCmdFatigue = 3,
    kCmdCondition = 5,
    kCmdInjury = 6,
    kCmdLock = 7,
    kCmdKickOut = 9,
    kCmdExtendCard = 10,
    kCmdRevertRent = 12,
    kCmdNoMoreRent = 13,
    kCmdExpTransfer = 15,
    kCmdExpTransferDouble = 16,
    kCmdExpTransferDoublePlus = 17,
    kCmdRecommendPlayer = 18,
    kCmdCaptainKicker = 19,
    kCmdShowInfo = 20,
    kCmdBreakTraining = 21,
    kCmdCompleteTraining = 22,
    kCmdNone = 23,
};

constexpr int kPlayerMenuGroups = 3, kPlayerMenuRow = 10;
// The three groups by button, each ended by kCmdNone.
extern const int kPlayerMenuCommandTable[kPlayerMenuGroups][kPlayerMenuRow];

// Shop items the commands use or buy.
constexpr std::uint32_t kItemInjuryCure = 610200, kItemConditionRecovery = 610600, kItemPlayerStorage = 110100,
                        kItemExpTransfer = 470100, kItemExpTransferDouble = 470110,
                        kItemExpTransferDoublePlus = 470120, kItemReleaseToCard = 470200;
// The server's switch that turns the market search off (and grants the
// daily free uses without PC-room benefits), and the one that lets world
// eleven players transfer their experience.
constexpr int kFeatureNoMarketSearch = 27, kFeatureWorldElevenTransfer = 47;
// The event record kind whose value is the renewal discount in percent.
constexpr int kRenewalDiscountEvent = 11;
// Messages the commands send, and the reply of 148.
constexpr std::uint16_t kCardExtendMessage = 197, kRecoverMessage = 135, kSquadEditMessage = 148,
                        kSquadEditReply = 167, kRevertRentMessage = 97, kNoMoreRentMessage = 98,
                        kCompleteTrainingMessage = 287;
constexpr std::uint8_t kSquadEditRenew = 13, kSquadEditRelease = 17;
constexpr int kSquadEditTimeoutMs = 600000;
// Recovery costs kFatigueStepLp for each started kFatiguePerStep of fatigue.
constexpr int kFatiguePerStep = 10, kFatigueStepLp = 100;
// The experience transfer's thresholds: the level value the squad record
// must reach (the text names the level shown, one above), the matches, and
// the squad a co-op transfer needs.
constexpr int kExpTransferLevel = 49, kExpTransferShownLevel = 50, kExpTransferMatches = 100,
              kCoopExpTransferSquad = 17;
// Membership uses of a recovery item a day: gold, and the other grades;
// the squad's condition recovery allows the same to every grade.
constexpr int kMembershipCapGold = 10, kMembershipCapOther = 5, kRecoveryMembershipCap = 5;
// The release offer's level values.
constexpr int kReleaseCardLevel = 100, kReleaseExpLevel = 50;
// A contract may be renewed from this many matches left.
constexpr int kContractRenewalMatches = 10;
// Co-op play's game type.
constexpr int kCoopGameType = 6;

// Player kinds of the static player record.
constexpr int kKindNormal = 0, kKindW = 2, kKindLegend = 3, kKindWorldEleven = 4;
bool IsSeasonPlayerKind(int kind);

// The facts of the item-use rule for one item: whether it is used (else
// bought).
struct SItemUseFacts {
    int pcRoomFreeCount = 0;
    bool pcRoomBenefits = false;
    bool featureFreeUses = false;
    int freeUsesToday = 0;
    bool recoveryItem = false;
    bool premiumMembership = false;
    int membershipGrade = 0;
    int membershipUses = 0;
    bool mainBarItem = false;
    int premiumDaysLeft = 0;
    int secondMembershipUses = 0;
    bool heldAndAvailable = false;
    // The recovery item's membership cap when it is not the grade's (0).
    int recoveryCap = 0;
};
bool ShouldUseRatherThanBuy(SItemUseFacts const& f);

// What the fatigue command reads of the room: the side-0 player and the
// local room user.
struct SRoomFatigue {
    std::int16_t fatigue = 0;
    std::uint8_t gameType = 0;
    std::uint32_t sideKey = 0;
    std::uint32_t teamWord = 0;
};

// The renewal fee's inputs besides the squad record.
struct SRenewalFacts {
    int eventDiscount = 0;
    int baseFee = 0;
    int premiumDaysLeft = 0;
    int membershipGrade = 0;
};

// What a command asks of the pane that opened its menu (the formation
// screen's menus): show a player's information, end his training.
class IPlayerMenuOwner {
public:
    virtual ~IPlayerMenuOwner() = default;
    virtual void ShowPlayerInfo(std::uint32_t player) = 0;
    virtual void BreakTraining(std::uint32_t player) = 0;
    // The captain and set-piece taker popup for the player; owners without
    // a team instance to change offer nothing.
    virtual void SetCaptainAndKicker(std::uint32_t) {}
};

struct SPlayerMenuServices {
    std::function<bool(int feature)> featureOn;
    std::function<OBMMPlayer const*(std::uint32_t player)> squadPlayer;
    std::function<std::vector<OBMMPlayer> ()> squad;
    // The formation screen's small player-information pane is shown.
    std::function<bool()> infoPaneShown;
    std::function<bool(std::uint32_t player, SCard& out)> preferredCard;
    std::function<int()> gameType;
    std::function<bool()> teamPlay;
    std::function<bool(std::uint32_t item)> hasProduct, onSale;
    std::function<int(std::uint32_t item)> heldCount;
    std::function<bool(std::uint32_t item)> itemAvailable;
    std::function<std::u16string(std::uint32_t item)> itemName;
    std::function<SItemUseFacts(std::uint32_t item)> itemUseFacts;
    std::function<SYSTEMTIME()> serverTime;
    std::function<int(std::uint32_t player)> playerKind;
    // The player's fatigue in the local team instance with the room's keys;
    // player 0 asks for the keys alone. False without the local room user
    // (or without the player).
    std::function<bool(std::uint32_t player, SRoomFatigue& out)> roomFatigue;
    // The local team instance (team record 0 of the game context).
    std::function<INSTANTTEAM*()> localTeam;
    // The league squad's counts of players (position 32 or below) with an
    // attribute sum of 1500 and more, and of 1400 to 1499; a player's base
    // renewal fee for such counts.
    std::function<void(int& top, int& second)> renewalTiers;
    std::function<int(OBMMPlayer const& player, int top, int second)> baseRenewalFee;
    // The renewal's inputs of a player (the event discount, his base fee
    // for the league squad's counts, the premium values).
    std::function<SRenewalFacts(OBMMPlayer const& player)> renewalFacts;
    // The league context's tactic sets, for the squad check of the team
    // management panel (null without a league).
    std::function<SFormationSlots const*()> leagueTactics;
    std::function<long long()> lpBalance;
    // Boxes: confirm (OK and Cancel) and notice (OK).
    std::function<bool(std::u16string const&)> confirm;
    std::function<void(std::u16string const&)> notice;
    // The renewal box with the full fee and the saving (positive; the box
    // shows it negative and the fee left); true for OK.
    std::function<bool(std::u16string const& text, int fullFee, int saving)> renewalBox;
    // The item-use box: 0 OK, 2 the third button ("사용" or "구매"), else
    // cancelled.
    std::function<int(std::u16string const& text, bool held)> useItemBox;
    // A request through the owner (reply 0: none awaited).
    std::function<void(CPane* owner, CSendPacket const& packet, int reply, int timeoutMs)> send;
    std::function<void(std::uint32_t item)> useItem, buyItem;
    std::function<void(std::uint32_t player)> searchMarket;
    // The recommended-player dialog for a position code; the player chosen
    // or 0.
    std::function<std::uint32_t(int code)> recommendPlayer;
    // Without these the owner, when it is an IPlayerMenuOwner, is asked.
    std::function<void(std::uint32_t player)> showInfo, breakTraining;
    std::function<void(std::uint32_t player)> captainKicker;
};
// The process's services; tests set their own (an empty set restores the
// default ones).
void SetPlayerMenuServices(SPlayerMenuServices services);
SPlayerMenuServices const& PlayerMenuServices();

// What the default services ask to know whether the formation screen's
// small player-information pane is shown (none: it is not); the screens
// that hold that pane set it.
void SetPlayerInfoPaneQuery(std::function<bool()> query);

// The services' OK/Cancel question (false without one) and OK box.
bool PlayerMenuConfirm(std::u16string const& text);
void PlayerMenuNotice(std::u16string const& text);

// The label of a command id (empty for an id without a command).
std::u16string PlayerMenuLabel(int id);
// A new command, or null for an id without one, and for the market search
// while the server switches it off.
ZRef<SPopupMenuData> CreatePlayerMenuCommand(int id);
// The commands of a group that apply to the player, in row order, each
// with the player and the owner set.
std::vector<ZRef<SPopupMenuData>> OfferedPlayerCommands(int group, INSTANTPLAYER const& player, CPane* owner);
// The LP fee of a contract renewal (discount: the membership's share), -1
// for a player not in the squad.
int GetRenewalFee(std::uint32_t player, int& discount);
// The renewal fee from its inputs.
int RenewalFeeOf(SRenewalFacts const& facts, std::uint8_t rentalGrade, int& discount);
// (fatigue + 9) / 10 x 100; 0 for no fatigue (or a negative value).
int FatigueRecoveryCost(int fatigue);
// The question before one player's recovery, with the cost in LP.
std::u16string FatigueRecoveryQuestion(int cost);
// 0 for a value of 0 or below, 1 for 1-2, 2 for 3-5, 3 above.
int InjurySeverity(int injury);
// A rental grade of 1 to 10.
bool IsRentedPlayer(INSTANTPLAYER const& p);
