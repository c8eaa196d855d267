#pragma once
// The LP lottery (108): a prize wheel whose amount runs through the nine
// prizes, lingers longer on each and stops on the prize won, then
// congratulates and says the prize goes to the gift box.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <vector>

constexpr char16_t kLpLotteryLayout[] = u"xml\\_lplottery.xml";
// The nine prizes in the wheel's order.
inline constexpr std::uint32_t kLpLotteryPrizes[] = {5000, 10000, 20000, 30000, 50000, 100000, 200000, 1000000, 100000000};
constexpr int kLpLotterySteps = 45;
// The index of an amount the table lacks; it plays index 0's sequence.
constexpr int kLpLotteryUnknown = 9;

enum : int {
    kLotteryBackground = 0,
    kLotteryCongratulation = 1,
    kLotteryAmount = 2,
    kLotteryWheel = 3,
    kLotteryResult = 4,
    kLotteryClose = 5,
};

// The prize indexes the amount shows step by step for a won amount.
std::vector<int> LpLotterySequence(std::uint32_t won);
// "5,000 LP".
std::u16string LpLotteryAmountText(std::uint32_t lp);

class CLpLotteryDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CLpLotteryDialog(std::uint32_t won);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The step shown next; -1 once the sequence is done.
    int CurrentStep() const { return m_step; }

private:
    std::uint32_t m_won;
    std::vector<int> m_sequence;
    int m_step = 0;
};

// Opens the dialog for the won amount and runs it modally.
void RunLpLottery(std::uint32_t won);
