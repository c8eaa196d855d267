// The reward roll dialog.
#include "client/screens/results/rewardroll.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/common/candidaterow.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <random>

namespace {

// Rolls reward pictures at a slowing pace and then shows the reward the dialog was given from the
// start. The receive button arms a timer, and each tick gets from NextRollTick its pause and the
// value for the next tick, so the pace lives in the timer's argument and not in the dialog. Kind 1
// walks the list of codes it was given, kind 0 draws from the tiers. The list position and the
// random source are shared by all roll dialogs; what is drawn never affects the result.
constexpr std::uint32_t kPaceDivisor = 10000;
constexpr std::uint32_t kSlowestStart = 3;
constexpr int kFirstTier = 1, kLastTier = 5;
constexpr char16_t kLPImage[] = u"item\\lp.tga";
constexpr char16_t kCountText[] = u"%s %d개";
// For products of kind P: name, amount, and the uses in one piece, such as "상자 3개(10회)".
constexpr char16_t kCountUsesText[] = u"%s %d개(%d회)";
constexpr char16_t kLPText[] = u"%s LP";
constexpr char16_t kRollGreetingText[] = u"축하드립니다.";

// Carries on from one dialog to the next. The next list may be shorter, so the position is checked
// against the size before each use.
std::size_t g_rollPosition = 0;
std::function<int(int)> g_random;

// Returns 0 to n - 1; n must be at least 1. The engine is seeded once, on first use, unless a
// source was set.
int Draw(int n)
{
    if (g_random)
        return g_random(n);
    static std::mt19937 engine(std::random_device {}());
    return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

// Like the two helpers below, does nothing when the child is absent or of another type.
void RollText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void ShowChild(CPane* parent, int child, bool show)
{
    if (CPane* c = parent->GetChildByIndex(child))
        c->Show(show ? 1 : 0, 0);
}

void RollState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

} // namespace

void SetRewardRollRandom(std::function<int(int n)> random) { g_random = std::move(random); }
void CRewardDialog::ResetRollPosition() { g_rollPosition = 0; }

bool NextRollTick(std::uint32_t v, SRollTick& out)
{
    // The step is both the pause in milliseconds and the measure of the end. Testing it first also
    // keeps v * 4 below far from overflowing.
    const std::uint32_t step = v / kPaceDivisor;
    if (step > kRewardRollEnd)
        return false;
    out.intervalMs = std::max(kRewardRollFastestMs, step);
    // Whole-number division would leave 1 and 2 where they are (4/3 = 1, 8/3 = 2) and the roll
    // would never end, hence the floor of 3. From 1200000 the pause is 120 ms and the next value
    // 1600000.
    out.next = std::max<std::uint32_t>(kSlowestStart, v * 4 / 3);
    return true;
}

CRewardDialog::CRewardDialog(std::int32_t code, std::int32_t amount, std::vector<std::u16string> texts, int kind)
    : Base(kRewardRollLayout, 2), m_code(code), m_amount(amount), m_texts(std::move(texts)), m_kind(kind)
{
    // Pads with empty texts or cuts extra ones, since OnInitialUpdate reads exactly three.
    m_texts.resize(3);
}

CRewardDialog::~CRewardDialog()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->MarkRefresh();
}

int CRewardDialog::OnInitialUpdate()
{
    // Hidden until ShowResult, so the button cannot close the dialog before the reward is seen.
    ShowChild(this, kRollClose, false);
    for (int i = 0; i < 3; ++i) RollText(GetChildByIndex(kRollText1 + i), m_texts[static_cast<std::size_t>(i)]);
    return Base::OnInitialUpdate();
}

int CRewardDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kRollReceive:
        RollState(GetChildByIndex(kRollDecoration), 1);
        for (int c = kRollText1; c <= kRollText3; ++c) ShowChild(this, c, false);
        ShowChild(this, kRollReceive, false);
        if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kRollBar))) {
            bar->SetRange(static_cast<std::int32_t>(kRewardRollEnd));
            bar->SetPos(static_cast<std::int32_t>(kRewardRollEnd), kRewardRollBarMs, 0);
        }
        // The first tick comes without delay and starts the pace at 1.
        SetTimer(kRewardRollTimer, 0, 1);
        // Another click would arm the timer at 1 again and restart the pace.
        if (CPane* receive = GetChildByIndex(kRollReceive))
            receive->Enable(0);
        return 1;
    case kRollClose:
        Close();
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

void CRewardDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kRewardRollTimer) {
        Base::OnTimer(id, value);
        return;
    }
    // Every tick has its own pause, so the timer is stopped here and armed anew below; the paths
    // that return early leave none running.
    KillTimer(kRewardRollTimer);
    SRollTick tick;
    if (!NextRollTick(value, tick)) {
        ShowChild(this, kRollText3, false);
        ShowResult();
        return;
    }
    CShop* shop = CShop::GetInstance();
    CPane* image = GetChildByIndex(kRollImage);
    if (m_kind == 1 && !m_list.empty()) {
        if (g_rollPosition >= m_list.size())
            g_rollPosition = 0;
        OBItemInfo const* product = shop->FindItemInfoByCode(m_list[g_rollPosition]);
        if (image)
            image->SetBkImage(product ? RewardItemImage(*product) : std::u16string(kLPImage), 0, 0);
        ++g_rollPosition;
    } else if (m_kind == 0) {
        // Draw gives 0 to 4, so a 3 means tier 4.
        const int tier = kFirstTier + Draw(kLastTier - kFirstTier + 1);
        COBPermanentData const* data = COBPermanentData::Published();
        const std::int32_t code = data ? data->GetRandomTierItem(static_cast<std::uint32_t>(tier)).value : 0;
        // With no data or an unknown product the previous picture stays, but the tick still counts
        // and the roll goes on.
        if (OBItemInfo const* product = shop->FindItemInfoByCode(code); product && image)
            image->SetBkImage(RewardItemImage(*product), 0, 0);
    } else {
        // Other kinds do not roll: the dialog waits.
        return;
    }
    ++m_ticks;
    SetTimer(kRewardRollTimer, static_cast<int>(tick.intervalMs), tick.next);
    ShowChild(this, kRollText3, true);
}

// A known product shows its name and amount. An unknown code is an amount of LP for kind 1 and
// leaves the text empty for other kinds.
void CRewardDialog::ShowResult()
{
    RollState(GetChildByIndex(kRollDecoration), 2);
    ShowChild(this, kRollBar, false);
    ShowChild(this, kRollCaption, false);
    std::u16string text;
    CPane* image = GetChildByIndex(kRollImage);
    if (OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(m_code)) {
        text = product->kind == u'P'
                   ? ToU16String(FormatLocalized(kCountUsesText, product->name, static_cast<int>(m_amount),
                                                 static_cast<int>(RewardItemQuantity(*product))))
                   : ToU16String(FormatLocalized(kCountText, product->name, static_cast<int>(m_amount)));
        if (image)
            image->SetBkImage(RewardItemImage(*product), 0, 0);
    } else if (m_kind == 1) {
        // An amount of 12345 reads "12,345 LP".
        text = ToU16String(FormatLocalized(kLPText, FormatNumberWithCommas(static_cast<int>(m_amount))));
        if (image)
            image->SetBkImage(kLPImage, 0, 0);
        // Sent without fields, and only when LP is shown; an item reward sends nothing.
        SendPacket(CSendPacket(kRewardLPShown), 0, 0);
    }
    ShowChild(this, kRollClose, true);
    ShowChild(this, kRollReward, true);
    RollText(GetChildByIndex(kRollReward), text);
    ShowChild(this, kRollGreeting, true);
    RollText(GetChildByIndex(kRollGreeting), ToU16String(FormatLocalized(kRollGreetingText)));
    // The reward may be an item the bar offers.
    if (CMainBar* bar = CMainBar::Published())
        bar->RefillItemList();
    LogInfo("[CRewardDialog] reward shown after %d pictures", m_ticks);
}
