#pragma once
// CResultPane: the full screen that ends every match. It is opened before
// the engine runs, reports the match to the server (80 after an engine
// match, 73 after a simulated battle), counts down in co-op play, runs the
// leave protocol (54 awaiting 44, or 117) and switches back to the lobby of
// the mode the match was played in.
#include "client/ui/common/partedpane.h"
#include "client/ui/common/playerdisplay.h"

#include "client/screens/results/resultrewardbox.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CSendPacket;
namespace Tarn {
struct CParMatch;
}

constexpr std::uint16_t kResultLeaveRequest = 54;
constexpr std::uint16_t kResultLeaveReply = 44;
constexpr std::uint16_t kResultContinueRequest = 117;
constexpr std::uint16_t kResultMatchReport = 80;
constexpr std::uint16_t kResultBattleReport = 73;
constexpr std::uint16_t kResultCoopUserLeft = 48;
constexpr std::uint16_t kResultCoopInfo = 57;
constexpr std::uint16_t kResultCoopReward = 58;
constexpr std::uint16_t kResultSeasonEnd = 116;
constexpr std::uint16_t kResultPlayerBonus = 152;
constexpr std::uint16_t kResultWorldTourReward = 215;
constexpr int kResultLeaveTimeoutMs = 600000;
// 'psct': the co-op countdown of 20 s.
constexpr std::int32_t kResultCountdownTimer = 0x74637370;
constexpr std::uint32_t kResultCountdownStart = 20000;
constexpr int kResultCountdownSeconds = 20;
constexpr int kResultInitialEndState = 6;
// The player panel: the squad list, hidden after an online match.
constexpr int kResultPlayerPanelChild = 1;
// The operator bonus box: its frames (0) and its text (1).
constexpr int kResultOperatorBonusBox = 7;
constexpr int kOperatorBonusImage = 0;
constexpr int kOperatorBonusText = 1;
// The action button's texts (through the string table).
constexpr char16_t kResultOkText[] = u"확인";
constexpr char16_t kResultCountdownText[] = u"남은시간 %d초";

// The bonus state the badges show.
struct SResultBonus {
    bool pcRoom = false;
    // The PC-room table's manager and player rates for the room's grade.
    int managerTableRate = 0, playerTableRate = 0;
    bool booster = false;
    int boosterRate = 50;
    // The room's bonuses of kinds 7 and 8 are granted.
    bool roomBonus7 = false, roomBonus8 = false;
    int premiumDays = 0;
    bool premiumItem = false;
    int premiumGrade = 0;
    int managerLevel = 99;
    int year = 2026, month = 1, day = 1; // the server date
};
// The manager and player rates: the table's rates, 20 more for the
// manager from 29 July 2010 to 14 June 2011 in Korea, the extra player
// bonus, and 20 each with the booster.
int ResultManagerRate(SResultBonus const& b, int nation);
int ResultPlayerRate(SResultBonus const& b, int extraPlayerBonus);
constexpr int kPremiumBadgeShift = 102;
// The room's bonus kinds the after-match badges ask: the root's PC-room
// indicator and the premium badge's shift.
constexpr int kResultRootIndicatorBonus = 7;
constexpr int kResultPremiumShiftBonus = 8;
constexpr int kResultBeginnerLevel = 15;

// Where leaving the result screen goes.
enum class EResultTarget {
    Club,
    WorldTourLobby,
    WorldTourPreSeason,
    Fellowship,
    WorldCupPVPLobby,
    MultiPlay,
    LeaguePlay,
    LeagueSimulation,
    AfcSimulation,
    WorldCupPvESimulation,
    Coop,
    WaitingRoom,
    WorldCupPVPRoom,
    SuperTournamentWinner00,
    SuperTournamentWinner01,
};
char const* ResultTargetName(EResultTarget t);

