#pragma once
// The small modal popup that asks the user to wait while a match is being
// started from the team-management screen: a growing row of dots, or in
// one region a 90-second countdown. The main bar is disabled while it is
// open.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kConnectingLayout[] = u"xml\\_popup_connecting.xml";
constexpr int kConnectingLayoutFlags = 2;
constexpr int kConnectingTextChild = 1;
constexpr int kConnectingCountdown = 90;
constexpr int kConnectingDots = 6;
constexpr std::int32_t kConnectingTimer = 0x746D6F74; // 'tmot'
constexpr int kConnectingTimerMs = 1000;
constexpr int kConnectingCountdownNation = 7;
constexpr char16_t kConnectingCountdownFormat[] = u"%s%d초";

class CConnectingDialog : public TInitPane<TPopupPane<CPane>> {
    using Base = TInitPane<TPopupPane<CPane>>;

public:
    explicit CConnectingDialog(CPane* parent);

    int OnInitialUpdate() override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnClose() override;

    int SecondsLeft() const { return m_secondsLeft; }
    std::u16string const& WaitText() const { return m_waitText; }
    // The dot counter shared by every dialog of the process (tests).
    static int& DotCounter();

private:
    void ShowCount();

    std::u16string m_waitText;
    int m_secondsLeft = kConnectingCountdown;
};
