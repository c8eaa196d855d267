// The co-op notice of the room's team management.
#include "client/screens/rooms/coopnotice.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/ui/controls/txtctrl.h"

// Dresses the notice for the local player in a co-op match: OnInitialUpdate places the pane, picks
// the owner's or the members' pictures and shifts the three texts, and SetSecondsLeft writes the
// countdown into one of them. Outside a co-op match the layout stays as it came. The text
// rectangles are kept on the first co-op pass, so a repeated pass starts from the same places.
CTeamManageCoopNotice::CTeamManageCoopNotice() : TPartedInitPane(kCoopNoticeLayout, 2) {}

int CTeamManageCoopNotice::OnInitialUpdate()
{
    const int done = TPartedInitPane::OnInitialUpdate();
    CGameContext const& ctx = *CGameContext::GetInstance();
    if (!ctx.IsCoopMatch())
        return done;
    SetPosition(kCoopNoticeX, kCoopNoticeY, 0);
    // The texts' places as the layout has them, kept from the first time.
    if (!m_layoutKept) {
        for (int i = 0; i < 3; ++i)
            if (CPane* t = GetChildByIndex(2 + i))
                m_layout[static_cast<std::size_t>(i)] = t->GetRect();
        m_layoutKept = true;
    }
    const bool owner = static_cast<long>(ctx.hostUsn) == ctx.LocalUsn();
    for (int i = 0; i < 3; ++i)
        if (CPane* t = GetChildByIndex(2 + i)) {
            // Counted from the kept place and not from the current one: a text at top 50 goes to
            // 70 for the owner, however often this runs.
            PANERECT r = m_layout[static_cast<std::size_t>(i)];
            const int drop = owner ? kCoopNoticeOwnerDrop : 0;
            t->SetRect(0, r.left, r.top + drop, r.right, r.bottom + drop);
        }
    if (CPane* p = GetChildByIndex(kMemberImage))
        p->Show(owner ? 0 : 1, 0);
    if (CPane* p = GetChildByIndex(kOwnerImage))
        p->Show(owner ? 1 : 0, 0);
    if (CPane* p = GetChildByIndex(kMemberText))
        p->Show(owner ? 0 : 1, 0);
    LogInfo("[CTeamManageCoopNotice] shown to the %s", owner ? "room owner" : "member");
    return done;
}

void CTeamManageCoopNotice::SetSecondsLeft(int n)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kSeconds)))
        t->SetText(ToU16String(FormatLocalized(u"%d", n)), 1);
}
