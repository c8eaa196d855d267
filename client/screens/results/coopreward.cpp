// The co-op reward dialog: the coin spin and the result.
#include "client/screens/results/coopreward.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/soundman.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/rooms/roompanels.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

void RewardShow(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

void RewardText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void RewardState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

void RewardCaption(CPane* pane, std::u16string const& text)
{
    if (auto* b = dynamic_cast<CBtnCtrl*>(pane))
        b->SetText(text, 0);
}

} // namespace

int CoopSizeClass(int matchCount) { return matchCount == 4 ? 1 : matchCount == 5 ? 2 : 0; }

int CoopRewardResultIndex(std::array<std::uint32_t, 5> const& amounts, std::uint32_t amount)
{
    for (int i = 0; i < 3; ++i)
        if (amounts[static_cast<std::size_t>(2 + i)] == amount)
            return i;
    return -1;
}

std::u16string CoopAmountText(std::uint32_t amount)
{
    std::u16string digits = ToU16String(FormatNumberWithCommas(static_cast<int>(std::min<std::uint32_t>(amount, 0x7FFFFFFFu))));
    return digits;
}

CCoopReward::CCoopReward() : Base(kCoopRewardLayout, 2) {}

int CCoopReward::OnInitialUpdate()
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    int people = 0;
    SCoopInstanceGame const* game = FindCoopRunGame(ctx, COBPermanentData::Published(), &people);
    if (!game) {
        // The layout stays as loaded; the close button (and the dialog's
        // button) still close it, so that the result screen is not left
        // under a dialog that cannot be closed.
        LogInfo("[CCoopReward] no instance game for area %d, %d people", ctx.coopInfo.league, people);
        return Base::OnInitialUpdate();
    }
    m_hasGame = true;
    m_sizeClass = CoopSizeClass(game->matchCount);
    for (int c = 0; c < 3; ++c)
        RewardShow(GetChildByIndex(kCoopRewardCoin + c), false);
    m_coin = dynamic_cast<CImgCtrl*>(GetChildByIndex(kCoopRewardCoin + m_sizeClass));
    RewardText(GetChildByIndex(kCoopRewardAmount), CoopAmountText(0));
    RewardState(GetChildByIndex(kCoopRewardLevel), game->level);
    RewardText(GetChildByIndex(kCoopRewardArea), CFellowshipClient::GetAreaName(ctx.coopInfo.league));
    const std::u16string run = Localized(u"%d경기(%d명) 연속 승리!");
    RewardText(GetChildByIndex(kCoopRewardRun),
               ToU16String(FormatLocalized(run.c_str(), static_cast<int>(game->matchCount), people)));
    RewardShow(GetChildByIndex(kCoopRewardBefore), true);
    RewardShow(GetChildByIndex(kCoopRewardAfter), false);
    CPane* size = GetChildByIndex(kCoopRewardSize);
    RewardState(size, m_sizeClass);
    RewardShow(size, true);
    RewardCaption(GetChildByIndex(kCoopRewardButton), Localized(u"동전 돌리기"));
    for (std::size_t i = 0; i < m_amounts.size(); ++i)
        m_amounts[i] = static_cast<std::uint32_t>(game->valuesK[i]);
    const int done = Base::OnInitialUpdate();
    RewardShow(CloseButton(), false);
    LogInfo("[CCoopReward] area %d, %d matches (%d people), size class %d, amounts %u..%u", ctx.coopInfo.league,
            game->matchCount, people, m_sizeClass, m_amounts[0], m_amounts[4]);
    return done;
}

void CCoopReward::StartSpin()
{
    m_state = kSpinning;
    const int frames = m_coin ? std::max(m_coin->FrameCount(), 1) : 1;
    SetTimer(kCoopSpinTimer, frames * kCoopSpinFrameMs, 0);
    if (m_coin) {
        m_coin->Show(1, 0);
        m_coin->PlayFrames();
    }
    SetTimer(kCoopCycleTimer, kCoopCycleMs, 0);
    RewardShow(GetChildByIndex(kCoopRewardButton), false);
    RewardShow(GetChildByIndex(kCoopRewardSize), false);
    LogInfo("[CCoopReward] the coin spins (%d frames)", frames);
}