// What the screen reads of the match context and reaches of the other
// screens. The defaults read the landed game context and bridge and switch
// through the main-screen switches. The simulated-league flag has no writer
// in the client yet (the league simulation screen that sets it is not
// built) and answers "no". Tests put their own in place.
class IResultHost {
public:
    virtual ~IResultHost() = default;
    // The match context.
    virtual int GameType();
    virtual int RoomKind();
    // A co-op match: a co-op room (kind 6) or a co-op game (type 6). The
    // steps that name the game type alone ask GameType().
    virtual bool CoopMatch();
    virtual bool ClubMatch();
    virtual bool Online();
    virtual bool WorldCupOnline();
    virtual bool WorldCupRoomMatch();
    virtual bool WorldCupPvE();
    virtual int WorldTourKind();
    virtual int FellowshipIndex();
    virtual bool SuperTournament();
    virtual bool SpecialEvent();
    // The game context's mode check: world-cup online, a world-tour kind,
    // a fellowship, super tournament or special event. (The check also
    // names "either mode flag" of the room entry without saying which two
    // of its bytes; none is read.)
    virtual bool ModeMatch();
    virtual bool SimulatedLeague();
    // The room-match flag (battle mode in room kind 3); the club-match
    // flag above is the room's club-league matching byte.
    virtual bool RoomMatch();
    virtual bool OwnSlotFirst();
    virtual bool OpposingFirstSlotEmpty();
    virtual int SeriesMostWins();
    virtual int SeriesOwnWins();
    virtual int SeriesTarget();
    virtual int ReturnKind();
    virtual void SetReturnKind(int kind);
    virtual bool ChannelMigrationRunning();
    // A pending channel move to another channel than the current one:
    // prepares it (the move then returns the user) and returns true. A
    // move to the current channel is cleared and false returned.
    virtual bool PrepareChannelMove(CPane* screen);
    // The latest value of a super-tournament history entry below 3; -1.
    virtual int SuperTournamentWinnerValue();
    virtual int Nation();
    // The engine's match record the bridge holds (null when none) and
    // whether the local user's team is its first.
    virtual Tarn::CParMatch* Match();
    virtual bool LocalTeamFirst();
    virtual int LocalSide();
    virtual int OtherSide();
    // The user's team in the engine record (0 or 1): the second when the
    // user's side code is the higher.
    virtual int UserTeamIndex();
    // The logged-in manager's team.
    virtual std::int32_t OwnTeamId();
    // A world-cup style match (world-cup PvE or online): national flags in
    // place of crests, raw team ids.
    virtual bool WorldCupStyle();
    // The national flag of a team's country at a size.
    virtual std::u16string TeamFlagPath(std::int32_t teamId, int size);
    // The screens.
    virtual void Go(EResultTarget target);
    virtual void CloseLeagueVictory();
    virtual void OpenCoopReward();
    virtual void OpenLeagueVictory();
    // The co-op end notice after a return to the co-op lobby.
    virtual void ShowCoopEndNotice();
    // The last Go switched the main screen away from `screen`.
    virtual bool SwitchedAway(CPane* screen);
    // The main bar's room-return flag (message 54 of a kind other than 1).
    virtual void SetRoomReturn();
    virtual void ShowMainBar(bool show);
    virtual bool SeasonWon();
    // The main bar's action button.
    virtual void SetActionButton(int mode, int style);
    virtual void SetActionText(std::u16string const& text);
    virtual void SetActionAlpha(int offset, int ms);
    // The badges: the bonus state, the main bar's badge images 17, 26, 27
    // and the root's PC-room indicator (28); null when not there.
    virtual SResultBonus Bonus();
    virtual CPane* MainBarChild(int index);
    virtual CPane* RootIndicator();
    // The user's operator bonus table (entries 1 to 8 used).
    virtual void OperatorBonuses(SGmGrace (&out)[kGmGraceEntries]);
    // Monotonic milliseconds.
    virtual std::uint32_t Milliseconds();
    // The temporary replay file: removed when it is a regular file in the
    // replay folder.
    virtual void DeleteReplayFile(std::string const& name);

    // What the reward settlement (137) reads and writes elsewhere.
    // A usable entry (not expired, uses left) of the item in the user's pool.
    virtual bool OwnsUsableItem(std::uint32_t code);
    // The PC room's LP bonus percentage (0 without PC-room benefits) and
    // whether the PC-room booster runs.
    virtual int PcRoomLpBonus();
    virtual bool PcRoomBooster();
    // A number of the league context's server-defined record (0 when absent).
    virtual std::int32_t LeagueFreeNumber(std::int32_t key, int index);
    // The player-growth entries replace the user's list.
    virtual void StorePlayerGrowth(std::vector<std::array<std::uint32_t, 3>> const& growth);
    // The star flag of the user's own record in the room's user map.
    virtual void SetOwnStarFlag(bool star);
    // The manager record of the user's data: its experience (false when the
    // user's data holds none), its new experience, the level of an
    // experience and a level's threshold.
    virtual bool ManagerRecordExperience(std::int32_t& out);
    virtual void SetManagerRecordExperience(std::int32_t experience);
    virtual int ManagerLevelOf(std::int32_t experience);
    virtual std::int32_t ManagerLevelThreshold(int level);
    // The main bar's level, name and (when `percent` is not negative)
    // percentage texts.
    virtual void ShowBarLevel(int level, std::u16string const& name, int percent);
    // A message box of `kind` (3: OK and Cancel); the answer is not used.
    virtual void ShowBox(std::u16string const& text, int kind);

    // What the gift boxes reach elsewhere.
    // A question with OK and Cancel: true for OK.
    virtual bool Ask(std::u16string const& text);
    virtual void ShowModeless(std::u16string const& text);
    // The recruited player's message box with the share button (feature
    // 21 with a portal account): false, nothing shown, where that share
    // is not offered.
    virtual bool ShowRecruitShare(std::u16string const& first, std::u16string const& second, std::u16string const& text);
    // The local manager's nickname.
    virtual std::u16string ManagerNickname();
    // The remaining uses of a usable double-open item; 0 without one.
    virtual int DoubleOpenUses();
    // The server-pushed event of kind 9, when one runs.
    virtual std::optional<SRewardBoxEvent> BoxEvent();
    // A uniform draw from 0 to n - 1.
    virtual int RandomBelow(int n);
    virtual void UseDoubleOpenItem();
    virtual void BuyDoubleOpenItem();
    virtual void OpenCardScreen();
    // The card is still in the user's card pool.
    virtual bool FindOwnCard(SCard const& card);
    // The quick auction dialog with the card: true when it listed it.
    virtual bool ListCardAtAuction(SCard const& card);
    virtual void OpenEventReward(std::uint32_t value);
    // 218 of kind 7 for the auction standard-price client.
    virtual void HandPriceList(CInPacket& packet);
    // The engine record's end code (false without a record), the user's
    // manager record and the league context's AFS penalty.
    virtual bool MatchEndCode(int& out);
    virtual bool HasManagerRecord();
    virtual float AfsPenalty();

