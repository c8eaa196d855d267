#pragma once
// The notices about the user's team that the lobby's notice screen lists:
// one item class per kind, the process-wide list they are rebuilt into,
// their texts and "Go" actions, the relative-evaluation lines and the list
// row record of the champions-league lobby. The client derives them from
// the state the server keeps up to date; the host answers for that state.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"
#include "client/ui/controls/ctrl.h"

#include <cstdint>
#include <optional>
#include <vector>

class CPane;
class CSendPacket;

// A match-team player as the notice rules read him.
struct SNoticePlayer
{
    std::uint32_t playerId = 0;
    std::int16_t slotCode = 38; // 36 locked, 37 up for transfer
    std::int32_t injuries = 0;
    std::int32_t warnings = 0; // accumulated
    std::int32_t fatigue = 0;
    std::int32_t positionGroup = -1; // 0 goalkeeper
    std::int32_t matchesLeft = 99;   // on the contract
    std::int32_t statPoints = 0;     // unspent
    ZXStringW nameWithIcon;          // empty: no league-context entry
};
bool IsPlayerInjured(const SNoticePlayer& p);
bool IsPlayerUnavailable(const SNoticePlayer& p);
bool IsKeeperUnavailable(const SNoticePlayer& p);
bool IsContractEnding(const SNoticePlayer& p);
bool HasStatPointsLeft(const SNoticePlayer& p);

struct SFreeAgent
{
    std::uint32_t playerId = 0;
    std::int32_t score = 0;
    std::int32_t position = 0;
};

// A finished bid or sale of the auction market.
struct SAuctionResult
{
    std::int32_t state = 0;
    bool wonByUser = false;
    std::int32_t level = 0; // the card's level value
    std::uint32_t playerId = 0;
    std::int32_t price = 0;
    bool sold = false;
};
// The process-wide holder of the auction results, created on first use.
struct SAuctionResults
{
    std::vector<SAuctionResult> bids;
    std::vector<SAuctionResult> sales;
};
SAuctionResults& GetAuctionResults();

// The user's next scheduled match as the league context and the schedule
// give it.
struct SNextMatch
{
    std::uint8_t kind = 0; // 1 cup, else league
    std::uint8_t second = 0;
    std::int16_t a = 0, b = 0, c = 0;
    ZXStringW opponentName;
    ZXStringW opponentLeague; // cup matches
    int rank = 0, wins = 0, draws = 0, losses = 0;
    bool hasStanding = false;
};

// A quest of today's daily set as the daily-quest notice lists it.
struct SNoticeDailyQuest
{
    bool listed = true; // an unlisted quest keeps its number but has no line
    ZXStringW name;
    std::int32_t lp = 0, gp = 0;
    ZXStringW itemName; // empty: no reward item, or one the shop does not know
};

// The main screen the notices' actions depend on.
enum class ENoticeScreen { Other, LeaguePlay, ChampionsLobby };

// What the notices read of the rest of the client and the actions they ask.
class INoticeHost
{
public:
    virtual ~INoticeHost() = default;
    virtual bool IsPCRoom() { return false; }
    virtual bool IsBoosterActive() { return false; }
    virtual std::int32_t BoosterSecondsLeft() { return 0; }
    virtual bool InPromotionWindow() { return false; }
    virtual std::int32_t PCRoomSecondsLeft() { return 0; }
    // PC-room benefits apply now: in kind 1 once the remaining time is
    // known, in kind 2 with a graded room.
    virtual bool IsPCRoomActive() { return false; }
    virtual bool IsKorea() { return true; }
    // The region's PC-room kind (1 in Korea) and, for kind 2, the bonus
    // table's benefit text of the room's grade.
    virtual int PCRoomKind() { return 1; }
    virtual ZXStringW PCRoomBenefitText() { return {}; }
    // ValidateTeamLineup of the match team (1 valid).
    virtual int ValidateLineup() { return 0; }
    virtual std::vector<SNoticePlayer> MatchTeam() { return {}; }
    virtual bool HasLeagueContext() { return false; }
    virtual bool IsSeasonOver() { return true; }
    virtual int CurrentMatchDay() { return 0; }
    // The league context's five evaluation bytes (null without a context).
    virtual const std::uint8_t* RelativeEvaluation() { return nullptr; }
    virtual std::vector<SFreeAgent> FreeAgents() { return {}; }
    virtual ZXStringW PositionName(int code) { (void)code; return {}; }
    virtual ZXStringW PlayerDisplayName(std::uint32_t playerId) { (void)playerId; return {}; }
    virtual std::optional<SNextMatch> NextMatch() { return std::nullopt; }
    // The daily quests of free data 10001: present when its quest set
    // exists; the set's total LP reward (0 without the set), its quests in
    // their order and the index of the current one.
    virtual bool HasDailyQuests() { return false; }
    virtual std::int32_t DailyQuestLP() { return 0; }
    virtual std::vector<SNoticeDailyQuest> DailyQuests() { return {}; }
    virtual int CurrentDailyQuest() { return 0; }
    // 0 .. range - 1 (the process's generator unless a host injects one).
    virtual std::uint32_t Random(std::uint32_t range);

