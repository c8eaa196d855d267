// The disconnection testers of the match networking core.
#include "engine/bridge/net/discotesters.h"

#include "engine/main/startup.h"
#include "engine/platform/sys/print.h"

namespace SoccerNet {

bool DiscoTester::TakeDisconnected()
{
    if (state_ != kDisconnected)
        return false;
    SetState(kClear);
    return true;
}

void DiscoTester::SetState(std::int32_t state)
{
    if (state < kInitial || state > kDisconnected) {
        PRINT_printf(PRINT_SYSTEM, "Invalid tester state!\n");
        return;
    }
    // Only a real departure counts: setting kFirst again adds nothing, and a refused state has
    // already returned above.
    if (state_ == kFirst && state != kFirst)
        ++leftFirst_;
    state_ = state;
}

void DiscoActivity::Update(std::uint32_t now, const DiscoStatistics& stats)
{
    // The verdict is made anew on each update, so an earlier disconnect does not last once traffic
    // is back.
    SetState(kClear);
    if (!stats.valid)
        return;
    // Unsigned subtraction stays right when the tick counter wraps: now = 5 and lastSend =
    // 0xFFFFFFFB give 10 ms.
    const std::uint32_t send = now - stats.lastSend, receive = now - stats.lastReceive;
    // The longer limit is tested first, since a silence above 15 s is above the threshold as well.
    if (send > kDisconnectMs || receive > kDisconnectMs)
        SetState(kDisconnected);
    else if (send > threshold_ || receive > threshold_)
        SetState(LateState());
}

void DiscoTray::Update(std::uint32_t now, const DiscoStatistics&)
{
    if (mark_ == 0)
        PRINT_printf(PRINT_SYSTEM, "Updated DiscoTray and it hasn't been ran!\n");
    // The mark moves to now here, so the next period is counted from this update.
    if (now - mark_ > kPeriodMs) {
        mark_ = now;
        SetState(kClear);
    }
}

void DiscoTray::Reset()
{
    mark_ = 0;
    SetState(kClear);
}

namespace {

DiscoLanActivity g_lanActivity;
DiscoActivity g_activity;
DiscoDupe g_dupe;
DiscoTray g_tray;
DiscoTester* const g_testers[kDiscoTesters] = {&g_lanActivity, &g_activity, &g_dupe, &g_tray};

}  // namespace

DiscoTester* const* DiscoTesters() { return g_testers; }
DiscoTray& TheDiscoTray() { return g_tray; }

}  // namespace SoccerNet

void DISCO_installMatchStep()
{
    MAIN_setSeam("LAN discovery match state", [] { SoccerNet::TheDiscoTray().SetState(SoccerNet::DiscoTester::kClear); });
}
