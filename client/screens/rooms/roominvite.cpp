// The room's invitation popup: the panel's limit and tabs by the room, the
// sending and the closing.
#include "client/screens/rooms/roominvite.h"

#include "client/core/app/log.h"

CRoomInvite::CRoomInvite(SRoomInviteSetup setup)
    : Base(kRoomInviteLayout, kRoomInviteLayoutFlags), m_setup(setup)
{
    RegisterChildCreator(&NewPane<CInviteUser>, SStaticID {kRoomInvitePanel});
}

CPane* CRoomInvite::TabButton(int tab)
{
    CInviteUser* panel = Panel();
    CPane* selector = panel ? panel->GetChildByIndex(kInviteTabSelector) : nullptr;
    return selector ? selector->GetChildByIndex(tab) : nullptr;
}

bool CRoomInvite::TabOffered(int tab)
{
    CInviteUser* panel = Panel();
    return panel && panel->GetChildByIndex(kInviteTabSelector) && panel->TabOffered(tab);
}

int CRoomInvite::OnInitialUpdate()
{
    CInviteUser* panel = Panel();
    if (panel) {
        panel->SetMaxInvites(m_setup.capacity - 1);
        const auto show = [this](int tab, bool shown) {
            if (CPane* b = TabButton(tab))
                b->Show(shown ? 1 : 0, 0);
        };
        const auto moveToTab = [this](int tab, int place) {
            CPane* b = TabButton(tab);
            CPane* at = TabButton(place);
            if (!b || !at)
                return;
            int x = 0, y = 0, bx = 0, by = 0;
            at->GetPosition(x, y);
            b->GetPosition(bx, by);
            b->SetPosition(x, by, 0);
        };
        show(2, m_setup.flagByte == 0);
        show(3, m_setup.clubs);
        if (m_setup.room.gameType == 5) {
            // The club league tour invites club members only.
            show(0, false);
            show(1, false);
            show(2, false);
            moveToTab(3, 0);
            panel->ShowTab(3);
            panel->SetMaxInvites(m_setup.capacity - 2);
        } else if (m_setup.room.gameType == 6) {
            // Co-op: friends and club members.
            show(0, true);
            show(3, true);
            moveToTab(3, 1);
            panel->ShowTab(0);
            panel->SetMaxInvites(m_setup.capacity - 2);
            show(1, false);
            show(2, false);
        }
    }
    LogInfo("[CRoomInvite] shown: %d places", panel ? panel->MaxInvites() : 0);
    return Base::OnInitialUpdate();
}

int CRoomInvite::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const bool buttons = id && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kRoomInviteButtons;
    if (buttons && CPaneID::GetIndex(id, 1) == kRoomInviteSend) {
        bool shown[kInviteTabs];
        for (int t = 0; t < kInviteTabs; ++t)
            shown[t] = TabOffered(t);
        if (CInviteUser* panel = Panel(); panel && panel->SendInvites(m_setup.room, shown))
            EndDialog(kRoomInviteSent);
        return 1;
    }
    if (buttons && CPaneID::GetIndex(id, 1) == kRoomInviteCancel) {
        LogInfo("[CRoomInvite] cancelled");
        EndDialog(0);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}
