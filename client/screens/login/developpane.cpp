// The credits screen.
#include "client/screens/login/developpane.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/vector.h"

namespace {

// Fills the credits screen, scrolls its columns with a timer and puts them back when the user
// leaves. StartScroll arms the timer, and each tick starts one move and arms the next tick. The
// back button switches screens first and then stops the timer and the moves, so a later visit
// starts from the bottom but needs StartScroll again.
constexpr int kWriteOrder[4] = {6, 4, 7, 5};

} // namespace

char16_t const* const CDevelopPane::kCredits[4] = {
    u"<font height=24 color=yellow>기획</font>\n\n<font height=20 color=white>게임 디자인\n밸런스 설계\n레벨 "
    u"디자인\n모드 기획</font>",
    u"<font height=24 color=yellow>프로그램</font>\n\n<font height=20 color=white>클라이언트\n엔진\n서버와 "
    u"네트워크\n도구와 빌드</font>",
    u"<font height=24 color=yellow>아트</font>\n\n<font height=20 color=white>캐릭터와 "
    u"애니메이션\n인터페이스\n배경과 이펙트</font>",
    u"<font height=24 color=yellow>운영 및 품질</font>\n\n<font height=20 color=white>품질 보증\n운영과 고객 "
    u"지원\n사운드와 음악</font>",
};

CDevelopPane::CDevelopPane() : CPartedPane(kDevelopLayout) {}

int CDevelopPane::OnInitialUpdate()
{
    if (CPane* title = GetChildByIndex(kDevelopTitle))
        title->Show(0, 0);
    // Text i goes to child kWriteOrder[i]: the first to child 6, the second to child 4.
    for (int i = 0; i < 4; ++i)
        if (auto* text = GetChild<CTxtCtrl>(kWriteOrder[i]))
            text->SetText(Localized(kCredits[i]), 1);
    LogInfo("[CDevelopPane] shown");
    return CPartedPane::OnInitialUpdate();
}

void CDevelopPane::StartScroll() { SetTimer(kCreditsScrollTimer, kCreditsStartMs, 0); }

void CDevelopPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCreditsScrollTimer) {
        // Armed again below with the longer step time, since the first tick came after just 100
        // ms.
        KillTimer(kCreditsScrollTimer);
        // Each move lasts as long as the wait for the next tick, so the steps join into a steady
        // scroll: 502, 487, 472.
        for (int child = kDevelopFirstText; child < kDevelopFirstText + 4; ++child)
            if (CPane* text = GetChildByIndex(child); text && text->GetLayer())
                if (COBGraphVector* pos = text->GetLayer()->GetPosVec())
                    pos->MoveTo(pos->GetLocalX(), pos->GetLocalY() - kCreditsStepPixels, kCreditsStepMs, true);
        SetTimer(kCreditsScrollTimer, kCreditsStepMs, 0);
    }
    CPartedPane::OnTimer(id, value);
}

int CDevelopPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kDevelopBack)
        return CPartedPane::OnChildBtnClicked(id, param);
    // Keeps this pane alive after the switch, since its members are still used below.
    ZRef<CPane> keep(this);
    ChangeMainScreen(this, SlideInMainScreen);
    KillTimer(kCreditsScrollTimer);
    for (int child = kDevelopFirstText; child < kDevelopFirstText + 4; ++child)
        if (CPane* text = GetChildByIndex(child); text && text->GetLayer()) {
            COBGraphVector* pos = text->GetLayer()->GetPosVec();
            // Drops a move still under way, which could otherwise carry the column off its start
            // position.
            pos->SetMover(nullptr);
            const int y = child < kDevelopFirstText + 2 ? kCreditsStartYFirst : kCreditsStartYSecond;
            text->SetPosition(pos->GetLocalX(), y, 0);
        }
    LogInfo("[CDevelopPane] back: the texts at the bottom again");
    return 1;
}

void RegisterDevelopPane()
{
    // The first function recognizes an existing credits screen; the second creates one and gives
    // null when Create fails.
    RegisterMainScreenSwitch(
        EMainScreen::Develop, [](CPane const* p) { return dynamic_cast<CDevelopPane const*>(p) != nullptr; },
        []() -> CPane* {
            ZRef<CDevelopPane> screen = new CDevelopPane();
            if (!screen->Create(0))
                return nullptr;
            return screen.get();
        });
}
