// The daily match-count bonus gauge: the balls, the texts, the
// celebration of a completed ball and the reward choice after it.
#include "client/screens/results/bigballbonus.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/freedata.h"
#include "client/net/packet.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/notice/levelupreward.h"

#include <algorithm>

namespace {

// 'bbcl' and 'bbfl': the celebration and the fill.
constexpr std::int32_t kCelebrationTimer = 0x6C636262;
constexpr std::int32_t kFillTimer = 0x6C666262;
constexpr int kBalls = 3;
// A ball that has just gained a match fills from here, and stops at 105.
constexpr int kFillStart = 200;
constexpr int kFillEnd = 105;

constexpr int kRestingTops[kBigBallMost + 1] = {0, 152, 122, 92, 62, 122, 105, 88, 71, 54, 122, 105, 88, 71, 54, 1};
constexpr int kAfterMatchTops[kBigBallMost + 1] = {0, 152, 122, 92, 62, 1, 105, 88, 71, 54, 1, 105, 88, 71, 54, 1};

constexpr char16_t kAllGivenText[] = u"오늘 보상 지급이\n모두 완료되었습니다";
constexpr char16_t kCompletedText[] = u"%d경기 진행을\n완료 하였습니다";
constexpr char16_t kLeftText[] = u"보상 받기까지\n%d경기 남았습니다";
constexpr char16_t kNumberText[] = u"%d";
constexpr char16_t kRestingTip[] = u"%d 경기 완료 시,\n드링크 아이템과 다양한\n장착 아이템을 보상으로\n받을 수 "
                                   u"있습니다.\n시뮬레이션 아이템을 사용하거나\n비정상 종료시에는\n대상에서 제외됩니다.";
constexpr char16_t kChoiceTitle[] = u"하루동안 총 <font color=red>% d번</font>의 경기를 진행하였습니다!";

std::u16string Text(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

void ShowChild(CPane* p, bool show)
{
    if (p)
        p->Show(show ? 1 : 0, 0);
}

void SetTxt(CPane* p, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetText(text, 1);
}

// The fill's step each tick: a hundredth of its way to the end, measured
// once for the whole run.
int g_fillStep = 0;

}  // namespace

int BigBallFillTop(int count, bool afterMatch)
{
    if (count < 0 || count > kBigBallMost)
        return 0;
    return afterMatch ? kAfterMatchTops[count] : kRestingTops[count];
}

int BigBallShown(int count, bool afterMatch)
{
    if (count < kBigBallPerReward || (afterMatch && count == kBigBallPerReward))
        return 0;
    if (count < 2 * kBigBallPerReward || (afterMatch && count == 2 * kBigBallPerReward))
        return 1;
    return 2;
}

int PResultBigBallBonus::TodayCount() { return ResultHost().LeagueFreeNumber(kBigBallCountKey, 1); }

void PResultBigBallBonus::ClipFill(int ball, int top)
{
    CPane* fill = GetChildByIndex(kBallFill1 + 2 * ball);
    CPane* frame = GetChildByIndex(kBallFrame);
    if (!fill || !frame)
        return;
    if (top == 0) {
        fill->Show(0, 0);
        return;
    }
    const PANERECT r = frame->GetRect();
    fill->SetRect(0, r.left, r.top + top, r.right, r.bottom);
    fill->Show(1, 0);
}

void PResultBigBallBonus::DrawGauge(int count, bool afterMatch)
{
    if (count > kBigBallMost) {
        for (int i = 0; i < 2 * kBalls; ++i)
            ShowChild(GetChildByIndex(kBallFill1 + i), false);
        ShowChild(GetChildByIndex(kBallResting), true);
        ShowChild(GetChildByIndex(kBallCelebration), false);
        return;
    }
    const int shown = BigBallShown(count, afterMatch);
    for (int b = 0; b < kBalls; ++b) {
        ShowChild(GetChildByIndex(kBallImage1 + 2 * b), b == shown);
        if (b != shown)
            ShowChild(GetChildByIndex(kBallFill1 + 2 * b), false);
    }
    ClipFill(shown, BigBallFillTop(count, afterMatch));
}

void PResultBigBallBonus::DrawTexts(int count, bool afterMatch)
{
    CPane* number = GetChildByIndex(kBallLeft);
    CPane* resting = GetChildByIndex(kBallResting);
    if (count > kBigBallMost - 1) {
        ShowChild(number, false);
        SetTxt(GetChildByIndex(kBallText), Text(FormatLocalized(kAllGivenText)));
        return;
    }
    if (afterMatch && (count == kBigBallPerReward || count == 2 * kBigBallPerReward)) {
        SetTxt(GetChildByIndex(kBallText), Text(FormatLocalized(kCompletedText, count)));
        ShowChild(number, false);
        if (resting)
            resting->SetTooltipText({});
        return;
    }
    const int left = kBigBallPerReward - count % kBigBallPerReward;
    const int next = (count / kBigBallPerReward + 1) * kBigBallPerReward;
    SetTxt(GetChildByIndex(kBallText), Text(FormatLocalized(kLeftText, left)));
    SetTxt(number, Text(FormatLocalized(kNumberText, left)));
    ShowChild(number, true);
    if (resting)
        resting->SetTooltipText(Text(FormatLocalized(kRestingTip, next)));
}

void PResultBigBallBonus::RememberRootFlags()
{
    if (CPane* root = CPaneMan::PublishedRoot())
        m_rootFlags = root->GetFlags();
}

void PResultBigBallBonus::RestoreRootFlags()
{
    if (CPane* root = CPaneMan::PublishedRoot())
        root->SetFlags(m_rootFlags);
}

int PResultBigBallBonus::OnInitialUpdate()
{
    for (int i = 0; i < 2 * kBalls; ++i)
        ShowChild(GetChildByIndex(kBallFill1 + i), false);
    ShowChild(GetChildByIndex(kBallCelebration), false);
    ShowChild(GetChildByIndex(kBallResting), true);
    SetTxt(GetChildByIndex(kBallText), Text(FormatLocalized(kAllGivenText)));
    const int r = CInrCtrl::OnInitialUpdate();
    RememberRootFlags();
    const int count = TodayCount();
    DrawGauge(count, false);
    DrawTexts(count, false);
    return r;
}

int PResultBigBallBonus::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kBigBallFreeDataMessage) {
        FreeData f;
        f.Read(packet);
        if (f.id != kBigBallCountKey)
            return 0;
        const int count = TodayCount();
        DrawGauge(count, true);
        const bool completed = count == kBigBallPerReward || count == 2 * kBigBallPerReward || count == kBigBallMost;
        ShowChild(GetChildByIndex(kBallResting), !completed);
        ShowChild(GetChildByIndex(kBallCelebration), completed);
        if (completed) {
            if (auto* c = dynamic_cast<CImgCtrl*>(GetChildByIndex(kBallCelebration)))
                c->PlayFrames();
            // No clicks while it plays: the root takes none until the
            // celebration's timer gives its flags back.
            RememberRootFlags();
            if (CPane* root = CPaneMan::PublishedRoot())
                root->SetFlags(m_rootFlags | kBigBallRootBusyFlags);
            RenderFrame();
            m_celebrating = true;
            SetTimer(kCelebrationTimer, kBigBallCelebrationMs, 0);
        }
        if (count == kBigBallPerReward + 1 || count == 2 * kBigBallPerReward + 1) {
            m_fillBall = count / kBigBallPerReward;
            m_fillTop = kFillStart;
            ClipFill(m_fillBall, m_fillTop);
            SetTimer(kFillTimer, kBigBallFillMs, 0);
        }
        DrawTexts(count, true);
        LogInfo("[PResultBigBallBonus] %d matches today%s", count, completed ? ", a ball completed" : "");
        UpdateAll();
    } else if (type == kBigBallCandidatesMessage) {
        if (packet.ReadU8() != kBigBallCandidatesKind)
            return 0;
        STierItemList list;
        list.ReadThree(packet);
        m_candidates.clear();
        for (int i = 0; i < list.GetCount(); ++i)
            m_candidates.push_back(*list.GetAt(i));
        ShowChild(ResultHost().MainBarChild(kBigBallBarButton), false);
    }
    return 0;
}