    // The world-tour rematch offer: the modeless notice while a request
    // waits (shown and closed), the leave question with its check box
    // (true for "신청"; `checked` says whether the box was ticked), and the
    // registry value that silences the question.
    virtual void ShowRematchNotice(std::u16string const& text);
    virtual void CloseRematchNotice();
    virtual bool AskRematch(std::u16string const& question, std::u16string const& check, bool& checked);
    virtual std::uint32_t RematchSilencedUser();
    virtual void SilenceRematch(std::uint32_t userSerial);
    // The super tournament's fatigue factor (1.0: none).
    virtual float FatigueFactor();
};
void SetResultHost(IResultHost* host);
IResultHost& ResultHost();

class CResultPane : public CPartedPane {
public:
    explicit CResultPane(bool afterMatch);

    int OnAppEvent2050(std::uint32_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    int OnClose() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // The report after an engine match (80).
    void SendMatchResult(int endState, std::uint32_t value);
    void OnActionButton();

    void SetEndState(int s) { m_endState = s; }
    int EndState() const { return m_endState; }
    int LeavePhase() const { return m_leavePhase; }
    bool AfterMatch() const { return m_afterMatch; }
    std::int32_t ExtraPlayerBonus() const { return m_extraPlayerBonus; }
    std::uint32_t CountdownStart() const { return m_countdownStart; }
    // One of the user's operator bonuses is active.
    bool OperatorBonusActive() const;
    // The image last given to a badge (empty when none).
    std::u16string BadgeImage(CPane* badge) const;
    std::vector<CPane*> const& ScreenBadges() const { return m_screenBadges; }
    std::vector<CPane*> const& MainBarBadges() const { return m_mainBarBadges; }
    bool PremiumBadgeShifted() const { return m_premiumBadgeShifted; }
    void ShowMainBarBadges();
    void ShowPlayerBadges();

private:
    void SetBadge(CPane* badge, std::u16string const& image);
    void StackBadges(std::vector<CPane*>& list, bool& stacked);
    // The PC-room, premium and beginner badges of the main bar (manager
    // rates) or of the screen (player rates), then stacked.
    void FillBadges(bool manager, CPane* pcRoom, CPane* premium, CPane* beginner);
    void AfterMatchBadges();
    // The operator bonus box (7) with its text and frames, the three screen
    // badges hidden; the box hidden without a bonus.
    void ShowOperatorBonus();
    void OnLeaveReply();
    void OnReturnToRoom(CInPacket& p);
    void OnCoopResultInfo(CInPacket& p);
    void StartCountdown();
    void SendLeave();
    void SendContinue();
    void AfterChannelCheck(bool modeLobby);
    void ReturnToLobby();
    void ReturnToModeLobby();
    bool Finished() const { return m_endState == 0 || m_endState == 8; }

    std::int32_t m_endState = kResultInitialEndState;
    std::int32_t m_leavePhase = 0;
    std::int32_t m_extraPlayerBonus = 0;
    bool m_afterMatch;
    std::uint32_t m_countdownStart = 0;
    std::vector<CPane*> m_screenBadges, m_mainBarBadges;
    // The badges stay alive while listed: the main bar may close before
    // this screen at shutdown, and the close puts its badges back.
    std::vector<ZRef<CPane>> m_badgeHolds;
    bool m_mainBarBadgesStacked = false, m_screenBadgesStacked = false, m_premiumBadgeShifted = false;
    std::vector<std::pair<CPane*, std::u16string>> m_badgeImages;
};

// Switches the main screen to the cached or a new result screen at once.
CResultPane* OpenResultScreen(bool afterMatch);
// The report after a simulated battle (73) on a match result record, sent
// through the screen.
struct SMatchResultRecord;
void SendSimulatedResult(CPane* screen, SMatchResultRecord const& record, std::uint32_t value, std::uint8_t ownSide,
                         std::uint8_t seriesWins);
// The after-match flag of the match-run routine.
bool ResultAfterMatchFlag(bool coopWithoutOwnEntry, bool onlineSeries, std::int8_t ownSlot, bool worldCupOnline);
// Whether a path from a match record (relative to `folder`, or absolute)
// names something inside `folder` once links are resolved; ".." refused.
bool ResultPathInside(std::filesystem::path const& folder, std::string const& name);
// Registers the result screen with the match start.
void RegisterResultScreens();
