// The connecting popup: dots or the countdown, and the main bar disabled
// while it is open.
#include "client/screens/rooms/connecting.h"

#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Tells the user to wait, and blocks the main bar from the dialog's first update until its close.
// The layout's own text is kept as the fixed first part, and the nation picks what follows it. In
// the countdown nation a timer rewrites the seconds; elsewhere each OnUpdate draws the next row of
// dots. OnClose must run for the bar to become usable again.
void EnableBar(int enable)
{
    if (CMainBar* bar = CMainBar::Published())
        bar->Enable(enable);
}

} // namespace

int& CConnectingDialog::DotCounter()
{
    static int counter = 0;
    return counter;
}

CConnectingDialog::CConnectingDialog(CPane* parent) : Base(kConnectingLayout, parent, kConnectingLayoutFlags) {}

void CConnectingDialog::ShowCount()
{
    SetPaneText(GetChildByIndex(kConnectingTextChild),
                LobbyFormat(kConnectingCountdownFormat, m_waitText.c_str(), m_secondsLeft));
}

int CConnectingDialog::OnInitialUpdate()
{
    EnableBar(0);
    CenterAndDim(this);
    if (auto* text = GetChild<CTxtCtrl>(kConnectingTextChild)) {
        m_waitText = text->GetText() + u"\n";
        if (LobbyHost().Nation() == kConnectingCountdownNation) {
            ShowCount();
            SetTimer(kConnectingTimer, kConnectingTimerMs, 0);
        } else {
            text->SetText(m_waitText, 1);
        }
    }
    return Base::OnInitialUpdate();
}

void CConnectingDialog::OnUpdate()
{
    Base::OnUpdate();
    if (LobbyHost().Nation() == kConnectingCountdownNation)
        return;
    auto* text = GetChild<CTxtCtrl>(kConnectingTextChild);
    if (!text)
        return;
    int& c = DotCounter();
    std::u16string s = m_waitText;
    // Unused places are filled with spaces, so the row is always six characters long.
    for (int i = 0; i < kConnectingDots; ++i)
        s += i <= c ? u'.' : u' ';
    text->SetText(s, 1);
    // The counter runs from 0 to 6, and both 5 and 6 draw six dots, so the full row shows twice
    // before one dot returns.
    c = c > kConnectingDots - 1 ? 0 : c + 1;
}

void CConnectingDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kConnectingTimer) {
        Base::OnTimer(id, value);
        return;
    }
    // The value before the decrement is tested: 1 still shows 0, and the next tick kills the timer
    // and leaves that text standing.
    const int before = m_secondsLeft--;
    if (before >= 1) {
        ShowCount();
        return;
    }
    KillTimer(kConnectingTimer);
}

int CConnectingDialog::OnClose()
{
    EnableBar(1);
    KillTimer(kConnectingTimer);
    Base::OnClose();
    return 0;
}
