// The league grade popups.
#include "client/screens/team/parts/leaguegrade.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguegrade.h"
#include "client/net/packet.h"
#include "client/ui/controls/txtctrl.h"

#include <utility>

namespace {

std::function<int()>& GradeSource()
{
    static std::function<int()> source;
    return source;
}

template <class P>
bool ShowGradePopup()
{
    ZRef<P> popup = new P();
    const bool shown = popup->Create() != 0;
    LogInfo("[CLeagueGrade] %s popup %s", P::kBody == kGradeUpBody ? "raise" : "lower", shown ? "shown" : "missing");
    return shown;
}

} // namespace

void SetLeagueGradeSource(std::function<int()> source) { GradeSource() = std::move(source); }

int CurrentLeagueGrade()
{
    if (GradeSource())
        return GradeSource()();
    return MyLeagueGrade().current;
}

CLeagueGrade::CLeagueGrade(bool raise) : m_raise(raise) {}

int CLeagueGrade::OnInitialUpdate()
{
    const int g = CurrentLeagueGrade();
    if (auto* t = GetChild<CTxtCtrl>(kGradeExplain))
        t->SetText(Localized(m_raise ? kGradeRaiseExplain : kGradeLowerExplain) + Localized(kGradeExplainTail), 1);
    if (auto* t = GetChild<CTxtCtrl>(kGradeQuestion))
        t->SetText(Localized(m_raise ? kGradeRaiseQuestion : kGradeLowerQuestion), 1);
    CPane* raiseMarker = GetChildByIndex(kGradeRaiseMarker);
    CPane* lowerMarker = GetChildByIndex(kGradeLowerMarker);
    if (raiseMarker)
        raiseMarker->Show(m_raise ? 1 : 0, 0);
    if (lowerMarker)
        lowerMarker->Show(m_raise ? 0 : 1, 0);
    // Both markers are placed from the raise marker's layout place: the
    // raise marker over the grade above, the lower one over the grade below.
    int x = 0, y = 0;
    if (raiseMarker)
        raiseMarker->GetPosition(x, y);
    if (m_raise) {
        if (raiseMarker)
            raiseMarker->SetPosition(x + kGradeStepPx * g, y, 0);
    } else if (lowerMarker) {
        lowerMarker->SetPosition(x + kGradeStepPx * g - kGradeStepPx, y, 0);
    }
    // At the top grade (raising) or the bottom one (lowering) the target
    // index falls outside the labels and nothing is coloured.
    const int target = m_raise ? g + kGradeFirstLabel + 1 : g + kGradeFirstLabel - 1;
    m_target = -1;
    if (target >= kGradeFirstLabel && target < kGradeRaiseMarker)
        if (auto* label = GetChild<CTxtCtrl>(target)) {
            label->SetFontColor(kGradeTargetColor);
            m_target = target;
        }
    return CInrCtrl::OnInitialUpdate();
}

int CLeagueGrade::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const bool confirm = CPaneID::IsDirect(id, kGradeConfirm);
    if (!confirm && !CPaneID::IsDirect(id, kGradeCancel))
        return CInrCtrl::OnChildBtnClicked(id, param);
    CSendPacket out(kLeagueGradeAnswerMessage);
    if (confirm) {
        out.WriteU8(m_raise ? kGradeAnswerRaise : kGradeAnswerLower);
        out.WriteU8(m_raise ? 1 : 0);
    } else {
        out.WriteU8(kGradeAnswerKeep);
    }
    SendPacket(out, 0, 0);
    LogInfo("[CLeagueGrade] answer %d", confirm ? (m_raise ? kGradeAnswerRaise : kGradeAnswerLower) : kGradeAnswerKeep);
    // Closing the popup releases this body: keep both until the click is done.
    ZRef<CPane> self(this), owner(GetParent());
    if (owner)
        owner->Close();
    return 1;
}

bool ShowLeagueGradeUpPopup() { return ShowGradePopup<CLeagueGradeUpPopup>(); }
bool ShowLeagueGradeDownPopup() { return ShowGradePopup<CLeagueGradeDownPopup>(); }
