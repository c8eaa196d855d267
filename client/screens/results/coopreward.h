#pragma once
// CCoopReward: the co-op reward dialog the result screen opens on the
// server's word (message 58) after a won run, one at a time under the
// root. It shows the area and the run, spins a coin while the amount
// cycles through the instance game's five rewards, asks the server for the
// result when the spin ends (64, awaiting 58) and shows the amount won
// with one of three result animations.
#include "client/data/static/moderecords.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <array>
#include <cstdint>
#include <string>

class CImgCtrl;

constexpr char16_t kCoopRewardLayout[] = u"xml\\_cooppanereward.xml";
constexpr std::uint16_t kCoopRewardAsk = 64, kCoopRewardAnswer = 58;
constexpr int kCoopRewardReplyTimeoutMs = 600000;
// The spin's end (a frame of the coin's animation every 45 ms), the
// amount's cycle (every 100 ms) and the three result animations' ends (32,
// 32 and 36 ms a frame).
constexpr std::int32_t kCoopSpinTimer = 0x74637267, kCoopCycleTimer = 0x72677474;
constexpr std::int32_t kCoopResultTimers[3] = {0x7470, 0x747070, 0x74707070};
constexpr int kCoopSpinFrameMs = 45, kCoopCycleMs = 100;
constexpr int kCoopResultFrameMs[3] = {32, 32, 36};
constexpr int kCoopRewardSound = 9;
// Children: the level (2), area (3), run (4), the texts before and with
// the result (5, 6), the size class (7), the button (9), the amount (10),
// the coins (11-13) and the result animations (14 + 3 x size class +
// result index).
enum : int {
    kCoopRewardLevel = 2, kCoopRewardArea = 3, kCoopRewardRun = 4, kCoopRewardBefore = 5, kCoopRewardAfter = 6,
    kCoopRewardSize = 7, kCoopRewardButton = 9, kCoopRewardAmount = 10, kCoopRewardCoin = 11,
    kCoopRewardResult = 14,
};

// 1 for a run of 4 matches, 2 for 5, else 0.
int CoopSizeClass(int matchCount);
// 0, 1 or 2 when the amount is reward 2, 3 or 4 (the first that equals),
// else -1.
int CoopRewardResultIndex(std::array<std::uint32_t, 5> const& amounts, std::uint32_t amount);
// The amount with ',' before every group of three digits.
std::u16string CoopAmountText(std::uint32_t amount);

class CCoopReward : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum EState { kWaiting = 0, kSpinning = 1, kResult = 2 };
    CCoopReward();

    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnRewardResult(CInPacket& packet);

    int State() const { return m_state; }
    int SizeClass() const { return m_sizeClass; }
    int ResultIndex() const { return m_resultIndex; }
    int CycleIndex() const { return m_cycle; }
    bool HasGame() const { return m_hasGame; }
    CImgCtrl* CoinImage() const { return m_coin; }
    CImgCtrl* ResultImage() const { return m_result; }

private:
    void StartSpin();
    void ShowAmount(std::uint32_t amount);

    int m_sizeClass = 0;
    int m_state = kWaiting;
    CImgCtrl* m_coin = nullptr;
    CImgCtrl* m_result = nullptr;
    int m_resultIndex = -1;
    std::array<std::uint32_t, 5> m_amounts {};
    std::uint8_t m_cycle = 0;
    bool m_hasGame = false;
};

// Opens the dialog unless one is open under the root already; returns the
// open one (null when it could not be opened).
CCoopReward* OpenCoopRewardOnce();

// The input scripts' finder of the open dialog ("coopreward PATH").
void RegisterCoopRewardFinder();
