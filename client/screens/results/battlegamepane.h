#pragma once
// CBattleGamePane: the battle mode's game screen between the two users of
// a room. Each user lines up the starting team against a pool of extra
// players (exchanges within 20 player points, the formation, stamina bought
// back with LP), then both play a timed 8 x 8 puzzle board whose moves the
// server mirrors to the other side. The result goes on to the battle
// simulation screen.
#include "client/screens/league/battleboard.h"
#include "client/screens/league/battleboardgame.h"
#include "client/ui/common/partedpane.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class INSTANTTEAM;
class INSTANTPLAYER;
class CInPacket;
class CSendPacket;

constexpr char16_t kBattleGameLayout[] = u"xml\\_battlegame.xml";
constexpr std::uint32_t kBattleGameFlags = 11;

// The screen's children.
enum : int {
    kBgBackground = 0, kBgPool = 1, kBgLineUp0 = 2, kBgLineUp1 = 3, kBgTeamInfo = 4, kBgGameInfo = 5,
    kBgPointTip = 6, kBgBoard0 = 7, kBgBoard1 = 8, kBgPointTip2 = 9, kBgHint = 10
};

constexpr std::uint16_t kBattleSetupMessage = 74, kBattleSetupReply = 69;
constexpr std::uint16_t kBattleStartMessage = 100, kBattleBoardStart = 109;
constexpr std::uint16_t kBattleReadyMessage = 75, kBattleReadyState = 66;
constexpr std::uint16_t kBattleLeaveRequest = 54, kBattleLeaveReply = 44;
constexpr std::uint16_t kBattleEditMessage = 68, kBattleEditEcho = 64;
constexpr std::uint16_t kBattleMatchSetup = 49, kBattleResultMessage = 70;
constexpr int kBattleReplyTimeoutMs = 600000;
constexpr std::uint8_t kBattleEditFormation = 3, kBattleEditStamina = 12, kBattleEditSwap = 20;
constexpr int kBattleGameSeconds = 180;
constexpr int kBattleHints = 2;
// The sum of the field players' points a team may carry.
constexpr float kBattlePointBudget = 20.0f;
constexpr std::int32_t kBattleCountdownTimer = PaneTimerId("psmt");
constexpr std::int32_t kBattleReadyTimer = PaneTimerId("mcmt");
constexpr int kBattleCountdownMs = 100, kBattleReadyMs = 10000, kBattleTipMs = 700;
// The battle music.
constexpr char16_t kBattleMusic[] = u"mp3\\battle.mp3";

constexpr char16_t kBattleUnavailableText[] = u"경기에 참가 할수 없는 선수는 교체 할 수 없습니다.";
constexpr char16_t kBattleBudgetText[] = u"팀의 사용 가능한 선수 총 배점은<font color='red'> 20 점</font> 입니다. "
                                         u"\n현재 팀에 사용된 총 배점 :<font color='red'> %2.1f</font>";
constexpr char16_t kBattleKeeperText[] = u"골키퍼는 선호하는 포지션이 다른 선수로 교체할 수 없습니다.";
constexpr char16_t kBattleStaminaText[] =
    u"체력을 회복하는 데 <font color='blue'>%s LP</font> 가 필요합니다.\n 회복하시겠습니까?";
constexpr char16_t kBattleElevenText[] = u"주전 선수<font color='red'> 11명</font>이 되지 않아<font color='blue'> "
                                         u"시뮬레이션 매치</font>를\n진행 할 수 없습니다.";

#pragma pack(push, 1)
// A player's battle record as 74 and 69 carry it (12 bytes).
struct SBattleWireStats {
    std::uint8_t status = 0;
    std::uint8_t level = 2;
    std::uint8_t position = 38;
    std::uint8_t unused = 0;
    std::uint16_t staminaSpent = 0;
    std::uint16_t further = 0;
    std::uint32_t playable = 1;
};
#pragma pack(pop)
static_assert(sizeof(SBattleWireStats) == 12);

// The exchange penalty between two position codes: the row and column
// distance on the position grid. Codes outside 0-31 have no place there:
// no penalty.
int BattlePositionPenalty(int codeA, int codeB);
// Subtracts `penalty` from each of the 23 attributes, none below 0; what
// was taken from each, to give back exactly that.
struct SBattlePenalty {
    std::int16_t taken[23] = {};
};
SBattlePenalty TakeBattlePenalty(INSTANTPLAYER& p, int penalty);
void GiveBackBattlePenalty(INSTANTPLAYER& p, SBattlePenalty const& taken);
// The LP a stamina recovery costs: 100 per started 10 points spent.
std::uint32_t BattleStaminaCost(std::uint32_t spent);
// The formation a step of d reaches from `current` among `count`
// formations: clamped to 1 ... count + 1; 0 when it passes the last.
std::uint32_t BattleFormationStep(std::uint32_t current, int d, std::uint32_t count);
// The points of the team's players on field positions (codes below 32).
float BattleFieldPoints(INSTANTTEAM const& team);

// The game's boxes: the text and its buttons (1 OK, 3 OK and Cancel);
// true when OK ended it. Tests record them instead.
using BattleGameNotice = std::function<bool(std::u16string const& text, int kind)>;
void SetBattleGameNoticeSink(BattleGameNotice sink);

class CBattleGamePane : public CPartedPane, public IBattleGameScreen {
public:
    CBattleGamePane();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnAppEvent2050(std::uint32_t param) override;
    int OnKeyDown(SInputEvent& e) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void OnBoardGameBreak(PBattleBoardGame* game, std::vector<SBrokenCell> const& cells) override;

    // The team edits, as their buttons run them.
    void Exchange(std::uint32_t poolId, std::uint32_t teamId);
    void SwapInTeam(std::uint32_t a, std::uint32_t b);
    void ChangeFormation(int d);
    void RecoverStamina(std::uint32_t poolId);
    void OnStart();

    int HintsLeft() const { return m_hintsLeft; }
    bool Finished() const { return m_finished; }
    std::uint32_t SelectedPlayer() const { return m_selectedPlayer; }
    int SelectedFrom() const { return m_selectedFrom; }
    // The penalty a pool player carries now (0 none).
    int PenaltyOf(std::uint32_t id) const;
    SBattleBoardPanels Panels();

private:
    void ClearPick();
    void ShowPick();
    void ShowPointsLeft();
    void RefreshLists();
    bool ReadSetup(CInPacket& in);
    void OnEdit(CInPacket& in);
    void OnReady(CInPacket& in);
    void OnBoardStart(CInPacket& in);
    void SendReady(bool bothReady, std::uint32_t state);
    void EndCountdown();
    bool IsLocal(std::uint32_t serial) const;

    std::uint32_t m_selectedPlayer = 0;
    int m_selectedFrom = 2;
    bool m_readySide[2] = {};
    bool m_finished = false;
    int m_hintsLeft = kBattleHints;
    std::uint32_t m_startTime = 0;
    std::int32_t m_lastShownSeconds = -1;
    std::map<std::uint32_t, SBattlePenalty> m_penalties;
    std::map<std::uint32_t, int> m_penaltySize;
    // The two values of 69 for the room records.
    std::uint32_t m_setupValues[2] = {};
};

// Switches to the cached battle game screen or a new one.
CBattleGamePane* SwitchToBattleGamePane();
// The room's switch (EMainScreen::BattleGame) and the panels' key-guide
// counter in the user's free data.
void RegisterBattleGameScreen();
