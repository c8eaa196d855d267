// The LP lottery's wheel.
#include "client/screens/shop/lplottery.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <iterator>

namespace {

// Plays a prize wheel that has already been decided: the won amount is turned into a fixed list of
// prize indexes when the dialog is constructed, and the timer then walks that list one entry a
// tick. The step counter drives everything. While it is zero or more a tick shows the next amount,
// and once it is -1 the following tick stops the timer and swaps the amount for the result texts
// and the close button. RunLpLottery creates the dialog and runs it modally.
constexpr std::int32_t kWheelTimer = 0;
constexpr char16_t kCongratulation[] = u"축하합니다!";
constexpr char16_t kPaidToGiftBox[] = u"가 선물함으로 지급됩니다.";

// After the first step on prize 0: each offset from the won prize with its
// run of steps, 44 in all.
struct SRun {
    int offset, steps;
};
constexpr SRun kRuns[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {0, 1},
                          {1, 2}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 7}, {8, 8}, {0, 1}};

// Gives null when the child is not a text control, so callers test the result before using it.
CTxtCtrl* Text(CPane* p, int child) { return dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child)); }

} // namespace

std::vector<int> LpLotterySequence(std::uint32_t won)
{
    const auto at = std::find(std::begin(kLpLotteryPrizes), std::end(kLpLotteryPrizes), won);
    // An amount the table lacks gets 9, and since offsets are taken modulo 9 it turns exactly as
    // index 0 does.
    const int k = at == std::end(kLpLotteryPrizes) ? kLpLotteryUnknown : static_cast<int>(at - std::begin(kLpLotteryPrizes));
    std::vector<int> out {0};
    // For 100,000 LP k is 5: offset 0 gives 5, offset 4 gives 9 % 9 = 0, and offset 8 gives 4 for
    // eight steps. The closing {0, 1} run brings it back to 5, so the list must end with offset 0
    // to stop on the prize.
    for (SRun const& r : kRuns)
        for (int i = 0; i < r.steps; ++i)
            out.push_back((r.offset + k) % 9);
    return out;
}

std::u16string LpLotteryAmountText(std::uint32_t lp)
{
    return ToU16String(FormatNumberWithCommas(static_cast<int>(lp))) + u" LP";
}

CLpLotteryDialog::CLpLotteryDialog(std::uint32_t won) : Base(kLpLotteryLayout, 2), m_won(won), m_sequence(LpLotterySequence(won))
{
}

int CLpLotteryDialog::OnInitialUpdate()
{
    auto* wheel = dynamic_cast<CImgCtrl*>(GetChildByIndex(kLotteryWheel));
    // The wheel's own frame delay is the step time, which keeps the amount in pace with the
    // picture. The timer is set once here and goes on ticking until OnTimer kills it.
    SetTimer(kWheelTimer, wheel ? wheel->Delay() : 0, 0);
    if (wheel)
        wheel->PlayFrames();
    return Base::OnInitialUpdate();
}

void CLpLotteryDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kWheelTimer) {
        Base::OnTimer(id, value);
        return;
    }
    CTxtCtrl* amount = Text(this, kLotteryAmount);
    if (m_step >= 0) {
        if (amount)
            amount->SetText(LpLotteryAmountText(kLpLotteryPrizes[m_sequence[static_cast<std::size_t>(m_step)]]), 1);
        ++m_step;
        // The counter turns to -1 on the tick that shows the last amount, not on the one that ends
        // the dialog, so the prize stays in view for one more interval.
        if (m_step >= static_cast<int>(m_sequence.size()))
            m_step = -1;
        if (amount)
            amount->OnUpdate();
        return;
    }
    KillTimer(kWheelTimer);
    // The result repeats the text the amount stopped on, not m_won, so it agrees with what the
    // wheel showed. Without an amount control it is empty.
    const std::u16string shown = amount ? amount->GetText() : std::u16string();
    if (amount)
        amount->Show(0, 0);
    if (CTxtCtrl* t = Text(this, kLotteryCongratulation)) {
        t->SetText(ToU16String(FormatLocalized(kCongratulation)), 1);
        t->Show(1, 0);
    }
    if (CTxtCtrl* t = Text(this, kLotteryResult)) {
        // The sentence starts with a particle that attaches to the amount, so no space goes
        // between them.
        t->SetText(u"<font color='red'>" + shown + u"</font>" + ToU16String(FormatLocalized(kPaidToGiftBox)), 1);
        t->Show(1, 0);
    }
    if (CPane* close = GetChildByIndex(kLotteryClose))
        close->Show(1, 0);
    LogInfo("[CLpLotteryDialog] ended on %s", platform::Utf16ToUtf8(shown).c_str());
}

int CLpLotteryDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The close button is first shown by the ending tick; clicks on other children go to the base.
    if (DirectChildIndex(id) == kLotteryClose) {
        LogInfo("[CLpLotteryDialog] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

void RunLpLottery(std::uint32_t won)
{
    ZRef<CLpLotteryDialog> dialog = new CLpLotteryDialog(won);
    // A layout that fails to load ends here with a log line, before the modal loop is entered.
    if (!dialog->Create()) {
        LogError("[CLpLotteryDialog] the layout did not load");
        return;
    }
    LogInfo("[CLpLotteryDialog] shown for %u LP", won);
    dialog->DoModal();
}