int CCoopReward::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kCoopRewardButton)) {
        if (!m_hasGame || m_state == kResult) {
            LogInfo("[CCoopReward] closed by its button");
            Close();
            return 1;
        }
        if (m_state == kWaiting)
            StartSpin();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

void CCoopReward::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCoopCycleTimer) {
        m_cycle = static_cast<std::uint8_t>((m_cycle + 1) % m_amounts.size());
        RewardText(GetChildByIndex(kCoopRewardAmount), CoopAmountText(m_amounts[m_cycle]));
        return;
    }
    if (id == kCoopSpinTimer) {
        KillTimer(kCoopSpinTimer);
        RewardShow(m_coin, false);
        RewardShow(GetChildByIndex(kCoopRewardSize), true);
        CSendPacket p(kCoopRewardAsk);
        SendPacket(p, kCoopRewardAnswer, kCoopRewardReplyTimeoutMs);
        LogInfo("[CCoopReward] the spin ended: the reward asked for (64)");
        return;
    }
    for (int r = 0; r < 3; ++r)
        if (id == kCoopResultTimers[r]) {
            KillTimer(id);
            RewardShow(m_result, false);
            RewardShow(GetChildByIndex(kCoopRewardSize), true);
            return;
        }
    Base::OnTimer(id, value);
}

int CCoopReward::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    return type == kCoopRewardAnswer ? OnRewardResult(packet) : 0;
}

int CCoopReward::OnRewardResult(CInPacket& packet)
{
    packet.ReadU8();
    const std::uint32_t amount = packet.ReadU32();
    m_resultIndex = CoopRewardResultIndex(m_amounts, amount);
    KillTimer(kCoopSpinTimer);
    KillTimer(kCoopCycleTimer);
    if (m_resultIndex >= 0) {
        m_result = dynamic_cast<CImgCtrl*>(GetChildByIndex(kCoopRewardResult + 3 * m_sizeClass + m_resultIndex));
        const int frames = m_result ? std::max(m_result->FrameCount(), 1) : 1;
        SetTimer(kCoopResultTimers[m_resultIndex], frames * kCoopResultFrameMs[m_resultIndex], 0);
        if (CSoundMan* s = CSoundMan::Published())
            s->PlayEffect(kCoopRewardSound);
        if (m_result) {
            m_result->Show(1, 0);
            m_result->PlayFrames();
        }
    }
    if (CBtnCtrl* close = CloseButton()) {
        close->Show(1, 0);
        close->SetPosition(440, 5, 0);
    }
    CPane* button = GetChildByIndex(kCoopRewardButton);
    RewardShow(button, true);
    RewardCaption(button, Localized(u"확인"));
    RewardShow(GetChildByIndex(kCoopRewardBefore), false);
    RewardShow(GetChildByIndex(kCoopRewardAfter), true);
    RewardText(GetChildByIndex(kCoopRewardAmount), CoopAmountText(amount));
    RewardShow(m_coin, false);
    RewardShow(GetChildByIndex(kCoopRewardSize), true);
    m_state = kResult;
    LogInfo("[CCoopReward] reward %u (58), result animation %d", amount, m_resultIndex);
    return 1;
}

CCoopReward* OpenCoopRewardOnce()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    CCoopReward* open = nullptr;
    root->WalkDepthFirst(false, [&](CPane* p) {
        open = dynamic_cast<CCoopReward*>(p);
        return open != nullptr && open->IsVisible();
    });
    if (open && open->IsVisible())
        return open;
    ZRef<CCoopReward> dialog = new CCoopReward();
    if (!dialog->Create())
        return nullptr;
    return dialog.get();
}

void RegisterCoopRewardFinder()
{
    // The open dialog, wherever the result screen's other popups stand
    // ("click coopreward 9": its button).
    RegisterPaneFinder("coopreward", [](CPane* root) -> CPane* { return root->GetNthDescendant<CCoopReward>(0, true); });
}