    // Actions.
    virtual ENoticeScreen MainScreen() { return ENoticeScreen::Other; }
    virtual void SwitchToTrade() {}
    virtual void OpenLeagueFormation() {}
    // Team management with the first player (starters, then the bench)
    // that the test picks.
    virtual void OpenTeamManagement(bool (*pick)(const SNoticePlayer&)) { (void)pick; }
    virtual void ShowMessage(const ZXStringW& text, int buttons) { (void)text, (void)buttons; }
    virtual void OpenCardScreen() {}
    virtual void OpenQuestScreen() {}
    virtual void OpenLeagueRecord(int tab) { (void)tab; }
    virtual int CheckPendingInvites() { return 1; }
    // Sends through the pane awaiting the reply.
    virtual void Send(CPane* pane, CSendPacket& packet, std::uint16_t reply) { (void)pane, (void)packet, (void)reply; }
};
INoticeHost& GetNoticeHost();
// Null puts the default host back.
void SetNoticeHost(INoticeHost* host);

class CNoticeItemBase : public ZRefCounted
{
public:
    virtual ~CNoticeItemBase() = default;
    virtual ZXStringW GetDescription(std::uint32_t colour) { (void)colour; return {}; }
    virtual ZXStringW GetTitle(std::uint32_t colour) { (void)colour; return {}; }
    virtual bool HasGoButton() { return true; }
    virtual void OnGo(CPane* pane) { (void)pane; }
    bool IsValidKind() const { return kind >= 0 && kind <= 16; }

    std::int32_t kind = -1;
    std::int32_t tip = 0;
};

// The colours the notice rows and the description pane pass.
constexpr std::uint32_t kNoticeRed = 0xffdd2217, kNoticeBlue = 0xff4d7cce, kNoticeYellow = 0xffffff00,
                        kNoticeWhite = 0xffffffff;
constexpr int kNextMatchTips = 7, kUniformCardTips = 3;
constexpr int kNoticeKinds = 17;

ZList<ZRef<CNoticeItemBase>>& GetNoticeItems();
// The item at a list position, null outside the list.
CNoticeItemBase* GetNoticeItemAt(int position);
// Empties the list and refills it by the rules, in their order.
void BuildNoticeItems();
// One line per category whose grade changed.
std::vector<ZXStringW> BuildRelativeRankLines(std::uint32_t colour);
// The other side of a scheduled match, 0 when the team plays in neither.
std::int32_t GetOpponentTeam(std::int32_t teamId, std::int32_t home, std::int32_t away);

// The list row of the champions-league lobby's notice pane.
struct SNoticeListItem : CTRLDATA
{
    SNoticeListItem() = default;
    explicit SNoticeListItem(std::int32_t kind);
    std::int32_t kind = 17; // no notice
    ZList<long> playerIds;
    std::vector<SNoticePlayer> notPlayable;
    std::int32_t tip = 0;
};
// Whether entry `entry` of the tip table's row `kind` is present.
bool HasNoticeTip(int kind, int entry);
// Entry `entry` of the tip table's row `kind` (empty when absent): the
// notices' variant texts, with their highlight colours.
ZXStringW NoticeTipText(int kind, int entry);