void PResultBigBallBonus::OnTimer(std::int32_t id, std::uint32_t value)
{
    CInrCtrl::OnTimer(id, value);
    if (id == kFillTimer) {
        CPane* fill = GetChildByIndex(kBallFill1 + 2 * m_fillBall);
        if (g_fillStep == 0 && fill)
            g_fillStep = std::max((fill->GetRect().bottom - kFillEnd) / 100, 0);
        int top = m_fillTop - g_fillStep;
        // A frame too short to step through ends the fill at once.
        if (top < kFillEnd + 1 || g_fillStep == 0) {
            top = kFillEnd;
            KillTimer(kFillTimer);
        }
        m_fillTop = top;
        ClipFill(m_fillBall, top);
        return;
    }
    if (id != kCelebrationTimer)
        return;
    ShowChild(GetChildByIndex(kBallResting), true);
    ShowChild(GetChildByIndex(kBallCelebration), false);
    KillTimer(kCelebrationTimer);
    m_celebrating = false;
    if (!m_candidates.empty()) {
        ZRef<CLevelUpRewardSelectCandidatePopup> popup(new CLevelUpRewardSelectCandidatePopup(
            Text(FormatLocalized(kChoiceTitle, TodayCount())), Localized(kRewardChoiceText),
            Localized(kRewardChoiceHint), m_candidates, kBigBallChoiceKind));
        if (!popup->Create())
            LogError("[PResultBigBallBonus] the reward choice did not open");
        ShowChild(ResultHost().MainBarChild(kBigBallBarButton), true);
    }
    RestoreRootFlags();
}
