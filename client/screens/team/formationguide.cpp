// The formation screen's hint strip.
#include "client/screens/team/formationguide.h"

#include "client/core/app/log.h"
#include "client/data/managers/freedata.h"
#include "client/net/packet.h"
#include "client/screens/team/formationcard.h"
#include "client/screens/team/parts/formationdisplay.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

namespace {

// Runs the hints as a small timer-driven sequence. Start either waits through two delay ticks or
// goes straight to ShowNextHint, which picks a hint from a copy of the user's record, shows it,
// sends the record and arms the fade timer; OnTimer counts the ticks of both phases. The
// children's alpha vectors hold the opacity in their x value, and HintVisible reads them back to
// tell a shown strip from a fading one.
constexpr std::uint16_t kHintRecordMessage = 284;

// Null for a missing pane, one without a layer or a layer without an alpha vector; callers test
// the result instead of each link.
COBGraphVector* AlphaOf(CPane* pane)
{
    return pane && pane->GetLayer() ? pane->GetLayer()->GetAlphaVec() : nullptr;
}

} // namespace

void CTeamFormationGuide::ShowChildren(bool show)
{
    for (int c : {kGuideImage, kGuideText})
        if (CPane* child = GetChildByIndex(c)) {
            child->Show(show ? 1 : 0, 0);
            // Shown at full opacity, whatever an earlier fade left.
            if (COBGraphVector* alpha = show ? AlphaOf(child) : nullptr) {
                alpha->SetMover(nullptr);
                alpha->SetLocalXY(kAlphaShown, alpha->GetLocalY());
            }
        }
}

void CTeamFormationGuide::Start()
{
    m_delayTicks = 0;
    FreeData const* record = m_world.hintRecord ? m_world.hintRecord() : nullptr;
    const bool league = m_world.hasLeague && m_world.hasLeague();
    if (league && HasAllFormationMarks(record))
        return;
    // The delay is two ticks of 500 ms, so the first hint comes after about 1000 ms; a later start
    // skips it.
    if (m_firstStart) {
        ShowChildren(false);
        SetTimer(kGuideDelayTimer, kGuideDelayMs, 0);
    } else {
        ShowNextHint();
    }
}

void CTeamFormationGuide::ShowNextHint()
{
    FreeData const* kept = m_world.hintRecord ? m_world.hintRecord() : nullptr;
    FreeData record;
    if (kept)
        record = *kept;
    // Set even when no record was kept, so that the record sent below still carries its id.
    record.id = kFormationMarksFreeData;
    if (HasAllFormationMarks(&record))
        return;
    ShowChildren(false);
    // All texts are kept, not just the one shown, because ShownHint finds the index by comparing
    // the text child with them.
    for (int k = 0; k < kFormationHintCount; ++k)
        m_hints[k] = FormationHintText(k);
    auto* text = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kGuideText));
    if (text)
        text->SetText(u"", 1);
    const SNextHint next = PickNextHint(&record);
    // With nothing left to pick, both children stay hidden and nothing is sent.
    if (next.index < 0)
        return;
    ShowChildren(true);
    if (text)
        text->SetText(m_hints[next.index], 1);
    LogInfo("[CTeamFormationGuide] hint %d shown", next.index);
    // The next visit starts with the following hint; the kept record is
    // left as it is (the next showing reads whatever the client holds then).
    record.arg3 = next.storedNext;
    CSendPacket out(kHintRecordMessage);
    record.Write(out);
    m_lastSent = static_cast<short>(kHintRecordMessage);
    if (m_world.send)
        m_world.send(this, out);
    m_fadeTicks = 0;
    SetTimer(kGuideFadeTimer, kGuideFadeMs, 0);
}

void CTeamFormationGuide::OnTimer(std::int32_t id, std::uint32_t value)
{
    switch (id) {
    case kGuideDelayTimer:
        // Each tick kills its timer and arms it again if another is due, so the counter alone
        // decides when a phase ends.
        KillTimer(id);
        // The first hint shows about a second after the screen opens.
        if (++m_delayTicks < 2)
            SetTimer(kGuideDelayTimer, kGuideDelayMs, 0);
        else
            ShowNextHint();
        return;
    case kGuideFadeTimer:
        KillTimer(id);
        // Two ticks of 1000 ms keep the hint up for two seconds before the fade of kGuideFadeOutMs
        // begins.
        if (++m_fadeTicks < 2) {
            SetTimer(kGuideFadeTimer, kGuideFadeMs, 0);
            return;
        }
        m_fadeTicks = 0;
        for (int c : {kGuideImage, kGuideText})
            if (COBGraphVector* alpha = AlphaOf(GetChildByIndex(c)))
                alpha->MoveTo(kAlphaGone, alpha->GetLocalY(), kGuideFadeOutMs, false);
        return;
    default: CInrCtrl::OnTimer(id, value); return;
    }
}

int CTeamFormationGuide::ShownHint() const
{
    auto* text = dynamic_cast<CTxtCtrl*>(const_cast<CTeamFormationGuide*>(this)->GetChildByIndex(kGuideText));
    // Empty text has to be ruled out first: before any hint was loaded the entries of m_hints are
    // empty too, and the comparison would report hint 0.
    if (!text || !text->IsVisible() || text->GetText().empty())
        return -1;
    for (int k = 0; k < kFormationHintCount; ++k)
        if (text->GetText() == m_hints[k])
            return k;
    return -1;
}

bool CTeamFormationGuide::HintVisible() const
{
    CPane* self = const_cast<CTeamFormationGuide*>(this);
    for (int c : {kGuideImage, kGuideText}) {
        CPane* child = self->GetChildByIndex(c);
        if (!child || !child->IsVisible())
            return false;
        // Faded out, or on its way there.
        if (COBGraphVector* alpha = AlphaOf(child); alpha && (alpha->HasMover() || alpha->GetLocalX() != kAlphaShown))
            return false;
    }
    return true;
}
